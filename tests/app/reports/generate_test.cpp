// The driver: the order of the sections in both parts, the fonts of titles
// and texts, and the page-break rule for tables.
#include "fakemeasure.h"
#include "fixtures.h"

#include "app/reports/model/generate.h"

#include <gtest/gtest.h>

using namespace tw::reports;

namespace {

// Titles (bold paragraphs) in order, "|" for a page break, "#" for a table.
std::vector<std::string> Outline(const ReportDocument &doc)
{
    std::vector<std::string> out;
    for (const ReportBlock &b : doc.blocks) {
        // Only bold, non-empty paragraphs count as titles. Body text, skipped lines and the blank
        // under a title leave no trace in the outline, so the tests built on it check order and
        // not wording or spacing.
        if (auto *p = std::get_if<ReportParagraph>(&b)) {
            if (p->bold && !p->text.empty())
                out.push_back(p->text);
        } else if (std::holds_alternative<ReportTable>(b)) {
            out.push_back("#");
        } else {
            out.push_back("|");
        }
    }
    return out;
}

// The page setup and font stay at ReportDocument's defaults, and the fake measure stands in for
// real font metrics, so page breaks don't depend on the fonts installed on the machine.
ReportDocument Generate(const ReportInputs &in)
{
    FakeMeasure m;
    ReportDocument doc;
    ReportGenerate(in, doc, m);
    return doc;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(ReportGenerate, SectionOrderOfBothParts)
{
    struct Case {
        const char *name;
        ReportInputs in;
        Strings outline;
    };
    // The blank at the end of both strings is part of the title as the report writes it. The
    // outlines are compared exactly, so trimming it would fail every case.
    const std::string icc = "Variance in control-group means ", prev = "Variance in control-group prevalence ";
    std::vector<Case> cases = {
        {"means2", fixtures::MeansTwoLevel(),
         {"Executive summary", "Null hypothesis", "Test statistic", "Effect size", "Alpha and tails", "Design", "#",
          "Sample size", "Sampling model", icc, "Covariates", "Power", "Costs", "Disclaimer", "|",
          "Detailed report", "Null hypothesis", "Effect size", "Alpha and tails", "Design", "#", "Sample size",
          "Sampling model", icc, "#", "Covariates", "Power", "Costs", "Disclaimer"}},
        {"rd4", fixtures::RiskDifferenceFourLevel(),
         {"Executive summary", "Null hypothesis", "Test statistic", "Effect size", "Alpha and tails", "Design", "#",
          "Sample size", "Sampling model", prev, "Variance in the effect size", "Covariates", "Power", "Costs",
          "Disclaimer", "|", "Detailed report", "Null hypothesis", "Effect size", "Alpha and tails", "Design", "#",
          "Sample size", "Sampling model", prev, "#", "Variance in the effect size", "#", "Covariates", "Power",
          "Costs", "Expected cell counts", "|", "#", "Disclaimer"}},
    };
    ReportInputs noCosts = fixtures::MeansThreeLevelBlocked();
    // With this value the "Costs" section drops out of both parts, while "Power" and "Disclaimer"
    // around it stay.
    noCosts.ShowCosts = 2;
    cases.push_back({"means3 without costs", noCosts,
                     {"Executive summary", "Null hypothesis", "Test statistic", "Effect size", "Alpha and tails",
                      "Design", "#", "Sample size", "Sampling model", icc, "Variance in the effect size",
                      "Covariates", "Power", "Disclaimer", "|", "Detailed report", "Null hypothesis", "Effect size",
                      "Alpha and tails", "Design", "#", "Sample size", "Sampling model", icc, "|", "#",
                      "Variance in the effect size", "#", "Covariates", "Power", "Disclaimer"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportDocument doc = Generate(c.in);
        Strings got = Outline(doc);
        // A table the page-break rule moved brings its own "|" (the counts table
        // of the long binary report; the ICC table of the three-level report,
        // whose design table grows where its cells wrap the fake measure's wide
        // letters).
        std::string shown;
        for (const auto &g : got)
            shown += g + " / ";
        EXPECT_EQ(got, c.outline) << shown;
    }
}

TEST(ReportGenerate, TitleAndTextFonts)
{
    // The checks below go by block index: 0 is the part's title, 1 the blank under it, 2 the
    // skipped line, 3 the first section title, 5 that section's text. A new block near the start
    // shifts them all, and std::get throws if the index then holds another kind of block.
    const ReportDocument doc = Generate(fixtures::MeansTwoLevel());
    const auto &first = std::get<ReportParagraph>(doc.blocks[0]);
    EXPECT_EQ(first.text, "Executive summary");
    EXPECT_DOUBLE_EQ(first.size, 14);
    const auto &gap = std::get<ReportParagraph>(doc.blocks[1]);
    EXPECT_EQ(gap.text, "");
    EXPECT_DOUBLE_EQ(gap.size, 8);
    // Skip line, then "Null hypothesis" at 12 points and its text at 11.
    const auto &null = std::get<ReportParagraph>(doc.blocks[3]);
    EXPECT_EQ(null.text, "Null hypothesis");
    EXPECT_DOUBLE_EQ(null.size, 12);
    EXPECT_TRUE(null.bold);
    const auto &text = std::get<ReportParagraph>(doc.blocks[5]);
    EXPECT_DOUBLE_EQ(text.size, 11);
    EXPECT_FALSE(text.bold);
}

TEST(ReportGenerate, DetailedReportStartsAtTheTopOfANewPage)
{
    const ReportDocument doc = Generate(fixtures::RiskDifferenceFourLevel());
    // Only the first break counts, because this report has a second one before its counts table.
    // The -1 stands for "none found", and the assertion below also rejects a break as the very
    // first block.
    int breakAt = -1;
    for (size_t i = 0; i < doc.blocks.size(); ++i)
        if (std::holds_alternative<ReportPageBreak>(doc.blocks[i]) && breakAt < 0)
            breakAt = int(i);
    ASSERT_GT(breakAt, 0);
    // A line's block is an index into doc.blocks, so breakAt + 1 is the block right after the
    // break. Pages without text lines are skipped before front() is called on them.
    for (const ReportPage &p : doc.pages)
        if (!p.lines.empty() && p.lines.front().block == breakAt + 1) {
            EXPECT_EQ(p.lines.front().text, "Detailed report");
            EXPECT_EQ(p.lines.front().y, doc.page.marginTop);
            return;
        }
    FAIL() << "no page begins with the detailed report";
}

TEST(ReportGenerate, TableReachingNineTenthsOfThePageMovesToANewPage)
{
    // The two rows end at Y1 + 500 + (limit - Y1 - 500 - slack) = limit - slack. With slack 0 the
    // table ends exactly on the limit and must move; one twip less and it stays, so the limit
    // itself counts as reached.
    for (int slack : {0, 1}) {
        FakeMeasure m;
        ReportDocument doc;
        ReportWriter w(doc, m);
        w.FontSize = 5; // 100 twips a line
        // Starting 1000 twips down lets the last check tell a table that moved from one that
        // stayed.
        for (int i = 0; i < 10; ++i)
            w.TextCR();
        ASSERT_EQ(w.Y1(), doc.page.marginTop + 1000);
        const int limit = int(0.9 * w.PageHeight());
        ReportTable t(1);
        // Rows are counted without the header: SetRows(1) leaves row 0 as the header and row 1 as
        // the body, and both need a height.
        t.SetRows(1);
        t.SetRowHeight(0, 500);
        t.SetRowHeight(1, limit - w.Y1() - 500 - slack);
        PlaceTable(w, t);
        const size_t pages = doc.pages.size();
        EXPECT_EQ(pages, slack == 0 ? 2u : 1u) << "slack " << slack;
        EXPECT_EQ(doc.pages.back().rows.front().y, slack == 0 ? doc.page.marginTop : doc.page.marginTop + 1000);
    }
}

TEST(ReportGenerate, HeaderRowCountsForThePageBreak)
{
    FakeMeasure m;
    ReportDocument doc;
    ReportWriter w(doc, m);
    w.FontSize = 5;
    for (int i = 0; i < 10; ++i)
        w.TextCR();
    const int limit = int(0.9 * w.PageHeight());
    ReportTable t(1);
    t.SetRows(1);
    t.SetRowHeight(1, 100);
    // Header and body together end 100 twips past the limit. If the rule summed only the body
    // rows, the table would end at Y1 + 100 and stay on the first page.
    t.SetRowHeight(0, limit - w.Y1()); // the header alone reaches the limit
    PlaceTable(w, t);
    EXPECT_EQ(doc.pages.size(), 2u);
}

TEST(ReportGenerate, TableTallerThanAPageContinuesOnTheNext)
{
    FakeMeasure m;
    ReportDocument doc;
    ReportWriter w(doc, m);
    ReportTable t(2);
    t.SetRows(60);
    // The header and 60 body rows at 300 twips come to 18300 twips, which has to be split between
    // pages.
    for (int r = 0; r <= 60; ++r)
        t.SetRowHeight(r, 300);
    w.AddTable(t);
    ASSERT_GE(doc.pages.size(), 2u);
    size_t placed = 0;
    const int bottom = doc.page.height - doc.page.marginBottom;
    for (const ReportPage &p : doc.pages)
        for (const PlacedRow &r : p.rows) {
            ++placed;
            EXPECT_LE(r.y + 300, bottom);
        }
    // Header plus 60 rows: a lower count means a row was lost at a page break, a higher one that a
    // row, or the header, was placed again.
    EXPECT_EQ(placed, 61u);
}

TEST(ReportGenerate, PrintPrimitives)
{
    FakeMeasure m;
    ReportDocument doc;
    ReportWriter w(doc, m);
    // Empty title and text, or zero lines to skip, must add no block at all, not even a blank
    // paragraph.
    DoPrint(w, "", "");
    SkipLine(w, 0);
    EXPECT_TRUE(doc.blocks.empty());
    struct Case {
        const char *title;
        double size;
    };
    // The larger size depends on the exact title: "Detailed Report" with a capital R gets 12 like
    // a section title. The first element names its type because the list's type can't be deduced
    // from bare braces.
    for (Case c : {Case{"Executive summary", 14}, {"Detailed report", 14}, {"Detailed Report", 12}, {"Power", 12}}) {
        doc.blocks.clear();
        DoPrint(w, c.title, "");
        // A title brings its blank paragraph along even when there is no text to follow.
        ASSERT_EQ(doc.blocks.size(), 2u) << c.title;
        EXPECT_DOUBLE_EQ(std::get<ReportParagraph>(doc.blocks[0]).size, c.size) << c.title;
    }
    doc.blocks.clear();
    // Bold is switched on beforehand to show that skipped lines don't take it over: each is a
    // separate empty paragraph, plain and at 11 points.
    w.FontBold = true;
    SkipLine(w, 2);
    ASSERT_EQ(doc.blocks.size(), 2u);
    for (const ReportBlock &b : doc.blocks) {
        const auto &p = std::get<ReportParagraph>(b);
        EXPECT_EQ(p.text, "");
        EXPECT_DOUBLE_EQ(p.size, 11);
        EXPECT_FALSE(p.bold);
    }
}
