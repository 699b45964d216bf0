// Only one viewer runs per user: a later start finds the running one by its socket alone.

#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets its own XDG_RUNTIME_DIR, as each whole-program test does.
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtimeDir.isValid());
        m_savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
        m_hadRuntimeDir = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    }
    void TearDown() override {
        if (m_hadRuntimeDir) {
            qputenv("XDG_RUNTIME_DIR", m_savedRuntimeDir);
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
    }

    // A second start, run on its own thread because it blocks while the first one answers.
    SingleInstance::Claim claimFromAnotherThread() {
        SingleInstance::Claim claim = SingleInstance::Claim::Failed;
        std::unique_ptr<QThread> thread(QThread::create([&claim] {
            SingleInstance second;
            claim = second.claim();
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

    QTemporaryDir runtimeDir;

private:
    QByteArray m_savedRuntimeDir;
    bool m_hadRuntimeDir = false;
};

TEST_F(SingleInstanceTest, SocketLivesInTheRuntimeDirOrInAPrivateFolderOfTheUser) {
    EXPECT_EQ(SingleInstance::defaultServerPath(), serverPath());
    QTemporaryDir temp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    const QString own = temp.filePath(QStringLiteral("tavelin-%1").arg(geteuid()));
    const QString open = temp.filePath("open");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString link = temp.filePath("link");
    ASSERT_EQ(::symlink(QFile::encodeName(runtimeDir.path()).constData(),
                        QFile::encodeName(link).constData()),
              0);
    // Unset, missing, writable by others, a link: none is trusted; the private folder is made.
    for (const QString& unusable : {QString(), QStringLiteral("/nonexistent/run"), open, link}) {
        qputenv("XDG_RUNTIME_DIR", unusable.toUtf8());
        EXPECT_EQ(SingleInstance::defaultServerPath(), own + "/tavelin-instance")
            << unusable.toStdString();
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // A socket of ours at that place, as earlier versions left there, gives way to the folder.
    ASSERT_TRUE(QDir(own).removeRecursively());
    {
        const QByteArray path = QFile::encodeName(own);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    qputenv("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(SingleInstance::defaultServerPath(), own + "/tavelin-instance");
    EXPECT_TRUE(QFileInfo(own).isDir());
    // A plain file there is not ours to remove: refused, and kept.
    ASSERT_TRUE(QDir(own).removeRecursively());
    {
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(SingleInstance::defaultServerPath(), QString());
    EXPECT_TRUE(QFileInfo(own).isFile());
    ASSERT_TRUE(QFile::remove(own));
    ASSERT_EQ(SingleInstance::defaultServerPath(), own + "/tavelin-instance");
    // Another user's folder at that place (or one anybody may write to) is refused.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
    EXPECT_EQ(SingleInstance::defaultServerPath(), QString());
    SingleInstance refused;
    EXPECT_EQ(refused.claim(), SingleInstance::Claim::Failed);
    EXPECT_NE(refused.error().indexOf("not a private folder"), -1) << refused.error().toStdString();
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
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
    const QByteArray path = QFile::encodeName(serverPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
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
