// What every library function's entry point shares, on either side of the
// channel: the functions' numbers in kernova_functions.def and the checks of
// a call's arguments before anything runs.
#pragma once

#include "kernova.h"

#include <cstdint>
#include <string>

namespace kernova {

enum FunctionId : int {
#define KN_FUNCTION(slot, name, outputs, octave, nargout, take) fn_##name,
#include "kernova_functions.def"
    kFunctionCount
};

constexpr const char *kFunctionNames[] = {
#define KN_FUNCTION(slot, name, outputs, octave, nargout, take) #name,
#include "kernova_functions.def"
};

// More outputs than any Octave function gives; a bound on the slots written.
constexpr int kMaxOutputs = 64;

// Why a call with these counts and arrays cannot be made, without the
// function's name; empty when it can.
inline std::string refused_arguments(std::int32_t nout, const kn_handle *outputs, std::int32_t nin,
                                     const kn_handle *inputs)
{
    if (nout < 0 || nout > kMaxOutputs)
        return "the number of outputs must be 0 to " + std::to_string(kMaxOutputs);
    if (nin < 0 || nin > kKernovaMaxInputs)
        return "the number of inputs must be 0 to " + std::to_string(kKernovaMaxInputs);
    if ((nout > 0 && !outputs) || (nin > 0 && !inputs))
        return "no room for the outputs or no inputs given";
    return {};
}

} // namespace kernova
