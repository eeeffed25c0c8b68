// The fixed texts of the computation step, the problem window and the
// cell-count window, kept verbatim (trailing blanks included).
#pragma once

#include <array>
#include <string_view>

namespace tw {

// Keeps the display texts of power and cost in a compile-time table reached through an
// enumeration. An enumerator's value is the position of its string in kEngineTexts, and Text turns
// one into the other with a plain cast. The two lists must therefore keep the same order:
// CostNotAvailable has the value 2 and picks the third string, "n/a".
enum class EngineText {
  PowerPrefix,
  CostPrefix,
  CostNotAvailable,
  ModifyEffectSizeData,
  ProblemEffectSizeTitle,
  ProblemEffectSizeText,
  ModifyIcc,
  ModifySpanOfMeans,
  ModifySpanOfRisks,
  ModifyTauSq,
  ModifySpanOfEffects,
  ModifyOmega,
  ModifyData,
  ProblemWindowValid,
  ProblemDfTitle,
  ProblemDfText,
  ProblemCovariatesTitle,
  ProblemCovariatesText,
  ProblemIccTitle,
  ProblemIccText,
  ProblemPowerTitle,
  ProblemPowerText,
  ProblemWindowCaption,
  CellCountsLow,
  CellCountsOk,
  Count_
};

// Count_ sizes the array, so a surplus string fails to compile, while a lacking one leaves an
// empty view at the end without any error. Neighbouring literals with no comma between them join
// into one entry.
inline constexpr std::array<std::string_view, static_cast<std::size_t>(EngineText::Count_)> kEngineTexts{
    "Power = ",
    "Cost = ",
    "n/a",
    "Please modify effect size data",
    "Problem with the effect size",
    "Please modify the effect size",
    "Please modify ICC",
    "Please modify span of means",
    "Please modify span of risks",
    "Please modify tau-squared",
    "Please modify span of effects",
    "Please modify omega",
    "Please modify data",
    "Valid",
    "Problem with degrees of freedom",
    "There are insufficient degrees of freedom.\r\rTry increasing the number of units and/or decreasing the "
    "number of covariates. ",
    "Problem with number of covariates",
    "It is not possible for R-squared at any level to be greater than zero when there are no covariates at that "
    "level. ",
    "Problem with the ICC",
    "The ICC for all levels cannot sum to more than 0.999",
    "Problem with the power",
    "The power cannot be computed for these values. Please check the data.",
    "Problem with data",
    "Cell counts are low",
    "Cell counts are Ok",
};

// The index is not checked at run time, so Count_ must not be passed.
constexpr std::string_view Text(EngineText id) { return kEngineTexts[static_cast<std::size_t>(id)]; }

} // namespace tw
