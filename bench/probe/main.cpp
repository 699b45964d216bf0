// tavelin-bench-probe TITLE PICTURE_TOP SECONDS [PICTURE_LEFT SCALE_X SCALE_Y]: prints what
// one window shows (see ScreenWatch); the frame at PICTURE_LEFT, PICTURE_TOP of the window,
// drawn SCALE times its own size.
#include "bench/probe/ScreenWatch.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 7) {
        std::fprintf(stderr,
                     "usage: %s TITLE|* PICTURE_TOP SECONDS [PICTURE_LEFT SCALE_X SCALE_Y]\n",
                     argv[0]);
        return 2;
    }
    PicturePlace place;
    place.top = std::atoi(argv[2]);
    if (argc == 7) {
        place.left = std::atoi(argv[4]);
        place.scaleX = std::atof(argv[5]);
        place.scaleY = std::atof(argv[6]);
    }
    ScreenWatch watch(argv[1], place, stdout);
    if (!watch.run(std::atof(argv[3]))) {
        std::fprintf(stderr, "%s: no X display with the DAMAGE extension\n", argv[0]);
        return 1;
    }
    return 0;
}
