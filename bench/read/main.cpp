// Reading the page: each shipped test page at the simulated camera's two lowest steps, read by
// the viewer (its preparation and recogniser, key to result on the worker) and by the plain
// recogniser command on the same frames (the peer); character error rates, times, their
// ratios, and what each preparation step adds. Prints a table and writes JSON.
//
//     tavelin-bench-read [--reps N] [--out FILE] [--no-steps]

#include "PageFrames.h"
#include "reading/TextRecogniser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using platform::sim::SimPicture;

struct Reading {
    double errorRate = 1.0;
    double ms = 0;
};

// How a frame is made worse than the simulator's clean picture, as real cameras do.
enum class Condition { Clean, Small, Dim, Tilted };

const char* conditionName(Condition c) {
    switch (c) {
    case Condition::Small:
        return "small";
    case Condition::Dim:
        return "dim";
    case Condition::Tilted:
        return "tilted";
    default:
        return "clean";
    }
}

QImage degraded(const QImage& frame, Condition c) {
    if (c == Condition::Small)
        return pages::smallFrame(frame);
    if (c == Condition::Tilted)
        return pages::tiltedFrame(frame);
    return c == Condition::Dim ? pages::dimFrame(frame) : frame;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QLocale localeOf(const QString& page) {
    return page == QLatin1String("label-de") ? QLocale(QLocale::German) : QLocale(QLocale::English);
}

Reading viewer(reading::PageReader& reader, const QImage& frame, const QString& expected,
               int reps) {
    Reading r;
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        QSignalSpy spy(&reader, &reading::PageReader::Finished);
        QElapsedTimer timer;
        timer.start();
        reader.Read(frame);
        if (!spy.wait(120000))
            return r;
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        const auto result = spy.takeFirst().at(0).value<reading::RecognisedText>();
        r.errorRate = pages::characterErrorRate(expected, result.text);
    }
    r.ms = median(times);
    return r;
}

Reading peer(const QString& png, const QStringList& languages, const QString& expected, int reps) {
    Reading r;
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral("tesseract"),
                      {png, QStringLiteral("stdout"), QStringLiteral("-l"), languages.join(u'+')});
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            std::fprintf(stderr, "the peer failed: %s\n", process.readAllStandardError().data());
            return r;
        }
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        r.errorRate =
            pages::characterErrorRate(expected, QString::fromUtf8(process.readAllStandardOutput()));
    }
    r.ms = median(times);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int reps = 3;
    QString out;
    bool steps = true;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            reps = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--no-steps"))
            steps = false;
    }
    QTemporaryDir dir;
    QJsonArray rows;
    std::vector<double> viewerRates, peerRates, viewerTimes, peerTimes;
    std::printf("| page | step | mode | frame | viewer CER | peer CER | viewer ms | peer ms | CER "
                "ratio | time ratio |\n|---|---|---|---|---|---|---|---|---|---|\n");
    // One reader per language, made once, as the viewer keeps its own.
    reading::PageReader english(QLocale(QLocale::English));
    reading::PageReader german(QLocale(QLocale::German));
    for (const QString& name : pages::names()) {
        const auto page = pages::load(name);
        if (!page) {
            std::fprintf(stderr, "no page %s: build the tests first\n", qPrintable(name));
            return 1;
        }
        reading::PageReader& reader =
            localeOf(name).language() == QLocale::German ? german : english;
        const QStringList languages = reading::PageReader::LanguagesFor(localeOf(name));
        struct Task {
            int step;
            int mode;
            Condition condition;
        };
        std::vector<Task> tasks{{0, 0, Condition::Clean},
                                {1, 0, Condition::Clean},
                                {0, 0, Condition::Small},
                                {0, 0, Condition::Dim},
                                {1, 0, Condition::Tilted}};
        if (name == QLatin1String("letter") || name == QLatin1String("inverted"))
            for (int mode = 1; mode < model::kMagnifier.colourModes(); ++mode)
                tasks.push_back({0, mode, Condition::Clean});
        for (const Task& task : tasks) {
            const int step = task.step;
            SimPicture picture;
            picture.step = step;
            picture.colourMode = task.mode;
            const QImage frame = degraded(pages::frame(page, picture), task.condition);
            const QString expected = pages::expectedText(name, step);
            const QString png = dir.filePath(QStringLiteral("%1-%2-%3-%4.png")
                                                 .arg(name)
                                                 .arg(step)
                                                 .arg(task.mode)
                                                 .arg(conditionName(task.condition)));
            frame.save(png);
            reader.SetPreparation({});
            const Reading v = viewer(reader, frame, expected, reps);
            const Reading p = peer(png, languages, expected, reps);
            QJsonObject row{{"page", name},
                            {"step", step},
                            {"colour_mode", task.mode},
                            {"condition", conditionName(task.condition)},
                            {"viewer_cer", v.errorRate},
                            {"viewer_ms", v.ms},
                            {"peer_cer", p.errorRate},
                            {"peer_ms", p.ms},
                            {"cer_ratio", p.errorRate > 0 ? v.errorRate / p.errorRate : 0.0},
                            {"time_ratio", p.ms > 0 ? v.ms / p.ms : 0.0}};
            if (steps) {
                // Each preparation step left out in turn, and all of them (grey only).
                QJsonObject without;
                const std::pair<const char*, reading::Preparation> variants[] = {
                    {"stretch", {false, true, true, true}},
                    {"invert", {true, false, true, true}},
                    {"scale", {true, true, false, true}},
                    {"deskew", {true, true, true, false}},
                    {"all", {false, false, false, false}}};
                for (const auto& [label, prep] : variants) {
                    reader.SetPreparation(prep);
                    const Reading w = viewer(reader, frame, expected, 1);
                    without[QLatin1String(label)] = QJsonObject{{"cer", w.errorRate}, {"ms", w.ms}};
                }
                reader.SetPreparation({});
                row["without"] = without;
            }
            rows.append(row);
            viewerRates.push_back(v.errorRate);
            peerRates.push_back(p.errorRate);
            viewerTimes.push_back(v.ms);
            peerTimes.push_back(p.ms);
            std::printf("| %s | %d | %d | %s | %.4f | %.4f | %.0f | %.0f | %.2f | %.2f |\n",
                        qPrintable(name), step, task.mode, conditionName(task.condition),
                        v.errorRate, p.errorRate, v.ms, p.ms, row["cer_ratio"].toDouble(),
                        row["time_ratio"].toDouble());
            std::fflush(stdout);
        }
    }
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    };
    const QJsonObject summary{
        {"viewer_cer_mean", mean(viewerRates)},
        {"peer_cer_mean", mean(peerRates)},
        {"viewer_cer_max", *std::max_element(viewerRates.begin(), viewerRates.end())},
        {"viewer_ms_median", median(viewerTimes)},
        {"peer_ms_median", median(peerTimes)},
        {"viewer_ms_max", *std::max_element(viewerTimes.begin(), viewerTimes.end())}};
    std::printf("\nmean CER viewer %.4f, peer %.4f; median ms viewer %.0f, peer %.0f\n",
                summary["viewer_cer_mean"].toDouble(), summary["peer_cer_mean"].toDouble(),
                summary["viewer_ms_median"].toDouble(), summary["peer_ms_median"].toDouble());
    if (!out.isEmpty()) {
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            return 1;
        }
        file.write(QJsonDocument(QJsonObject{{"pages", rows}, {"summary", summary}, {"reps", reps}})
                       .toJson());
    }
    return 0;
}
