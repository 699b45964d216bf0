// The reading's speech timed against a real speech service of the bench's own (espeak-ng, its
// sound into libao's null driver): from Speak to the first sentence's start, and how long Speak
// and Stop hold the calling thread, also when no service is there. Figures, never verdicts.
#include "platform/speech/SpeechOutput.h"

#include "tests/platform/speech/PrivateSpeechService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

using platform::speech::SpeechOutput;

namespace {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Figures {
    std::vector<double> values;
    void Add(double value) { values.push_back(value); }
    QJsonObject Json() {
        std::sort(values.begin(), values.end());
        if (values.empty())
            return {};
        return {{QStringLiteral("p50"), values[values.size() / 2]},
                {QStringLiteral("max"), values.back()},
                {QStringLiteral("n"), static_cast<int>(values.size())}};
    }
};

double microseconds(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("readings to time (20)"),
                                          QStringLiteral("n"), QStringLiteral("20"));
    options.addOption(roundsOption);
    options.process(app);
    const int rounds = std::max(1, options.value(roundsOption).toInt());

    speechtest::PrivateSpeechService service;
    const QString why = service.Start();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "no speech service: %s\n", qPrintable(why));
        return 77;
    }
    Figures speakCall, stopCall, firstStart, failCall, failReport;
    const QStringList page{
        QStringLiteral("Dear Mrs Miller, your appointment is on Monday at nine."),
        QStringLiteral("Please bring your card.")};
    {
        SpeechOutput speech(service.SocketPath());
        int started = 0;
        QObject::connect(&speech, &SpeechOutput::SentenceStarted, [&](int index) {
            if (index == 0)
                ++started;
        });
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer clock;
            clock.start();
            speech.Speak(page, QStringLiteral("en"));
            speakCall.Add(microseconds(clock));
            if (!waitUntil([&] { return started == round + 1; }, 20000)) {
                std::fprintf(stderr, "the first sentence did not start\n");
                return 1;
            }
            firstStart.Add(clock.elapsed());
            clock.restart();
            speech.Stop();
            stopCall.Add(microseconds(clock));
            waitUntil([] { return false; }, 100); // the cancel reaches the service
        }
    }
    {
        SpeechOutput speech(QStringLiteral("/nonexistent/tavelin/speechd.sock"));
        int reports = 0;
        QObject::connect(&speech, &SpeechOutput::Unavailable, [&] { ++reports; });
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer clock;
            clock.start();
            speech.Speak(page, QStringLiteral("en"));
            failCall.Add(microseconds(clock));
            waitUntil([&] { return reports == round + 1; }, 5000);
            failReport.Add(clock.elapsed());
        }
    }
    const QJsonObject result{
        {QStringLiteral("speak_call_us"), speakCall.Json()},
        {QStringLiteral("stop_call_us"), stopCall.Json()},
        {QStringLiteral("speak_to_first_sentence_ms"), firstStart.Json()},
        {QStringLiteral("no_service_speak_call_us"), failCall.Json()},
        {QStringLiteral("no_service_to_unavailable_ms"), failReport.Json()},
    };
    std::printf("%s", QJsonDocument(result).toJson().constData());
    return 0;
}
