#include "study/study.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(StudyDecimals, RoundingForDecimals)
{
    struct Case { double v; int d; double want; };
    const Case cases[] = {
        {0.1234, 2, 0.12},  {0.125, 2, 0.13},   {2.675, 2, 2.68},  {-2.675, 2, -2.68},
        {0.5, 0, 1.0},      {1.5, 0, 2.0},      {2.5, 0, 3.0},     {0.123456, 5, 0.12346},
        {0.99999, 4, 1.0},  {7.0, 3, 7.0},      {0.0, 2, 0.0},     {123456.789, 1, 123456.8},
        {0.1234, -3, 0.0},  {0.1234567, 9, 0.12346},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(roundedForDecimals(c.v, c.d), c.want) << c.v << " to " << c.d;
    EXPECT_EQ(boxDecimals(-1), 0);
    EXPECT_EQ(boxDecimals(6), 5);
    EXPECT_EQ(boxDecimals(3), 3);
}

// A display act that rounds is the study's own: the entry the box shows takes
// the rounded value, the box's decimals are kept, and the change is marked
// for the screen. Per-level boxes take levels 1..4 only.
TEST(StudyDecimals, RoundToRoundsTheEntryTheBoxShows)
{
    using D = Study::Decimals;
    using E = Study::Entry;
    struct Case {
        const char *name;
        D box;
        E entry;
        int level;
        double before;
        int decimals;
        double want;
    };
    const Case cases[] = {
        {"icc level 2", D::ICC, E::ICC, 2, 0.0375, 2, 0.04},
        {"span level 4", D::MRange, E::MRange, 4, 12.349, 1, 12.3},
        {"tau level 3", D::TauSq, E::TauSq, 3, 0.012345, 3, 0.012},
        {"r-squared level 1", D::Rsq, E::Rsq, 1, 0.555, 2, 0.56},
        {"d", D::D, E::D, 0, 0.24999, 2, 0.25},
        {"odds ratio", D::OR, E::OR, 0, 1.23456, 4, 1.2346},
        {"more decimals than a box shows", D::SD, E::SD, 0, 1.2345678, 9, 1.23457},
    };
    for (const Case &c : cases) {
        Study s;
        s.Set(c.entry, c.level, c.before);
        s.TakeChanges();
        EXPECT_DOUBLE_EQ(s.RoundTo(c.box, c.level, c.decimals), c.want) << c.name;
        EXPECT_DOUBLE_EQ(s.Get(c.entry, c.level), c.want) << c.name;
        EXPECT_TRUE(Study::Changed(s.TakeChanges(), c.entry, c.level)) << c.name;
    }
    Study s;
    s.RoundTo(D::ICC, 2, 4);
    EXPECT_EQ(s.var.IccDecimals[2], 4);
    // A level outside 1..4 takes nothing.
    s.SetICC(1, 0.123456);
    const Study before = s;
    s.RoundTo(D::ICC, 5, 1);
    EXPECT_EQ(s.var.txtICC, before.var.txtICC);
    EXPECT_EQ(s.var.IccDecimals, before.var.IccDecimals);
}

// The effect size's texts show four decimals while a rate or ratio box does.
TEST(StudyDecimals, TheEffectSizesFormatFollowsTheRateAndRatioBoxes)
{
    using D = Study::Decimals;
    Study s;
    EXPECT_EQ(s.var.CurrFmt, 3);
    for (D box : {D::Prev, D::P2, D::OR, D::RD}) {
        s.SetDecimals(box, 0, 4);
        EXPECT_EQ(s.var.CurrFmt, 4);
        s.SetDecimals(box, 0, 2);
        EXPECT_EQ(s.var.CurrFmt, 3);
    }
    // d and the risk ratio's box do not change it.
    s.SetDecimals(D::D, 0, 4);
    s.SetDecimals(D::RR, 0, 4);
    EXPECT_EQ(s.var.CurrFmt, 3);
}
