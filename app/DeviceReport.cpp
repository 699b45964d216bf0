#include "app/DeviceReport.h"

#include "platform/devices/DeviceSurvey.h"
#include "res/MagnifierModel.h"

#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

using platform::backends::VideoFormat;
using platform::devices::CaptureDevice;

// Labels, identities and nodes come from devices and their drivers: a control character in
// one would split a line of the report or drive the terminal that shows it. C-style escapes,
// the backslash too so that the escaped text reads back one way; all other text stays.
QString printable(const std::string& raw) {
    QString out;
    for (const char32_t c : QString::fromStdString(raw).toUcs4()) {
        switch (c) {
        case U'\\':
            out += QStringLiteral("\\\\");
            break;
        case U'\n':
            out += QStringLiteral("\\n");
            break;
        case U'\r':
            out += QStringLiteral("\\r");
            break;
        case U'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (QChar::category(c) != QChar::Other_Control)
                out += QString::fromUcs4(&c, 1);
            else if (c < 0x80)
                out += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
            else
                out += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

bool isMagnifier(const CaptureDevice& device) {
    return model::modelOf(device.identity) != nullptr;
}

QString subtypeName(const VideoFormat& format) {
    if (format.subtype == MEDIASUBTYPE_MJPG)
        return QStringLiteral("MJPG");
    if (format.subtype == MEDIASUBTYPE_YUY2)
        return QStringLiteral("YUYV");
    return QStringLiteral("other");
}

QString formatText(const VideoFormat& format) {
    const platform::v4l2::Fraction interval = format.interval;
    QString text =
        QStringLiteral("%1 %2x%3").arg(subtypeName(format)).arg(format.width).arg(format.height);
    if (!interval.valid())
        return text + QStringLiteral(", rate not given");
    if (interval.denominator % interval.numerator == 0)
        return text + QStringLiteral(", %1 fps").arg(interval.denominator / interval.numerator);
    return text + QStringLiteral(", %1/%2 fps").arg(interval.denominator).arg(interval.numerator);
}

// The most common reason a real camera shows nothing: this user may not open its node.
QString accessText(const std::string& node) {
    if (::access(node.c_str(), R_OK | W_OK) == 0)
        return QStringLiteral("read and write");
    if (errno == EACCES)
        return QStringLiteral("denied (this user needs a local session or the group video)");
    return QStringLiteral("cannot be checked (%1)")
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

QString endText(platform::devices::ListingEnd end) {
    switch (end) {
    case platform::devices::ListingEnd::Complete:
        return {};
    case platform::devices::ListingEnd::UnreadableDevice:
        return QStringLiteral("a device vanished while it was read; the others are listed");
    case platform::devices::ListingEnd::EnumerationFailed:
        return QStringLiteral("the devices could not be listed to the end");
    case platform::devices::ListingEnd::NoInterfaceSet:
        return QStringLiteral("the system gave no list of devices");
    }
    return {};
}

void writeVideoDetails(QTextStream& out, const CaptureDevice& device, bool withProperties) {
    const platform::devices::DeviceSurvey survey = platform::devices::surveyDevice(device);
    for (const platform::devices::SurveyedProperty& p : survey.properties) {
        if (!withProperties)
            break;
        out << QStringLiteral("  %1").arg(QLatin1String(p.name) + QLatin1Char(':'), -13);
        if (p.status >= 0)
            out << p.value << '\n';
        else
            out << QStringLiteral("unreadable (error %1)")
                       .arg(static_cast<quint32>(p.status), 0, 16)
                << '\n';
    }
    if (survey.formats.empty())
        out << QStringLiteral("  formats:     none offered (or the node could not be read)\n");
    for (const VideoFormat& format : survey.formats)
        out << QStringLiteral("  format:      ") << formatText(format) << '\n';
}

} // namespace

QString DeviceReport::text() const {
    const platform::devices::Listing listing = m_bus.list();
    QString text;
    QTextStream out(&text);
    out << QStringLiteral("capture devices: %1\n").arg(listing.devices.size());
    if (const QString end = endText(listing.end); !end.isEmpty())
        out << QStringLiteral("listing: ") << end << '\n';
    for (const CaptureDevice& device : listing.devices) {
        const bool video = device.kind == CaptureDevice::Kind::Video;
        out << '\n' << (video ? "video: " : "sound: ") << printable(device.label) << '\n';
        out << QStringLiteral("  identity:    ") << printable(device.identity) << '\n';
        out << QStringLiteral("  node:        ")
            << (device.node.empty() ? QStringLiteral("(simulated)") : printable(device.node))
            << '\n';
        out << QStringLiteral("  magnifier:   ") << (isMagnifier(device) ? "yes" : "no") << '\n';
        if (video && !device.node.empty())
            out << QStringLiteral("  access:      ") << accessText(device.node) << '\n';
        if (video)
            writeVideoDetails(out, device, isMagnifier(device));
    }
    out.flush();
    return text;
}
