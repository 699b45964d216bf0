#pragma once
// Collects what the code under test logs through Qt while it lives (from any thread), so a
// test can check what support would read in the log.

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

struct LoggedLine {
    QtMsgType type;
    std::string category;
    std::string text;
};

class LogCapture {
public:
    LogCapture() {
        const std::lock_guard lock(mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        const std::lock_guard lock(mutex());
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines of the category at the level that hold every one of the parts.
    std::vector<std::string> matching(const char* category, QtMsgType type,
                                      std::initializer_list<std::string> parts) const {
        const std::lock_guard lock(mutex());
        std::vector<std::string> out;
        for (const LoggedLine& line : m_lines) {
            if (line.category != category || line.type != type)
                continue;
            bool all = true;
            for (const std::string& part : parts)
                all = all && line.text.find(part) != std::string::npos;
            if (all)
                out.push_back(line.text);
        }
        return out;
    }
    // What the screen reader was told ("tavelin.spoken" debug lines), each text as it was
    // said.
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const LoggedLine& line : all()) {
            const auto open = line.text.find('"'), close = line.text.rfind('"');
            if (line.category == "tavelin.spoken" && open != close)
                out.push_back(line.text.substr(open + 1, close - open - 1));
        }
        return out;
    }
    std::vector<LoggedLine> all() const {
        const std::lock_guard lock(mutex());
        return m_lines;
    }
    void clear() {
        const std::lock_guard lock(mutex());
        m_lines.clear();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static LogCapture*& current() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const std::lock_guard lock(mutex());
        if (current())
            current()->m_lines.push_back(
                {type, context.category ? context.category : "", text.toStdString()});
    }

    std::vector<LoggedLine> m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace testsupport
