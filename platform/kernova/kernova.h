// The numeric engine's C interface. Sollarix binds every routine here by name
// at run time (dlsym), so names and argument lists are the contract; the
// engine library is libkernova.so.
//
// A matrix is named by a 32-bit handle, 0 naming none. Matrix routines take
// the address of a handle variable; counts and 1-based indices are 32-bit
// signed, element values doubles. Elements are stored column by column:
// knGetR1 (&h, k) and knGetPr (&h)[k - 1] are element k in that order. A
// text is a 1 x n matrix of its character codes marked with knSetString.
//
// The header is C (C99 and later) and C++ alike. A client includes it with
// kernova_functions.def beside it and links with -lkernova; the worker
// kernova-worker and the folder kernova-m must lie beside libkernova.so.
#ifndef KERNOVA_H
#define KERNOVA_H

#if defined(__cplusplus)
#include <cstdint>
#endif
#include <stdint.h>

#if defined(__cplusplus)
#define KERNOVA_LINKAGE extern "C"
#else
#define KERNOVA_LINKAGE extern
#endif
#if defined(__GNUC__)
#define KERNOVA_API KERNOVA_LINKAGE __attribute__((visibility("default")))
#else
#define KERNOVA_API KERNOVA_LINKAGE
#endif

typedef int32_t kn_handle;

// Size of the message buffer every function entry point writes into.
#define KERNOVA_MESSAGE_SIZE 1024
// Most inputs one entry point takes.
#define KERNOVA_MAX_INPUTS 64

#if defined(__cplusplus)
inline constexpr int kKernovaMessageSize = KERNOVA_MESSAGE_SIZE;
inline constexpr int kKernovaMaxInputs = KERNOVA_MAX_INPUTS;
#endif

// Starts the engine's worker, which any routine starts when none runs: 0
// once it runs, 1 when it cannot start (the next call's message says why).
KERNOVA_API int32_t knInitM(void);
// Closes the files the engine's streams hold open, as Octave closes them at
// its exit (the process's exit does too); the engine stays up.
KERNOVA_API int32_t knExitM(void);

KERNOVA_API kn_handle knCreateDoubleMatrix(int32_t rows, int32_t cols, int32_t complexity);
KERNOVA_API void knDestroyMatrix(kn_handle *h);
KERNOVA_API kn_handle knClone(kn_handle *h);
// The status of a matrix: 0 for a live one and for 0, the empty matrix;
// 101 for a handle that names nothing.
KERNOVA_API int32_t knDirty(kn_handle *h);
// Whether a routine that makes a matrix (knCreateDoubleMatrix, knClone,
// knIndexRHS1 to knIndexRHS4, knSetString on 0) made the one it gave, h: 0
// when h names a live matrix, 101 when it names none. No routine makes
// handle 0, so here 0 is a make that failed, never the empty matrix. The
// reason is written into message (KERNOVA_MESSAGE_SIZE characters, or NULL)
// as an entry point writes its message; for 0 it is that of the calling
// thread's last make that made none. It is empty when only the request was
// refused (a size or an index the engine does not take); otherwise it says
// what the engine lacked (a matrix lost with its worker, room in the handle
// table, a running worker).
KERNOVA_API int32_t knMadeStatus(kn_handle *h, char *message);
// Nonzero when h names a live matrix (handles carry a generation, so a handle
// whose matrix was destroyed is never taken for a newer one).
KERNOVA_API int32_t knIsHandle(kn_handle *h);
// The number of live matrices in the handle table; for tests and checks of
// leaks, never bound by the library.
KERNOVA_API int32_t knLiveMatrices(void);

KERNOVA_API int32_t knGetM(kn_handle *h);
KERNOVA_API int32_t knGetN(kn_handle *h);
KERNOVA_API int32_t knGetNumberOfDimensions(kn_handle *h);
KERNOVA_API int32_t knGetNumberOfElements(kn_handle *h);
KERNOVA_API int32_t knGetDimension(kn_handle *h, int32_t d);
KERNOVA_API int32_t knIsString(kn_handle *h);
KERNOVA_API int32_t knIsComplex(kn_handle *h);
KERNOVA_API int32_t knIsLogical(kn_handle *h);
KERNOVA_API int32_t knIsChar(kn_handle *h);
KERNOVA_API int32_t knIsSparse(kn_handle *h);
// The elements of a real double matrix, NULL for any other; what is written
// there reaches the engine at the next call given the matrix.
KERNOVA_API double *knGetPr(kn_handle *h);
// Always NULL: imaginary parts are read with knGetI1 to knGetI3.
KERNOVA_API double *knGetPi(kn_handle *h);

KERNOVA_API double knGetR1(kn_handle *h, int32_t i);
KERNOVA_API double knGetR2(kn_handle *h, int32_t i, int32_t j);
KERNOVA_API double knGetR3(kn_handle *h, int32_t i, int32_t j, int32_t k);
KERNOVA_API double knGetI1(kn_handle *h, int32_t i);
KERNOVA_API double knGetI2(kn_handle *h, int32_t i, int32_t j);
KERNOVA_API double knGetI3(kn_handle *h, int32_t i, int32_t j, int32_t k);
KERNOVA_API void knSetR1(kn_handle *h, int32_t i, double v);
KERNOVA_API void knSetR2(kn_handle *h, int32_t i, int32_t j, double v);
KERNOVA_API void knSetR3(kn_handle *h, int32_t i, int32_t j, int32_t k, double v);
KERNOVA_API void knSetI1(kn_handle *h, int32_t i, double v);
KERNOVA_API void knSetI2(kn_handle *h, int32_t i, int32_t j, double v);
KERNOVA_API void knSetI3(kn_handle *h, int32_t i, int32_t j, int32_t k, double v);
// Marks or clears a text; marking 0, the empty matrix, leaves in *h a new
// marked empty matrix of the caller's (0 when none could be made).
KERNOVA_API void knSetString(kn_handle *h, int32_t isString);

KERNOVA_API kn_handle knIndexRHS1(kn_handle *h, kn_handle *i1);
KERNOVA_API kn_handle knIndexRHS2(kn_handle *h, kn_handle *i1, kn_handle *i2);
KERNOVA_API kn_handle knIndexRHS3(kn_handle *h, kn_handle *i1, kn_handle *i2, kn_handle *i3);
KERNOVA_API kn_handle knIndexRHS4(kn_handle *h, kn_handle *i1, kn_handle *i2, kn_handle *i3, kn_handle *i4);
// Assign *v into the selected part of *h; nonzero on failure.
KERNOVA_API int32_t knIndexLHS1(kn_handle *h, kn_handle *v, kn_handle *i1);
KERNOVA_API int32_t knIndexLHS2(kn_handle *h, kn_handle *v, kn_handle *i1, kn_handle *i2);
KERNOVA_API int32_t knIndexLHS3(kn_handle *h, kn_handle *v, kn_handle *i1, kn_handle *i2, kn_handle *i3);
KERNOVA_API int32_t knIndexLHS4(kn_handle *h, kn_handle *v, kn_handle *i1, kn_handle *i2, kn_handle *i3,
                                kn_handle *i4);

// Every library function NAME has an entry point NAME_v of this form: the
// message buffer (KERNOVA_MESSAGE_SIZE characters), the number of outputs
// (0 to 64), the first of that many output slots (0 on entry, each given a
// new handle owned by the caller; outputs[k - 1] is the Octave function's
// output k), the number of inputs (0 to KERNOVA_MAX_INPUTS) and the first
// input handle, inputs in the Octave function's order. Returns 0 on success,
// else the length of the engine's message written (ended by a zero byte; at
// most KERNOVA_MESSAGE_SIZE - 1 bytes, a longer one cut). Each row of kernova_functions.def names an
// entry point and the Octave function it calls (mmax: max; svd_S: output 2
// of svd).
typedef int32_t (*kn_entry_point)(char *message, int32_t nout, kn_handle *outputs, int32_t nin,
                                  const kn_handle *inputs);

// acos_v, ..., zoom_v: one per row of the function table.
#define KN_FUNCTION(slot, name, nout_asked, octave, nargout, take)                                                     \
    KERNOVA_API int32_t name##_v(char *message, int32_t nout, kn_handle *outputs, int32_t nin,                         \
                                 const kn_handle *inputs);
#include "kernova_functions.def"

#endif
