// The guide's numbered frames: which apply to a design, how Back and Next step
// over them, and what each frame shows and does.
#pragma once

#include "guide_design.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tw::guide {

inline constexpr int LastFrame = 329;
inline constexpr int TableSize = 401;
// First frame of each section.
inline constexpr std::array<int, 12> kTipSectionStart{0, 10, 15, 20, 26, 30, 59, 79, 89, 93, 301, 324};

// Which frames 0 to 400 apply to the design.
std::array<bool, TableSize> FrameApplicability(const GuideDesign &d);
// Steps currTip by change over the frames that apply; may turn a change of 0
// into 1 (the means-only frame on a binary outcome).
void GetTip(const GuideDesign &d, int &currTip, int &change);

// A frame drawn round grid cells: first control to last, with their rows
// (-1 for a single control).
struct Highlight {
    std::string first;
    int firstRow = -1;
    std::string last;
    int lastRow = -1;
};

// What a frame does to other windows when the user moves onto it.
enum class Effect {
    ShowICC, HideICC,        // the ICC window by its view mode
    DetailsLevels,           // the details window moves to the level names, row 2
    DetailsRole,             // the details window moves to the level roles, row 2
    EnsureOptimal,           // wizard tool checked, its window laid out and shown
    PlaceOptimal,            // the wizard and the guide side by side
    ShowOptimal, HideOptimal,
    ShowMDES, PlaceMDES, HideMDES,
};

struct FrameContent {
    int style = 1; // 1 text frame, 2 section page
    bool drawn = false; // false for a number that has no frame
    std::string title, text;
    std::string modifyTag, modifyCaption;
    std::string docTag; // section pages: the help document and video
    std::optional<Highlight> highlight;
    bool optionGroup = false; // the effect-size options
    bool backHidden = false;
    std::vector<Effect> effects;
};

// The effects of a frame, in the order they run (before its text is read).
std::vector<Effect> FrameEffects(const GuideDesign &d, int frame);
// The content of a frame for the design as it stands.
FrameContent BuildFrame(const GuideDesign &d, int frame);

// The effect-size word of the frame texts ("d (within)", "odds ratios", ...).
std::string esWord(const GuideDesign &d);
// Frames 59 to 329 (guide_frames_later.cpp).
void laterFrames(const GuideDesign &d, int frame, FrameContent &c);

} // namespace tw::guide
