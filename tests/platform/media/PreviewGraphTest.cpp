// The capture engine's preview graph on the simulated magnifier, streaming for real.
#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaEvent.h"
#include "platform/media/MediaInterfaces.h"
#include "platform/sim/SimDeviceState.h"
#include "platform/sim/SimSourceCore.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

#include <QImage>
#include <QPixmap>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace mediatest;
using platform::sim::Fault;

namespace {

class EventWindow : public QWidget {
public:
    std::vector<LONG> codes;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Type(QEvent::User + 1)) {
            codes.push_back(static_cast<platform::media::MediaEvent*>(e)->code());
            return true;
        }
        return QWidget::event(e);
    }
};

bool hasColour(const QImage& image) {
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (qGray(image.pixel(x, y)) > 40)
                return true;
    return false;
}

class PreviewGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        callback = ComPtr<FrameCounter>::adopt(new FrameCounter);
        preview.create(bindMagnifier());
        preview.addGrabber(callback.get());
    }
    void TearDown() override {
        for (auto f : {Fault::Busy, Fault::Vanish})
            magnifier().setFault(f, false);
        bus().plug("magnifier");
    }
    void set60fps() {
        ComPtr<IAMStreamConfig> config;
        ASSERT_EQ(preview.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                                 preview.capture.get(), IID_IAMStreamConfig,
                                                 config.putVoid()),
                  S_OK);
        AM_MEDIA_TYPE* mt = nullptr;
        ASSERT_EQ(config->GetFormat(&mt), S_OK);
        reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat)->AvgTimePerFrame = 166666;
        EXPECT_EQ(config->SetFormat(mt), S_OK);
        CoTaskMemFree(mt->pbFormat);
        CoTaskMemFree(mt);
    }
    HRESULT renderPreview() {
        const HRESULT interleaved = preview.builder->RenderStream(
            &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Interleaved, preview.capture.get(),
            preview.grabberFilter.get(), nullptr);
        EXPECT_TRUE(FAILED(interleaved));
        return preview.builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video,
                                             preview.capture.get(), preview.grabberFilter.get(),
                                             nullptr);
    }
    // Everything released must be gone: the last Release of each answers 0.
    void expectNothingLeaks() {
        preview.grabber = nullptr;
        preview.control = nullptr;
        preview.builder = nullptr;
        EXPECT_EQ(preview.graph.detach()->Release(), 0u);
        EXPECT_EQ(preview.capture.detach()->Release(), 0u);
        EXPECT_EQ(preview.grabberFilter.detach()->Release(), 0u);
        EXPECT_EQ(preview.nullRenderer.detach()->Release(), 0u);
        // Every run's pipeline went with the graph, its source with it.
        EXPECT_EQ(platform::sim::SimSourceCore::live(), 0);
    }

    ComPtr<FrameCounter> callback;
    PreviewGraph preview;
};

} // namespace

TEST_F(PreviewGraphTest, EnginePreviewStreamsAt60AndShowsFrames) {
    set60fps();
    AM_MEDIA_TYPE mt;
    EXPECT_EQ(preview.grabber->GetConnectedMediaType(&mt), VFW_E_NOT_CONNECTED);
    ComPtr<IVideoWindow> none;
    EXPECT_EQ(preview.graph->QueryInterface(IID_IVideoWindow, none.putVoid()), E_NOINTERFACE);

    EXPECT_EQ(renderPreview(), VFW_S_NOPREVIEWPIN);
    ASSERT_EQ(preview.grabber->GetConnectedMediaType(&mt), S_OK);
    const auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.pbFormat);
    EXPECT_TRUE(mt.subtype == MEDIASUBTYPE_RGB24);
    EXPECT_EQ(vih->bmiHeader.biWidth, 1280);
    EXPECT_EQ(vih->bmiHeader.biHeight, -720);
    EXPECT_EQ(vih->bmiHeader.biBitCount, 24);
    CoTaskMemFree(mt.pbFormat);
    // The capture pin is taken now.
    EXPECT_TRUE(FAILED(preview.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                                     preview.capture.get(), nullptr,
                                                     preview.nullRenderer.get())));

    ComPtr<IVideoWindow> window;
    ASSERT_EQ(preview.graph->QueryInterface(IID_IVideoWindow, window.putVoid()), S_OK);
    QWidget owner;
    owner.resize(400, 300);
    ASSERT_EQ(window->put_Owner(&owner), S_OK);
    EXPECT_EQ(window->put_WindowStyle(WS_CHILD | WS_CLIPCHILDREN), S_OK);
    EXPECT_EQ(window->SetWindowPosition(0, 0, -5, 0), S_OK); // zero-sized, no warning
    EXPECT_EQ(window->SetWindowPosition(10, 10, 320, 180), S_OK);
    EXPECT_EQ(window->put_Visible(OATRUE), S_OK);
    owner.show();

    ASSERT_EQ(preview.control->Run(), S_OK);
    ASSERT_TRUE(waitFor([&] { return callback->frames > 5; }));
    const int before = callback->frames;
    QThread::msleep(1000);
    EXPECT_GT(callback->frames - before, 30);
    EXPECT_EQ(callback->lastLength, 1280 * 720 * 3);
    EXPECT_GE(callback->firstStamp, 0);
    EXPECT_GT(callback->lastStamp, callback->firstStamp);

    auto* video = owner.findChild<QWidget*>();
    ASSERT_TRUE(video);
    EXPECT_TRUE(waitFor([&] { return hasColour(video->grab().toImage()); }));

    ComPtr<IAMStreamConfig> config;
    ASSERT_EQ(preview.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                             preview.capture.get(), IID_IAMStreamConfig,
                                             config.putVoid()),
              S_OK);
    AM_MEDIA_TYPE* now = nullptr;
    ASSERT_EQ(config->GetFormat(&now), S_OK);
    EXPECT_EQ(config->SetFormat(now), VFW_E_NOT_STOPPED);
    CoTaskMemFree(now->pbFormat);
    CoTaskMemFree(now);

    EXPECT_EQ(preview.control->Stop(), S_OK);
    EXPECT_EQ(preview.control->Stop(), S_OK);
    FILTER_STATE state;
    EXPECT_EQ(preview.control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    window = nullptr;
    config = nullptr;
    preview.tearDown();
    ComPtr<IVideoWindow> gone;
    EXPECT_EQ(preview.graph->QueryInterface(IID_IVideoWindow, gone.putVoid()), E_NOINTERFACE);
    EXPECT_FALSE(owner.findChild<QWidget*>()); // the removed renderer took its window
    expectNothingLeaks();
}

namespace {

// A callback that says it never reads the bytes: told of every frame, it is given none.
class UnreadCounter : public platform::com::ComObject<ISampleGrabberCB, IGrabberFramesUnread> {
public:
    HRESULT SampleCB(double, IMediaSample*) override { return S_OK; }
    HRESULT BufferCB(double, BYTE* buffer, long length) override {
        withBytes += buffer != nullptr || length != 0;
        ++frames;
        return S_OK;
    }
    std::atomic<int> frames{0};
    std::atomic<int> withBytes{0};
};

} // namespace

TEST_F(PreviewGraphTest, NullRendererPathStreams) {
    ASSERT_EQ(preview.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                            preview.capture.get(), preview.grabberFilter.get(),
                                            preview.nullRenderer.get()),
              S_OK);
    ComPtr<IVideoWindow> window;
    EXPECT_EQ(preview.graph->QueryInterface(IID_IVideoWindow, window.putVoid()), E_NOINTERFACE);
    ASSERT_EQ(preview.control->Run(), S_OK);
    EXPECT_TRUE(waitFor([&] { return callback->frames > 3; }));
    // With no window after it the grabber's callback still gets RGB24, stamps readable.
    EXPECT_EQ(callback->lastLength, 1280 * 720 * 3);
    EXPECT_TRUE(waitFor([&] { return callback->lastStamp > callback->firstStamp; }));
    // A callback that reads nothing, set while streaming, is given no bytes.
    auto unread = ComPtr<UnreadCounter>::adopt(new UnreadCounter);
    ASSERT_EQ(preview.grabber->SetCallback(unread.get(), 1), S_OK);
    EXPECT_TRUE(waitFor([&] { return unread->frames > 3; }));
    EXPECT_EQ(unread->withBytes, 0);
    EXPECT_EQ(preview.control->Stop(), S_OK);
    ASSERT_EQ(preview.grabber->SetCallback(nullptr, 1), S_OK);
    preview.tearDown();
    expectNothingLeaks();
}

// The status is all the user's box shows; the log keeps why, in GStreamer's words.
TEST_F(PreviewGraphTest, RunOnABusyOrVanishedDeviceFailsAndLeavesItStopped) {
    ASSERT_EQ(renderPreview(), VFW_S_NOPREVIEWPIN);
    struct Case {
        const char* what;
        std::function<void()> make;
        HRESULT expected;
        std::initializer_list<std::string> logged; // message, debug text, status
    };
    const Case cases[] = {
        {"busy",
         [] { magnifier().setFault(Fault::Busy, true); },
         HRESULT(0x800700aa),
         {"Device is busy.", "The simulated magnifier is in use by another program.", "800700aa"}},
        {"unplugged",
         [] { bus().unplug("magnifier"); },
         HRESULT(0x8007048f),
         {"Device not found.", "The simulated magnifier is not plugged in.", "8007048f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        testsupport::LogCapture log;
        EXPECT_EQ(preview.control->Run(), c.expected);
        EXPECT_EQ(log.matching("tavelin.media", QtWarningMsg, c.logged).size(), 1u);
        FILTER_STATE state;
        EXPECT_EQ(preview.control->GetState(0, &state), S_OK);
        EXPECT_EQ(state, State_Stopped);
        EXPECT_EQ(preview.control->Stop(), S_OK);
        TearDown(); // the device is well again
        EXPECT_EQ(preview.control->Run(), S_OK);
        EXPECT_EQ(preview.control->Stop(), S_OK);
    }
}

TEST_F(PreviewGraphTest, AStartThatFailsBeforeItsFirstFrameIsToldOnceAndStopsTheGraph) {
    ASSERT_EQ(renderPreview(), VFW_S_NOPREVIEWPIN);
    EventWindow notify;
    ComPtr<IMediaEventEx> events;
    ASSERT_EQ(preview.graph.as(events), S_OK);
    ASSERT_EQ(events->SetNotifyWindow(&notify, 0x401, 0), S_OK);
    ComPtr<IRunFailureNotify> failures;
    ASSERT_EQ(preview.graph.as(failures), S_OK);
    std::vector<HRESULT> told;
    ASSERT_EQ(failures->SetRunFailureCallback([&](HRESULT hr) { told.push_back(hr); }), S_OK);

    // The source starts, then finds its device gone before it made a frame. Run may see that
    // itself when the streaming thread is quick; otherwise it is told afterwards.
    magnifier().setFault(Fault::Vanish, true);
    const HRESULT run = preview.control->Run();
    if (SUCCEEDED(run)) {
        ASSERT_TRUE(waitFor([&] { return !told.empty(); }));
    }
    waitFor([] { return false; }, std::chrono::milliseconds(200));
    const std::vector<HRESULT> expected{HRESULT(0x8007048f)};
    EXPECT_EQ(SUCCEEDED(run) ? told : std::vector<HRESULT>{run}, expected);
    FILTER_STATE state;
    EXPECT_EQ(preview.control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    EXPECT_TRUE(notify.codes.empty()) << "a failed start is not a stream event";

    // Well again: the same graph runs, and a stop before the first frame tells nothing.
    magnifier().setFault(Fault::Vanish, false);
    told.clear();
    ASSERT_EQ(preview.control->Run(), S_OK);
    EXPECT_EQ(preview.control->Stop(), S_OK);
    ASSERT_EQ(preview.control->Run(), S_OK);
    ASSERT_TRUE(waitFor([&] { return callback->frames > 2; }));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(failures->SetRunFailureCallback({}), S_OK);
    EXPECT_EQ(preview.control->Stop(), S_OK);
    failures = nullptr;
    events = nullptr;
    preview.tearDown();
    expectNothingLeaks();
}

TEST_F(PreviewGraphTest, VanishingWhileStreamingPostsEventsAndStopStillWorks) {
    ASSERT_EQ(renderPreview(), VFW_S_NOPREVIEWPIN);
    EventWindow notify;
    ComPtr<IMediaEventEx> events;
    ASSERT_EQ(preview.graph.as(events), S_OK);
    ASSERT_EQ(events->SetNotifyWindow(&notify, 0x401, 0), S_OK);
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    EXPECT_EQ(events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
    ASSERT_EQ(preview.control->Run(), S_OK);
    ASSERT_TRUE(waitFor([&] { return callback->frames > 2; }));
    bus().unplug("magnifier");
    ASSERT_TRUE(waitFor([&] { return notify.codes.size() >= 2; }));
    EXPECT_EQ(notify.codes[0], EC_DEVICE_LOST);
    EXPECT_EQ(notify.codes[1], EC_ERRORABORT);
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_DEVICE_LOST);
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_EQ(HRESULT(p1), HRESULT(0x8007048f));
    EXPECT_EQ(events->FreeEventParams(code, p1, p2), S_OK);
    EXPECT_EQ(preview.control->Stop(), S_OK);
    events = nullptr;
    preview.tearDown();
    expectNothingLeaks();
}

TEST_F(PreviewGraphTest, EachEventReachesTheWindowOnceAndADestroyedWindowNone) {
    ASSERT_EQ(renderPreview(), VFW_S_NOPREVIEWPIN);
    ComPtr<IMediaEventEx> events;
    ASSERT_EQ(preview.graph.as(events), S_OK);
    auto gone = std::make_unique<EventWindow>();
    ASSERT_EQ(events->SetNotifyWindow(gone.get(), 0x401, 0), S_OK);
    ASSERT_EQ(preview.control->Run(), S_OK);
    ASSERT_TRUE(waitFor([&] { return callback->frames > 2; }));
    gone.reset(); // never told to the graph
    bus().unplug("magnifier");
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 5000), S_OK);
    EXPECT_EQ(code, EC_DEVICE_LOST);
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 5000), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    waitFor([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(preview.control->Stop(), S_OK);

    // A window set now gets each event of the next run once, as GetEvent gives them.
    bus().plug("magnifier");
    preview.tearDown();
    preview.create(bindMagnifier());
    preview.addGrabber(callback.get());
    ASSERT_EQ(renderPreview(), VFW_S_NOPREVIEWPIN);
    ASSERT_EQ(preview.graph.as(events), S_OK);
    EventWindow shown;
    ASSERT_EQ(events->SetNotifyWindow(&shown, 0x401, 0), S_OK);
    callback->frames = 0;
    ASSERT_EQ(preview.control->Run(), S_OK);
    ASSERT_TRUE(waitFor([&] { return callback->frames > 2; }));
    bus().unplug("magnifier");
    ASSERT_TRUE(waitFor([&] { return shown.codes.size() >= 2; }));
    waitFor([] { return false; }, std::chrono::milliseconds(200));
    std::vector<LONG> queued;
    while (events->GetEvent(&code, &p1, &p2, 0) == S_OK)
        queued.push_back(code);
    EXPECT_EQ(shown.codes, queued);
    EXPECT_EQ(std::count(shown.codes.begin(), shown.codes.end(), EC_ERRORABORT), 1);
    EXPECT_EQ(preview.control->Stop(), S_OK);
    events = nullptr;
    preview.tearDown();
    expectNothingLeaks();
}

TEST_F(PreviewGraphTest, GraphReleasedWhileRunningStopsAndFreesEverything) {
    ASSERT_EQ(renderPreview(), VFW_S_NOPREVIEWPIN);
    ASSERT_EQ(preview.control->Run(), S_OK);
    ASSERT_TRUE(waitFor([&] { return callback->frames > 2; }));
    expectNothingLeaks(); // the graph goes first, while running
    const int frames = callback->frames;
    QThread::msleep(100);
    EXPECT_EQ(callback->frames, frames);
}

// A run streams the connections the graph made and still holds, not what the pins once had.
TEST_F(PreviewGraphTest, ARunStreamsOnlyTheConnectionsTheGraphStillHolds) {
    ASSERT_EQ(renderPreview(), VFW_S_NOPREVIEWPIN);
    ComPtr<IQualProp> quality;
    ComPtr<IVideoWindow> window;
    ASSERT_EQ(preview.graph->QueryInterface(IID_IVideoWindow, window.putVoid()), S_OK);
    ASSERT_EQ(window.as(quality), S_OK);
    const auto undo = [&](IUnknown* filter) {
        ComPtr<IPin> out, in;
        ASSERT_EQ(
            preview.builder->FindPin(filter, PINDIR_OUTPUT, nullptr, nullptr, 0, 0, out.put()),
            S_OK);
        ASSERT_EQ(out->ConnectedTo(in.put()), S_OK);
        EXPECT_EQ(preview.graph->Disconnect(in.get()), S_OK);
        EXPECT_EQ(preview.graph->Disconnect(out.get()), S_OK);
    };
    undo(preview.grabberFilter.get()); // the renderer let go: the grabber streams into nothing
    ASSERT_EQ(preview.control->Run(), S_OK);
    EXPECT_TRUE(waitFor([&] { return callback->frames > 3; }));
    int drawn = -1;
    EXPECT_EQ(quality->get_FramesDrawn(&drawn), S_OK);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(preview.control->Stop(), S_OK);
    undo(preview.capture.get()); // the source let go: a run makes no stream at all
    ASSERT_EQ(preview.control->Run(), S_OK);
    EXPECT_EQ(platform::sim::SimSourceCore::live(), 0);
    EXPECT_EQ(preview.control->Stop(), S_OK);
    quality = nullptr;
    window = nullptr;
    preview.tearDown();
    expectNothingLeaks();
}

// What the builder refuses leaves the graph as it was: the capture pin stays free for the
// engine's next try, as its fallbacks rely on.
TEST_F(PreviewGraphTest, RenderStreamRefusesWhatTheGraphCannotHoldAndLeavesItAsItWas) {
    ComPtr<IBaseFilter> outside; // made, never added
    ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               outside.putVoid()),
              S_OK);
    IBaseFilter* grabber = preview.grabberFilter.get();
    struct Case {
        const char* what;
        const GUID* category;
        IBaseFilter* intermediate;
        IBaseFilter* sink;
        HRESULT expected;
    };
    const Case cases[] = {
        {"a pin the source lacks", &PIN_CATEGORY_CC, nullptr, nullptr, E_FAIL},
        {"an intermediate outside the graph", &PIN_CATEGORY_CAPTURE, outside.get(), nullptr,
         VFW_E_NOT_IN_GRAPH},
        {"a sink outside the graph", &PIN_CATEGORY_CAPTURE, grabber, outside.get(),
         VFW_E_NOT_IN_GRAPH},
        {"the intermediate as its own sink", &PIN_CATEGORY_CAPTURE, grabber, grabber,
         VFW_E_CANNOT_CONNECT},
    };
    const auto captureConnected = [&] {
        ComPtr<IPin> out, peer;
        EXPECT_EQ(preview.builder->FindPin(preview.capture.get(), PINDIR_OUTPUT,
                                           &PIN_CATEGORY_CAPTURE, nullptr, 0, 0, out.put()),
                  S_OK);
        return out && out->ConnectedTo(peer.put()) == S_OK;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(preview.builder->RenderStream(c.category, &MEDIATYPE_Video, preview.capture.get(),
                                                c.intermediate, c.sink),
                  c.expected)
            << c.what;
        EXPECT_FALSE(captureConnected()) << c.what;
    }
    EXPECT_EQ(preview.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                            preview.capture.get(), grabber,
                                            preview.nullRenderer.get()),
              S_OK);
    EXPECT_TRUE(captureConnected());
    EXPECT_EQ(preview.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                            preview.capture.get(), grabber,
                                            preview.nullRenderer.get()),
              VFW_E_ALREADY_CONNECTED);
}

TEST(FilterGraph, MembershipAndConnectionErrors) {
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph.putVoid()),
              S_OK);
    ComPtr<IBaseFilter> renderer;
    ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               renderer.putVoid()),
              S_OK);
    EXPECT_EQ(graph->AddFilter(nullptr, L"x"), E_POINTER);
    EXPECT_EQ(graph->RemoveFilter(renderer.get()), VFW_E_NOT_IN_GRAPH);
    ASSERT_EQ(graph->AddFilter(renderer.get(), L"r"), S_OK);
    EXPECT_TRUE(FAILED(graph->AddFilter(renderer.get(), L"r")));
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(renderer->EnumPins(pins.put()), S_OK);
    ComPtr<IPin> pin;
    ASSERT_EQ(pins->Next(1, pin.put(), nullptr), S_OK);
    ComPtr<IPin> peer;
    EXPECT_EQ(pin->ConnectedTo(peer.put()), VFW_E_NOT_CONNECTED);
    PIN_INFO info;
    ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
    EXPECT_EQ(info.pFilter, renderer.get());
    EXPECT_EQ(info.dir, PINDIR_INPUT);
    info.pFilter->Release();
    EXPECT_EQ(pins->Next(1, pin.put(), nullptr), S_FALSE);
    ComPtr<IMediaControl> control;
    ASSERT_EQ(graph.as(control), S_OK);
    EXPECT_EQ(control->Stop(), S_OK); // never run
    EXPECT_EQ(control->Run(), S_OK);  // nothing to stream
    EXPECT_EQ(control->Stop(), S_OK);
    EXPECT_EQ(graph->RemoveFilter(renderer.get()), S_OK);
}
