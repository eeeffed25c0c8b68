// A small library the tests load into the host, so that the host maps a
// file of its own beside libkernova.so.
extern "C" __attribute__((visibility("default"))) int kernova_probe_answer()
{
    return 41;
}
