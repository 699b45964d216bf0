#include "capture/CaptureProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSettings>

namespace {

Q_LOGGING_CATEGORY(lcProfile, "tavelin.profile", QtInfoMsg)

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
    if (info.exists() && info.size() > kMaxBytes) {
        keepAsBroken("too large to be a profile");
    } else {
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

bool CaptureProfile::commit() {
    m_error.clear();
    if (!m_settings || !m_unwritable.isEmpty()) {
        m_error = QStringLiteral("%1 not saved: %2").arg(m_path, m_unwritable);
        return false;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    {
        // QSettings waits for its lock without end: a stale lock in a folder that has become
        // read-only (or a folder at the lock's path) would freeze the window. Only a lock
        // that can be had at once is left for it to take.
        QLockFile probe(m_path + QStringLiteral(".lock"));
        if (!probe.tryLock(kLockWaitMs)) {
            m_error = QStringLiteral("%1 not saved: %2").arg(m_path, lockError(probe.error()));
            return false;
        }
    }
    for (const auto& [key, value] : m_pending)
        m_settings->setValue(key, value);
    m_pending.clear();
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        m_error = QStringLiteral("%1 not saved: it cannot be written").arg(m_path);
        return false;
    }
    return true;
}
