#include "app/Translations.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>

Translations::Translations(QCoreApplication& app) : m_app(app) {
    // QLocale() follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG; English needs no file.
    const QLocale locale;
    if (m_qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        m_app.installTranslator(&m_qt);
    if (m_own.load(locale, QStringLiteral("tavelin"), QStringLiteral("_"),
                   directoryBeside(QCoreApplication::applicationFilePath())))
        m_app.installTranslator(&m_own);
}

Translations::~Translations() {
    m_app.removeTranslator(&m_own);
    m_app.removeTranslator(&m_qt);
}

QString Translations::directoryBeside(const QString& executablePath) {
    const QFileInfo executable(executablePath);
    const QString real = executable.canonicalFilePath();
    const QString directory = QFileInfo(real.isEmpty() ? executable.filePath() : real).path();
    return QDir(directory).filePath(QStringLiteral("translations"));
}
