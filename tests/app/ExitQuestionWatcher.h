#pragma once
// Answers the main window's close question from the event loop, as a user would.

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

class ExitQuestionWatcher : public QObject {
    Q_OBJECT
public:
    // Presses `answer` on every close question that appears while the watcher lives.
    explicit ExitQuestionWatcher(QMessageBox::StandardButton answer);

    int timesAsked() const { return m_timesAsked; }
    QString lastText() const { return m_text; }
    QString lastTitle() const { return m_title; }
    QMessageBox::StandardButtons lastButtons() const { return m_buttons; }

private:
    void poll();

    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
    int m_timesAsked = 0;
    QString m_text;
    QString m_title;
    QMessageBox::StandardButtons m_buttons;
};
