// Which device the engine lists, keeps in its tables and chooses.

#include "EngineFixture.h"

#include <QSignalSpy>

namespace {

struct SelectionCase {
    const char* name;
    std::vector<std::string> plugged; // in plug order
    std::string saved;                // a device name whose identity is saved, or ""
    int makerCount;
    std::vector<int> occupiedSlots;
    int chosenIndex;
    std::string chosen; // the device expected current, "" for none
};

class Selection : public EngineTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selection, TablesAndChoiceFollowTheDevicesAndTheSavedName) {
    const SelectionCase& c = GetParam();
    for (const auto& name : c.plugged)
        bus.plug(name);
    if (!c.saved.empty())
        presetProfile({{"VideoDevice2", QString::fromStdString(identityOf(c.saved))}});
    initialize();

    const CaptureState s = engine->GetCaptureState();
    EXPECT_EQ(s.m_nMakerVideoCount, c.makerCount);
    for (int slot = 0; slot < kDeviceTableSlots; ++slot) {
        const bool expected = std::find(c.occupiedSlots.begin(), c.occupiedSlots.end(), slot) !=
                              c.occupiedSlots.end();
        EXPECT_EQ(bool(s.m_pVideoTable[slot]), expected) << "slot " << slot;
    }
    EXPECT_EQ(engine->GetVideoListIndex(), c.chosenIndex);
    if (c.chosen.empty()) {
        EXPECT_FALSE(s.m_pCurVideo);
        EXPECT_FALSE(s.m_pVideoCap);
    } else {
        EXPECT_EQ(displayName(s.m_pCurVideo.get()), identityOf(c.chosen));
        EXPECT_TRUE(s.m_pVideoCap) << "the chosen device's capture filter is made";
        EXPECT_EQ(s.m_bWantPreview, 1);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Selection,
    ::testing::Values(
        SelectionCase{"OnlyTheMagnifier", {"magnifier"}, "", 1, {0}, 0, "magnifier"},
        SelectionCase{"WebcamAndMagnifier", {"webcam", "magnifier"}, "", 1, {0}, 0, "magnifier"},
        SelectionCase{
            "MakerOtherProductFirst", {"maker-other", "magnifier"}, "", 2, {1}, 1, "magnifier"},
        SelectionCase{"SavedSecondMagnifier",
                      {"magnifier", "magnifier2"},
                      "magnifier2",
                      2,
                      {0, 1},
                      1,
                      "magnifier2"},
        SelectionCase{
            "SavedNameOfAnAbsentDevice", {"magnifier"}, "magnifier2", 1, {0}, 0, "magnifier"},
        SelectionCase{"OnlyTheOtherProduct", {"maker-other"}, "", 1, {}, 0, ""},
        SelectionCase{"NoMakerDevice", {"webcam"}, "", 0, {}, -1, ""},
        SelectionCase{"NothingAttached", {}, "", 0, {}, -1, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineTest, BothListsShowEveryLabelInSortedOrder) {
    bus.plug("webcam");
    bus.plug("magnifier");
    bus.plug("maker-other");
    initialize();
    EXPECT_EQ(listItems(videoList),
              (QStringList{"Document Camera", "USB Webcam", "Video Magnifier"}));
    EXPECT_EQ(listItems(audioList), (QStringList{"USB Webcam Microphone"}));
    EXPECT_TRUE(engine->GetCaptureState().m_pAudioTable[0]);
}

TEST_F(EngineTest, AfterAnArrivalTheListsHoldEveryLabelTwice) {
    bus.plug("magnifier");
    bus.plug("webcam");
    initialize();
    initialize(); // what an arrival does
    EXPECT_EQ(listItems(videoList),
              (QStringList{"USB Webcam", "USB Webcam", "Video Magnifier", "Video Magnifier"}));
}

TEST_F(EngineTest, NoMakerDeviceKeepsTheProfilesWantPreview) {
    bus.plug("webcam");
    presetProfile({{"WantPreview", "0"}});
    initialize();
    EXPECT_EQ(engine->GetCaptureState().m_bWantPreview, 0);
}

TEST_F(EngineTest, ChoosingTheSameListedEntryTwiceRebuildsOnce) {
    bus.plug("magnifier");
    bus.plug("magnifier2");
    initialize();
    engine->SelectListedDevice(1, 0, true);
    const ComPtr<IBaseFilter> first = engine->GetCaptureState().m_pVideoCap;
    ASSERT_TRUE(first);
    EXPECT_EQ(displayName(engine->GetCaptureState().m_pCurVideo.get()), identityOf("magnifier2"));
    engine->SelectListedDevice(1, 0, true);
    EXPECT_EQ(engine->GetCaptureState().m_pVideoCap, first) << "no rebuild the second time";
}

TEST_F(EngineTest, ListPositionsOutsideTheTablesDoNothing) {
    bus.plug("magnifier");
    initialize();
    const ComPtr<IBaseFilter> before = engine->GetCaptureState().m_pVideoCap;
    for (int position : {-1, 10, 1000})
        engine->SelectListedDevice(position, position, true);
    EXPECT_EQ(engine->GetCaptureState().m_pVideoCap, before);
}

TEST_F(EngineTest, AnEmptyListedSlotLeavesNoVideoDevice) {
    bus.plug("magnifier");
    initialize();
    engine->SelectListedDevice(5, 0, true);
    EXPECT_FALSE(engine->GetCaptureState().m_pCurVideo);
    EXPECT_FALSE(engine->GetCaptureState().m_pVideoCap);
}

TEST_F(EngineTest, FillingTheListsDoesNotLookLikeAUserChoice) {
    bus.plug("magnifier");
    QSignalSpy changed(videoList, &QComboBox::currentIndexChanged);
    initialize();
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(EngineTest, ASavedNameThatNamesNoPresentDeviceFallsBackToTheMagnifier) {
    bus.plug("magnifier");
    for (const QString& hostile :
         {QStringLiteral("/etc/passwd"), QStringLiteral("../../../dev/video0"), QString(5000, u'x'),
          QStringLiteral("usb#vid_2a3b&pid_407f#SIM0001#video-index0 extra")}) {
        presetProfile({{"VideoDevice2", hostile}});
        initialize();
        EXPECT_EQ(displayName(engine->GetCaptureState().m_pCurVideo.get()), identityOf("magnifier"))
            << hostile.left(40).toStdString();
    }
}

} // namespace
