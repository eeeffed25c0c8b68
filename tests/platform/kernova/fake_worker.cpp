// A worker that answers as its script says, for the channel tests: it
// speaks the channel on descriptors 3 and 4 and reads, before each reply,
// the one word of the file KERNOVA_FAKE_SCRIPT names. "good" answers every
// call with 1 x 1 outputs holding this process's id; the other words send
// one kind of malformed reply each. KERNOVA_FAKE_MARK says how it marks its
// end for the host: "kernel" as the worker does, "hidden" marked alive but
// with the kernel's mark taken away, "dead" marked by a thread that ends,
// so that the mark says ended while the process runs; unset, none.
#include "channel.h"
#include "kernova.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/memfd.h>
#include <fstream>
#include <linux/futex.h>
#include <string>
#include <thread>
#include <vector>
#include <sys/syscall.h>
#include <unistd.h>

using namespace kernova::channel;

namespace {

std::string script()
{
    const char *path = std::getenv("KERNOVA_FAKE_SCRIPT");
    std::string word;
    if (path)
        std::ifstream(path) >> word;
    return word.empty() ? "good" : word;
}

void meta(Writer &w, std::int64_t rows, std::int64_t cols)
{
    Meta m;
    m.dims = {rows, cols};
    m.flags = Meta::kFullDouble;
    w.meta(m);
}

// The reply to a call of nout outputs as the script word says.
void call_reply(Writer &w, const std::string &word, std::int32_t nout)
{
    const double pid = getpid();
    if (word == "no-status") {
        w.put(std::uint16_t{0});
        return;
    }
    if (word == "past-body") {
        w.put(std::int32_t{0}).put(std::uint32_t{1000}).put(std::uint8_t{'x'});
        return;
    }
    w.put(std::int32_t{word == "negative-status" ? -5 : 0}).text("");
    w.put(word == "wrong-count" ? nout + 1 : nout);
    for (std::int32_t k = 0; k < nout; ++k) {
        w.put(kn_handle{k + 1});
        if (word == "bad-meta") {
            w.put(std::uint32_t{2}).put(std::int64_t{-1}).put(std::int64_t{3}).put(std::uint32_t{Meta::kFullDouble});
        } else if (word == "short-inline") {
            // 100 elements said, one sent.
            meta(w, 10, 10);
            w.put(std::uint8_t{1}).put(std::int64_t{1}).put(std::uint64_t{0}).put(pid);
            continue;
        } else if (word == "short-fetch" || word.rfind("fetch-", 0) == 0) {
            // Legitimate: too many to come inline.
            meta(w, 100, 100);
            w.put(std::uint8_t{0});
            continue;
        } else {
            meta(w, 1, 1);
        }
        w.put(std::uint8_t{1}).put(std::int64_t{1}).put(std::uint64_t{0}).put(pid);
    }
    if (word == "trailing")
        w.put(std::uint32_t{0});
}

// A call's reply sent as a frame whose body lies in a memfd beside it, as
// the word says: "bulk-unsealed" with no seals, "bulk-writable" sealed
// against size changes only, "bulk-short" sealed but a byte shorter than
// the frame says, "bulk-no-fd" with no descriptor at all.
void send_bulk(Channel &channel, const std::string &word, const std::vector<char> &body)
{
    if (word != "bulk-no-fd") {
        const int fd = static_cast<int>(syscall(SYS_memfd_create, "fake", MFD_ALLOW_SEALING));
        const std::size_t size = word == "bulk-short" ? body.size() - 1 : body.size();
        if (fd < 0 || write(fd, body.data(), size) != static_cast<ssize_t>(size))
            _exit(1);
        if (word == "bulk-writable")
            fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
        else if (word != "bulk-unsealed")
            fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);
        send_descriptors(kWorkerFd, &fd, 1);
        close(fd);
    }
    const Header h{kReply, kBulk, body.size()};
    channel.write(&h, sizeof h, Deadline::none());
}

} // namespace

int main()
{
    Channel channel(kWorkerRingsFd, kWorkerFd, true);
    close(kWorkerRingsFd);
    const char *mark = std::getenv("KERNOVA_FAKE_MARK");
    if (mark && (std::strcmp(mark, "kernel") == 0 || std::strcmp(mark, "hidden") == 0))
        channel.mark_when_gone();
    if (mark && std::strcmp(mark, "hidden") == 0) {
        // An empty list: the word still says alive when this process ends.
        static robust_list_head none;
        none.list.next = &none.list;
        syscall(SYS_set_robust_list, &none, sizeof none);
    }
    if (mark && std::strcmp(mark, "dead") == 0)
        std::thread([&] { channel.mark_when_gone(); }).join();
    Writer w;
    w.put(std::int32_t{0}).text("").put(std::uint8_t{1}).text("");
    if (!channel.ok() || channel.send(kReady, w.body(), Deadline::none()) != Received::kOk)
        return 1;
    Buffer body;
    for (;;) {
        Op op{};
        std::uint64_t size = 0;
        if (channel.receive_header(op, size, kMostBody, Deadline::none()) != Received::kOk)
            return 0;
        const std::string word = script();
        // Takes no more bytes: a large request fills the ring.
        if (word == "deaf") {
            pause();
            return 0;
        }
        if (!body.resize(size) || channel.receive_bytes(body.data(), size, Deadline::none()) != Received::kOk)
            return 0;
        if (op == kPut || op == kDestroy)
            continue;
        w.clear();
        if (word == "silent") {
            pause();
            return 0;
        }
        if (word == "huge") {
            const Header h{kReply, 0, std::uint64_t{1} << 62};
            channel.write(&h, sizeof h, Deadline::none());
            pause();
            return 0;
        }
        if (word == "close-mid") {
            const Header h{kReply, 0, 100};
            const char part[10] = {};
            channel.write(&h, sizeof h, Deadline::none());
            channel.write(part, sizeof part, Deadline::none());
            return 0;
        }
        if (op == kCall) {
            Reader r = body.reader();
            r.get<std::int32_t>();
            const auto nout = r.get<std::int32_t>();
            call_reply(w, word, nout);
            if (word.rfind("bulk-", 0) == 0) {
                send_bulk(channel, word, w.body());
                continue;
            }
        } else if (op == kFetch && word.rfind("fetch-", 0) == 0) {
            // The matrix's own count of 10000, in a frame whose size says
            // otherwise; a short frame is followed by one more, whose bytes
            // a host that believed the count would take as the last element.
            const bool short_frame = word == "fetch-short-frame";
            std::vector<double> elements(short_frame ? 9999 : 10001, static_cast<double>(getpid()));
            w.put(std::int64_t{10000}).put(std::uint64_t{0});
            w.bytes(elements.data(), elements.size() * sizeof(double));
            channel.send(kReply, w.body(), Deadline::none());
            if (short_frame)
                channel.send(kReply, Writer().put(12345.0).body(), Deadline::none());
            continue;
        } else if (op == kFetch) {
            // One element, whatever the matrix holds.
            w.put(std::int64_t{1}).put(std::uint64_t{0}).put(static_cast<double>(getpid()));
        }
        channel.send(word == "wrong-op" ? kReady : kReply, word == "empty" ? std::vector<char>{} : w.body(),
                     Deadline::none());
    }
}
