#include "app/ReadingView.h"

#include "app/Announcer.h"
#include "app/NewFile.h"
#include "app/PictureNotice.h"
#include "app/Snapshot.h"
#include "capture/CaptureProfile.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kNoticeMs = 3000;
constexpr int kMarginPx = 24;
constexpr int kScrollBarPx = 24;

struct Look {
    ReadingView::Colours colours;
    const char* key;  // in the profile
    const char* name; // said and shown
    QColor text, field, markText, mark;
};

// Each scheme's mark stands out from its page, and the marked words are readable on it.
const Look kLooks[] = {
    {ReadingView::Colours::BlackOnWhite, "BlackOnWhite",
     QT_TRANSLATE_NOOP("ReadingView", "Black on white"), Qt::black, Qt::white, Qt::white,
     QColor(0, 0, 160)},
    {ReadingView::Colours::WhiteOnBlack, "WhiteOnBlack",
     QT_TRANSLATE_NOOP("ReadingView", "White on black"), Qt::white, Qt::black, Qt::black,
     QColor(255, 255, 0)},
    {ReadingView::Colours::YellowOnBlack, "YellowOnBlack",
     QT_TRANSLATE_NOOP("ReadingView", "Yellow on black"), QColor(255, 255, 0), Qt::black, Qt::black,
     Qt::white},
};

const Look& lookOf(ReadingView::Colours colours) {
    return kLooks[static_cast<size_t>(colours)];
}

bool isCtrl(const QKeyEvent& key) {
    return key.modifiers().testFlag(Qt::ControlModifier);
}

bool isLarger(const QKeyEvent& key) {
    return isCtrl(key) && (key.key() == Qt::Key_Plus || key.key() == Qt::Key_Equal);
}

bool isSmaller(const QKeyEvent& key) {
    return isCtrl(key) && (key.key() == Qt::Key_Minus || key.key() == Qt::Key_Underscore);
}

constexpr int kMinRate = -100;
constexpr int kMaxRate = 100;

} // namespace

ReadingView::ReadingView(QWidget* window)
    : QWidget(window), m_text(new QTextEdit(this)),
      m_notice(
          new PictureNotice(PictureNotice::Place::Centre, PictureNotice::Importance::Answer, this)),
      m_profilePath(CaptureProfile::defaultPath()),
      m_saver(CaptureProfile::kViewerSection, "tavelin.reading") {
    setObjectName(QStringLiteral("readingView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kFocusFramePx, kFocusFramePx, kFocusFramePx, kFocusFramePx);
    layout->addWidget(m_text);
    m_text->setObjectName(QStringLiteral("readingText"));
    m_text->setReadOnly(true);
    // The keys are the view's own: the text only scrolls, and the mouse may select.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->document()->setDocumentMargin(kMarginPx);
    m_text->setAccessibleName(tr("Recognised text"));
    m_text->setFocusPolicy(Qt::StrongFocus);
    m_text->installEventFilter(this);
    setFocusProxy(m_text);
    m_notice->setObjectName(QStringLiteral("readingNotice"));
    // The profile is read at the first Show: the engine, which starts later, is the one that
    // reads it first and sets a broken one aside.
    ApplyLook();
    hide();
}

QString ReadingView::ColoursName(Colours colours) {
    return tr(lookOf(colours).name);
}

void ReadingView::SetProfilePath(const QString& path) {
    m_profilePath = path;
    ReadProfile();
}

void ReadingView::ReadProfile() {
    m_profileRead = true;
    const CaptureProfile viewer(m_profilePath, CaptureProfile::kViewerSection);
    const int points = viewer.readInt(kTextSizeKey, kDefaultPoints);
    m_points = points >= kMinPoints && points <= kMaxPoints ? points : kDefaultPoints;
    const QString stored = QString::fromStdWString(viewer.readString(kColoursKey, L"", 32));
    const auto look = std::find_if(std::begin(kLooks), std::end(kLooks),
                                   [&](const Look& l) { return stored == QLatin1String(l.key); });
    m_colours = look != std::end(kLooks) ? look->colours : Colours::BlackOnWhite;
    const int rate = viewer.readInt(kRateKey, kNoRate);
    m_rate = rate >= -100 && rate <= 100 ? rate : kNoRate;
    ApplyLook();
}

void ReadingView::PlaceIn(const QRect& pictureArea) {
    setGeometry(pictureArea);
}

void ReadingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_notice->PlaceIn(FreeBand());
}

void ReadingView::Show(const QString& text, const QList<std::pair<int, int>>& sentences) {
    if (!m_profileRead)
        ReadProfile();
    if (!isVisible()) {
        QWidget* focused = QApplication::focusWidget();
        m_focusBefore = focused && !isAncestorOf(focused) ? focused : nullptr;
    }
    m_text->setPlainText(text);
    // Only ranges that lie in the text: a bad one is never marked.
    m_sentences.clear();
    for (const auto& [start, length] : sentences)
        if (start >= 0 && length > 0 && start <= text.size() - length)
            m_sentences.append({start, length});
        else
            m_sentences.append({0, 0});
    m_sentence = -1;
    m_notice->Withdraw();
    ApplyLook();
    m_text->verticalScrollBar()->setValue(0);
    show();
    raise();
    m_text->setFocus(Qt::OtherFocusReason);
}

bool ReadingView::Open() const {
    return !isHidden();
}

void ReadingView::Close() {
    if (isHidden())
        return;
    const bool hadFocus = m_text->hasFocus();
    hide();
    m_notice->Withdraw();
    if (hadFocus) {
        if (m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->isEnabled())
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        else if (QWidget* window = parentWidget())
            window->setFocus(Qt::OtherFocusReason);
    }
    m_focusBefore = nullptr;
    emit Closed();
}

void ReadingView::Highlight(int sentence) {
    m_sentence = sentence >= 0 && sentence < m_sentences.size() ? sentence : -1;
    MarkSentence();
}

void ReadingView::MarkSentence() {
    QList<QTextEdit::ExtraSelection> marks;
    if (m_sentence >= 0) {
        const auto [start, length] = m_sentences.at(m_sentence);
        if (length > 0) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(m_text->document());
            mark.cursor.setPosition(start);
            mark.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
            const Look& look = lookOf(m_colours);
            mark.format.setBackground(look.mark);
            mark.format.setForeground(look.markText);
            marks.append(mark);
            m_text->setExtraSelections(marks);
            ScrollIntoView(start, start + length);
            return;
        }
    }
    m_text->setExtraSelections(marks);
}

void ReadingView::ScrollIntoView(int start, int end) {
    QTextCursor at(m_text->document());
    at.setPosition(start);
    const QRect first = m_text->cursorRect(at);
    at.setPosition(end);
    const QRect last = m_text->cursorRect(at);
    const int room = m_text->viewport()->height();
    QScrollBar* bar = m_text->verticalScrollBar();
    // The whole sentence where it fits, else its beginning at the top.
    if (first.top() < 0)
        bar->setValue(bar->value() + first.top() - kMarginPx);
    else if (last.bottom() > room)
        bar->setValue(bar->value() +
                      std::min(last.bottom() - room + kMarginPx, first.top() - kMarginPx));
}

void ReadingView::ApplyLook() {
    QFont large = m_text->font();
    large.setPointSize(m_points);
    m_text->setFont(large);
    m_text->document()->setDefaultFont(large);
    const Look& look = lookOf(m_colours);
    QPalette colours = m_text->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, look.field);
        colours.setColor(group, QPalette::Window, look.field);
        colours.setColor(group, QPalette::Text, look.text);
        colours.setColor(group, QPalette::Highlight, look.mark);
        colours.setColor(group, QPalette::HighlightedText, look.markText);
    }
    m_text->setPalette(colours);
    m_text->viewport()->setPalette(colours);
    m_text->verticalScrollBar()->setSingleStep(QFontMetrics(large).lineSpacing());
    // A wide bar whose handle is in the text's colour on the page's: as plain to see as the
    // words themselves.
    m_text->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: %1; width: %3px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %2; min-height: %3px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: %1; }")
            .arg(look.field.name(), look.text.name())
            .arg(kScrollBarPx));
    update();
    MarkSentence();
}

bool ReadingView::IsOwnKey(const QKeyEvent& key) const {
    if (isLarger(key) || isSmaller(key))
        return true;
    if (isCtrl(key))
        return key.key() == Qt::Key_K || key.key() == Qt::Key_A || key.key() == Qt::Key_C ||
               key.key() == Qt::Key_S || key.key() == Qt::Key_0 || key.key() == Qt::Key_Home ||
               key.key() == Qt::Key_End || key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
    switch (key.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

bool ReadingView::ScreenReaderRuns() const {
    return m_screenReaderRuns.value_or(QAccessible::isActive());
}

QColor ReadingView::FocusFrameColour() const {
    return lookOf(m_colours).mark;
}

QColor ReadingView::FocusFrameOuterColour() const {
    const QWidget* window = parentWidget() ? parentWidget() : this;
    return qGray(window->palette().color(QPalette::Window).rgb()) < 128 ? Qt::white : Qt::black;
}

void ReadingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Look& look = lookOf(m_colours);
    if (!m_text->hasFocus()) {
        painter.fillRect(rect(), look.field);
        return;
    }
    painter.fillRect(rect(), FocusFrameOuterColour());
    const int ring = kFocusFramePx / 2;
    painter.fillRect(rect().adjusted(ring, ring, -ring, -ring), look.mark);
}

bool ReadingView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(); // the frame comes and goes with the focus
    if (watched != m_text ||
        (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsOwnKey(*key))
        return QWidget::eventFilter(watched, event);
    // Taken before the window's shortcuts on the same keys (the still picture's zoom, the
    // snapshot) can fire.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        OnKey(*key);
    return true;
}

void ReadingView::OnKey(const QKeyEvent& key) {
    QScrollBar* bar = m_text->verticalScrollBar();
    if (isLarger(key))
        return ChangeSize(+1);
    if (isSmaller(key))
        return ChangeSize(-1);
    if (isCtrl(key)) {
        switch (key.key()) {
        case Qt::Key_K:
            return NextColours();
        case Qt::Key_A:
            return m_text->selectAll();
        case Qt::Key_C:
            return Copy();
        case Qt::Key_S:
            return SaveText();
        case Qt::Key_Home:
            return bar->triggerAction(QAbstractSlider::SliderToMinimum);
        case Qt::Key_End:
            return bar->triggerAction(QAbstractSlider::SliderToMaximum);
        case Qt::Key_Up:
            return ChangeRate(+1);
        case Qt::Key_Down:
            return ChangeRate(-1);
        default:
            return; // Ctrl+0 fits the still picture under the view: not while it is open
        }
    }
    switch (key.key()) {
    case Qt::Key_Up:
        return bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    case Qt::Key_Down:
        return bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    case Qt::Key_PageUp:
        return bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    case Qt::Key_PageDown:
        return bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return emit Steered(Step::FromTop);
    case Qt::Key_End:
        return bar->triggerAction(QAbstractSlider::SliderToMaximum);
    case Qt::Key_Escape:
        return Close();
    // The text is reflowed: there is nothing beside it to go to, so left and right walk the
    // sentences.
    case Qt::Key_Left:
        return emit Steered(Step::Previous);
    case Qt::Key_Right:
        return emit Steered(Step::Next);
    case Qt::Key_Space:
        return emit Steered(Step::PauseOrResume);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return emit Steered(Step::FromCursor);
    default:
        return;
    }
}

int ReadingView::SentenceAtCursor() const {
    int at = m_text->textCursor().position();
    const QRect shown = m_text->viewport()->rect();
    // A cursor out of sight was not put there to be read from: the first line in sight is.
    if (!shown.intersects(m_text->cursorRect()))
        at = m_text->cursorForPosition(QPoint(kMarginPx, kMarginPx / 2)).position();
    for (int index = 0; index < m_sentences.size(); ++index) {
        const auto [start, length] = m_sentences.at(index);
        if (length > 0 && at < start + length)
            return index;
    }
    return std::max(0, static_cast<int>(m_sentences.size()) - 1);
}

void ReadingView::ChangeRate(int step) {
    const int from = m_rate == kNoRate ? 0 : m_rate;
    const int rate = std::clamp(from + step * kRateStep, kMinRate, kMaxRate);
    if (rate == from && m_rate != kNoRate) {
        const QString bound = step > 0 ? tr("The fastest speech") : tr("The slowest speech");
        return Tell(bound, bound, kNoticeMs);
    }
    m_rate = rate;
    m_saver.writeInt(kRateKey, m_rate);
    m_saver.save(m_profilePath);
    const QString told = step > 0 ? tr("Faster: speech rate %1").arg(m_rate)
                                  : tr("Slower: speech rate %1").arg(m_rate);
    Tell(told, told, kNoticeMs);
    emit RateChanged(m_rate);
}

QRect ReadingView::FreeBand() const {
    const QRect all = rect();
    const int band = std::max(all.height() / 3, 1);
    const QRect top(all.left(), all.top(), all.width(), band);
    const QRect bottom(all.left(), all.bottom() - band + 1, all.width(), band);
    if (m_sentence < 0 || m_sentences.at(m_sentence).second <= 0)
        return bottom;
    const auto [start, length] = m_sentences.at(m_sentence);
    QTextCursor at(m_text->document());
    at.setPosition(start);
    const QRect first = m_text->cursorRect(at);
    at.setPosition(start + length);
    const QRect last = m_text->cursorRect(at);
    const QPoint offset = m_text->viewport()->mapTo(this, QPoint(0, 0));
    const QRect marked = QRect(first.topLeft(), last.bottomRight()).translated(offset);
    // Where the marked lines leave it free, else the side farther from them.
    if (!bottom.intersects(marked))
        return bottom;
    if (!top.intersects(marked))
        return top;
    return marked.center().y() > all.center().y() ? top : bottom;
}

void ReadingView::ChangeSize(int step) {
    const int points = std::clamp(m_points + step * kPointStep, kMinPoints, kMaxPoints);
    if (points == m_points) {
        const QString bound = step > 0 ? tr("The largest text size: %1 points").arg(points)
                                       : tr("The smallest text size: %1 points").arg(points);
        return Tell(bound, bound, kNoticeMs);
    }
    m_points = points;
    ApplyLook();
    m_saver.writeInt(kTextSizeKey, m_points);
    m_saver.save(m_profilePath);
    const QString size = tr("Text size %1 points").arg(m_points);
    Tell(size, size, kNoticeMs);
}

void ReadingView::NextColours() {
    m_colours = static_cast<Colours>((static_cast<size_t>(m_colours) + 1) % std::size(kLooks));
    ApplyLook();
    m_saver.writeString(kColoursKey, QString::fromLatin1(lookOf(m_colours).key).toStdWString());
    m_saver.save(m_profilePath);
    const QString name = ColoursName(m_colours);
    Tell(name, name, kNoticeMs);
}

void ReadingView::Copy() {
    // Without a selection, all of it: what a user who cannot see a selection means.
    const QString selected = m_text->textCursor().selectedText();
    QString text = selected.isEmpty() ? m_text->toPlainText() : selected;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (text.isEmpty()) {
        const QString nothing = tr("There is no text to copy.");
        return Tell(nothing, nothing, kNoticeMs);
    }
    QApplication::clipboard()->setText(text);
    const QString copied = tr("Copied");
    Tell(copied, copied, kNoticeMs);
}

void ReadingView::SaveText() {
    QString text = m_text->toPlainText();
    if (text.trimmed().isEmpty()) {
        const QString nothing = tr("There is no text to save.");
        return Tell(nothing, nothing, kNoticeMs);
    }
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QString folder = SnapshotFolder();
    const NewFileResult result = WriteNewFile(text.toUtf8(), folder, QDateTime::currentDateTime(),
                                              QStringLiteral(".txt"), "text");
    if (result.saved) {
        // Heard, the folder is what counts; the long name of digits is shown.
        return Tell(tr("Text saved in %1 as %2")
                        .arg(SnapshotFolderName(folder), QFileInfo(result.path).fileName()),
                    tr("Text saved in %1").arg(SnapshotFolderName(folder)), 2 * kNoticeMs);
    }
    const QString failed = tr("The text could not be saved: %1").arg(result.error);
    Tell(failed, failed, 3 * kNoticeMs);
}

void ReadingView::Tell(const QString& shown, const QString& said, int milliseconds) {
    m_notice->PlaceIn(FreeBand());
    m_notice->Show(shown, milliseconds);
    Announcer::Say(said);
    emit Told();
}
