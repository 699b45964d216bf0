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

TEST_F(SingleInstanceTest, SocketLivesInTheRuntimeDirOrHasAPerUserName) {
    EXPECT_EQ(SingleInstance::defaultServerPath(), serverPath());
    for (const char* unusable : {"", "/nonexistent/run"}) {
        qputenv("XDG_RUNTIME_DIR", unusable);
        EXPECT_EQ(SingleInstance::defaultServerPath(), QStringLiteral("tavelin-%1").arg(getuid()))
            << unusable;
    }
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
    constexpr int kStarts = 4;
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
