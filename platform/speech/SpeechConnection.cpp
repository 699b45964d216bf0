#include "platform/speech/SpeechConnection.h"

#include "platform/speech/SpeechOutput.h"

#include <libspeechd.h>

#include <QByteArray>
#include <QMetaObject>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcSpeech, "tavelin.speech", QtInfoMsg)

namespace platform::speech {

namespace {

constexpr char kClientName[] = "tavelin";
constexpr char kConnectionName[] = "reading";

// The library's callbacks carry no pointer of ours: the live connections, by client id.
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::pair<int, SpeechConnection*>>& registry() {
    static std::vector<std::pair<int, SpeechConnection*>> live;
    return live;
}

void forget(SpeechConnection* connection) {
    const std::lock_guard lock(registryMutex());
    std::erase_if(registry(),
                  [connection](const auto& entry) { return entry.second == connection; });
}

} // namespace

SpeechConnection::SpeechConnection(const QString& socketPath) : m_socketPath(socketPath) {}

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
    if (request->stop) {
        m_generation = request->generation;
        CancelPending();
    } else {
        Speak(request->generation, request->sentences, request->language);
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
    m_spd = spd_open2(kClientName, kConnectionName, nullptr, SPD_MODE_THREADED,
                      own ? &address : nullptr, own ? 0 : 1, &error);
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
    spd_set_notification_on(m_spd, SPD_BEGIN);
    spd_set_notification_on(m_spd, SPD_END);
    spd_set_notification_on(m_spd, SPD_CANCEL);
    // Plain text: markup in a page is read as it stands.
    spd_set_data_mode(m_spd, SPD_DATA_TEXT);
    m_clientId = spd_get_client_id(m_spd);
    {
        const std::lock_guard lock(registryMutex());
        registry().emplace_back(m_clientId, this);
    }
    qCInfo(lcSpeech) << "connected to the speech service as client" << m_clientId;
    return true;
}

void SpeechConnection::Close() {
    if (!m_spd)
        return;
    // Before closing, so that no callback waits on the registry while the library joins it.
    forget(this);
    spd_close(m_spd);
    m_spd = nullptr;
    m_clientId = -1;
}

void SpeechConnection::CancelPending() {
    if (m_spd && !m_sentenceOf.empty())
        spd_cancel(m_spd);
    m_sentenceOf.clear();
    m_lastMessage = 0;
}

bool SpeechConnection::SayAll(const QStringList& sentences) {
    for (int index = 0; index < sentences.size(); ++index) {
        const QByteArray text = SpeechOutput::SpokenForm(sentences[index]).toUtf8();
        if (text.isEmpty())
            continue;
        // A message of priority "text" would cancel the one before it: "message" queues.
        const int id = spd_say(m_spd, SPD_MESSAGE, text.constData());
        if (id < 0)
            return false;
        m_sentenceOf[static_cast<std::size_t>(id)] = index;
        m_lastMessage = static_cast<std::size_t>(id);
    }
    return true;
}

void SpeechConnection::Speak(int generation, const QStringList& sentences,
                             const QString& language) {
    CancelPending();
    m_generation = generation;
    const bool wasOpen = m_spd != nullptr;
    if (!Open()) {
        Report(Outcome::Failed, generation);
        return;
    }
    spd_set_language(m_spd, language.toUtf8().constData());
    if (!SayAll(sentences)) {
        // A service that ended since the last request is started or reached again once.
        qCWarning(lcSpeech) << "the speech service stopped answering";
        m_sentenceOf.clear();
        Close();
        if (!wasOpen || !Open()) {
            Report(Outcome::Lost, generation);
            return;
        }
        spd_set_language(m_spd, language.toUtf8().constData());
        if (!SayAll(sentences)) {
            CancelPending();
            Close();
            Report(Outcome::Lost, generation);
            return;
        }
    }
    if (m_sentenceOf.empty())
        Report(Outcome::Finished, generation);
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
        Report(Outcome::Interrupted, m_generation);
        break;
    default:
        break;
    }
}

} // namespace platform::speech
