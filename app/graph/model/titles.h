// The words for a graph input: a long title for running text and dialog
// titles, a short one for the legend and the table.
#pragma once

#include <array>
#include <string>

namespace tw::powergraph {

struct TitleContext {
    std::array<std::string, 4> LevelNames; // element k - 1 names level k
    std::array<std::string, 2> GroupNames; // treated, control
    int DataType = 1;
    int DType = 2;
    int BinaryType = 1;
};

// Empty for an input no graph varies (none included).
std::string GetTitleX(int code, const TitleContext &c);
std::string GetTitleL(int code, const TitleContext &c);

} // namespace tw::powergraph
