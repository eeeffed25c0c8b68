// The kn* matrix routines. Every routine takes the engine lock, answers a
// handle that names nothing (0, destroyed, never issued) with its neutral
// result (0, NaN, nullptr, nothing done) and lets no exception escape.

#include "common/index_routines.h"
#include "engine/engine.h"
#include "engine/values.h"
#include "kernova.h"

#include <algorithm>
#include <limits>
#include <list>

#include <octave/ov-re-mat.h>

using kernova::lock_engine;
using kernova::table;

namespace {

std::int32_t clamp32(octave_idx_type n)
{
    return static_cast<std::int32_t>(std::min<octave_idx_type>(n, std::numeric_limits<std::int32_t>::max()));
}

// Runs f on the value that *h names, under the lock; fallback when there is
// no such value or f throws.
template <typename R, typename F>
R with_value(const kn_handle *h, R fallback, F f)
{
    if (!h)
        return fallback;
    try {
        auto lock = lock_engine();
        octave_value *v = table().find(*h);
        if (!v)
            return fallback;
        return f(*v);
    } catch (...) {
        return fallback;
    }
}

// Collects the index values; false when a handle names nothing.
bool index_list(std::initializer_list<kn_handle *> indices, octave_value_list &list)
{
    int k = 0;
    list.resize(static_cast<octave_idx_type>(indices.size()));
    for (kn_handle *i : indices) {
        const octave_value *v = i ? table().find(*i) : nullptr;
        if (!v)
            return false;
        list(k++) = *v;
    }
    return true;
}

kn_handle index_rhs(const kn_handle *h, std::initializer_list<kn_handle *> indices)
{
    if (!h)
        return 0;
    try {
        auto lock = lock_engine();
        const octave_value *v = table().find(*h);
        octave_value_list list;
        if (!v || !index_list(indices, list))
            return 0;
        octave_value source = *v;
        octave_value part;
        if (!kernova::run_guarded([&] { part = source.single_subsref("(", list); }).empty())
            return 0;
        if (part.is_undefined() || part.is_cs_list())
            return 0;
        return table().insert(kernova::stored_form(part));
    } catch (...) {
        return 0;
    }
}

std::int32_t index_lhs(kn_handle *h, const kn_handle *value, std::initializer_list<kn_handle *> indices)
{
    if (!h || !value)
        return 1;
    try {
        auto lock = lock_engine();
        octave_value *target = table().find(*h);
        const octave_value *source = table().find(*value);
        octave_value_list list;
        if (!target || !source || !index_list(indices, list))
            return 1;
        const octave_value rhs = *source;
        std::list<octave_value_list> idx{list};
        octave_value result = *target;
        // Taken out of the table while Octave assigns, so that the data are
        // not copied; Octave checks an assignment before it changes anything.
        *target = octave_value();
        const std::string failure =
            kernova::run_guarded([&] { result.assign(octave_value::op_asn_eq, "(", idx, rhs); });
        *target = kernova::stored_form(result);
        return failure.empty() ? 0 : 2;
    } catch (...) {
        return 2;
    }
}

} // namespace

KERNOVA_API std::int32_t knInitM()
{
    try {
        auto lock = lock_engine();
        return kernova::start_engine().empty() ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

// The interpreter cannot be restarted within one process, so it stays up
// until the process ends; matrices keep their handles.
KERNOVA_API std::int32_t knExitM()
{
    return 0;
}

KERNOVA_API kn_handle knCreateDoubleMatrix(std::int32_t rows, std::int32_t cols, std::int32_t complexity)
{
    if (rows < 0 || cols < 0)
        return 0;
    try {
        auto lock = lock_engine();
        if (!kernova::start_engine().empty())
            return 0;
        const dim_vector d(rows, cols);
        octave_value v = complexity ? kernova::complex_value(ComplexNDArray(d, Complex(0.0, 0.0)))
                                    : octave_value(NDArray(d, 0.0));
        return table().insert(v);
    } catch (...) {
        return 0;
    }
}

KERNOVA_API void knDestroyMatrix(kn_handle *h)
{
    if (!h || *h == 0)
        return;
    try {
        auto lock = lock_engine();
        table().erase(*h);
    } catch (...) {
    }
}

KERNOVA_API kn_handle knClone(kn_handle *h)
{
    // Values share their data until one of them changes.
    return with_value(h, kn_handle{0}, [](octave_value &v) { return table().insert(v); });
}

// The status of a copy: 0 for a live matrix, 101 for a handle that names
// nothing, so that a failed copy is refused.
KERNOVA_API std::int32_t knDirty(kn_handle *h)
{
    return with_value(h, std::int32_t{101}, [](octave_value &) { return std::int32_t{0}; });
}

KERNOVA_API std::int32_t knIsHandle(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &) { return std::int32_t{1}; });
}

KERNOVA_API std::int32_t knGetM(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &v) { return clamp32(v.rows()); });
}

KERNOVA_API std::int32_t knGetN(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &v) { return clamp32(v.columns()); });
}

KERNOVA_API std::int32_t knGetNumberOfDimensions(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &v) { return clamp32(v.ndims()); });
}

KERNOVA_API std::int32_t knGetNumberOfElements(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &v) { return clamp32(v.numel()); });
}

// Dimension d counted from 1; dimensions past the last are 1, as in Octave.
KERNOVA_API std::int32_t knGetDimension(kn_handle *h, std::int32_t d)
{
    return with_value(h, std::int32_t{0}, [d](octave_value &v) {
        if (d < 1)
            return std::int32_t{0};
        const dim_vector dims = v.dims();
        return d <= dims.ndims() ? clamp32(dims(d - 1)) : std::int32_t{1};
    });
}

KERNOVA_API std::int32_t knIsString(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &v) { return std::int32_t{v.is_string()}; });
}

KERNOVA_API std::int32_t knIsComplex(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &v) { return std::int32_t{v.iscomplex()}; });
}

KERNOVA_API std::int32_t knIsLogical(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &v) { return std::int32_t{v.islogical()}; });
}

KERNOVA_API std::int32_t knIsChar(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &v) { return std::int32_t{v.is_char_matrix()}; });
}

KERNOVA_API std::int32_t knLiveMatrices()
{
    try {
        auto lock = lock_engine();
        return clamp32(static_cast<octave_idx_type>(table().size()));
    } catch (...) {
        return 0;
    }
}

KERNOVA_API std::int32_t knIsSparse(kn_handle *h)
{
    return with_value(h, std::int32_t{0}, [](octave_value &v) { return std::int32_t{v.issparse()}; });
}

// Marking turns a real matrix of character codes into a character matrix
// (codes rounded; a matrix that holds no codes stays as it is); clearing turns
// a character matrix back into its codes.
KERNOVA_API void knSetString(kn_handle *h, std::int32_t isString)
{
    with_value(h, 0, [isString](octave_value &v) {
        if (isString && !v.is_string() && (v.isnumeric() || v.islogical()) && !v.iscomplex()) {
            octave_value text;
            if (kernova::run_guarded([&] { text = v.convert_to_str(false, true, '\''); }).empty() &&
                text.is_string())
                v = text;
        } else if (!isString && v.is_string()) {
            octave_value codes;
            if (kernova::run_guarded([&] { codes = octave_value(v.array_value(true)); }).empty())
                v = codes;
        }
        return 0;
    });
}

KERNOVA_DEFINE_INDEX_ROUTINES(index_rhs, index_lhs)
