#include "PageFrames.h"

#include "pages/PageLayout.h"
#include "platform/devices/SimPageFile.h"
#include "platform/sim/SimColour.h"
#include "platform/sim/SimFrameRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace pages {

namespace {
constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;
} // namespace

QStringList names() {
    return {QStringLiteral("letter"), QStringLiteral("label-de"), QStringLiteral("columns"),
            QStringLiteral("form"),   QStringLiteral("inverted"), QStringLiteral("recipe")};
}

QString folder() {
    return QStringLiteral(TAVELIN_TEST_PAGES);
}

std::shared_ptr<const platform::sim::SimPageImage> load(const QString& name) {
    // As the control channel's page command reads it.
    return platform::devices::SimPageFile::load(
               (folder() + u'/' + name + QStringLiteral(".png")).toStdString())
        .page;
}

QImage frame(const std::shared_ptr<const platform::sim::SimPageImage>& page,
             const platform::sim::SimPicture& picture, bool jpeg) {
    std::vector<uint8_t> yuy2(static_cast<size_t>(kFrameWidth) * 2 * kFrameHeight);
    platform::sim::SimFrameRenderer renderer;
    if (!renderer.render(yuy2.data(), kFrameWidth * 2, kFrameWidth, kFrameHeight, picture, 0, page,
                         platform::sim::SimFrameRenderer::Overlay::Left))
        return {};
    QImage rgb(kFrameWidth, kFrameHeight, QImage::Format_RGB888);
    platform::sim::convertYuy2ToRgb24(yuy2.data(), kFrameWidth * 2, rgb.bits(),
                                      static_cast<int>(rgb.bytesPerLine()), kFrameWidth,
                                      kFrameHeight);
    if (!jpeg)
        return rgb;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    rgb.save(&buffer, "JPG", 85);
    return QImage::fromData(bytes, "JPG");
}

QImage smallFrame(const QImage& frame) {
    return frame.scaled(640, 360, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage dimFrame(const QImage& frame) {
    QImage out = frame.convertToFormat(QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < out.height(); ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const double light = 1.0 - 0.45 * x / out.width();
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28) - 8;
            for (int k = 0; k < 3; ++k) {
                const double v = (80 + row[3 * x + k] * 0.4) * light + noise;
                row[3 * x + k] = static_cast<uchar>(std::clamp(v, 0.0, 255.0));
            }
        }
    }
    return out;
}

QImage tiltedFrame(const QImage& frame, double degrees) {
    // Paper beyond the turned frame's corners, so no line is lost or added.
    QImage out(frame.size(), QImage::Format_RGB888);
    out.fill(frame.pixel(frame.width() / 2, frame.height() - 1));
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(frame.width() / 2.0, frame.height() / 2.0);
    painter.rotate(degrees);
    painter.scale(0.92, 0.92);
    painter.drawImage(QPointF(-frame.width() / 2.0, -frame.height() / 2.0), frame);
    painter.end();
    return out;
}

const char* conditionName(Condition c) {
    switch (c) {
    case Condition::Clean:
        return "clean";
    case Condition::Small:
        return "small";
    case Condition::Dim:
        return "dim";
    case Condition::Tilted:
        return "tilted";
    case Condition::Turned:
        return "turned";
    case Condition::Keystone:
        return "keystone";
    case Condition::Shadow:
        return "shadow";
    case Condition::Vignette:
        return "vignette";
    case Condition::Blur:
        return "blur";
    case Condition::Noise:
        return "noise";
    case Condition::Jpeg:
        return "jpeg";
    case Condition::Yellow:
        return "yellow";
    case Condition::Grey:
        return "grey";
    case Condition::Inverted:
        return "inverted";
    case Condition::Gloss:
        return "gloss";
    case Condition::UpsideDown:
        return "upside-down";
    case Condition::DarkPatch:
        return "dark-patch";
    }
    return "?";
}

QList<Condition> conditions() {
    QList<Condition> all;
    for (int c = 0; c <= static_cast<int>(Condition::DarkPatch); ++c)
        all.append(static_cast<Condition>(c));
    return all;
}

namespace {

// Each pixel's channels through f(x, y, value).
template <typename F> QImage perPixel(const QImage& frame, F f) {
    QImage out = frame.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            for (int k = 0; k < 3; ++k)
                row[3 * x + k] = static_cast<uchar>(std::clamp(f(x, y, k, row[3 * x + k]), 0, 255));
    }
    return out;
}

QImage jpegOf(const QImage& frame, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    frame.save(&buffer, "JPG", quality);
    return QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGB888);
}

QImage blurred(const QImage& frame) {
    // Down and up again with smooth filtering: a soft, out-of-focus picture.
    return frame
        .scaled(frame.width() * 2 / 5, frame.height() * 2 / 5, Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation)
        .scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

QImage keystoned(const QImage& frame) {
    const double w = frame.width();
    const double h = frame.height();
    QTransform transform;
    // The page's top a tenth narrower than its foot.
    QTransform::quadToQuad(QPolygonF({{0, 0}, {w, 0}, {w, h}, {0, h}}),
                           QPolygonF({{w * 0.05, h * 0.03}, {w * 0.95, h * 0.03}, {w, h}, {0, h}}),
                           transform);
    QImage out(frame.size(), QImage::Format_RGB888);
    out.fill(frame.pixel(frame.width() / 2, frame.height() - 1));
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(transform);
    painter.drawImage(0, 0, frame);
    return out;
}

quint32 g_seed = 1;
int noise(int amplitude) {
    g_seed = g_seed * 1664525u + 1013904223u;
    return static_cast<int>((g_seed >> 16) % static_cast<quint32>(2 * amplitude + 1)) - amplitude;
}

} // namespace

QImage conditioned(const QImage& frame, Condition c) {
    const double w = frame.width();
    const double h = frame.height();
    g_seed = 12345;
    switch (c) {
    case Condition::Clean:
        return frame;
    case Condition::Small:
        return smallFrame(frame);
    case Condition::Dim:
        return dimFrame(frame);
    case Condition::Tilted:
        return tiltedFrame(frame, 3.0);
    case Condition::Turned:
        return tiltedFrame(frame, -5.0);
    case Condition::Keystone:
        return keystoned(frame);
    case Condition::Shadow:
        return perPixel(frame, [&](int x, int, int, int v) {
            // Soft-edged, over the left third.
            const double edge = std::clamp((x - w * 0.3) / (w * 0.08), 0.0, 1.0);
            return static_cast<int>(v * (0.35 + 0.65 * edge));
        });
    case Condition::Vignette:
        return perPixel(frame, [&](int x, int y, int, int v) {
            const double dx = (x - w / 2) / (w / 2);
            const double dy = (y - h / 2) / (h / 2);
            return static_cast<int>(v * (1.0 - 0.45 * (dx * dx + dy * dy) / 2));
        });
    case Condition::Blur:
        return blurred(frame);
    case Condition::Noise:
        return perPixel(frame, [](int, int, int, int v) { return v + noise(40); });
    case Condition::Jpeg:
        return jpegOf(frame, 15);
    case Condition::Yellow:
        return perPixel(frame, [](int, int, int k, int v) {
            // Paper (k: R, G, B) yellowed, ink a little brown.
            const double tint[] = {0.97, 0.88, 0.55};
            return static_cast<int>(20 + v * tint[k] * 0.92);
        });
    case Condition::Grey:
        return perPixel(frame, [](int, int, int, int v) { return 105 + v * 70 / 255; });
    case Condition::Inverted:
        return perPixel(frame, [](int, int, int, int v) { return 255 - v; });
    case Condition::Gloss:
        return perPixel(frame, [&](int x, int y, int, int v) {
            // A lamp's glare: a bright, washed-out oval right of the middle.
            const double dx = (x - w * 0.62) / (w * 0.16);
            const double dy = (y - h * 0.45) / (h * 0.22);
            const double glare = std::exp(-(dx * dx + dy * dy));
            return static_cast<int>(v + (255 - v) * 0.8 * glare + 25 * glare);
        });
    case Condition::UpsideDown:
        return frame.transformed(QTransform().rotate(180)).convertToFormat(QImage::Format_RGB888);
    case Condition::DarkPatch: {
        // A dark photo in the right margin, and a dark desk along the left edge.
        QImage out = frame.convertToFormat(QImage::Format_RGB888);
        QPainter painter(&out);
        painter.fillRect(QRectF(w * 0.87, 0, w * 0.13, h * 0.45), QColor(30, 28, 35));
        painter.fillRect(QRectF(0, 0, w * 0.04, h), QColor(45, 35, 25));
        return out;
    }
    }
    return frame;
}

QString expectedText(const QString& name, int step) {
    QFile file(folder() + u'/' + name + QStringLiteral(".lines"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const double scale = platform::sim::SimFrameRenderer::imageScale(
        kFrameWidth, kWidth, platform::sim::SimPicture{step}.factor());
    const Slots view = visibleSlots(kFrameHeight, scale);
    std::map<std::pair<int, int>, QString> lines; // (column, slot) -> text
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const int column = line.section(u' ', 0, 0).toInt();
        const int slot = line.section(u' ', 1, 1).toInt();
        if (slot >= view.first && slot < view.first + view.count)
            lines[{column, slot}] = line.section(u' ', 2);
    }
    QStringList text;
    for (const auto& [where, line] : lines)
        text.append(line);
    return text.join(u' ');
}

double characterErrorRate(const QString& expected, const QString& recognised) {
    const QString a = expected.simplified();
    const QString b = recognised.simplified();
    if (a.isEmpty())
        return b.isEmpty() ? 0.0 : 1.0;
    std::vector<int> previous(static_cast<size_t>(b.size()) + 1);
    std::vector<int> current(previous.size());
    for (size_t j = 0; j < previous.size(); ++j)
        previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return static_cast<double>(previous[static_cast<size_t>(b.size())]) / a.size();
}

} // namespace pages
