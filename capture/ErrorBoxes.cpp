#include "capture/ErrorBoxes.h"

#include <QLoggingCategory>
#include <QMessageBox>

namespace {

Q_LOGGING_CATEGORY(lcErrors, "tavelin.errors")

} // namespace

void ErrorBoxes::Show(QWidget* owner, const QString& text, bool aboutGraph) {
    Forget();
    for (Open& open : m_open) {
        if (open.text == text) {
            ++open.repeats;
            qCWarning(lcErrors).noquote()
                << "again while its box is open:" << text << "(" << open.repeats + 1 << "times)";
            return;
        }
    }
    qCWarning(lcErrors).noquote() << text;
    // Shown without a nested event loop, so that no device change can run in the middle of
    // an engine operation; the box still holds the whole application until it is answered.
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, owner);
    box->setObjectName(QStringLiteral("captureError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    m_open.push_back({box, text, aboutGraph, 0});
}

void ErrorBoxes::CloseGraphBoxes() {
    Forget();
    for (Open& open : m_open) {
        if (open.aboutGraph && open.box)
            open.box->close();
    }
    Forget();
}

// Boxes the user answered (or whose owner went) are gone from the screen.
void ErrorBoxes::Forget() {
    std::erase_if(m_open,
                  [](const Open& open) { return open.box.isNull() || !open.box->isVisible(); });
}
