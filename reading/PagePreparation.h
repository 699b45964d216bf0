#pragma once
// A camera frame made into the page a text recogniser reads best: dark text on light paper in
// 8-bit grey, full contrast, at the text size it was trained on, straightened.

#include <QImage>
#include <QRect>

namespace reading {

// Each step on its own, so their effect can be measured.
struct Preparation {
    bool stretch = true; // contrast spread over the whole grey range
    bool invert = true;  // light text on a dark ground made dark on light
    bool scale = true;   // small text enlarged
    bool deskew = true;  // a slanted page straightened
    bool crop = true;    // the paper cut from the desk around it
};

struct PreparedPage {
    QImage page;             // 8-bit grey; null for a null frame
    int frameLineHeight = 0; // a typical text line's height in the frame; 0: no lines seen
    int lines = 0;           // the text lines seen
};

PreparedPage Prepare(const QImage& frame, const Preparation& steps = {});
// Prepare's page alone.
QImage PreparePage(const QImage& frame, const Preparation& steps = {});

// Where the paper lies in an 8-bit frame of a page on a desk of another, even grey; the
// whole frame where no such desk is seen.
QRect PaperIn(const QImage& grey);

// The height in pixels of a typical text line of an 8-bit page with dark text, or 0 when no
// lines are seen; the number of lines seen in lines.
int TypicalLineHeight(const QImage& grey, int* lines = nullptr);

} // namespace reading
