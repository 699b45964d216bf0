#pragma once
// The root of every reference-counted interface, and the counting that implements it.

#include "platform/com/Types.h"

#include <atomic>
#include <tuple>

struct IUnknown {
    static constexpr GUID kIid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

inline constexpr const GUID& IID_IUnknown = IUnknown::kIid;

namespace platform::com {

// Is `iid` the interface I or one it derives from (each interface names its Parent)?
template <class I> bool implements(REFIID iid) {
    if (iid == I::kIid)
        return true;
    if constexpr (requires { typename I::Parent; })
        return implements<typename I::Parent>(iid);
    else
        return false;
}

// The object of ours behind `unknown`, uncounted (the caller holds it): objects of type T
// answer the private interface id `own` with themselves, so they are known without RTTI.
template <class T> T* ownObject(IUnknown* unknown, const GUID& own) {
    void* ours = nullptr;
    if (!unknown || FAILED(unknown->QueryInterface(own, &ours)))
        return nullptr;
    static_cast<T*>(ours)->Release();
    return static_cast<T*>(ours);
}

// Implements counting and QueryInterface for an object offering Interfaces...; the object
// deletes itself when the last reference goes. Further interfaces: override queryExtra.
template <class... Interfaces> class ComObject : public Interfaces... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IUnknown::kIid) {
            *out = static_cast<IUnknown*>(static_cast<First*>(this));
        } else {
            (tryInterface<Interfaces>(iid, out) || ...);
            if (!*out) {
                const HRESULT hr = queryExtra(iid, out);
                if (FAILED(hr) || !*out) {
                    *out = nullptr;
                    return FAILED(hr) ? hr : E_NOINTERFACE;
                }
                // The extra interface may live in another object: count that one.
                static_cast<IUnknown*>(*out)->AddRef();
                return S_OK;
            }
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ~ComObject() override = default;
    // Answers E_NOINTERFACE, or sets *out without counting (QueryInterface counts).
    virtual HRESULT queryExtra(REFIID, void**) { return E_NOINTERFACE; }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    template <class I> bool tryInterface(REFIID iid, void** out) {
        if (!implements<I>(iid))
            return false;
        *out = static_cast<I*>(this);
        return true;
    }

    std::atomic<ULONG> m_refs{1};
};

} // namespace platform::com
