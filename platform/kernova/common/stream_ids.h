// The host's standard streams as its worker is told them: the device and
// inode of each of descriptors 0 to 2 the host has open, so that the worker
// knows them as files whatever name reaches them. "DEV:INO" in decimal,
// joined by ','; the worker's argument at its start, and the host's answer
// each time a call asks for them as it judges a file.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace kernova {

using StreamId = std::pair<dev_t, ino_t>;

// The text for this process's own descriptors 0 to 2 (those open).
inline std::string own_stream_ids()
{
    std::string text;
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat s {};
        if (fstat(fd, &s) != 0)
            continue;
        if (!text.empty())
            text += ',';
        text += std::to_string(s.st_dev) + ':' + std::to_string(s.st_ino);
    }
    return text;
}

// The ids the text gives; false, and none, unless it is exactly as
// own_stream_ids writes it (at most three, decimal numbers without signs).
inline bool parse_stream_ids(std::string_view text, std::vector<StreamId> &ids)
{
    ids.clear();
    if (text.empty())
        return true;
    const auto number = [](std::string_view &rest, char stop, auto &value) {
        const std::size_t end = stop ? rest.find(stop) : rest.size();
        const std::string_view digits = rest.substr(0, end);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        const auto [at, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc() || at != digits.data() + digits.size())
            return false;
        rest = end >= rest.size() ? std::string_view() : rest.substr(end + 1);
        return true;
    };
    std::string_view rest = text;
    for (;;) {
        StreamId id{};
        const bool more = rest.find(',') != std::string_view::npos;
        std::string_view one = more ? rest.substr(0, rest.find(',')) : rest;
        rest = more ? rest.substr(rest.find(',') + 1) : std::string_view();
        if (ids.size() == 3 || !number(one, ':', id.first) || !number(one, 0, id.second) || !one.empty()) {
            ids.clear();
            return false;
        }
        ids.push_back(id);
        if (!more)
            return true;
    }
}

} // namespace kernova
