// A measurer with fixed metrics: every character 100 twips wide, a line
// 20 twips per point high. Enough to follow the layout by hand.
#pragma once

#include "app/reports/model/reportdoc.h"

#include <cmath>

struct FakeMeasure : tw::reports::TextMeasurer {
    std::vector<std::string> Wrap(const std::string &line, double, bool, int width) override
    {
        std::vector<std::string> out;
        const size_t per = size_t(std::max(1, width / 100));
        for (size_t at = 0; at < line.size(); at += per)
            out.push_back(line.substr(at, per));
        return out;
    }
    int LineHeight(double size, bool) override { return int(std::lround(size * 20)); }
    int Width(const std::string &line, double, bool) override { return int(line.size()) * 100; }
};
