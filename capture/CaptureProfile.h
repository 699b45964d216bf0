#pragma once
// The per-user profile that keeps the settings: an INI file in the user's configuration
// directory, the capture settings in its section "velka", the viewer's own in "viewer".
// Values that are not sound numbers read as defaults; a profile that cannot be parsed, or is
// far too large to be one, is kept aside as a broken copy and the defaults apply.

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QSettings;

class CaptureProfile {
public:
    // A real profile holds seven short keys; anything this large is not one.
    static constexpr qint64 kMaxBytes = 256 * 1024;
    // Broken copies kept beside the profile: ".broken", then ".broken.2" and on.
    static constexpr int kMaxBrokenCopies = 9;

    // The profile file: $XDG_CONFIG_HOME/tavelin/tavelin.ini (~/.config when unset).
    static QString defaultPath();

    static constexpr const char* kCaptureSection = "velka";
    static constexpr const char* kViewerSection = "viewer";

    explicit CaptureProfile(const QString& path = defaultPath(),
                            const char* section = kCaptureSection);
    ~CaptureProfile();
    CaptureProfile(const CaptureProfile&) = delete;
    CaptureProfile& operator=(const CaptureProfile&) = delete;

    // At most maxChars characters; the default when the key is absent.
    std::wstring readString(const char* key, const std::wstring& fallback, int maxChars) const;
    // A whole decimal 32-bit number, else the default.
    int readInt(const char* key, int fallback) const;

    // Kept until commit().
    void writeString(const char* key, const std::wstring& value);
    void writeInt(const char* key, int value);
    // Writes the file all or nothing (a temporary file beside it, flushed, renamed over the
    // old one) without waiting for another writer's lock; false when it could not, with
    // error() saying why. The file on disk is then unchanged.
    bool commit();
    QString error() const { return m_error; }

    // Removes the temporary files that a killed save left beside the profile at path, unless
    // another program is saving it now.
    static void removeStaleFiles(const QString& path = defaultPath());

private:
    void load();
    void keepAsBroken(const char* why);
    bool writeWith(const QString& target, QString* why);
    // Every pending value is the one the file holds, and the file is still the one read.
    bool holdsPending() const;
    QString keyPath(const char* key) const;

    // Which file was read, and when it was last changed: (device, inode, size, mtime in ns).
    using OnDisk = std::array<long long, 4>;
    static std::optional<OnDisk> onDisk(const QString& path);

    QString m_path;
    QString m_section;
    std::unique_ptr<QSettings> m_settings; // null when the file cannot be read at all
    std::optional<OnDisk> m_read;          // the file m_settings holds, when it was there
    std::vector<std::pair<QString, QString>> m_pending;
    QString m_unwritable; // why the file must not be written, when it must not
    QString m_error;
};
