// The engine's states with the simulated magnifier on the real pipeline: filters ready,
// preview built, previewing, and back.

#include "EngineFixture.h"

#include "graph/mtype.h"
#include "platform/com/MediaGuids.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

struct Size {
    LONG width;
    LONG height;
};

Size currentSize(IAMStreamConfig* config) {
    AM_MEDIA_TYPE* mt = nullptr;
    if (!config || config->GetFormat(&mt) != S_OK)
        return {0, 0};
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
    const Size size{vih->bmiHeader.biWidth, vih->bmiHeader.biHeight};
    DeleteMediaType(mt);
    return size;
}

bool framesAdvance(platform::sim::SimDeviceState* state) {
    const uint64_t start = state->frames();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (state->frames() > start + 5)
            return true;
        QThread::msleep(5);
    }
    return false;
}

class Lifecycle : public EngineTest {
protected:
    void SetUp() override {
        bus.plug("magnifier");
        initialize();
    }
    platform::sim::SimDeviceState* magnifier() { return bus.state("magnifier"); }
};

TEST_F(Lifecycle, InitializeLeavesFiltersReadyAt1280By720) {
    const CaptureState s = engine->GetCaptureState();
    EXPECT_TRUE(s.m_pBuilder && s.m_pGraph && s.m_pVideoCap && s.m_pVideoConfig);
    EXPECT_FALSE(s.m_bPreviewBuilt);
    EXPECT_FALSE(s.m_bPreviewing);
    const Size size = currentSize(s.m_pVideoConfig.get());
    EXPECT_EQ(size.width, 1280);
    EXPECT_EQ(std::abs(size.height), 720);
    EXPECT_EQ(s.m_szVideoName, L"Video Magnifier");
}

TEST_F(Lifecycle, BuildRunHaltAndRestartTheSameGraph) {
    ASSERT_TRUE(engine->BuildPreview());
    CaptureState s = engine->GetCaptureState();
    EXPECT_TRUE(s.m_bPreviewBuilt);
    ASSERT_TRUE(s.m_pVideoWindow) << "the builder added a renderer with a window";
    ASSERT_TRUE(engine->RunPreview());
    EXPECT_TRUE(engine->GetCaptureState().m_bPreviewing);
    EXPECT_TRUE(framesAdvance(magnifier()));

    ASSERT_TRUE(engine->HaltPreview());
    EXPECT_FALSE(engine->GetCaptureState().m_bPreviewing);
    EXPECT_TRUE(engine->GetCaptureState().m_bPreviewBuilt);
    EXPECT_FALSE(engine->HaltPreview()) << "halting a halted preview is refused quietly";

    const ComPtr<IGraphBuilder> graph = engine->GetCaptureState().m_pGraph;
    const ComPtr<IVideoWindow> window = engine->GetCaptureState().m_pVideoWindow;
    engine->PreviewIfWanted();
    s = engine->GetCaptureState();
    EXPECT_TRUE(s.m_bPreviewing);
    EXPECT_EQ(s.m_pGraph, graph);
    EXPECT_EQ(s.m_pVideoWindow, window);
    EXPECT_TRUE(framesAdvance(magnifier()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(Lifecycle, DismantleReturnsToFiltersReadyAndReleaseEmptiesEverything) {
    engine->PreviewIfWanted();
    ASSERT_TRUE(engine->GetCaptureState().m_bPreviewing);
    engine->HaltPreview();
    engine->DismantleGraph();
    CaptureState s = engine->GetCaptureState();
    EXPECT_FALSE(s.m_bPreviewBuilt);
    EXPECT_FALSE(s.m_pVideoWindow);
    EXPECT_TRUE(s.m_pVideoCap && s.m_pGraph);
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(s.m_pVideoCap->EnumPins(pins.put()), S_OK);
    ComPtr<IPin> pin, peer;
    while (pins->Next(1, pin.put(), nullptr) == S_OK)
        EXPECT_NE(pin->ConnectedTo(peer.put()), S_OK) << "nothing downstream is left";

    ASSERT_TRUE(engine->BuildPreview()) << "the same filters build again";
    engine->RunPreview();
    EXPECT_TRUE(framesAdvance(magnifier()));
    engine->HaltPreview();
    engine->DismantleGraph();
    engine->ReleaseCaptureFilters();
    s = engine->GetCaptureState();
    EXPECT_FALSE(s.m_pGraph || s.m_pBuilder || s.m_pVideoCap || s.m_pVideoConfig);
}

TEST_F(Lifecycle, TheVideoWindowFillsTheAreaUnderTheStrip) {
    engine->PreviewIfWanted();
    IVideoWindow* video = engine->GetCaptureState().m_pVideoWindow.get();
    ASSERT_TRUE(video);
    LONG l = -1, t = -1, w = 0, h = 0;
    video->GetWindowPosition(&l, &t, &w, &h);
    EXPECT_EQ(QRect(l, t, w, h), QRect(0, 0, 1280, 720));
    OAHWND owner = nullptr;
    video->get_Owner(&owner);
    EXPECT_EQ(owner, picture);

    window.resize(900, 500);
    engine->FitVideoWindow();
    video->GetWindowPosition(&l, &t, &w, &h);
    EXPECT_EQ(QRect(l, t, w, h), QRect(0, 0, 900, 430)) << "the client height less the strip";

    window.resize(900, 50); // a client height of 70 or less: the window shrinks to nothing
    engine->FitVideoWindow();
    video->GetWindowPosition(&l, &t, &w, &h);
    EXPECT_EQ(w, 900);
    EXPECT_LE(h, 0);
}

TEST_F(Lifecycle, SaveSettingsHaltsDismantlesAndReleases) {
    engine->PreviewIfWanted();
    ASSERT_TRUE(engine->SaveSettings());
    const CaptureState s = engine->GetCaptureState();
    EXPECT_FALSE(s.m_bPreviewing || s.m_bPreviewBuilt);
    EXPECT_FALSE(s.m_pGraph || s.m_pVideoCap);
    EXPECT_TRUE(s.m_pCurVideo) << "the current device is remembered";
    EXPECT_TRUE(engine->SaveSettings()) << "saving twice is harmless";
}

TEST_F(EngineTest, ADeviceRefusing720pKeepsItsPreviousSize) {
    bus.state("magnifier")->setFault(platform::sim::Fault::Refuse720p, true);
    bus.plug("magnifier");
    initialize();
    const Size size = currentSize(engine->GetCaptureState().m_pVideoConfig.get());
    EXPECT_NE(size.width, 1280);
    EXPECT_GT(size.width, 0);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
