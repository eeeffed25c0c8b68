// An interpreter started in process as the engine starts its own, without
// the engine's settings: the bare floor the engine's start is set beside.
#pragma once

#include <octave/interpreter.h>

inline octave::interpreter *StartInterpreter()
{
    auto *i = new octave::interpreter();
    i->interactive(false);
    i->inhibit_startup_message(true);
    i->read_site_files(false);
    i->read_init_files(false);
    i->initialize_history(false);
    i->initialize();
    return i->initialized() ? i : nullptr;
}
