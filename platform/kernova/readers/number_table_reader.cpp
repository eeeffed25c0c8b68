/*
 * Reads a table line by line into one list of numbers, row after row, and copies it into a matrix
 * once the row count is known; a second function makes a variable name from the file's name. The
 * first line with numbers sets the width the later ones must match, and a token that is no number
 * ends the read with a LoadRefusal naming the line.
 */
#include "readers/number_table_reader.h"

#include "readers/load_reading.h"

#include <cctype>
#include <vector>

#include <octave/lex.h>

namespace kernova {

Matrix read_number_table(std::string_view bytes)
{
    std::vector<double> numbers;
    std::size_t columns = 0, rows = 0, line = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        ++line;
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view text = bytes.substr(at, end - at);
        // A carriage return with its line feed ends one line, not two, so the line numbers stay
        // right. On a last line without an ending, this goes one past the size and the loop stops.
        at = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        text = text.substr(0, text.find_first_of("%#"));
        const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
        std::size_t here = 0;
        // Separators in a row count as one: "1,,2" gives two numbers.
        for (std::size_t k = 0; k < text.size();) {
            if (separator(text[k])) {
                ++k;
                continue;
            }
            const std::size_t from = k;
            while (k < text.size() && !separator(text[k]))
                ++k;
            const auto x = real_number(text.substr(from, k - from));
            if (!x)
                throw LoadRefusal("line " + std::to_string(line) +
                                  " of the file is neither numbers nor a comment, nor Octave's text format as save "
                                  "writes it; " + kLoadDataOnly);
            numbers.push_back(*x);
            ++here;
        }
        // Blank and comment lines add to the line number but not to the rows.
        if (here == 0)
            continue;
        if (rows > 0 && here != columns)
            throw LoadRefusal("line " + std::to_string(line) + " of the table has " + std::to_string(here) +
                              " numbers, the lines before it " + std::to_string(columns) + "; " + kLoadDataOnly);
        columns = here;
        ++rows;
    }
    if (rows == 0)
        throw LoadRefusal(std::string("the file holds no numbers; ") + kLoadDataOnly);
    Matrix m(static_cast<octave_idx_type>(rows), static_cast<octave_idx_type>(columns));
    // The list runs by rows: with 3 columns, numbers[3] is the first number of the second row.
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < columns; ++j)
            m(static_cast<octave_idx_type>(i), static_cast<octave_idx_type>(j)) = numbers[i * columns + j];
    return m;
}

std::string table_name(const std::string &file)
{
    // "runs/2-b.v1.txt" is cut to "2-b.v1", then becomes "2_b_v1" and at last "X2_b_v1".
    std::string name = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            c = '_';
    // A bare extension such as ".txt" leaves an empty name, which becomes "X".
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])) || octave::iskeyword(name))
        name.insert(0, "X");
    return name;
}

} // namespace kernova
