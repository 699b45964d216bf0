#include "capture/CaptureProfile.h"

#include "capture/ProfileFile.h"
#include "capture/ProfileValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QMap>
#include <QScopeGuard>
#include <QSettings>

#include <sys/stat.h>

namespace {

Q_LOGGING_CATEGORY(lcProfile, "tavelin.profile", QtInfoMsg)

// Every key with its value, as QSettings reads them.
QMap<QString, QVariant> contentOf(const QSettings& settings) {
    QMap<QString, QVariant> content;
    for (const QString& key : settings.allKeys())
        content.insert(key, settings.value(key));
    return content;
}

// The first key whose value differs between two contents; empty when they are the same.
QString firstDifference(const QMap<QString, QVariant>& read,
                        const QMap<QString, QVariant>& wanted) {
    for (auto it = wanted.begin(); it != wanted.end(); ++it)
        if (!read.contains(it.key()) || read.value(it.key()) != it.value())
            return it.key();
    for (auto it = read.begin(); it != read.end(); ++it)
        if (!wanted.contains(it.key()))
            return it.key();
    return QString();
}

QString lockError(QLockFile::LockError error) {
    switch (error) {
    case QLockFile::LockFailedError:
        return QStringLiteral("its lock is held and cannot be taken over");
    case QLockFile::PermissionError:
        return QStringLiteral("its folder is not writable");
    default:
        return QStringLiteral("its lock cannot be made");
    }
}

} // namespace

QString CaptureProfile::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tavelin/tavelin.ini");
}

CaptureProfile::CaptureProfile(const QString& path, const char* section)
    : m_path(path), m_section(QString::fromLatin1(section)) {
    load();
}

QString CaptureProfile::keyPath(const char* key) const {
    return m_section + u'/' + QLatin1String(key);
}

CaptureProfile::~CaptureProfile() = default;

void CaptureProfile::load() {
    const QFileInfo info(m_path);
    if (info.exists() && !info.isFile()) {
        // A folder or a pipe: opening it could block, and writing over it would destroy it.
        m_unwritable = QStringLiteral("it is not a regular file");
        qCWarning(lcProfile) << m_path << "is not a regular file; the defaults apply";
        return;
    }
    if (info.exists() && !info.isReadable()) {
        m_unwritable = QStringLiteral("it cannot be read, so saving would lose its settings");
        qCWarning(lcProfile) << m_path << "cannot be read; the defaults apply";
        return;
    }
    QByteArray text;
    QString why;
    if (info.exists() && info.size() > kMaxBytes) {
        keepAsBroken("too large to be a profile");
    } else if (info.exists() && profile_file::read(m_path, kMaxBytes, &text, &why) &&
               profile_values::holdsSerialisedValue(text)) {
        // Parsing it could ask for any amount of memory, and the viewer never wrote it.
        keepAsBroken("holding serialised data");
    } else {
        m_read = onDisk(profile_file::target(m_path));
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
        m_settings->allKeys(); // the file is parsed on first use; its status is known only then
        if (m_settings->status() != QSettings::FormatError)
            return;
        m_settings.reset();
        keepAsBroken("unreadable");
    }
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
}

// An unusable profile would otherwise never be written again; keep it for the user and start
// from the defaults. An earlier broken copy is kept too.
void CaptureProfile::keepAsBroken(const char* why) {
    QString aside;
    for (int n = 1; n <= kMaxBrokenCopies; ++n) {
        aside =
            m_path + QStringLiteral(".broken") + (n == 1 ? QString() : u'.' + QString::number(n));
        if (!QFileInfo::exists(aside))
            break;
    }
    QFile::remove(aside); // only when every numbered copy exists: the newest one goes
    if (QFile::rename(m_path, aside)) {
        qCWarning(lcProfile).nospace() << "the profile is " << why << "; moved to " << aside;
        return;
    }
    m_unwritable = QStringLiteral("it is %1 and cannot be kept aside").arg(QLatin1String(why));
    qCWarning(lcProfile).nospace() << "the profile is " << why << " and cannot be moved aside";
}

std::wstring CaptureProfile::readString(const char* key, const std::wstring& fallback,
                                        int maxChars) const {
    const QVariant value = m_settings ? m_settings->value(keyPath(key)) : QVariant();
    if (!value.isValid())
        return fallback;
    if (value.typeId() != QMetaType::QString)
        return fallback; // lists, byte arrays: not a name
    return value.toString().left(maxChars).toStdWString();
}

int CaptureProfile::readInt(const char* key, int fallback) const {
    const QVariant value = m_settings ? m_settings->value(keyPath(key)) : QVariant();
    if (value.typeId() != QMetaType::QString)
        return fallback;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok, 10);
    return ok ? number : fallback;
}

void CaptureProfile::writeString(const char* key, const std::wstring& value) {
    m_pending.emplace_back(keyPath(key), QString::fromStdWString(value));
}

void CaptureProfile::writeInt(const char* key, int value) {
    m_pending.emplace_back(keyPath(key), QString::number(value));
}

void CaptureProfile::removeStaleFiles(const QString& path) {
    // Taking the lock flushes its file to the disk: not at every start of a preview for
    // nothing.
    if (profile_file::staleFiles(path).isEmpty())
        return;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (lock.tryLock(0))
        profile_file::removeStale(path);
}

bool CaptureProfile::commit() {
    m_error.clear();
    if (!m_settings || !m_unwritable.isEmpty()) {
        m_error = QStringLiteral("%1 not saved: %2").arg(m_path, m_unwritable);
        return false;
    }
    // A save that would change nothing (as at every unplug) writes nothing and takes no
    // lock: the lock's file and the profile, each flushed to the disk, held the window for
    // as long as the disk took, a tenth of a second and more on a busy one.
    if (holdsPending()) {
        m_pending.clear();
        return true;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Never waited for: another program's lock would freeze the window; the caller tries
    // again later. QSettings never writes the profile itself: its lock waits without end.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(0)) {
        m_error = QStringLiteral("%1 not saved: %2").arg(m_path, lockError(lock.error()));
        return false;
    }
    profile_file::removeStale(m_path);
    QString why;
    if (!writeWith(profile_file::target(m_path), &why)) {
        m_error = QStringLiteral("%1 not saved: %2").arg(m_path, why);
        return false;
    }
    m_pending.clear();
    return true;
}

std::optional<CaptureProfile::OnDisk> CaptureProfile::onDisk(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return OnDisk{static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                  static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

bool CaptureProfile::holdsPending() const {
    // Changed since it was read (by another program, say): what it holds is not known here.
    if (!m_settings || !m_read || onDisk(profile_file::target(m_path)) != m_read)
        return false;
    for (const auto& [key, value] : m_pending) {
        const QVariant held = m_settings->value(key);
        if (held.typeId() != QMetaType::QString || held.toString() != value)
            return false;
    }
    return true;
}

// QSettings makes the text (its format, escaping and key order stay as they were) on a copy
// of the profile, but the bytes are written here: Qt reports success for a write-out that
// failed, so nothing it wrote is trusted until it has been read back.
bool CaptureProfile::writeWith(const QString& target, QString* why) {
    QByteArray old;
    if (!profile_file::read(target, kMaxBytes, &old, why))
        return false;
    if (profile_values::holdsSerialisedValue(old)) { // changed by another program since
        *why = QStringLiteral("it was changed into something that cannot be read");
        return false;
    }
    const QString scratch = profile_file::writeTemporary(target, old, why);
    if (scratch.isEmpty())
        return false;
    const auto removeScratch = qScopeGuard([&] { QFile::remove(scratch); });
    QMap<QString, QVariant> wanted;
    {
        QSettings settings(scratch, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError) {
            *why = QStringLiteral("it was changed into something that cannot be read");
            return false;
        }
        for (const auto& [key, value] : m_pending)
            settings.setValue(key, value);
        wanted = contentOf(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            *why = QStringLiteral("its new text could not be made");
            return false;
        }
    }
    QByteArray text;
    if (!profile_file::read(scratch, kMaxBytes, &text, why))
        return false;
    const QString written = profile_file::writeTemporary(target, text, why);
    if (written.isEmpty())
        return false;
    auto removeWritten = qScopeGuard([&] { QFile::remove(written); });
    QByteArray onDisk;
    if (!profile_file::read(written, kMaxBytes, &onDisk, why))
        return false;
    if (onDisk != text) {
        *why = QStringLiteral("it could not be written whole; the disk may be full");
        return false;
    }
    // A path QSettings has not seen, so it parses what is on the disk, not what it remembers.
    const QString differs =
        firstDifference(contentOf(QSettings(written, QSettings::IniFormat)), wanted);
    if (!differs.isEmpty()) {
        *why = QStringLiteral("its key %1 does not read back as it was written").arg(differs);
        return false;
    }
    removeWritten.dismiss();
    return profile_file::replace(written, target, why);
}
