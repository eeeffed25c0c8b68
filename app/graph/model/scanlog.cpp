/*
 * Turns one line of a valid-range scan into its grid row, with empty texts holding the outer
 * columns.
 */
#include "scanlog.h"

#include "app/variance/numfmt.h"

namespace tw::powergraph {

std::array<std::string, kScanLogCols> ScanLogTexts(const ScanLogLine &line)
{
    using variance::FormatNumber;
    return {std::string(), FormatNumber(line.step, ""), FormatNumber(line.value, "0.0000"),
            FormatNumber(line.flag, ""), std::string()};
}

} // namespace tw::powergraph
