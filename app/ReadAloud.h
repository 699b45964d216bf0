#pragma once
// Reads the page under the magnifier aloud: holds the picture still, has its text recognised,
// shows the text in large print and speaks it sentence by sentence. T again or Escape stops;
// in the text, the view's keys pause, walk the sentences and change the rate.

#include "platform/speech/SpeechOutput.h"
#include "reading/TextRecogniser.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

class FreezeAndSnapshot;
class PictureNotice;
class QRect;
class QWidget;
class ReadingView;

class ReadAloud : public QObject {
    Q_OBJECT
public:
    // Its view and notices go into the window, over the picture area.
    ReadAloud(QWidget& window, FreezeAndSnapshot& freeze);
    ~ReadAloud() override;

    // The key T and the button: starts reading the held or live picture, or stops.
    void Toggle();
    // Escape and Space: stops, closes the text and goes live. False where nothing was open.
    bool Close();
    // Whether the text is recognised or spoken now, or lies open.
    bool Active() const;
    ReadingView* View() const { return m_view; }
    void PlaceIn(const QRect& pictureArea);

protected:
    // The viewer's own answers to the user while a page is read (a command's key or button):
    // the reading yields to them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { Idle, Recognising, Speaking };
    // With a screen reader, the reading stops for a moment so that the answer to what the user
    // just did is heard at once, then goes on from the sentence it stopped in.
    void Yield();
    void EndYield();
    void Stop();
    // Lets the picture this reading held go live again, and says so.
    void GoLive();
    void Answer(const QString& text);
    void Recognised(const reading::RecognisedText& result);
    // Speaks from this sentence to the end.
    void SpeakFrom(int sentence);
    void Steer(int step); // a ReadingView::Step
    void RateChanged(int rate);

    FreezeAndSnapshot& m_freeze;
    // Ended at the close on a thread of its own: a recognition may sit inside Tesseract.
    std::unique_ptr<reading::PageReader> m_reader;
    platform::speech::SpeechOutput m_speech;
    ReadingView* m_view = nullptr;
    PictureNotice* m_working = nullptr; // "Reading..." while the text is recognised
    PictureNotice* m_answer = nullptr;
    State m_state = State::Idle;
    bool m_froze = false; // the picture was live: going live again is the way back
    QStringList m_sentences;
    QString m_language;
    int m_from = 0;    // the first sentence of what is being spoken
    int m_current = 0; // being spoken, or where a T or Space goes on
    QWidget& m_window;
    QTimer m_resume; // after a yield
    bool m_yielded = false;
};
