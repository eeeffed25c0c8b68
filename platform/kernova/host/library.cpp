// The exported routines as the host sees them. The engine runs in a worker
// process (worker.cpp); here each matrix is a handle of the library's own,
// by which the worker knows it too, with what the library knows of it: its
// size and kind, and for plain doubles a copy of its elements, so that
// element access and knGetPr stay in the host. A new or changed copy goes
// to the worker before the worker next uses the matrix. Handles of a worker
// that was lost answer with their neutral result (0, NaN, nullptr) and, given
// to an entry point, with a message. The worker is not trusted: every reply
// is checked against its request before anything of it is used, and one
// that does not answer it ends the worker as a crash does.
#include "channel/channel.h"
#include "common/function_call.h"
#include "common/handle_table.h"
#include "common/index_routines.h"
#include "common/message.h"
#include "common/subscripts.h"
#include "host/elements.h"
#include "host/worker_link.h"
#include "kernova.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kernova::channel;
using kernova::kFunctionNames;
using kernova::kMaxOutputs;
using kernova::refused_arguments;
using kernova::write_message;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Matrix
{
    std::uint64_t generation = 0;
    kn_handle self = 0;
    // False for a matrix made here that the worker has not seen yet.
    bool in_worker = true;
    Meta meta;
    // The elements, when held here: real parts, and imaginary parts for
    // complex values (and, read-only, for kinds other than doubles).
    bool held = false;
    bool has_imaginary = false;
    kernova::Elements re, im;
    // Changed here, or handed out by knGetPr: goes back before the next use.
    bool changed = false;
    bool exposed = false;
};

struct Library
{
    std::mutex mutex;
    kernova::HandleTable<Matrix> handles;
    kernova::WorkerLink worker;
    Writer out;
    Buffer reply;
};

// The largest replies: a meta, a handle or status beside it, and an
// output of a call with its elements inline.
constexpr std::uint64_t kMostMeta = 8 + 8 * std::uint64_t{kMostDims};
constexpr std::uint64_t kMostSmallReply = 8 + kMostMeta;
constexpr std::uint64_t kMostOutput = 4 + kMostMeta + 1 + 16 + 16 * std::uint64_t{kMostInline};

// What a reply to fetch the elements of numel elements can hold.
std::uint64_t most_elements_reply(std::int64_t numel)
{
    return 16 + 16 * static_cast<std::uint64_t>(numel);
}

// The time limit of one call, from before its inputs go to the worker
// until its reply.
class CallClock
{
public:
    explicit CallClock(kernova::WorkerLink &w) : w_(w) { w_.begin_call(); }
    ~CallClock() { w_.end_call(); }
    CallClock(const CallClock &) = delete;
    CallClock &operator=(const CallClock &) = delete;

private:
    kernova::WorkerLink &w_;
};

// True when the reply was read whole and held no more; otherwise the worker
// is ended and the matrices it held are lost.
bool answered(Library &l, const Reader &r)
{
    if (r.complete())
        return true;
    l.worker.malformed();
    return false;
}

Library &library();
void close_engine_streams(Library &l);

// At the host's exit the engine's streams are closed, as Octave closes its
// streams at exit, unless another thread is in a call then (the worker
// closes them once the host has gone).
void close_streams_at_exit()
{
    Library &l = library();
    std::unique_lock<std::mutex> lock(l.mutex, std::try_to_lock);
    if (lock.owns_lock())
        close_engine_streams(l);
}

Library &library()
{
    // Never destroyed: the host may call in while it exits.
    static Library *l = [] {
        auto *made = new Library;
        std::atexit(close_streams_at_exit);
        // A child the host forks has no worker of its own yet; the
        // parent's matrices are lost to it.
        pthread_atfork(nullptr, nullptr, [] {
            Library &again = library();
            new (&again.mutex) std::mutex;
            again.worker.forget_after_fork();
        });
        return made;
    }();
    return *l;
}

// The matrix *h names in the running worker; nullptr for none or a lost one.
Matrix *live(Library &l, const kn_handle *h)
{
    if (!h)
        return nullptr;
    Matrix *m = l.handles.find(*h);
    if (!m || m->generation != l.worker.generation())
        return nullptr;
    return m;
}

// Why the calling thread's last routine that makes a matrix made none;
// empty when it made one, or when only the request itself was refused (a
// size or an index the engine does not take).
thread_local std::string t_unmade;

constexpr std::string_view kTooMany = "the engine holds too many matrices";

// Records why a make made none; gives the handle of none.
kn_handle unmade(std::string why)
{
    t_unmade = std::move(why);
    return 0;
}

// Why *h, named `what` in the reason, names no matrix of the running worker.
std::string names_none(Library &l, const kn_handle *h, const std::string &what)
{
    const Matrix *m = h ? l.handles.find(*h) : nullptr;
    if (m && m->generation != l.worker.generation())
        return what + " was lost when the engine's worker stopped; make it again";
    return what + " is not a matrix of this engine";
}

std::int32_t clamp32(std::int64_t n)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::int32_t>::max()));
}

// Sends a new or changed copy to the worker.
bool write_back(Library &l, Matrix &m)
{
    if (m.in_worker && (!m.held || !(m.changed || m.exposed) || !m.meta.has(Meta::kFullDouble)))
        return true;
    const bool complex = m.meta.has(Meta::kComplex);
    l.out.clear();
    l.out.put(m.self).put(static_cast<std::uint8_t>(complex)).put(static_cast<std::uint32_t>(m.meta.dims.size()));
    for (std::int64_t d : m.meta.dims)
        l.out.put(d);
    // A matrix given to the engine again and again crosses only when it was
    // changed since; one whose elements knGetPr handed out crosses each time,
    // since what is written through that pointer cannot be seen here.
    m.changed = false;
    m.in_worker = true;
    // The elements go from where they are held straight into the channel.
    const Span re{m.re.data(), m.re.bytes()};
    const Span im{m.im.data(), complex ? m.im.bytes() : 0};
    return l.worker.post(kPut, {span_of(l.out.body()), re, im});
}

// The worker changed the matrix: what is held here is out of date.
void forget_elements(Matrix &m)
{
    m.held = m.changed = m.exposed = false;
    m.re.clear();
    m.im.clear();
}

// True when n elements, with imaginary parts or not, are what matrix m
// holds: its own count, and imaginary parts for a complex one.
bool elements_fit(const Matrix &m, std::int64_t n, std::uint64_t imaginary)
{
    return n == m.meta.numel() && imaginary <= 1 && (imaginary || !m.meta.has(Meta::kComplex));
}

void copy_elements(kernova::Elements &v, const char *from, std::size_t n)
{
    v.unfilled(n);
    if (n > 0)
        std::memcpy(v.data(), from, n * sizeof(double));
}

// Takes elements as they come inline in a reply: the count and a flag for
// imaginary parts, then the parts; false when the worker kept them. Any
// that do not fit the matrix mark the reply as malformed.
bool take_elements(Reader &r, Matrix &m)
{
    const auto n = r.get<std::int64_t>();
    if (n == -1)
        return false;
    const auto imaginary = r.get<std::uint64_t>();
    if (!elements_fit(m, n, imaginary)) {
        r.fail();
        return false;
    }
    const auto bytes = static_cast<std::size_t>(n) * sizeof(double);
    const char *re = r.bytes(bytes);
    const char *im = imaginary ? r.bytes(bytes) : nullptr;
    if (!re || (imaginary && !im))
        return false;
    copy_elements(m.re, re, static_cast<std::size_t>(n));
    m.im.clear();
    if (imaginary)
        copy_elements(m.im, im, static_cast<std::size_t>(n));
    m.has_imaginary = imaginary;
    m.held = true;
    return true;
}

// Has the elements held here if the worker will part with them. They are
// read from the channel straight into the matrix, once the reply's size has
// been found to be what the matrix holds, and nothing of it is used before.
bool hold(Library &l, Matrix &m)
{
    if (m.held)
        return true;
    if (m.meta.has(Meta::kSparse))
        return false;
    l.out.clear();
    l.out.put(m.self);
    std::string failure;
    std::uint64_t size = 0;
    if (!l.worker.ask_header(kFetch, {span_of(l.out.body())}, size, most_elements_reply(m.meta.numel()), failure))
        return false;
    std::int64_t n = 0;
    std::uint64_t imaginary = 0;
    const auto malformed = [&] {
        l.worker.malformed();
        return false;
    };
    if (size < sizeof n)
        return malformed();
    if (!l.worker.take(&n, sizeof n, failure))
        return false;
    // Kept by the worker: the count alone.
    if (n == -1 && size == sizeof n)
        return false;
    if (size < sizeof n + sizeof imaginary)
        return malformed();
    if (!l.worker.take(&imaginary, sizeof imaginary, failure))
        return false;
    if (!elements_fit(m, n, imaginary) ||
        size != sizeof n + sizeof imaginary + (1 + imaginary) * static_cast<std::uint64_t>(n) * sizeof(double))
        return malformed();
    kernova::Elements re, im;
    try {
        re.unfilled(static_cast<std::size_t>(n));
        if (imaginary)
            im.unfilled(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc &) {
        // The reply cannot be read past, as before when it did not fit.
        return malformed();
    }
    if (!l.worker.take(re.data(), re.bytes(), failure) || !l.worker.take(im.data(), im.bytes(), failure))
        return false;
    m.re = std::move(re);
    m.im = std::move(im);
    m.has_imaginary = imaginary;
    m.held = true;
    return true;
}

// A handle for a matrix the worker is about to make; 0 when the table is
// full.
kn_handle reserve(Library &l)
{
    const kn_handle h = l.handles.insert(Matrix{});
    if (Matrix *m = l.handles.find(h)) {
        m->generation = l.worker.generation();
        m->self = h;
    }
    return h;
}

// Runs f under the lock on the live matrix *h; fallback for none.
template <typename R, typename F>
R with_matrix(const kn_handle *h, R fallback, F f)
{
    try {
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        Matrix *m = live(l, h);
        return m ? f(l, *m) : fallback;
    } catch (...) {
        return fallback;
    }
}

// A matrix of zeros made here; the worker sees it when it first needs it.
// The elements are had first: a matrix that cannot be had leaves no handle
// behind (0).
kn_handle make_zeros(Library &l, std::int32_t rows, std::int32_t cols, bool complex)
{
    if (const std::string &down = l.worker.ensure(); !down.empty())
        return unmade(down);
    Matrix made;
    made.meta.dims = {rows, cols};
    made.meta.flags = Meta::kFullDouble | (complex ? Meta::kComplex : 0);
    if (!made.meta.well_formed())
        return 0;
    const auto n = static_cast<std::size_t>(made.meta.numel());
    made.re.zeros(n);
    made.has_imaginary = complex;
    if (made.has_imaginary)
        made.im.zeros(n);
    made.held = true;
    made.in_worker = false;
    made.generation = l.worker.generation();
    const kn_handle h = l.handles.insert(std::move(made));
    if (h == 0)
        return unmade(std::string(kTooMany));
    if (Matrix *m = l.handles.find(h))
        m->self = h;
    return h;
}

void destroy(Library &l, kn_handle h)
{
    Matrix *m = l.handles.find(h);
    if (!m)
        return;
    if (m->generation == l.worker.generation() && m->in_worker) {
        l.out.clear();
        l.out.put(m->self);
        l.worker.post(kDestroy, {span_of(l.out.body())});
    }
    l.handles.erase(h);
}

// Handle 0 is the empty matrix wherever a matrix is taken in: each 0 stands
// for an empty 0 x 0 matrix of its own, made for the one request and
// destroyed as it ends unless the caller is given it. Made under the
// library's lock; no reference into the table is held across the making of
// one, which may move the table.
class EmptyForZero
{
public:
    explicit EmptyForZero(Library &l) : l_(l) {}
    ~EmptyForZero()
    {
        for (kn_handle h : made_)
            destroy(l_, h);
    }
    EmptyForZero(const EmptyForZero &) = delete;
    EmptyForZero &operator=(const EmptyForZero &) = delete;

    // h as it is, or 0 replaced by a new empty matrix; false when none can
    // be had.
    bool stand_in(kn_handle &h)
    {
        if (h != 0)
            return true;
        h = make_zeros(l_, 0, 0, false);
        if (h == 0)
            return false;
        made_.push_back(h);
        return true;
    }
    // The caller keeps the stand-in h.
    void give(kn_handle h) { made_.erase(std::remove(made_.begin(), made_.end(), h), made_.end()); }

private:
    Library &l_;
    std::vector<kn_handle> made_;
};

// The shape and kind that *h names; for 0, those of the empty matrix.
template <typename R, typename F>
R with_meta(const kn_handle *h, R fallback, F f)
{
    if (h && *h == 0) {
        static const Meta empty = [] {
            Meta m;
            m.dims = {0, 0};
            m.flags = Meta::kFullDouble;
            return m;
        }();
        return f(empty);
    }
    return with_matrix(h, fallback, [&](Library &, Matrix &m) { return f(m.meta); });
}

// Takes the meta of a matrix whose shape a request cannot change (an
// element or its kind set); a reply of another shape is malformed.
void take_same_shape(Library &l, Matrix &m)
{
    Reader r = l.reply.reader();
    Meta meta = r.meta();
    if (!r.failed() && meta.dims != m.meta.dims)
        r.fail();
    if (answered(l, r))
        m.meta = std::move(meta);
}

double get_part(const kn_handle *h, std::initializer_list<int> subscripts, bool imaginary)
{
    return with_matrix(h, kNaN, [&](Library &l, Matrix &m) {
        std::int64_t n = 0;
        if (!kernova::linear_index_of(m.meta.dims.data(), static_cast<int>(m.meta.dims.size()), m.meta.numel(),
                                      subscripts, n))
            return kNaN;
        if (hold(l, m)) {
            const auto k = static_cast<std::size_t>(n);
            if (!imaginary)
                return m.re[k];
            return m.has_imaginary ? m.im[k] : 0.0;
        }
        l.out.clear();
        l.out.put(m.self).put(n).put(static_cast<std::uint8_t>(imaginary));
        std::string failure;
        if (!l.worker.ask(kGetPart, {span_of(l.out.body())}, l.reply, sizeof(double), failure))
            return kNaN;
        Reader r = l.reply.reader();
        const double x = r.get<double>();
        return answered(l, r) ? x : kNaN;
    });
}

void set_part(const kn_handle *h, std::initializer_list<int> subscripts, bool imaginary, double x)
{
    with_matrix(h, 0, [&](Library &l, Matrix &m) {
        std::int64_t n = 0;
        // Outside the matrix nothing is set: a set never grows a matrix.
        if (!kernova::linear_index_of(m.meta.dims.data(), static_cast<int>(m.meta.dims.size()), m.meta.numel(),
                                      subscripts, n))
            return 0;
        const auto k = static_cast<std::size_t>(n);
        // Plain doubles change here; a real one takes a nonzero imaginary
        // part by becoming complex, as in the engine.
        if (m.meta.has(Meta::kFullDouble) && hold(l, m)) {
            const bool complex = m.meta.has(Meta::kComplex);
            if (!imaginary) {
                m.re[k] = x;
            } else if (complex) {
                m.im[k] = x;
            } else if (x != 0) {
                m.im.zeros(m.re.size());
                m.im[k] = x;
                m.has_imaginary = true;
                m.meta.flags |= Meta::kComplex;
            }
            m.changed = true;
            return 0;
        }
        write_back(l, m);
        l.out.clear();
        l.out.put(m.self).put(n).put(static_cast<std::uint8_t>(imaginary)).put(x);
        std::string failure;
        forget_elements(m);
        if (l.worker.ask(kSetPart, {span_of(l.out.body())}, l.reply, kMostMeta, failure))
            take_same_shape(l, m);
        return 0;
    });
}

// The given matrices (0 the empty one), each written to the worker first;
// false when one names nothing, its reason recorded with the matrix named
// `what` (and its place, when several are given).
bool in_worker(Library &l, EmptyForZero &zeros, std::initializer_list<const kn_handle *> hs, std::vector<kn_handle> &out,
               const std::string &what)
{
    out.clear();
    int k = 0;
    for (const kn_handle *given : hs) {
        ++k;
        if (!given)
            return false;
        kn_handle h = *given;
        if (!zeros.stand_in(h))
            return false;
        Matrix *m = live(l, &h);
        if (!m) {
            unmade(names_none(l, &h, hs.size() == 1 ? what : what + " " + std::to_string(k)));
            return false;
        }
        if (!write_back(l, *m)) {
            unmade(l.worker.last_loss());
            return false;
        }
        out.push_back(m->self);
    }
    return true;
}

// Takes the reply to a request that makes matrix h: the worker's handle of
// it (0: none made) and its meta. Forgets h when none was made.
kn_handle made_from(Library &l, kn_handle h)
{
    Reader in = l.reply.reader();
    const auto engine = in.get<kn_handle>();
    Meta meta;
    if (engine != 0)
        meta = in.meta();
    Matrix *m = l.handles.find(h);
    const bool whole = in.complete();
    if (!whole)
        unmade(l.worker.malformed());
    if (!whole || engine == 0 || !m) {
        l.handles.erase(h);
        return 0;
    }
    m->meta = std::move(meta);
    return h;
}

kn_handle index_rhs(const kn_handle *h, std::initializer_list<const kn_handle *> indices)
{
    try {
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        t_unmade.clear();
        EmptyForZero zeros(l);
        std::vector<kn_handle> r;
        if (!in_worker(l, zeros, {h}, r, "the matrix"))
            return kn_handle{0};
        const kn_handle source = r[0];
        if (!in_worker(l, zeros, indices, r, "index"))
            return kn_handle{0};
        const kn_handle made = reserve(l);
        if (made == 0)
            return unmade(std::string(kTooMany));
        l.out.clear();
        l.out.put(source).put(made).put(static_cast<std::uint32_t>(r.size()));
        for (kn_handle i : r)
            l.out.put(i);
        std::string failure;
        if (!l.worker.ask(kIndexRhs, {span_of(l.out.body())}, l.reply, kMostSmallReply, failure)) {
            l.handles.erase(made);
            return unmade(failure);
        }
        return made_from(l, made);
    } catch (...) {
        return kn_handle{0};
    }
}

std::int32_t index_lhs(kn_handle *h, const kn_handle *value, std::initializer_list<const kn_handle *> indices)
{
    if (!h || !value)
        return 1;
    try {
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        EmptyForZero zeros(l);
        std::vector<kn_handle> r;
        // The matrix that stands for a target of 0 becomes the caller's
        // once the assignment is made.
        if (!in_worker(l, zeros, {h}, r, "the matrix"))
            return std::int32_t{1};
        const kn_handle target = r[0];
        if (!in_worker(l, zeros, {value}, r, "the value"))
            return std::int32_t{1};
        const kn_handle source = r[0];
        if (!in_worker(l, zeros, indices, r, "index"))
            return std::int32_t{1};
        Matrix *m = live(l, &target);
        if (!m)
            return std::int32_t{1};
        l.out.clear();
        l.out.put(target).put(source).put(static_cast<std::uint32_t>(r.size()));
        for (kn_handle i : r)
            l.out.put(i);
        forget_elements(*m);
        std::string failure;
        if (!l.worker.ask(kIndexLhs, {span_of(l.out.body())}, l.reply, kMostSmallReply, failure))
            return std::int32_t{2};
        Reader in = l.reply.reader();
        const auto status = in.get<std::int32_t>();
        Meta meta = in.meta();
        if (!answered(l, in))
            return std::int32_t{2};
        m->meta = std::move(meta);
        if (status == 0 && *h != target) {
            zeros.give(target);
            *h = target;
        }
        return status;
    } catch (...) {
        return std::int32_t{1};
    }
}


// The library function's name before a message; built only when a call
// fails, so that a call that succeeds makes no string.
std::string named(int id, std::string_view text)
{
    std::string s = kFunctionNames[id];
    s += ": ";
    s += text;
    return s;
}

std::int32_t call_function(int id, char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                           const kn_handle *inputs) noexcept
{
    try {
        if (const std::string refused = refused_arguments(nout, outputs, nin, inputs); !refused.empty())
            return write_message(message, named(id, refused));
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        const std::string &down = l.worker.ensure();
        if (!down.empty())
            return write_message(message, down);
        // The time limit covers the inputs' crossing as well as the call.
        const CallClock clock(l.worker);
        EmptyForZero zeros(l);
        kn_handle given[kKernovaMaxInputs];
        for (int k = 0; k < nin; ++k) {
            given[k] = inputs[k];
            if (!zeros.stand_in(given[k]))
                return write_message(message, named(id, kTooMany));
        }
        for (int k = 0; k < nin; ++k) {
            Matrix *m = live(l, &given[k]);
            if (!m)
                return write_message(message, named(id, names_none(l, &given[k], "input " + std::to_string(k + 1))));
            // Changed copies go back ahead of the call.
            if (!write_back(l, *m))
                return write_message(message, named(id, l.worker.last_loss()));
        }
        // The outputs' handles are chosen here, before the worker makes them.
        kn_handle got[kMaxOutputs] = {};
        const auto forget_outputs = [&] {
            for (std::int32_t k = 0; k < nout; ++k)
                l.handles.erase(got[k]);
        };
        for (std::int32_t k = 0; k < nout; ++k)
            if ((got[k] = reserve(l)) == 0) {
                forget_outputs();
                return write_message(message, named(id, kTooMany));
            }
        l.out.clear();
        l.out.put(static_cast<std::int32_t>(id)).put(nout).put(static_cast<std::uint32_t>(nin));
        for (int k = 0; k < nin; ++k)
            l.out.put(given[k]);
        l.out.put(static_cast<std::uint32_t>(nout));
        for (std::int32_t k = 0; k < nout; ++k)
            l.out.put(got[k]);
        std::string failure;
        const std::uint64_t most = 12 + kKernovaMessageSize + kMostOutput * static_cast<std::uint64_t>(nout);
        if (!l.worker.ask(kCall, {span_of(l.out.body())}, l.reply, most, failure)) {
            forget_outputs();
            return write_message(message, named(id, failure));
        }
        // A status, its message (none on success), and then, on success,
        // exactly the outputs asked for, each with a handle and a meta,
        // and elements only of the count its meta gives.
        Reader r = l.reply.reader();
        const auto status = r.get<std::int32_t>();
        const std::string text = r.text();
        const auto made = r.get<std::int32_t>();
        if (status < 0 || text.size() >= static_cast<std::size_t>(kKernovaMessageSize) ||
            made != (status == 0 ? nout : 0) || text.size() != static_cast<std::size_t>(status))
            r.fail();
        for (std::int32_t k = 0; k < nout && status == 0 && !r.failed(); ++k) {
            const auto engine = r.get<kn_handle>();
            Matrix &m = *l.handles.find(got[k]);
            m.meta = r.meta();
            const auto small = r.get<std::uint8_t>();
            if (engine == 0 || small > 1 || (small && m.meta.numel() > kMostInline))
                r.fail();
            else if (small)
                take_elements(r, m);
        }
        if (!r.complete()) {
            forget_outputs();
            return write_message(message, named(id, l.worker.malformed()));
        }
        if (status != 0) {
            forget_outputs();
            return write_message(message, text);
        }
        std::copy_n(got, nout, outputs);
        if (message)
            message[0] = '\0';
        return 0;
    } catch (...) {
        return write_message(message, "engine failure");
    }
}

// Asks a running worker to flush and close the streams a caller left
// open, within the call's time limit; one not running has none.
void close_engine_streams(Library &l)
{
    if (!l.worker.running())
        return;
    const CallClock clock(l.worker);
    std::string failure;
    l.worker.ask(kCloseStreams, {}, l.reply, 0, failure);
}

} // namespace

KERNOVA_API std::int32_t knInitM()
{
    try {
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        return l.worker.ensure().empty() ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

// The engine's streams are closed, as Octave closes them at exit; the
// engine stays up until the process ends, and matrices keep their handles.
KERNOVA_API std::int32_t knExitM()
{
    try {
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        close_engine_streams(l);
    } catch (...) {
    }
    return 0;
}

KERNOVA_API kn_handle knCreateDoubleMatrix(std::int32_t rows, std::int32_t cols, std::int32_t complexity)
{
    t_unmade.clear();
    if (rows < 0 || cols < 0)
        return 0;
    try {
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        return make_zeros(l, rows, cols, complexity != 0);
    } catch (...) {
        return 0;
    }
}

KERNOVA_API void knDestroyMatrix(kn_handle *h)
{
    if (!h || *h == 0)
        return;
    try {
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        destroy(l, *h);
    } catch (...) {
    }
}

KERNOVA_API kn_handle knClone(kn_handle *h)
{
    // The copy of the empty matrix that 0 stands for is a new empty matrix.
    if (h && *h == 0)
        return knCreateDoubleMatrix(0, 0, 0);
    t_unmade.clear();
    try {
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        Matrix *m = live(l, h);
        if (!m)
            return unmade(names_none(l, h, "the matrix"));
        if (!write_back(l, *m))
            return unmade(l.worker.last_loss());
        const kn_handle source = m->self;
        const kn_handle made = reserve(l);
        if (made == 0)
            return unmade(std::string(kTooMany));
        l.out.clear();
        l.out.put(source).put(made);
        std::string failure;
        if (!l.worker.ask(kClone, {span_of(l.out.body())}, l.reply, kMostSmallReply, failure)) {
            l.handles.erase(made);
            return unmade(failure);
        }
        if (made_from(l, made) == 0)
            return kn_handle{0};
        // The table may have moved: both looked up again.
        Matrix *from = l.handles.find(source);
        Matrix *copy = l.handles.find(made);
        // A copy has its source's shape.
        if (from && copy->meta.dims != from->meta.dims) {
            unmade(l.worker.malformed());
            l.handles.erase(made);
            return kn_handle{0};
        }
        if (from && from->held) {
            copy->held = true;
            copy->has_imaginary = from->has_imaginary;
            copy->re = from->re;
            copy->im = from->im;
        }
        return made;
    } catch (...) {
        return kn_handle{0};
    }
}

KERNOVA_API std::int32_t knMadeStatus(kn_handle *h, char *message)
{
    std::string why;
    std::int32_t status = 101;
    try {
        // No routine makes handle 0: it is the last make that made none.
        if (!h || *h == 0) {
            why = t_unmade;
        } else {
            Library &l = library();
            std::lock_guard<std::mutex> lock(l.mutex);
            if (live(l, h))
                status = 0;
            else
                why = names_none(l, h, "the matrix");
        }
    } catch (...) {
    }
    write_message(message, why);
    return status;
}

// The status of a matrix: 0 for a live one and for 0, the empty matrix,
// 101 for a handle that names nothing.
KERNOVA_API std::int32_t knDirty(kn_handle *h)
{
    return with_meta(h, std::int32_t{101}, [](const Meta &) { return std::int32_t{0}; });
}

KERNOVA_API std::int32_t knIsHandle(kn_handle *h)
{
    return with_matrix(h, std::int32_t{0}, [](Library &, Matrix &) { return std::int32_t{1}; });
}

KERNOVA_API std::int32_t knLiveMatrices()
{
    try {
        Library &l = library();
        std::lock_guard<std::mutex> lock(l.mutex);
        return clamp32(static_cast<std::int64_t>(l.handles.size()));
    } catch (...) {
        return 0;
    }
}

KERNOVA_API std::int32_t knGetM(kn_handle *h)
{
    return with_meta(h, std::int32_t{0}, [](const Meta &m) { return m.dims.empty() ? 0 : clamp32(m.dims[0]); });
}

KERNOVA_API std::int32_t knGetN(kn_handle *h)
{
    return with_meta(h, std::int32_t{0}, [](const Meta &m) { return m.dims.size() < 2 ? 0 : clamp32(m.dims[1]); });
}

KERNOVA_API std::int32_t knGetNumberOfDimensions(kn_handle *h)
{
    return with_meta(h, std::int32_t{0}, [](const Meta &m) { return static_cast<std::int32_t>(m.dims.size()); });
}

KERNOVA_API std::int32_t knGetNumberOfElements(kn_handle *h)
{
    return with_meta(h, std::int32_t{0}, [](const Meta &m) { return clamp32(m.numel()); });
}

// Dimension d counted from 1; dimensions past the last are 1, as in Octave.
KERNOVA_API std::int32_t knGetDimension(kn_handle *h, std::int32_t d)
{
    return with_meta(h, std::int32_t{0}, [d](const Meta &m) {
        if (d < 1)
            return std::int32_t{0};
        return static_cast<std::size_t>(d) <= m.dims.size() ? clamp32(m.dims[static_cast<std::size_t>(d - 1)])
                                                            : std::int32_t{1};
    });
}

namespace {
std::int32_t flag(kn_handle *h, Meta::Flag f)
{
    return with_meta(h, std::int32_t{0}, [f](const Meta &m) { return std::int32_t{m.has(f)}; });
}
} // namespace

KERNOVA_API std::int32_t knIsString(kn_handle *h)
{
    return flag(h, Meta::kString);
}

KERNOVA_API std::int32_t knIsComplex(kn_handle *h)
{
    return flag(h, Meta::kComplex);
}

KERNOVA_API std::int32_t knIsLogical(kn_handle *h)
{
    return flag(h, Meta::kLogical);
}

KERNOVA_API std::int32_t knIsChar(kn_handle *h)
{
    return flag(h, Meta::kChar);
}

KERNOVA_API std::int32_t knIsSparse(kn_handle *h)
{
    return flag(h, Meta::kSparse);
}

// The column-major elements of a real full double matrix, valid until the
// matrix is next changed, copied or destroyed; nullptr for any other kind.
// What is written through it before the matrix is next given to the engine
// (a call, a copy, indexing) reaches the engine then; to write again after
// that, take the pointer again.
KERNOVA_API double *knGetPr(kn_handle *h)
{
    return with_matrix(h, static_cast<double *>(nullptr), [](Library &l, Matrix &m) -> double * {
        if (!m.meta.has(Meta::kFullDouble) || m.meta.has(Meta::kComplex) || !hold(l, m))
            return nullptr;
        m.exposed = true;
        return m.re.data();
    });
}

// Complex elements are kept interleaved; there is no separate array of
// imaginary parts to hand out.
KERNOVA_API double *knGetPi(kn_handle *)
{
    return nullptr;
}

KERNOVA_API double knGetR1(kn_handle *h, std::int32_t i)
{
    return get_part(h, {i}, false);
}

KERNOVA_API double knGetR2(kn_handle *h, std::int32_t i, std::int32_t j)
{
    return get_part(h, {i, j}, false);
}

KERNOVA_API double knGetR3(kn_handle *h, std::int32_t i, std::int32_t j, std::int32_t k)
{
    return get_part(h, {i, j, k}, false);
}

KERNOVA_API double knGetI1(kn_handle *h, std::int32_t i)
{
    return get_part(h, {i}, true);
}

KERNOVA_API double knGetI2(kn_handle *h, std::int32_t i, std::int32_t j)
{
    return get_part(h, {i, j}, true);
}

KERNOVA_API double knGetI3(kn_handle *h, std::int32_t i, std::int32_t j, std::int32_t k)
{
    return get_part(h, {i, j, k}, true);
}

KERNOVA_API void knSetR1(kn_handle *h, std::int32_t i, double v)
{
    set_part(h, {i}, false, v);
}

KERNOVA_API void knSetR2(kn_handle *h, std::int32_t i, std::int32_t j, double v)
{
    set_part(h, {i, j}, false, v);
}

KERNOVA_API void knSetR3(kn_handle *h, std::int32_t i, std::int32_t j, std::int32_t k, double v)
{
    set_part(h, {i, j, k}, false, v);
}

KERNOVA_API void knSetI1(kn_handle *h, std::int32_t i, double v)
{
    set_part(h, {i}, true, v);
}

KERNOVA_API void knSetI2(kn_handle *h, std::int32_t i, std::int32_t j, double v)
{
    set_part(h, {i, j}, true, v);
}

KERNOVA_API void knSetI3(kn_handle *h, std::int32_t i, std::int32_t j, std::int32_t k, double v)
{
    set_part(h, {i, j, k}, true, v);
}

KERNOVA_API void knSetString(kn_handle *h, std::int32_t isString)
{
    // Marked, the empty matrix that 0 stands for becomes the caller's; the
    // unmarked one is what 0 is already.
    if (h && *h == 0) {
        if (isString == 0)
            return;
        kn_handle made = knCreateDoubleMatrix(0, 0, 0);
        if (made == 0)
            return;
        knSetString(&made, isString);
        if (knIsString(&made) == 0) {
            knDestroyMatrix(&made);
            unmade("the engine could not mark the matrix as a text");
            return;
        }
        *h = made;
        return;
    }
    with_matrix(h, 0, [isString](Library &l, Matrix &m) {
        if (!write_back(l, m))
            return 0;
        l.out.clear();
        l.out.put(m.self).put(isString);
        forget_elements(m);
        std::string failure;
        if (l.worker.ask(kSetString, {span_of(l.out.body())}, l.reply, kMostMeta, failure))
            take_same_shape(l, m);
        return 0;
    });
}

KERNOVA_DEFINE_INDEX_ROUTINES(index_rhs, index_lhs)

#define KN_FUNCTION(slot, name, outputs, octave, nargout, take)                                                        \
    KERNOVA_API std::int32_t name##_v(char *message, std::int32_t nout, kn_handle *out, std::int32_t nin,             \
                                      const kn_handle *in)                                                             \
    {                                                                                                                  \
        return call_function(kernova::fn_##name, message, nout, out, nin, in);                                         \
    }
#include "kernova_functions.def"
