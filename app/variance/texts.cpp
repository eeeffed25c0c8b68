/*
 * Keeps the fixed texts in one constant table and finds them by id. TextOf returns the stored text
 * with its markers still in it, and Fill passes that text on with the values that replace them.
 * The table is built on first use and not changed afterwards, so references from TextOf stay valid
 * while the program runs.
 */
#include "app/variance/texts.h"

#include "texts/textfill.h"

#include <array>
#include <utility>
#include <vector>

namespace tw::variance {

namespace {

// Copied into the entries when the table is first built. A static initializer in another source
// file must therefore not ask for a text, as it could run before this string exists.
const std::string kCR(1, CR);

const std::vector<std::pair<Text, std::string>> &Table()
{
    // Some entries are fragments to be joined, and their leading or trailing spaces matter:
    // EsSecondStart ends in "is " so that EsGreaterThan can follow directly. A marker may occur
    // twice in an entry, as in DeltaConsequences, where one value then serves both places.
    static const std::vector<std::pair<Text, std::string>> table = {
        {Text::IccProblemOR, "There is a problem with the odds ratio"},
        {Text::IccProblemRD, "There is a problem with the risk difference"},
        {Text::IccLevel1Span, "The span for {0} must exceed 0.001"},
        {Text::IccRiskSpanRD, "The span for risks across {0} must be less than 1.0, and ICC must be less than {1}"},
        {Text::IccRiskSpanOR, "The span for risks across {0} must be less than {1}, and ICC must be less than {2}"},
        {Text::IccSum, "The sum of the ICCs must fall in the range of 0 to 0.99"},
        {Text::IccTreatedSum, "The implied ICCs for the {0} group must sum to less than 1.0"},
        {Text::IccTruncated, "The span of risks for {0} has been truncated at {1}"},
        {Text::LogitErr1, "The span of risks for {0} cannot exceed {1}"},
        {Text::LogitErr2, "The mean prevalence must be greater than {0}"},
        {Text::LogitErr3, "The mean prevalence must be less than {0}"},
        {Text::LogitErr4, "The range of risks for {0} cannot include 0.0"},
        {Text::LogitErr5, "The range of risks for {0} cannot include 1.0"},
        {Text::LogitErr6, "The range of risks for {0} must include the overall prevalence, {1}"},
        {Text::TauIccInvalid, "Values cannot be validated because the ICC is not valid"},
        {Text::TauOmegaUndefined, "When ICC is zero, omega is undefined"},
        {Text::TauRdRange, "Range of effects must be less than 2"},
        {Text::TauNegative, "Tau-squared, span of effects and omega must be 0 or more"},
        {Text::EsTreatedRateLabel, "Event rate in {0} group "},
        {Text::EsOddsRatioLabel, "Odds ratio "},
        {Text::EsTitleOR, "Problem with odds ratio"},
        {Text::EsTitleRR, "Problem with risk ratio"},
        {Text::EsTitleRD, "Problem with risk difference"},
        {Text::EsFirstOR, "An event rate of {0} in the {1} group, coupled with an odds ratio of {2}, implies that the "
                          "event rate for the {3} group is {4}." + kCR + kCR},
        {Text::EsFirstRR, "An event rate of {0} in the {1} group, coupled with risk ratio of {2}, implies that the "
                          "event rate for the {3} group is {4}." + kCR + kCR},
        {Text::EsFirstRD, "An event rate of {0} in the {1} group, coupled with risk difference of {2}, implies that "
                          "the event rate for the {3} group is {4}." + kCR + kCR},
        {Text::EsSecondStart, "Please modify these values so that the event rate in the {0} group is "},
        {Text::EsGreaterThan, "greater than {0}."},
        {Text::EsLessThan, "less than {0}."},
        // Completes the remedy when only the control group's rate is out of range.
        {Text::EsBetween, "between {0} and {1}"},
        {Text::EsControlToo, " and the event rate in the {0} group is "},
        {Text::EsControlGreater, "greater than {0}."},
        {Text::EsControlLess, "less than {0}."},
        {Text::EsOptions, kCR + kCR + "To modify the limits click the <Options> menu."},
        {Text::DeltaTitle, "Risk limits for odds ratio"},
        {Text::DeltaOddsRatioOnly, "These limits apply only when the effect size is the odds ratio"},
        {Text::DeltaInstruction, "Specify the lowest risk (0.0001 to 0.1000) allowed for any cluster or sub-cluster."},
        {Text::DeltaConsequences, "Risks below {0} will be truncated at {0}" + kCR + "Risks above {1} will be truncated at {1}" +
                                      kCR + kCR + "When risks approach zero this setting will have" + kCR +
                                      "a very substantial impact on power."},
        {Text::DeltaInProcess, "In process ... "},
        {Text::DeltaReset, "Value has been reset to {0}"},
        {Text::DeltaMenuCaption, "Modify limits for risks (currently {0} to {1})"},
    };
    return table;
}

} // namespace

// Searches the table from the top, so if an id were entered twice the first text would win. A new
// Text value needs its own entry here; without one it yields an empty string, and FirstMessage
// would then still accept a later offer.
const std::string &TextOf(Text id)
{
    for (const auto &[key, text] : Table())
        if (key == id)
            return text;
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return none;
}

// Values are matched to markers by position, counting from 0: LogitErr2 with "0.001" becomes "The
// mean prevalence must be greater than 0.001". Callers must therefore keep the order the entry
// uses, for instance the level name before the limits in IccRiskSpanRD.
std::string Fill(Text id, std::initializer_list<std::string> values)
{
    return texts::Fill(TextOf(id), values);
}

} // namespace tw::variance
