#pragma once
// Fixed texts kept as data: a JSON object per catalogue (in a Qt resource or a
// file), each key naming one verbatim text. Trailing blanks are part of the
// text. A key that is missing is a fault of the program, not of the user.
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace tw::texts {

class Catalogue
{
public:
    // Reads a JSON object of strings (an array of strings is joined with
    // nothing between, so long texts can be written in pieces). Throws
    // std::runtime_error when the file is missing or not such an object.
    static Catalogue Load(const QString &path);
    // The one loaded copy of a resource catalogue, e.g. ":/texts/reports.json".
    static const Catalogue &Shared(const QString &path);

    bool Has(const std::string &key) const;
    // Throws std::out_of_range naming the key when it is missing.
    const std::string &Get(const std::string &key) const;
    std::vector<std::string> Keys() const;

private:
    std::map<std::string, std::string> texts_;
};

} // namespace tw::texts
