#pragma once
// Enlarges a 32-bit frame, or a YUYV one converted a row at a time as it is read, bilinear,
// with AVX2: each frame row is filtered across once into a row of the enlarged width, and
// each output row mixes the two rows around it straight into the destination. Its filter
// across costs half of libyuv's, and a picture of a 3840 x 2160 screen is written past the
// caches; the caller keeps libyuv's scaler for a machine without AVX2 and for a picture made
// smaller. Where the machine has AVX-512 it goes sixteen pixels a step, the output rows a cache
// line per store.

#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

namespace platform::media {

class ScaleUp {
public:
    // The frame's words: B, G, R, x; or YUYV pairs (BT.601, limited range) made into them.
    enum class Source { Bgrx, Yuy2 };

    // True when this machine and these sizes can use scale(): both sides at least as large as
    // the frame's, the frame at least 2 x 2.
    static bool applies(QSize from, QSize to);
    // Scales `from` (rows `stride` bytes apart) to a picture of `to`, of which only `clip`
    // (inside `to`) is written, at `dst` (the clip's top-left pixel, rows `dstStride` bytes
    // apart). False, having written nothing, where it does not apply.
    bool scale(const uint8_t* src, int stride, QSize from, QSize to, const QRect& clip,
               uint8_t* dst, int dstStride, Source source = Source::Bgrx);
    // Sixteen pixels a step and whole cache lines a store where the machine has AVX-512 (the
    // default); off, the AVX2 steps every machine that enlarges here takes, so that a test
    // checks both here.
    void setAvx512(bool on) { m_avx512 = on; }
    // How the output rows are stored: past the caches (the default), or through them. Past
    // them costs less at both full-screen sizes, the X server's read of the picture included
    // (a 3840 x 2160 screen's a sixth less); the other kind stays for a test to check both.
    enum class Stores { Streaming, Cached };
    void setStores(Stores stores) { m_stores = stores; }

private:
    void columns(int fromWidth, int toWidth);
    void filterRow(const uint32_t* row, int first, int count, uint32_t* out, bool avx512) const;

    int m_fromWidth = 0;
    int m_toWidth = 0;
    std::vector<int32_t> m_x;       // each output column's left source column
    std::vector<uint64_t> m_weight; // and its weights, (64 - f, f) for each of the 4 bytes
    std::vector<uint32_t> m_rows[2];
    std::vector<uint32_t> m_converted; // a YUYV row's columns that the clip reads, in words
    int m_rowOf[2] = {-1, -1};         // the source row each filtered row holds
    bool m_avx512 = true;
    Stores m_stores = Stores::Streaming;
};

} // namespace platform::media
