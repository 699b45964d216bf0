// Device enumeration, monikers and binding against the simulated bus.
#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"
#include "tests/platform/media/MediaTestSupport.h"

#include <gtest/gtest.h>

using namespace mediatest;

namespace {

std::wstring friendlyName(IMoniker* moniker) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.putVoid())))
        return {};
    VARIANT v;
    VariantInit(&v);
    if (FAILED(bag->Read(L"FriendlyName", &v, nullptr)) || v.vt != VT_BSTR)
        return {};
    std::wstring out = v.bstrVal;
    VariantClear(&v);
    return out;
}

ComPtr<IMoniker> parse(const std::wstring& name, HRESULT& hr) {
    ComPtr<IBindCtx> ctx;
    EXPECT_EQ(CreateBindCtx(0, ctx.put()), S_OK);
    ComPtr<IMoniker> moniker;
    ULONG eaten = 0;
    hr = MkParseDisplayName(ctx.get(), name.c_str(), &eaten, moniker.put());
    return moniker;
}

} // namespace

TEST(DeviceEnum, AudioCategoryIsEmptyWithoutAMicrophone) {
    ComPtr<ICreateDevEnum> devEnum;
    ASSERT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ICreateDevEnum, devEnum.putVoid()),
              S_OK);
    ComPtr<IEnumMoniker> monikers;
    EXPECT_EQ(devEnum->CreateClassEnumerator(CLSID_AudioInputDeviceCategory, monikers.put(), 0),
              S_FALSE);
    EXPECT_FALSE(monikers);
}

TEST(DeviceEnum, BothCategoriesListLabelsAndIdentitiesThatParseBack) {
    bus().plug("webcam");
    struct Case {
        const GUID* category;
        std::wstring idPart;
        std::wstring label;
    };
    const Case cases[] = {
        {&CLSID_VideoInputDeviceCategory, L"vid_2a3b&pid_407f", L""},
        {&CLSID_VideoInputDeviceCategory, L"vid_046d&pid_0825", L"USB Webcam"},
        {&CLSID_AudioInputDeviceCategory, L"vid_046d&pid_0825", L"USB Webcam Microphone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.idPart.begin(), c.idPart.end()));
        ComPtr<IMoniker> moniker = findMoniker(*c.category, c.idPart);
        ASSERT_TRUE(moniker);
        const std::wstring label = friendlyName(moniker.get());
        EXPECT_FALSE(label.empty());
        if (!c.label.empty()) {
            EXPECT_EQ(label, c.label);
        }
        HRESULT hr = E_FAIL;
        ComPtr<IMoniker> parsed = parse(displayName(moniker.get()), hr);
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(parsed->IsEqual(moniker.get()), S_OK);
        EXPECT_EQ(moniker->IsEqual(parsed.get()), S_OK);
        ComPtr<IBaseFilter> filter;
        EXPECT_EQ(parsed->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.putVoid()), S_OK);
        EXPECT_TRUE(filter);
    }
    ComPtr<IMoniker> a = findMoniker(CLSID_VideoInputDeviceCategory, L"vid_2a3b");
    ComPtr<IMoniker> b = findMoniker(CLSID_VideoInputDeviceCategory, L"vid_046d");
    EXPECT_EQ(a->IsEqual(b.get()), S_FALSE);
    EXPECT_EQ(a->IsEqual(nullptr), S_FALSE);
    bus().unplug("webcam");
}

TEST(DeviceEnum, AMonikerOfAnUnpluggedDeviceBindsToNothing) {
    bus().plug("webcam");
    ComPtr<IMoniker> moniker = findMoniker(CLSID_VideoInputDeviceCategory, L"vid_046d");
    ASSERT_TRUE(moniker);
    bus().unplug("webcam");
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.putVoid()),
              HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_FALSE(filter);
    ComPtr<IPropertyBag> bag;
    EXPECT_TRUE(FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.putVoid())));
    EXPECT_FALSE(findMoniker(CLSID_VideoInputDeviceCategory, L"vid_046d"));
}

TEST(DeviceEnum, ParsingKeepsTheStringAndOpensNothing) {
    HRESULT hr = S_OK;
    ComPtr<IMoniker> path = parse(L"/etc/passwd", hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(displayName(path.get()), L"/etc/passwd");
    ComPtr<IBaseFilter> filter;
    EXPECT_TRUE(FAILED(path->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.putVoid())));
    EXPECT_FALSE(filter);
    parse(L"", hr);
    EXPECT_EQ(hr, MK_E_SYNTAX);
}
