#pragma once

#include <array>
#include <string_view>

// Alpha and tails: the bounds of the alpha dialog and which tools of the band
// "popAlpha" carry a check mark for given values.

namespace tw::commands {

inline constexpr double kAlphaLowest = 0.001;
inline constexpr double kAlphaHighest = 0.49;

enum class AlphaCheck { Ok, TooLow, TooHigh };

// Both bounds are legal; a value that is no number is refused as too low.
AlphaCheck CheckAlpha(double alpha);
// The message of a refused value; empty for Ok.
std::string_view AlphaMessage(AlphaCheck check);

inline constexpr std::string_view kAlphaTitle = "Alpha";
inline constexpr std::string_view kApplyAlphaText = "Apply changes to alpha?          ";
inline constexpr std::string_view kApplyAlphaTitle = "Apply changes?";
inline constexpr std::string_view kInProcess = "In process ...";

struct FixedAlpha {
    std::string_view tool;
    double value;
};
inline constexpr std::array<FixedAlpha, 4> kFixedAlphas{{
    {"Alpha = 0.01", 0.01},
    {"Alpha = 0.05", 0.05},
    {"Alpha = 0.10", 0.1},
    {"Alpha = 0.20", 0.2},
}};
inline constexpr std::array<std::string_view, 2> kTailsTools{"One-tailed test", "Two-tailed test"};

// The alpha tool to check: only a value bit for bit equal to one of the four.
std::string_view AlphaToolFor(double alpha);
// The tails tool to check: only exactly 1 or exactly 2.
std::string_view TailsToolFor(double tails);

} // namespace tw::commands
