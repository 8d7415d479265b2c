/*
 * Pins a window to one width-to-height ratio by reading its WM_NORMAL_HINTS, changing the aspect
 * part and writing the structure back, since a write replaces the whole property.
 */
#include "platform/desktop/WindowRatioHint.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace tamro {

bool setWindowRatioHint(QWindow &window, int numerator, int denominator)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || numerator <= 0 || denominator <= 0)
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const auto id = xcb_window_t(window.winId());
    // The hints Qt wrote (minimum size, position and so on) stay as they are.
    xcb_size_hints_t hints{};
    xcb_generic_error_t *error = nullptr;
    const xcb_get_property_cookie_t cookie = xcb_icccm_get_wm_normal_hints(connection, id);
    // When the read yields no hints, the write starts from zeroed ones, so the aspect is then the
    // one hint flagged as set.
    if (!xcb_icccm_get_wm_normal_hints_reply(connection, cookie, &hints, &error))
        hints = xcb_size_hints_t{};
    std::free(error);
    // Equal minimum and maximum leave no range: 16 and 9 give 16:9 for both.
    xcb_icccm_size_hints_set_aspect(&hints, numerator, denominator, numerator, denominator);
    xcb_icccm_set_wm_normal_hints(connection, id, &hints);
    // xcb buffers requests, so without the flush the hint could wait for some later one.
    xcb_flush(connection);
    return true;
}

} // namespace tamro
