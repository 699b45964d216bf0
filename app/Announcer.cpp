#include "app/Announcer.h"

#include "app/PictureNotice.h"
#include "platform/a11y/ScreenReaderMessage.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>

// What is told to a screen reader (QT_LOGGING_RULES="tavelin.spoken.debug=true").
Q_LOGGING_CATEGORY(lcSpoken, "tavelin.spoken", QtInfoMsg)

void Announcer::Say(const QString& text) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        focused = QApplication::activeWindow();
    qCDebug(lcSpoken) << "said:" << text << (focused ? "" : "(no focus)");
    platform::a11y::SayAsNameOf(focused, text);
}

void Announcer::SayAndShow(PictureNotice& notice, const QString& text) {
    notice.Show(text, kShownMs);
    Say(text);
}
