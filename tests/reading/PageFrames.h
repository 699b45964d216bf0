#pragma once
// The test pages as the simulated camera shows them, and the text each frame holds.

#include "platform/sim/SimPageImage.h"
#include "platform/sim/SimPicture.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace pages {

// The pages the build draws, by name.
QStringList names();
QString folder();

std::shared_ptr<const platform::sim::SimPageImage> load(const QString& name);

// A 1280x720 frame of the page as the camera sends it, with the JPEG round trip of its
// compressed mode unless jpeg is false; without the stamp and counter the simulator adds.
QImage frame(const std::shared_ptr<const platform::sim::SimPageImage>& page,
             const platform::sim::SimPicture& picture, bool jpeg = true);

// The frame as the device's 640x480 mode sends it, cropped to 16:9: text half the size.
QImage smallFrame(const QImage& frame);
// The frame as a dull camera takes it: weak contrast, light falling off towards the right,
// sensor noise.
QImage dimFrame(const QImage& frame);

// The frame of a page lying a few degrees askew under the camera.
QImage tiltedFrame(const QImage& frame, double degrees = 3.0);

// The page's text in that frame: the lines wholly in view, in reading order.
QString expectedText(const QString& name, int step);

// Levenshtein distance between the whitespace-normalised texts over the expected length.
double characterErrorRate(const QString& expected, const QString& recognised);

} // namespace pages
