#include "capture/CaptureProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcProfile, "tavelin.profile", QtInfoMsg)

constexpr const char* kSection = "velka";

QString keyPath(const char* key) {
    return QString::fromLatin1(kSection) + u'/' + QLatin1String(key);
}

} // namespace

QString CaptureProfile::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tavelin/tavelin.ini");
}

CaptureProfile::CaptureProfile(const QString& path)
    : m_path(path), m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {
    m_settings->allKeys(); // the file is parsed on first use; its status is known only then
    if (m_settings->status() == QSettings::FormatError) {
        // An unreadable profile would otherwise never be written again; keep it for the
        // user and start from the defaults.
        const QString aside = path + QStringLiteral(".broken");
        QFile::remove(aside);
        QFile::rename(path, aside);
        qCWarning(lcProfile) << "unreadable profile moved to" << aside;
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
}

CaptureProfile::~CaptureProfile() = default;

std::wstring CaptureProfile::readString(const char* key, const std::wstring& fallback,
                                        int maxChars) const {
    const QVariant value = m_settings->value(keyPath(key));
    if (!value.isValid())
        return fallback;
    if (value.typeId() != QMetaType::QString)
        return fallback; // lists, byte arrays: not a name
    return value.toString().left(maxChars).toStdWString();
}

int CaptureProfile::readInt(const char* key, int fallback) const {
    const QVariant value = m_settings->value(keyPath(key));
    if (value.typeId() != QMetaType::QString)
        return fallback;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok, 10);
    return ok ? number : fallback;
}

void CaptureProfile::writeString(const char* key, const std::wstring& value) {
    m_settings->setValue(keyPath(key), QString::fromStdWString(value));
}

void CaptureProfile::writeInt(const char* key, int value) {
    m_settings->setValue(keyPath(key), QString::number(value));
}

bool CaptureProfile::commit() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
