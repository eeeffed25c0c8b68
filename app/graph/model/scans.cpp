// The valid-range scans: each value of one variance input of a level is
// tried in turn, the entries resynchronised and the overall flag read.
#include "ranges.h"
#include "scanlog.h"

#include <vector>

namespace tw::powergraph {

namespace {

using Synch = double (Study::*)();

// `value(i, s)` is the i-th value tried; the box and the entries are put
// back, and resynchronised once more, on every way out.
template <class Value>
bool ScanValues(Study &s, int code, int last, Synch synch, double &lowest, double &highest, Value value)
{
    if (LevelOf(code) < 1)
        return false;
    struct Restore {
        Study &s;
        int code;
        double kept;
        Synch synch;
        ~Restore()
        {
            s.SetValue(code, kept);
            (s.*synch)();
        }
    } restore{s, code, s.Value(code), synch};
    std::vector<ScanLogLine> log;
    for (int i = 0; i <= last; ++i) {
        const double x = value(i, s);
        s.SetValue(code, x);
        const double flag = (s.*synch)();
        log.push_back({i, x, flag});
        if (flag == 1) {
            if (x < lowest)
                lowest = x;
            if (x > highest)
                highest = x;
        }
    }
    if (s.scanLog)
        s.scanLog->ScanLogged(log);
    return true;
}

double Hundredths(int i, const Study &) { return i / 100.0; }

} // namespace

bool GetValidRangeICC(Study &s, int level, double &lowest, double &highest)
{
    return ScanValues(s, CodeOf(VarKind::ICC, level), 102, &Study::SynchICC, lowest, highest, Hundredths);
}

bool GetValidRangeMRange(Study &s, int level, double &lowest, double &highest)
{
    // For means the SD is read anew before each value: a resynchronisation
    // may change it.
    if (s.var.DataType == 2)
        return ScanValues(s, CodeOf(VarKind::MRange, level), 100, &Study::SynchICC, lowest, highest, Hundredths);
    return ScanValues(s, CodeOf(VarKind::MRange, level), 100, &Study::SynchICC, lowest, highest,
                      [](int i, const Study &st) { return i * st.var.txtSD / 10; });
}

bool GetValidRangeTausq(Study &s, int level, double &lowest, double &highest)
{
    return ScanValues(s, CodeOf(VarKind::TauSq, level), 102, &Study::SynchTauSq, lowest, highest, Hundredths);
}

bool GetValidRangeDRange(Study &s, int level, double &lowest, double &highest)
{
    return ScanValues(s, CodeOf(VarKind::DRange, level), 200, &Study::SynchTauSq, lowest, highest, Hundredths);
}

bool GetValidRangeOmega(Study &s, int level, double &lowest, double &highest)
{
    return ScanValues(s, CodeOf(VarKind::Omega, level), 200, &Study::SynchTauSq, lowest, highest, Hundredths);
}

void GetValidRangePrev(double &lowest, double &highest)
{
    lowest = 0;
    highest = 1;
}

bool GetValidRange(Study &s, int code, double &lowest, double &highest)
{
    const int level = LevelOf(code);
    switch (KindOf(code)) {
    case VarKind::ICC: return GetValidRangeICC(s, level, lowest, highest);
    case VarKind::MRange: return GetValidRangeMRange(s, level, lowest, highest);
    case VarKind::TauSq: return GetValidRangeTausq(s, level, lowest, highest);
    case VarKind::DRange: return GetValidRangeDRange(s, level, lowest, highest);
    case VarKind::Omega: return GetValidRangeOmega(s, level, lowest, highest);
    case VarKind::Prev: GetValidRangePrev(lowest, highest); return true;
    default: return false;
    }
}

} // namespace tw::powergraph
