/*
 * Reads the values of a file in Octave's text format into names, global flags and Octave values.
 * One Reader walks the bytes with a single position: all() takes a name line and a type line,
 * value() picks the method for that type, and cells and structs come back to value() for their
 * members. Declared sizes are checked against the bytes left, or against a fixed allowance, before
 * arrays of that size are made. A mismatch throws LoadRefusal, so a caller gets the full list of
 * values or none of it.
 */
#include "readers/text_format_reader.h"

#include "readers/load_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <type_traits>

#include <octave/Cell.h>
#include <octave/PermMatrix.h>
#include <octave/oct-map.h>
#include <octave/ov-range.h>
#include <octave/utils.h>

namespace kernova {
namespace {

constexpr std::string_view kHeader = "# Created by Octave";
constexpr std::string_view kNameLine = "# name: ";
constexpr char kCellElement[] = "<cell-element>";

// Where the first value of BYTES begins: the first line that names a value;
// npos when there is none. What comes before it is the header, whatever
// save_header_format_string made it.
std::size_t first_value(std::string_view bytes)
{
    if (bytes.substr(0, kNameLine.size()) == kNameLine)
        return 0;
    // The line feed in the search makes sure the name line starts a line, so the same words
    // further along a line don't count; the + 1 steps over that line feed.
    const std::size_t at = bytes.find("\n" + std::string(kNameLine));
    return at == std::string_view::npos ? at : at + 1;
}

// Complex kinds are kept complex with the signs of their zeros, as Octave's
// own load keeps them; every other kind as Octave makes it.
template <class A>
octave_value made(const A &a)
{
    // Chosen at compile time, so the kinds for which kept_complex has no overload still compile.
    if constexpr (std::is_same_v<A, ComplexNDArray> || std::is_same_v<A, FloatComplexNDArray> ||
                  std::is_same_v<A, SparseComplexMatrix> || std::is_same_v<A, ComplexDiagMatrix> ||
                  std::is_same_v<A, FloatComplexDiagMatrix>)
        return kept_complex(a);
    else
        return octave_value(a);
}

// A count save writes: digits only. One of 2^31 or more is refused as too
// large: no file the worker could hold declares so many elements, and sizes
// stay far from overflowing.
std::optional<std::int64_t> count_of(std::string_view text)
{
    // Eighteen digits stay below 10^18, which an int64_t holds, so the sum below can't overflow.
    // Longer text is no count, even when it is all zeros.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // 2147483647 passes and 2147483648 throws. Text that is no count gives nullopt instead, so
    // that the caller can name the line it came from.
    if (n >= (std::int64_t(1) << 31))
        throw LoadRefusal(kLoadTooLarge);
    return n;
}

// a * b, stopping at limit + 1.
std::uint64_t product_upto(std::uint64_t a, std::uint64_t b, std::uint64_t limit)
{
    if (a == 0 || b == 0)
        return 0;
    // Dividing first avoids the overflow a * b could have. With a limit of 10, 4 and 3 give 11,
    // since 4 is more than 11 / 3 = 3; 3 and 3 give 9.
    return a > (limit + 1) / b ? limit + 1 : a * b;
}

// A carriage return is not among these, so it stays in its token and the number parsers refuse it.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Holds a view and no copy, so the bytes must outlive it. The methods share at_, start where the
// last one stopped and leave it just after what they took. A throw can leave depth_ raised, so a
// Reader serves one read.
class Reader
{
public:
    explicit Reader(std::string_view bytes) : b_(bytes) {}

    std::vector<LoadedValue> all()
    {
        // Without a name line first_value gives npos; the minimum turns that into the end of the
        // bytes, and the list comes back empty.
        at_ = std::min(first_value(b_), b_.size());
        std::vector<LoadedValue> out;
        // Blanks are skipped before each test for the end, so line feeds at the end of the file
        // don't begin another value.
        for (skip_blanks(); at_ < b_.size(); skip_blanks()) {
            LoadedValue v;
            v.name = variable_name(keyword("name"));
            std::string type(keyword("type"));
            // "global matrix" sets the flag and leaves "matrix" for value().
            if (type.compare(0, 7, "global ") == 0) {
                v.global = true;
                type = type.substr(7);
            }
            v.value = value(type);
            out.push_back(std::move(v));
        }
        return out;
    }

private:
    std::string_view b_;
    std::size_t at_ = 0;
    // How many cells and structs are open around at_.
    int depth_ = 0;

    std::size_t left() const { return b_.size() - at_; }

    [[noreturn]] void fail(const std::string &what) const
    {
        // Lines are counted only here, from the start up to at_, so reading itself keeps no line
        // counter. A method that has already read past a faulty item moves at_ back before it
        // fails.
        const auto line = 1 + std::count(b_.begin(), b_.begin() + static_cast<std::ptrdiff_t>(at_), '\n');
        throw LoadRefusal("line " + std::to_string(line) + " of the file is not as save writes it: " + what + "; " +
                          kLoadDataOnly);
    }

    // Every element takes at least one byte of the file.
    void need(std::uint64_t elements) const
    {
        // Callers ask this before they make an array, so a short file declaring 1000000000
        // elements is refused without that memory being requested.
        if (elements > left())
            throw LoadRefusal(kLoadTooLarge);
    }

    // The most elements a value may have that the file does not back.
    std::uint64_t most_unbacked() const { return std::max<std::uint64_t>(left(), kLargestUnbacked); }

    // The rest of the current line, without its line feed, which is taken.
    std::string_view line()
    {
        // find gives npos on a last line without a line feed; the two minimums then leave at_ at
        // the size and never past it.
        const std::size_t end = std::min(b_.find('\n', at_), b_.size());
        const std::string_view l = b_.substr(at_, end - at_);
        at_ = std::min(end + 1, b_.size());
        return l;
    }

    // Blanks and line feeds between values; what follows starts a line.
    void skip_blanks()
    {
        while (at_ < b_.size() && is_blank(b_[at_]))
            ++at_;
        // After a 1 by 3 matrix, the line "1 2 3 4" fails here at the 4, because the byte before
        // it is a blank and not a line feed.
        if (at_ < b_.size() && at_ > 0 && b_[at_ - 1] != '\n')
            fail("more data than declared");
    }

    // "# KEY: value" on a line of its own; the value.
    std::string_view keyword(std::string_view key)
    {
        const std::string head = "# " + std::string(key) + ": ";
        // The head holds no line feed, so once it matches, the line taken below is at least as
        // long and its substr can't throw.
        if (at_ >= b_.size() || (at_ > 0 && b_[at_ - 1] != '\n') || b_.substr(at_, head.size()) != head)
            fail("expected '" + head + "'");
        const std::size_t from = at_;
        const std::string_view value = line().substr(head.size());
        // A carriage return is a control character too, so a keyword line that ends in one is
        // refused. The cast lets bytes of 128 and above through, such as those of UTF-8 names.
        if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; })) {
            at_ = from;
            fail("a control character in its '" + std::string(key) + "' line");
        }
        return value;
    }

    // keyword has moved on to the next line by the time the text proves to be no count, so at_
    // goes back to make the message name the right line.
    std::int64_t count(std::string_view key)
    {
        const std::size_t from = at_;
        const auto n = count_of(keyword(key));
        if (!n) {
            at_ = from;
            fail("'" + std::string(key) + "' takes a count");
        }
        return *n;
    }

    // Asked of top-level names only; the names of struct fields go through member(), which doesn't
    // need them to be identifiers.
    std::string variable_name(std::string_view name)
    {
        const std::string n(name);
        if (!octave::valid_identifier(n))
            fail("'" + n + "' is no name of a variable");
        return n;
    }

    // The line of N dimensions after an ndims line, each after a blank.
    dim_vector dimensions(std::int64_t n)
    {
        if (n < 2)
            fail("a value has two dimensions at least");
        // Bounds n before dv is resized to it; count has already kept it below 2^31, so the cast
        // to int holds.
        need(static_cast<std::uint64_t>(n));
        const std::size_t from = at_;
        const std::string_view l = line();
        dim_vector dv;
        dv.resize(static_cast<int>(n));
        std::size_t at = 0;
        for (std::int64_t d = 0; d < n; ++d) {
            // Exactly one blank goes before each dimension: in " 2  3" the second blank leaves an
            // empty text, which count_of refuses.
            if (at >= l.size() || l[at] != ' ')
                break;
            const std::size_t start = ++at;
            while (at < l.size() && l[at] != ' ')
                ++at;
            const auto size = count_of(l.substr(start, at - start));
            if (!size) {
                at_ = from;
                fail("a dimension takes a count");
            }
            dv(static_cast<int>(d)) = *size;
        }
        if (at != l.size() || l.empty()) {
            at_ = from;
            fail("expected " + std::to_string(n) + " dimensions");
        }
        // The line itself may be short and still declare too much: " 60000 60000" is 12 bytes for
        // 3600000000 elements.
        need(elements(dv));
        return dv;
    }

    // The elements of DV, at most one more than the bytes left.
    std::uint64_t elements(const dim_vector &dv) const
    {
        std::uint64_t e = 1;
        // The product is capped at each step, so a row of large dimensions can't overflow it, and
        // a later 0 still brings it to 0.
        for (int d = 0; d < dv.ndims(); ++d)
            e = product_upto(e, static_cast<std::uint64_t>(dv(d)), left());
        return e;
    }

    // "# rows:" and "# columns:", or "# ndims:" and the dimensions; BY_ROWS
    // tells which order the numbers come in.
    dim_vector shape(bool &by_rows)
    {
        // The two forms differ in order as well: after rows and columns the numbers come row by
        // row, after ndims with the first index moving fastest.
        if (b_.substr(at_, 8) == "# ndims:") {
            by_rows = false;
            return dimensions(count("ndims"));
        }
        by_rows = true;
        const std::int64_t r = count("rows");
        const std::int64_t c = count("columns");
        const dim_vector dv(r, c);
        need(elements(dv));
        return dv;
    }

    // Line feeds count as blanks here, so the numbers of a matrix may be spread over lines in any
    // way; only how many there are matters.
    std::string_view token()
    {
        while (at_ < b_.size() && is_blank(b_[at_]))
            ++at_;
        const std::size_t from = at_;
        while (at_ < b_.size() && !is_blank(b_[at_]))
            ++at_;
        if (at_ == from)
            fail("expected a number");
        return b_.substr(from, at_ - from);
    }

    // The next token as PARSE reads it.
    template <class T>
    T number(std::optional<T> (*parse)(std::string_view))
    {
        const std::size_t from = at_;
        // T follows from the parser passed in, so one method serves the real and complex kinds of
        // both widths.
        const std::optional<T> x = parse(token());
        if (!x) {
            at_ = from;
            fail("expected a number");
        }
        return *x;
    }

    double real() { return number(real_number); }
    float single() { return number(float_number); }
    Complex complex() { return number(complex_number); }
    FloatComplex float_complex() { return number(float_complex_number); }

    bool truth()
    {
        const std::size_t from = at_;
        const std::string_view t = token();
        if (t != "0" && t != "1") {
            at_ = from;
            fail("a truth value is 0 or 1");
        }
        return t == "1";
    }

    template <class T>
    T integer()
    {
        using V = typename T::val_type;
        const std::size_t from = at_;
        const std::string_view t = token();
        V v{};
        // Parsing straight into V makes 300 for an int8 or -1 for a uint8 an error and not a
        // clipped value. It also keeps 64-bit integers above 2^53 exact, which a path through
        // double would not.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size()) {
            at_ = from;
            fail("expected an integer of the type's width");
        }
        return T(v);
    }

    // An array of SHAPE filled by NEXT, in the order the file gives.
    template <class A, class F>
    A filled(const dim_vector &dv, bool by_rows, F next)
    {
        A a(dv);
        // by_rows comes only with a two-dimensional shape, so two indexes reach everything. In a 2
        // by 3 array the fourth number goes to row 1, column 0. Without by_rows the file's order
        // is the array's own storage order.
        if (by_rows) {
            for (octave_idx_type i = 0; i < dv(0); ++i)
                for (octave_idx_type j = 0; j < dv(1); ++j)
                    a(i, j) = next();
        } else {
            for (octave_idx_type k = 0; k < a.numel(); ++k)
                a(k) = next();
        }
        return a;
    }

    template <class A, class F>
    octave_value array(F next)
    {
        bool by_rows = false;
        // This must come before filled(), since it moves at_ past the size lines to the first
        // number.
        const dim_vector dv = shape(by_rows);
        return made(filled<A>(dv, by_rows, next));
    }

    template <class A, class F>
    octave_value int_array(F next)
    {
        // Integer arrays are read in the ndims form only, so their numbers are in column order and
        // no by_rows is needed.
        const dim_vector dv = dimensions(count("ndims"));
        return octave_value(filled<A>(dv, false, next));
    }

    // A text of N bytes as they stand, then a line feed.
    std::string_view text_bytes(std::int64_t n)
    {
        // The extra byte is the closing line feed's; it keeps the look at b_[at_] below inside the
        // file, even for a text of 0 bytes.
        need(static_cast<std::uint64_t>(n) + 1);
        // Taken by count and not by searching, so the text may hold line feeds or lines that look
        // like keywords.
        const std::string_view t = b_.substr(at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        if (b_[at_] != '\n')
            fail("a text longer than its declared length");
        ++at_;
        return t;
    }

    // QUOTE only marks the result as a double- or single-quoted string; the bytes are taken
    // unchanged for both. The ndims form holds all characters in one run in column order, the
    // other form a length and a text for each row.
    octave_value text(char quote)
    {
        if (b_.substr(at_, 8) == "# ndims:") {
            const dim_vector dv = dimensions(count("ndims"));
            charNDArray chars(dv);
            const std::string_view t = text_bytes(chars.numel());
            std::copy(t.begin(), t.end(), chars.fortran_vec());
            return octave_value(chars, quote);
        }
        const std::int64_t rows = count("elements");
        need(static_cast<std::uint64_t>(rows));
        std::vector<std::string_view> lines;
        for (std::int64_t r = 0; r < rows; ++r) {
            const std::int64_t n = count("length");
            lines.push_back(text_bytes(n));
            // Each row is held against the first, so the fill below stays inside the array. With 0
            // rows the result is 0 by 0.
            if (lines.back().size() != lines.front().size())
                fail("the rows of a text differ in length");
        }
        charMatrix chars(rows, lines.empty() ? 0 : static_cast<octave_idx_type>(lines.front().size()));
        for (std::size_t r = 0; r < lines.size(); ++r)
            for (std::size_t k = 0; k < lines[r].size(); ++k)
                chars(static_cast<octave_idx_type>(r), static_cast<octave_idx_type>(k)) = lines[r][k];
        return octave_value(chars, quote);
    }

    // The header save writes for an empty value: 0 rows, 0 columns.
    void empty_shape()
    {
        bool by_rows = false;
        const dim_vector dv = shape(by_rows);
        if (dv.numel() != 0)
            fail("an empty value holds no elements");
    }

    void nest()
    {
        // A nested value is read by recursion through value(), so this limit also bounds the call
        // stack. Exactly kDeepestNesting levels pass. Whoever calls nest() lowers depth_ again
        // when its members are read; otherwise containers side by side would add up as if nested.
        if (++depth_ > kDeepestNesting)
            throw LoadRefusal("the file nests cells and structs more than " + std::to_string(kDeepestNesting) +
                              " deep; " + kLoadDataOnly);
    }

    // A named value inside a cell or struct: its name line, then its value.
    octave_value member(const std::string &want_name, std::string *name)
    {
        // Passes the empty lines between members, and refuses a member before this one that had
        // more data on its line than it declared.
        skip_blanks();
        // A field's name is any text save writes, as Octave's load keeps it.
        *name = std::string(keyword("name"));
        // An empty WANT_NAME takes any name, which struct fields use; cells pass the one fixed
        // name of their elements.
        if (!want_name.empty() && *name != want_name)
            fail("expected '" + want_name + "'");
        return value(std::string(keyword("type")));
    }

    Cell cell_elements(const dim_vector &dv)
    {
        Cell c(dv);
        std::string name;
        // Elements are taken in column order under either form of size lines, so the by_rows that
        // cell() gets plays no part. In a 2 by 2 cell the third one read is row 0, column 1.
        for (octave_idx_type k = 0; k < c.numel(); ++k)
            c(k) = member(kCellElement, &name);
        return c;
    }

    octave_value cell()
    {
        bool by_rows = false;
        const dim_vector dv = shape(by_rows);
        nest();
        Cell c = cell_elements(dv);
        --depth_;
        return octave_value(c);
    }

    // The fields of a struct: each a name and a value (a cell of the struct's
    // dimensions for a struct array).
    template <class M, class F>
    M fields(M m, F set)
    {
        // Both kinds of struct share this loop; SET holds what differs, namely how a value is
        // checked and stored in M.
        const std::int64_t n = count("length");
        need(static_cast<std::uint64_t>(n));
        nest();
        std::set<std::string> seen;
        for (std::int64_t f = 0; f < n; ++f) {
            std::string name;
            const octave_value v = member("", &name);
            // insert reports false for a name already seen. Without this test the later value
            // would silently take the place of the first.
            if (!seen.insert(name).second)
                fail("the field '" + name + "' twice");
            set(m, name, v);
        }
        --depth_;
        return m;
    }

    octave_value structure()
    {
        const dim_vector dv = dimensions(count("ndims"));
        // In a 1 by 2 struct array each field is a 1 by 2 cell, one value per struct. The
        // dimensions are compared before setfield, so a mismatch is refused in the reader's own
        // words with a line number.
        return octave_value(fields(octave_map(dv), [&](octave_map &m, const std::string &name, const octave_value &v) {
            if (!v.iscell() || v.dims() != dv)
                fail("the field '" + name + "' of a struct array is a cell of its dimensions");
            m.setfield(name, v.cell_value());
        }));
    }

    octave_value scalar_structure()
    {
        // The dimension lines are optional for this type. When they are there they must say 1 by
        // 1; the count of fields follows in both cases.
        if (b_.substr(at_, 8) == "# ndims:") {
            const dim_vector dv = dimensions(count("ndims"));
            if (dv.ndims() != 2 || dv(0) != 1 || dv(1) != 1)
                fail("a scalar struct is 1 by 1");
        }
        // The value is stored as it stands: a cell here is the field's own value and is not spread
        // over elements as in a struct array.
        return octave_value(fields(octave_scalar_map(), [](octave_scalar_map &m, const std::string &name,
                                                           const octave_value &v) { m.setfield(name, v); }));
    }

    // nnz, rows, columns, then one line per element: row, column, value, in
    // column order.
    template <class T, class S, class F>
    octave_value sparse(F next)
    {
        const std::int64_t nnz = count("nnz");
        const std::int64_t rows = count("rows");
        const std::int64_t columns = count("columns");
        need(static_cast<std::uint64_t>(nnz));
        // A column index is kept for every column.
        if (static_cast<std::uint64_t>(columns) + 1 > most_unbacked())
            throw LoadRefusal(kLoadTooLarge);
        // Both sizes are below 2^31, so their product is below 2^62 and can't overflow.
        if (static_cast<std::uint64_t>(nnz) > static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns))
            fail("more elements than a sparse matrix of its size holds");
        Array<octave_idx_type> r(dim_vector(nnz, 1)), c(dim_vector(nnz, 1));
        Array<T> v(dim_vector(nnz, 1));
        for (std::int64_t k = 0; k < nnz; ++k) {
            const std::size_t from = at_;
            const double i = real(), j = real();
            // A NaN differs from its own floor and an infinity fails the upper bound, so the casts
            // below only meet whole numbers in range.
            if (i != std::floor(i) || j != std::floor(j) || i < 1 || j < 1 || i > rows || j > columns) {
                at_ = from;
                fail("an element outside the sparse matrix");
            }
            // The file counts rows and columns from 1, the index arrays from 0.
            r(k) = static_cast<octave_idx_type>(i) - 1;
            c(k) = static_cast<octave_idx_type>(j) - 1;
            // After row 3 of column 1, row 1 of column 2 may follow, but row 2 of column 1 or row
            // 3 once more may not. Octave's constructor would otherwise add up the values given
            // for one position.
            if (k > 0 && (c(k) < c(k - 1) || (c(k) == c(k - 1) && r(k) <= r(k - 1)))) {
                at_ = from;
                fail("sparse elements in column order, once each");
            }
            v(k) = next();
        }
        return made(S(v, octave::idx_vector(r), octave::idx_vector(c), rows, columns));
    }

    // rows, columns, then the diagonal's numbers.
    template <class D, class T, class F>
    octave_value diagonal(F next)
    {
        const std::int64_t rows = count("rows");
        const std::int64_t columns = count("columns");
        // A 3 by 5 diagonal matrix has 3 numbers in the file.
        const std::int64_t n = std::min(rows, columns);
        need(static_cast<std::uint64_t>(n));
        // The engine holds it as the full matrix.
        const std::uint64_t most = most_unbacked();
        // 5000 by 5000 makes 25000000 elements, under the 33554432 of kLargestUnbacked, and
        // passes. 6000 by 6000 makes 36000000 and passes only when at least that many bytes are
        // left.
        if (product_upto(static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(columns), most) > most)
            throw LoadRefusal(kLoadTooLarge);
        Array<T> d(dim_vector(n, 1));
        for (std::int64_t k = 0; k < n; ++k)
            d(k) = next();
        return made(D(d, rows, columns));
    }

    octave_value permutation()
    {
        const std::int64_t n = count("size");
        const std::string_view orient = keyword("orient");
        if (orient != "r" && orient != "c")
            fail("a permutation is oriented by rows (r) or columns (c)");
        need(static_cast<std::uint64_t>(n));
        Array<octave_idx_type> p(dim_vector(n, 1));
        std::vector<bool> taken(static_cast<std::size_t>(n));
        for (std::int64_t k = 0; k < n; ++k) {
            const std::size_t from = at_;
            const double x = real();
            // The range tests stand before the look into taken, which would otherwise reach
            // outside the vector. As n numbers from 1 to n are read and none may repeat, each one
            // occurs.
            if (x != std::floor(x) || x < 1 || x > n || taken[static_cast<std::size_t>(x) - 1]) {
                at_ = from;
                fail("a permutation takes each of 1 to its size once");
            }
            taken[static_cast<std::size_t>(x) - 1] = true;
            p(k) = static_cast<octave_idx_type>(x) - 1;
        }
        // The second argument tells PermMatrix whether the vector permutes columns.
        return octave_value(PermMatrix(p, orient == "c"));
    }

    // A comment line, then base, limit and increment (or base, length and a
    // zero increment).
    octave_value range()
    {
        const std::string_view head = line();
        const bool by_limit = head == "# base, limit, increment";
        if (!by_limit && head != "# base, length, increment")
            fail("failed to load range constant: expected '# base, limit, increment'");
        // All three numbers must be finite, so the count worked out below can be too large or
        // negative but never NaN.
        const auto bound = [&] {
            const std::size_t from = at_;
            const auto x = real_number(token());
            if (!x || !std::isfinite(*x)) {
                at_ = from;
                fail("failed to load range constant");
            }
            return *x;
        };
        // The three calls run from left to right, in the order of the file. In the length form the
        // second number, here called limit, is the number of elements.
        const double base = bound(), limit = bound(), increment = bound();
        // Counted in doubles first: a count past the integers is never
        // converted, and the engine holds a range as its full row.
        const auto too_long = [](double n) { return n > static_cast<double>(kLargestUnbacked); };
        if (by_limit) {
            // Base 0, limit 10 and increment 0.5 count as 21. A zero increment skips the division,
            // and a limit on the wrong side of the base gives a count below 1, which is not too
            // long.
            if (increment != 0 && too_long((limit - base) / increment + 1))
                throw LoadRefusal(kLoadTooLarge);
            return octave_value(octave::range<double>(base, increment, limit));
        }
        // An infinite or NaN length was refused by bound already, so whole and not negative is all
        // that is left to ask.
        if (increment != 0 || limit != std::floor(limit) || limit < 0)
            fail("failed to load range constant: a length is a count");
        if (too_long(limit))
            throw LoadRefusal(kLoadTooLarge);
        return octave_value(octave::range<double>::make_n_element_range(base, increment,
                                                                         static_cast<octave_idx_type>(limit)));
    }

    // The type line must match one of these names exactly. The small functions bind this Reader,
    // so that the array, sparse and diagonal methods take the way to read one element as an
    // argument.
    octave_value value(const std::string &type)
    {
        const auto real_fn = [this] { return real(); };
        const auto single_fn = [this] { return single(); };
        const auto complex_fn = [this] { return complex(); };
        const auto float_complex_fn = [this] { return float_complex(); };
        const auto truth_fn = [this] { return truth(); };
        if (type == "scalar")
            return octave_value(real());
        // A 1 by 1 array goes through made() to become a complex scalar; handing the number to
        // octave_value would turn (1,0) into the real number 1.
        if (type == "complex scalar")
            return made(ComplexNDArray(dim_vector(1, 1), complex()));
        if (type == "float scalar")
            return octave_value(single());
        if (type == "float complex scalar")
            return made(FloatComplexNDArray(dim_vector(1, 1), float_complex()));
        if (type == "bool")
            return octave_value(truth());
        if (type == "matrix")
            return array<NDArray>(real_fn);
        if (type == "complex matrix")
            return array<ComplexNDArray>(complex_fn);
        if (type == "float matrix")
            return array<FloatNDArray>(single_fn);
        if (type == "float complex matrix")
            return array<FloatComplexNDArray>(float_complex_fn);
        if (type == "bool matrix")
            return array<boolNDArray>(truth_fn);
        if (type == "string")
            return text('"');
        if (type == "sq_string")
            return text('\'');
        // Octave's null kinds delete elements when assigned to an index; they come back here as
        // ordinary empty values, without that effect.
        if (type == "null_matrix") {
            empty_shape();
            return octave_value(Matrix());
        }
        if (type == "null_string" || type == "null_sq_string") {
            if (count("elements") != 0)
                fail("an empty text holds no elements");
            return octave_value(charMatrix(), type == "null_string" ? '"' : '\'');
        }
        if (type == "cell")
            return cell();
        if (type == "struct")
            return structure();
        if (type == "scalar struct")
            return scalar_structure();
        if (type == "sparse matrix")
            return sparse<double, SparseMatrix>(real_fn);
        if (type == "sparse complex matrix")
            return sparse<Complex, SparseComplexMatrix>(complex_fn);
        if (type == "sparse bool matrix")
            return sparse<bool, SparseBoolMatrix>(truth_fn);
        if (type == "diagonal matrix")
            return diagonal<DiagMatrix, double>(real_fn);
        if (type == "complex diagonal matrix")
            return diagonal<ComplexDiagMatrix, Complex>(complex_fn);
        if (type == "float diagonal matrix")
            return diagonal<FloatDiagMatrix, float>(single_fn);
        if (type == "float complex diagonal matrix")
            return diagonal<FloatComplexDiagMatrix, FloatComplex>(float_complex_fn);
        if (type == "permutation matrix")
            return permutation();
        if (type == "range" || type == "double_range")
            return range();
        // Tried after the fixed names, because an integer type's name is put together from a width
        // and a kind.
        if (auto v = integer_value(type))
            return *v;
        // A function handle ends here like any unknown type: nothing in the file is evaluated to
        // make a value.
        throw LoadRefusal("the file holds a value of type '" + type + "'; " + kLoadDataOnly);
    }

    template <class T, class A>
    octave_value integer_of(bool scalar)
    {
        if (scalar)
            return octave_value(integer<T>());
        return int_array<A>([this] { return integer<T>(); });
    }

    std::optional<octave_value> integer_value(const std::string &type)
    {
        // "uint8 matrix" splits into "uint8" and "matrix". A name without a blank, with another
        // kind or with an unknown width gives nullopt, which value() turns into a refusal.
        const std::size_t blank = type.find(' ');
        if (blank == std::string::npos)
            return std::nullopt;
        const std::string width = type.substr(0, blank), kind = type.substr(blank + 1);
        if (kind != "scalar" && kind != "matrix")
            return std::nullopt;
        const bool scalar = kind == "scalar";
        if (width == "int8")
            return integer_of<octave_int8, int8NDArray>(scalar);
        if (width == "int16")
            return integer_of<octave_int16, int16NDArray>(scalar);
        if (width == "int32")
            return integer_of<octave_int32, int32NDArray>(scalar);
        if (width == "int64")
            return integer_of<octave_int64, int64NDArray>(scalar);
        if (width == "uint8")
            return integer_of<octave_uint8, uint8NDArray>(scalar);
        if (width == "uint16")
            return integer_of<octave_uint16, uint16NDArray>(scalar);
        if (width == "uint32")
            return integer_of<octave_uint32, uint32NDArray>(scalar);
        if (width == "uint64")
            return integer_of<octave_uint64, uint64NDArray>(scalar);
        return std::nullopt;
    }
};

} // namespace

bool is_text_format(std::string_view bytes)
{
    // The header alone is enough, so a saved file without values counts and reads as an empty
    // list. Without the header a name line at the start of any line decides, so a table with such
    // a comment is taken for text format too.
    return bytes.substr(0, kHeader.size()) == kHeader || first_value(bytes) != std::string_view::npos;
}

std::vector<LoadedValue> read_text_format(std::string_view bytes)
{
    return Reader(bytes).all();
}

} // namespace kernova
