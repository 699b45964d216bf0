#include "FakeDeviceEnum.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"

#include <memory>

using platform::com::ComObject;

namespace {

class FakeBag : public ComObject<IPropertyBag> {
public:
    explicit FakeBag(std::wstring label) : m_label(std::move(label)) {}
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        if (std::wstring(name) != L"FriendlyName")
            return E_INVALIDARG;
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(m_label.c_str());
        return S_OK;
    }

private:
    std::wstring m_label;
};

class FakeMoniker : public ComObject<IMoniker> {
public:
    explicit FakeMoniker(FakeDevice device) : m_device(std::move(device)) {}
    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID, void** out) override {
        *out = nullptr;
        return MK_E_NOOBJECT;
    }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** out) override {
        if (iid != IID_IPropertyBag)
            return E_NOINTERFACE;
        *out = static_cast<IPropertyBag*>(new FakeBag(m_device.label));
        return S_OK;
    }
    HRESULT IsEqual(IMoniker* other) override { return other == this ? S_OK : S_FALSE; }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
        *name = taskMemString(m_device.identity);
        return S_OK;
    }

private:
    FakeDevice m_device;
};

class FakeMonikerEnum : public ComObject<IEnumMoniker> {
public:
    explicit FakeMonikerEnum(std::vector<FakeDevice> devices) : m_devices(std::move(devices)) {}
    HRESULT Next(ULONG count, IMoniker** out, ULONG* fetched) override {
        ULONG n = 0;
        while (n < count && m_next < m_devices.size())
            out[n++] = new FakeMoniker(m_devices[m_next++]);
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }

private:
    std::vector<FakeDevice> m_devices;
    size_t m_next = 0;
};

class FakeDevEnum : public ComObject<ICreateDevEnum> {
public:
    FakeDevEnum(std::vector<FakeDevice> video, std::vector<FakeDevice> audio)
        : m_video(std::move(video)), m_audio(std::move(audio)) {}
    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD) override {
        const auto& devices = category == CLSID_VideoInputDeviceCategory ? m_video : m_audio;
        *out = nullptr;
        if (devices.empty())
            return S_FALSE;
        *out = new FakeMonikerEnum(devices);
        return S_OK;
    }

private:
    std::vector<FakeDevice> m_video;
    std::vector<FakeDevice> m_audio;
};

} // namespace

struct FakeDeviceEnumScope::Impl {
    platform::media::ScopedClassOverride override;
};

FakeDeviceEnumScope::FakeDeviceEnumScope(std::vector<FakeDevice> video,
                                         std::vector<FakeDevice> audio)
    : m_impl(new Impl{platform::media::ScopedClassOverride(
          CLSID_SystemDeviceEnum, [video, audio](IUnknown** out) {
              *out = static_cast<ICreateDevEnum*>(new FakeDevEnum(video, audio));
              return S_OK;
          })}) {}

FakeDeviceEnumScope::~FakeDeviceEnumScope() {
    delete m_impl;
}
