// tavelin-bench-probe TITLE PICTURE_TOP SECONDS: prints what one window shows (see ScreenWatch).
#include "bench/probe/ScreenWatch.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TITLE|* PICTURE_TOP SECONDS\n", argv[0]);
        return 2;
    }
    ScreenWatch watch(argv[1], std::atoi(argv[2]), stdout);
    if (!watch.run(std::atof(argv[3]))) {
        std::fprintf(stderr, "%s: no X display with the DAMAGE extension\n", argv[0]);
        return 1;
    }
    return 0;
}
