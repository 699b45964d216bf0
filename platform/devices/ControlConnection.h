#pragma once
// One client of the control channel: reads request lines from its socket and writes their
// answers, every complete request answered before the connection ends, with bounded
// buffers both ways (a client that stops reading stops being read).

#include "platform/base/FileDescriptor.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace platform::devices {

class ControlConnection : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<std::string(std::string_view line)>;

    static constexpr qsizetype kMaxLine = 4096;
    // Answers waiting for a client that does not read; reading pauses above this.
    static constexpr qsizetype kMaxOutput = 64 * 1024;

    // Takes the connected socket (non-blocking).
    ControlConnection(int fd, Answer answer, QObject* parent = nullptr);
    ~ControlConnection() override;

    qsizetype bufferedOutput() const { return m_output.size(); }

signals:
    // The connection is over (closed by the client, or dropped); it may be deleted now.
    void finished();

private:
    void onReadable();
    void onWritable();
    void answerLines();
    void flush();
    void refuseLongLine();
    void updateNotifiers();
    void finish();

    base::FileDescriptor m_fd;
    Answer m_answer;
    QSocketNotifier* m_reader;
    QSocketNotifier* m_writer;
    QByteArray m_input;
    QByteArray m_output;
    bool m_inputEnded = false; // the client sent all it will send (or its line was too long)
    bool m_finished = false;
};

} // namespace platform::devices
