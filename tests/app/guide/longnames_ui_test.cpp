// What long names leave readable, measured with each widget's own font: the
// grid's counts and costs stay whole where the names give way, the graph
// window at its own size keeps its x-axis title, its tools and its details
// box clear of the header and the selected point, the report window shows
// every tool, the scenario list's shortened cells are whole in their
// tooltips, and the windows that name no face take the program's.
#include "longnames.h"
#include "wholetext.h"

#include "graph/chart/graphchart.h"
#include "graphwindow/frmlvar.h"
#include "graphwindow/frmxvar.h"
#include "graphwindow/xplot.h"
#include "optimal/windowfixture.h"
#include "reports/printform.h"
#include "scenarios/scenarioforms.h"

#include "composition/windows.h"
#include "forms/captiontext.h"
#include "forms/commandbar.h"
#include "forms/fonts.h"
#include "forms/geometry.h"

#include <QApplication>
#include <QChart>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>

using wholetext::nameOf;

namespace {

struct GridCase {
    int levels, assigned;
    const char *outcome;
};

// Hierarchical and blocked, two to four levels: every count and cost panel.
const GridCase kGrids[] = {
    {2, 2, nullptr}, {3, 2, "Odds ratio"}, {4, 3, nullptr}, {4, 4, "Risk difference"}, {3, 1, nullptr},
};

// The count or cost a caption ends in, with its brackets.
QString NumberAtEnd(const QString &caption)
{
    static const QRegularExpression number(QStringLiteral("\\([^()]*\\d[^()]*\\)(?=[\\s\\x{00A0}]*$)"));
    const QRegularExpressionMatch m = number.match(caption);
    return m.hasMatch() ? m.captured(0) : QString();
}

// Where `number` is drawn in the panel: in a line the panel paints whole,
// inside its text area, and clear of the controls the panel holds.
::testing::AssertionResult NumberShown(const tw::CaptionPanel *p, const QString &number)
{
    const QRect r = p->textRect();
    const QFontMetricsF fm(p->font());
    std::vector<tw::CutLine> lines;
    if (p->isCut()) {
        lines = tw::cutCaptionLines(p->Caption(), p->font(), r, p->textFlags());
    } else {
        // Drawn whole: the caption fits its area in the font it has.
        if (!wholetext::CaptionReadable(p))
            return wholetext::CaptionReadable(p);
        double w = 0, h = 0;
        if (wholetext::lineCount(p->font(), tw::captionDisplayText(p->Caption()), r.width(), p->wordWrap(), w, h) > 1)
            return ::testing::AssertionSuccess(); // wrapped whole, checked above
        lines.push_back({tw::captionDisplayText(p->Caption()), QRectF(r)});
    }
    for (const tw::CutLine &line : lines) {
        const qsizetype at = line.text.lastIndexOf(number);
        if (at < 0)
            continue;
        const double wide = fm.horizontalAdvance(line.text);
        if (wide > line.band.width() + 0.5)
            return ::testing::AssertionFailure() << nameOf(p).toStdString() << " \"" << line.text.toStdString()
                                                 << "\" is wider than its area";
        double left = line.band.left();
        if (p->qtAlignment() & Qt::AlignRight)
            left = line.band.right() - wide;
        else if (p->qtAlignment() & Qt::AlignHCenter)
            left = line.band.left() + (line.band.width() - wide) / 2;
        const double top = line.band.top() + (line.band.height() - fm.height()) / 2;
        const QRectF shown = p->isCut() ? QRectF(left + fm.horizontalAdvance(line.text.left(at)), top,
                                                 fm.horizontalAdvance(number), fm.height())
                                        : tw::captionLetters(p->Caption(), p->font(), r, p->textFlags());
        // A pixel's grace at each edge: the font's box is wider than its ink.
        const QRectF ink = shown.adjusted(1, 1, -1, -1);
        if (!QRectF(r).adjusted(-0.5, -1.5, 0.5, 1.5).contains(ink))
            return ::testing::AssertionFailure() << nameOf(p).toStdString() << " \"" << number.toStdString()
                                                 << "\" lies outside its text area";
        for (const QWidget *c : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c != p->scrollBar() && c->isVisibleTo(p) && QRectF(c->geometry()).intersects(ink))
                return ::testing::AssertionFailure() << nameOf(p).toStdString() << " \"" << number.toStdString()
                                                     << "\" lies under " << nameOf(c).toStdString();
        return ::testing::AssertionSuccess();
    }
    QStringList shown;
    for (const tw::CutLine &line : lines)
        shown << line.text;
    return ::testing::AssertionFailure() << nameOf(p).toStdString() << " shows \""
                                         << shown.join(QStringLiteral(" / ")).toStdString() << "\" without "
                                         << number.toStdString();
}

QString Letters(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// The chart's text item that shows `text`, or its first lines ending in an ellipsis.
QGraphicsSimpleTextItem *ShownItem(tw::powergraph::GraphChart *chart, const QString &text)
{
    for (QGraphicsItem *i : chart->scene()->items())
        if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i); t && t->isVisible()) {
            const QString shown = Letters(t->text());
            if (shown == Letters(text) ||
                (shown.endsWith(QChar(0x2026)) && shown.size() > 1 && Letters(text).startsWith(shown.chopped(1))))
                return t;
        }
    return nullptr;
}

QRectF MarkerRect(tw::powergraph::GraphChart *chart)
{
    for (QGraphicsItem *i : chart->scene()->items())
        if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i); t && t->isVisible() && t->text() == "O")
            return t->sceneBoundingRect();
    return {};
}

} // namespace

class LongNamesTest : public DesignTest {};

// "... follow-up schedule (80)": the name gives way, the count or cost shows
// whole in every count and cost panel of the grid.
TEST_F(LongNamesTest, GridCountsAndCostsKeepTheirNumbers)
{
    start();
    int cut = 0, checked = 0;
    for (const Names &names : kNames)
        for (const GridCase &c : kGrids) {
            const std::string where = std::string(names.script) + " names, " + std::to_string(c.levels) +
                                      " levels, assigned at " + std::to_string(c.assigned);
            FillWorkingDesign(*d, c.levels, c.assigned, c.outcome);
            d->txtCostC(1)->setValue(1500);
            useNames(*d, names);
            QApplication::processEvents();
            for (const tw::CaptionPanel *p : d->findChildren<tw::CaptionPanel *>()) {
                if (!p->isVisibleTo(d.get()))
                    continue;
                const QString number = NumberAtEnd(tw::captionDisplayText(p->Caption()));
                if (number.isEmpty())
                    continue;
                EXPECT_TRUE(NumberShown(p, number)) << where;
                ++checked;
                cut += p->isCut();
            }
        }
    // The long names cut some captions: the test reaches the shortened ones.
    EXPECT_GT(checked, 50);
    EXPECT_GT(cut, 0);
}

// The desktop's font for a run of a test, put back on every way out.
struct DesktopFont {
    const QFont was = QApplication::font();
    explicit DesktopFont(const QFont &f) { QApplication::setFont(f); }
    ~DesktopFont() { QApplication::setFont(was); }
};

// The graph window at its own size with long names, on the desktop's font
// and on one of 11 points: the x-axis title whole, every tool in sight, and
// the details box, at each corner and for points along the lines, never
// over the header or the selected point.
TEST_F(LongNamesTest, TheGraphWindowAtItsOwnSize)
{
    QFont eleven = QApplication::font();
    eleven.setPointSizeF(11);
    for (const QFont &desktop : {QApplication::font(), eleven})
    for (const Names &names : kNames) {
        DesktopFont font(desktop);
        start();
        const std::string where = std::string(names.script) + " names, desktop font of " +
                                  std::to_string(desktop.pointSizeF()) + " points";
        SCOPED_TRACE(where);
        FillWorkingDesign(*d, 3, 3, nullptr);
        useNames(*d, names);
        tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
        auto *plot = qobject_cast<xPlot *>(d->loadedForm(tw::WindowId::xPlot));
        ASSERT_TRUE(plot);
        plot->showNormal();
        plot->resize(tw::toPx(13335), tw::toPx(9000));
        QApplication::processEvents();
        QApplication::processEvents();
        tw::powergraph::GraphChart *chart = plot->CurrChart;

        EXPECT_GT(wholetext::ExpectEveryToolInSight(plot->ActiveBar1->band(QStringLiteral("Band1")), plot, where), 5);
        ASSERT_TRUE(plot->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Interactive guide"))->Visible());

        // The x-axis title: every letter shown, inside the chart and the chart inside the window.
        const QString title = chart->XTitle();
        QGraphicsTextItem *item = nullptr;
        for (QGraphicsItem *i : chart->scene()->items())
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(i); t && t->isVisible()) {
                const QString shown = Letters(t->toPlainText()).remove(QStringLiteral("..."));
                if (shown.size() > Letters(title).size() / 2 && Letters(title).startsWith(shown))
                    item = t;
            }
        ASSERT_TRUE(item) << title.toStdString();
        EXPECT_EQ(Letters(item->toPlainText()).toStdString(), Letters(title).toStdString());
        const QRectF titleRect = item->sceneBoundingRect();
        EXPECT_LE(titleRect.bottom(), chart->viewport()->height() + 0.5);
        EXPECT_LE(chart->geometry().bottom(), chart->parentWidget()->height());
        if (item->toPlainText().contains(QStringLiteral("...")))
            ADD_FAILURE() << "x-axis title shortened: " << item->toPlainText().toStdString();

        // The details box.
        QGraphicsSimpleTextItem *header = ShownItem(chart, chart->HeaderText());
        ASSERT_TRUE(header);
        const QRectF headerRect = header->sceneBoundingRect();
        const int points = chart->PointCount(1);
        ASSERT_GT(points, 2);
        for (const char *corner : {"TopLeft", "TopRight", "BottomLeft", "BottomRight"}) {
            plot->ActiveBar1->click(QString::fromLatin1(corner));
            for (int point : {1, points / 2, points}) {
                plot->ShowPoint(1, point, false);
                const QRectF box = chart->DetailsRect();
                ASSERT_FALSE(box.isEmpty()) << corner;
                EXPECT_FALSE(box.intersects(headerRect))
                    << corner << ", point " << point << ": box " << box.top() << "-" << box.bottom() << ", header "
                    << headerRect.top() << "-" << headerRect.bottom();
                const QRectF marker = MarkerRect(chart);
                ASSERT_FALSE(marker.isEmpty());
                const QRectF plotRect = chart->chart()->mapRectToScene(chart->chart()->plotArea());
                EXPECT_FALSE(box.intersects(marker))
                    << corner << ", point " << point << ": box " << box.x() << "," << box.y() << " " << box.width()
                    << "x" << box.height() << ", point at " << marker.center().x() << "," << marker.center().y()
                    << ", plot " << plotRect.x() << "," << plotRect.y() << " " << plotRect.width() << "x"
                    << plotRect.height();
            }
        }
        d.reset();
    }
}

// The report window on the laptop's screen shows every tool of its toolbar.
TEST_F(LongNamesTest, TheReportWindowShowsEveryTool)
{
    start();
    FillWorkingDesign(*d, 3, 3, nullptr);
    d->ActiveBar1->click(QStringLiteral("gfrmPrint"));
    auto *report = qobject_cast<frmPrint *>(d->loadedForm(tw::WindowId::frmPrint));
    ASSERT_TRUE(report);
    report->showNormal();
    report->resize(report->screen()->availableGeometry().size());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GT(wholetext::ExpectEveryToolInSight(report->ActiveBar1->band(QStringLiteral("Band1")), report, "report"),
              10);
    ASSERT_TRUE(report->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Do not include costs in table")));
}

// Scenarios named and described at length: the list shortens them and its
// tooltips hold them whole, as added and as renamed.
TEST_F(LongNamesTest, TheScenarioListsShortenedCellsAreWholeInTheirTooltips)
{
    start();
    FillWorkingDesign(*d, 3, 3, nullptr);
    for (int i = 0; i < 3; ++i)
        d->ActiveBar1->click(QStringLiteral("Add scenario"));
    d->SynchForms(tw::WindowId::frmScenarios, 4);
    auto *list = d->FormAs<frmScenarios>(tw::WindowId::frmScenarios);
    ASSERT_EQ(list->listRows(), 3);
    for (int row = 1; row <= 3; ++row) {
        list->selectListRows(row, row);
        list->cmdScenarios(3)->click();
        auto *name = d->FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
        ASSERT_TRUE(name->isVisible());
        name->txtScenariosName->setText(QString::fromUtf8(kNames[row].levels[1]));
        name->txtScenariosDesc->setText(QString::fromUtf8(kNames[row].groups[0]) + u' ' +
                                        QString::fromUtf8(kNames[row].groups[1]));
        name->cmdScenarioNameOk(0)->click();
    }
    QApplication::processEvents();
    QTableWidget *g = list->vsNames;
    int shortened = 0;
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c : {1, 2}) {
            const QTableWidgetItem *it = g->item(r, c);
            ASSERT_TRUE(it);
            ASSERT_FALSE(it->text().isEmpty());
            const double need = QFontMetricsF(it->font().resolve(g->font())).horizontalAdvance(it->text());
            if (need <= g->columnWidth(c) - 6)
                continue;
            ++shortened;
            EXPECT_EQ(it->toolTip(), it->text()) << "row " << r << ", column " << c;
        }
    EXPECT_GT(shortened, 3);
    // A new scenario's name shows its tooltip from the start.
    d->ActiveBar1->click(QStringLiteral("Add scenario"));
    const QTableWidgetItem *added = g->item(g->rowCount() - 1, 1);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->toolTip(), added->text());
    wholetext::ExpectWholeTexts(list, "scenario list");
}

// A desktop font of another face: the windows that name none take the
// program's own, in its installed twin, down to every control.
TEST_F(LongNamesTest, WindowsThatNameNoFaceTakeTheProgramsFont)
{
    DesktopFont serif(QFont(QStringLiteral("DejaVu Serif"), 11));
    const QString desktopFace = QFontInfo(QApplication::font()).family();
    ASSERT_EQ(desktopFace, QStringLiteral("DejaVu Serif"));
    start();
    FillWorkingDesign(*d, 3, 2, nullptr);
    tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
    d->SeriesVar = d->txtICC(2);
    d->FormAs<frmLVar>(tw::WindowId::frmLVar)->Init();
    d->XVar = d->txtICC(2);
    d->FormAs<frmXVar>(tw::WindowId::frmXVar)->Init();
    d->EditGroupNames();
    for (tw::WindowId form : {tw::WindowId::frmOptimal, tw::WindowId::frmMDES, tw::WindowId::frmLevelNames, tw::WindowId::frmLVar, tw::WindowId::frmXVar})
        d->SynchForms(form, 4);
    for (tw::WindowId form : {tw::WindowId::frmOptimal, tw::WindowId::frmMDES, tw::WindowId::frmGroupNames, tw::WindowId::frmLevelNames,
                              tw::WindowId::frmLVar, tw::WindowId::frmXVar}) {
        QWidget *w = d->loadedForm(form);
        ASSERT_TRUE(w) << tw::slot(form);
        EXPECT_EQ(QFontInfo(w->font()).family().toStdString(), tw::InstalledFace(tw::FormFont().family()).toStdString())
            << tw::slot(form);
        for (const QWidget *c : w->findChildren<QWidget *>()) {
            // Pop-up menus are windows of the bar's own.
            if (c->window() != w)
                continue;
            const QString asked = c->font().family(), drawn = QFontInfo(c->font()).family();
            EXPECT_NE(drawn.toStdString(), desktopFace.toStdString()) << "window " << tw::slot(form) << ", " << nameOf(c).toStdString();
            EXPECT_NE(tw::InstalledFace(asked).toStdString(), asked.toStdString()) << "window " << tw::slot(form) << ", " << nameOf(c).toStdString()
                                                       << " asks for " << asked.toStdString();
        }
        wholetext::ExpectWholeTexts(w, "window " + std::to_string(tw::slot(form)));
    }
    d.reset();
}

