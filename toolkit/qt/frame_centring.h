// A window is centred by its outer size; before it is first shown there is
// no frame yet, so the first centring goes by the client size alone and the
// window sits low. Once the window manager has framed the window and told
// its frame (_NET_FRAME_EXTENTS on X11), this runs the centring once more,
// at once, before the user could have moved the window. A window that gets
// no frame (no window manager) keeps its place; the watch ends after a few
// seconds either way.
#pragma once

#include <functional>

class QWidget;

namespace quorvex {

void CentreAgainWhenFramed(QWidget& window, std::function<void()> centre);

}  // namespace quorvex
