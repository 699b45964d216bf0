#include "platform/sim/SimPage.h"

#include "platform/sim/SimFont.h"

#include <algorithm>
#include <string_view>

namespace platform::sim {

namespace {

// Narrow columns, as in a paperback: at 4x several words fill the view.
constexpr int kColumns = 36;
constexpr int kMargin = 2;
constexpr int kCellWidth = SimFont::kGlyphWidth + 1;
constexpr int kLinePitch = SimFont::kGlyphHeight + 3;

// Paragraphs are separated by an empty line ("\n\n").
constexpr std::string_view kText =
    "The morning post came late again, and the letter from my sister was the last one in "
    "the pile. She writes the way she talks, quickly and with no time for commas, so I "
    "read it twice before I knew what she wanted.\n\n"
    "Her garden had done well this year. The beans climbed past the fence, the apples were "
    "small but sweet, and the old pear tree by the gate gave more fruit than the whole "
    "street could eat. She asked if I would come in October to help with the jam.\n\n"
    "I put the kettle on and looked at the calendar on the kitchen wall. The first week "
    "was free, and the train still leaves at ten past nine. A few days of quiet work in "
    "a warm kitchen sounded better than anything the city had to offer.\n\n"
    "So I wrote back before the tea was cold: yes, I will come, and I will bring the big "
    "pot, the sugar and the labels. Keep the pears in the cellar until then.";

} // namespace

const SimPage& SimPage::instance() {
    static const SimPage page;
    return page;
}

SimPage::SimPage() {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < kText.size()) {
        const size_t paragraphEnd = std::min(kText.find("\n\n", start), kText.size());
        std::string_view paragraph = kText.substr(start, paragraphEnd - start);
        while (!paragraph.empty()) {
            size_t cut = paragraph.size();
            if (cut > kColumns) {
                cut = paragraph.rfind(' ', kColumns);
                if (cut == std::string_view::npos)
                    cut = kColumns;
            }
            lines.push_back(paragraph.substr(0, cut));
            paragraph.remove_prefix(std::min(paragraph.size(), cut + 1));
        }
        lines.emplace_back();
        start = paragraphEnd + 2;
    }
    m_width = 2 * kMargin + kColumns * kCellWidth;
    m_height = 2 * kMargin + static_cast<int>(lines.size()) * kLinePitch;
    m_ink.assign(static_cast<size_t>(m_width) * m_height, 0);
    size_t focusLine = lines.size() / 2;
    while (focusLine + 1 < lines.size() && lines[focusLine].empty())
        ++focusLine;
    m_focusY = kMargin + static_cast<double>(focusLine) * kLinePitch + SimFont::kGlyphHeight / 2.0;
    for (size_t i = 0; i < lines.size(); ++i)
        drawLine(static_cast<int>(i), lines[i].data(), static_cast<int>(lines[i].size()));
}

void SimPage::drawLine(int row, const char* text, int length) {
    const int top = kMargin + row * kLinePitch;
    for (int i = 0; i < length; ++i) {
        const int left = kMargin + i * kCellWidth;
        for (int y = 0; y < SimFont::kGlyphHeight; ++y)
            for (int x = 0; x < SimFont::kGlyphWidth; ++x)
                if (SimFont::pixel(text[i], x, y))
                    m_ink[static_cast<size_t>(top + y) * m_width + left + x] = 1;
    }
}

} // namespace platform::sim
