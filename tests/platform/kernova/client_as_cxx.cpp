// The C client example compiled as C++: the public header serves both.
#include "sollarix_client.c"
