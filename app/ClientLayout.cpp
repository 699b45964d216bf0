#include "app/ClientLayout.h"

#include <algorithm>

ClientLayout ClientLayout::forClientSize(QSize client) {
    const int width = std::max(0, client.width());
    const int height = std::max(0, client.height());
    ClientLayout layout;
    layout.strip = QRect(0, 0, width, kStripHeight);
    layout.picture = QRect(0, kStripHeight, width, std::max(0, height - kStripHeight));
    return layout;
}

QSize ClientLayout::fitClientSize(QSize room) {
    if (room.width() >= kFitClientSize.width() && room.height() >= kFitClientSize.height())
        return kFitClientSize;
    // Whole 16x9 steps keep the picture area exactly 16:9; a window that would be larger
    // than its screen is no fit at all.
    const int steps = std::max(1, std::min(room.width() / 16, (room.height() - kStripHeight) / 9));
    return {16 * steps, 9 * steps + kStripHeight};
}
