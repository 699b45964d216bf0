// The SIMD enlarger against bilinear interpolation worked out in floating point, on noise
// (every wrong neighbour or shifted centre shows), at the sizes of a full screen and at sizes
// that leave odd columns and rows at the edges; and a clipped part equal to the same part of
// the whole, so that a window painted in pieces shows no seams.
#include "platform/media/ScaleUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using platform::media::ScaleUp;

namespace {

constexpr uint8_t kCanary = 0xA5;

struct Picture {
    QSize size;
    int stride; // bytes, with room to spare after each row
    std::vector<uint8_t> bytes;

    Picture(QSize s, int spare) : size(s), stride(4 * s.width() + spare) {
        bytes.assign(size_t(stride) * size_t(s.height()), kCanary);
    }
    uint8_t* at(int x, int y) { return bytes.data() + size_t(y) * stride + 4 * size_t(x); }
    int channel(int x, int y, int c) const { return bytes[size_t(y) * stride + 4 * x + c]; }
};

Picture noise(QSize size, unsigned seed) {
    Picture p(size, 0); // rows end where the buffer does: a read past one is caught
    std::mt19937 random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < 4 * size.width(); ++x)
            p.at(0, y)[x] = uint8_t(random());
    return p;
}

// Pixel centres aligned, clamped at the edges.
double bilinear(const Picture& p, QSize to, int x, int y, int c) {
    const auto source = [](int i, int from, int out) {
        return std::clamp((i + 0.5) * from / out - 0.5, 0.0, double(from - 1));
    };
    const double sx = source(x, p.size.width(), to.width());
    const double sy = source(y, p.size.height(), to.height());
    const int x0 = std::min(int(sx), p.size.width() - 2),
              y0 = std::min(int(sy), p.size.height() - 2);
    const double fx = sx - x0, fy = sy - y0;
    const auto row = [&](int yy) {
        return p.channel(x0, yy, c) * (1 - fx) + p.channel(x0 + 1, yy, c) * fx;
    };
    return row(y0) * (1 - fy) + row(y0 + 1) * fy;
}

// What is wrong with `out` (the picture of `to`, of which `clip` was written), or "".
std::string compare(const Picture& in, QSize to, const Picture& out, const QRect& clip) {
    double total = 0;
    long count = 0;
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x < to.width(); ++x)
            for (int c = 0; c < 4; ++c) {
                const int seen = out.channel(x, y, c);
                if (!clip.contains(x, y)) {
                    if (seen != kCanary)
                        return "written outside the clip at " + std::to_string(x) + "," +
                               std::to_string(y);
                    continue;
                }
                // Weights in 64ths move a sample by at most 1/128 of a pixel each way: on
                // noise that is up to two levels across and two down, plus one of rounding.
                const double error = std::abs(seen - bilinear(in, to, x, y, c));
                if (error > 5.0)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " channel " +
                           std::to_string(c) + " off by " + std::to_string(error);
                total += error;
                ++count;
            }
    for (int y = 0; y < to.height(); ++y)
        for (int b = 4 * to.width(); b < out.stride; ++b)
            if (out.bytes[size_t(y) * out.stride + b] != kCanary)
                return "written past the row's end in row " + std::to_string(y);
    if (count && total / count > 0.75)
        return "off on average by " + std::to_string(total / count);
    return {};
}

} // namespace

TEST(ScaleUp, EnlargesLikeBilinearInterpolationAndClipsWithoutSeams) {
    if (!ScaleUp::applies(QSize(2, 2), QSize(2, 2)))
        GTEST_SKIP() << "no AVX2 on this machine: the window uses libyuv's scaler";
    struct Case {
        QSize from, to;
    } cases[] = {
        {{1280, 720}, {1795, 1010}}, // full screen under the strip
        {{1280, 720}, {3715, 2090}}, // a 3840 x 2160 screen
        {{320, 180}, {480, 270}},
        {{7, 5}, {23, 11}}, // narrower than one vector: all at the edges
        {{17, 9}, {17, 9}}, // the same size: the frame itself
        {{3, 2}, {100, 3}}, // a large factor across, almost none down
        {{2, 2}, {9, 8}},
    };
    // Both kinds of steps, where the machine has the wide ones, and both kinds of stores.
    using Stores = ScaleUp::Stores;
    for (const bool wide : {true, false})
        for (const Stores stores : {Stores::Streaming, Stores::Cached})
            for (const Case& k : cases) {
                SCOPED_TRACE(
                    std::to_string(k.from.width()) + "x" + std::to_string(k.from.height()) +
                    " to " + std::to_string(k.to.width()) + "x" + std::to_string(k.to.height()) +
                    (wide ? " (AVX-512 where the machine has it)" : " (AVX2)") +
                    (stores == Stores::Streaming ? ", streaming stores" : ", cached stores"));
                const Picture in = noise(k.from, unsigned(k.to.width()));
                ScaleUp up;
                up.setAvx512(wide);
                up.setStores(stores);
                Picture whole(k.to, 8);
                const QRect all(QPoint(), k.to);
                ASSERT_TRUE(up.scale(in.bytes.data(), in.stride, k.from, k.to, all, whole.at(0, 0),
                                     whole.stride));
                EXPECT_EQ(compare(in, k.to, whole, all), "");
                // Pieces at odd places, the last at the right and bottom edges, from the same
                // scaler.
                const int w = k.to.width(), h = k.to.height();
                for (const QRect& piece :
                     {QRect(w / 3, h / 4, std::max(1, w / 3 + 5), std::max(1, h / 2)),
                      QRect(w - std::max(1, w / 5), h - 1, std::max(1, w / 5), 1),
                      QRect(0, 0, 1, h)}) {
                    Picture part(k.to, 8);
                    const QRect clip = piece.intersected(all);
                    ASSERT_TRUE(up.scale(in.bytes.data(), in.stride, k.from, k.to, clip,
                                         part.at(clip.x(), clip.y()), part.stride));
                    for (int y = clip.top(); y <= clip.bottom(); ++y)
                        ASSERT_EQ(std::memcmp(part.at(clip.x(), y), whole.at(clip.x(), y),
                                              4 * size_t(clip.width())),
                                  0)
                            << "row " << y << " of the piece differs from the whole picture's";
                    EXPECT_EQ(compare(in, k.to, part, clip), "");
                }
            }
}

TEST(ScaleUp, LeavesWhatItCannotEnlargeToTheOtherScaler) {
    ScaleUp up;
    Picture in = noise(QSize(64, 36), 1), out(QSize(64, 36), 0);
    const auto refuses = [&](QSize from, QSize to, QRect clip) {
        const bool done =
            up.scale(in.bytes.data(), in.stride, from, to, clip, out.at(0, 0), out.stride);
        return !done && std::all_of(out.bytes.begin(), out.bytes.end(),
                                    [](uint8_t b) { return b == kCanary; });
    };
    EXPECT_TRUE(refuses({64, 36}, {32, 36}, {0, 0, 32, 36})); // narrower
    EXPECT_TRUE(refuses({64, 36}, {64, 18}, {0, 0, 64, 18})); // lower
    EXPECT_TRUE(refuses({1, 36}, {64, 36}, {0, 0, 64, 36}));  // one column: no pair
    EXPECT_TRUE(refuses({64, 36}, {64, 36}, {60, 0, 8, 36})); // a clip outside the picture
    EXPECT_TRUE(refuses({64, 36}, {64, 36}, {}));             // nothing to write
}
