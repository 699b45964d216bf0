#pragma once
// Saves one section of the profile and keeps what could not be saved: it is tried again a
// little later and at the next save, and a failure is said once until a save succeeds.

#include <QLoggingCategory>
#include <QString>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

class ProfileSaver {
public:
    // The first retry; each failed one waits twice as long, up to the last.
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 60000;

    ProfileSaver(const char* section, const char* logCategory);
    ~ProfileSaver(); // a last try, without waiting, for what is still unsaved
    ProfileSaver(const ProfileSaver&) = delete;
    ProfileSaver& operator=(const ProfileSaver&) = delete;

    // Kept until saved; a key written again keeps its place and takes the new value.
    void writeString(const char* key, const std::wstring& value);
    void writeInt(const char* key, int value);
    // Tries at once, never waiting for a lock; false when the values stay unsaved.
    bool save(const QString& path);
    bool hasUnsaved() const { return !m_unsaved.empty(); }

private:
    bool tryNow();

    const char* m_section;
    QLoggingCategory m_category;
    QString m_path;
    std::vector<std::pair<std::string, std::wstring>> m_unsaved;
    QString m_said; // the failure last logged, until a save succeeds
    QTimer m_retry;
    int m_retryMs = kFirstRetryMs;
};
