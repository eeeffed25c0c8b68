// What the engine's readers of loaded files share: how they refuse a file and
// how they read a number. A file is read by one reader of the engine's own,
// which builds the values itself; Octave's readers never see it.
#pragma once

#include "readers/wall.h"

#include <complex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// A real number as save writes it or a table holds it: decimal with an
// optional sign and exponent, Inf, NaN or NA; nothing else in the token.
std::optional<double> real_number(std::string_view token);
std::optional<float> float_number(std::string_view token);
// A complex number as save writes it: "(re,im)".
std::optional<std::complex<double>> complex_number(std::string_view token);
std::optional<std::complex<float>> float_complex_number(std::string_view token);

} // namespace kernova
