// The guide's projection of the study: what the guide and the details texts
// read of the design, the level rows and the effect size.
#pragma once

#include "guide/model/guide_design.h"

namespace tw {
struct Study;
namespace variance {
struct VarianceModel;
}

// Everything the guide reads but the command bar's marks and the wizard's and
// MDES windows' lines, which are no part of the study. The work sheets are
// read where the variance steps keep them, not copied; the result is used
// while they stand.
guide::GuideDesign guideDesignOf(const Study &s, const variance::VarianceModel &model);
} // namespace tw
