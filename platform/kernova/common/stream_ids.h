// The host's standard streams as it tells its worker them: the device and
// inode of each of descriptors 0 to 2 the host has open, so that the worker
// knows them as files whatever name reaches them. Told as the worker's
// argument at its start and again ahead of a call once the host has put
// other files there: "DEV:INO" in decimal, joined by ','.
#pragma once

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace kernova {

using StreamId = std::pair<dev_t, ino_t>;

// This process's descriptors 0 to 2 as they are now: the ids of those open,
// in order. Three fstat calls and no allocation, for each call.
struct OwnStreams
{
    std::array<StreamId, 3> ids{};
    int open = 0;
    bool operator==(const OwnStreams &) const = default;
};

inline OwnStreams own_streams()
{
    OwnStreams now;
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat s {};
        if (fstat(fd, &s) == 0)
            now.ids[static_cast<std::size_t>(now.open++)] = {s.st_dev, s.st_ino};
    }
    return now;
}

inline std::string stream_ids_text(const OwnStreams &streams)
{
    std::string text;
    for (int k = 0; k < streams.open; ++k) {
        const StreamId &id = streams.ids[static_cast<std::size_t>(k)];
        if (!text.empty())
            text += ',';
        text += std::to_string(id.first) + ':' + std::to_string(id.second);
    }
    return text;
}

// The text for this process's own descriptors 0 to 2 (those open).
inline std::string own_stream_ids()
{
    return stream_ids_text(own_streams());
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
