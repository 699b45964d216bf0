// Both video windows in a real X server, each with a non-native sibling stacked above it that
// paints bands and a line as the reading-aid overlay does: read back from the screen, the
// overlay's rows are exact and the frame shows everywhere else.
#include "platform/base/GstHandles.h"
#include "platform/media/FrameMailbox.h"
#include "platform/media/GlVideoWindow.h"
#include "platform/media/VideoWindowWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <functional>

using platform::media::FrameMailbox;

namespace {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 180;
constexpr int kBandRows = 20; // black rows at the top
constexpr int kLineRow = 90;  // one red row

QRgb framePixel(int x, int y) {
    return qRgb(x & 0xFF, y & 0xFF, (7 * x + 3 * y) & 0xFF);
}

// The pattern as 24-bit R, G, B, or as the 32-bit B, G, R, x words the renderer makes.
platform::base::GstSamplePtr patternFrame(bool bgrx) {
    const int bytes = bgrx ? 4 : 3;
    const int stride = bytes * kFrameWidth;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(stride) * kFrameHeight, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const QRgb p = framePixel(x, y);
            uint8_t* px = map.data + y * stride + bytes * x;
            px[bgrx ? 2 : 0] = uint8_t(qRed(p));
            px[1] = uint8_t(qGreen(p));
            px[bgrx ? 0 : 2] = uint8_t(qBlue(p));
            if (bgrx)
                px[3] = 0xFF;
        }
    gst_buffer_unmap(buffer, &map);
    platform::base::GstCapsPtr caps(
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, bgrx ? "BGRx" : "RGB", "width",
                            G_TYPE_INT, kFrameWidth, "height", G_TYPE_INT, kFrameHeight, nullptr));
    platform::base::GstSamplePtr sample(gst_sample_new(buffer, caps.get(), nullptr, nullptr));
    gst_buffer_unref(buffer);
    return sample;
}

// Stands in for the reading-aid overlay: a plain child widget, transparent but for its marks.
class Marks : public QWidget {
public:
    explicit Marks(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(0, 0, width(), kBandRows, Qt::black);
        p.fillRect(0, kLineRow, width(), 1, QColor(255, 0, 0));
    }
};

QImage screenAt(const QRect& r) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What is wrong with the shot of a window whose frame lies at `frame` within it, or an empty
// string: the marks and the black bars exact everywhere, the frame exact where it is shown
// at its own size, else smoothly scaled (close to the frame, not blocks of equal pixels).
std::string check(const QImage& shot, const QRect& frame) {
    const bool exact = frame.size() == QSize(kFrameWidth, kFrameHeight);
    const double sx = double(kFrameWidth) / frame.width();
    const double sy = double(kFrameHeight) / frame.height();
    long difference = 0, compared = 0, samePairs = 0, pairs = 0; // pairs: scaled pixels
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb seen = shot.pixel(x, y);
            QRgb want;
            if (y < kBandRows)
                want = qRgb(0, 0, 0);
            else if (y == kLineRow)
                want = qRgb(255, 0, 0);
            else if (!frame.contains(x, y))
                want = qRgb(0, 0, 0);
            else {
                const QRgb nearest =
                    framePixel(int((x - frame.x()) * sx), int((y - frame.y()) * sy));
                if (exact && seen != nearest)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y);
                // Blue changes by 7 from one frame pixel to the next: the measure of smoothness.
                difference += std::abs(qBlue(seen) - qBlue(nearest)) < 128
                                  ? std::abs(qRed(seen) - qRed(nearest)) +
                                        std::abs(qGreen(seen) - qGreen(nearest))
                                  : 0;
                ++compared;
                // A nearest-neighbour scaler copies one of the frame pixels around the point;
                // a smooth one mixes them.
                const double fx = std::max(0.0, (x - frame.x() + 0.5) * sx - 0.5);
                const double fy = std::max(0.0, (y - frame.y() + 0.5) * sy - 0.5);
                bool copied = false;
                for (const int ny : {int(fy), std::min(int(fy) + 1, kFrameHeight - 1)})
                    for (const int nx : {int(fx), std::min(int(fx) + 1, kFrameWidth - 1)})
                        copied |= seen == framePixel(nx, ny);
                ++pairs;
                samePairs += copied;
                continue;
            }
            if (seen != want)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " should be " +
                       (want == qRgb(255, 0, 0) ? "red" : "black");
        }
    if (!exact && compared > 0) {
        if (difference / compared > 6)
            return "the scaled frame is far from the frame: " +
                   std::to_string(difference / compared);
        if (pairs > 0 && samePairs * 4 > pairs * 3)
            return "copies of frame pixels: scaled without filtering (" +
                   std::to_string(100 * samePairs / pairs) + " %)";
    }
    return {};
}

} // namespace

TEST(VideoWindowOverlay, MarksAboveTheVideoWindowLieExactlyOverTheFrame) {
    using platform::media::GlVideoWindow;
    using platform::media::VideoWindowWidget;
    const auto raster = [](auto m) -> QWidget* { return new VideoWindowWidget(std::move(m)); };
    const auto gl = [](auto m) -> QWidget* { return new GlVideoWindow(std::move(m)); };
    struct Case {
        const char* what;
        std::function<QWidget*(std::shared_ptr<FrameMailbox>)> make;
        QSize window;
        QRect frame; // where the frame lies in it
    };
    const Case cases[] = {
        {"raster, frame size", raster, {320, 180}, {0, 0, 320, 180}},
        {"raster, twice the frame size", raster, {640, 360}, {0, 0, 640, 360}},
        {"raster, letterboxed", raster, {320, 240}, {0, 30, 320, 180}},
        {"raster, pillarboxed and scaled", raster, {600, 270}, {60, 0, 480, 270}},
        {"GL, frame size", gl, {320, 180}, {0, 0, 320, 180}},
        {"GL, letterboxed", gl, {320, 240}, {0, 30, 320, 180}},
    };
    for (const Case& c : cases)
        for (const bool bgrx : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (bgrx ? ", 32-bit frame" : ", 24-bit frame"));
            QWidget top(nullptr, Qt::FramelessWindowHint);
            top.setGeometry(QRect(QPoint(40, 30), c.window + QSize(0, 10)));
            auto mailbox = std::make_shared<FrameMailbox>();
            QWidget* video = c.make(mailbox);
            video->setParent(&top);
            video->setGeometry(QRect(QPoint(0, 10), c.window));
            auto* marks = new Marks(&top);
            marks->setGeometry(video->geometry());
            marks->raise();
            top.show();
            mailbox->store(patternFrame(bgrx));
            const QRect picture(top.geometry().topLeft() + QPoint(0, 10), c.window);
            std::string wrong = "never painted";
            QElapsedTimer waited;
            waited.start();
            while (!wrong.empty() && waited.elapsed() < 10000) {
                QApplication::processEvents(QEventLoop::AllEvents, 50);
                wrong = check(screenAt(picture), c.frame);
            }
            EXPECT_EQ(wrong, "");
        }
}

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// The raster window paints where the frame's event is handled; the GL one composes through
// the top-level window's own update request.
TEST(VideoWindowOverlay, ANewFrameIsPaintedOnItsOwnEventWithoutAnotherTrip) {
    QWidget top(nullptr, Qt::FramelessWindowHint);
    top.setGeometry(40, 30, kFrameWidth, kFrameHeight);
    auto mailbox = std::make_shared<FrameMailbox>();
    auto* video = new platform::media::VideoWindowWidget(mailbox);
    video->setParent(&top);
    video->setGeometry(0, 0, kFrameWidth, kFrameHeight);
    top.show();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    PaintCounter counter;
    video->installEventFilter(&counter);
    for (int frame = 1; frame <= 3; ++frame) {
        mailbox->store(patternFrame(frame % 2 == 0));
        // Only the mailbox's queued call is delivered, nothing else the loop holds.
        QCoreApplication::sendPostedEvents(video, QEvent::MetaCall);
        EXPECT_EQ(counter.paints, frame);
    }
    video->removeEventFilter(&counter);
}

// A frame's call still queued when its window goes is dropped with it, and a frame stored
// after that asks no window at all (the sanitizer build sees any touch of the freed window).
TEST(VideoWindowOverlay, AWindowThatGoesWithAFrameOnItsWayIsNotTouched) {
    auto mailbox = std::make_shared<FrameMailbox>();
    for (int pending = 0; pending < 2; ++pending) {
        auto* video = new platform::media::VideoWindowWidget(mailbox);
        video->resize(kFrameWidth, kFrameHeight);
        mailbox->store(patternFrame(false)); // its call queued, not yet run
        delete video;
        mailbox->store(patternFrame(true));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    EXPECT_EQ(mailbox->stored(), 4u);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gst_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
