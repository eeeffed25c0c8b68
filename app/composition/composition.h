// The composition of the windows: the one place that names every window,
// makes each satellite's controller and connects the announcements.
#pragma once

class Design;

namespace tw {
// Which class each numbered window is, and the satellites' controllers; run
// once, when the main window is made.
void ComposeWindows(Design &d);
// Connects the windows that follow the refresh and the window manager, in
// the order they run; run once by start-up.
void ConnectWindows(Design &d);
} // namespace tw
