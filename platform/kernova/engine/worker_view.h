// What the worker's program sees of the engine: its start, the folders it
// must never write, and its matrices in plain types (shape, elements, and
// matrices made from elements that arrive). No Octave header comes through
// here, so the worker's program is built without any. Each routine that
// reaches the engine takes its lock itself.
#pragma once

// The one header of engine/ the worker's program includes: its wall takes
// in this header only (KERNOVA_SEES_ENGINE_VIEW), the engine's all of them.
#if !defined(KERNOVA_SEES_ENGINE) && !defined(KERNOVA_SEES_ENGINE_VIEW)
#error "engine/ is the engine inside the worker: this part may not include it (see platform/kernova/README.md)"
#endif

#include "kernova.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kernova {

// The installed Octave's function and library folders, which the engine
// must never write.
std::vector<std::string> octave_folders();

// Why the engine cannot run; empty once it has started.
std::string engine_failure();

// Removes the folders the engine made for drawings in the temporary folder
// that no process holds any longer (a worker stopped at its time limit
// leaves its own): only those of this user's that hold the mark of this
// engine, never followed through a link, each with all it holds unless it
// holds what the host or the engine runs or loads.
void remove_abandoned_drawing_folders();

// Removes the files a stopped or killed worker of this engine left beside
// the ones it was replacing, each only while its folder and its entry still
// name the very file it made (engine/file_judge.h).
void remove_abandoned_replacements();

// Flushes and closes every stream a caller left open, as Octave closes its
// streams at exit: when the library asks (knExitM, the host's exit) and
// when the host has gone.
void close_streams();

// For the socket's signal once the host has gone: closes the streams as
// close_streams() does and gives true where no routine of the engine runs;
// otherwise interrupts the routine under way (the worker closes them once
// it returns) and gives false.
bool close_streams_unless_busy();

// What the library is told of a matrix.
struct ValueShape
{
    std::vector<std::int64_t> dims; // empty when the handle names none
    std::int64_t elements = 0;
    bool string = false;
    bool complex = false;
    bool logical = false;
    bool chr = false;
    bool sparse = false;
    bool full_double = false; // full and double, real or complex
};

ValueShape shape_of(kn_handle h);

// The number of elements of matrix h; -1 when it names none.
std::int64_t element_count(kn_handle h);

// The elements of a full matrix in column order, as one reply hands them
// on: held where the engine holds them when it can (a real double matrix),
// so that a large one is not copied first.
class HeldParts
{
public:
    // -1 when there are none to hand: no such matrix, a sparse one, one of
    // more elements than were asked for, or elements that cannot be read.
    std::int64_t count() const { return count_; }
    // False for a real double matrix, whose imaginary parts are 0.
    bool has_imaginary() const { return has_imaginary_; }
    const double *real() const { return keep_ ? real_ : &one_; }
    const double *imaginary() const { return imaginary_; }

private:
    friend HeldParts full_parts(kn_handle h, std::int64_t most);
    std::int64_t count_ = -1;
    bool has_imaginary_ = false;
    double one_ = 0;
    const double *real_ = nullptr;
    const double *imaginary_ = nullptr;
    std::shared_ptr<const void> keep_;
};

HeldParts full_parts(kn_handle h, std::int64_t most);

// Real or imaginary part of element n of matrix h (NaN for none), and its
// setting, as element_part and set_element_part give them.
double part_of(kn_handle h, std::int64_t n, bool imaginary);
void set_part_of(kn_handle h, std::int64_t n, bool imaginary, double x);

// A full double matrix whose elements are about to arrive, made whole
// before the first is read: one past the memory limit throws
// std::bad_alloc here, before anything of it is read.
class ArrivingMatrix
{
public:
    ArrivingMatrix(const std::vector<std::int64_t> &dims, bool complex);
    ~ArrivingMatrix();
    ArrivingMatrix(ArrivingMatrix &&) noexcept;
    ArrivingMatrix &operator=(ArrivingMatrix &&) noexcept;

    // Where the real parts go, and the imaginary parts (nullptr for a real
    // matrix), each of the matrix's number of elements.
    double *real();
    double *imaginary();

private:
    friend kn_handle keep_arrived(kn_handle h, ArrivingMatrix &&m);
    struct Made;
    std::unique_ptr<Made> made_;
};

// Puts the arrived matrix in the place of matrix h, or makes it a matrix of
// its own when h names none; the handle that names it now.
kn_handle keep_arrived(kn_handle h, ArrivingMatrix &&m);

} // namespace kernova
