#include "platform/devices/SimPageFile.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace platform::devices {

SimPageFile SimPageFile::load(const std::string& path) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.exists())
        return {nullptr, "no such file"};
    if (!info.isFile() || !info.isReadable())
        return {nullptr, "cannot read the file"};
    QImageReader reader(name);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return {nullptr, "not a PNG or JPEG picture"};
    // The size from the header, so a huge picture is refused before it is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {nullptr, "the picture has no size"};
    if (static_cast<int64_t>(size.width()) * size.height() > sim::SimPageImage::kMaxPixels)
        return {nullptr, "the picture is too large (at most 40 million pixels)"};
    QImage image = reader.read();
    if (image.isNull())
        return {nullptr, "the picture cannot be decoded: " + reader.errorString().toStdString()};
    image = image.convertToFormat(QImage::Format_RGB888);
    auto page = std::make_shared<sim::SimPageImage>();
    page->width = image.width();
    page->height = image.height();
    const size_t rowBytes = static_cast<size_t>(page->width) * 3;
    page->rgb.resize(rowBytes * page->height);
    for (int y = 0; y < page->height; ++y)
        std::copy_n(image.constScanLine(y), rowBytes, &page->rgb[rowBytes * y]);
    return {std::move(page), {}};
}

} // namespace platform::devices
