#pragma once
// The test pages as the simulated camera shows them, and the text each frame holds.

#include "platform/sim/SimPageImage.h"
#include "platform/sim/SimPicture.h"

#include <QImage>
#include <QList>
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

// What a hand-held camera does to a page, each on its own; Clean is the frame as it is.
enum class Condition {
    Clean,
    Small,      // the device's smaller mode: text half the size
    Dim,        // weak contrast, light falling off, noise
    Tilted,     // turned 3 degrees
    Turned,     // turned 5 degrees
    Keystone,   // the camera leaning: the page's top narrower than its foot
    Shadow,     // a hand's shadow over a third of the page
    Vignette,   // corners darker than the middle
    Blur,       // out of focus
    Noise,      // a dark room's sensor noise
    Jpeg,       // strong compression
    Yellow,     // yellowed paper
    Grey,       // grey print on grey paper
    Inverted,   // the device's white-on-black mode
    Gloss,      // a lamp's glare on glossy paper
    UpsideDown, // the page the other way round
    DarkPatch,  // a photo or a dark desk edge in view
};
const char* conditionName(Condition c);
QList<Condition> conditions(); // all, Clean first
QImage conditioned(const QImage& frame, Condition c);

// The page's text in that frame: the lines wholly in view, in reading order.
QString expectedText(const QString& name, int step);

// Levenshtein distance between the whitespace-normalised texts over the expected length.
double characterErrorRate(const QString& expected, const QString& recognised);

} // namespace pages
