// tavelin-bench-pixels FRAME.jpg [ROUNDS]: what packed 24-bit RGB frames cost against 32-bit
// ones on the viewer's CPU path, per frame of the given JPEG (median over the rounds, in ms):
//   decode-rgb24   libjpeg-turbo into packed RGB (the grabber's format)
//   decode-rgbx32  libjpeg-turbo into 32-bit pixels a raster window takes as they are
//   paint-rgb24    the 24-bit frame converted into a 32-bit window buffer (RGB to ARGB words)
//   paint-rgbx32   the 32-bit frame copied into the window buffer
//   scale-libyuv-1080, scale-viewer-1080   the 32-bit frame enlarged, bilinear, to the picture
//                  of a 1920 x 1080 full screen, by libyuv and by the viewer's own scaler
//   scale-libyuv-2160, scale-viewer-2160   the same for a 3840 x 2160 screen
#include "platform/media/ScaleUp.h"

#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>
#include <vector>

namespace {

double medianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FRAME.jpg [ROUNDS]\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<unsigned char> jpeg((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!handle || jpeg.empty() ||
        tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                            &colourspace) != 0) {
        std::fprintf(stderr, "%s: not a JPEG frame\n", argv[1]);
        return 1;
    }
    const int flags = TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE;
    std::vector<unsigned char> rgb(size_t(width) * height * 3), rgbx(size_t(width) * height * 4),
        window(size_t(width) * height * 4);
    const auto decode = [&](std::vector<unsigned char>& out, int format, int bytes) {
        tjDecompress2(handle, jpeg.data(), jpeg.size(), out.data(), width, width * bytes, height,
                      format, flags);
    };
    std::printf("frame %dx%d, %zu bytes of JPEG\n", width, height, jpeg.size());
    std::printf("decode-rgb24 %.3f\n", medianMs(rounds, [&] { decode(rgb, TJPF_RGB, 3); }));
    std::printf("decode-rgbx32 %.3f\n", medianMs(rounds, [&] { decode(rgbx, TJPF_BGRX, 4); }));
    std::printf("paint-rgb24 %.3f\n", medianMs(rounds, [&] {
                    libyuv::RAWToARGB(rgb.data(), width * 3, window.data(), width * 4, width,
                                      height);
                }));
    std::printf("paint-rgbx32 %.3f\n",
                medianMs(rounds, [&] { std::memcpy(window.data(), rgbx.data(), rgbx.size()); }));
    // The picture area under the strip (70 rows) of each screen, the frame's shape kept.
    const struct {
        const char* name;
        int width, height;
    } screens[] = {{"1080", 1795, 1010}, {"2160", 3715, 2090}};
    platform::media::ScaleUp up;
    for (const auto& screen : screens) {
        std::vector<unsigned char> picture(size_t(screen.width) * screen.height * 4);
        const QSize to(screen.width, screen.height);
        std::printf("scale-libyuv-%s %.3f\n", screen.name, medianMs(rounds, [&] {
                        libyuv::ARGBScale(rgbx.data(), width * 4, width, height, picture.data(),
                                          screen.width * 4, screen.width, screen.height,
                                          libyuv::kFilterBilinear);
                    }));
        if (platform::media::ScaleUp::applies(QSize(width, height), to))
            std::printf("scale-viewer-%s %.3f\n", screen.name, medianMs(rounds, [&] {
                            up.scale(rgbx.data(), width * 4, QSize(width, height), to,
                                     QRect(QPoint(), to), picture.data(), screen.width * 4);
                        }));
    }
    tjDestroy(handle);
    return 0;
}
