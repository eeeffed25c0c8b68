/* A client of the engine library in plain C: a matrix made and filled, the
 * library functions inv and svd called through their entry points, their
 * results read back, and an engine error reported. README.md gives the
 * commands that build and run it. By hand, A = [3 0; 4 5] has the inverse
 * [5 0; -4 3] / 15 and the singular values 3 sqrt 5 and sqrt 5; it prints:
 *
 *   inv: 0.333333 0.000000 -0.266667 0.200000
 *   svd: 6.708204 2.236068
 *   inv of a 2 x 3 matrix: engine error: inverse: A must be a square matrix
 */
#include "kernova.h"

#include <stdio.h>

/* Calls one entry point with one output; prints the engine's message and
 * gives 0 when the call failed. */
static kn_handle call1(kn_entry_point f, const char *what, int32_t nin, kn_handle *in)
{
    char message[KERNOVA_MESSAGE_SIZE];
    kn_handle out = 0;
    if (f(message, 1, &out, nin, in) != 0) {
        printf("%s: engine error: %s\n", what, message);
        return 0;
    }
    return out;
}

static void print_matrix(const char *what, kn_handle h)
{
    printf("%s:", what);
    for (int32_t i = 1; i <= knGetM(&h); ++i)
        for (int32_t j = 1; j <= knGetN(&h); ++j)
            printf(" %.6f", knGetR2(&h, i, j) + 0.0); /* + 0.0: no "-0" */
    printf("\n");
}

int main(void)
{
    knInitM();

    /* A = [3 0; 4 5] */
    kn_handle a = knCreateDoubleMatrix(2, 2, 0);
    knSetR2(&a, 1, 1, 3);
    knSetR2(&a, 1, 2, 0);
    knSetR2(&a, 2, 1, 4);
    knSetR2(&a, 2, 2, 5);

    kn_handle inverse = call1(inv_v, "inv", 1, &a);
    kn_handle singular = call1(svd_v, "svd", 1, &a);
    if (inverse == 0 || singular == 0)
        return 1;
    print_matrix("inv", inverse);
    print_matrix("svd", singular);

    /* The inverse of a 2 x 3 matrix: the engine refuses it with a message. */
    kn_handle wide = knCreateDoubleMatrix(2, 3, 0);
    const kn_handle none = call1(inv_v, "inv of a 2 x 3 matrix", 1, &wide);

    knDestroyMatrix(&wide);
    knDestroyMatrix(&singular);
    knDestroyMatrix(&inverse);
    knDestroyMatrix(&a);
    knExitM();
    return none == 0 ? 0 : 1;
}
