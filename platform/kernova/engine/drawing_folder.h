// A folder of the engine's own in the temporary folder for what one call
// draws: gnuplot's output and the pictures the engine's functions make on
// the way to the caller's file. It is made at the first need within a
// call, marked as the engine's, locked (flock) while the worker holds it,
// and removed with all it holds when the call ends. A worker stopped at its
// time limit is killed and cannot remove it: the next drawing, each
// worker's start and the spawner's end remove every folder of the engine's
// mark that no process holds any longer (remove_abandoned_drawing_folders,
// engine/worker_view.h).
#pragma once

#include "engine/wall.h"

#include <string>

namespace kernova {

// Makes a relative TMPDIR whole against the current folder, once, as the
// engine starts (the folder the client started in): every later drawing,
// the figure program's and Octave's temporary files name the same folder,
// whatever folder a call moves to. One that cannot be made whole is
// dropped, for the system's default.
void take_temporary_folder_whole();

// The call's folder, made at the first need; fails the call (an Octave
// error) when none can be made.
const std::string &drawing_folder();

// While one lives (each call of an entry point holds one), the folder made
// for it stays; when the last goes, the folder goes.
class DrawingFolderScope
{
public:
    DrawingFolderScope();
    ~DrawingFolderScope();
    DrawingFolderScope(const DrawingFolderScope &) = delete;
    DrawingFolderScope &operator=(const DrawingFolderScope &) = delete;
};

} // namespace kernova
