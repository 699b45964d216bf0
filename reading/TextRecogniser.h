#pragma once
// Recognising the text of a held frame, away from the user-interface thread.

#include "reading/PagePreparation.h"
#include "reading/Sentences.h"

#include <QImage>
#include <QList>
#include <QLocale>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcReading)

namespace reading {

struct RecognisedText {
    QString text;              // reflowed; paragraphs separated by '\n'; empty: none found
    QList<Sentence> sentences; // in reading order, covering the words of text
    QString language;          // BCP-47 of the text's own language, for its voice: "en", "de"
    QString error;             // non-empty: the page could not be read, and why (translatable)
};

// Recognises pages on a worker thread of its own; the engine is made once (on first use) and
// kept.
class PageReader : public QObject {
    Q_OBJECT
public:
    explicit PageReader(const QLocale& locale = QLocale(), QObject* parent = nullptr);
    ~PageReader() override; // stops the worker; waits for it a second at most

    // The installed recognition languages a locale reads: its own, then English.
    static QStringList LanguagesFor(const QLocale& locale);
    // A reading that takes longer than this ends with an answer that says so.
    static constexpr int kDefaultTimeLimitMs = 15000;
    void SetTimeLimit(int ms);
    void Read(const QImage& frame); // replaces any reading in progress
    void Cancel();                  // the reading in progress ends soon; no Finished for it
    bool Busy() const;
    // How frames are prepared from the next reading on; all steps unless told otherwise.
    void SetPreparation(const Preparation& steps);

signals:
    void Finished(const reading::RecognisedText& result); // on the thread that owns the reader

private:
    struct Worker;
    void deliver(quint64 generation, const RecognisedText& result);

    std::shared_ptr<Worker> m_worker;
    bool m_busy = false;
    Preparation m_steps;
};

} // namespace reading

Q_DECLARE_METATYPE(reading::RecognisedText)
