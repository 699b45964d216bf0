#include "reading/PagePreparation.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace reading {

namespace {

// Lines shorter than this (ascender to descender, an x-height under about 15 pixels) are
// enlarged to it: smaller text loses letters, while enlarging larger text only costs time
// (measured on the test pages).
constexpr int kWantedLineHeight = 26;
constexpr double kMaxScale = 4.0;
// The recogniser slows with the picture's size, and more pixels than this do not read better.
constexpr qint64 kMaxPixels = 16'000'000;
// A desk is an even grey along the frame's edge, this far from the paper's.
constexpr int kEvenDesk = 40;
constexpr int kPaperAgainstDesk = 60;
// The local stretch's tiles hold a few lines of text each at the sizes read here.
constexpr int kContrastTile = 100;
constexpr int kFaintestPrint = 40;

std::array<int, 256> histogram(const QImage& grey) {
    std::array<int, 256> h{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++h[row[x]];
    }
    return h;
}

int percentile(const std::array<int, 256>& h, qint64 total, double share) {
    const auto wanted = static_cast<qint64>(share * static_cast<double>(total));
    qint64 sum = 0;
    for (int v = 0; v < 256; ++v) {
        sum += h[static_cast<size_t>(v)];
        if (sum > wanted)
            return v;
    }
    return 255;
}

void applyTable(QImage& grey, const std::array<uchar, 256>& table) {
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = table[row[x]];
    }
}

Pix* toPix(const QImage& grey) {
    Pix* pix = pixCreate(grey.width(), grey.height(), 8);
    if (pix == nullptr)
        return nullptr;
    l_uint32* data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        l_uint32* line = data + static_cast<ptrdiff_t>(y) * wpl;
        for (int x = 0; x < grey.width(); ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    return pix;
}

QImage fromPix(Pix* pix) {
    QImage grey(static_cast<int>(pixGetWidth(pix)), static_cast<int>(pixGetHeight(pix)),
                QImage::Format_Grayscale8);
    const l_uint32* data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        const l_uint32* line = data + static_cast<ptrdiff_t>(y) * wpl;
        for (int x = 0; x < grey.width(); ++x)
            row[x] = static_cast<uchar>(GET_DATA_BYTE(line, x));
    }
    return grey;
}

// The page through one of the library's filters; as it was where the filter gives nothing.
template <typename Filter> QImage filtered(const QImage& grey, Filter filter) {
    Pix* pix = toPix(grey);
    if (pix == nullptr)
        return grey;
    Pix* result = filter(pix);
    QImage out = grey;
    if (result != nullptr) {
        out = fromPix(result);
        pixDestroy(&result);
    }
    pixDestroy(&pix);
    return out;
}

QImage evenedBackground(const QImage& grey) {
    // A page with no grey paper to measure (pure black and white) is simply kept; the
    // library would say so on standard error for every frame.
    static const bool quiet = [] {
        setMsgSeverity(L_SEVERITY_ERROR);
        return true;
    }();
    (void)quiet;
    return filtered(grey, [](Pix* pix) { return pixBackgroundNormSimple(pix, nullptr, nullptr); });
}

// Each part of the page spread over the whole grey range on its own: a shadow, a lamp's glare
// or a dark photo beside the text no longer sets the contrast of all of it. Parts with less
// than a faint print's contrast (plain paper) are left as they are, so no speck grows to ink.
QImage locallyStretched(const QImage& grey) {
    if (grey.width() < 2 * kContrastTile || grey.height() < 2 * kContrastTile)
        return grey;
    return filtered(grey, [](Pix* pix) {
        return pixContrastNorm(nullptr, pix, kContrastTile, kContrastTile, kFaintestPrint, 2, 2);
    });
}

QImage deskewed(const QImage& grey) {
    Pix* pix = toPix(grey);
    if (pix == nullptr)
        return grey;
    l_float32 angle = 0;
    l_float32 confidence = 0;
    // Found on a binary copy; only a clear, real slant is corrected, so a straight page keeps
    // its pixels untouched.
    Pix* binary = pixConvertTo1(pix, 128);
    const bool found = binary != nullptr && pixFindSkewSweepAndSearch(binary, &angle, &confidence,
                                                                      2, 2, 7.0F, 1.0F, 0.01F) == 0;
    pixDestroy(&binary);
    QImage out = grey;
    if (found && confidence > 3.0F && std::fabs(angle) >= 0.2F) {
        const l_float32 radians = angle * static_cast<l_float32>(M_PI / 180.0);
        Pix* turned = pixRotate(pix, radians, L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0);
        if (turned != nullptr) {
            out = fromPix(turned);
            pixDestroy(&turned);
        }
    }
    pixDestroy(&pix);
    return out;
}

} // namespace

QRect PaperIn(const QImage& grey) {
    const QRect whole = grey.rect();
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8 || grey.width() < 64 ||
        grey.height() < 64)
        return whole;
    // The desk is what the frame's edge shows, where that edge is one even grey.
    std::array<int, 256> edge{};
    qint64 edgeCount = 0;
    const int band = std::max(2, std::min(grey.width(), grey.height()) / 50);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        const bool edgeRow = y < band || y >= grey.height() - band;
        for (int x = 0; x < grey.width(); ++x)
            if (edgeRow || x < band || x >= grey.width() - band) {
                ++edge[row[x]];
                ++edgeCount;
            }
    }
    const int desk = percentile(edge, edgeCount, 0.5);
    const int spread = percentile(edge, edgeCount, 0.9) - percentile(edge, edgeCount, 0.1);
    // The paper may be the smaller part of the frame: its grey is the lightest tenth's, or
    // the darkest tenth's for light print on dark paper.
    const std::array<int, 256> all = histogram(grey);
    const qint64 total = static_cast<qint64>(grey.width()) * grey.height();
    const int light = percentile(all, total, 0.9);
    const int dark = percentile(all, total, 0.1);
    const bool paperLighter = light - desk >= desk - dark;
    if (spread > kEvenDesk || std::max(light - desk, desk - dark) < kPaperAgainstDesk)
        return whole;
    // Rows and columns mostly of paper, far from the desk's grey on the paper's side.
    auto isPaper = [&](uchar v) {
        return paperLighter ? v > desk + kPaperAgainstDesk / 2 : v < desk - kPaperAgainstDesk / 2;
    };
    std::vector<int> rows(static_cast<size_t>(grey.height()));
    std::vector<int> columns(static_cast<size_t>(grey.width()));
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (isPaper(row[x])) {
                ++rows[static_cast<size_t>(y)];
                ++columns[static_cast<size_t>(x)];
            }
    }
    auto span = [](const std::vector<int>& counts, int length) {
        int first = -1;
        int last = -1;
        for (int i = 0; i < static_cast<int>(counts.size()); ++i)
            if (counts[static_cast<size_t>(i)] * 4 > length) { // a quarter of the line
                if (first < 0)
                    first = i;
                last = i;
            }
        return std::pair{first, last};
    };
    const auto [top, bottom] = span(rows, grey.width());
    const auto [left, right] = span(columns, grey.height());
    if (top < 0 || left < 0)
        return whole;
    const QRect paper = QRect(QPoint(left, top), QPoint(right, bottom)).intersected(whole);
    // Too little to be the page: a bright lamp, a sheet's corner.
    if (paper.width() < grey.width() / 5 || paper.height() < grey.height() / 5)
        return whole;
    // Mostly paper inside, with print on it: not light print on a dark page's ground.
    qint64 inside = 0;
    for (int y = paper.top(); y <= paper.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = paper.left(); x <= paper.right(); ++x)
            inside += isPaper(row[x]) ? 1 : 0;
    }
    if (inside * 10 < static_cast<qint64>(paper.width()) * paper.height() * 6)
        return whole;
    return paper;
}

int TypicalLineHeight(const QImage& grey, int* lines) {
    if (lines != nullptr)
        *lines = 0;
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return 0;
    // Rows holding ink form runs, one per text line; a row with a few stray dots is paper.
    const int minimumInk = std::max(2, grey.width() / 200);
    std::vector<int> runs;
    int run = 0;
    for (int y = 0; y <= grey.height(); ++y) {
        int ink = 0;
        if (y < grey.height()) {
            const uchar* row = grey.constScanLine(y);
            for (int x = 0; x < grey.width(); ++x)
                ink += row[x] < 128 ? 1 : 0;
        }
        if (ink >= minimumInk) {
            ++run;
        } else {
            if (run >= 4)
                runs.push_back(run);
            run = 0;
        }
    }
    if (lines != nullptr)
        *lines = static_cast<int>(runs.size());
    if (runs.empty())
        return 0;
    std::nth_element(runs.begin(), runs.begin() + static_cast<ptrdiff_t>(runs.size() / 2),
                     runs.end());
    return runs[runs.size() / 2];
}

QImage PreparePage(const QImage& frame, const Preparation& steps) {
    return Prepare(frame, steps).page;
}

PreparedPage Prepare(const QImage& frame, const Preparation& steps) {
    PreparedPage prepared;
    if (frame.isNull())
        return prepared;
    QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    if (steps.crop) {
        const QRect paper = PaperIn(grey);
        if (paper != grey.rect())
            grey = grey.copy(paper);
    }
    const qint64 total = static_cast<qint64>(grey.width()) * grey.height();
    const std::array<int, 256> h = histogram(grey);

    // The colour modes leave text and paper at two greys of any order; the ground is what
    // most of the picture is.
    int low = percentile(h, total, 0.01);
    int high = percentile(h, total, 0.99);
    if (steps.invert && percentile(h, total, 0.5) < (low + high) / 2)
        grey.invertPixels();
    if (steps.stretch && high - low >= 16) {
        // Light falling off across the page and a dull camera: the paper made even first,
        // then the greys spread over the whole range.
        grey = locallyStretched(evenedBackground(grey));
        const std::array<int, 256> even = histogram(grey);
        low = percentile(even, total, 0.01);
        high = percentile(even, total, 0.99);
        if (high - low >= 16) {
            std::array<uchar, 256> table{};
            for (int v = 0; v < 256; ++v)
                table[static_cast<size_t>(v)] = static_cast<uchar>(
                    std::lround(std::clamp((v - low) * 255.0 / (high - low), 0.0, 255.0)));
            applyTable(grey, table);
        }
    }

    const int lineHeight = TypicalLineHeight(grey, &prepared.lines);
    prepared.frameLineHeight = lineHeight;
    if (steps.scale) {
        if (lineHeight > 0) {
            double factor =
                std::min(kMaxScale, static_cast<double>(kWantedLineHeight) / lineHeight);
            factor = std::min(factor, std::sqrt(static_cast<double>(kMaxPixels) / total));
            if (factor >= 1.2)
                grey = grey.scaled(static_cast<int>(grey.width() * factor),
                                   static_cast<int>(grey.height() * factor), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_Grayscale8);
        }
    }
    if (steps.deskew)
        grey = deskewed(grey);
    prepared.page = grey;
    return prepared;
}

} // namespace reading
