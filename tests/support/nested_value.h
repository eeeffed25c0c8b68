// A value of arrays held in arrays, for tests of how deep the automation
// layer follows nesting.
#pragma once

#include <utility>
#include <vector>

#include "platform/automation/safearray.h"
#include "platform/automation/variant.h"

namespace tw::testsupport {

// `levels` lists of one element, each holding the next, the last holding 4.
// Built from the inside out, so the building copies nothing.
inline automation::Variant Nested(int levels)
{
    automation::Variant v = automation::Variant::R8(4);
    for (int i = 0; i < levels; ++i) {
        std::vector<automation::Variant> one;
        one.push_back(std::move(v));
        v = automation::Variant::Array(automation::SafeArray::List(std::move(one)));
    }
    return v;
}

} // namespace tw::testsupport
