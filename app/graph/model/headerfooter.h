// The graph's header ("Power as a function of ...") and the footer lines that
// describe the design behind it.
#pragma once

#include "study/study.h"
#include "titles.h"

#include <array>
#include <optional>
#include <string>

namespace tw::powergraph {

inline constexpr char kCR[] = "\r";

struct HeaderLines {
    std::string line1, line2;
    std::string chartText; // line 1, or both lines joined by CR
};
// For `lines` power lines, from the long titles of the X and the series
// input; nothing for fewer than one line.
std::optional<HeaderLines> GraphHeaderText(int lines, const std::string &xTitle, const std::string &seriesTitle);

// Captions of the main window the footer copies as they stand.
struct FooterCaptions {
    std::string treatedRate; // SSPanel10
    std::string sd;          // pnlSD
};

struct FooterLines {
    std::array<std::string, 13> lines; // 1..12; 1-4 the level lines
    std::string chartText;             // 5..12, then 4 down to 1, joined by CR
};
FooterLines GraphFooterText(const Study &s, int xCode, int seriesCode, const FooterCaptions &captions);

// The chart footer's text from the twelve slots.
std::string JoinFooter(const std::array<std::string, 13> &lines);

} // namespace tw::powergraph
