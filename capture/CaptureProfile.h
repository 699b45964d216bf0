#pragma once
// The per-user profile that keeps the capture settings: section "velka" of an INI file in
// the user's configuration directory. Values that are not sound numbers read as defaults.

#include <QString>

#include <memory>
#include <string>

class QSettings;

class CaptureProfile {
public:
    // The profile file: $XDG_CONFIG_HOME/tavelin/tavelin.ini (~/.config when unset).
    static QString defaultPath();

    explicit CaptureProfile(const QString& path = defaultPath());
    ~CaptureProfile();
    CaptureProfile(const CaptureProfile&) = delete;
    CaptureProfile& operator=(const CaptureProfile&) = delete;

    // At most maxChars characters; the default when the key is absent.
    std::wstring readString(const char* key, const std::wstring& fallback, int maxChars) const;
    // A whole decimal 32-bit number, else the default.
    int readInt(const char* key, int fallback) const;

    void writeString(const char* key, const std::wstring& value);
    void writeInt(const char* key, int value);
    // Writes the file (through a temporary file renamed over the old one); true on success.
    bool commit();

private:
    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};
