// The capture settings: what is read, what is written back, and that saving never breaks
// the profile.

#include "EngineFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(EngineTest, WithoutASectionTheDefaultsApply) {
    initialize();
    const CaptureState s = engine->GetCaptureState();
    EXPECT_EQ(s.m_bCaptureAudio, 1);
    EXPECT_EQ(s.m_bCaptureCC, 0);
    EXPECT_EQ(s.m_bWantPreview, 0) << "preview is wanted only once a device is chosen";
    EXPECT_EQ(s.m_bUseFrameRate, 1);
    EXPECT_EQ(s.m_dFrameRate, 60.0);
}

TEST_F(EngineTest, SavingWithNoDeviceWritesEveryKeyInItsForm) {
    initialize();
    engine.reset(); // the destructor saves
    EXPECT_EQ(savedValue("VideoDevice2"), "");
    EXPECT_EQ(savedValue("AudioDevice2"), "");
    EXPECT_EQ(savedValue("FrameRate"), "166666");
    EXPECT_EQ(savedValue("UseFrameRate"), "1");
    EXPECT_EQ(savedValue("CaptureAudio"), "1");
    EXPECT_EQ(savedValue("CaptureCC"), "0");
    EXPECT_EQ(savedValue("WantPreview"), "0");
    QSettings settings(profilePath(), QSettings::IniFormat);
    settings.beginGroup("velka");
    EXPECT_EQ(settings.childKeys().size(), 7);
}

TEST_F(EngineTest, AfterTheMagnifierTheProfileNamesItAndWantsPreview) {
    bus.plug("magnifier");
    initialize();
    EXPECT_TRUE(engine->SaveSettings());
    EXPECT_EQ(savedValue("VideoDevice2").toStdString(), identityOf("magnifier"));
    EXPECT_EQ(savedValue("WantPreview"), "1");
    EXPECT_EQ(savedValue("CaptureAudio"), "0") << "no audio device was usable";
    EXPECT_EQ(savedValue("CaptureCC"), "0") << "the magnifier has no closed captions";
}

class FrameRateKey : public EngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FrameRateKey, NeverChangesTheRateAndIsWrittenBackAs166666) {
    presetProfile({{"FrameRate", GetParam()}});
    initialize();
    EXPECT_EQ(engine->GetCaptureState().m_dFrameRate, 60.0);
    engine->SaveSettings();
    EXPECT_EQ(savedValue("FrameRate"), "166666");
}

INSTANTIATE_TEST_SUITE_P(Values, FrameRateKey,
                         ::testing::Values("0", "333333", "-5", "2147483647", "junk"));

struct GarbageCase {
    const char* name;
    QString value;
};

class GarbageValues : public EngineTest, public ::testing::WithParamInterface<GarbageCase> {};

TEST_P(GarbageValues, ReadAsTheDefaults) {
    const QString v = GetParam().value;
    presetProfile({{"CaptureAudio", v}, {"CaptureCC", v}, {"WantPreview", v}, {"UseFrameRate", v}});
    initialize();
    const CaptureState s = engine->GetCaptureState();
    EXPECT_EQ(s.m_bCaptureAudio, 1);
    EXPECT_EQ(s.m_bCaptureCC, 0);
    EXPECT_EQ(s.m_bWantPreview, 0);
    EXPECT_EQ(s.m_bUseFrameRate, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GarbageValues,
    ::testing::Values(GarbageCase{"Word", "yes"}, GarbageCase{"Huge", "99999999999999999999"},
                      GarbageCase{"NumberThenJunk", "1x"}, GarbageCase{"Empty", ""},
                      GarbageCase{"Binary", QString::fromLatin1("\x01\x02\xff\x7f", 4)},
                      GarbageCase{"Float", "1.5"}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineTest, AnUnreadableProfileIsKeptAsideAndReplaced) {
    QDir().mkpath(QFileInfo(profilePath()).absolutePath());
    QFile file(profilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    static const char kJunk[] = "\x00\xff[velka\nCaptureAudio=\x01\x02\n\x00\x00garbage=[[";
    const QByteArray junk(kJunk, sizeof kJunk - 1);
    file.write(junk);
    file.close();
    initialize();
    EXPECT_EQ(engine->GetCaptureState().m_bCaptureAudio, 1);
    EXPECT_TRUE(engine->SaveSettings());
    EXPECT_EQ(savedValue("FrameRate"), "166666") << "the profile is written again";
}

TEST_F(EngineTest, SavingReplacesTheFileWholeThroughATemporaryFile) {
    initialize();
    ASSERT_TRUE(engine->SaveSettings());
    const ino_t before = inodeOf(profilePath());
    ASSERT_NE(before, 0u);
    ASSERT_TRUE(engine->SaveSettings());
    // A new inode means the new profile was written beside the old one and renamed over it,
    // so a crash while writing leaves the old profile whole.
    EXPECT_NE(inodeOf(profilePath()), before);
    const QStringList left = QDir(QFileInfo(profilePath()).absolutePath()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"tavelin.ini"}) << "no temporary file is left behind";
}

} // namespace
