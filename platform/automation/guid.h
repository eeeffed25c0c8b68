// 128-bit identifiers of classes, interfaces and libraries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw::automation {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  // Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional).
  static constexpr std::optional<Guid> TryParse(std::string_view s) {
    // The braced form has 38 characters; dropping both braces leaves the 36 that the dash
    // positions below are counted in.
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return std::nullopt;
    std::uint8_t bytes[16]{};
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '-') continue;
      int v = Hex(s[i]);
      if (v < 0) return std::nullopt;
      // Two digits fill one byte, high half first: "4F" gives 4, then 4 * 16 + 15 = 79. With four
      // dashes certain among 36 characters, n cannot pass 32, so the 16 bytes are enough.
      bytes[n / 2] = static_cast<std::uint8_t>(bytes[n / 2] * 16 + v);
      ++n;
    }
    Guid g;
    // Built by shifts, so the number reads like the text on a host of either byte order:
    // "00020400" becomes 0x00020400.
    g.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
    g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) g.data4[static_cast<std::size_t>(i)] = bytes[8 + i];
    return g;
  }
  static constexpr Guid Parse(std::string_view s) {
    auto g = TryParse(s);
    // Reached at run time, this throws a plain string literal, which a handler for std::exception
    // does not catch. Use TryParse for text that is not a literal.
    if (!g) throw "malformed identifier";  // compile-time failure for literals
    return *g;
  }

  std::string ToString() const;  // "{...}" in capitals
  friend constexpr bool operator==(const Guid &, const Guid &) = default;
  // Compares data1, data2, data3 and then data4, which gives a total order fit for sorted
  // containers.
  friend constexpr auto operator<=>(const Guid &, const Guid &) = default;

 private:
  static constexpr int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
};

inline constexpr Guid IID_NULL{};
inline constexpr Guid IID_IUnknown = Guid::Parse("{00000000-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IDispatch = Guid::Parse("{00020400-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IClassFactory = Guid::Parse("{00000001-0000-0000-C000-000000000046}");

}  // namespace tw::automation
