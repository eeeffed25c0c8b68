// The composition of the windows: the one place that names every window,
// makes each satellite's controller and connects the announcements.
#pragma once

class Design;

namespace tw {
struct Study;

// Makes the main window's satellites, tells the window manager which class
// each window is, and connects the windows that follow the refresh and the
// window manager, in the order they run. Run once on a main window just made
// over `study`, before its Load event: by main(), and by a test in its place.
void ComposeWindows(Study &study, Design &d);
} // namespace tw
