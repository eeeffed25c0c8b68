// What the engine's readers of loaded files share: how they refuse a file and
// how they read a number. A file is read by one reader of the engine's own,
// which builds the values itself; Octave's readers never see it.
#pragma once

#include "readers/wall.h"

#include <complex>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <octave/oct.h>

namespace kernova {

// Why a file in another format is refused.
inline constexpr char kLoadFormats[] = "the engine loads Octave's text format and plain tables of numbers only";
// Why a file declaring more elements than its bytes could hold is refused.
inline constexpr char kLoadTooLarge[] = "the file declares a value larger than it holds";
// What every other refusal of a file's content ends with.
inline constexpr char kLoadDataOnly[] = "loading gives data only";

// A file the readers refuse, with the reason as the engine says it.
class LoadRefusal : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Elements a file may declare beyond what its bytes hold (a diagonal
// matrix's zeros, a sparse matrix's columns, a range): the engine holds
// these as full arrays or indexes, so past this many it refuses the file.
inline constexpr std::uint64_t kLargestUnbacked = std::uint64_t(1) << 25;

// A real number as save writes it or a table holds it: decimal with an
// optional sign and exponent, Inf, Infinity, NaN or NA in any letter case;
// nothing else in the token.
std::optional<double> real_number(std::string_view token);
std::optional<float> float_number(std::string_view token);
// A complex number as save writes it: "(re,im)".
std::optional<std::complex<double>> complex_number(std::string_view token);
std::optional<std::complex<float>> float_complex_number(std::string_view token);

// Complex values as they stand. Octave's constructors from complex data make
// a value real when every imaginary part is 0, and lose the sign of a -0;
// these build the complex kinds directly.
octave_value kept_complex(const ComplexNDArray &a);
octave_value kept_complex(const FloatComplexNDArray &a);
octave_value kept_complex(const SparseComplexMatrix &a);
octave_value kept_complex(const ComplexDiagMatrix &a);
octave_value kept_complex(const FloatComplexDiagMatrix &a);

} // namespace kernova
