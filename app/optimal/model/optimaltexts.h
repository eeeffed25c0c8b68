// The fixed texts of the optimal-design wizard and the MDES window, kept
// verbatim (trailing blanks included); {0}.. mark what tw::texts::Fill puts in.
#pragma once

#include <string_view>

namespace tw::optimal::text {

// Blanks at either end are characters of the view, so a comparison with the text or a width taken
// from it counts them. Each view points at a literal that lives as long as the program, so it can
// be kept without a copy.
inline constexpr std::string_view WizardTitle = "  Optimal design wizard";
inline constexpr std::string_view ModifyData = "Please modify data and try again.            ";
inline constexpr std::string_view NoFunction = "Could not locate function              ";
inline constexpr std::string_view SetOptions = "Set options above, then click <Compute>";
// {1} stands before a percent sign, so a target power of 0.8 has to be put in as 80.
inline constexpr std::string_view Heading = "Find the number of {0} needed for power of {1}%, using the following settings";
inline constexpr std::string_view UseOptimalNumber = "Use optimal number";
inline constexpr std::string_view FindNumber = "Find number";
inline constexpr std::string_view SetManually = "Set manually";
inline constexpr std::string_view UseOptimal = "Use optimal";
// The closing blank lets a count follow directly, as in "Set at 5".
inline constexpr std::string_view SetAt = "Set at ";
inline constexpr std::string_view Find = "Find";

inline constexpr std::string_view FixedModel =
    "Optimal design cannot be computed when using a fixed-effect model at any level.";
// With no effect there is no count to look for: the top-level search returns at once when d is 0
// or the odds ratio is 1.
inline constexpr std::string_view EnterEffect = "Enter an effect size. Then click <Compute>.";
inline constexpr std::string_view FixIcc = "Please fix problem with the ICCs. Then click <Compute>.";
inline constexpr std::string_view FixSpanMeans = "Please fix problem with the span of means. Then click <Compute>.";
inline constexpr std::string_view FixSpanRisks = "Please fix problem with the span of risks. Then click <Compute>.";
inline constexpr std::string_view FixTauSq = "Please fix problem with tau-squared values. Then click <Compute>.";
inline constexpr std::string_view FixSpanEffects =
    "Please fix problem with the span of effects sizes. Then click <Compute>.";
inline constexpr std::string_view FixOmega = "Please fix problem with the omega values. Then click <Compute>.";
inline constexpr std::string_view IccAboveZero = "Set all ICCs to values greater than zero. Then click <Compute>.";
inline constexpr std::string_view RangeMeansAboveZero =
    "Set the range of means to value greater than zero. Then click <Compute>.";
inline constexpr std::string_view RangeRisksAboveZero =
    "Set the range of risks to value greater than zero. Then click <Compute>.";
// The search accepts a design as a solution only when its cost is above zero, so costs of zero
// would leave it nothing to choose.
inline constexpr std::string_view CostsAboveZero = "Set all costs to values greater than zero. Then click <Compute>.";
inline constexpr std::string_view TauSqAboveZero =
    "Set all tau-squared to values greater than zero. Then click <Compute>.";
inline constexpr std::string_view SpanEffectsAboveZero =
    "Set all span of effects to value greater than zero. Then click <Compute>.";
inline constexpr std::string_view OmegaAboveZero = "Set all omega to value greater than zero. Then click <Compute>.";
inline constexpr std::string_view CovariatesAboveZero =
    "Set the number of covariates to value greater than zero. Then click <Compute>.";
// The limit is written into the sentence, so a change to the limit has to be made here too. A
// total of 0.9995 is over it although still below 1.
inline constexpr std::string_view TotalIcc = "The total of the ICC values, summed across levels, cannot exceed 0.999.";

inline constexpr std::string_view OptimalRatio = "The optimal ratio is ";
inline constexpr std::string_view YouRequested = "You requested ";
// With "Three", "students" and "schools" this reads "Three students for each of the schools. ". A
// number from MyStr above 20 brings its own leading blank, which adds to the one that ends a
// preceding text such as YouRequested.
inline constexpr std::string_view ForEachOf = "{0} {1} for each of the {2}. ";
// Three is a fixed word, true for the top level above randomization with one covariate: n - 1 - 1
// first reaches 1 at n = 3. Two covariates there need 4, which this sentence does not fit. It
// breaks off so that the level's name can follow.
inline constexpr std::string_view SetAtThree =
    "However, this number has been set at three to provide sufficient degrees of freedom for the ";
// The per-group counterpart: when the top level is the randomized one, one covariate leaves 2n - 2
// - 1, which first reaches 1 at n = 2.
inline constexpr std::string_view SetAtTwo =
    "However, this number has been set at two per group to provide sufficient degrees of freedom for the ";
// The hyphen joins straight onto a level's name, with no blank between: "school" gives
// "school-level covariate. ".
inline constexpr std::string_view LevelCovariate = "-level covariate. ";
inline constexpr std::string_view LevelCovariates = "-level covariates. ";
// Singular, to agree with LevelCovariate; RemoveThese agrees with LevelCovariates. Both choices
// have to follow the same covariate count.
inline constexpr std::string_view RemoveThis =
    "It is possible that the total cost will decrease if this covariate is removed. ";
inline constexpr std::string_view RemoveThese =
    "It is possible that the total cost will decrease if these covariates are removed. ";
inline constexpr std::string_view NoSolution = "The program has not been able to find a solution. ";
inline constexpr std::string_view NoSolutionTitle = "Solution not found. ";
// {0} occurs twice, so one word has to serve both after "number of" and before "-level".
inline constexpr std::string_view TopRaised =
    "The number of {0} has been increased to provide sufficient degrees of freedom for the {0}-level covariates. ";

inline constexpr std::string_view CostPrefix = "Cost = ";
inline constexpr std::string_view NumbersShown = "Numbers are shown here. Click <Paste> to copy to the main screen.";
inline constexpr std::string_view RemoveSome = "It may be possible to lower costs by removing some covariates.";
// The search ranks a cost that cannot be computed as the largest 64-bit value, so such a design is
// never the cheaper one.
inline constexpr std::string_view CostOverflow = "Cannot compute because the cost has exceeded the computer's memory.";
inline constexpr std::string_view Iterating = "                          Iterating ({0} iterations) .";
inline constexpr std::string_view SearchProblem =
    "The program has encountered a problem in trying to find the optimal design.";
inline constexpr std::string_view Pasted = "Click <Reset> to modify options or <Close> to close this panel";

// The MDES window.
inline constexpr std::string_view MdesCaption = "Find mimimum detectable effects size (MDES)";
inline constexpr std::string_view MdesTop = "Find the smallest effect size that can be detected with power of {0}%";
// Ends in a comma because the sentence is finished by MdesWithin or MdesTotal, depending on which
// standard deviation d is measured in.
inline constexpr std::string_view MdesD = "The minimum detectable effect size is a standardized mean difference (d) of {0},";
inline constexpr std::string_view MdesWithin = "where d is standardized by the within-cell standard deviation";
inline constexpr std::string_view MdesTotal = "where d is standardized by the total standard deviation";
// Closes the parenthesis that MdesCorresponds or MdesTwoRates opens, so it cannot stand alone.
// Names come first and rates second, in the same group order: "(Treated vs. Control) of 0.3 vs.
// 0.2."
inline constexpr std::string_view MdesRates = "{0} vs. {1}) of {2} vs. {3}.";
inline constexpr std::string_view MdesOR = "The minimum detectable effect size is an odds ratio of {0}";
inline constexpr std::string_view MdesLowCounts = "However, with this odds ratio there will be a problem of low cell counts.";
inline constexpr std::string_view MdesCorresponds = "This corresponds to event rates (";
inline constexpr std::string_view MdesRR = "The minimum detectable effect size is a risk ratio of {0}";
inline constexpr std::string_view MdesRD = "The minimum detectable effect size is a risk difference of {0}";
inline constexpr std::string_view MdesTwoRates = "The minimum detectable effect is a difference in event rates (";
// The two slots differ in scale: {0} is a percentage, so a power of 0.62 goes in as 62, while {1}
// is the effect itself.
inline constexpr std::string_view MdesHighest = "The highest possible power is {0}%, with an effect size of {1}.";
inline constexpr std::string_view MdesIncrease = "Increase the number of units or add covariates, and then try again.";
inline constexpr std::string_view MdesLimited = "The range of allowable effects was limited by the high ICCs.";
inline constexpr std::string_view MdesProblem = "There is a problem with the design";
inline constexpr std::string_view MdesCorrect = "Please correct the error and try again";
// A one-tailed test rejects on one side only, so a larger effect on the other side brings no
// power. That is why no highest power or effect is quoted here.
inline constexpr std::string_view MdesOneTailed =
    "There is no effect in this direction that a one-tailed test can detect.";
inline constexpr std::string_view MdesOneTailedHint = "Use a two-tailed test to look for effects in this direction.";
inline constexpr std::string_view MdesUnsupported =
    "There is no search for this effect size. Choose an odds ratio or a risk difference.";
inline constexpr std::string_view ScanProblem = "Problem    ";
// An effect such as 0.347 has no place in a box that steps by 0.01. The 0.001 named here is also
// the grid on which EffectTrial gives its range ends.
inline constexpr std::string_view PasteQuestion = "This will set the increment for the effect size to 0.001.            ";
inline constexpr std::string_view PasteTitle = "Paste the effect size";
inline constexpr std::string_view ComputeMdes = "Compute mininum effect size";
inline constexpr std::string_view OppositeDirection = "Look for effect in opposite direction";
inline constexpr std::string_view PasteEffect = "Paste effect size to main screen";
inline constexpr std::string_view CloseThisPanel = "Close this panel";

} // namespace tw::optimal::text
