// The control channel through a real UNIX socket: every command, bad input, the socket file.
#include "platform/devices/SimControlServer.h"
#include "platform/devices/SimulatedDeviceBus.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using platform::devices::SimControlServer;
using platform::devices::SimulatedDeviceBus;
using platform::sim::Fault;
using platform::sim::Property;

namespace {

class Client {
public:
    explicit Client(const QString& path) {
        m_socket.connectToServer(path);
        m_connected = QTest::qWaitFor(
            [&] { return m_socket.state() == QLocalSocket::ConnectedState; }, 10000);
    }
    bool connected() const { return m_connected; }

    void send(const QByteArray& bytes) { m_socket.write(bytes); }
    bool hasLine() const { return m_socket.canReadLine(); }
    std::string ask(const QByteArray& request) {
        m_socket.write(request);
        return answer();
    }
    std::string answer() {
        if (!QTest::qWaitFor([&] { return m_socket.canReadLine(); }, 10000))
            return "<no answer>";
        return m_socket.readLine().trimmed().toStdString();
    }
    bool droppedByServer() {
        return QTest::qWaitFor([&] { return m_socket.state() == QLocalSocket::UnconnectedState; },
                               10000);
    }

private:
    QLocalSocket m_socket;
    bool m_connected = false;
};

class SimControlServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("control");
        ASSERT_TRUE(m_server.listen(m_path)) << m_server.errorString().toStdString();
    }

    SimulatedDeviceBus m_bus;
    SimControlServer m_server{m_bus};
    QTemporaryDir m_dir;
    QString m_path;
};

struct Exchange {
    const char* request;
    const char* answer; // a prefix for "error ..."
};

} // namespace

TEST_F(SimControlServerTest, PlugAndUnplugWithTheDefaultDevice) {
    Client client(m_path);
    ASSERT_TRUE(client.connected());
    EXPECT_EQ(client.ask("plug\n"), "ok");
    EXPECT_TRUE(m_bus.state("magnifier")->plugged());
    EXPECT_EQ(client.ask("plug webcam\r\n"), "ok");
    EXPECT_EQ(m_bus.devices().size(), 3u);
    EXPECT_EQ(client.ask("unplug\n"), "ok");
    EXPECT_EQ(client.ask("unplug\n"), "ok"); // harmless again
    EXPECT_FALSE(m_bus.state("magnifier")->plugged());
    EXPECT_EQ(client.ask("unplug webcam\n"), "ok");
    EXPECT_EQ(client.ask("plug maker-other\n"), "ok");
    EXPECT_EQ(client.ask("plug magnifier2\n"), "ok");
    EXPECT_EQ(m_bus.devices().size(), 2u);
}

TEST_F(SimControlServerTest, SetAndGetEveryPropertyEvenWhileUnplugged) {
    Client client(m_path);
    const char* properties[] = {"zoom", "brightness", "backlight", "gamma", "hue", "saturation"};
    int value = -3;
    for (const char* property : properties) {
        const QByteArray name(property);
        EXPECT_EQ(client.ask("set " + name + " " + QByteArray::number(value) + "\n"), "ok");
        EXPECT_EQ(client.ask("get " + name + "\n"), "ok " + std::to_string(value));
        EXPECT_EQ(client.ask("set webcam " + name + " 7\n"), "ok");
        EXPECT_EQ(client.ask("get webcam " + name + "\n"), "ok 7");
        EXPECT_EQ(client.ask("writes " + name + "\n"), "ok 0"); // the device's own change
        ++value;
    }
    EXPECT_EQ(m_bus.state("magnifier")->value(Property::Saturation), 2);
    EXPECT_FALSE(m_bus.state("magnifier")->plugged());
}

TEST_F(SimControlServerTest, ValuesInDecimalAndHexToTheirBounds) {
    Client client(m_path);
    const Exchange table[] = {
        {"set zoom 0x13", "ok"},
        {"get zoom", "ok 19"},
        {"set zoom 0XfF", "ok"},
        {"get zoom", "ok 255"},
        {"set zoom 0xffffffff", "ok"},
        {"get zoom", "ok -1"},
        {"set zoom 0x80000000", "ok"},
        {"get zoom", "ok -2147483648"},
        {"set zoom 2147483647", "ok"},
        {"get zoom", "ok 2147483647"},
        {"set zoom -2147483648", "ok"},
        {"get zoom", "ok -2147483648"},
        {"set zoom 0", "ok"},
        {"get zoom", "ok 0"},
        {"set zoom 2147483648", "error"},
        {"set zoom -2147483649", "error"},
        {"set zoom 0x100000000", "error"},
        {"set zoom 0x", "error"},
        {"set zoom -0x5", "error"},
        {"set zoom +5", "error"},
        {"set zoom 5x", "error"},
        {"set zoom 0x5g", "error"},
        {"set zoom five", "error"},
        {"set zoom 1.5", "error"},
        {"get zoom", "ok 0"}, // no bad value changed anything
    };
    for (const auto& [request, expected] : table) {
        const std::string got = client.ask(QByteArray(request) + "\n");
        EXPECT_EQ(got.substr(0, std::strlen(expected)), expected) << request << " -> " << got;
        if (std::string(expected) == "ok") {
            EXPECT_EQ(got, "ok") << request;
        }
    }
}

TEST_F(SimControlServerTest, WritesFaultsAndFramesReadTheDeviceState) {
    Client client(m_path);
    auto* state = m_bus.state("magnifier");
    state->hostWrite(Property::Gamma, 2);
    state->hostWrite(Property::Gamma, 3);
    m_bus.state("webcam")->hostWrite(Property::Hue, 1);
    state->countFrame();
    EXPECT_EQ(client.ask("writes gamma\n"), "ok 2");
    EXPECT_EQ(client.ask("writes magnifier zoom\n"), "ok 0");
    EXPECT_EQ(client.ask("writes webcam hue\n"), "ok 1");
    EXPECT_EQ(client.ask("frames\n"), "ok 1");
    EXPECT_EQ(client.ask("frames webcam\n"), "ok 0");
    state->countStreamStart();
    EXPECT_EQ(client.ask("streams\n"), "ok 1");
    EXPECT_EQ(client.ask("streams webcam\n"), "ok 0");
    state->countRead(Property::Gamma);
    EXPECT_EQ(client.ask("reads gamma\n"), "ok 1");
    EXPECT_EQ(client.ask("reads magnifier2 gamma\n"), "ok 0");
    EXPECT_EQ(client.ask("events on\n"), "ok");
    EXPECT_TRUE(state->reportsChanges());
    EXPECT_FALSE(m_bus.state("magnifier2")->reportsChanges());
    EXPECT_EQ(client.ask("events magnifier off\n"), "ok");
    EXPECT_FALSE(state->reportsChanges());
    const std::pair<const char*, Fault> faults[] = {{"refuse-720p", Fault::Refuse720p},
                                                    {"busy", Fault::Busy},
                                                    {"vanish", Fault::Vanish},
                                                    {"read-error", Fault::ReadError}};
    for (const auto& [name, fault] : faults) {
        EXPECT_EQ(client.ask(QByteArray("fault ") + name + " on\n"), "ok");
        EXPECT_TRUE(state->fault(fault)) << name;
        EXPECT_EQ(client.ask(QByteArray("fault magnifier2 ") + name + " on\n"), "ok");
        EXPECT_EQ(client.ask(QByteArray("fault ") + name + " off\n"), "ok");
        EXPECT_FALSE(state->fault(fault)) << name;
        EXPECT_TRUE(m_bus.state("magnifier2")->fault(fault)) << name;
    }
}

TEST_F(SimControlServerTest, DamageSetsOneFrameInEveryNAndDamagedCountsThem) {
    Client client(m_path);
    auto* state = m_bus.state("magnifier");
    EXPECT_EQ(state->damageEvery(), 0u) << "off at start";
    EXPECT_EQ(client.ask("damage 300\n"), "ok");
    EXPECT_EQ(state->damageEvery(), 300u);
    EXPECT_EQ(client.ask("damage magnifier2 0x10\n"), "ok");
    EXPECT_EQ(m_bus.state("magnifier2")->damageEvery(), 16u);
    EXPECT_EQ(client.ask("damage magnifier 1\n"), "ok");
    EXPECT_EQ(client.ask("damaged\n"), "ok 0");
    state->takeDamage();
    state->takeDamage();
    EXPECT_EQ(client.ask("damaged\n"), "ok 2");
    EXPECT_EQ(client.ask("damaged magnifier2\n"), "ok 0");
    EXPECT_EQ(client.ask("damage 0\n"), "ok");
    EXPECT_EQ(state->damageEvery(), 0u);
    EXPECT_FALSE(state->takeDamage());
}

TEST_F(SimControlServerTest, BadRequestsGetAnErrorAndTheConnectionStays) {
    Client client(m_path);
    const char* bad[] = {"",
                         "   ",
                         "dance",
                         "PLUG",
                         "plug toaster",
                         "plug magnifier extra",
                         "set",
                         "set zoom",
                         "set toaster zoom 1",
                         "set colour 1",
                         "set magnifier zoom 1 2",
                         "get",
                         "get toaster zoom",
                         "get magnifier",
                         "writes",
                         "writes focus",
                         "fault busy",
                         "fault busy maybe",
                         "fault melt on",
                         "fault toaster busy on",
                         "frames toaster",
                         "frames magnifier extra",
                         "streams toaster",
                         "reads",
                         "reads focus",
                         "events",
                         "events maybe",
                         "events toaster on",
                         "damage",
                         "damage magnifier",
                         "damage -1",
                         "damage 0xffffffff",
                         "damage 1.5",
                         "damage toaster 3",
                         "damage magnifier 3 4",
                         "damaged toaster",
                         "damaged magnifier extra",
                         "plug \xff\xfe"};
    for (const char* request : bad) {
        const std::string got = client.ask(QByteArray(request) + "\n");
        EXPECT_EQ(got.rfind("error ", 0), 0u) << '"' << request << "\" -> " << got;
    }
    EXPECT_EQ(client.ask("get zoom\n"), "ok 4");
}

TEST_F(SimControlServerTest, SeveralClientsAndPipelinedRequests) {
    Client first(m_path), second(m_path);
    ASSERT_TRUE(first.connected() && second.connected());
    EXPECT_EQ(first.ask("set zoom 2\nget zoom\nplug\n"), "ok");
    EXPECT_EQ(first.answer(), "ok 2");
    EXPECT_EQ(first.answer(), "ok");
    EXPECT_EQ(second.ask("get zoom\n"), "ok 2");
    // A request split across writes is answered once it is complete.
    second.send("ge");
    QTest::qWait(100);
    EXPECT_FALSE(second.hasLine());
    EXPECT_EQ(second.ask("t zoom\n"), "ok 2");
}

TEST_F(SimControlServerTest, LongestLineIsServedLongerOneDropsTheConnection) {
    Client client(m_path);
    const QByteArray longest = "get zoom" + QByteArray(4096 - 8, ' ');
    EXPECT_EQ(client.ask(longest + "\r\n"), "ok 4");
    EXPECT_EQ(client.ask(longest + " \n"), "error line too long");
    EXPECT_TRUE(client.droppedByServer());

    Client endless(m_path); // no newline ever comes
    EXPECT_EQ(endless.ask(QByteArray(100000, 'x')), "error line too long");
    EXPECT_TRUE(endless.droppedByServer());

    Client after(m_path);
    EXPECT_EQ(after.ask("get zoom\n"), "ok 4");
}

TEST_F(SimControlServerTest, SocketIsPrivateToTheUser) {
    struct stat info {};
    ASSERT_EQ(::lstat(m_path.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SimControlServerPath, StaleSocketIsReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("control");
    { // a socket file nobody listens on, as a crashed viewer leaves behind
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.toLocal8Bit().constData(),
                     sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    SimulatedDeviceBus bus;
    SimControlServer server(bus);
    ASSERT_TRUE(server.listen(path)) << server.errorString().toStdString();
    Client client(path);
    EXPECT_EQ(client.ask("get zoom\n"), "ok 4");
}

TEST(SimControlServerPath, NonSocketAndLiveServerAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("control");
    std::ofstream(path.toStdString()) << "keep me";
    SimulatedDeviceBus bus;
    SimControlServer server(bus);
    EXPECT_FALSE(server.listen(path));
    EXPECT_NE(server.errorString().indexOf("not a socket"), -1)
        << server.errorString().toStdString();
    std::ifstream kept(path.toStdString());
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "keep me");

    const QString livePath = dir.filePath("live");
    SimControlServer first(bus), second(bus);
    ASSERT_TRUE(first.listen(livePath));
    EXPECT_FALSE(second.listen(livePath));
    EXPECT_FALSE(second.errorString().isEmpty());
    Client client(livePath);
    EXPECT_EQ(client.ask("get zoom\n"), "ok 4"); // the first still serves
}

namespace {

// A client on a plain socket, so that it can half-close and stop reading as it likes.
class RawClient {
public:
    explicit RawClient(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.toLocal8Bit().constData(),
                     sizeof(address.sun_path) - 1);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::fcntl(m_fd, F_SETFL, O_NONBLOCK);
    }
    ~RawClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    void halfClose() { ::shutdown(m_fd, SHUT_WR); }

    // Sends what the socket takes now (the server runs in this thread between tries).
    qsizetype sendSome(const QByteArray& bytes) {
        const ssize_t sent = ::send(m_fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
        return sent < 0 ? 0 : sent;
    }
    // Everything until the server closes, or until `bytes` arrived.
    QByteArray receive(qsizetype bytes = -1, int ms = 20000) {
        QByteArray got;
        m_closed = false;
        [[maybe_unused]] const bool done = QTest::qWaitFor(
            [&] {
                char chunk[65536];
                ssize_t n;
                while ((n = ::recv(m_fd, chunk, sizeof chunk, 0)) > 0)
                    got.append(chunk, n);
                m_closed = n == 0;
                return m_closed || (bytes >= 0 && got.size() >= bytes);
            },
            ms);
        return got;
    }
    bool closedByServer() const { return m_closed; }

private:
    int m_fd;
    bool m_connected = false;
    bool m_closed = false;
};

} // namespace

TEST_F(SimControlServerTest, AHalfClosedClientGetsEveryAnswerBeforeTheEnd) {
    RawClient client(m_path);
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(client.sendSome("set zoom 6\nget zoom\nget hue"), 27);
    client.halfClose(); // as `printf ... | socat` does at the end of its input
    EXPECT_EQ(client.receive(), "ok\nok 6\n") << "the unfinished last line is no request";
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(SimControlServerTest, AClientThatDoesNotReadIsHeldBackAndStillGetsEveryAnswer) {
    RawClient client(m_path);
    ASSERT_TRUE(client.connected());
    const QByteArray request = "get zoom\n";
    QByteArray stream;
    for (int i = 0; i < 1000; ++i)
        stream += request;
    // Without reading a byte: the server must stop taking requests at some point instead of
    // keeping every answer for a client that may never read them.
    qsizetype sent = 0;
    int idle = 0;
    while (idle < 50 && sent < 64 * 1024 * 1024) {
        const qsizetype now = client.sendSome(stream);
        sent += now;
        idle = now == 0 ? idle + 1 : 0;
        QTest::qWait(now == 0 ? 5 : 0);
    }
    ASSERT_LT(sent, 64 * 1024 * 1024) << "everything sent was taken in";
    const qsizetype requests = sent / request.size();
    const QByteArray tail = stream.left(sent % request.size());
    client.sendSome(stream.mid(tail.size(), request.size() - tail.size())); // finish the last
    const qsizetype answers = requests + (tail.isEmpty() ? 0 : 1);
    const QByteArray got = client.receive(answers * 5); // "ok 4\n"
    EXPECT_EQ(got.size(), answers * 5);
    EXPECT_EQ(got.count("ok 4\n"), answers);
}

TEST_F(SimControlServerTest, OneClientTooManyIsToldSoAndTheOthersAreServed) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < SimControlServer::kMaxClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(m_path));
        ASSERT_TRUE(clients.back()->connected());
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_server.clients() == SimControlServer::kMaxClients; }));
    RawClient extra(m_path);
    EXPECT_EQ(extra.receive(), "error too many clients\n");
    EXPECT_TRUE(extra.closedByServer());
    clients.front()->sendSome("get zoom\n");
    EXPECT_EQ(clients.front()->receive(5), "ok 4\n");
    clients.pop_back();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_server.clients() < SimControlServer::kMaxClients; }));
    RawClient next(m_path);
    next.sendSome("get zoom\n");
    EXPECT_EQ(next.receive(5), "ok 4\n");
}

TEST(SimControlServerPath, ARelativePathIsInTheWorkingFolderAndPrivate) {
    QTemporaryDir dir;
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(QFile::encodeName(dir.path()).constData()), 0);
    SimulatedDeviceBus bus;
    {
        SimControlServer server(bus);
        const bool listening = server.listen("relsock");
        struct stat info {};
        const bool made = ::lstat("relsock", &info) == 0;
        EXPECT_TRUE(listening) << server.errorString().toStdString();
        EXPECT_TRUE(made && S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        Client client(dir.filePath("relsock"));
        EXPECT_EQ(client.ask("get zoom\n"), "ok 4");
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("relsock"))) << "the server's socket goes with it";
    ASSERT_EQ(::chdir(previous), 0);
}

TEST_F(SimControlServerTest, AnotherUserIsNotServed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can be another user here";
    // Even with the file's mode opened up, the server looks at who connects.
    ASSERT_EQ(::chmod(m_path.toLocal8Bit().constData(), 0666), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_path.toLocal8Bit().constData(),
                     sizeof(address.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(0); // refused outright is fine too
        const char request[] = "unplug\n";
        [[maybe_unused]] auto sent = ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        char answer[64];
        ::_exit(::recv(fd, answer, sizeof answer, 0) > 0 ? 1 : 0);
    }
    m_bus.plug("magnifier");
    int status = -1;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another user got an answer";
    EXPECT_TRUE(m_bus.state("magnifier")->plugged()) << "another user's request ran";
}
