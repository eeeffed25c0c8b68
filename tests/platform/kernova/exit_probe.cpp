// Leaves the process with the interpreter running, matrices alive and a
// figure open; the test is that the process ends cleanly. Nothing is drawn:
// drawing has a test of its own, so a missing font never reads as an exit fault.
#include "kernova.h"

#include <cstdio>

extern "C" std::int32_t sin_v(char *, std::int32_t, kn_handle *, std::int32_t, const kn_handle *);
extern "C" std::int32_t figure_v(char *, std::int32_t, kn_handle *, std::int32_t, const kn_handle *);

int main()
{
    if (knInitM() != 0)
        return 2;
    char message[kKernovaMessageSize];
    kn_handle x = knCreateDoubleMatrix(1, 3, 0);
    for (int k = 1; k <= 3; ++k)
        knSetR1(&x, k, k);
    kn_handle out[2] = {0, 0};
    if (sin_v(message, 1, out, 1, &x) != 0)
        return 3;
    if (figure_v(message, 1, out + 1, 0, nullptr) != 0) {
        std::fprintf(stderr, "%s\n", message);
        return 4;
    }
    return 0;
}
