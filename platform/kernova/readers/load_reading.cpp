/*
 * Turns one token of a loaded file into a real or complex number of double or single width, and
 * wraps complex arrays as Octave values without narrowing them to real. The four public number
 * functions pass Octave's NA value for their width to a shared template; the complex template cuts
 * its token at the comma and hands both halves to the real one. A token that doesn't fit gives an
 * empty optional, so the caller words the refusal.
 */
#include "readers/load_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include <locale.h>
#include <stdlib.h>

#include <octave/lo-ieee.h>
#include <octave/ov-complex.h>
#include <octave/ov-cx-diag.h>
#include <octave/ov-cx-mat.h>
#include <octave/ov-cx-sparse.h>
#include <octave/ov-flt-complex.h>
#include <octave/ov-flt-cx-diag.h>
#include <octave/ov-flt-cx-mat.h>

namespace kernova {
namespace {

// A decimal number past T's range, as the C library rounds it whatever the
// locale: infinite above, zero or the nearest denormal below.
template <class T>
T beyond_range(std::string_view token)
{
    // The locale is made once for each T and kept, so a process locale with a decimal comma can't
    // change what the point means here.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // The C functions need a closing null, which a view into the file doesn't have.
    const std::string text(token);
    if constexpr (std::is_same_v<T, float>)
        return strtof_l(text.c_str(), nullptr, c);
    else
        return strtod_l(text.c_str(), nullptr, c);
}

// TOKEN is WORD in any letter case.
bool spelled(std::string_view token, std::string_view word)
{
    // Only TOKEN's letters are lowered, so WORD must be given in lower case.
    return token.size() == word.size() &&
           std::equal(token.begin(), token.end(), word.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
           });
}

template <class T>
std::optional<T> number(std::string_view token, T na)
{
    bool negative = false;
    // from_chars takes no leading '+', so the sign comes off here and is applied at the end; "+-5"
    // is refused because '-' is then no digit.
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    T x{};
    if (spelled(token, "inf") || spelled(token, "infinity"))
        x = std::numeric_limits<T>::infinity();
    else if (spelled(token, "nan"))
        x = std::numeric_limits<T>::quiet_NaN();
    else if (spelled(token, "na"))
        x = na;
    else {
        // Digits or a point first: from_chars takes other spellings of
        // infinity and NaN ("infinit", "nan(1)").
        if (token.empty() || !((token[0] >= '0' && token[0] <= '9') || token[0] == '.'))
            return std::nullopt;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), x);
        // Out of range, from_chars leaves x as it was: strtod's rounding
        // gives what save and load mean by it, infinite or (nearly) zero.
        if (ec == std::errc::result_out_of_range && end == token.data() + token.size())
            x = beyond_range<T>(token);
        else if (ec != std::errc() || end != token.data() + token.size())
            return std::nullopt;
    }
    // Negating the finished value keeps the sign of a zero: "-0" gives -0.
    return negative ? -x : x;
}

template <class T>
std::optional<std::complex<T>> complex_of(std::string_view token, T na)
{
    // The shortest form is "(1,2)", five characters.
    if (token.size() < 5 || token.front() != '(' || token.back() != ')')
        return std::nullopt;
    token = token.substr(1, token.size() - 2);
    // Only the first comma splits: in "(1,2,3)" the second half is "2,3", which number refuses.
    const std::size_t comma = token.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto re = number<T>(token.substr(0, comma), na);
    const auto im = number<T>(token.substr(comma + 1), na);
    if (!re || !im)
        return std::nullopt;
    return std::complex<T>(*re, *im);
}

} // namespace

std::optional<double> real_number(std::string_view token)
{
    return number<double>(token, lo_ieee_na_value());
}

std::optional<float> float_number(std::string_view token)
{
    return number<float>(token, lo_ieee_float_na_value());
}

std::optional<std::complex<double>> complex_number(std::string_view token)
{
    return complex_of<double>(token, lo_ieee_na_value());
}

std::optional<std::complex<float>> float_complex_number(std::string_view token)
{
    return complex_of<float>(token, lo_ieee_float_na_value());
}

octave_value kept_complex(const ComplexNDArray &a)
{
    // One element becomes a complex scalar; an empty array has a count of 0 and stays a matrix.
    // The octave_value takes over the object made with new.
    if (a.numel() == 1)
        return octave_value(new octave_complex(a.xelem(0)));
    return octave_value(new octave_complex_matrix(a));
}

octave_value kept_complex(const FloatComplexNDArray &a)
{
    if (a.numel() == 1)
        return octave_value(new octave_float_complex(a.xelem(0)));
    return octave_value(new octave_float_complex_matrix(a));
}

octave_value kept_complex(const SparseComplexMatrix &a)
{
    return octave_value(new octave_sparse_complex_matrix(a));
}

octave_value kept_complex(const ComplexDiagMatrix &a)
{
    return octave_value(new octave_complex_diag_matrix(a));
}

octave_value kept_complex(const FloatComplexDiagMatrix &a)
{
    return octave_value(new octave_float_complex_diag_matrix(a));
}

} // namespace kernova
