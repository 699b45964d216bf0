#include "platform/media/JpegToRgb.h"

#include <turbojpeg.h>

namespace platform::media {

void JpegToRgb::Destroy::operator()(void* handle) const {
    tjDestroy(handle);
}

JpegToRgb::JpegToRgb() : m_handle(tjInitDecompress()) {}

JpegToRgb::Result JpegToRgb::decode(const uint8_t* jpeg, size_t size, uint8_t* rgb, int width,
                                    int height, int stride, Pixels pixels) {
    return decodeSmaller(jpeg, size, width, height, {width, height}, rgb, stride, pixels);
}

JpegToRgb::Size JpegToRgb::smallerSize(int width, int height, Size atLeast) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    Size best{width, height};
    for (int i = 0; factors && i < count; ++i) {
        const Size s{TJSCALED(width, factors[i]), TJSCALED(height, factors[i])};
        if (s.width >= atLeast.width && s.height >= atLeast.height && s.width <= best.width &&
            s.height <= best.height)
            best = s;
    }
    return best;
}

JpegToRgb::Result JpegToRgb::decodeSmaller(const uint8_t* jpeg, size_t size, int width, int height,
                                           Size scaled, uint8_t* rgb, int stride, Pixels pixels) {
    const Result result = decodeWith(jpeg, size, rgb, width, height, scaled, stride, pixels);
    // A header call that fails leaves the handle inside that frame's markers, so that every
    // later frame fails as well (and a size mismatch or a damaged frame may leave it half
    // way too): after anything but a clean frame the next one gets a fresh handle.
    if (result != Result::Ok)
        m_handle.reset(tjInitDecompress());
    return result;
}

JpegToRgb::Result JpegToRgb::check(const uint8_t* jpeg, size_t size, int width, int height) {
    const Result result = header(jpeg, size, width, height);
    if (result != Result::Ok)
        m_handle.reset(tjInitDecompress());
    return result;
}

JpegToRgb::Result JpegToRgb::header(const uint8_t* jpeg, size_t size, int width, int height) {
    if (!m_handle)
        m_handle.reset(tjInitDecompress());
    if (!m_handle || !jpeg || size == 0 || size > 0x7FFFFFFF)
        return Result::Failed;
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(m_handle.get(), jpeg, static_cast<unsigned long>(size), &w, &h,
                            &subsampling, &colourspace) != 0)
        return Result::Failed;
    return w == width && h == height ? Result::Ok : Result::WrongSize;
}

JpegToRgb::Result JpegToRgb::decodeWith(const uint8_t* jpeg, size_t size, uint8_t* rgb, int width,
                                        int height, Size out, int stride, Pixels pixels) {
    if (const Result r = header(jpeg, size, width, height); r != Result::Ok)
        return r;
    // Only the sizes the decoder makes itself: for another it would choose one smaller.
    const Size made = smallerSize(width, height, out);
    if (made.width != out.width || made.height != out.height)
        return Result::Failed;
    const auto length = static_cast<unsigned long>(size);
    // The fast integer transform and the merged upsampler cost a quarter less than the
    // exact ones; at this size the difference is not visible.
    const int flags = TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE;
    const int format = pixels == Pixels::Bgrx ? TJPF_BGRX : TJPF_RGB;
    if (tjDecompress2(m_handle.get(), jpeg, length, rgb, out.width, stride, out.height, format,
                      flags) == 0)
        return Result::Ok;
    return tjGetErrorCode(m_handle.get()) == TJERR_WARNING ? Result::Damaged : Result::Failed;
}

} // namespace platform::media
