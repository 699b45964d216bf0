// The capture settings: what is read, what is written back, and that saving never breaks
// the profile.

#include "EngineFixture.h"

#include "capture/CaptureProfile.h"
#include "tests/support/NestedLists.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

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
    presetProfile({{"CaptureCC", "7"}}); // so that the next save has something to change
    const ino_t before = inodeOf(profilePath());
    ASSERT_NE(before, 0u);
    ASSERT_TRUE(engine->SaveSettings());
    // A new inode means the new profile was written beside the old one and renamed over it,
    // so a crash while writing leaves the old profile whole.
    EXPECT_NE(inodeOf(profilePath()), before);
    const QStringList left = QDir(QFileInfo(profilePath()).absolutePath()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"tavelin.ini"}) << "no temporary file is left behind";
}

// The warnings of one logging category while it lives.
class CategoryWarnings {
public:
    explicit CategoryWarnings(const char* category) {
        s_category = category;
        s_seen.clear();
        m_previous = qInstallMessageHandler(collect);
    }
    ~CategoryWarnings() { qInstallMessageHandler(m_previous); }
    QStringList seen() const { return s_seen; }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && context.category && qstrcmp(context.category, s_category) == 0)
            s_seen << text;
    }
    static inline const char* s_category = nullptr;
    static inline QStringList s_seen;
    QtMessageHandler m_previous;
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// An unplug saves the settings; mostly nothing in them changed, and writing the same profile
// again (flushed to the disk, renamed) held the window for as long as a busy disk took.
TEST_F(EngineTest, ASaveThatChangesNothingLeavesTheFileAsItIs) {
    initialize();
    ASSERT_TRUE(engine->SaveSettings());
    const QString folder = QFileInfo(profilePath()).absolutePath();
    const auto identity = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(profilePath()).constData(), &st);
        return std::pair(st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
    };
    const auto written = identity();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(engine->SaveSettings()) << i;
    EXPECT_EQ(identity(), written) << "the profile was written again";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"tavelin.ini"});

    // Written behind the viewer's back: with the same text it still holds the settings and
    // stays; with another value it is written again. Either way it holds the engine's values.
    const QByteArray same = contentOf(profilePath());
    struct Case {
        const char* name;
        QByteArray text;
        bool rewritten;
    } cases[] = {{"the same text written again", same, false},
                 {"another value", QByteArray(same).replace("CaptureCC=0", "CaptureCC=7"), true}};
    for (const Case& c : cases) {
        // Qt's settings cache takes a file of the same size and time stamp, to the
        // millisecond, as the one it read: the other program writes a moment later.
        QTest::qWait(20);
        writeFile(profilePath(), c.text);
        const auto before = identity();
        EXPECT_TRUE(engine->SaveSettings()) << c.name;
        EXPECT_EQ(identity() != before, c.rewritten) << c.name;
        EXPECT_EQ(savedValue("CaptureCC"), "0") << c.name;
    }
}

TEST_F(EngineTest, AProfileThatCannotBeLockedIsLeftWholeAndSavedOnceTheLockGoes) {
    initialize();
    ASSERT_TRUE(engine->SaveSettings());
    presetProfile({{"CaptureCC", "7"}}); // what the saves must replace once they can
    const QByteArray before = contentOf(profilePath());
    // A lock that can never be taken over, as a stale one in a read-only folder.
    ASSERT_TRUE(QDir().mkpath(profilePath() + ".lock"));
    CategoryWarnings warnings("tavelin.settings");
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(engine->SaveSettings());
    // Generous: the fault was a wait without end; each try gives up after a moment.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(contentOf(profilePath()), before) << "the old profile stays whole";
    ASSERT_EQ(warnings.seen().size(), 1) << "said once, not at every save";
    EXPECT_TRUE(warnings.seen().front().contains("lock")) << warnings.seen().front().toStdString();
    ASSERT_TRUE(QDir(profilePath() + ".lock").removeRecursively());
    presetProfile({{"CaptureCC", "0"}});
    EXPECT_TRUE(engine->SaveSettings()) << "the next save tries again";
    EXPECT_EQ(savedValue("FrameRate"), "166666");
}

TEST_F(EngineTest, AConfigurationFolderThatCannotBeMadeLosesNothingAndIsSaid) {
    // A file where the profile's folder should be: nothing can be written below it.
    writeFile(QFileInfo(profilePath()).absolutePath() + "-file", "keep");
    ASSERT_TRUE(QFile::rename(QFileInfo(profilePath()).absolutePath() + "-file",
                              QFileInfo(profilePath()).absolutePath()));
    CategoryWarnings warnings("tavelin.settings");
    initialize();
    EXPECT_FALSE(engine->SaveSettings());
    EXPECT_FALSE(engine->SaveSettings());
    EXPECT_EQ(warnings.seen().size(), 1);
    EXPECT_EQ(contentOf(QFileInfo(profilePath()).absolutePath()), "keep");
}

TEST_F(EngineTest, ADestroyedEngineDoesNotWaitForALockedProfile) {
    initialize();
    ASSERT_TRUE(QDir().mkpath(profilePath() + ".lock"));
    QElapsedTimer clock;
    clock.start();
    engine.reset(); // the destructor saves, as at exit
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(QFileInfo::exists(profilePath()));
}

TEST_F(EngineTest, ALockHeldByAnotherWriterWaitsForNothingAndTheSaveFollowsByItself) {
    initialize();
    ASSERT_TRUE(engine->SaveSettings());
    presetProfile({{"CaptureCC", "7"}}); // what the save must replace once it can
    const QByteArray before = contentOf(profilePath());
    QLockFile other(profilePath() + ".lock");
    ASSERT_TRUE(other.tryLock(0)); // held, as by a live process
    CategoryWarnings warnings("tavelin.settings");
    EXPECT_FALSE(engine->SaveSettings());
    EXPECT_FALSE(engine->SaveSettings());
    EXPECT_EQ(contentOf(profilePath()), before);
    ASSERT_EQ(warnings.seen().size(), 1) << warnings.seen().join('\n').toStdString();
    EXPECT_TRUE(warnings.seen().front().contains("lock")) << warnings.seen().front().toStdString();
    other.unlock();
    // No further save comes: the kept one is tried again by itself.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return contentOf(profilePath()).contains("CaptureCC=0"); }, 20000));
    EXPECT_EQ(warnings.seen().size(), 1);
}

TEST_F(EngineTest, TemporaryFilesOfAKilledSaveAreRemovedAtStartAndNothingElse) {
    const QString folder = QFileInfo(profilePath()).absolutePath();
    writeFile(profilePath(), "[velka]\nCaptureCC=0\n");
    const QStringList stale = {"tavelin.ini.tmp-Ab12Cd", "tavelin.ini.tmp-Ab12Cd.lock",
                               "tavelin.ini.tmp-Ab12Cd.x9Y8z7", "tavelin.ini.Qr5tU2"};
    const QStringList kept = {"tavelin.ini.broken",  "tavelin.ini.broken.2", "tavelin.ini.bak",
                              "tavelin.ini.Qr5tU2x", "other.ini.tmp-Ab12Cd", "notes"};
    for (const QString& name : stale + kept)
        writeFile(folder + '/' + name, "left");
    // Not regular files: a link (and what it names) and a folder are never removed.
    writeFile(dir.filePath("outside"), "keep");
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), folder + "/tavelin.ini.tmp-link00"));
    ASSERT_TRUE(QDir().mkpath(folder + "/tavelin.ini.tmp-folder"));
    initialize();
    QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    QStringList want =
        kept + QStringList{"tavelin.ini", "tavelin.ini.tmp-link00", "tavelin.ini.tmp-folder"};
    want.sort();
    EXPECT_EQ(left, want);
    EXPECT_EQ(contentOf(dir.filePath("outside")), "keep");
}

TEST_F(EngineTest, AFullDiskLeavesTheProfileAsItWasSaysWhyOnceAndTheNextSaveWritesIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root";
    const QString folder = QFileInfo(profilePath()).absolutePath();
    const SmallDisk disk(folder);
    ASSERT_TRUE(disk.mounted()) << disk.why();
    const QByteArray before =
        "[velka]\nVideoDevice2=kept\nWantPreview=1\n\n[viewer]\nFullScreen=1\n";
    writeFile(profilePath(), before);
    initialize();
    ASSERT_TRUE(disk.fill(folder + "/fill", 4096)) << "one page left free";
    CategoryWarnings warnings("tavelin.settings");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(engine->SaveSettings());
    EXPECT_EQ(contentOf(profilePath()), before) << "the old profile stays exactly as it was";
    ASSERT_EQ(warnings.seen().size(), 1) << "said once, not at every save";
    EXPECT_TRUE(warnings.seen().front().contains("No space left on device"))
        << warnings.seen().front().toStdString();
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{"fill", "tavelin.ini"})) << "no temporary file is left behind";
    ASSERT_TRUE(QFile::remove(folder + "/fill"));
    EXPECT_TRUE(engine->SaveSettings()) << "the next save tries again";
    const QByteArray after = contentOf(profilePath());
    EXPECT_TRUE(after.contains("VideoDevice2=\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("FrameRate=166666\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("[viewer]\nFullScreen=1\n")) << "other sections are kept";
}

// Profiles that are no profile: each reads as the defaults, is kept aside when it holds
// something, and never makes a save destroy it.
struct HostileProfile {
    const char* name;
    QByteArray content; // written at the profile's path; empty with `folder`
    bool folder;        // a folder at the profile's path instead
    bool keptAside;     // moved to the broken copy
};

class HostileProfiles : public EngineTest, public ::testing::WithParamInterface<HostileProfile> {};

TEST_P(HostileProfiles, ReadAsTheDefaultsAndLoseNothing) {
    const HostileProfile& c = GetParam();
    if (c.folder)
        ASSERT_TRUE(QDir().mkpath(profilePath()));
    else
        writeFile(profilePath(), c.content);
    initialize();
    const CaptureState state = engine->GetCaptureState();
    EXPECT_EQ(state.m_bCaptureAudio, 1);
    EXPECT_EQ(state.m_bUseFrameRate, 1);
    EXPECT_EQ(state.m_bCaptureCC, 0);
    if (c.keptAside) {
        EXPECT_EQ(contentOf(profilePath() + ".broken"), c.content);
        EXPECT_TRUE(engine->SaveSettings());
        EXPECT_EQ(savedValue("FrameRate"), "166666");
    } else if (c.folder) {
        EXPECT_FALSE(engine->SaveSettings());
        EXPECT_TRUE(QFileInfo(profilePath()).isDir()) << "a folder is never written over";
    } else {
        EXPECT_TRUE(engine->SaveSettings());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileProfiles,
    ::testing::Values(
        HostileProfile{"Empty", QByteArray(), false, false},
        HostileProfile{"Truncated", "[velka]\nWantPreview=1\nCaptureAu", false, false},
        HostileProfile{"BinaryGarbage", QByteArray("\x00\xff\xfe[[\x01=\n\x00\x00", 10), false,
                       true},
        HostileProfile{"FarTooLarge",
                       "[velka]\n" + QByteArray(CaptureProfile::kMaxBytes, ';') + "\n", false,
                       true},
        // A serialised value asks the settings reader for as much memory as it says: this
        // one, which the fuzzer found, for 54 GB.
        HostileProfile{"SerialisedValue",
                       QByteArray("[velka]\nVideoDeviM\0\0\0\0\0\0\0teo=@Variant(\\0\\0\\0\\te"
                                  "Audio=0\x02"
                                  "CapCCiix7f\\0\\0\\0\\x18)\n",
                                  77),
                       false, true},
        // Serialised behind a key the check once took for a comment: a list 13,000 deep,
        // which made every later save fail.
        HostileProfile{"ADeepNestingBehindAHash",
                       "[velka]\n#k=@Variant(" + testsupport::nestedLists(13000) +
                           ")\nCaptureCC=1\n",
                       false, true},
        HostileProfile{"Folder", QByteArray(), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A value the writer cannot give back as it was read (half of a UTF-16 pair): the save is
// refused, and says so, not that the disk may be full.
TEST_F(EngineTest, ASaveThatDoesNotReadBackSaysWhichKeyNotAFullDisk) {
    const QByteArray before = "[velka]\nCaptureCC=1\n[other]\nname=\\xd800\n";
    writeFile(profilePath(), before);
    CaptureProfile profile(profilePath());
    profile.writeInt("FrameRate", 166666);
    EXPECT_FALSE(profile.commit());
    EXPECT_TRUE(profile.error().contains("other/name does not read back"))
        << profile.error().toStdString();
    EXPECT_FALSE(profile.error().contains("disk")) << profile.error().toStdString();
    EXPECT_EQ(contentOf(profilePath()), before);
}

TEST_F(EngineTest, ASecondBrokenProfileDoesNotReplaceTheFirstCopy) {
    const QByteArray first = "[velka\x00first";
    const QByteArray second = "[velka\x00second";
    for (const QByteArray& junk : {first, second}) {
        writeFile(profilePath(), junk);
        engine = makeEngine();
        initialize();
        ASSERT_TRUE(engine->SaveSettings());
    }
    EXPECT_EQ(contentOf(profilePath() + ".broken"), first);
    EXPECT_EQ(contentOf(profilePath() + ".broken.2"), second);
}

TEST_F(EngineTest, AReadOnlyProfileOrFolderIsLeftAsItWas) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not bind root";
    initialize();
    ASSERT_TRUE(engine->SaveSettings());
    const QByteArray before = contentOf(profilePath());
    const QString folder = QFileInfo(profilePath()).absolutePath();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    EXPECT_FALSE(engine->SaveSettings());
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(contentOf(profilePath()), before);
}

} // namespace
