#include "load_check.h"

#include "overrides.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kernova {
namespace {

// The types of Octave's text format that hold data only.
const std::set<std::string> &data_types()
{
    static const auto *t = new std::set<std::string>{
        "matrix", "scalar", "complex matrix", "complex scalar", "string", "sq_string", "null_matrix",
        "null_string", "null_sq_string", "cell", "struct", "scalar struct", "bool", "bool matrix", "range",
        "double_range",
        "sparse matrix", "sparse complex matrix", "sparse bool matrix", "diagonal matrix",
        "complex diagonal matrix", "float diagonal matrix", "float complex diagonal matrix", "permutation matrix",
        "float matrix", "float scalar", "float complex matrix", "float complex scalar", "int8 scalar",
        "int16 scalar", "int32 scalar", "int64 scalar", "uint8 scalar", "uint16 scalar", "uint32 scalar",
        "uint64 scalar", "int8 matrix", "int16 matrix", "int32 matrix", "int64 matrix", "uint8 matrix",
        "uint16 matrix", "uint32 matrix", "uint64 matrix"};
    return *t;
}

// The number Octave's reader takes for a keyword's value or a dimension
// from at (blanks skipped, a sign, digits); -1 for none, and more than the
// file's size for one too big to count.
long long count_at(const std::string &bytes, std::size_t &at, bool across_lines)
{
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])) &&
           (across_lines || (bytes[at] != '\n' && bytes[at] != '\r')))
        ++at;
    bool negative = false;
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-'))
        negative = bytes[at++] == '-';
    const std::size_t digits = at;
    long long n = 0;
    const long long too_big = static_cast<long long>(bytes.size()) + 1;
    for (; at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])); ++at)
        n = std::min(too_big, n * 10 + (bytes[at] - '0'));
    if (at == digits || negative)
        return -1;
    return n;
}

// a * b, stopping at limit + 1.
long long product_upto(long long a, long long b, long long limit)
{
    if (a <= 0 || b <= 0)
        return 0;
    return a > (limit + 1) / b ? limit + 1 : a * b;
}

bool is_sparse(const std::string &type)
{
    return type.compare(0, 6, "sparse") == 0;
}

bool is_diagonal(const std::string &type)
{
    return type.find("diagonal") != std::string::npos;
}


// ---- where Octave reads a text's bytes as they stand ------------------------

// One line of a file in Octave's text format, as the writer of save makes
// it: from at up to a line feed.
struct Reader
{
    const std::string &bytes;
    std::size_t at = 0;

    bool done() const { return at >= bytes.size(); }
    // The line at `at`, without its line feed; npos-free: a last line
    // without one is taken as it is.
    std::string_view line() const
    {
        const std::size_t end = bytes.find('\n', at);
        return std::string_view(bytes).substr(at, (end == std::string::npos ? bytes.size() : end) - at);
    }
    void next_line()
    {
        const std::size_t end = bytes.find('\n', at);
        at = end == std::string::npos ? bytes.size() : end + 1;
    }
};

// A line of data: nothing Octave's reader would take for a keyword, and no
// carriage return, which it takes for a line end.
bool plain(std::string_view line)
{
    return line.find_first_of("#%\r") == std::string_view::npos;
}

// "# KEY: value" exactly as save writes it; the value into *value.
bool keyword_line(std::string_view line, std::string_view key, std::string_view *value)
{
    const std::string head = "# " + std::string(key) + ": ";
    if (line.substr(0, head.size()) != head)
        return false;
    *value = line.substr(head.size());
    return value->find_first_of("#%\r") == std::string_view::npos;
}

// A count as save writes it: digits only, below 2^31 (Octave reads an int).
bool count(std::string_view text, long long *n)
{
    if (text.empty() || text.size() > 10)
        return false;
    *n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        *n = *n * 10 + (c - '0');
    }
    return *n < (1LL << 31);
}

bool take_count(Reader &r, std::string_view key, long long *n)
{
    std::string_view value;
    if (r.done() || !keyword_line(r.line(), key, &value) || !count(value, n))
        return false;
    r.next_line();
    return true;
}

// The line of n dimensions after "# ndims: n"; their product into *elements.
bool take_dimensions(Reader &r, long long n, long long *elements)
{
    if (r.done())
        return false;
    const std::string_view line = r.line();
    if (!plain(line))
        return false;
    *elements = 1;
    std::size_t at = 0;
    for (long long d = 0; d < n; ++d) {
        if (at >= line.size() || line[at] != ' ')
            return false;
        const std::size_t from = ++at;
        while (at < line.size() && line[at] != ' ')
            ++at;
        long long size = 0;
        if (!count(line.substr(from, at - from), &size))
            return false;
        constexpr long long kMany = 1LL << 40;
        *elements = size == 0 ? 0 : *elements > kMany / size ? kMany : *elements * size;
    }
    if (at != line.size())
        return false;
    r.next_line();
    return true;
}

// Every header line of a value after its type line, in the order save writes
// them: the keywords its reader takes next, so that it reads no further.
bool take_rows_and_columns_or_dimensions(Reader &r)
{
    long long n = 0, elements = 0;
    if (take_count(r, "rows", &n))
        return take_count(r, "columns", &n);
    return take_count(r, "ndims", &n) && take_dimensions(r, n, &elements);
}

// The n bytes of a text, as the string reader takes them: masked in *out; a
// line feed must end them.
bool take_text(Reader &r, long long n, std::string &out)
{
    if (n > static_cast<long long>(r.bytes.size() - r.at) - 1 || r.bytes[r.at + static_cast<std::size_t>(n)] != '\n')
        return false;
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(r.at), n, ' ');
    r.at += static_cast<std::size_t>(n) + 1;
    return true;
}

// A string value after its type line: elements and a length line before
// each text, or dimensions and the characters in one run.
bool take_string(Reader &r, std::string &out)
{
    long long n = 0;
    if (take_count(r, "elements", &n)) {
        for (long long k = 0; k < n; ++k) {
            long long length = 0;
            if (!take_count(r, "length", &length) || !take_text(r, length, out))
                return false;
        }
        return true;
    }
    long long elements = 0;
    if (!take_count(r, "ndims", &n) || !take_dimensions(r, n, &elements))
        return false;
    // The reader skips line ends before the characters: a text starting
    // with one would be read from elsewhere.
    if (elements > 0 && !r.done() && (r.bytes[r.at] == '\n' || r.bytes[r.at] == '\r'))
        return false;
    return elements == 0 || take_text(r, elements, out);
}

bool one_of(const std::string &type, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return type == n; });
}

// The header of a value of TYPE after its type line; false for a type not
// written so by save, or a header not as save writes it.
bool take_header(Reader &r, const std::string &type, std::string &out)
{
    long long n = 0;
    if (type == "string" || type == "sq_string")
        return take_string(r, out);
    if (one_of(type, {"scalar", "complex scalar", "bool", "float scalar", "float complex scalar", "int8 scalar",
                      "int16 scalar", "int32 scalar", "int64 scalar", "uint8 scalar", "uint16 scalar",
                      "uint32 scalar", "uint64 scalar"}))
        return true;
    if (one_of(type, {"matrix", "complex matrix", "bool matrix", "float matrix", "float complex matrix", "cell",
                      "int8 matrix", "int16 matrix", "int32 matrix", "int64 matrix", "uint8 matrix",
                      "uint16 matrix", "uint32 matrix", "uint64 matrix"}))
        return take_rows_and_columns_or_dimensions(r);
    if (type == "struct" || type == "scalar struct") {
        long long elements = 0;
        return take_count(r, "ndims", &n) && take_dimensions(r, n, &elements) && take_count(r, "length", &n);
    }
    if (one_of(type, {"sparse matrix", "sparse complex matrix", "sparse bool matrix"}))
        return take_count(r, "nnz", &n) && take_count(r, "rows", &n) && take_count(r, "columns", &n);
    if (one_of(type, {"diagonal matrix", "complex diagonal matrix", "float diagonal matrix",
                      "float complex diagonal matrix"}))
        return take_count(r, "rows", &n) && take_count(r, "columns", &n);
    if (type == "permutation matrix") {
        std::string_view orient;
        if (!take_count(r, "size", &n) || r.done() || !keyword_line(r.line(), "orient", &orient) ||
            (orient != "r" && orient != "c"))
            return false;
        r.next_line();
        return true;
    }
    if (type == "double_range" || type == "range") {
        // The reader skips this one line, then reads the three numbers.
        if (r.done() || (r.line() != "# base, limit, increment" && r.line() != "# base, length, increment"))
            return false;
        r.next_line();
        return true;
    }
    return false;
}

// BYTES with the characters of every text value blanked, when the file is
// laid out as save writes it; else BYTES as they are. Then every keyword
// Octave's reader could take lies outside what is blanked: each line holding
// a comment character is a header line that the reader of its value takes
// next, texts are read by their declared lengths, and the lines of data
// between hold no comment character for a keyword search to stop at.
std::string with_texts_blanked(const std::string &bytes)
{
    std::string out = bytes;
    Reader r{bytes};
    if (r.line().substr(0, 20) == "# Created by Octave " && r.line().find_first_of("#%\r", 1) == std::string_view::npos)
        r.next_line();
    while (!r.done()) {
        if (plain(r.line())) {
            r.next_line();
            continue;
        }
        std::string_view name, type;
        if (!keyword_line(r.line(), "name", &name))
            return bytes;
        r.next_line();
        if (r.done() || !keyword_line(r.line(), "type", &type))
            return bytes;
        r.next_line();
        std::string t(type);
        if (t.compare(0, 7, "global ") == 0)
            t = t.substr(7);
        if (!take_header(r, t, out))
            return bytes;
    }
    return out;
}

// ---- binary formats -------------------------------------------------------

std::int32_t int32_at(const std::string &bytes, std::size_t at, bool swap)
{
    unsigned char b[4];
    std::memcpy(b, bytes.data() + at, 4);
    if (swap)
        std::reverse(b, b + 4);
    std::uint32_t u = 0;
    for (int k = 3; k >= 0; --k)
        u = (u << 8) | b[k];
    return static_cast<std::int32_t>(u);
}

// Octave takes a file for the binary format of MAT version 4 when its first
// five 32-bit numbers read as such a header (in either byte order): a type
// code from 0 to 9999 and an imaginary flag of 0 or 1. It tries this before
// the text format.
bool reads_as_mat4(const std::string &bytes)
{
    if (bytes.size() < 20)
        return false;
    bool swap = false;
    std::int32_t type = int32_at(bytes, 0, false), imaginary = int32_at(bytes, 12, false);
    if (type < 0 || type > 9999) {
        swap = true;
        type = int32_at(bytes, 0, swap);
        imaginary = int32_at(bytes, 12, swap);
    }
    return !(type > 9999 || type < 0 || imaginary > 1 || imaginary < 0);
}

// The keywords as Octave's reader could find them in BYTES (texts blanked
// where the layout shows them): a type that is no data, or a value declared
// larger than the file of SIZE bytes holds; empty when neither.
std::string why_not_by_keywords(const std::string &bytes, long long size)
{
    // Octave makes a value as large as its keywords declare before reading
    // its elements, and every element takes at least a byte of text: a
    // declared size beyond the file's is refused before it is made.
    const std::string too_large = "the file declares a value larger than it holds";
    // Sparse values declare rows and columns they do not hold; diagonal ones
    // hold the shorter side only. A dense type anywhere since the last rows
    // line counts, since its reader may take the next rows line it finds.
    bool dense_pending = false, diagonal_pending = false, sparse_pending = false;
    bool rows_dense = true, rows_diagonal = false;
    long long rows = 0;
    // Octave finds a keyword after any comment character anywhere in the
    // file: it skips blanks and further comment characters, takes a word
    // that begins with the keyword, then blanks and colons, and the rest of
    // the line is the value. Every place read so is checked, data included
    // but for the characters of texts that the layout shows.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '#' && bytes[i] != '%')
            continue;
        std::size_t j = i + 1;
        while (j < bytes.size() && (bytes[j] == ' ' || bytes[j] == '\t' || bytes[j] == '#' || bytes[j] == '%'))
            ++j;
        const std::size_t word = j;
        while (j < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes[j])))
            ++j;
        // In any case: refusing more than Octave reads costs nothing.
        const std::string w = lower(bytes.substr(word, j - word));
        const auto is = [&](std::string_view k) { return w.compare(0, k.size(), k) == 0; };
        while (j < bytes.size() && (bytes[j] == ' ' || bytes[j] == '\t' || bytes[j] == ':'))
            ++j;
        if (is("type")) {
            std::size_t end = bytes.find_first_of("\r\n", j);
            if (end == std::string::npos)
                end = bytes.size();
            std::string type = bytes.substr(j, end - j);
            while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
                type.pop_back();
            if (lower(type).compare(0, 7, "global ") == 0)
                type = type.substr(7);
            const std::string t = lower(type);
            if (!data_types().count(t))
                return "the file holds a value of type '" + type + "'; loading gives data only";
            if (is_diagonal(t))
                diagonal_pending = true;
            else if (is_sparse(t))
                sparse_pending = true;
            else
                dense_pending = true;
            i = end;
        } else if (is("rows")) {
            rows = count_at(bytes, j, false);
            rows_dense = dense_pending || !(diagonal_pending || sparse_pending);
            rows_diagonal = diagonal_pending;
            dense_pending = diagonal_pending = sparse_pending = false;
        } else if (is("columns")) {
            const long long columns = count_at(bytes, j, false);
            if ((rows_dense && product_upto(rows, columns, size) > size) ||
                (rows_diagonal && std::min(rows, columns) > size))
                return too_large;
        } else if (is("ndims")) {
            const long long n = count_at(bytes, j, false);
            if (n > size)
                return too_large;
            long long elements = 1;
            for (long long d = 0; d < n && elements > 0; ++d)
                elements = product_upto(elements, std::max(0LL, count_at(bytes, j, true)), size);
            if (elements > size)
                return too_large;
            dense_pending = diagonal_pending = sparse_pending = false;
        } else if (is("length") || is("elements") || is("nnz") || is("size")) {
            if (count_at(bytes, j, false) > size)
                return too_large;
        }
    }
    return {};
}

} // namespace

std::string why_not_data(const std::string &bytes)
{
    const auto starts = [&](std::string_view p) { return bytes.compare(0, p.size(), p) == 0; };
    if (starts("\x1f\x8b") || starts("Octave-1-") || starts("MATLAB") || starts("\x89HDF"))
        return kLoadFormats;
    // Octave's reader also takes the binary format by the two bytes at 126,
    // whatever the header before them says.
    if (bytes.size() >= 128 && (bytes.compare(126, 2, "IM") == 0 || bytes.compare(126, 2, "MI") == 0))
        return kLoadFormats;
    if (reads_as_mat4(bytes))
        return kLoadFormats;
    return why_not_by_keywords(with_texts_blanked(bytes), static_cast<long long>(bytes.size()));
}

} // namespace kernova
