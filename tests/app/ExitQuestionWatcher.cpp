#include "tests/app/ExitQuestionWatcher.h"

#include <QAbstractButton>
#include <QApplication>

ExitQuestionWatcher::ExitQuestionWatcher(QMessageBox::StandardButton answer) : m_answer(answer) {
    connect(&m_timer, &QTimer::timeout, this, &ExitQuestionWatcher::poll);
    m_timer.start(10);
}

void ExitQuestionWatcher::poll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || box->objectName() != QLatin1String("exitQuestion") ||
            !box->isVisible()) {
            continue;
        }
        ++m_timesAsked;
        m_text = box->text();
        m_title = box->windowTitle();
        m_buttons = box->standardButtons();
        if (QAbstractButton* button = box->button(m_answer)) {
            button->click();
        } else {
            box->reject(); // never leave a question open: the test would hang
        }
    }
}
