// The capture pin's stream configuration on the simulated magnifier.
#include "platform/com/MediaGuids.h"
#include "tests/platform/media/MediaTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace mediatest;

namespace {

struct Format {
    GUID subtype;
    LONG width;
    LONG height;
    REFERENCE_TIME interval;
};

class StreamConfig : public ::testing::Test {
protected:
    void SetUp() override {
        preview.create(bindMagnifier());
        ASSERT_EQ(preview.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                                 preview.capture.get(), IID_IAMStreamConfig,
                                                 config.putVoid()),
                  S_OK);
    }
    void TearDown() override { magnifier().setFault(platform::sim::Fault::Refuse720p, false); }

    Format current() {
        AM_MEDIA_TYPE* mt = nullptr;
        EXPECT_EQ(config->GetFormat(&mt), S_OK);
        EXPECT_TRUE(mt->majortype == MEDIATYPE_Video);
        EXPECT_TRUE(mt->formattype == FORMAT_VideoInfo);
        EXPECT_GE(mt->cbFormat, sizeof(VIDEOINFOHEADER));
        VIDEOINFOHEADER vih;
        std::memcpy(&vih, mt->pbFormat, sizeof(vih));
        EXPECT_EQ(vih.bmiHeader.biCompression, mt->subtype.Data1);
        EXPECT_GT(vih.bmiHeader.biSizeImage, 0u);
        EXPECT_GT(vih.bmiHeader.biBitCount, 0);
        const Format f{mt->subtype, vih.bmiHeader.biWidth, vih.bmiHeader.biHeight,
                       vih.AvgTimePerFrame};
        CoTaskMemFree(mt->pbFormat);
        CoTaskMemFree(mt);
        return f;
    }

    HRESULT set(const Format& f) {
        AM_MEDIA_TYPE* mt = nullptr;
        EXPECT_EQ(config->GetFormat(&mt), S_OK);
        mt->subtype = f.subtype;
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
        vih->bmiHeader.biWidth = f.width;
        vih->bmiHeader.biHeight = f.height;
        vih->AvgTimePerFrame = f.interval;
        const HRESULT hr = config->SetFormat(mt);
        CoTaskMemFree(mt->pbFormat);
        CoTaskMemFree(mt);
        return hr;
    }

    PreviewGraph preview;
    ComPtr<IAMStreamConfig> config;
};

} // namespace

TEST_F(StreamConfig, InterleavedHasNoConfigAndTheFirstFormatIsMjpg720p30) {
    ComPtr<IAMStreamConfig> none;
    EXPECT_TRUE(FAILED(preview.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved,
                                                      preview.capture.get(), IID_IAMStreamConfig,
                                                      none.putVoid())));
    const Format f = current();
    EXPECT_TRUE(f.subtype == MEDIASUBTYPE_MJPG);
    EXPECT_EQ(f.width, 1280);
    EXPECT_EQ(f.height, 720);
    EXPECT_EQ(f.interval, 333333);
}

TEST_F(StreamConfig, OnlyOfferedFormatsAreTakenAndARefusalKeepsThePrevious) {
    struct Case {
        Format asked;
        HRESULT expected;
    };
    const Case cases[] = {
        {{MEDIASUBTYPE_MJPG, 1280, 720, 166666}, S_OK}, // 60 fps within 1 %
        {{MEDIASUBTYPE_YUY2, 640, 480, 0}, S_OK},       // any interval
        {{MEDIASUBTYPE_YUY2, 1280, 720, 333333}, S_OK},
        {{MEDIASUBTYPE_MJPG, 800, 600, 0}, VFW_E_INVALIDMEDIATYPE},
        {{MEDIASUBTYPE_MJPG, 1280, 720, 400000}, VFW_E_INVALIDMEDIATYPE}, // 25 fps
        {{MEDIASUBTYPE_RGB24, 1280, 720, 0}, VFW_E_INVALIDMEDIATYPE},
        {{MEDIASUBTYPE_MJPG, -1280, 720, 0}, VFW_E_INVALIDMEDIATYPE},
        {{MEDIASUBTYPE_MJPG, 1280, 0, 0}, VFW_E_INVALIDMEDIATYPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.width);
        const Format before = current();
        EXPECT_EQ(set(c.asked), c.expected);
        const Format after = current();
        if (c.expected == S_OK) {
            EXPECT_TRUE(after.subtype == c.asked.subtype);
            EXPECT_EQ(after.width, c.asked.width);
            EXPECT_EQ(after.height, c.asked.height);
        } else {
            EXPECT_TRUE(after.subtype == before.subtype);
            EXPECT_EQ(after.width, before.width);
            EXPECT_EQ(after.interval, before.interval);
        }
    }
    EXPECT_EQ(config->SetFormat(nullptr), E_POINTER);
}

TEST_F(StreamConfig, Refuse720pFaultRefuses720p) {
    magnifier().setFault(platform::sim::Fault::Refuse720p, true);
    EXPECT_EQ(set({MEDIASUBTYPE_MJPG, 1280, 720, 166666}), VFW_E_INVALIDMEDIATYPE);
    EXPECT_EQ(set({MEDIASUBTYPE_MJPG, 640, 480, 166666}), S_OK);
}

TEST_F(StreamConfig, AudioFilterGivesPcmAndSitsUnconnected) {
    bus().plug("webcam");
    ComPtr<IMoniker> moniker = findMoniker(CLSID_AudioInputDeviceCategory, L"vid_046d");
    ASSERT_TRUE(moniker);
    ComPtr<IBaseFilter> audio;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, audio.putVoid()), S_OK);
    ASSERT_EQ(preview.graph->AddFilter(audio.get(), L"Audio Capture"), S_OK);
    ComPtr<IAMStreamConfig> audioConfig;
    ASSERT_EQ(preview.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, audio.get(),
                                             IID_IAMStreamConfig, audioConfig.putVoid()),
              S_OK);
    AM_MEDIA_TYPE* mt = nullptr;
    ASSERT_EQ(audioConfig->GetFormat(&mt), S_OK);
    EXPECT_TRUE(mt->formattype == FORMAT_WaveFormatEx);
    EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(mt->pbFormat)->wFormatTag, 1);
    CoTaskMemFree(mt->pbFormat);
    CoTaskMemFree(mt);
    ComPtr<IPin> pin;
    for (const GUID* category : {&PIN_CATEGORY_VBI, &PIN_CATEGORY_CC})
        EXPECT_TRUE(FAILED(preview.builder->FindPin(preview.capture.get(), PINDIR_OUTPUT, category,
                                                    nullptr, 0, 0, pin.put())));
    bus().unplug("webcam");
}
