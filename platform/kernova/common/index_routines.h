// The knIndexRHSn and knIndexLHSn routines of kernova.h, each a call of the
// defining side's own rhs(h, {indices}) and lhs(h, v, {indices}): the
// library and the engine each define them once over their own indexing.
#pragma once

#include "kernova.h"

// Turns routines of fixed arity, one to four indices, into calls of two functions that take a
// list, so the index count reaches rhs and lhs only as the list's length: knIndexLHS3(h, v, i1,
// i2, i3) becomes lhs(h, v, {i1, i2, i3}), a list of three. The pointers go on as given, null
// included, and the result comes back unchanged, so argument checks and failure values belong to
// rhs and lhs. Both must accept a braced list, which rules out a plain deduced template parameter;
// one taking std::initializer_list must not keep it past the call. Expand it at namespace scope,
// since it defines whole functions.
#define KERNOVA_DEFINE_INDEX_ROUTINES(rhs, lhs)                                                                        \
    KERNOVA_API kn_handle knIndexRHS1(kn_handle *h, kn_handle *i1) { return rhs(h, {i1}); }                           \
    KERNOVA_API kn_handle knIndexRHS2(kn_handle *h, kn_handle *i1, kn_handle *i2) { return rhs(h, {i1, i2}); }        \
    KERNOVA_API kn_handle knIndexRHS3(kn_handle *h, kn_handle *i1, kn_handle *i2, kn_handle *i3)                      \
    {                                                                                                                  \
        return rhs(h, {i1, i2, i3});                                                                                   \
    }                                                                                                                  \
    KERNOVA_API kn_handle knIndexRHS4(kn_handle *h, kn_handle *i1, kn_handle *i2, kn_handle *i3, kn_handle *i4)       \
    {                                                                                                                  \
        return rhs(h, {i1, i2, i3, i4});                                                                               \
    }                                                                                                                  \
    KERNOVA_API std::int32_t knIndexLHS1(kn_handle *h, kn_handle *v, kn_handle *i1) { return lhs(h, v, {i1}); }       \
    KERNOVA_API std::int32_t knIndexLHS2(kn_handle *h, kn_handle *v, kn_handle *i1, kn_handle *i2)                    \
    {                                                                                                                  \
        return lhs(h, v, {i1, i2});                                                                                    \
    }                                                                                                                  \
    KERNOVA_API std::int32_t knIndexLHS3(kn_handle *h, kn_handle *v, kn_handle *i1, kn_handle *i2, kn_handle *i3)     \
    {                                                                                                                  \
        return lhs(h, v, {i1, i2, i3});                                                                                \
    }                                                                                                                  \
    KERNOVA_API std::int32_t knIndexLHS4(kn_handle *h, kn_handle *v, kn_handle *i1, kn_handle *i2, kn_handle *i3,     \
                                         kn_handle *i4)                                                                \
    {                                                                                                                  \
        return lhs(h, v, {i1, i2, i3, i4});                                                                            \
    }
