// MJPEG as the camera sends it, decoded only where the window reads it: straight into the
// window's buffer when a paint covers the whole frame, through a decoded copy for a part of
// it, as it is enlarged and through grab(); each pixel-exact against the decoded frame. A frame
// that does not decode there counts once as not shown.
#include "platform/base/GstHandles.h"
#include "platform/media/FrameMailbox.h"
#include "platform/media/JpegToRgb.h"
#include "platform/media/VideoWindowWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <gst/video/video.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using platform::media::FrameMailbox;
using platform::media::JpegToRgb;
using platform::media::RasterBlit;

namespace {

constexpr uint32_t kCanary = 0xFF5A5A5A;

// A picture with edges and noise, as a camera's JPEG of `size`; or `smooth`, with nothing
// finer than its bands of 16 pixels, which any good scaling makes alike.
std::vector<uint8_t> jpegOf(QSize size, bool smooth = false) {
    std::vector<uint8_t> rgb(size_t(3) * size.width() * size.height());
    std::mt19937 random(5);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            for (int c = 0; c < 3; ++c)
                rgb[size_t(3) * (y * size.width() + x) + c] =
                    smooth ? uint8_t(128 + 100 * std::sin((x + 2 * y) / (16.0 + 8 * c)))
                           : uint8_t(((x / 4 + y / 3 + c) % 2) * 160 + random() % 64);
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long length = 0;
    std::vector<uint8_t> out;
    if (encoder && tjCompress2(encoder, rgb.data(), size.width(), 3 * size.width(), size.height(),
                               TJPF_RGB, &jpeg, &length, TJSAMP_422, 85, 0) == 0)
        out.assign(jpeg, jpeg + length);
    tjFree(jpeg);
    tjDestroy(encoder);
    return out;
}

platform::base::GstSamplePtr jpegSample(const std::vector<uint8_t>& jpeg, QSize size) {
    const platform::base::GstCapsPtr caps(gst_caps_new_simple("image/jpeg", "width", G_TYPE_INT,
                                                              size.width(), "height", G_TYPE_INT,
                                                              size.height(), nullptr));
    GstBuffer* buffer = gst_buffer_new_memdup(jpeg.data(), jpeg.size());
    platform::base::GstSamplePtr sample(gst_sample_new(buffer, caps.get(), nullptr, nullptr));
    gst_buffer_unref(buffer);
    return sample;
}

// The same frame decoded beforehand, as the streaming thread made it for the window before.
platform::base::GstSamplePtr bgrxSample(const std::vector<uint8_t>& jpeg, QSize size) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_BGRx, guint(size.width()),
                              guint(size.height()));
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    {
        const platform::base::GstBufferMapping map(buffer, GST_MAP_WRITE);
        EXPECT_EQ(JpegToRgb().decode(jpeg.data(), jpeg.size(), map.data(), size.width(),
                                     size.height(), GST_VIDEO_INFO_PLANE_STRIDE(&info, 0),
                                     JpegToRgb::Pixels::Bgrx),
                  JpegToRgb::Result::Ok);
    }
    const platform::base::GstCapsPtr caps(gst_video_info_to_caps(&info));
    platform::base::GstSamplePtr sample(gst_sample_new(buffer, caps.get(), nullptr, nullptr));
    gst_buffer_unref(buffer);
    return sample;
}

QImage rendered(QWidget& widget, const QRegion& part = {}) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(kCanary);
    widget.render(&image, QPoint(), part);
    return image;
}

std::string firstDifference(const QImage& got, const QImage& want) {
    if (got.size() != want.size())
        return "sizes differ";
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

} // namespace

TEST(ShownJpeg, TheVideoWindowShowsAndGrabsItAsTheDecodedFrame) {
    for (const QSize frame : {QSize(64, 36), QSize(33, 17)}) {
        const std::vector<uint8_t> jpeg = jpegOf(frame);
        ASSERT_FALSE(jpeg.empty());
        auto mailbox = std::make_shared<FrameMailbox>();
        platform::media::VideoWindowWidget window(mailbox);
        const auto show = [&](platform::base::GstSamplePtr sample) {
            mailbox->store(std::move(sample));
            QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
        };
        // At 1:1, the whole frame (decoded into the buffer) and a part of it (through the
        // decoded copy); then enlarged, with bars beside it.
        for (const QSize size : {frame, QSize(200, 90)}) {
            SCOPED_TRACE(std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                         " in " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            window.resize(size);
            const QRegion part(QRect(3, 2, 11, 9));
            show(bgrxSample(jpeg, frame));
            const QImage want = rendered(window);
            const QImage wantPart = rendered(window, part);
            const QImage wantGrab = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            show(jpegSample(jpeg, frame));
            EXPECT_EQ(firstDifference(rendered(window), want), "");
            EXPECT_EQ(firstDifference(rendered(window, part), wantPart), "");
            EXPECT_EQ(firstDifference(window.grab().toImage().convertToFormat(QImage::Format_RGB32),
                                      wantGrab),
                      "");
        }
        EXPECT_EQ(mailbox->unread(), 0u);
    }
}

TEST(ShownJpeg, AFrameThatDoesNotDecodeCountsOnceAsNotShown) {
    const QSize frame(64, 36);
    const std::vector<uint8_t> jpeg = jpegOf(frame);
    auto mailbox = std::make_shared<FrameMailbox>();
    platform::media::VideoWindowWidget window(mailbox);
    window.resize(frame);
    const auto show = [&](const std::vector<uint8_t>& bytes) {
        mailbox->store(jpegSample(bytes, frame));
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
    };
    show(std::vector<uint8_t>(2048, 0x5A));
    // Painted twice, as a repaint would: nothing decodes, nothing crashes, one frame unread.
    rendered(window);
    rendered(window);
    window.grab();
    EXPECT_EQ(mailbox->unread(), 1u);
    // Cut after its header, a frame shows as far as it decodes.
    show({jpeg.begin(), jpeg.begin() + jpeg.size() / 2});
    rendered(window);
    show(jpeg);
    rendered(window);
    EXPECT_EQ(mailbox->unread(), 1u);
    EXPECT_EQ(mailbox->stored(), 3u);
}

TEST(ShownJpeg, ADecoderWritesTheWindowsBufferOnlyWhereThePainterMayWriteAllOfTheFrame) {
    struct Case {
        const char* what;
        QRegion clip; // empty: none
        bool whole;
    };
    const QRect frame(QPoint(4, 3), QSize(20, 10));
    const Case cases[] = {
        {"no clip", {}, true},
        {"a clip around the frame", QRegion(frame.adjusted(-1, -1, 1, 1)), true},
        {"a clip of the frame in two parts",
         QRegion(QRect(4, 3, 20, 4)) + QRegion(QRect(4, 7, 20, 6)), true},
        {"a clip that leaves out a corner", QRegion(frame) - QRegion(QRect(23, 12, 1, 1)), false},
        {"a clip beside the frame", QRegion(QRect(0, 0, 3, 3)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(32, 16, QImage::Format_RGB32);
        QPainter painter(&image);
        if (!c.clip.isEmpty())
            painter.paintEngine()->setSystemClip(c.clip);
        painter.translate(frame.topLeft());
        int stride = 0;
        uint8_t* at = RasterBlit::wholeFrame(painter, frame.size(), stride);
        painter.end();
        EXPECT_EQ(at != nullptr, c.whole);
        if (at) {
            EXPECT_EQ(at, image.bits() + image.bytesPerLine() * frame.y() + 4 * frame.x());
            EXPECT_EQ(stride, image.bytesPerLine());
        }
    }
    // Nor into a frame that runs past the image, or an image of another form.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        QImage small(format == QImage::Format_RGB32 ? QSize(16, 8) : QSize(32, 16), format);
        QPainter painter(&small);
        painter.translate(frame.topLeft());
        int stride = 0;
        EXPECT_EQ(RasterBlit::wholeFrame(painter, frame.size(), stride), nullptr);
    }
}

TEST(ShownJpeg, TheDecoderMakesItSmallerAtTheSmallestOfItsScalesThatCoversThePicture) {
    struct Case {
        JpegToRgb::Size frame, atLeast, want;
    };
    const Case cases[] = {
        {{1280, 720}, {800, 450}, {800, 450}},   // five eighths
        {{1280, 720}, {700, 400}, {800, 450}},   // nothing between
        {{1280, 720}, {640, 100}, {640, 360}},   // the width decides
        {{1280, 720}, {100, 700}, {1280, 720}},  // the height decides: none covers it
        {{1280, 720}, {1000, 563}, {1120, 630}}, // seven eighths
        {{1280, 720}, {1280, 720}, {1280, 720}},
        {{1280, 720}, {1920, 1080}, {1280, 720}}, // never larger
        {{33, 17}, {5, 5}, {9, 5}},               // sizes rounded up
        {{33, 17}, {1, 1}, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.atLeast.width) + "x" + std::to_string(c.atLeast.height));
        const JpegToRgb::Size got =
            JpegToRgb::smallerSize(c.frame.width, c.frame.height, c.atLeast);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
}

TEST(ShownJpeg, ShownSmallerItIsDecodedSmallerAndLooksAsTheWholeFrameScaledDown) {
    const QSize frame(640, 360);
    const std::vector<uint8_t> jpeg = jpegOf(frame, true);
    auto mailbox = std::make_shared<FrameMailbox>();
    platform::media::VideoWindowWidget window(mailbox);
    const auto show = [&](platform::base::GstSamplePtr sample) {
        mailbox->store(std::move(sample));
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
    };
    // At a scale of the decoder's own, and between two of them (then scaled down the rest).
    for (const QSize size : {QSize(400, 225), QSize(350, 197), QSize(90, 51)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window.resize(size);
        show(bgrxSample(jpeg, frame));
        const QImage want = rendered(window);
        show(jpegSample(jpeg, frame));
        const QImage got = rendered(window);
        long long total = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                ASSERT_NE(a, kCanary) << "pixel " << x << "," << y << " not painted";
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                         std::abs(qBlue(a) - qBlue(b));
            }
        const double mean = double(total) / (3.0 * got.width() * got.height());
        EXPECT_LT(mean, 6.0);
    }
    EXPECT_EQ(mailbox->unread(), 0u);
}
