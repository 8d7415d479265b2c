#pragma once

// The window manager's aspect-ratio hint of a top-level window (ICCCM
// WM_NORMAL_HINTS on X11): a resize by the user keeps the ratio where the
// window manager honours it. Qt rewrites the hints whenever the app sets a
// geometry or size limit, so set it again after any of those.

class QWindow;

namespace tamro {

// Sets `numerator`:`denominator` as the minimum and maximum aspect of
// `window` (made native if it is not yet); false where there is no X11
// connection (Wayland, offscreen).
bool setWindowRatioHint(QWindow &window, int numerator, int denominator);

} // namespace tamro
