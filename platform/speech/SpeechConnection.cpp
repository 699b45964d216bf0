#include "platform/speech/SpeechConnection.h"

#include "platform/speech/SpeechOutput.h"

#include <libspeechd.h>

#include <QByteArray>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcSpeech, "tavelin.speech", QtInfoMsg)

namespace platform::speech {

namespace {

constexpr char kClientName[] = "tavelin";
constexpr char kConnectionName[] = "reading";

// While a reading is queued the service is asked this often whether it still answers.
constexpr int kProbeMs = 1500;

// The library's callbacks carry no pointer of ours: the live connections, by client id.
// Never destroyed: the library's thread of a connection left behind may call in at exit.
std::mutex& registryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<std::pair<int, SpeechConnection*>>& registry() {
    static auto* live = new std::vector<std::pair<int, SpeechConnection*>>;
    return *live;
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void forget(SpeechConnection* connection) {
    const std::lock_guard lock(registryMutex());
    std::erase_if(registry(),
                  [connection](const auto& entry) { return entry.second == connection; });
}

} // namespace

SpeechConnection::SpeechConnection(const QString& socketPath)
    : m_socketPath(socketPath), m_probe(new QTimer(this)) {
    m_probe->setInterval(kProbeMs);
    connect(m_probe, &QTimer::timeout, this, &SpeechConnection::Probe);
}

SpeechConnection::~SpeechConnection() {
    CancelPending();
    Close();
}

void SpeechConnection::Post(Request request) {
    {
        const std::lock_guard lock(m_lock);
        m_request = std::move(request);
    }
    QMetaObject::invokeMethod(this, "TakeRequest", Qt::QueuedConnection);
}

std::vector<SpeechConnection::Event> SpeechConnection::TakeEvents() {
    const std::lock_guard lock(m_lock);
    return std::exchange(m_events, {});
}

std::chrono::milliseconds SpeechConnection::Waiting(bool* opening) const {
    const std::int64_t since = m_waitingSince.load();
    if (opening)
        *opening = m_waitingToOpen.load();
    return std::chrono::milliseconds(since == 0 ? 0 : std::max<std::int64_t>(1, nowMs() - since));
}

template <typename Call> auto SpeechConnection::Waited(bool opening, Call call) {
    m_waitingToOpen.store(opening);
    m_waitingSince.store(nowMs());
    auto result = call();
    m_waitingSince.store(0);
    return result;
}

void SpeechConnection::Report(Outcome outcome, int generation, int index) {
    {
        const std::lock_guard lock(m_lock);
        m_events.push_back({outcome, generation, index});
    }
    emit EventsReady();
}

void SpeechConnection::TakeRequest() {
    std::optional<Request> request;
    {
        const std::lock_guard lock(m_lock);
        request.swap(m_request);
    }
    if (!request)
        return; // taken up by an earlier call
    if (request->end) {
        End();
    } else if (request->stop) {
        m_generation = request->generation;
        CancelPending();
    } else {
        Speak(*request);
    }
}

void SpeechConnection::OnNotification(std::size_t messageId, std::size_t clientId, int type) {
    const std::lock_guard lock(registryMutex());
    for (const auto& [id, connection] : registry()) {
        if (id >= 0 && static_cast<std::size_t>(id) != clientId)
            continue;
        {
            const std::lock_guard inbox(connection->m_lock);
            connection->m_notifications.emplace_back(messageId, type);
        }
        // Dropped by Qt if the connection is destroyed before the call runs.
        QMetaObject::invokeMethod(connection, "TakeNotifications", Qt::QueuedConnection);
    }
}

void SpeechConnection::TakeNotifications() {
    std::vector<std::pair<std::size_t, int>> notifications;
    {
        const std::lock_guard lock(m_lock);
        notifications.swap(m_notifications);
    }
    for (const auto& [messageId, type] : notifications)
        Handle(messageId, type);
}

bool SpeechConnection::Open() {
    if (m_spd)
        return true;
    QByteArray socket = m_socketPath.toLocal8Bit();
    SPDConnectionAddress address{};
    address.method = SPD_METHOD_UNIX_SOCKET;
    address.unix_socket_name = socket.data();
    const bool own = !m_socketPath.isEmpty();
    char* error = nullptr;
    m_spd = Waited(true, [&] {
        return spd_open2(kClientName, kConnectionName, nullptr, SPD_MODE_THREADED,
                         own ? &address : nullptr, own ? 0 : 1, &error);
    });
    if (!m_spd) {
        qCWarning(lcSpeech) << "cannot reach the speech service:"
                            << (error ? error : "no reason given");
        std::free(error);
        return false;
    }
    std::free(error);
    const auto callback = [](size_t messageId, size_t clientId, SPDNotificationType type) {
        OnNotification(messageId, clientId, static_cast<int>(type));
    };
    m_spd->callback_begin = callback;
    m_spd->callback_end = callback;
    m_spd->callback_cancel = callback;
    // A service that goes while the connection is set up fails these; the library's own
    // client id query would then read a reply that never came.
    const int clientId = Waited(false, [this] {
        if (spd_set_notification_on(m_spd, SPD_BEGIN) != 0 ||
            spd_set_notification_on(m_spd, SPD_END) != 0 ||
            spd_set_notification_on(m_spd, SPD_CANCEL) != 0 ||
            // Plain text: markup in a page is read as it stands.
            spd_set_data_mode(m_spd, SPD_DATA_TEXT) != 0)
            return -1;
        return AskClientId();
    });
    if (clientId < 0) {
        qCWarning(lcSpeech) << "the speech service went while the connection was set up";
        spd_close(m_spd);
        m_spd = nullptr;
        return false;
    }
    m_clientId = clientId;
    {
        const std::lock_guard lock(registryMutex());
        registry().emplace_back(m_clientId, this);
    }
    qCInfo(lcSpeech) << "connected to the speech service as client" << m_clientId;
    return true;
}

int SpeechConnection::AskClientId() {
    char* reply = nullptr;
    const int failed = spd_execute_command_with_reply(m_spd, "HISTORY GET CLIENT_ID", &reply);
    // "245-<id>" on the first line of the answer.
    const QByteArray answer = reply ? QByteArray(reply) : QByteArray();
    std::free(reply);
    if (failed != 0 || !answer.startsWith("245-"))
        return -1;
    bool ok = false;
    const int id = answer.mid(4, answer.indexOf('\r') - 4).trimmed().toInt(&ok);
    return ok ? id : -1;
}

void SpeechConnection::Close() {
    if (!m_spd)
        return;
    // Before closing, so that no callback waits on the registry while the library joins it.
    forget(this);
    m_probe->stop();
    Waited(false, [this] {
        spd_close(m_spd);
        return 0;
    });
    m_spd = nullptr;
    m_clientId = -1;
}

void SpeechConnection::CancelPending() {
    if (m_spd && !m_sentenceOf.empty())
        Waited(false, [this] { return spd_cancel(m_spd); });
    m_sentenceOf.clear();
    m_probe->stop();
    m_lastMessage = 0;
}

bool SpeechConnection::SayAll(const QStringList& sentences) {
    for (int index = 0; index < sentences.size(); ++index) {
        const QByteArray text = SpeechOutput::SpokenForm(sentences[index]).toUtf8();
        if (text.isEmpty())
            continue;
        // A message of priority "text" would cancel the one before it: "message" queues.
        const int id = Waited(false, [&] { return spd_say(m_spd, SPD_MESSAGE, text.constData()); });
        if (id < 0)
            return false;
        m_sentenceOf[static_cast<std::size_t>(id)] = index;
        m_lastMessage = static_cast<std::size_t>(id);
    }
    return true;
}

void SpeechConnection::Speak(const Request& request) {
    const int generation = request.generation;
    const QStringList& sentences = request.sentences;
    CancelPending();
    m_generation = generation;
    const bool wasOpen = m_spd != nullptr;
    if (!Open()) {
        Report(Outcome::Failed, generation);
        return;
    }
    SetVoice(request);
    if (!SayAll(sentences)) {
        // A service that ended since the last request is started or reached again once.
        qCWarning(lcSpeech) << "the speech service stopped answering";
        m_sentenceOf.clear();
        Close();
        if (!wasOpen || !Open()) {
            Report(Outcome::Lost, generation);
            return;
        }
        SetVoice(request);
        if (!SayAll(sentences)) {
            CancelPending();
            Close();
            Report(Outcome::Lost, generation);
            return;
        }
    }
    if (m_sentenceOf.empty())
        Report(Outcome::Finished, generation);
    else
        m_probe->start();
}

void SpeechConnection::SetVoice(const Request& request) {
    const QByteArray name = request.language.toUtf8();
    Waited(false, [&] { return spd_set_language(m_spd, name.constData()); });
    if (request.rate)
        Waited(false, [&] { return spd_set_voice_rate(m_spd, *request.rate); });
}

void SpeechConnection::Probe() {
    if (!m_spd || m_sentenceOf.empty()) {
        m_probe->stop();
        return;
    }
    char* reply = nullptr;
    const int failed =
        Waited(false, [&] { return spd_execute_command_with_reply(m_spd, "GET RATE", &reply); });
    std::free(reply);
    if (failed == 0)
        return;
    qCWarning(lcSpeech) << "the speech service stopped answering during a reading";
    m_sentenceOf.clear();
    Close();
    Report(Outcome::Lost, m_generation);
}

void SpeechConnection::End() {
    CancelPending();
    Close();
    thread()->quit();
}

void SpeechConnection::Handle(std::size_t messageId, int type) {
    const auto found = m_sentenceOf.find(messageId);
    if (found == m_sentenceOf.end())
        return; // of a request already cancelled or replaced
    switch (type) {
    case SPD_EVENT_BEGIN:
        Report(Outcome::Started, m_generation, found->second);
        break;
    case SPD_EVENT_END:
        if (messageId == m_lastMessage) {
            m_sentenceOf.clear();
            Report(Outcome::Finished, m_generation);
        }
        break;
    case SPD_EVENT_CANCEL:
        qCInfo(lcSpeech) << "the speech service cancelled the reading";
        m_sentenceOf.clear();
        m_probe->stop();
        Report(Outcome::Interrupted, m_generation);
        break;
    default:
        break;
    }
}

} // namespace platform::speech
