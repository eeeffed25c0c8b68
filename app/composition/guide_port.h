// The guide's port over the main window.
#pragma once

#include <memory>

namespace tw {
class Host;
class GuidePort;

std::unique_ptr<GuidePort> MakeGuidePort(Host &host);
} // namespace tw
