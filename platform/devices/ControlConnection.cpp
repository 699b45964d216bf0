#include "platform/devices/ControlConnection.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>

namespace platform::devices {

namespace {

constexpr qsizetype kReadChunk = 4096;

QByteArray withoutCarriageReturn(QByteArray line) {
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

ControlConnection::ControlConnection(int fd, Answer answer, QObject* parent)
    : QObject(parent), m_fd(fd), m_answer(std::move(answer)),
      m_reader(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
      m_writer(new QSocketNotifier(fd, QSocketNotifier::Write, this)) {
    connect(m_reader, &QSocketNotifier::activated, this, &ControlConnection::onReadable);
    connect(m_writer, &QSocketNotifier::activated, this, &ControlConnection::onWritable);
    updateNotifiers();
}

ControlConnection::~ControlConnection() = default;

void ControlConnection::onReadable() {
    char chunk[kReadChunk];
    const ssize_t got = ::recv(m_fd.get(), chunk, sizeof chunk, 0);
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return;
        finish(); // reset by the client: nobody is left to answer
        return;
    }
    if (got == 0) {
        // A half-close: what came complete is still answered, then the connection ends.
        m_inputEnded = true;
        m_input.truncate(m_input.lastIndexOf('\n') + 1);
    } else {
        m_input.append(chunk, got);
    }
    answerLines();
    flush();
    updateNotifiers();
}

void ControlConnection::answerLines() {
    qsizetype end;
    while (m_output.size() <= kMaxOutput && (end = m_input.indexOf('\n')) >= 0) {
        const QByteArray line = withoutCarriageReturn(m_input.left(end));
        m_input.remove(0, end + 1);
        if (line.size() > kMaxLine) {
            refuseLongLine();
            return;
        }
        m_output += QByteArray::fromStdString(m_answer(std::string_view(line.data(), line.size())));
        m_output += '\n';
    }
    // An unfinished line already too long can never become a request.
    if (m_input.indexOf('\n') < 0 && m_input.size() > kMaxLine + 1)
        refuseLongLine();
}

void ControlConnection::refuseLongLine() {
    m_output += "error line too long\n";
    m_input.clear();
    m_inputEnded = true;
}

void ControlConnection::onWritable() {
    flush();
    // Room again: requests held back while the client was not reading go on.
    if (!m_finished)
        answerLines();
    flush();
    updateNotifiers();
}

void ControlConnection::flush() {
    while (!m_finished && !m_output.isEmpty()) {
        const ssize_t sent =
            ::send(m_fd.get(), m_output.constData(), m_output.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            finish(); // the client is gone
            return;
        }
        m_output.remove(0, sent);
    }
}

void ControlConnection::updateNotifiers() {
    if (m_finished)
        return;
    if (m_inputEnded && m_output.isEmpty() && m_input.indexOf('\n') < 0) {
        finish();
        return;
    }
    const bool backlog = m_output.size() > kMaxOutput || m_input.indexOf('\n') >= 0;
    m_reader->setEnabled(!m_inputEnded && !backlog);
    m_writer->setEnabled(!m_output.isEmpty());
}

void ControlConnection::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_reader->setEnabled(false);
    m_writer->setEnabled(false);
    ::shutdown(m_fd.get(), SHUT_RDWR);
    emit finished();
}

} // namespace platform::devices
