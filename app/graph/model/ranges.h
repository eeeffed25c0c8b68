// The X range of a graph: from the user's two values (manual) or from a power
// search on the study (automatic), read off ladders of round values.
#pragma once

#include "study/graphvars.h"
#include "study/study.h"

#include <array>

namespace tw::powergraph {

// The most points a graph has: the table keeps column 0 for labels.
inline constexpr int kMaxPoints = 299;

// Point i (1..xIntervals) lies at xStart + i * xInc - xInc; xEnd bounds the
// axis only.
struct XInterval {
    double xStart = 0;
    double xEnd = 0;
    double xInc = 0;
    double xIntervals = 0;
    bool xReverse = false;
};

// What the X-range dialog keeps per input: mode 1 manual, anything else
// automatic; the two values in the user's order. A row never written reads 0.
struct XRangeEntry {
    int mode = 0;
    double from = 0;
    double to = 0;
};
using XRangeTable = std::array<XRangeEntry, kVarCodes>;

// Half to even, as every count and rounded end of the ranges is formed.
double RoundEven(double x);

struct RangeChoice {
    bool manual = false;
    double start = 0; // the smaller value
    double end = 0;
};
// Manual only for mode 1 with values at least 0.001 apart.
RangeChoice ChooseRange(const XRangeEntry &e);

// The valid span of a variance input of a level (both ends widened from the
// values passed in); false, with nothing tried, for a level outside 1..4.
bool GetValidRangeICC(Study &s, int level, double &lowest, double &highest);
bool GetValidRangeMRange(Study &s, int level, double &lowest, double &highest);
bool GetValidRangeTausq(Study &s, int level, double &lowest, double &highest);
bool GetValidRangeDRange(Study &s, int level, double &lowest, double &highest);
bool GetValidRangeOmega(Study &s, int level, double &lowest, double &highest);
void GetValidRangePrev(double &lowest, double &highest);
// The scan of an input code (ICC, span, tau-squared, span of effects, omega,
// event rate); false for an input that has none.
bool GetValidRange(Study &s, int code, double &lowest, double &highest);

// The range routines; `entry` is the X-range row of the X input.
XInterval GetIntervalsNT(Study &s, int level, const XRangeEntry &entry);
XInterval GetIntervalsNB(Study &s, int level, const XRangeEntry &entry);
XInterval GetIntervalsd(Study &s, const XRangeEntry &entry);
XInterval GetIntervalsOR(Study &s, const XRangeEntry &entry);
XInterval GetIntervalsRR(Study &s, const XRangeEntry &entry);
XInterval GetIntervalsRD(Study &s, const XRangeEntry &entry);
XInterval GetIntervalsP2(Study &s, const XRangeEntry &entry);
XInterval GetIntervalsICC(Study &s, int level, const XRangeEntry &entry);
XInterval GetIntervalsMrange(Study &s, int level, const XRangeEntry &entry);
XInterval GetIntervalsTausq(Study &s, int level, const XRangeEntry &entry);
XInterval GetIntervalsDrange(Study &s, int level, const XRangeEntry &entry);
XInterval GetIntervalsOmega(Study &s, int level, const XRangeEntry &entry);
XInterval GetIntervalsRsq(const XRangeEntry &entry);
XInterval GetIntervalsAlpha(const XRangeEntry &entry);
XInterval GetIntervalsPrev(Study &s, const XRangeEntry &entry);

// The routine of the X input's kind; an empty interval for none.
XInterval GetIntervals(Study &s, int xCode, const XRangeTable &ranges);

// The steps of the variance ranges by width.
double FineStep(double width);
double SpanStep(double width);

} // namespace tw::powergraph
