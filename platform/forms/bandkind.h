// What a band of a command bar is; the bar's table and the bar share it.
#pragma once

namespace tw {

enum class BandKind { MenuBar, Toolbar, Popup };

} // namespace tw
