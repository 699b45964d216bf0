// Listing more devices than the tables hold, and labels longer than their buffers.

#include "EngineFixture.h"
#include "FakeDeviceEnum.h"

#include "platform/com/MediaGuids.h"
#include "platform/media/MediaClasses.h"

namespace {

std::vector<FakeDevice> makers(int count) {
    std::vector<FakeDevice> devices;
    for (int i = 0; i < count; ++i)
        devices.push_back({L"usb#vid_2a3b&pid_407f#FAKE" + std::to_wstring(i) + L"#video-index0",
                           L"Magnifier " + std::to_wstring(i)});
    return devices;
}

TEST_F(EngineTest, DevicesBeyondTenAreListedButNeverStored) {
    auto video = makers(14);
    auto audio = makers(12);
    FakeDeviceEnumScope fake(video, audio);
    initialize();
    const CaptureState s = engine->GetCaptureState();
    EXPECT_EQ(videoList->count(), 14);
    EXPECT_EQ(audioList->count(), 12);
    EXPECT_EQ(s.m_nMakerVideoCount, 14);
    for (int slot = 0; slot < kDeviceTableSlots; ++slot) {
        EXPECT_TRUE(s.m_pVideoTable[slot]) << slot;
        EXPECT_TRUE(s.m_pAudioTable[slot]) << slot;
    }
    // The saved name of the twelfth device finds no slot: the first is chosen instead.
    presetProfile({{"VideoDevice2", QString::fromStdWString(video[11].identity)}});
    initialize();
    EXPECT_EQ(engine->GetVideoListIndex(), 0);
}

struct LabelCase {
    const char* name;
    std::wstring label;
    bool video;
    std::size_t maxBytes;
};

class LongLabels : public EngineTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LongLabels, AreCutAtACharacterBoundary) {
    const LabelCase& c = GetParam();
    std::vector<FakeDevice> devices{{L"usb#vid_2a3b&pid_407f#LONG#video-index0", c.label}};
    FakeDeviceEnumScope fake(c.video ? devices : std::vector<FakeDevice>{},
                             c.video ? std::vector<FakeDevice>{} : devices);
    initialize();
    QComboBox* list = c.video ? videoList : audioList;
    ASSERT_EQ(list->count(), 1);
    const QByteArray listed = list->itemText(0).toUtf8();
    EXPECT_LE(std::size_t(listed.size()), c.maxBytes);
    EXPECT_GT(std::size_t(listed.size()), c.maxBytes - 4);
    EXPECT_TRUE(QString::fromStdWString(c.label).toUtf8().startsWith(listed));
    EXPECT_FALSE(listed.contains("\xEF\xBF\xBD")) << "no broken character";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongLabels,
    ::testing::Values(LabelCase{"VideoAscii", std::wstring(700, L'a'), true, 519},
                      LabelCase{"VideoTwoByte", std::wstring(400, L'\u00e9'), true, 519},
                      LabelCase{"VideoThreeByte", std::wstring(300, L'\u20ac'), true, 519},
                      LabelCase{"VideoFourByte", std::wstring(200, L'\U0001F50D'), true, 519},
                      LabelCase{"AudioThreeByte", std::wstring(1500, L'\u20ac'), false, 4095}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineTest, AnEnumeratorThatCannotBeMadeIsReportedAndListsNothing) {
    platform::media::ScopedClassOverride failing(CLSID_SystemDeviceEnum,
                                                 [](IUnknown**) { return E_OUTOFMEMORY; });
    bus.plug("magnifier");
    initialize();
    EXPECT_EQ(errors, QStringList{"Error Creating Device Enumerator"});
    EXPECT_EQ(videoList->count(), 0);
    EXPECT_FALSE(engine->GetCaptureState().m_pCurVideo);
}

} // namespace
