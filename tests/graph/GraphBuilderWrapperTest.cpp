// The graph builder wrapper forwards every operation unchanged, and never calls through a
// builder that could not be created.

#include "graph/ISampleCaptureGraphBuilder.h"
#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaInterfaces.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records each call with its arguments and answers a programmed status.
class RecordingBuilder : public platform::com::ComObject<ICaptureGraphBuilder2> {
public:
    struct Call {
        std::string name;
        std::vector<const void*> args;
        std::vector<long long> values;
    };

    static int& liveCount() {
        static int count = 0;
        return count;
    }
    RecordingBuilder() { ++liveCount(); }

    std::vector<Call> calls;
    HRESULT answer = S_OK;

    HRESULT SetFiltergraph(IGraphBuilder* g) override { return record("SetFiltergraph", {g}); }
    HRESULT GetFiltergraph(IGraphBuilder** g) override { return record("GetFiltergraph", {g}); }
    HRESULT SetOutputFileName(const GUID* t, LPCOLESTR f, IBaseFilter** m,
                              IFileSinkFilter** s) override {
        return record("SetOutputFileName", {t, f, m, s});
    }
    HRESULT FindInterface(const GUID* c, const GUID* t, IBaseFilter* f, REFIID iid,
                          void** out) override {
        return record("FindInterface", {c, t, f, &iid, out});
    }
    HRESULT RenderStream(const GUID* c, const GUID* t, IUnknown* s, IBaseFilter* i,
                         IBaseFilter* k) override {
        return record("RenderStream", {c, t, s, i, k});
    }
    HRESULT ControlStream(const GUID* c, const GUID* t, IBaseFilter* f, REFERENCE_TIME* a,
                          REFERENCE_TIME* b, WORD x, WORD y) override {
        return record("ControlStream", {c, t, f, a, b}, {x, y});
    }
    HRESULT AllocCapFile(LPCOLESTR f, DWORDLONG size) override {
        return record("AllocCapFile", {f}, {static_cast<long long>(size)});
    }
    HRESULT CopyCaptureFile(LPOLESTR a, LPOLESTR b, int esc,
                            IAMCopyCaptureFileProgress* p) override {
        return record("CopyCaptureFile", {a, b, p}, {esc});
    }
    HRESULT FindPin(IUnknown* s, PIN_DIRECTION d, const GUID* c, const GUID* t, BOOL u, int n,
                    IPin** p) override {
        return record("FindPin", {s, c, t, p}, {d, u, n});
    }

protected:
    ~RecordingBuilder() override { --liveCount(); }

private:
    HRESULT record(const char* name, std::vector<const void*> args,
                   std::vector<long long> values = {}) {
        calls.push_back({name, std::move(args), std::move(values)});
        return answer;
    }
};

// Fake addresses: the wrapper must pass them on, never look at them.
template <class T> T* fake(uintptr_t n) {
    return reinterpret_cast<T*>(n * 64);
}

struct Operation {
    const char* name;
    std::function<HRESULT(ISampleCaptureGraphBuilder&)> invoke;
    std::vector<const void*> args;
    std::vector<long long> values;
};

std::vector<Operation> allOperations() {
    static REFERENCE_TIME start = 1, stop = 2;
    static OLECHAR oldName[] = L"a", newName[] = L"b";
    static const OLECHAR* const file = L"capture.avi";
    return {
        {"AllocCapFile", [](auto& b) { return b.AllocCapFile(file, 1234); }, {file}, {1234}},
        {"ControlStream",
         [](auto& b) {
             return b.ControlStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, fake<IBaseFilter>(1),
                                    &start, &stop, 7, 9);
         },
         {&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, fake<IBaseFilter>(1), &start, &stop},
         {7, 9}},
        {"CopyCaptureFile",
         [](auto& b) {
             return b.CopyCaptureFile(oldName, newName, 1, fake<IAMCopyCaptureFileProgress>(2));
         },
         {oldName, newName, fake<IAMCopyCaptureFileProgress>(2)},
         {1}},
        {"FindInterface",
         [](auto& b) {
             return b.FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved,
                                    fake<IBaseFilter>(3), IID_IAMStreamConfig, fake<void*>(4));
         },
         {&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, fake<IBaseFilter>(3), &IID_IAMStreamConfig,
          fake<void*>(4)},
         {}},
        {"FindPin",
         [](auto& b) {
             return b.FindPin(fake<IUnknown>(5), PINDIR_OUTPUT, &PIN_CATEGORY_VBI, nullptr, 0, 2,
                              fake<IPin*>(6));
         },
         {fake<IUnknown>(5), &PIN_CATEGORY_VBI, nullptr, fake<IPin*>(6)},
         {PINDIR_OUTPUT, 0, 2}},
        {"GetFiltergraph",
         [](auto& b) { return b.GetFiltergraph(fake<IGraphBuilder*>(7)); },
         {fake<IGraphBuilder*>(7)},
         {}},
        {"RenderStream",
         [](auto& b) {
             return b.RenderStream(&PIN_CATEGORY_PREVIEW, nullptr, fake<IUnknown>(8),
                                   fake<IBaseFilter>(9), nullptr);
         },
         {&PIN_CATEGORY_PREVIEW, nullptr, fake<IUnknown>(8), fake<IBaseFilter>(9), nullptr},
         {}},
        {"SetFiltergraph",
         [](auto& b) { return b.SetFiltergraph(fake<IGraphBuilder>(10)); },
         {fake<IGraphBuilder>(10)},
         {}},
        {"SetOutputFileName",
         [](auto& b) {
             return b.SetOutputFileName(&MEDIATYPE_Video, file, fake<IBaseFilter*>(11),
                                        fake<IFileSinkFilter*>(12));
         },
         {&MEDIATYPE_Video, file, fake<IBaseFilter*>(11), fake<IFileSinkFilter*>(12)},
         {}},
    };
}

class WrapperForwarding : public ::testing::TestWithParam<HRESULT> {};

TEST_P(WrapperForwarding, EveryOperationReachesTheBuilderWithItsArgumentsAndStatus) {
    auto builder = makeCom<ICaptureGraphBuilder2, RecordingBuilder>();
    auto* recorder = static_cast<RecordingBuilder*>(builder.get());
    recorder->answer = GetParam();
    ISampleCaptureGraphBuilder wrapper(builder);
    for (const Operation& op : allOperations()) {
        SCOPED_TRACE(op.name);
        recorder->calls.clear();
        EXPECT_EQ(op.invoke(wrapper), GetParam());
        ASSERT_EQ(recorder->calls.size(), 1u);
        const auto& call = recorder->calls[0];
        EXPECT_EQ(call.name, op.name);
        ASSERT_EQ(call.args.size(), op.args.size());
        for (size_t i = 0; i < op.args.size(); ++i)
            EXPECT_EQ(call.args[i], op.args[i]) << "argument " << i;
        EXPECT_EQ(call.values, op.values);
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, WrapperForwarding,
                         ::testing::Values(S_OK, S_FALSE, VFW_S_NOPREVIEWPIN, E_FAIL,
                                           VFW_E_CANNOT_RENDER, E_NOTIMPL));

TEST(Wrapper, WithoutABuilderNothingIsCalledAndEveryOperationFails) {
    ISampleCaptureGraphBuilder wrapper(ComPtr<ICaptureGraphBuilder2>{});
    for (const Operation& op : allOperations()) {
        SCOPED_TRACE(op.name);
        EXPECT_TRUE(FAILED(op.invoke(wrapper)));
    }
}

TEST(Wrapper, CreatesItsBuilderByClassAndReleasesItExactlyOnce) {
    platform::media::ScopedClassOverride registered(CLSID_CaptureGraphBuilder2, [](IUnknown** out) {
        *out = static_cast<ICaptureGraphBuilder2*>(new RecordingBuilder);
        return S_OK;
    });
    const int before = RecordingBuilder::liveCount();
    {
        ISampleCaptureGraphBuilder wrapper;
        EXPECT_EQ(RecordingBuilder::liveCount(), before + 1);
        EXPECT_EQ(wrapper.SetFiltergraph(nullptr), S_OK);
    }
    EXPECT_EQ(RecordingBuilder::liveCount(), before);
}

TEST(Wrapper, AFailedCreationGivesFailuresNotACrash) {
    platform::media::ScopedClassOverride failing(CLSID_CaptureGraphBuilder2,
                                                 [](IUnknown**) { return E_OUTOFMEMORY; });
    ISampleCaptureGraphBuilder wrapper;
    EXPECT_TRUE(FAILED(
        wrapper.RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, nullptr, nullptr, nullptr)));
}

} // namespace
