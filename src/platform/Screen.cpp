/*
 * Reports the desktop's pixel width by asking the X server directly, before any application object
 * exists, and the primary screen's horizontal logical DPI by asking Qt once it does.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

#ifdef HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform {

int desktopPixelWidth()
{
#ifdef HAVE_XCB
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return 0;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    int width = 0;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Steps to the screen that xcb_connect took from DISPLAY: ":0.1" gives screenNumber 1, so
        // one step past the first root.
        for (int i = 0; it.rem > 0 && i < screenNumber; ++i)
            xcb_screen_next(&it);
        // A screen number beyond the server's screens leaves width at 0.
        if (it.rem > 0)
            width = it.data->width_in_pixels;
    }
    // xcb_connect hands back an error object that must be freed all the same.
    xcb_disconnect(connection);
    return width;
#else
    return 0;
#endif
}

double logicalDpiX()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

} // namespace platform
