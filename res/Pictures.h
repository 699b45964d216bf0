#pragma once
// The viewer's pictures: each resource id's SVG rendered crisply at any device pixel ratio.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace res {

// Ratios outside this range (and NaN) are refused: a hostile value must not allocate gigabytes.
constexpr qreal kMaxDevicePixelRatio = 8.0;

// Logical size of the picture with this id (the 60x60 slot for the buttons), or an empty
// QSize for an unknown id.
QSize pictureSize(int id);

// The picture at its logical size times devicePixelRatio, Format_ARGB32_Premultiplied, with
// that ratio set on the image. Null for an unknown id or a ratio outside (0, 8].
// Needs a QGuiApplication (the text in the pictures needs the font database).
QImage renderPicture(int id, qreal devicePixelRatio = 1.0);

// As renderPicture, as a pixmap cached per (id, ratio). GUI thread only.
QPixmap picture(int id, qreal devicePixelRatio = 1.0);

// The application icon, rendered from its SVG at 16, 32, 48, 64, 128 and 256 pixels.
QIcon applicationIcon();

// The picture as an icon that renders itself at whatever size and device pixel ratio it is
// painted with, so a button stays crisp on any screen; greyed and lightened when disabled.
// Null for an unknown id.
QIcon pictureIcon(int id);

} // namespace res
