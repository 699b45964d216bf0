#pragma once
// Where the main window's children go for a given client size.

#include "res/StripGeometry.h"

#include <QRect>
#include <QSize>

struct ClientLayout {
    static constexpr int kStripHeight = res::TOOLBAR_STRIP_HEIGHT;
    static constexpr QSize kPictureSize{1280, 720};
    static constexpr QSize kFitClientSize{1280, 720 + kStripHeight};

    QRect strip;   // the toolbar strip across the top
    QRect picture; // the picture area (control 1003) and the hidden video list 1000

    // Sizes are clamped at zero: a client area of 70 pixels or less leaves an empty picture.
    static ClientLayout forClientSize(QSize client);

    // The client size of the fit layout where at most `room` fits on the screen: the
    // 1280x720 picture area where it fits, else the largest 16:9 one that does.
    static QSize fitClientSize(QSize room);
};
