/*
 * Turns a terminal series into register and font sizes; a series without its own case gets the
 * same sizes as a default-constructed DownloadSizes.
 */
#include "link/downloadsections.h"

namespace devicelink {

DownloadSizes DownloadSizes::forSeries(int series, int colorDepth)
{
    DownloadSizes s;
    s.colorDepth = colorDepth;
    switch (series) {
    case 1:
    case 3:
        s.V = 2048;
        s.L = 32;
        s.N = 320;
        break;
    case 5:
        s.V = 8192;
        s.L = 255 + 1;
        s.N = 1024;
        break;
    default:
        s.V = 8192;
        s.L = 64;
        s.N = 384;
        break;
    }
    s.F = 256;
    return s;
}

} // namespace devicelink
