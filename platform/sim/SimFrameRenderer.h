#pragma once
// Renders the simulated magnifier's frames as packed YUY2: the magnified page in the colour
// mode and orientation the device applies, then the unrotated frame stamp and counter.

#include "platform/sim/SimPageImage.h"
#include "platform/sim/SimPicture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::sim {

class SimFrameRenderer {
public:
    // Rows 0..kOverlayRows-1 hold the stamp and the readable counter; the picture below
    // them is the only part that follows the hand.
    static constexpr int kOverlayRows = 48;
    static constexpr int kMaxSide = 8192;

    // The stamp and counter are left out only where a test wants the bare picture.
    enum class Overlay { Drawn, Left };

    // Writes one frame into dst (height rows of strideBytes). False, leaving dst untouched,
    // for an odd or out-of-range size or a stride shorter than a row. A page picture, when
    // given, is shown in place of the built-in page.
    bool render(uint8_t* dst, int strideBytes, int width, int height, const SimPicture& picture,
                uint32_t frameNumber, const std::shared_ptr<const SimPageImage>& page = {},
                Overlay overlay = Overlay::Drawn);

    // Screen pixels per page pixel at a zoom factor: the view is 1/factor of the page width.
    static double scale(int width, int factor);
    // The same for a page picture: its whole width at 4x, factor / 4 times that above.
    static double imageScale(int width, int imageWidth, int factor);

private:
    struct Key {
        int width = 0;
        int height = 0;
        SimPicture picture;
        const SimPageImage* page = nullptr;
        bool operator==(const Key&) const = default;
    };

    void renderPicture(const Key& key);
    void renderImage(const Key& key);
    static void drawCounter(uint8_t* dst, int strideBytes, int width, uint32_t frameNumber);

    Key m_key;
    std::shared_ptr<const SimPageImage> m_page; // keeps m_key.page's address unique
    std::vector<uint8_t> m_picture;             // cached YUY2 of m_key without stamp and counter
};

} // namespace platform::sim
