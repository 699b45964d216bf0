// Each failure of the engine reaches the user with its text; the status in lower-case hex.

#include "EngineFixture.h"
#include "FaultyGraphParts.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>

namespace {

using platform::media::ScopedClassOverride;
using platform::sim::Fault;

TEST_F(EngineTest, ABusyDeviceCannotRunThePreview) {
    bus.plug("magnifier");
    bus.state("magnifier")->setFault(Fault::Busy, true);
    initialize();
    engine->PreviewIfWanted();
    EXPECT_EQ(errors, QStringList{"Error 800700aa: Cannot run preview graph"});
    EXPECT_FALSE(engine->GetCaptureState().m_bPreviewing);
    EXPECT_TRUE(engine->GetCaptureState().m_bPreviewBuilt);
}

TEST_F(EngineTest, ADeviceGoneBeforeTheRunCannotRunThePreview) {
    bus.plug("magnifier");
    initialize();
    ASSERT_TRUE(engine->BuildPreview());
    bus.unplug("magnifier");
    EXPECT_FALSE(engine->RunPreview());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "Error 8007048f: Cannot run preview graph");
    EXPECT_TRUE(engine->SaveSettings()) << "tearing down after the loss is harmless";
}

TEST_F(EngineTest, AStartThatFailsBeforeItsFirstFrameIsReportedOnce) {
    bus.plug("magnifier");
    bus.state("magnifier")->setFault(Fault::Vanish, true);
    initialize();
    engine->PreviewIfWanted(); // answers before any frame; the failure comes after
    QElapsedTimer waited;
    waited.start();
    while (errors.isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(errors, QStringList{"Error 8007048f: Cannot run preview graph"});
    EXPECT_FALSE(engine->GetCaptureState().m_bPreviewing);

    bus.state("magnifier")->setFault(Fault::Vanish, false);
    EXPECT_TRUE(engine->RunPreview()) << "the built graph runs again";
    EXPECT_TRUE(engine->GetCaptureState().m_bPreviewing);
    EXPECT_TRUE(engine->SaveSettings());
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(EngineTest, ADeviceVanishingWhileStreamingLeavesAStoppableGraph) {
    bus.plug("magnifier");
    initialize();
    engine->PreviewIfWanted();
    ASSERT_TRUE(engine->GetCaptureState().m_bPreviewing);
    // Streaming: frames came through (a frame is made only after the one before it passed).
    QElapsedTimer waited;
    waited.start();
    while (bus.state("magnifier")->frames() < 3 && waited.elapsed() < 5000)
        QThread::msleep(5);
    bus.state("magnifier")->setFault(Fault::Vanish, true);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_TRUE(engine->HaltPreview());
    EXPECT_TRUE(engine->SaveSettings());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(EngineTest, ABuilderThatCannotBeMadeIsReported) {
    engine->setBuilderFactory([] { return nullptr; });
    bus.plug("magnifier");
    initialize();
    EXPECT_EQ(errors, QStringList{"Cannot instantiate graph builder"});
}

TEST_F(EngineTest, AGraphThatCannotBeMadeIsReportedAndTheFiltersReleased) {
    ScopedClassOverride failing(CLSID_FilterGraph, [](IUnknown**) { return E_OUTOFMEMORY; });
    bus.plug("magnifier");
    initialize();
    EXPECT_EQ(errors, QStringList{"Cannot instantiate filtergraph"});
    const CaptureState s = engine->GetCaptureState();
    EXPECT_FALSE(s.m_pVideoCap || s.m_pBuilder);
}

TEST_F(EngineTest, ABuilderWithoutAPlatformBuilderCannotTakeTheGraph) {
    ScopedClassOverride failing(CLSID_CaptureGraphBuilder2,
                                [](IUnknown**) { return REGDB_E_CLASSNOTREG; });
    bus.plug("magnifier");
    initialize();
    EXPECT_EQ(errors, QStringList{"Cannot give graph to builder"});
}

TEST_F(EngineTest, RunningBeforeBuildingFailsSilently) {
    EXPECT_FALSE(engine->RunPreview());
    EXPECT_FALSE(engine->BuildPreview());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(EngineTest, TheDefaultReportShowsItsBoxWithoutHoldingTheCaller) {
    // No nested event loop: the engine step goes on, and no device change can run inside it.
    auto shown = std::make_unique<CAMCap>();
    shown->setProfilePath(profilePath());
    ScopedClassOverride failing(CLSID_SystemDeviceEnum, [](IUnknown**) { return E_OUTOFMEMORY; });
    window.show();
    shown->Initialize(&window, picture, videoList, audioList); // returns: nothing waits for OK
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("captureError"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Error Creating Device Enumerator");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // It holds nothing: the viewer's window keeps its keys, and the text is large.
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_GE(box->font().pointSizeF(), 20.0);
    EXPECT_TRUE(box->isVisible());
    box->accept();
}

constexpr const char* kWebcamMicrophone = "usb#vid_046d&pid_0825#SIM0003#audio-pcm0";

class EngineFaults : public EngineTest {
protected:
    // The next builders the engine makes fail as `setUp` says.
    void useBuilder(std::function<void(FaultyBuilder&)> setUp) {
        engine->setBuilderFactory([setUp] {
            auto builder = std::make_shared<FaultyBuilder>();
            setUp(*builder);
            return builder;
        });
    }
    bool framesFlow() {
        const uint64_t start = bus.state("magnifier")->frames();
        QElapsedTimer timer;
        timer.start();
        while (bus.state("magnifier")->frames() < start + 3 && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        return bus.state("magnifier")->frames() >= start + 3;
    }
};

TEST_F(EngineFaults, AVideoFilterTheGraphRefusesIsReportedAndEverythingReleased) {
    FaultyGraphScope faulty({.failAddFilterCall = 0});
    bus.plug("magnifier");
    initialize();
    EXPECT_EQ(errors, QStringList{"Error 8007000e: Cannot add vidcap to filtergraph"});
    const CaptureState s = engine->GetCaptureState();
    EXPECT_FALSE(s.m_pVideoCap || s.m_pGraph || s.m_pBuilder);
}

TEST_F(EngineFaults, AnAudioDeviceSitsInTheGraphWithoutStreaming) {
    bus.plug("magnifier");
    bus.plug("webcam");
    presetProfile({{"AudioDevice2", kWebcamMicrophone}});
    initialize();
    EXPECT_TRUE(engine->GetCaptureState().m_pAudioCap);
    EXPECT_EQ(engine->GetCaptureState().m_bCaptureAudio, 1);
    engine->PreviewIfWanted();
    EXPECT_TRUE(engine->GetCaptureState().m_bPreviewing);
    EXPECT_TRUE(framesFlow());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(EngineFaults, AnAudioFilterTheGraphRefusesIsReported) {
    FaultyGraphScope faulty({.failAddFilterCall = 1});
    bus.plug("magnifier");
    bus.plug("webcam");
    presetProfile({{"AudioDevice2", kWebcamMicrophone}});
    initialize();
    EXPECT_EQ(errors,
              QStringList{"Error 8007000e: Cannot add audio capture filter to filtergraph"});
    EXPECT_FALSE(engine->GetCaptureState().m_pVideoCap);
}

TEST_F(EngineFaults, MissingStreamConfigurationsAreReportedAndThePreviewStillRuns) {
    useBuilder([](FaultyBuilder& b) {
        b.failVideoConfig = true;
        b.failAudioConfig = true;
    });
    bus.plug("magnifier");
    bus.plug("webcam");
    presetProfile({{"AudioDevice2", kWebcamMicrophone}});
    initialize();
    EXPECT_EQ(errors, (QStringList{"Error 80004002: Cannot find VCapture:IAMStreamConfig",
                                   "Cannot find ACapture:IAMStreamConfig"}));
    engine->PreviewIfWanted();
    EXPECT_TRUE(engine->GetCaptureState().m_bPreviewing);
    EXPECT_TRUE(framesFlow());
}

TEST_F(EngineFaults, ClosedCaptionsThatCannotBeRenderedAreReported) {
    useBuilder([](FaultyBuilder& b) { b.offerClosedCaptionPin = true; });
    presetProfile({{"CaptureCC", "1"}});
    bus.plug("magnifier");
    initialize();
    EXPECT_EQ(engine->GetCaptureState().m_bCaptureCC, 1);
    EXPECT_TRUE(engine->BuildPreview());
    EXPECT_EQ(errors, QStringList{"Cannot render closed captioning"});
}

TEST_F(EngineFaults, WithoutAPreviewPathTheNullRendererTakesTheFramesAndNoWindowShows) {
    useBuilder([](FaultyBuilder& b) { b.failPreviewRender = true; });
    bus.plug("magnifier");
    initialize();
    engine->PreviewIfWanted();
    EXPECT_EQ(errors, QStringList{"This graph cannot preview properly"});
    const CaptureState s = engine->GetCaptureState();
    EXPECT_TRUE(s.m_bPreviewBuilt && s.m_bPreviewing);
    EXPECT_FALSE(s.m_pVideoWindow);
    EXPECT_TRUE(framesFlow()) << "the source still streams into the null renderer";
}

TEST_F(EngineFaults, ARefusedFrameRateIsReportedAndThePreviewGoesOn) {
    useBuilder([](FaultyBuilder& b) { b.refuseFrameRate = true; });
    bus.plug("magnifier");
    initialize();
    engine->PreviewIfWanted();
    EXPECT_EQ(errors, QStringList{"80040200: Cannot set frame rate for preview"});
    EXPECT_TRUE(engine->GetCaptureState().m_bPreviewing);
}

TEST_F(EngineFaults, AGraphThatWillNotStopIsReportedAndStillCountsAsPreviewing) {
    FaultyGraphScope faulty({.failStop = true});
    bus.plug("magnifier");
    initialize();
    engine->PreviewIfWanted();
    ASSERT_TRUE(engine->GetCaptureState().m_bPreviewing);
    EXPECT_FALSE(engine->HaltPreview());
    EXPECT_EQ(errors, QStringList{"Error 8000ffff: Cannot stop preview graph"});
    EXPECT_TRUE(engine->GetCaptureState().m_bPreviewing);
}

} // namespace
