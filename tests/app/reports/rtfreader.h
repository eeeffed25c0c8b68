// A small RTF reader for the tests: turns a document back into its text,
// with \par as a new line, \~ as a blank, \line as a carriage return, \cell as a tab,
// \row as a new line and \page as a form feed. Font and colour tables are
// skipped; \uN is read with its one fallback character (a letter or a \'hh
// escape) dropped; \'hh alone is that byte of code page 1252's ASCII half.
#pragma once

#include <QString>
#include <cctype>
#include <stdexcept>
#include <string>

inline QString RtfToText(const std::string &rtf)
{
    QString out;
    int depth = 0;
    int skipDepth = -1; // inside a destination we do not show
    size_t i = 0;
    auto put = [&](QChar c) {
        if (skipDepth < 0)
            out += c;
    };
    while (i < rtf.size()) {
        const char ch = rtf[i];
        if (ch == '{') {
            ++depth, ++i;
        } else if (ch == '}') {
            if (depth == skipDepth)
                skipDepth = -1;
            if (--depth < 0)
                throw std::runtime_error("unbalanced group");
            ++i;
        } else if (ch == '\\') {
            ++i;
            if (i >= rtf.size())
                throw std::runtime_error("dangling backslash");
            if (!std::isalpha(static_cast<unsigned char>(rtf[i]))) {
                const char sym = rtf[i++];
                if (sym == '\\' || sym == '{' || sym == '}')
                    put(QChar(sym));
                else if (sym == '~')
                    put(QChar(' ')); // a non-breaking blank
                else if (sym == '\'' && i + 2 <= rtf.size())
                    put(QChar(char16_t(std::stoi(rtf.substr(i, 2), nullptr, 16)))), i += 2;
                else if (sym == '\n' || sym == '\r')
                    put(QChar('\n'));
                else
                    throw std::runtime_error(std::string("unknown control symbol ") + sym);
                continue;
            }
            std::string word;
            while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i])))
                word += rtf[i++];
            std::string num;
            if (i < rtf.size() && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
                num += rtf[i++];
                while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i])))
                    num += rtf[i++];
            }
            if (i < rtf.size() && rtf[i] == ' ')
                ++i;
            if (word == "fonttbl" || word == "colortbl")
                skipDepth = depth;
            else if (word == "par" || word == "row")
                put(QChar('\n'));
            else if (word == "line")
                put(QChar('\r'));
            else if (word == "cell")
                put(QChar('\t'));
            else if (word == "page")
                put(QChar('\f'));
            else if (word == "tab")
                put(QChar('\t'));
            else if (word == "u") {
                int n = std::stoi(num);
                if (n < 0)
                    n += 65536;
                put(QChar(char16_t(n)));
                if (rtf.compare(i, 2, "\\'") == 0)
                    i += 4; // the fallback as an escape
                else if (i < rtf.size() && rtf[i] != '\\' && rtf[i] != '{' && rtf[i] != '}')
                    ++i; // the fallback character
            }
        } else if (ch == '\n' || ch == '\r') {
            ++i; // line ends of the file are not text
        } else {
            put(QChar(static_cast<unsigned char>(ch)));
            ++i;
        }
    }
    if (depth != 0)
        throw std::runtime_error("unclosed group");
    return out;
}
