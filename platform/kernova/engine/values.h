// Element-level work on engine values, shared by the matrix routines and the
// entry points.
#pragma once

#include "engine/wall.h"

#include <initializer_list>

#include <octave/oct.h>

namespace kernova {

// The stored form of a value: lazily represented doubles (ranges, diagonal
// and permutation matrices, lazy index vectors) become full matrices, so that
// element access stays cheap. Everything else is kept as it is.
octave_value stored_form(const octave_value &v);

// A complex value that stays complex even when every imaginary part is 0.
octave_value complex_value(const ComplexNDArray &a);

// Real or imaginary part of element n; NaN for an element that is not a number.
double element_part(const octave_value &v, octave_idx_type n, bool imaginary);

// Sets the real or imaginary part of element n. A real double matrix takes an
// imaginary part by becoming complex; a logical or character matrix keeps its
// kind while the value fits (0/1, a character code); otherwise Octave's
// assignment rules decide. May throw Octave's errors.
void set_element_part(octave_value &v, octave_idx_type n, bool imaginary, double x);

} // namespace kernova
