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
