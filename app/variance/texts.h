#pragma once
// The fixed texts of the variance windows and checks, kept verbatim in one
// table; {0}, {1}... mark where values go.
#include <initializer_list>
#include <string>

namespace tw::variance {

enum class Text {
    // ICC checks
    IccProblemOR,
    IccProblemRD,
    IccLevel1Span,
    IccRiskSpanRD,
    IccRiskSpanOR,
    IccSum,
    IccTreatedSum,
    IccTruncated,
    // level error codes of the binary model
    LogitErr1,
    LogitErr2,
    LogitErr3,
    LogitErr4,
    LogitErr5,
    LogitErr6,
    // tau-squared checks
    TauIccInvalid,
    TauOmegaUndefined,
    TauRdRange,
    TauNegative,
    // effect size
    EsTreatedRateLabel,
    EsOddsRatioLabel,
    EsTitleOR,
    EsTitleRR,
    EsTitleRD,
    EsFirstOR,
    EsFirstRR,
    EsFirstRD,
    EsSecondStart,
    EsGreaterThan,
    EsLessThan,
    EsBetween,
    EsControlToo,
    EsControlGreater,
    EsControlLess,
    EsOptions,
    // risk-limit dialogs
    DeltaTitle,
    DeltaOddsRatioOnly,
    DeltaInstruction,
    DeltaConsequences,
    DeltaInProcess,
    DeltaReset,
    DeltaMenuCaption,
};

// The text as it stands in the table.
const std::string &TextOf(Text id);

// The text with {n} replaced by the n-th value, in one pass: a value is never
// searched for markers again.
std::string Fill(Text id, std::initializer_list<std::string> values = {});

// The message of a pass: the first one offered wins.
struct FirstMessage {
    std::string text;
    // True when t became the message.
    bool Offer(const std::string &t)
    {
        if (!text.empty())
            return false;
        text = t;
        return true;
    }
};

// The single carriage return that breaks lines in captions and problem texts.
inline constexpr char CR = '\r';

} // namespace tw::variance
