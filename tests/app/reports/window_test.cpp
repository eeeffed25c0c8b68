// The report on the real main window: the refusals and the question, the
// preview window's page stepping, zoom, copy, print, RTF save and re-making
// with other options, every modal window answered by script.
#include "designfixture.h"
#include "../../support/inchild.h"
#include "rtfreader.h"

#include "app/reports/printform.h"
#include "app/reports/reports.h"
#include "composition/windows.h"
#include "app/reports/rtfwriter.h"
#include "forms/geometry.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QTemporaryDir>

using tw::MsgAnswer;
using tw::reports::ReportParagraph;

namespace {

// Fixture for the report tests. It starts a main window holding a valid two-level design and gives
// the tests short ways to make a report, click the preview's tools and read back what the preview
// shows. Answers to modal windows are queued on script before the action that opens them.
class ReportWindowTest : public DesignTest {
protected:
    void SetUp() override
    {
        // The default locale is process-wide and is picked up by locale objects created
        // afterwards, so it is set before the base fixture and the window come up. The tests
        // compare numbers as text, such as "80.0", and need a point as the decimal sign.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        DesignTest::SetUp();
        start();
        d->ResetForDesign(2, 2, 1);
        d->study().var.LevelNames = {"Students", "Classes", "Schools", "Districts"};
        d->txtd->setValue(0.3);
        // The effect size typed above takes part in the results only after a refresh. The
        // assertion below stops a test early if the starting design is not valid, since a report
        // would then be refused for the wrong reason.
        d->DoRefresh(-1);
        ASSERT_EQ(d->study().calc.xValid, 1);
    }
    void TearDown() override
    {
        // The base fixture is torn down while the English locale is still in force. The system
        // locale is put back last, so that later tests in the same process do not inherit this
        // one.
        DesignTest::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    // Null while the preview is not loaded, as after Close. The window is looked up afresh on each
    // call, so no test keeps a pointer to a preview that has been unloaded.
    frmPrint *preview() const { return qobject_cast<frmPrint *>(d->loadedForm(tw::WindowId::frmPrint)); }
    // Makes a report and returns true unless it was refused or cancelled. Destination 1 is passed
    // on with a fourth argument of 1, other destinations with 2. With validate false the
    // effect-size question is left out, as when the preview re-makes its own report.
    bool make(bool validate = true, int dest = 1, const QString &file = {})
    {
        // ReportMake tells of a refusal only through this reference, so it starts as false and a
        // run that leaves it alone counts as made.
        bool cancel = false;
        tw::windows(*d).reports->ReportMake(cancel, file, dest, dest == 1 ? 1 : 2, validate);
        return !cancel;
    }
    // Needs a loaded preview, since the pointer is not checked. Tests therefore assert make()
    // before the first click.
    void click(const QString &tool) { preview()->ActiveBar1->click(tool); }
    QString caption() const
    {
        return preview()->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Caption"))->Caption();
    }
    bool checked(const QString &band, const QString &tool) const
    {
        return preview()->ActiveBar1->tool(band, tool)->Checked();
    }
    // Every paragraph of the document, one after another.
    QString documentText() const
    {
        QString s;
        // Tables are passed over, so their cell texts never appear in the result. The line end
        // after each paragraph lets a test look for "Costs\n" and match only a paragraph that ends
        // in that word, not one that has it in mid-sentence.
        for (const auto &b : preview()->Document().blocks)
            if (auto *p = std::get_if<ReportParagraph>(&b))
                s += QString::fromStdString(p->text) + QLatin1Char('\n');
        return s;
    }
};

} // namespace

TEST_F(ReportWindowTest, InvalidDesignIsRefusedBeforeAnything)
{
    // Written straight into the results after the refresh in SetUp, with no refresh following, so
    // the report code meets the invalid mark itself.
    d->study().calc.xValid = 0;
    script.queueAnswer(MsgAnswer::OK);
    // Validation is off here and the report is still refused: the flag governs the effect-size
    // question, not the check of the design.
    EXPECT_FALSE(make(false));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Please modify data and try again.             "));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("  Create report"));
    // The preview is loaded even though the report was refused, but it never reaches state 4, the
    // state a made report leaves it in, and it holds no pages.
    EXPECT_NE(d->WindowStates[22], 4);
    ASSERT_TRUE(preview());
    EXPECT_EQ(preview()->PageCount(), 0);
}

TEST_F(ReportWindowTest, MissingEffectSizeIsAskedOnce)
{
    struct Case {
        double d;
        bool asks;
    };
    // The limit is on the size of the value, not its sign: 0 and 0.00009 lie below 0.0001 and
    // raise the question, while 0.0001 and -0.0001 lie on the limit and do not.
    for (Case c : {Case{0.0, true}, Case{0.00009, true}, Case{0.0001, false}, Case{-0.0001, false}}) {
        d->txtd->setValue(c.d);
        d->DoRefresh(-1);
        // Messages pile up over the cases, so each case is measured against the count before it:
        // one more if the question is due, none otherwise.
        const size_t before = script.messages().size();
        // Queued only when the question is due. An answer left over from a silent case would be
        // taken by a later question and would fail the check at the end.
        if (c.asks)
            script.queueAnswer(MsgAnswer::No);
        EXPECT_EQ(make(), !c.asks) << c.d;
        ASSERT_EQ(script.messages().size(), before + (c.asks ? 1 : 0));
        if (c.asks) {
            const auto &m = script.messages().back();
            EXPECT_EQ(m.text, QStringLiteral("You have not yet entered an effect size. Would you like to proceed "
                                             "anyway?       "));
            EXPECT_EQ(m.buttons, tw::MsgButtons::YesNo);
            // The second button of a Yes/No box is No, so pressing Enter without reading does not
            // go on.
            EXPECT_EQ(m.defaultButton, 2);
        }
    }
    // Yes goes on; a re-make from the preview never asks.
    d->txtd->setValue(0);
    d->DoRefresh(-1);
    // One Yes serves both calls below. Only the first may ask; the second runs without validation
    // and would find no answer waiting.
    script.queueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(make());
    EXPECT_TRUE(make(false));
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(ReportWindowTest, PreviewShowsTheWindowsDesign)
{
    ASSERT_TRUE(make());
    EXPECT_EQ(d->WindowStates[22], 4);
    const QString text = documentText();
    EXPECT_TRUE(text.contains(QStringLiteral("The study will employ a two-level hierarchical design, using students "
                                             "within classes. Classes are randomized, and students are nested "
                                             "within classes (see table). ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Power is computed assuming that d (")));
    // The stored power is a fraction and the report gives a percentage with one decimal, so 0.8123
    // is looked for as "81.2".
    const QString power = QString::number(d->study().calc.txtPower * 100, 'f', 1);
    EXPECT_TRUE(text.contains(QStringLiteral("the study will have power of ") + power + QStringLiteral("% to yield")));
    EXPECT_GE(preview()->PageCount(), 2);
    EXPECT_EQ(caption(), QStringLiteral("Page 1 of %1").arg(preview()->PageCount()));
}

TEST_F(ReportWindowTest, PageSteppingAndZoom)
{
    ASSERT_TRUE(make());
    const int n = preview()->PageCount();
    // Stepping needs at least two pages. With exactly two, Next already lands on the last page and
    // Last changes nothing, which the captions below still allow for.
    ASSERT_GE(n, 2);
    const QString of = QStringLiteral(" of %1").arg(n);
    // Stepping back from the first page stays there instead of going to page 0.
    click(QStringLiteral("Previous"));
    EXPECT_EQ(caption(), QStringLiteral("Page 1") + of);
    click(QStringLiteral("Next"));
    EXPECT_EQ(caption(), QStringLiteral("Page 2") + of);
    click(QStringLiteral("Last"));
    EXPECT_EQ(caption(), QStringLiteral("Page %1").arg(n) + of);
    // Stepping past the last page stays there too. The printer widget's own page is compared next,
    // so the caption cannot run ahead of what is displayed.
    click(QStringLiteral("Next"));
    EXPECT_EQ(caption(), QStringLiteral("Page %1").arg(n) + of);
    EXPECT_EQ(preview()->VSPrinter1->currentPage(), n);
    click(QStringLiteral("First"));
    EXPECT_EQ(caption(), QStringLiteral("Page 1") + of);

    click(QStringLiteral("Fit page"));
    EXPECT_EQ(preview()->VSPrinter1->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_TRUE(checked(QStringLiteral("popView"), QStringLiteral("Fit page")));
    EXPECT_FALSE(checked(QStringLiteral("popView"), QStringLiteral("Page width")));
    click(QStringLiteral("Page width"));
    EXPECT_EQ(preview()->VSPrinter1->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_FALSE(checked(QStringLiteral("popView"), QStringLiteral("Fit page")));

    // After a zoom tool the preview fills the window below its bars: no empty band.
    EXPECT_EQ(preview()->VSPrinter1->geometry(), preview()->surface->rect());
}

TEST_F(ReportWindowTest, CopyPutsThePageOnTheClipboard)
{
    ASSERT_TRUE(make());
    click(QStringLiteral("Copy"));
    const QImage &img = script.clipboardImage();
    ASSERT_FALSE(img.isNull());
    // The page image keeps the proportions of US letter paper, 11 / 8.5 or about 1.294. The
    // tolerance of 0.01 absorbs rounding to whole pixels but would not let A4 through, at about
    // 1.414.
    EXPECT_NEAR(double(img.height()) / img.width(), 11.0 / 8.5, 0.01);
}

TEST_F(ReportWindowTest, PrintPageGoesThroughThePrintDialog)
{
    ASSERT_TRUE(make());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    // The handler runs when the dialog opens and turns its printer to a PDF file before accepting,
    // so the test needs no real printer and can look at the pages produced.
    script.queueModal(QStringLiteral("QPrintDialog"), [&](QDialog *dlg) {
        auto *pd = qobject_cast<QPrintDialog *>(dlg);
        EXPECT_TRUE(pd);
        pd->printer()->setOutputFormat(QPrinter::PdfFormat);
        pd->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    click(QStringLiteral("Print page"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
    // search.
    const QString body = QString::fromLatin1(f.readAll());
    // Each page object is marked /Type /Page, while the page tree is marked /Type /Pages. The [^s]
    // keeps the tree out of the count. One match means that only the current page was printed,
    // although the report has more.
    EXPECT_EQ(body.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 1);
    // Cancelled: nothing printed.
    script.queueModalResult(QStringLiteral("QPrintDialog"), QDialog::Rejected);
    click(QStringLiteral("Print all"));
    // Shows that Print all did open the dialog: had it not, the queued rejection would still be
    // waiting.
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(ReportWindowTest, RtfSaveWritesTheFileThenSaysSo)
{
    ASSERT_TRUE(make());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.rtf"));
    // Two windows are answered in the order they appear: the file dialog with a path, then the
    // message that the file has been saved.
    script.queueSave(path);
    script.queueAnswer(MsgAnswer::OK);
    click(QStringLiteral("RTF Save"));
    EXPECT_EQ(tw::windows(*d).reports->ReportFileName, path);
    ASSERT_FALSE(script.fileRequests().empty());
    EXPECT_EQ(script.fileRequests().back().title, QStringLiteral("Save report"));
    EXPECT_EQ(script.messages().back().text, QStringLiteral("The file ") + path +
                                                  QStringLiteral(" has been saved.             "));
    EXPECT_EQ(script.messages().back().title, QStringLiteral("Report saved"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The RTF is read back to plain text, so the checks concern what a reader sees and not how the
    // markup splits the words.
    const QString text = RtfToText(f.readAll().toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("Executive summary\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("using students within classes")));

    // Cancelled: the name is forgotten and nothing is said.
    const size_t said = script.messages().size();
    script.queueSave(std::nullopt);
    click(QStringLiteral("RTF Save"));
    EXPECT_TRUE(tw::windows(*d).reports->ReportFileName.isEmpty());
    EXPECT_EQ(script.messages().size(), said);

    // A file that cannot be written is reported as such, never as saved.
    const QString bad = dir.filePath(QStringLiteral("missing/report.rtf"));
    script.queueSave(bad);
    script.queueAnswer(MsgAnswer::OK);
    click(QStringLiteral("RTF Save"));
    EXPECT_TRUE(script.messages().back().text.startsWith(QStringLiteral("The file ") + bad +
                                                         QStringLiteral(" could not be saved: ")));
    EXPECT_FALSE(script.messages().back().text.contains(QStringLiteral("has been saved")));
    EXPECT_FALSE(QFile::exists(bad));

    // Past a file-size limit (as on a full disk) the save is reported, the
    // program goes on and the report saved before stays whole.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    f.close();
    // The report must be longer than the 64-byte limit used below, or the limited save could
    // succeed and prove nothing.
    ASSERT_GT(saved.size(), 64);
    const auto limited = tw::testsupport::WithFileSizeLimit(64, [&] {
        script.queueSave(path);
        script.queueAnswer(MsgAnswer::OK);
        click(QStringLiteral("RTF Save"));
        return script.messages().back().text.toUtf8();
    });
    // An empty result means that the process doing the save ended before it could return the
    // message, so this is asserted before the text is looked at.
    ASSERT_TRUE(limited.has_value()) << "the save ended its process";
    EXPECT_TRUE(limited->startsWith((QStringLiteral("The file ") + path + QStringLiteral(" could not be saved: ")).toUtf8()))
        << limited->toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
    // Hidden files are listed as well, so a partly written temporary file left beside the report
    // would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.rtf")});
}

TEST_F(ReportWindowTest, OptionToolsRemakeTheReport)
{
    d->txtd->setValue(0); // no question from the preview's own tools
    d->DoRefresh(-1);
    script.queueAnswer(MsgAnswer::Yes);
    ASSERT_TRUE(make());

    click(QStringLiteral("Font Arial"));
    // Each option tool does three things in one click, checked in turn: it stores the option in
    // the study, re-makes the document with it and moves the check mark.
    EXPECT_EQ(d->study().screen.Font, 1);
    EXPECT_EQ(preview()->Document().font, "Arial");
    EXPECT_TRUE(checked(QStringLiteral("popReport"), QStringLiteral("Font Arial")));
    EXPECT_FALSE(checked(QStringLiteral("popReport"), QStringLiteral("Font Calibri")));

    click(QStringLiteral("Paper UK"));
    EXPECT_EQ(d->study().screen.Paper, 2);
    // The study and the page use different codes for the same paper: option 2 in the study becomes
    // 9 in the document's page setup.
    EXPECT_EQ(preview()->Document().page.paper, 9);
    EXPECT_TRUE(checked(QStringLiteral("popFile"), QStringLiteral("Paper UK")));
    EXPECT_FALSE(checked(QStringLiteral("popFile"), QStringLiteral("Paper US")));
    EXPECT_FALSE(checked(QStringLiteral("popReport"), QStringLiteral("Paper size A4")));

    click(QStringLiteral("Do not include costs in table"));
    EXPECT_EQ(d->study().screen.ShowCosts, 2);
    EXPECT_FALSE(documentText().contains(QStringLiteral("Costs\n")));

    click(QStringLiteral("Do not include spans in report"));
    // Two fields hold the spans option. Showspans is the user's choice and IncludeSpans is what
    // the report in force uses. They agree here and part below, where a binary design sets
    // IncludeSpans to 1 and leaves Showspans at 2.
    EXPECT_EQ(d->study().IncludeSpans, 2);
    EXPECT_EQ(d->study().screen.Showspans, 2);
    EXPECT_TRUE(preview()->ActiveBar1->tool(QStringLiteral("popReport"), QStringLiteral("Include spans in report"))->Visible());
    EXPECT_TRUE(script.allConsumed());

    // A binary design reports with spans and hides the span tools, keeping the choice.
    d->SetDataType(QStringLiteral("Odds ratio"));
    d->txtOR->setValue(1.5);
    d->DoRefresh(-1);
    ASSERT_TRUE(make(false));
    EXPECT_EQ(d->study().IncludeSpans, 1);
    EXPECT_EQ(d->study().screen.Showspans, 2);
    EXPECT_FALSE(preview()->ActiveBar1->tool(QStringLiteral("popReport"), QStringLiteral("Include spans in report"))->Visible());
    EXPECT_TRUE(documentText().contains(QStringLiteral("Expected cell counts\n")));
    // The counts table copies the cell-count window's captions.
    const tw::reports::ReportTable *counts = nullptr;
    // The loop does not stop at the first table, so counts ends up as the last one in the
    // document, which is where the cell counts stand.
    for (const auto &b : preview()->Document().blocks)
        if (auto *t = std::get_if<tw::reports::ReportTable>(&b))
            counts = t;
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->At(2, 1).text, groupNameOf(d->study(), 0).toStdString());
    EXPECT_EQ(counts->At(2, 2).text, QString::number(d->txtNT(1)->Value(), 'f', 0).toStdString());
    EXPECT_EQ(counts->At(3, 4).text, QString::number(d->txtPrev->Value(), 'f', 3).toStdString());
}

TEST_F(ReportWindowTest, NamesAreShownAsPlainText)
{
    // These names look like HTML markup, a text placeholder and an RTF control word. None may be
    // interpreted on the way to the document.
    d->study().SetGroupNames({"<b>T</b> & {0}", "C\\par"});
    d->DoRefresh(-1);
    ASSERT_TRUE(make());
    // The names come out in lower case inside the sentence, T as t and C as c, with everything
    // else unchanged, the {0} included.
    EXPECT_TRUE(documentText().contains(QStringLiteral("(<b>t</b> & {0} and c\\par)")));
}

TEST_F(ReportWindowTest, CloseUnloadsTheWindow)
{
    ASSERT_TRUE(make());
    click(QStringLiteral("Close"));
    EXPECT_EQ(d->WindowStates[22], 0);
    EXPECT_FALSE(d->loadedForm(tw::WindowId::frmPrint));
}

TEST_F(ReportWindowTest, LoadChecksTheToolsOfTheOptions)
{
    tw::ScreenState &screen = d->study().screen;
    // Set in the study before the preview is first loaded, so the check marks below can come only
    // from the stored options, not from clicks.
    screen.Font = 2, screen.ShowCosts = 2, screen.Paper = 2, screen.Showspans = 2;
    ASSERT_TRUE(make());
    EXPECT_TRUE(checked(QStringLiteral("popReport"), QStringLiteral("Font Times Roman")));
    EXPECT_FALSE(checked(QStringLiteral("popReport"), QStringLiteral("Font Calibri")));
    EXPECT_TRUE(checked(QStringLiteral("popReport"), QStringLiteral("Do not include costs in table")));
    EXPECT_TRUE(checked(QStringLiteral("popFile"), QStringLiteral("Paper UK")));
    EXPECT_FALSE(checked(QStringLiteral("popReport"), QStringLiteral("Paper size 8.5 x 11 inches")));
    EXPECT_EQ(preview()->Document().font, "Times New Roman");
    EXPECT_EQ(preview()->Document().page.paper, 9);
    // Means with ICCs entered: the user's choice of spans is in force.
    EXPECT_EQ(d->study().IncludeSpans, 2);
    EXPECT_FALSE(documentText().contains(QStringLiteral("Costs\n")));
}

TEST_F(ReportWindowTest, RtfDestinationWithoutAPathWritesNothing)
{
    ASSERT_TRUE(make());
    const size_t pages = preview()->PageCount();
    // With no path this destination is not an error: the call counts as made, says nothing and
    // leaves the open preview with its pages.
    EXPECT_TRUE(make(false, 3, QString()));
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(size_t(preview()->PageCount()), pages);
    EXPECT_EQ(d->WindowStates[22], 4);
}

TEST_F(ReportWindowTest, EveryDesignAndOutcomeGivesItsSections)
{
    const QStringList outcomes{QStringLiteral("Mean difference W"), QStringLiteral("Mean difference T"),
                               QStringLiteral("Odds ratio"), QStringLiteral("Risk difference")};
    int made = 0;
    // Two to four levels with randomization at each level give 2 + 3 + 4 = 9 designs, and four
    // outcomes make 36 combinations.
    for (int levels = 2; levels <= 4; ++levels)
        for (int at = 1; at <= levels; ++at)
            for (const QString &outcome : outcomes) {
                SCOPED_TRACE(QStringLiteral("%1 levels at %2, %3").arg(levels).arg(at).arg(outcome).toStdString());
                ASSERT_TRUE(d->ResetForDesign(levels, at, 1));
                d->SetDataType(outcome);
                d->txtd->setValue(0.3);
                d->txtOR->setValue(1.5);
                d->txtRD->setValue(0.1);
                for (int k = 2; k <= levels; ++k)
                    d->txtICC(k)->setValue(0.05);
                d->DoRefresh(-1);
                // A combination that does not compute is skipped, not failed. The floor of 30 at
                // the end keeps the test from passing with most of them skipped.
                if (d->study().calc.xValid != 1)
                    continue;
                ASSERT_TRUE(make(false));
                ++made;
                const QString text = documentText();
                // Odds ratio and risk difference share this data type, so both are expected to
                // bring the cell counts.
                const bool binary = d->study().var.DataType == 2;
                EXPECT_EQ(text.contains(QStringLiteral("Variance in the effect size\n")), at < levels);
                EXPECT_EQ(text.contains(QStringLiteral("Expected cell counts\n")), binary);
                EXPECT_TRUE(text.contains(QStringLiteral("Detailed report\n")));
                // A placeholder still in the text would mean that a sentence was never filled in.
                EXPECT_FALSE(text.contains(QStringLiteral("{0}")));
                int tables = 0;
                for (const auto &b : preview()->Document().blocks)
                    tables += std::holds_alternative<tw::reports::ReportTable>(b);
                // Three tables are in every report, one more comes when randomization is below the
                // top level and one more for a binary outcome. Odds ratio with three levels
                // randomized at level 2 gives 3 + 1 + 1 = 5; a mean difference randomized at the
                // top level gives 3.
                EXPECT_EQ(tables, 3 + (at < levels) + binary);
                const std::string rtf = tw::reports::ReportRtf(preview()->Document());
                EXPECT_NO_THROW(RtfToText(rtf));
            }
    EXPECT_GE(made, 30);
}

// The reports' port reads the main window's own settings and each option it
// sets lands in its own field of the study, no other.
TEST_F(ReportWindowTest, PortReadsAndSetsTheMainWindowsOwnOptions)
{
    tw::reports::ReportsPort &port = tw::windows(*d).reports->port();
    d->study().SetDataType(1);
    d->study().SetIccMetric(2);
    d->study().screen.Paper = 2;
    d->study().screen.Font = 3;
    d->study().screen.ShowCosts = 2;
    d->study().IncludeSpans = 1;
    d->study().screen.Showspans = 2;
    EXPECT_EQ(port.DataType(), 1);
    EXPECT_EQ(port.IccMetric(), 2);
    EXPECT_EQ(port.Paper(), 2);
    EXPECT_EQ(port.Font(), 3);
    EXPECT_EQ(port.ShowCosts(), 2);
    EXPECT_EQ(port.IncludeSpans(), 1);
    EXPECT_EQ(port.Showspans(), 2);
    EXPECT_TRUE(port.DesignValid());
    // Changed after the port has been read once, to show that it looks at the study each time and
    // keeps no copy.
    d->study().calc.xValid = 0;
    EXPECT_FALSE(port.DesignValid());
    d->study().calc.xValid = 1;

    // Pairs a setter of the port with the study field it must write. The field is returned by
    // reference, so the same entry serves both to clear and to read it; the lambdas capture
    // nothing and so convert to plain function pointers.
    struct Case {
        const char *name;
        void (tw::reports::ReportsPort::*set)(int);
        int &(*field)(tw::Study &);
    };
    const Case cases[] = {
        {"Paper", &tw::reports::ReportsPort::SetPaper, [](tw::Study &s) -> int & { return s.screen.Paper; }},
        {"Font", &tw::reports::ReportsPort::SetFont, [](tw::Study &s) -> int & { return s.screen.Font; }},
        {"ShowCosts", &tw::reports::ReportsPort::SetShowCosts, [](tw::Study &s) -> int & { return s.screen.ShowCosts; }},
        {"IncludeSpans", &tw::reports::ReportsPort::SetIncludeSpans, [](tw::Study &s) -> int & { return s.IncludeSpans; }},
        {"Showspans", &tw::reports::ReportsPort::SetShowspans, [](tw::Study &s) -> int & { return s.screen.Showspans; }}};
    tw::Study &st = d->study();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All five fields are cleared before each setter runs, so a 7 found afterwards can come
        // only from that setter.
        for (const Case &o : cases)
            o.field(st) = 0;
        (port.*c.set)(7);
        // Entries are compared by address, which works because both loops take them by reference.
        // The setter's own field must hold 7 and the other four must still be 0.
        for (const Case &o : cases)
            EXPECT_EQ(o.field(st), &o == &c ? 7 : 0) << o.name;
    }
}
