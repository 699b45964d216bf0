// Only one viewer runs per user: a later start finds the running one by its socket alone.

#include "app/SingleInstance.h"

#include "app/InstanceFolder.h"
#include "tests/support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets its own XDG_RUNTIME_DIR, as each whole-program test does, and its own
// temporary and cache folders, so that no test reaches the real ones.
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtimeDir.isValid());
        ASSERT_TRUE(tempDir.isValid());
        ASSERT_TRUE(cacheDir.isValid());
    }

    // A second start, run on its own thread because it blocks while the first one answers.
    SingleInstance::Claim claimFromAnotherThread(const QString& token = QString()) {
        SingleInstance::Claim claim = SingleInstance::Claim::Failed;
        std::unique_ptr<QThread> thread(QThread::create([&claim, token] {
            SingleInstance second;
            claim = second.claim(token);
        }));
        thread->start();
        QElapsedTimer waited;
        waited.start();
        while (!thread->isFinished() && waited.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        thread->wait();
        return claim;
    }

    QString serverPath() const { return runtimeDir.filePath(QStringLiteral("tavelin-instance")); }
    QString ownName() const { return QStringLiteral("tavelin-%1").arg(geteuid()); }
    // The private folders in the temporary folder and in the cache folder.
    QString inTemp() const { return tempDir.filePath(ownName()); }
    QString inCache() const { return cacheDir.filePath(ownName()); }

    QTemporaryDir runtimeDir;
    QTemporaryDir tempDir;
    QTemporaryDir cacheDir;
    const ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtimeDir.path().toUtf8()};
    const ScopedEnv tempEnv{"TMPDIR", tempDir.path().toUtf8()};
    const ScopedEnv cacheEnv{"XDG_CACHE_HOME", cacheDir.path().toUtf8()};
};

// A socket bound at path and left there, as a crashed viewer or an earlier version leaves it.
void bindSocketAt(const QString& where) {
    const QByteArray path = QFile::encodeName(where);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

struct stat statOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

TEST_F(SingleInstanceTest, SocketLivesInTheRuntimeDirOrInAPrivateFolderOfTheUser) {
    EXPECT_EQ(SingleInstance::defaultServerPath(), serverPath());
    const QString own = inTemp();
    const QString open = tempDir.filePath("open");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString link = tempDir.filePath("link");
    ASSERT_EQ(::symlink(QFile::encodeName(runtimeDir.path()).constData(),
                        QFile::encodeName(link).constData()),
              0);
    // Unset, missing, writable by others, a link: none is trusted; the private folder is made.
    for (const QString& unusable : {QString(), QStringLiteral("/nonexistent/run"), open, link}) {
        qputenv("XDG_RUNTIME_DIR", unusable.toUtf8());
        EXPECT_EQ(SingleInstance::defaultServerPath(), own + "/tavelin-instance")
            << unusable.toStdString();
        const struct stat info = statOf(own);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // A socket of ours at that place, as earlier versions left there, gives way to the folder.
    ASSERT_TRUE(QDir(own).removeRecursively());
    bindSocketAt(own);
    qputenv("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(SingleInstance::defaultServerPath(), own + "/tavelin-instance");
    EXPECT_TRUE(QFileInfo(own).isDir());
    EXPECT_FALSE(QFileInfo::exists(inCache())) << "the cache folder is only the second choice";
}

// Whatever another user (or an accident) put at the place in the temporary folder is left
// as it is, and the viewer lives in the user's own cache folder instead.
TEST_F(SingleInstanceTest, APlaceTakenInTheTemporaryFolderSendsTheViewerToTheCacheFolder) {
    qputenv("XDG_RUNTIME_DIR", "");
    const QString own = inTemp();
    const bool root = ::geteuid() == 0;
    struct Taken {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Taken> cases{
        {"a folder anyone may write to",
         [&] {
             ASSERT_TRUE(QDir().mkpath(own));
             ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
         }},
        {"a folder of ours others may enter and write to",
         [&] {
             ASSERT_TRUE(QDir().mkpath(own));
             ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0775), 0);
         }},
        {"a link to a private folder of ours",
         [&] {
             ASSERT_EQ(::symlink(QFile::encodeName(runtimeDir.path()).constData(),
                                 QFile::encodeName(own).constData()),
                       0);
         }},
        {"a plain file",
         [&] {
             QFile file(own);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(own).constData(), 0600), 0); }},
        {"a folder of another user",
         [&] {
             ASSERT_TRUE(QDir().mkpath(own));
             ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
             ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
         }},
        {"a socket of another user",
         [&] {
             bindSocketAt(own);
             ASSERT_EQ(::lchown(QFile::encodeName(own).constData(), 65534, 65534), 0);
         }},
    };
    for (const Taken& taken : cases) {
        SCOPED_TRACE(taken.what);
        if (!root && std::strstr(taken.what, "another user"))
            continue; // only root can make something of another user's
        ASSERT_NO_FATAL_FAILURE(taken.make());
        const struct stat before = statOf(own);
        QString why;
        EXPECT_EQ(SingleInstance::defaultServerPath(&why), inCache() + "/tavelin-instance")
            << why.toStdString();
        const struct stat after = statOf(own);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(statOf(inCache()).st_mode & 07777, 0700u);
        // The same environment comes to the same folder again, so two starts meet.
        EXPECT_EQ(SingleInstance::defaultServerPath(), inCache() + "/tavelin-instance");
        QFile::remove(own);
        QDir(own).removeRecursively();
        ASSERT_FALSE(QFileInfo::exists(own) || QFileInfo(own).isSymLink());
        ASSERT_TRUE(QDir(inCache()).removeRecursively());
    }
}

TEST_F(SingleInstanceTest, InTheCacheFolderASecondStartFindsTheFirst) {
    qputenv("XDG_RUNTIME_DIR", "");
    ASSERT_TRUE(QDir().mkpath(inTemp()));
    ASSERT_EQ(::chmod(QFile::encodeName(inTemp()).constData(), 0777), 0);
    SingleInstance first;
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First) << first.error().toStdString();
    EXPECT_TRUE(QFileInfo(inCache() + "/tavelin-instance").exists());
    EXPECT_EQ(claimFromAnotherThread(), SingleInstance::Claim::AnotherRuns);
    EXPECT_TRUE(raised.count() == 1 || raised.wait(5000));
    EXPECT_TRUE(QDir(inTemp()).isEmpty()) << "nothing is put into the folder others may write to";
}

TEST_F(SingleInstanceTest, TheCacheFolderIsXdgCacheHomeWhenAbsoluteElseInTheHomeFolder) {
    QTemporaryDir home;
    const ScopedEnv homeEnv("HOME", home.path().toUtf8());
    const QString dotCache = home.filePath(".cache");
    for (const char* configured : {"", "relative/cache", "cache"}) {
        qputenv("XDG_CACHE_HOME", configured);
        EXPECT_EQ(InstanceFolder::cacheHome(), dotCache) << configured;
    }
    qputenv("XDG_CACHE_HOME", cacheDir.path().toUtf8() + "/deeper/cache/");
    EXPECT_EQ(InstanceFolder::cacheHome(), cacheDir.filePath("deeper/cache"));
    // A cache folder that does not exist yet is made private, each folder on the way too.
    qputenv("XDG_RUNTIME_DIR", "");
    ASSERT_TRUE(QDir().mkpath(inTemp()));
    ASSERT_EQ(::chmod(QFile::encodeName(inTemp()).constData(), 0777), 0);
    EXPECT_EQ(SingleInstance::defaultServerPath(),
              cacheDir.filePath("deeper/cache/" + ownName() + "/tavelin-instance"));
    for (const char* made : {"deeper", "deeper/cache"})
        EXPECT_EQ(statOf(cacheDir.filePath(made)).st_mode & 0777, 0700u) << made;
}

TEST_F(SingleInstanceTest, WhenBothPlacesAreTakenTheStartIsRefusedAndSaysWhy) {
    qputenv("XDG_RUNTIME_DIR", "");
    for (const QString& folder : {inTemp(), inCache()}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    }
    EXPECT_EQ(SingleInstance::defaultServerPath(), QString());
    SingleInstance refused;
    EXPECT_EQ(refused.claim(), SingleInstance::Claim::Failed);
    for (const QString& folder : {inTemp(), inCache()})
        EXPECT_NE(refused.error().indexOf(folder + " is not a private folder"), -1)
            << refused.error().toStdString();
    // A cache folder that cannot be made at all is said as such.
    qputenv("XDG_CACHE_HOME", "/proc/no/cache");
    SingleInstance unmade;
    EXPECT_EQ(unmade.claim(), SingleInstance::Claim::Failed);
    EXPECT_NE(unmade.error().indexOf("cannot make /proc/no"), -1) << unmade.error().toStdString();
}

// A local socket's address holds 107 bytes: a folder deeper than that is passed over as a
// taken one is, and the viewer still starts and is found (it failed with "Name error").
TEST_F(SingleInstanceTest, AFolderTooDeepForTheSocketIsPassedOver) {
    const auto deep = [](const QTemporaryDir& under, int length) {
        QString path = under.path() + QLatin1Char('/');
        path += QString(length - path.size(), QLatin1Char('d'));
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
        return path;
    };
    // The socket's path in the folder of `length`: 17 more bytes; 107 fit, 108 do not.
    EXPECT_TRUE(InstanceFolder::holdsSocket(deep(runtimeDir, 90)));
    EXPECT_FALSE(InstanceFolder::holdsSocket(deep(runtimeDir, 91)));
    const QString longRuntime = deep(runtimeDir, 101);
    qputenv("XDG_RUNTIME_DIR", longRuntime.toUtf8());
    EXPECT_EQ(SingleInstance::defaultServerPath(), inTemp() + "/tavelin-instance");
    // Too deep a temporary folder, too: the cache folder.
    const QString longTemp = deep(tempDir, 95);
    const ScopedEnv deepTemp{"TMPDIR", longTemp.toUtf8()};
    SingleInstance first;
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First) << first.error().toStdString();
    EXPECT_TRUE(QFileInfo(inCache() + "/tavelin-instance").exists());
    EXPECT_EQ(claimFromAnotherThread(), SingleInstance::Claim::AnotherRuns);
}

TEST_F(SingleInstanceTest, AFileAtTheSocketsPlaceIsLeftAloneAndSaid) {
    {
        QFile file(serverPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    SingleInstance start;
    EXPECT_EQ(start.claim(), SingleInstance::Claim::Failed);
    EXPECT_NE(start.error().indexOf("not a socket"), -1) << start.error().toStdString();
    QFile kept(serverPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
}

TEST_F(SingleInstanceTest, StartsWhileTheViewerIsStoppedEachEndSoonAndSaySo) {
    // A listening socket whose owner never accepts: what a viewer stopped with SIGSTOP is.
    const QByteArray path = QFile::encodeName(serverPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(fd, 64), 0);
    constexpr int kStarts = 20;
    std::vector<QString> errors(kStarts);
    std::vector<SingleInstance::Claim> claims(kStarts, SingleInstance::Claim::First);
    std::latch together(kStarts);
    std::vector<std::unique_ptr<QThread>> threads;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kStarts; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            SingleInstance start;
            together.arrive_and_wait();
            claims[i] = start.claim();
            errors[i] = start.error();
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    // The starts wait for the answer side by side, not one after another under the lock.
    EXPECT_LT(clock.elapsed(), 15000);
    for (int i = 0; i < kStarts; ++i) {
        EXPECT_EQ(claims[i], SingleInstance::Claim::Failed);
        EXPECT_NE(errors[i].indexOf("did not answer"), -1) << errors[i].toStdString();
    }
    ::close(fd);
}

TEST_F(SingleInstanceTest, AnotherUsersConnectionIsNotAnswered) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can be another user here";
    SingleInstance first;
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    // Even with the folder and the socket opened up, the viewer looks at who connects.
    ::chmod(QFile::encodeName(runtimeDir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(serverPath()).constData(), 0777);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const QByteArray path = QFile::encodeName(serverPath());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(0);
        [[maybe_unused]] auto sent = ::send(fd, "raise\n", 6, MSG_NOSIGNAL);
        char answer[16];
        ::_exit(::recv(fd, answer, sizeof answer, 0) > 0 ? 1 : 0);
    }
    int status = -1;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another user got an answer";
    EXPECT_EQ(raised.count(), 0);
}

TEST_F(SingleInstanceTest, FirstStartRunsAndASecondStartAsksItToRaise) {
    SingleInstance first;
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First) << first.error().toStdString();
    EXPECT_EQ(claimFromAnotherThread(), SingleInstance::Claim::AnotherRuns);
    EXPECT_TRUE(raised.count() == 1 || raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);
}

// The second start's activation token reaches the first, which needs it on Wayland to come
// to the front; a start without one, as every older release is, is still answered.
TEST_F(SingleInstanceTest, TheSecondStartsActivationTokenReachesTheFirst) {
    SingleInstance first;
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First) << first.error().toStdString();
    const QString token = QStringLiteral("weston-1_2.3:abc/DEF+=~");
    EXPECT_EQ(claimFromAnotherThread(token), SingleInstance::Claim::AnotherRuns);
    ASSERT_TRUE(raised.count() == 1 || raised.wait(5000));
    EXPECT_EQ(raised.takeFirst().at(0).toString(), token);
    // Not a token: sent as none, and the raise still comes.
    for (const QString& none : {QString(), QStringLiteral("two words"), QString(600, 'x'),
                                QStringLiteral("line\nbreak")}) {
        EXPECT_EQ(claimFromAnotherThread(none), SingleInstance::Claim::AnotherRuns);
        ASSERT_TRUE(raised.count() == 1 || raised.wait(5000)) << none.toStdString();
        EXPECT_EQ(raised.takeFirst().at(0).toString(), QString()) << none.toStdString();
    }
}

// What a client of another release, or anything else on the socket, may send.
TEST_F(SingleInstanceTest, OnlyAWellFormedRequestIsAnswered) {
    SingleInstance first;
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    const struct {
        QByteArray request;
        bool answered;
        QString token;
    } cases[] = {
        {"raise\n", true, {}},
        {"raise abc123\n", true, QStringLiteral("abc123")},
        {"raise " + QByteArray(505, 't') + "\n", true, QString(505, 't')},
        {"raise " + QByteArray(506, 't') + "\n", false, {}},
        {"raise \n", false, {}},
        {"raise a b\n", false, {}},
        {"raise a\tb\n", false, {}},
        {"raise \xc3\xa4\n", false, {}},
        {"raisex\n", false, {}},
        {"RAISE\n", false, {}},
    };
    for (const auto& c : cases) {
        QLocalSocket client;
        client.connectToServer(serverPath());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(c.request);
        client.flush();
        QByteArray answer;
        [[maybe_unused]] const bool ended = QTest::qWaitFor(
            [&] {
                answer += client.readAll();
                return answer.endsWith('\n') || client.state() == QLocalSocket::UnconnectedState;
            },
            5000);
        answer += client.readAll();
        const std::string what = c.request.left(40).toStdString();
        EXPECT_EQ(answer, c.answered ? QByteArray("ok\n") : QByteArray()) << what;
        if (c.answered) {
            ASSERT_TRUE(raised.count() == 1 || raised.wait(5000)) << what;
            EXPECT_EQ(raised.takeFirst().at(0).toString(), c.token) << what;
        } else {
            QTest::qWait(20);
            EXPECT_EQ(raised.count(), 0) << what;
        }
    }
}

// A viewer of an older release knows only "raise": a later start with a token asks again
// without it.
TEST_F(SingleInstanceTest, AnOlderRunningViewerIsAskedWithoutTheToken) {
    QLocalServer older;
    ASSERT_TRUE(older.listen(serverPath()));
    std::vector<QByteArray> heard;
    QObject::connect(&older, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = older.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&heard, socket] {
                if (!socket->canReadLine())
                    return;
                heard.push_back(socket->readLine(64));
                if (heard.back() == "raise\n")
                    socket->write("ok\n");
                socket->disconnectFromServer();
            });
        }
    });
    EXPECT_EQ(claimFromAnotherThread(QStringLiteral("token-1")),
              SingleInstance::Claim::AnotherRuns);
    EXPECT_EQ(heard, (std::vector<QByteArray>{"raise token-1\n", "raise\n"}));
}

TEST_F(SingleInstanceTest, AfterTheFirstEndsTheNextStartRuns) {
    {
        SingleInstance first;
        ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    }
    SingleInstance next;
    EXPECT_EQ(next.claim(), SingleInstance::Claim::First) << next.error().toStdString();
}

TEST_F(SingleInstanceTest, StaleSocketFileOfACrashedViewerDoesNotBlock) {
    // A bound socket that nobody listens on: what a crashed viewer leaves behind.
    bindSocketAt(serverPath());
    ASSERT_TRUE(QFileInfo::exists(serverPath()));

    SingleInstance start;
    EXPECT_EQ(start.claim(), SingleInstance::Claim::First) << start.error().toStdString();
}

TEST_F(SingleInstanceTest, LockLeftByACrashedStartDoesNotBlock) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(serverPath() + QStringLiteral(".lock"));
        ::_exit(lock.tryLock(0) ? 0 : 1); // ends without unlocking
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(serverPath() + QStringLiteral(".lock")));

    SingleInstance start;
    EXPECT_EQ(start.claim(), SingleInstance::Claim::First) << start.error().toStdString();
}

TEST_F(SingleInstanceTest, StartsAtTheSameMomentLetExactlyOneRun) {
    constexpr int kStarts = 20;
    std::vector<SingleInstance::Claim> claims(kStarts, SingleInstance::Claim::Failed);
    std::atomic<int> finished = 0;
    std::latch together(kStarts);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < kStarts; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            SingleInstance start;
            together.arrive_and_wait();
            claims[i] = start.claim();
            ++finished;
            // The one that runs keeps answering until every other start has asked it.
            QElapsedTimer waited;
            waited.start();
            while (claims[i] == SingleInstance::Claim::First && finished < kStarts &&
                   waited.elapsed() < 30000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads) {
        thread->wait();
    }
    EXPECT_EQ(std::count(claims.begin(), claims.end(), SingleInstance::Claim::First), 1);
    EXPECT_EQ(std::count(claims.begin(), claims.end(), SingleInstance::Claim::AnotherRuns),
              kStarts - 1);
}

TEST_F(SingleInstanceTest, GarbageOnTheSocketDoesNotRaiseOrStopTheServer) {
    SingleInstance first;
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    QLocalSocket intruder;
    intruder.connectToServer(serverPath());
    ASSERT_TRUE(intruder.waitForConnected(5000));
    intruder.write(QByteArray(4096, 'x'));
    intruder.flush();
    QTest::qWait(200);
    EXPECT_EQ(raised.count(), 0);
    EXPECT_EQ(claimFromAnotherThread(), SingleInstance::Claim::AnotherRuns);
    EXPECT_TRUE(raised.count() == 1 || raised.wait(5000));
}

} // namespace
