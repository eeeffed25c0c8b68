// The guide's projection of the study: what the guide and the details texts
// read of the design, the level rows and the effect size.
#pragma once

#include "guide/model/guide_design.h"

namespace tw {
struct Study;

// Everything the guide reads but the command bar's marks and the wizard's and
// MDES windows' lines, which are no part of the study.
guide::GuideDesign guideDesignOf(const Study &s);
} // namespace tw
