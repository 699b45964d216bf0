#pragma once
// The translations for the user's locale, installed for the life of the application: the
// viewer's own (translations/ beside the executable) and Qt's (its buttons and dialogs).

#include <QCoreApplication>
#include <QTranslator>

class Translations {
public:
    explicit Translations(QCoreApplication& app);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // In the real directory of the executable at this path, symbolic links resolved.
    static QString directoryBeside(const QString& executablePath);

private:
    QCoreApplication& m_app;
    QTranslator m_qt;
    QTranslator m_own;
};
