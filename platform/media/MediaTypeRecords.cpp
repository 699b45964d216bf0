#include "platform/media/MediaTypeRecords.h"

#include "platform/com/MediaGuids.h"
#include "platform/com/TaskMemory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform::media {

namespace {

template <class Block> Block* allocBlock(AM_MEDIA_TYPE& mt, const GUID& formattype) {
    auto* block = static_cast<Block*>(CoTaskMemAlloc(sizeof(Block)));
    if (!block)
        return nullptr;
    std::memset(block, 0, sizeof(Block));
    mt.formattype = formattype;
    mt.cbFormat = sizeof(Block);
    mt.pbFormat = reinterpret_cast<BYTE*>(block);
    return block;
}

DWORD fourccOf(const GUID& subtype) {
    return subtype == MEDIASUBTYPE_RGB24 ? BI_RGB : subtype.Data1; // MJPG, YUY2 carry theirs
}

uint16_t bitsOf(const GUID& subtype) {
    if (subtype == MEDIASUBTYPE_YUY2)
        return 16;
    return 24; // RGB24, and what MJPG decodes to
}

constexpr REFERENCE_TIME kUnitsPerSecond = 10000000; // the records count in 100 ns

REFERENCE_TIME unitsOf(const v4l2::Fraction& interval) {
    if (!interval.valid())
        return 0;
    return REFERENCE_TIME(uint64_t{interval.numerator} * kUnitsPerSecond / interval.denominator);
}

HRESULT fillVideo(AM_MEDIA_TYPE& mt, const GUID& subtype, LONG width, LONG height,
                  v4l2::Fraction frameInterval) {
    std::memset(&mt, 0, sizeof(mt));
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = subtype;
    auto* vih = allocBlock<VIDEOINFOHEADER>(mt, FORMAT_VideoInfo);
    if (!vih)
        return E_OUTOFMEMORY;
    const LONG rows = height < 0 ? -height : height; // formats come bounded (kMaxFrameSide)
    const DWORD imageSize = DWORD(uint64_t(width) * uint64_t(rows) * bitsOf(subtype) / 8);
    mt.bFixedSizeSamples = subtype == MEDIASUBTYPE_MJPG ? 0 : 1;
    mt.bTemporalCompression = 0;
    mt.lSampleSize = imageSize;
    // What a reader of the record takes from it: size, rate and pixel format (rectangles
    // and bit rates stay 0, as for a format that names none).
    vih->AvgTimePerFrame = unitsOf(frameInterval);
    auto& bmi = vih->bmiHeader;
    bmi.biSize = sizeof(BITMAPINFOHEADER);
    bmi.biWidth = width;
    bmi.biHeight = height;
    bmi.biPlanes = 1;
    bmi.biBitCount = bitsOf(subtype);
    bmi.biCompression = fourccOf(subtype);
    bmi.biSizeImage = imageSize;
    return S_OK;
}

} // namespace

HRESULT fillVideoType(AM_MEDIA_TYPE& mt, const backends::VideoFormat& format) {
    return fillVideo(mt, format.subtype, format.width, format.height, format.interval);
}

HRESULT fillRgb24Type(AM_MEDIA_TYPE& mt, LONG width, LONG height) {
    return fillVideo(mt, MEDIASUBTYPE_RGB24, width, -height, {});
}

HRESULT fillPcmType(AM_MEDIA_TYPE& mt) {
    std::memset(&mt, 0, sizeof(mt));
    mt.majortype = MEDIATYPE_Audio;
    mt.subtype = MEDIASUBTYPE_PCM;
    mt.bFixedSizeSamples = 1;
    auto* wave = allocBlock<WAVEFORMATEX>(mt, FORMAT_WaveFormatEx);
    if (!wave)
        return E_OUTOFMEMORY;
    *wave = {1, 2, 48000, 48000 * 4, 4, 16, 0}; // PCM, stereo, 16 bit
    mt.lSampleSize = wave->nBlockAlign;
    return S_OK;
}

void freeMediaTypeBlock(AM_MEDIA_TYPE& mt) {
    CoTaskMemFree(mt.pbFormat);
    mt.pbFormat = nullptr;
    mt.cbFormat = 0;
}

bool videoFormatOf(const AM_MEDIA_TYPE& mt, backends::VideoFormat& format) {
    if (!(mt.majortype == MEDIATYPE_Video) || !(mt.formattype == FORMAT_VideoInfo) ||
        !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
        return false;
    VIDEOINFOHEADER vih;
    std::memcpy(&vih, mt.pbFormat, sizeof(vih)); // the block may be unaligned
    if (vih.bmiHeader.biWidth <= 0 || vih.bmiHeader.biHeight == 0 ||
        vih.bmiHeader.biHeight == std::numeric_limits<LONG>::min() || vih.AvgTimePerFrame < 0 ||
        vih.AvgTimePerFrame > std::numeric_limits<uint32_t>::max())
        return false;
    v4l2::Fraction interval;
    if (vih.AvgTimePerFrame > 0)
        interval = {uint32_t(vih.AvgTimePerFrame), uint32_t(kUnitsPerSecond)};
    format = {mt.subtype, vih.bmiHeader.biWidth, std::abs(vih.bmiHeader.biHeight), interval};
    return true;
}

} // namespace platform::media
