#pragma once
// The reading-aid overlay: lies over the picture area, lets every click through, never takes
// the focus, and paints only the device's reading mask (black) and reading line (red), on the
// rows of the device's page as the shown frame lies in the area.

#include <QSize>
#include <QWidget>

class CReadingDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kMaskColour = 0x000000;
    static constexpr QRgb kLineColour = 0xF80000; // RGB(248, 0, 0)

    // Hidden until the device reports a mask or a line.
    explicit CReadingDlg(QWidget* parent);

    // Takes the device's values and is shown while one of them is not "none".
    void ShowAids(float mask, float line);
    // The size of the frames the picture shows, scaled to fit the area with its proportions
    // kept; an empty size: the page fills the area.
    void SetFrameSize(QSize frame);
    // Where the device's page lies in the overlay.
    QRect PageRect() const;

    float m_fMask = 0.0f; // 255: no mask
    float m_fLine = 0.0f; // 255: no line

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_frameSize;
};
