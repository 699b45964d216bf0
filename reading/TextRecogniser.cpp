#include "reading/TextRecogniser.h"

#include "reading/Languages.h"
#include "reading/PagePreparation.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QTransform>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#ifdef TAVELIN_HAVE_OPENMP
#include <omp.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

Q_LOGGING_CATEGORY(lcReading, "tavelin.reading")

namespace reading {

namespace {

struct Job {
    QImage frame;
    Preparation steps;
    quint64 generation = 0;
};

// Words below this confidence are mostly specks and the edges of pictures read as letters.
constexpr float kMinimumWordConfidence = 20.0F;

// Lines lower than this (ascender to descender, in the frame) are too small to read even
// enlarged; a page of them held "Reading..." for half a minute and read as noise.
constexpr int kSmallestLine = 8;
// A page of them is too small to read; a few (a footnote under a letter) are left out.
constexpr int kSmallLinesOfAPage = 12;

// A page read upright averages a word confidence of 85 or more here (the test pages in every
// camera condition); one upside down, under 50.
constexpr double kSurePage = 70.0;
constexpr double kUnsurePage = 55.0;
constexpr float kSureOfTurn = 1.5F;

constexpr int kStopWaitMs = 1000;

QString tooLong() {
    return PageReader::tr("Reading the page took too long. Magnify the text more, or hold "
                          "a smaller part of the page under the magnifier.");
}

QString tooSmall() {
    return PageReader::tr("The text is too small to read. Magnify it more and try again.");
}

} // namespace

struct PageReader::Worker {
    QString dataFolder;
    QStringList languages;
    std::atomic<int> limitMs{kDefaultTimeLimitMs};
    std::atomic<quint64> generation{0};
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> pending; // guarded by mutex
    std::thread thread;
    bool finished = false; // guarded by mutex: the thread has left its loop
    std::condition_variable done;
    PageReader* owner = nullptr; // guarded by mutex; null once the reader is going

    // Only the worker thread touches these.
    std::unique_ptr<tesseract::TessBaseAPI> engine;
    QString engineLanguages;
    std::unique_ptr<tesseract::TessBaseAPI> osd; // orientation only, made when first needed
    bool osdTried = false;

    struct CancelContext {
        Worker* worker;
        quint64 generation;
        QElapsedTimer timer;
        int limitMs;
        bool overTime = false;
    };

    static bool cancelled(void* context, int /*words*/) {
        auto* c = static_cast<CancelContext*>(context);
        if (c->timer.elapsed() > c->limitMs)
            c->overTime = true;
        return c->overTime || c->worker->stopping.load() ||
               c->worker->generation.load() != c->generation;
    }

    // The languages that could be loaded, joined for the engine; empty when none.
    bool makeEngine() {
        if (engine)
            return true;
#ifdef TAVELIN_HAVE_OPENMP
        // The engine's own threads spin while they wait for each other: beside the live
        // picture on two cores a page took 8 s instead of 0.7 s, and on fifteen they gained
        // an eighth. One thread, then.
        omp_set_max_active_levels(0);
#endif
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        // Only data that is a regular file now: the engine would wait for ever on a pipe.
        QStringList present;
        for (const QString& language : languages)
            if (Languages::HasData(dataFolder, language))
                present.append(language);
        if (present.isEmpty())
            return false;
        // All together first; if one does not load, whichever loads on its own.
        QStringList tries{present.join(u'+')};
        if (present.size() > 1)
            tries += present;
        const QByteArray folder = dataFolder.toUtf8();
        for (const QString& tryLanguages : tries) {
            if (api->Init(folder.constData(), tryLanguages.toUtf8().constData(),
                          tesseract::OEM_LSTM_ONLY) == 0) {
                engine = std::move(api);
                engineLanguages = tryLanguages;
                qCInfo(lcReading) << "text recognition made for" << tryLanguages;
                return true;
            }
            qCWarning(lcReading) << "no language data for" << tryLanguages;
        }
        return false;
    }

    // One recognition of a page: its lines, and how sure the engine was of them.
    struct Pass {
        QList<TextLine> lines;
        std::map<QString, int> letters; // per recognition language
        double score = 0;               // letters weighted by their word's confidence
        int characters = 0;
        bool stopped = false; // cancelled, replaced or over time
        double meanConfidence() const { return characters > 0 ? score / characters : 0; }
    };

    Pass read(const QImage& page, CancelContext& context) {
        Pass pass;
        engine->SetPageSegMode(tesseract::PSM_AUTO);
        engine->SetImage(page.constBits(), page.width(), page.height(), 1,
                         static_cast<int>(page.bytesPerLine()));
        engine->SetSourceResolution(300);
        tesseract::ETEXT_DESC monitor;
        monitor.cancel = &Worker::cancelled;
        monitor.cancel_this = &context;
        if (engine->Recognize(&monitor) != 0 || cancelled(&context, 0)) {
            engine->Clear();
            pass.stopped = true;
            return pass;
        }
        std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
        if (it) {
            TextLine line;
            bool lineOpen = false;
            do {
                if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                    if (lineOpen && !line.text.isEmpty())
                        pass.lines.append(line);
                    line = TextLine{};
                    lineOpen = true;
                    int l = 0, t = 0, r = 0, b = 0;
                    it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b);
                    line.left = l;
                    line.right = r;
                    line.paragraphStart = it->IsAtBeginningOf(tesseract::RIL_PARA);
                }
                const std::unique_ptr<char[]> word(it->GetUTF8Text(tesseract::RIL_WORD));
                const float confidence = it->Confidence(tesseract::RIL_WORD);
                if (!word || confidence < kMinimumWordConfidence)
                    continue;
                const QString text = QString::fromUtf8(word.get()).trimmed();
                if (text.isEmpty())
                    continue;
                line.text += (line.text.isEmpty() ? QString() : QStringLiteral(" ")) + text;
                pass.characters += static_cast<int>(text.size());
                pass.score += confidence * static_cast<double>(text.size());
                if (const char* language = it->WordRecognitionLanguage())
                    pass.letters[QString::fromLatin1(language)] += static_cast<int>(text.size());
            } while (it->Next(tesseract::RIL_WORD));
            if (lineOpen && !line.text.isEmpty())
                pass.lines.append(line);
        }
        engine->Clear();
        return pass;
    }

    // How far the page is turned clockwise (0, 90, 180, 270) where the orientation data is
    // installed and sure of it; 0 otherwise.
    int turn(const QImage& page) {
        if (!osdTried) {
            osdTried = true;
            if (Languages::HasData(dataFolder, QStringLiteral("osd"))) {
                auto api = std::make_unique<tesseract::TessBaseAPI>();
                if (api->Init(dataFolder.toUtf8().constData(), "osd",
                              tesseract::OEM_TESSERACT_ONLY) == 0) {
                    // Its guess at the resolution is told on standard error at every page.
                    api->SetVariable("debug_file", "/dev/null");
                    osd = std::move(api);
                }
            }
        }
        if (!osd)
            return 0;
        osd->SetPageSegMode(tesseract::PSM_OSD_ONLY);
        osd->SetImage(page.constBits(), page.width(), page.height(), 1,
                      static_cast<int>(page.bytesPerLine()));
        osd->SetSourceResolution(300);
        int degrees = 0;
        float confidence = 0;
        const char* script = nullptr;
        float scriptConfidence = 0;
        const bool found =
            osd->DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
        osd->Clear();
        qCDebug(lcReading) << "orientation" << found << degrees << confidence;
        return found && confidence >= kSureOfTurn ? degrees : 0;
    }

    RecognisedText recognise(const Job& job) {
        RecognisedText result;
        if (!makeEngine()) {
            result.error = PageReader::tr("Text recognition is not available: the language "
                                          "data for %1 is not installed.")
                               .arg(languages.join(QStringLiteral(", ")));
            return result;
        }
        CancelContext context{this, job.generation, {}, limitMs.load()};
        context.timer.start();
        const QElapsedTimer& timer = context.timer;
        const QString firstLanguage = engineLanguages.section(u'+', 0, 0);
        result.language = Languages::SpeechLanguage(firstLanguage);
        const PreparedPage prepared = Prepare(job.frame, job.steps);
        const QImage& page = prepared.page;
        if (page.isNull())
            return result;
        if (prepared.frameLineHeight > 0 && prepared.frameLineHeight < kSmallestLine &&
            prepared.lines >= kSmallLinesOfAPage) {
            result.error = tooSmall();
            return result;
        }
        const qint64 preparedMs = timer.elapsed();
        Pass best = read(page, context);
        // A page upside down or sideways reads as a few unsure words: read it turned the way
        // the orientation data says, or else the other way up, and keep what reads surer.
        if (!best.stopped && best.meanConfidence() < kSurePage) {
            int degrees = turn(page);
            if (degrees == 0 && best.meanConfidence() < kUnsurePage)
                degrees = 180;
            if (degrees != 0) {
                const QImage turned = page.transformed(QTransform().rotate(-degrees));
                Pass other = read(turned, context);
                qCDebug(lcReading) << "turned" << degrees << "read" << other.meanConfidence()
                                   << "against" << best.meanConfidence();
                if (other.stopped)
                    best.stopped = true;
                else if (other.score > best.score)
                    best = std::move(other);
            }
        }
        if (best.stopped) {
            if (context.overTime)
                result.error = tooLong();
            return result;
        }

        result.text = Reflow(best.lines);
        QString language = firstLanguage;
        int most = -1;
        for (const auto& [name, count] : best.letters)
            if (count > most) {
                most = count;
                language = name;
            }
        const QString byWords = Languages::OfWords(result.text, engineLanguages.split(u'+'));
        if (!byWords.isEmpty())
            language = byWords;
        result.sentences = SplitSentences(result.text, language);
        result.language = Languages::SpeechLanguage(language);
        qCInfo(lcReading) << "page read in" << timer.elapsed() << "ms (prepared in" << preparedMs
                          << "ms):" << result.text.size() << "characters," << result.language
                          << "confidence" << best.meanConfidence();
        return result;
    }
};

PageReader::PageReader(const QLocale& locale, QObject* parent)
    : QObject(parent), m_worker(std::make_shared<Worker>()) {
    qRegisterMetaType<reading::RecognisedText>();
    m_worker->dataFolder = Languages::DataFolder();
    m_worker->languages = Languages::ForLocale(locale, Languages::Installed(m_worker->dataFolder));
    m_worker->owner = this;
    // The thread shares the worker, so a thread left behind at the end (inside the engine)
    // still has all it touches.
    m_worker->thread = std::thread([worker = m_worker] {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(worker->mutex);
                worker->wake.wait(lock,
                                  [&worker] { return worker->stopping.load() || worker->pending; });
                if (worker->stopping.load())
                    break;
                job = std::move(*worker->pending);
                worker->pending.reset();
            }
            if (job.generation != worker->generation.load())
                continue;
            RecognisedText result = worker->recognise(job);
            const std::lock_guard lock(worker->mutex);
            if (job.generation != worker->generation.load() || worker->stopping.load() ||
                worker->owner == nullptr)
                continue;
            // Queued to the reader's thread while the reader is surely there: a reader
            // destroyed before it runs takes the queued call with it.
            PageReader* owner = worker->owner;
            QMetaObject::invokeMethod(
                owner,
                [owner, generation = job.generation, result = std::move(result)] {
                    owner->deliver(generation, result);
                },
                Qt::QueuedConnection);
        }
        const std::lock_guard lock(worker->mutex);
        worker->finished = true;
        worker->done.notify_all();
    });
}

PageReader::~PageReader() {
    std::unique_lock lock(m_worker->mutex);
    m_worker->owner = nullptr;
    m_worker->stopping.store(true);
    m_worker->pending.reset();
    m_worker->wake.notify_all();
    // A recognition ends at its next word once told; one stuck inside the engine (a page's
    // layout, a slow disk) is left to end by itself rather than hold the viewer's end.
    const bool ended = m_worker->done.wait_for(lock, std::chrono::milliseconds(kStopWaitMs),
                                               [this] { return m_worker->finished; });
    lock.unlock();
    if (ended) {
        m_worker->thread.join();
    } else {
        qCWarning(lcReading) << "text recognition did not stop within" << kStopWaitMs
                             << "ms; left to end by itself";
        m_worker->thread.detach();
    }
}

QStringList PageReader::LanguagesFor(const QLocale& locale) {
    return Languages::ForLocale(locale, Languages::Installed(Languages::DataFolder()));
}

void PageReader::SetTimeLimit(int ms) {
    m_worker->limitMs.store(ms);
}

void PageReader::Read(const QImage& frame) {
    {
        const std::lock_guard lock(m_worker->mutex);
        const quint64 generation = m_worker->generation.fetch_add(1) + 1;
        m_worker->pending = Job{frame, m_steps, generation};
    }
    m_busy = true;
    m_worker->wake.notify_one();
}

void PageReader::Cancel() {
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->generation.fetch_add(1);
        m_worker->pending.reset();
    }
    m_busy = false;
}

bool PageReader::Busy() const {
    return m_busy;
}

void PageReader::SetPreparation(const Preparation& steps) {
    m_steps = steps;
}

void PageReader::deliver(quint64 generation, const RecognisedText& result) {
    if (generation != m_worker->generation.load())
        return;
    m_busy = false;
    emit Finished(result);
}

} // namespace reading
