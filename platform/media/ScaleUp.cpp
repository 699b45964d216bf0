#include "platform/media/ScaleUp.h"

#include <algorithm>
#include <libyuv/convert_argb.h>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#define TAVELIN_SCALE_UP 1
#endif

namespace platform::media {

namespace {

constexpr int kOne = 64; // weights in 64ths: a pair of them fits pmaddubsw's signed byte

// Where output pixel `i` of `to` falls in `from`, pixel centres aligned: the left (or upper)
// source pixel, always with a right neighbour, and the weight of that neighbour.
std::pair<int, int> position(int i, int from, int to) {
    const int64_t fixed = (int64_t(2 * i + 1) * from << 16) / (2 * int64_t(to)) - 32768;
    const int64_t last = int64_t(from - 1) << 16;
    // Rounded to the nearest 64th of a pixel.
    const int64_t p = (std::clamp<int64_t>(fixed, 0, last) + 512) >> 10;
    int left = int(p >> 6);
    int weight = int(p & (kOne - 1));
    if (left >= from - 1) {
        left = from - 2;
        weight = kOne;
    }
    return {left, weight};
}

uint32_t mix(uint32_t a, uint32_t b, int w) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        out |= ((x * (kOne - w) + y * w + kOne / 2) / kOne) << shift;
    }
    return out;
}

#if TAVELIN_SCALE_UP
__attribute__((target("avx2"))) __m256i mix8(__m256i a, __m256i b, __m256i wLow, __m256i wHigh) {
    const __m256i half = _mm256_set1_epi16(kOne / 2);
    const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), wLow);
    const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), wHigh);
    return _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(low, half), 6),
                               _mm256_srli_epi16(_mm256_add_epi16(high, half), 6));
}

template <bool kStream>
__attribute__((target("avx2"))) void mixRows(const uint32_t* a, const uint32_t* b, int count, int w,
                                             uint32_t* out) {
    const __m256i weights = _mm256_set1_epi16(int16_t((w << 8) | (kOne - w)));
    int i = 0;
    for (; i < count && reinterpret_cast<uintptr_t>(out + i) % 32 != 0; ++i)
        out[i] = mix(a[i], b[i], w);
    // The picture is read next by the X server, not by us: where it is larger than the caches
    // it is written past them, without first reading each line in.
    for (; i + 8 <= count; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        if constexpr (kStream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i), mix8(x, y, weights, weights));
        else
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + i), mix8(x, y, weights, weights));
    }
    for (; i < count; ++i)
        out[i] = mix(a[i], b[i], w);
}

// The same mix sixteen pixels at a time: a whole cache line per store, which fills the write
// buffers the picture goes out through in half the time of two halves.
template <bool kStream>
__attribute__((target("avx512bw"))) void mixRowsAvx512(const uint32_t* a, const uint32_t* b,
                                                       int count, int w, uint32_t* out) {
    const __m512i weights = _mm512_set1_epi16(int16_t((w << 8) | (kOne - w)));
    const __m512i half = _mm512_set1_epi16(kOne / 2);
    int i = 0;
    for (; i < count && reinterpret_cast<uintptr_t>(out + i) % 64 != 0; ++i)
        out[i] = mix(a[i], b[i], w);
    for (; i + 16 <= count; i += 16) {
        const __m512i x = _mm512_loadu_si512(a + i);
        const __m512i y = _mm512_loadu_si512(b + i);
        const __m512i low = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(x, y), weights);
        const __m512i high = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(x, y), weights);
        const __m512i mixed =
            _mm512_packus_epi16(_mm512_srli_epi16(_mm512_add_epi16(low, half), 6),
                                _mm512_srli_epi16(_mm512_add_epi16(high, half), 6));
        if constexpr (kStream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i), mixed);
        else
            _mm512_store_si512(reinterpret_cast<__m512i*>(out + i), mixed);
    }
    for (; i < count; ++i)
        out[i] = mix(a[i], b[i], w);
}

__attribute__((target("avx2"))) void filterRowAvx2(const uint32_t* row, int rowWidth,
                                                   const int32_t* x, const uint64_t* weight,
                                                   int count, uint32_t* out) {
    int i = 0;
    // Eight output pixels come from nine neighbouring source pixels when enlarging: two loads
    // and a permutation pick each pixel's pair.
    for (; i + 8 <= count && x[i] + 9 <= rowWidth; i += 8) {
        const __m256i rel = _mm256_sub_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)), _mm256_set1_epi32(x[i]));
        const uint32_t* at = row + x[i];
        const __m256i left = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), rel);
        const __m256i right = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)), rel);
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i));
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i + 4));
        // The byte unpacking takes pixels 0, 1, 4, 5 and then 2, 3, 6, 7.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            mix8(left, right, _mm256_permute2x128_si256(w0, w1, 0x20),
                                 _mm256_permute2x128_si256(w0, w1, 0x31)));
    }
    for (; i < count; ++i)
        out[i] = mix(row[x[i]], row[x[i] + 1], int(weight[i] >> 8 & 0xFF));
}

// The same filter sixteen pixels at a time: it costs twice the mix down at a full-screen
// enlargement, and a step of the same instructions makes twice the pixels.
__attribute__((target("avx512bw"))) void filterRowAvx512(const uint32_t* row, int rowWidth,
                                                         const int32_t* x, const uint64_t* weight,
                                                         int count, uint32_t* out) {
    const __m512i half = _mm512_set1_epi16(kOne / 2);
    // The byte unpacking takes pixels 0, 1, 4, 5, 8, 9, 12, 13 and then the others.
    const __m512i lowPixels = _mm512_setr_epi64(0, 1, 4, 5, 8, 9, 12, 13);
    const __m512i highPixels = _mm512_setr_epi64(2, 3, 6, 7, 10, 11, 14, 15);
    int i = 0;
    for (; i + 16 <= count && x[i] + 17 <= rowWidth; i += 16) {
        const __m512i rel = _mm512_sub_epi32(_mm512_loadu_si512(x + i), _mm512_set1_epi32(x[i]));
        const uint32_t* at = row + x[i];
        // The zero-masking form: GCC 12 warns of the plain one's undefined start value.
        const __m512i left = _mm512_maskz_permutexvar_epi32(0xFFFF, rel, _mm512_loadu_si512(at));
        const __m512i right =
            _mm512_maskz_permutexvar_epi32(0xFFFF, rel, _mm512_loadu_si512(at + 1));
        const __m512i w0 = _mm512_loadu_si512(weight + i);
        const __m512i w1 = _mm512_loadu_si512(weight + i + 8);
        const __m512i low = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(left, right),
                                                 _mm512_permutex2var_epi64(w0, lowPixels, w1));
        const __m512i high = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(left, right),
                                                  _mm512_permutex2var_epi64(w0, highPixels, w1));
        _mm512_storeu_si512(
            out + i, _mm512_packus_epi16(_mm512_srli_epi16(_mm512_add_epi16(low, half), 6),
                                         _mm512_srli_epi16(_mm512_add_epi16(high, half), 6)));
    }
    // The rest, and a last stretch too close to the row's end for a whole load, eight at a
    // time or one by one.
    filterRowAvx2(row, rowWidth, x + i, weight + i, count - i, out + i);
}
#endif

} // namespace

bool ScaleUp::applies(QSize from, QSize to) {
#if TAVELIN_SCALE_UP
    static const bool avx2 = __builtin_cpu_supports("avx2");
#else
    constexpr bool avx2 = false;
#endif
    return avx2 && from.width() >= 2 && from.height() >= 2 && to.width() >= from.width() &&
           to.height() >= from.height();
}

void ScaleUp::columns(int fromWidth, int toWidth) {
    if (fromWidth == m_fromWidth && toWidth == m_toWidth)
        return;
    m_fromWidth = fromWidth;
    m_toWidth = toWidth;
    m_x.resize(size_t(toWidth));
    m_weight.resize(size_t(toWidth));
    for (int i = 0; i < toWidth; ++i) {
        const auto [left, w] = position(i, fromWidth, toWidth);
        m_x[size_t(i)] = left;
        m_weight[size_t(i)] = uint64_t(0x0100010001000100) * uint64_t(w) +
                              uint64_t(0x0001000100010001) * uint64_t(kOne - w);
    }
}

void ScaleUp::filterRow(const uint32_t* row, int first, int count, uint32_t* out,
                        bool avx512) const {
#if TAVELIN_SCALE_UP
    (avx512 ? filterRowAvx512 : filterRowAvx2)(row, m_fromWidth, m_x.data() + first,
                                               m_weight.data() + first, count, out);
#else
    (void)avx512;
    for (int i = 0; i < count; ++i)
        out[i] = mix(row[m_x[size_t(first + i)]], row[m_x[size_t(first + i)] + 1],
                     int(m_weight[size_t(first + i)] >> 8 & 0xFF));
#endif
}

bool ScaleUp::scale(const uint8_t* src, int stride, QSize from, QSize to, const QRect& clip,
                    uint8_t* dst, int dstStride, Source source) {
    if (!src || !dst || !applies(from, to) || !QRect(QPoint(), to).contains(clip) || clip.isEmpty())
        return false;
    columns(from.width(), to.width());
    const int count = clip.width();
    for (auto& row : m_rows)
        row.resize(size_t(count));
    m_rowOf[0] = m_rowOf[1] = -1; // the clip's columns differ from the last call's
    // The source columns the clip reads, from the start of their first pair.
    const int firstPair = m_x[size_t(clip.x())] & ~1;
    const int lastColumn = m_x[size_t(clip.right())] + 1;
    if (source == Source::Yuy2)
        m_converted.resize(size_t(from.width()));
    const auto sourceRow = [&](int y) -> const uint32_t* {
        const uint8_t* row = src + int64_t(y) * stride;
        if (source == Source::Bgrx)
            return reinterpret_cast<const uint32_t*>(row);
        // Converted where it is read, into a row that stays in the cache: no pass over the
        // whole frame before the scale.
        libyuv::YUY2ToARGB(row + 2 * firstPair, stride,
                           reinterpret_cast<uint8_t*>(m_converted.data() + firstPair),
                           4 * from.width(), lastColumn - firstPair + 1, 1);
        return m_converted.data();
    };
#if TAVELIN_SCALE_UP
    static const bool machineHasAvx512 = __builtin_cpu_supports("avx512bw");
    const bool avx512 = m_avx512 && machineHasAvx512;
#else
    constexpr bool avx512 = false;
#endif
    const bool stream = m_stores == Stores::Streaming;
    const auto filtered = [&](int y) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (m_rowOf[k] == y)
                return m_rows[k].data();
        // Rows are asked for in order: the older of the two is the one to replace.
        const int k = m_rowOf[0] < m_rowOf[1] ? 0 : 1;
        filterRow(sourceRow(y), clip.x(), count, m_rows[k].data(), avx512);
        m_rowOf[k] = y;
        return m_rows[k].data();
    };
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        const auto [upper, w] = position(y, from.height(), to.height());
        const uint32_t* a = filtered(upper);
        const uint32_t* b = filtered(upper + 1);
        auto* out = reinterpret_cast<uint32_t*>(dst + int64_t(y - clip.top()) * dstStride);
#if TAVELIN_SCALE_UP
        if (avx512)
            (stream ? mixRowsAvx512<true> : mixRowsAvx512<false>)(a, b, count, w, out);
        else
            (stream ? mixRows<true> : mixRows<false>)(a, b, count, w, out);
#else
        for (int i = 0; i < count; ++i)
            out[i] = mix(a[i], b[i], w);
#endif
    }
#if TAVELIN_SCALE_UP
    if (stream)
        _mm_sfence();
#endif
    return true;
}

} // namespace platform::media
