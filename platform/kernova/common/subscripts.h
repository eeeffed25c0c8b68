// Zero-based linear index of 1-based subscripts, folding trailing
// dimensions into the last subscript as Octave does; false when any
// subscript is outside the value. Shared by the engine and the library's
// copy of a matrix's elements.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kernova {

template <typename Dim>
bool linear_index_of(const Dim *dims, int ndims, std::int64_t total, std::initializer_list<int> subscripts,
                     std::int64_t &n)
{
    const int count = static_cast<int>(subscripts.size());
    std::int64_t stride = 1;
    std::int64_t index = 0;
    int k = 0;
    for (int s : subscripts) {
        std::int64_t extent;
        if (k + 1 < count) {
            extent = k < ndims ? static_cast<std::int64_t>(dims[k]) : 1;
        } else {
            // The last subscript runs over all remaining dimensions.
            extent = stride > 0 ? total / stride : 0;
        }
        if (s < 1 || s > extent)
            return false;
        index += (s - 1) * stride;
        stride *= extent;
        ++k;
    }
    n = index;
    return true;
}

} // namespace kernova
