#include "capture/ProfileSaver.h"

#include "capture/CaptureProfile.h"

#include <algorithm>

ProfileSaver::ProfileSaver(const char* section, const char* logCategory)
    : m_section(section), m_category(logCategory, QtInfoMsg) {
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, [this] { tryNow(); });
}

ProfileSaver::~ProfileSaver() {
    if (hasUnsaved())
        tryNow();
}

void ProfileSaver::writeString(const char* key, const std::wstring& value) {
    for (auto& [name, kept] : m_unsaved) {
        if (name == key) {
            kept = value;
            return;
        }
    }
    m_unsaved.emplace_back(key, value);
}

void ProfileSaver::writeInt(const char* key, int value) {
    writeString(key, std::to_wstring(value));
}

bool ProfileSaver::save(const QString& path) {
    m_path = path;
    m_retryMs = kFirstRetryMs;
    return tryNow();
}

bool ProfileSaver::tryNow() {
    m_retry.stop();
    if (!hasUnsaved())
        return true;
    CaptureProfile profile(m_path, m_section);
    for (const auto& [key, value] : m_unsaved)
        profile.writeString(key.c_str(), value);
    if (profile.commit()) {
        m_unsaved.clear();
        if (!m_said.isEmpty())
            qCInfo(m_category).noquote() << m_path << "is saved again";
        m_said.clear();
        return true;
    }
    if (profile.error() != m_said)
        qCWarning(m_category).noquote() << profile.error() + QStringLiteral("; tried again later");
    m_said = profile.error();
    m_retry.start(m_retryMs);
    m_retryMs = std::min(2 * m_retryMs, kLastRetryMs);
    return false;
}
