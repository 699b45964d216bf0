// YUYV as the camera sends it, converted only where the window reads it: into the window's
// buffer at 1:1 and as it is enlarged, through the video window (its snapshots too) and for
// the grabber's callback (MJPEG too); each pixel-exact against the conversion of the whole
// frame, on noise, at odd sizes, padded rows and clips that start inside a pair.
#include "platform/base/GstHandles.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"
#include "platform/media/FrameMailbox.h"
#include "platform/media/JpegToRgb.h"
#include "platform/media/SampleGrabber.h"
#include "platform/media/ScaleUp.h"
#include "platform/media/StreamPipeline.h"
#include "platform/media/VideoWindowWidget.h"
#include "platform/media/Yuy2ToRgb.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <gst/video/video.h>
#include <gtest/gtest.h>
#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

using platform::media::FramePixels;
using platform::media::RasterBlit;
using platform::media::ScaleUp;
using platform::media::Yuy2ToRgb;

namespace {

constexpr uint32_t kCanary = 0xFF5A5A5A;

// A frame of noise in `pixels` with `spare` bytes after each row.
struct Frame {
    QSize size;
    int stride;
    std::vector<uint8_t> bytes;

    Frame(QSize s, FramePixels pixels, int spare, unsigned seed)
        : size(s), stride(int(platform::media::minimumStride(pixels, s.width())) + spare),
          bytes(size_t(stride) * size_t(s.height())) {
        std::mt19937 random(seed);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        if (pixels == FramePixels::Bgrx) // opaque, as every frame of ours is
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x)
                    bytes[size_t(y) * stride + 4 * x + 3] = 0xFF;
    }
};

// The whole frame in 32-bit words, by the conversion the streaming thread made before.
QImage reference(const Frame& f, FramePixels pixels) {
    QImage out(f.size, QImage::Format_RGB32);
    const int outStride = int(out.bytesPerLine());
    switch (pixels) {
    case FramePixels::Yuy2:
        EXPECT_TRUE(Yuy2ToRgb::toBgrx(f.bytes.data(), f.stride, out.bits(), outStride,
                                      f.size.width(), f.size.height()));
        break;
    case FramePixels::Rgb:
        libyuv::RAWToARGB(f.bytes.data(), f.stride, out.bits(), outStride, f.size.width(),
                          f.size.height());
        break;
    case FramePixels::Bgrx:
        libyuv::ARGBCopy(f.bytes.data(), f.stride, out.bits(), outStride, f.size.width(),
                         f.size.height());
        break;
    case FramePixels::Jpeg:
        ADD_FAILURE() << "no rows to compare";
        break;
    }
    return out;
}

const char* nameOf(FramePixels pixels) {
    return pixels == FramePixels::Yuy2 ? "YUYV" : pixels == FramePixels::Rgb ? "RGB" : "BGRx";
}

// What differs between `got` and `want` inside `inside`, or canary pixels outside it, or "".
std::string difference(const QImage& got, const QImage& want, const QRegion& inside,
                       QPoint wantAt = {}) {
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const uint32_t seen = reinterpret_cast<const uint32_t*>(got.constScanLine(y))[x];
            const QPoint at(x, y);
            const uint32_t expected = inside.contains(at)
                                          ? reinterpret_cast<const uint32_t*>(
                                                want.constScanLine(y - wantAt.y()))[x - wantAt.x()]
                                          : kCanary;
            if (seen != expected)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) +
                       (inside.contains(at) ? " differs" : " written outside the clip");
        }
    return {};
}

} // namespace

TEST(ShownYuyv, GoesIntoTheWindowsBufferAsTheWholeFrameConvertsIt) {
    struct Case {
        QSize size;
        int spare;  // bytes after each row
        QPoint at;  // where the frame lies in the buffer
        QRect clip; // the part the painter may write, in the buffer; empty: all of it
    };
    const Case cases[] = {
        {{1, 1}, 0, {0, 0}, {}},
        {{1, 1}, 4, {3, 2}, {}},
        {{2, 1}, 0, {1, 0}, {}},
        {{3, 3}, 0, {0, 0}, {1, 0, 2, 3}},  // the clip starts on a pair's second pixel
        {{7, 5}, 12, {2, 1}, {4, 2, 3, 3}}, // odd width, padded rows, clip inside a pair
        {{33, 9}, 0, {5, 3}, {6, 4, 31, 5}},
        {{1280, 720}, 0, {4, 70}, {}},
    };
    for (const FramePixels pixels : {FramePixels::Yuy2, FramePixels::Rgb, FramePixels::Bgrx}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(pixels)) + " " + std::to_string(c.size.width()) + "x" +
                         std::to_string(c.size.height()));
            const Frame frame(c.size, pixels, c.spare, 7);
            QImage window(c.size + QSize(c.at.x() + 3, c.at.y() + 2), QImage::Format_RGB32);
            window.fill(kCanary);
            QPainter painter(&window);
            QRegion inside(QRect(c.at, c.size));
            if (!c.clip.isEmpty()) {
                painter.paintEngine()->setSystemClip(QRegion(c.clip));
                inside &= QRegion(c.clip);
            }
            painter.translate(c.at);
            ASSERT_TRUE(
                RasterBlit::frame(painter, frame.bytes.data(), frame.stride, c.size, pixels));
            painter.end();
            EXPECT_EQ(difference(window, reference(frame, pixels), inside, c.at), "");
        }
    }
}

TEST(ShownYuyv, EnlargedAsItsConversionIsInOnePass) {
    if (!ScaleUp::applies(QSize(2, 2), QSize(2, 2)))
        GTEST_SKIP() << "no AVX2 here";
    struct Case {
        QSize from, to;
        int spare;
        QRect clip; // empty: the whole picture
    };
    const Case cases[] = {
        {{2, 2}, {5, 3}, 0, {}},
        {{3, 2}, {7, 7}, 4, {}},
        {{5, 3}, {17, 9}, 0, {5, 1, 9, 7}}, // odd width, clip from inside a pair
        {{33, 9}, {100, 41}, 8, {1, 0, 98, 41}},
        {{1280, 720}, {1795, 1010}, 0, {}},
        {{1280, 720}, {3715, 2090}, 0, {1004, 3, 2000, 1500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.width()) + "x" + std::to_string(c.from.height()) +
                     " to " + std::to_string(c.to.width()) + "x" + std::to_string(c.to.height()));
        const Frame frame(c.from, FramePixels::Yuy2, c.spare, 11);
        const QImage converted = reference(frame, FramePixels::Yuy2);
        const QRect clip = c.clip.isEmpty() ? QRect(QPoint(), c.to) : c.clip;
        QImage want(c.to, QImage::Format_RGB32), got(c.to, QImage::Format_RGB32);
        want.fill(kCanary);
        got.fill(kCanary);
        ScaleUp one, other;
        ASSERT_TRUE(one.scale(converted.constBits(), int(converted.bytesPerLine()), c.from, c.to,
                              clip, want.bits() + want.bytesPerLine() * clip.y() + 4 * clip.x(),
                              int(want.bytesPerLine())));
        ASSERT_TRUE(other.scale(frame.bytes.data(), frame.stride, c.from, c.to, clip,
                                got.bits() + got.bytesPerLine() * clip.y() + 4 * clip.x(),
                                int(got.bytesPerLine()), ScaleUp::Source::Yuy2));
        EXPECT_EQ(difference(got, want, QRegion(clip)), "");
    }
}

namespace {

platform::base::GstSamplePtr sampleOf(const Frame& f, const char* format) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, gst_video_format_from_string(format), guint(f.size.width()),
                              guint(f.size.height()));
    EXPECT_EQ(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), f.stride);
    GstBuffer* buffer = gst_buffer_new_memdup(f.bytes.data(), f.bytes.size());
    const platform::base::GstCapsPtr caps(gst_video_info_to_caps(&info));
    platform::base::GstSamplePtr sample(gst_sample_new(buffer, caps.get(), nullptr, nullptr));
    gst_buffer_unref(buffer);
    return sample;
}

QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(kCanary);
    widget.render(&image);
    return image;
}

} // namespace

TEST(ShownYuyv, TheVideoWindowShowsAndGrabsItAsTheConvertedFrame) {
    // Rows of whole pairs with no padding, as a camera's YUYV and its default stride are.
    const Frame yuyv(QSize(64, 36), FramePixels::Yuy2, 0, 3);
    const QImage converted = reference(yuyv, FramePixels::Yuy2);
    Frame bgrx(yuyv.size, FramePixels::Bgrx, 0, 3);
    std::memcpy(bgrx.bytes.data(), converted.constBits(), bgrx.bytes.size());
    ASSERT_EQ(converted.bytesPerLine(), bgrx.stride);

    auto mailbox = std::make_shared<platform::media::FrameMailbox>();
    platform::media::VideoWindowWidget window(mailbox);
    const auto show = [&](const Frame& f, const char* format) {
        mailbox->store(sampleOf(f, format));
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
    };
    // At 1:1, into a plain image (the window's buffer) and through grab() (a snapshot, a
    // frozen picture); then enlarged, with bars beside it.
    for (const QSize size : {QSize(64, 36), QSize(200, 90)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window.resize(size);
        show(bgrx, "BGRx");
        const QImage want = rendered(window);
        const QImage wantGrab = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        show(yuyv, "YUY2");
        EXPECT_EQ(difference(rendered(window), want, QRegion(window.rect())), "");
        EXPECT_EQ(difference(window.grab().toImage().convertToFormat(QImage::Format_RGB32),
                             wantGrab, QRegion(window.rect())),
                  "");
        if (size == yuyv.size) {
            EXPECT_EQ(difference(want, converted, QRegion(window.rect())), "");
        }
    }
}

namespace {

// Keeps the last frame the grabber handed over.
class LastFrame : public platform::com::ComObject<ISampleGrabberCB> {
public:
    HRESULT SampleCB(double, IMediaSample*) override { return S_OK; }
    HRESULT BufferCB(double, BYTE* buffer, long length) override {
        const std::lock_guard lock(mutex);
        bytes.assign(buffer, buffer + length);
        ++frames;
        return S_OK;
    }
    std::mutex mutex;
    std::vector<uint8_t> bytes;
    std::atomic<int> frames{0};
};

} // namespace

TEST(ShownYuyv, PassesToTheWindowAsItCameAndTheGrabbersCallbackStillGetsRgb24) {
    using platform::base::GstElementPtr;
    struct Case {
        const char* what;
        const char* camera; // what the simulated camera sends
        const char* shown;  // the caps' name that reaches the window
        // The 24-bit frame owed to the callback, from what the window got.
        std::function<bool(const uint8_t*, size_t, int, uint8_t*)> rgb;
    };
    const Case cases[] = {
        {"YUYV", "video/x-raw,format=YUY2,width=1280,height=720", "video/x-raw",
         [](const uint8_t* frame, size_t, int stride, uint8_t* rgb) {
             return Yuy2ToRgb().convert(frame, stride, rgb, 3 * 1280, 1280, 720);
         }},
        {"MJPEG", "video/x-raw,width=1280,height=720 ! jpegenc", "image/jpeg",
         [](const uint8_t* frame, size_t size, int, uint8_t* rgb) {
             return platform::media::JpegToRgb().decode(frame, size, rgb, 1280, 720, 3 * 1280) ==
                    platform::media::JpegToRgb::Result::Ok;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GError* error = nullptr;
        platform::media::StreamParts parts;
        parts.source = platform::base::ownElement(gst_parse_bin_from_description(
            (std::string("tavelinsimsrc num-buffers=1 ! ") + c.camera + " ! identity").c_str(),
            TRUE, &error));
        if (error)
            g_error_free(error);
        ASSERT_TRUE(parts.source);
        auto grabber =
            ComPtr<platform::media::SampleGrabber>::adopt(new platform::media::SampleGrabber);
        auto callback = ComPtr<LastFrame>::adopt(new LastFrame);
        ASSERT_EQ(grabber->SetCallback(callback.get(), 1), S_OK);
        // The grabber's and the renderer's parts, as a preview's chain puts them in.
        auto mailbox = std::make_shared<platform::media::FrameMailbox>();
        grabber->describe(parts);
        parts.window = mailbox;
        platform::media::StreamPipeline pipeline({}, {});
        ASSERT_EQ(pipeline.build(std::move(parts)), S_OK);
        ASSERT_EQ(pipeline.start(), S_OK);
        platform::base::GstSamplePtr sample;
        for (int tries = 0; tries < 1000 && !sample; ++tries) {
            sample = mailbox->newest();
            if (!sample)
                g_usleep(10000);
        }
        pipeline.stop();
        ASSERT_TRUE(sample);

        const GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(sample.get()), 0);
        EXPECT_TRUE(gst_structure_has_name(s, c.shown));
        GstVideoInfo info;
        const bool raw = gst_structure_has_name(s, "video/x-raw") &&
                         gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get()));
        if (raw) {
            EXPECT_EQ(GST_VIDEO_INFO_FORMAT(&info), GST_VIDEO_FORMAT_YUY2);
        }
        const platform::base::GstBufferMapping map(gst_sample_get_buffer(sample.get()),
                                                   GST_MAP_READ);
        ASSERT_TRUE(map.ok());
        std::vector<uint8_t> want(size_t(3) * 1280 * 720);
        ASSERT_TRUE(c.rgb(map.data(), map.size(), raw ? GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) : 0,
                          want.data()));
        const std::lock_guard lock(callback->mutex);
        EXPECT_EQ(callback->frames, 1);
        EXPECT_TRUE(callback->bytes == want);
        grabber->SetCallback(nullptr, 1);
    }
}
