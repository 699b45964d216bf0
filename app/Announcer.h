#pragma once
// Tells a screen reader user each change of the viewer's state, once, in the user's language:
// the texts of the changes, and where they go (the widget that has the focus, so that the
// reader says them at once). Each change says itself here, where it happens.

#include <QCoreApplication>
#include <QString>

class PictureNotice;

class Announcer {
    Q_DECLARE_TR_FUNCTIONS(Announcer)
public:
    // Said now; nothing while no window of the viewer has the focus.
    static void Say(const QString& text);
    // Said, and shown for a moment in large print, for the user who does not hear it: the
    // answer to a key that does nothing, or a change the user did not make here.
    static void SayAndShow(PictureNotice& notice, const QString& text);
    static constexpr int kShownMs = 4000;

    // The texts of the changes that more than one part says.
    static QString NoMagnifier() { return tr("No magnifier is connected."); }
    static QString Locked() { return tr("This magnifier model does not allow this setting."); }
    static QString NotAccepted() { return tr("The magnifier did not accept this setting."); }
};
