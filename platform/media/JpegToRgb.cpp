#include "platform/media/JpegToRgb.h"

#include <turbojpeg.h>

namespace platform::media {

void JpegToRgb::Destroy::operator()(void* handle) const {
    tjDestroy(handle);
}

JpegToRgb::JpegToRgb() : m_handle(tjInitDecompress()) {}

JpegToRgb::Result JpegToRgb::decode(const uint8_t* jpeg, size_t size, uint8_t* rgb, int width,
                                    int height, int stride) {
    if (!m_handle || !jpeg || size == 0 || size > 0x7FFFFFFF)
        return Result::Failed;
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    const auto length = static_cast<unsigned long>(size);
    if (tjDecompressHeader3(m_handle.get(), jpeg, length, &w, &h, &subsampling, &colourspace) != 0)
        return Result::Failed;
    if (w != width || h != height)
        return Result::WrongSize;
    // The fast integer transform and the merged upsampler cost a quarter less than the
    // exact ones; at this size the difference is not visible.
    const int flags = TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE;
    if (tjDecompress2(m_handle.get(), jpeg, length, rgb, width, stride, height, TJPF_RGB, flags) ==
        0)
        return Result::Ok;
    return tjGetErrorCode(m_handle.get()) == TJERR_WARNING ? Result::Damaged : Result::Failed;
}

} // namespace platform::media
