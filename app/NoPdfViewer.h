#pragma once
// The message, in large print, that no program on this computer shows the manual, and what to
// install so that one does.

class QWidget;

// Modal over owner; returns when the user closes it.
void ShowNoPdfViewer(QWidget* owner);
