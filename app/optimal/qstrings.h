// The wizard's and the MDES window's texts, kept as UTF-8 in the model, to
// and from the widgets' strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tw::optimal {
inline QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string s(const QString &t) { return t.toStdString(); }
} // namespace tw::optimal
