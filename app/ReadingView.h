#pragma once
// The recognised text of the held picture in large print over the picture area: reflowed to
// its width, in the high-contrast colours the user chose, the sentence being spoken marked.
// While open it has the keyboard focus and its keys win over the window's; its print size and
// colours are kept in the profile's viewer section.

#include "capture/ProfileSaver.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class PictureNotice;
class QKeyEvent;
class QTextEdit;

// The recognised text of the held picture in large print over the picture area.
class ReadingView : public QWidget {
    Q_OBJECT
public:
    // In the order Ctrl+K goes through them; the profile keeps their names.
    enum class Colours { BlackOnWhite, WhiteOnBlack, YellowOnBlack };

    static constexpr int kMinPoints = 28;
    static constexpr int kMaxPoints = 96;
    static constexpr int kDefaultPoints = 36;
    static constexpr int kPointStep = 4;
    static constexpr const char* kTextSizeKey = "ReadingTextSize";
    static constexpr const char* kColoursKey = "ReadingColours";
    // The speech rate the user chose here, in the speech service's steps (-100 to 100); absent,
    // the user's own rate of the service.
    static constexpr const char* kRateKey = "ReadingRate";
    static constexpr int kRateStep = 10;
    static constexpr int kNoRate = -1000;
    static constexpr int kFocusFramePx = 6; // two rings of half that

    // The reading's controls, each a key of the view.
    enum class Step { PauseOrResume, Previous, Next, FromTop, FromCursor };
    Q_ENUM(Step)

    explicit ReadingView(QWidget* window); // hidden until Show
    void PlaceIn(const QRect& pictureArea);
    // Shows the text (paragraphs separated by '\n') and takes the focus; ranges are sentences,
    // each (start, length) in the text's characters.
    void Show(const QString& text, const QList<std::pair<int, int>>& sentences);
    void Highlight(int sentence); // -1: none
    void Close();                 // hides, gives the focus back; emits Closed
    bool Open() const;
    // A short answer in large print over the text, and to the screen reader.
    void Tell(const QString& shown, const QString& said, int milliseconds);

    // The profile whose viewer section keeps the size and colours, read now; without it, the
    // user's own, read at the first Show.
    void SetProfilePath(const QString& path);
    int TextPoints() const { return m_points; }
    Colours Scheme() const { return m_colours; }
    int Highlighted() const { return m_sentence; }
    int Rate() const { return m_rate; } // kNoRate: never chosen
    // Whether a screen reader listens (the accessibility bridge is active); a test's platform
    // has no bridge and says so here instead.
    bool ScreenReaderRuns() const;
    void SetScreenReaderRuns(std::optional<bool> runs) { m_screenReaderRuns = runs; }
    // The frame round the text while it has the keyboard focus: an inner ring in the marks'
    // colour, which stands out from the page, and an outer one in black or white, whichever
    // stands out from the window round the view.
    QColor FocusFrameColour() const;
    QColor FocusFrameOuterColour() const;
    // The sentence at the text cursor where the user put it, else the first one in sight.
    int SentenceAtCursor() const;
    static QString ColoursName(Colours colours);

signals:
    void Closed(); // by Escape or Close()
    void Steered(ReadingView::Step step);
    void RateChanged(int rate); // Ctrl+Up, Ctrl+Down: saved already
    void Told();                // an answer shown and said (Tell)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override; // the focus frame round the text

private:
    // The keys of the view; true for those it takes.
    bool IsOwnKey(const QKeyEvent& key) const;
    void OnKey(const QKeyEvent& key);
    void ReadProfile();
    void ChangeSize(int step);
    void ChangeRate(int step);
    // The band of the view where a notice covers no part of the marked sentence.
    QRect FreeBand() const;
    void NextColours();
    void ApplyLook();
    void MarkSentence();
    void ScrollIntoView(int start, int end);
    void Copy();
    void SaveText();

    QTextEdit* m_text;
    PictureNotice* m_notice; // the answer to a key, over the text
    QList<std::pair<int, int>> m_sentences;
    int m_sentence = -1;
    int m_points = kDefaultPoints;
    int m_rate = kNoRate;
    std::optional<bool> m_screenReaderRuns;
    Colours m_colours = Colours::BlackOnWhite;
    QString m_profilePath;
    bool m_profileRead = false;
    ProfileSaver m_saver;
    QPointer<QWidget> m_focusBefore;
};
