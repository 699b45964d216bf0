// Both video windows in a real X server, each with a non-native sibling stacked above it that
// paints bands and a line as the reading-aid overlay does: read back from the screen, the
// overlay's rows are exact and the frame shows everywhere else.
#include "platform/GstHandles.h"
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

platform::GstSamplePtr patternFrame() {
    const int stride = 3 * kFrameWidth;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(stride) * kFrameHeight, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const QRgb p = framePixel(x, y);
            uint8_t* px = map.data + y * stride + 3 * x;
            px[0] = uint8_t(qRed(p));
            px[1] = uint8_t(qGreen(p));
            px[2] = uint8_t(qBlue(p));
        }
    gst_buffer_unmap(buffer, &map);
    platform::GstCapsPtr caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGB",
                                                  "width", G_TYPE_INT, kFrameWidth, "height",
                                                  G_TYPE_INT, kFrameHeight, nullptr));
    platform::GstSamplePtr sample(gst_sample_new(buffer, caps.get(), nullptr, nullptr));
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

// The first wrong pixel, or an empty string.
std::string check(const QImage& shot, int scale) {
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QRgb want = framePixel(x / scale, y / scale);
            if (y < kBandRows)
                want = qRgb(0, 0, 0);
            else if (y == kLineRow)
                want = qRgb(255, 0, 0);
            if (shot.pixel(x, y) != want)
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    return {};
}

} // namespace

TEST(VideoWindowOverlay, MarksAboveTheVideoWindowLieExactlyOverTheFrame) {
    struct Case {
        const char* what;
        std::function<QWidget*(std::shared_ptr<FrameMailbox>)> make;
        int scale;
    };
    const Case cases[] = {
        {"raster, frame size",
         [](auto m) { return new platform::media::VideoWindowWidget(std::move(m)); }, 1},
        {"raster, twice the frame size",
         [](auto m) { return new platform::media::VideoWindowWidget(std::move(m)); }, 2},
        {"GL, frame size", [](auto m) { return new platform::media::GlVideoWindow(std::move(m)); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QSize size(kFrameWidth * c.scale, kFrameHeight * c.scale);
        QWidget top(nullptr, Qt::FramelessWindowHint);
        top.setGeometry(QRect(QPoint(40, 30), size + QSize(0, 10)));
        auto mailbox = std::make_shared<FrameMailbox>();
        QWidget* video = c.make(mailbox);
        video->setParent(&top);
        video->setGeometry(QRect(QPoint(0, 10), size));
        auto* marks = new Marks(&top);
        marks->setGeometry(video->geometry());
        marks->raise();
        top.show();
        mailbox->store(patternFrame());
        const QRect picture(top.geometry().topLeft() + QPoint(0, 10), size);
        std::string wrong = "never painted";
        QElapsedTimer waited;
        waited.start();
        while (!wrong.empty() && waited.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            wrong = check(screenAt(picture), c.scale);
        }
        EXPECT_EQ(wrong, "");
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gst_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
