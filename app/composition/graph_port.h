// The graph window's port over the main window.
#pragma once

#include "graphwindow/graphport.h"

#include <memory>

namespace tw {
class Host;

std::unique_ptr<graphwindow::GraphPort> MakeGraphPort(Host &host);
} // namespace tw
