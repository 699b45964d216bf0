#include "PageFrames.h"

#include "pages/PageLayout.h"
#include "platform/devices/SimPageFile.h"
#include "platform/sim/SimColour.h"
#include "platform/sim/SimFrameRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <map>
#include <vector>

namespace pages {

namespace {
constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;
} // namespace

QStringList names() {
    return {QStringLiteral("letter"), QStringLiteral("label-de"), QStringLiteral("columns"),
            QStringLiteral("form"), QStringLiteral("inverted")};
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
