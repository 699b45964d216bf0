#pragma once
// Has a running screen reader say a short text, in the one form that reaches it through the
// toolkit's accessibility bridge: a name change of the object that has the focus, carrying the
// text itself. Without an accessibility bus it does nothing.

class QObject;
class QString;

namespace platform::a11y {

// The text is spoken as the focused object's new name; the object's own name is not changed.
// Each call is spoken, also the same text twice in a row. Nothing for an object without an
// accessible interface.
void SayAsNameOf(QObject* focused, const QString& text);

} // namespace platform::a11y
