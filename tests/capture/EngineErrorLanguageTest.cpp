// The engine's failure texts in the user's language; a translation whose conversions do not
// match its format is not used, so it cannot read the wrong arguments.

#include "EngineFixture.h"

#include <QCoreApplication>
#include <QTranslator>

#include <map>

namespace {

using platform::sim::Fault;

// A translation of the engine's texts given in the test, installed while it lives.
class EngineTexts : public QTranslator {
public:
    explicit EngineTexts(std::map<QString, QString> texts) : m_texts(std::move(texts)) {
        QCoreApplication::installTranslator(this);
    }
    ~EngineTexts() override { QCoreApplication::removeTranslator(this); }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QLatin1String(context) != QLatin1String("CAMCap"))
            return {};
        const auto found = m_texts.find(QString::fromUtf8(source));
        return found == m_texts.end() ? QString() : found->second;
    }

private:
    std::map<QString, QString> m_texts;
};

TEST_F(EngineTest, AFailureIsReportedInTheUsersLanguage) {
    struct Case {
        const char* name;
        QString translation;
        QString shown;
    };
    const Case cases[] = {
        {"a translation",
         QStringLiteral("Fehler %x: Der Vorschaugraph kann nicht gestartet werden"),
         QStringLiteral("Fehler 800700aa: Der Vorschaugraph kann nicht gestartet werden")},
        {"another conversion", QStringLiteral("Fehler %s: kaputt"),
         QStringLiteral("Error 800700aa: Cannot run preview graph")},
        {"a conversion more", QStringLiteral("Fehler %x %x"),
         QStringLiteral("Error 800700aa: Cannot run preview graph")},
        {"no conversion", QStringLiteral("Fehler"),
         QStringLiteral("Error 800700aa: Cannot run preview graph")},
    };
    bus.plug("magnifier");
    bus.state("magnifier")->setFault(Fault::Busy, true);
    initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<QString, QString> german{
            {QStringLiteral("Error %x: Cannot run preview graph"), c.translation}};
        const EngineTexts texts(german);
        errors.clear();
        engine->PreviewIfWanted();
        EXPECT_EQ(errors, QStringList{c.shown});
    }
}

} // namespace
