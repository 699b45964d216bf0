#include "capture/ErrorBoxes.h"

#include <QLoggingCategory>
#include <QMessageBox>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcErrors, "tavelin.errors")

constexpr qreal kLargePrintPoints = 20.0;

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
    // an engine operation. In large print, and holding nothing: the viewer keeps the keys
    // (a busy device's box once held T, F11 and the rest until it was answered).
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, owner);
    box->setObjectName(QStringLiteral("captureError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    QFont large = box->font();
    large.setPointSizeF(std::max(large.pointSizeF(), kLargePrintPoints));
    box->setFont(large);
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
