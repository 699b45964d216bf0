#include "device/CReadingDlg.h"

#include "device/DeviceStatus.h"
#include "device/ReadingGeometry.h"
#include "platform/media/FrameFit.h"

#include <QPainter>

CReadingDlg::CReadingDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("readingOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // It repeats what the picture shows; a screen reader has nothing to tell of it.
    setProperty("accessibleDecorative", true);
    // Nothing but the masks and the line is painted: the picture beneath stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    hide();
}

void CReadingDlg::ShowAids(float mask, float line) {
    m_fMask = mask;
    m_fLine = line;
    constexpr auto none = static_cast<float>(device::kNoReadingAid);
    setVisible(mask != none || line != none);
    update();
}

void CReadingDlg::SetFrameSize(QSize frame) {
    if (frame == m_frameSize)
        return;
    m_frameSize = frame;
    update();
}

QRect CReadingDlg::PageRect() const {
    // The frame is letterboxed as the video window shows it: the aids mark rows of the page.
    const QRect page = platform::media::fitFrame(m_frameSize, size());
    return page.isEmpty() ? rect() : page;
}

void CReadingDlg::paintEvent(QPaintEvent*) {
    const device::ReadingRects rects = device::readingRects(width(), PageRect(), m_fMask, m_fLine);
    QPainter painter(this);
    for (const auto& mask : {rects.top, rects.bottom}) {
        if (mask && !mask->isEmpty())
            painter.fillRect(*mask, QColor::fromRgb(kMaskColour));
    }
    if (rects.line && !rects.line->isEmpty())
        painter.fillRect(*rects.line, QColor::fromRgb(kLineColour));
}
