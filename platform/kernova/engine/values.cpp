#include "engine/values.h"

#include "common/subscripts.h"
#include "readers/load_reading.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <octave/ov-complex.h>
#include <octave/ov-cx-mat.h>
#include <octave/ov-re-mat.h>
#include <octave/ov-scalar.h>

namespace kernova {
namespace {

bool is_plain_double(const octave_value &v)
{
    const int t = v.type_id();
    return t == octave_matrix::static_type_id() || t == octave_scalar::static_type_id() ||
           t == octave_complex_matrix::static_type_id() || t == octave_complex::static_type_id();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Element n of a complex value, read where the value holds it: an element
// taken out as a value of its own narrows to real when its imaginary part
// is 0, and a -0 loses its sign.
Complex complex_element(const octave_value &v, octave_idx_type n)
{
    const octave_idx_type rows = v.rows();
    if (v.issparse()) {
        // Read through a const matrix: the other elem makes room for the
        // element it is asked for.
        const SparseComplexMatrix s = v.sparse_complex_matrix_value();
        return s.elem(n % rows, n / rows);
    }
    if (v.is_diag_matrix()) {
        const octave_idx_type i = n % rows, j = n / rows;
        if (i != j)
            return 0.0;
        if (v.is_single_type())
            return v.float_complex_diag_matrix_value().dgelem(i);
        return v.complex_diag_matrix_value().dgelem(i);
    }
    if (v.is_single_type())
        return v.float_complex_array_value().xelem(n);
    return v.complex_array_value().xelem(n);
}

// Sets one part of element n of A, the complex elements taken out of v,
// and puts them back into v, complex whatever its parts. Taken out first,
// so that they are not copied unless another handle shares them.
template <class A>
void set_complex_part(octave_value &v, A a, octave_idx_type n, bool imaginary, double x)
{
    using C = typename A::element_type;
    v = octave_value();
    try {
        const C c = a(n);
        const auto y = static_cast<typename C::value_type>(x);
        a(n) = imaginary ? C(c.real(), y) : C(y, c.imag());
    } catch (...) {
        v = kept_complex(a);
        throw;
    }
    v = kept_complex(a);
}

} // namespace

octave_value stored_form(const octave_value &v)
{
    if (!v.is_double_type() || v.issparse() || is_plain_double(v))
        return v;
    if (v.iscomplex())
        return complex_value(v.complex_array_value());
    return octave_value(v.array_value());
}

octave_value complex_value(const ComplexNDArray &a)
{
    return kept_complex(a);
}

double element_part(const octave_value &v, octave_idx_type n, bool imaginary)
{
    if (v.is_double_type() && !v.issparse()) {
        if (v.iscomplex()) {
            const ComplexNDArray a = v.complex_array_value();
            const Complex c = a.xelem(n);
            return imaginary ? c.imag() : c.real();
        }
        if (imaginary)
            return 0.0;
        const NDArray a = v.array_value();
        return a.xelem(n);
    }
    if (v.iscomplex() && (v.is_double_type() || v.is_single_type())) {
        const Complex c = complex_element(v, n);
        return imaginary ? c.imag() : c.real();
    }
    octave_value e = v.fast_elem_extract(n);
    if (e.is_undefined()) {
        octave_value whole = v;
        e = whole.index_op(ovl(static_cast<double>(n + 1)));
    }
    if (!e.isnumeric() && !e.islogical() && !e.is_string())
        return kNaN;
    if (e.iscomplex()) {
        const Complex c = e.complex_value();
        return imaginary ? c.imag() : c.real();
    }
    return imaginary ? 0.0 : e.double_value(true);
}

void set_element_part(octave_value &v, octave_idx_type n, bool imaginary, double x)
{
    if (v.is_double_type() && !v.issparse()) {
        // Take the data out of the value first, so that it is not copied
        // unless another handle shares it.
        if (!v.iscomplex() && !imaginary) {
            NDArray a = v.array_value();
            v = octave_value();
            try {
                a(n) = x;
            } catch (...) {
                v = octave_value(a);
                throw;
            }
            v = octave_value(a);
            return;
        }
        if (!v.iscomplex()) {
            if (x == 0)
                return;
            // A new complex array; v stays as it was until it is built.
            ComplexNDArray a = v.complex_array_value();
            a(n) = Complex(a.xelem(n).real(), x);
            v = complex_value(a);
            return;
        }
        set_complex_part(v, v.complex_array_value(), n, imaginary, x);
        return;
    }

    // A full single complex value keeps its kind and its other part as a
    // double one does.
    if (v.is_single_type() && v.iscomplex() && !v.issparse() && !v.is_diag_matrix()) {
        set_complex_part(v, v.float_complex_array_value(), n, imaginary, x);
        return;
    }
    if (imaginary && x == 0 && !v.iscomplex())
        return;
    double re = imaginary ? element_part(v, n, false) : x;
    double im = imaginary ? x : (v.iscomplex() ? element_part(v, n, true) : 0.0);
    octave_value rhs;
    if (!imaginary && v.islogical() && (x == 0 || x == 1)) {
        rhs = octave_value(x != 0);
    } else if (!imaginary && v.is_string() && x >= 0 && x <= 255 && x == std::floor(x)) {
        rhs = octave_value(std::string(1, static_cast<char>(static_cast<unsigned char>(x))),
                           v.is_dq_string() ? '"' : '\'');
    } else if (im != 0 || v.iscomplex()) {
        rhs = octave_value(Complex(re, im));
    } else {
        rhs = octave_value(re);
    }
    std::list<octave_value_list> idx{ovl(static_cast<double>(n + 1))};
    v.assign(octave_value::op_asn_eq, "(", idx, rhs);
}

} // namespace kernova
