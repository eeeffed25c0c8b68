/*
 * Starts the engine, closes its streams and moves matrix elements between Octave values and plain
 * arrays, so that callers need no Octave type. A handle is looked up in table() and its value used
 * while the engine's lock is held. Elements go out singly or as a HeldParts that outlives the
 * lock; a matrix coming in is allocated by ArrivingMatrix, filled through real() and imaginary(),
 * then put under a handle by keep_arrived().
 */
#include "engine/worker_view.h"

#include "engine/engine.h"
#include "engine/file_routes.h"
#include "engine/values.h"

#include <octave/quit.h>

#include <limits>
#include <memory>

namespace kernova {

std::string engine_failure()
{
    auto lock = lock_engine();
    return start_engine();
}

namespace {

// Caller holds the lock.
void close_started_streams()
{
    if (!engine_started())
        return;
    // An interrupt asked for a routine that ended first would end this.
    octave_interrupt_state = 0;
    octave_signal_caught = 0;
    // What run_guarded() reports is dropped here, so a failed close does not reach the caller.
    run_guarded([] { close_file_streams(interpreter()); });
}

} // namespace

void close_streams()
{
    auto lock = lock_engine();
    close_started_streams();
}

bool close_streams_unless_busy()
{
    // Tries the lock instead of waiting for it, as a routine under way may hold it for long.
    auto lock = lock_engine_if_idle();
    if (lock.owns_lock()) {
        close_started_streams();
        return true;
    }
    // Octave checks for an interrupt as it runs and ends the routine there.
    octave_interrupt_state = 1;
    // Set after the interrupt state: Octave polls this flag first and, once it is seen, must find
    // the interrupt already asked for.
    octave_signal_caught = 1;
    return false;
}

ValueShape shape_of(kn_handle h)
{
    ValueShape s;
    auto lock = lock_engine();
    const octave_value *v = table().find(h);
    if (!v)
        return s;
    const dim_vector d = v->dims();
    for (int k = 0; k < d.ndims(); ++k)
        s.dims.push_back(d(k));
    s.elements = v->numel();
    s.string = v->is_string();
    s.complex = v->iscomplex();
    s.logical = v->islogical();
    s.chr = v->is_char_matrix();
    s.sparse = v->issparse();
    s.full_double = !s.sparse && v->is_double_type();
    return s;
}

std::int64_t element_count(kn_handle h)
{
    auto lock = lock_engine();
    const octave_value *v = table().find(h);
    // An empty matrix gives 0, so -1 is left to mean that the handle names none.
    return v ? static_cast<std::int64_t>(v->numel()) : -1;
}

HeldParts full_parts(kn_handle h, std::int64_t most)
{
    HeldParts p;
    auto lock = lock_engine();
    const octave_value *v = table().find(h);
    // Checked before any array is made, so most also bounds the memory taken below: with most 6 a
    // 2x3 matrix passes and a 2x4 one leaves count_ at -1.
    if (!v || v->issparse() || v->numel() > most)
        return p;
    const octave_idx_type n = v->numel();
    const auto count = static_cast<std::size_t>(n);
    // A real number, the commonest result, as it stands: no array made.
    if (v->is_double_type() && v->is_real_scalar()) {
        // keep_ stays null here, which is how real() knows to point at one_ inside the object
        // itself, even after a copy.
        p.one_ = v->double_value();
        p.count_ = 1;
        return p;
    }
    if (v->is_double_type() && !v->iscomplex()) {
        // The array shares the engine's elements by reference count where it can; a later write to
        // the matrix through Octave then copies first, so these stay unchanged after the lock is
        // let go.
        auto held = std::make_shared<const NDArray>(v->array_value());
        p.real_ = held->data();
        p.keep_ = std::move(held);
        p.count_ = n;
        return p;
    }
    // One block holds both halves: for 3 elements the real parts are at 0 to 2 and the imaginary
    // at 3 to 5.
    auto parts = std::make_shared<std::vector<double>>(2 * count);
    double *re = parts->data();
    double *im = re + count;
    if (v->is_double_type()) {
        const ComplexNDArray a = v->complex_array_value();
        for (std::size_t k = 0; k < count; ++k) {
            re[k] = a.xelem(static_cast<octave_idx_type>(k)).real();
            im[k] = a.xelem(static_cast<octave_idx_type>(k)).imag();
        }
    } else {
        const std::string failure = run_guarded([&] {
            for (std::size_t k = 0; k < count; ++k) {
                re[k] = element_part(*v, static_cast<octave_idx_type>(k), false);
                im[k] = element_part(*v, static_cast<octave_idx_type>(k), true);
            }
        });
        // The fields of p are set only after this, so a failed read still gives count_ -1 and no
        // half-filled parts.
        if (!failure.empty())
            return p;
    }
    p.has_imaginary_ = true;
    p.real_ = re;
    p.imaginary_ = im;
    p.keep_ = std::move(parts);
    p.count_ = n;
    return p;
}

double part_of(kn_handle h, std::int64_t n, bool imaginary)
{
    auto lock = lock_engine();
    const octave_value *v = table().find(h);
    // Stays NaN when the handle names none or the read fails before it assigns x.
    double x = std::numeric_limits<double>::quiet_NaN();
    if (v)
        run_guarded([&] { x = element_part(*v, n, imaginary); });
    return x;
}

void set_part_of(kn_handle h, std::int64_t n, bool imaginary, double x)
{
    auto lock = lock_engine();
    if (octave_value *v = table().find(h))
        run_guarded([&] { set_element_part(*v, n, imaginary, x); });
}

struct ArrivingMatrix::Made
{
    bool complex = false;
    // A real matrix's elements, in the array that owns them.
    double *elements = nullptr;
    NDArray real;
    // A complex matrix's parts as they arrive, then the matrix.
    std::vector<double> re, im;
    ComplexNDArray parts;
};

ArrivingMatrix::ArrivingMatrix(const std::vector<std::int64_t> &dims, bool complex) : made_(std::make_unique<Made>())
{
    dim_vector d;
    d.resize(static_cast<int>(dims.size()), 1);
    // Dimensions 2, 3 and 4 give 24 elements; a zero among them gives 0.
    std::size_t n = 1;
    for (std::size_t k = 0; k < dims.size(); ++k) {
        d(static_cast<int>(k)) = static_cast<octave_idx_type>(dims[k]);
        n *= static_cast<std::size_t>(dims[k]);
    }
    made_->complex = complex;
    if (complex) {
        made_->re.resize(n);
        made_->im.resize(n);
        made_->parts = ComplexNDArray(d);
        return;
    }
    // Memory the array then owns, never filled before: every element comes
    // from the channel.
    std::allocator<double> alloc;
    double *elements = alloc.allocate(n);
    // Nothing owns the block until the array takes it, so a throw while the array is made must
    // release it here.
    try {
        made_->real = NDArray(Array<double>(elements, d));
    } catch (...) {
        alloc.deallocate(elements, n);
        throw;
    }
    made_->elements = elements;
}

// Defaulted here, where Made is complete, as unique_ptr needs that to destroy it. A moved-from
// object has no Made and may not be read, filled or kept.
ArrivingMatrix::~ArrivingMatrix() = default;
ArrivingMatrix::ArrivingMatrix(ArrivingMatrix &&) noexcept = default;
ArrivingMatrix &ArrivingMatrix::operator=(ArrivingMatrix &&) noexcept = default;

double *ArrivingMatrix::real()
{
    return made_->complex ? made_->re.data() : made_->elements;
}

double *ArrivingMatrix::imaginary()
{
    return made_->complex ? made_->im.data() : nullptr;
}

kn_handle keep_arrived(kn_handle h, ArrivingMatrix &&m)
{
    ArrivingMatrix::Made &made = *m.made_;
    octave_value value;
    if (!made.complex) {
        // The value can share the array that real() points into, so nothing may be written through
        // that pointer from here on.
        value = octave_value(made.real);
    } else {
        // Joins the two lists element by element: re {1, 2} and im {3, 4} become 1+3i and 2+4i.
        Complex *out = made.parts.fortran_vec();
        for (std::size_t k = 0; k < made.re.size(); ++k)
            out[k] = Complex(made.re[k], made.im[k]);
        value = complex_value(made.parts);
    }
    // Taken only now, so joining a large matrix does not hold up the engine.
    auto lock = lock_engine();
    if (octave_value *v = table().find(h)) {
        *v = value;
        return h;
    }
    return table().insert(value);
}

} // namespace kernova
