#pragma once

#include <QRect>

#include <algorithm>

namespace velkaro {

// Where a window's frame goes on a screen's available area (the screen less its panels): no
// larger than the area, and moved the least distance that brings it wholly inside. A window
// that already fits where it is stays there.
inline QRect FrameOnScreen(QRect frame, const QRect& available) {
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
    return frame;
}

} // namespace velkaro
