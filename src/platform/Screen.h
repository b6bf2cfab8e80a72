#pragma once

namespace platform {

// Width of the desktop in physical pixels, asked before the application object exists: the X server's
// root window when DISPLAY is set and xcb is available, otherwise 0 (unknown).
int desktopPixelWidth();

// Horizontal logical DPI of the primary screen (96 when there is none). Needs the application object.
double logicalDpiX();

} // namespace platform
