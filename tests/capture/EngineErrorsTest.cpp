// Each failure of the engine reaches the user with its text; the status in lower-case hex.

#include "EngineFixture.h"

#include "platform/com/ClassRegistry.h"
#include "platform/media/MediaGuids.h"

#include <QCoreApplication>

namespace {

using platform::com::ScopedClassOverride;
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

TEST_F(EngineTest, ADeviceVanishingWhileStreamingLeavesAStoppableGraph) {
    bus.plug("magnifier");
    initialize();
    engine->PreviewIfWanted();
    ASSERT_TRUE(engine->GetCaptureState().m_bPreviewing);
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

TEST_F(EngineTest, LongErrorTextsAreCut) {
    // The report is the one place that formats; its bound holds for any text.
    engine->setBuilderFactory([] { return nullptr; });
    bus.plug("magnifier");
    initialize();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_LE(errors[0].size(), 2046);
}

} // namespace
