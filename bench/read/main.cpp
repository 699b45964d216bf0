// Reading the page: each shipped test page at the simulated camera's two lowest steps, and in
// each camera-like condition (keystone, turn, shadow, vignette, blur, noise, JPEG, yellow and
// grey paper, inverted, gloss, upside down, a dark patch), read by the viewer (its preparation
// and recogniser, key to result on the worker) and by the plain recogniser command on the same
// frames (the peer); character error rates, times, their ratios, the mean per condition, and
// what each preparation step adds. Prints a table and writes JSON.
//
//     tavelin-bench-read [--reps N] [--out FILE] [--no-steps] [--conditions clean,blur,...]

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
#include <map>
#include <string>
#include <vector>

namespace {

using platform::sim::SimPicture;

struct Reading {
    double errorRate = 1.0;
    double ms = 0;
};

using pages::Condition;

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
        // On a loaded machine the command now and then fails to start or is killed: tried
        // again, so one failure is not counted as a page it could not read.
        bool ran = false;
        for (int attempt = 0; attempt < 3 && !ran; ++attempt) {
            timer.start();
            process.start(
                QStringLiteral("tesseract"),
                {png, QStringLiteral("stdout"), QStringLiteral("-l"), languages.join(u'+')});
            ran = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0;
            if (!ran)
                std::fprintf(stderr, "the peer failed: %s\n",
                             process.readAllStandardError().data());
        }
        if (!ran)
            return r;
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
    QStringList only; // conditions to run; all when empty
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            reps = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--no-steps"))
            steps = false;
        else if (args[i] == QLatin1String("--conditions") && i + 1 < args.size())
            only = args[++i].split(u',');
    }
    QTemporaryDir dir;
    QJsonArray rows;
    std::vector<double> viewerRates, peerRates, viewerTimes, peerTimes;
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> byCondition;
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
        std::vector<Task> tasks{{1, 0, Condition::Clean}};
        for (Condition c : pages::conditions())
            tasks.push_back({0, 0, c});
        if (name == QLatin1String("letter") || name == QLatin1String("inverted"))
            for (int mode = 1; mode < model::kMagnifier.colourModes(); ++mode)
                tasks.push_back({0, mode, Condition::Clean});
        for (const Task& task : tasks) {
            if (!only.isEmpty() &&
                !only.contains(QString::fromLatin1(pages::conditionName(task.condition))))
                continue;
            const int step = task.step;
            SimPicture picture;
            picture.step = step;
            picture.colourMode = task.mode;
            const QImage frame = pages::conditioned(pages::frame(page, picture), task.condition);
            const QString expected = pages::expectedText(name, step);
            const QString png = dir.filePath(QStringLiteral("%1-%2-%3-%4.png")
                                                 .arg(name)
                                                 .arg(step)
                                                 .arg(task.mode)
                                                 .arg(pages::conditionName(task.condition)));
            frame.save(png);
            reader.SetPreparation({});
            const Reading v = viewer(reader, frame, expected, reps);
            const Reading p = peer(png, languages, expected, reps);
            QJsonObject row{{"page", name},
                            {"step", step},
                            {"colour_mode", task.mode},
                            {"condition", pages::conditionName(task.condition)},
                            {"viewer_cer", v.errorRate},
                            {"viewer_ms", v.ms},
                            {"peer_cer", p.errorRate},
                            {"peer_ms", p.ms},
                            {"cer_ratio", p.errorRate > 0 ? v.errorRate / p.errorRate : 0.0},
                            {"time_ratio", p.ms > 0 ? v.ms / p.ms : 0.0}};
            const bool measuredSteps =
                task.condition == Condition::Clean || task.condition == Condition::Small ||
                task.condition == Condition::Dim || task.condition == Condition::Tilted;
            if (steps && measuredSteps) {
                // Each preparation step left out in turn, and all of them (grey only).
                QJsonObject without;
                const std::pair<const char*, reading::Preparation> variants[] = {
                    {"stretch", {false, true, true, true, true}},
                    {"invert", {true, false, true, true, true}},
                    {"scale", {true, true, false, true, true}},
                    {"deskew", {true, true, true, false, true}},
                    {"crop", {true, true, true, true, false}},
                    {"all", {false, false, false, false, false}}};
                for (const auto& [label, prep] : variants) {
                    reader.SetPreparation(prep);
                    const Reading w = viewer(reader, frame, expected, 1);
                    without[QLatin1String(label)] = QJsonObject{{"cer", w.errorRate}, {"ms", w.ms}};
                }
                reader.SetPreparation({});
                row["without"] = without;
            }
            rows.append(row);
            byCondition[pages::conditionName(task.condition)].first.push_back(v.errorRate);
            byCondition[pages::conditionName(task.condition)].second.push_back(p.errorRate);
            viewerRates.push_back(v.errorRate);
            peerRates.push_back(p.errorRate);
            viewerTimes.push_back(v.ms);
            peerTimes.push_back(p.ms);
            std::printf("| %s | %d | %d | %s | %.4f | %.4f | %.0f | %.0f | %.2f | %.2f |\n",
                        qPrintable(name), step, task.mode, pages::conditionName(task.condition),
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
    QJsonObject conditions;
    std::printf("\n| condition | viewer CER | peer CER |\n|---|---|---|\n");
    int conditionsBelowPeer = 0;
    for (const auto& [name, rates] : byCondition) {
        const double v = mean(rates.first);
        const double p = mean(rates.second);
        conditionsBelowPeer += v < p || v == 0 ? 1 : 0;
        conditions[QString::fromStdString(name)] = QJsonObject{{"viewer_cer", v}, {"peer_cer", p}};
        std::printf("| %s | %.4f | %.4f |\n", name.c_str(), v, p);
    }
    QJsonObject summary{
        {"viewer_cer_mean", mean(viewerRates)},
        {"peer_cer_mean", mean(peerRates)},
        {"viewer_cer_max", *std::max_element(viewerRates.begin(), viewerRates.end())},
        {"viewer_ms_median", median(viewerTimes)},
        {"peer_ms_median", median(peerTimes)},
        {"viewer_ms_max", *std::max_element(viewerTimes.begin(), viewerTimes.end())},
        {"conditions_at_or_below_peer", conditionsBelowPeer},
        {"conditions", static_cast<int>(byCondition.size())}};
    summary["by_condition"] = conditions;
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
