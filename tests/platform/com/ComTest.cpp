// Counting, interface queries and object creation by class id.

#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/media/MediaClasses.h"

#include <gtest/gtest.h>

namespace {

struct IShape : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{0x11111111, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};
    virtual int sides() = 0;
};

struct ISquare : IShape {
    using Parent = IShape;
    static constexpr GUID kIid{0x22222222, 2, 2, {2, 2, 2, 2, 2, 2, 2, 2}};
};

struct IColour : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{0x33333333, 3, 3, {3, 3, 3, 3, 3, 3, 3, 3}};
    virtual int rgb() = 0;
};

struct IExtra : IUnknown {
    using Parent = IUnknown;
    static constexpr GUID kIid{0x44444444, 4, 4, {4, 4, 4, 4, 4, 4, 4, 4}};
};

class Tearoff : public platform::com::ComObject<IExtra> {};

int g_alive = 0;

class Square : public platform::com::ComObject<ISquare, IColour> {
public:
    Square() { ++g_alive; }
    int sides() override { return 4; }
    int rgb() override { return 0xff0000; }
    ComPtr<IExtra> extra = makeCom<IExtra, Tearoff>();

protected:
    ~Square() override { --g_alive; }
    HRESULT queryExtra(REFIID iid, void** out) override {
        if (iid != IExtra::kIid)
            return E_NOINTERFACE;
        *out = extra.get();
        return S_OK;
    }
};

TEST(ComObject, AnswersItsInterfacesTheirParentsAndNothingElse) {
    auto square = makeCom<ISquare, Square>();
    ComPtr<IShape> shape;
    ComPtr<IColour> colour;
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(square.as(shape), S_OK);
    EXPECT_EQ(shape->sides(), 4);
    EXPECT_EQ(square.as(colour), S_OK);
    EXPECT_EQ(colour->rgb(), 0xff0000);
    EXPECT_EQ(square.as(unknown), S_OK);
    void* none = &unknown;
    EXPECT_EQ(square->QueryInterface(GUID{9, 9, 9, {9, 0, 0, 0, 0, 0, 0, 0}}, &none),
              E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(square->QueryInterface(IShape::kIid, nullptr), E_POINTER);
}

TEST(ComObject, EveryAnsweredQueryIsCountedAndTheLastReleaseDeletes) {
    const int before = g_alive;
    {
        auto square = makeCom<ISquare, Square>();
        ComPtr<IColour> colour;
        square.as(colour);
        ComPtr<IExtra> extra;
        ASSERT_EQ(square.as(extra), S_OK);
        EXPECT_EQ(extra->AddRef(), 3u) << "held by the square, by `extra`, and this AddRef";
        extra->Release();
        square.reset();
        EXPECT_EQ(g_alive, before + 1) << "the colour reference keeps it";
    }
    EXPECT_EQ(g_alive, before);
}

TEST(ComPtr, CopiesCountMovesDoNotAndAdoptTakesOver) {
    const int before = g_alive;
    auto* raw = new Square; // one reference, ours
    {
        ComPtr<ISquare> adopted = ComPtr<ISquare>::adopt(raw);
        ComPtr<ISquare> copy = adopted;
        EXPECT_EQ(raw->AddRef(), 3u);
        raw->Release();
        ComPtr<ISquare> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved, adopted);
        moved = nullptr;
        EXPECT_EQ(raw->AddRef(), 2u);
        raw->Release();
    }
    EXPECT_EQ(g_alive, before);
}

TEST(ClassRegistry, CreatesRegisteredClassesAndAnswersForTheRest) {
    const CLSID clsid{0x55555555, 5, 5, {5, 5, 5, 5, 5, 5, 5, 5}};
    void* out = &out;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, ISquare::kIid, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    {
        platform::media::ScopedClassOverride registered(clsid, [](IUnknown** made) {
            *made = static_cast<ISquare*>(new Square);
            return S_OK;
        });
        ComPtr<IColour> colour;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IColour::kIid, colour.putVoid()),
                  S_OK);
        EXPECT_EQ(colour->rgb(), 0xff0000);
        ComPtr<IExtra> none;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL,
                                   GUID{7, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, none.putVoid()),
                  E_NOINTERFACE);
        platform::media::ScopedClassOverride failing(clsid,
                                                     [](IUnknown**) { return E_OUTOFMEMORY; });
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IColour::kIid, colour.putVoid()),
                  E_OUTOFMEMORY);
    }
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, ISquare::kIid, &out),
              REGDB_E_CLASSNOTREG)
        << "the override ended with its scope";
}

TEST(Status, ValuesAreThePlatformsOwn) {
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_BUSY), makeStatus(0x800700AAu));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED), makeStatus(0x8007048Fu));
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    EXPECT_TRUE(SUCCEEDED(VFW_S_NOPREVIEWPIN));
    EXPECT_TRUE(FAILED(E_NOINTERFACE));
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE) << "repeats harmless";
}

TEST(TaskMemory, StringsAndVariantsAreFreedByTheirOwners) {
    BSTR text = SysAllocString(L"FriendlyName");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text), L"FriendlyName");
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = text;
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(&v), S_OK) << "clearing twice is harmless";
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

} // namespace
