#include "app/Timing.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Read from the worker and the library's report thread as well.
std::atomic<double> currentScale{1.0};
} // namespace

namespace timing {

int Delay::ms() const
{
    const double factor = currentScale.load();
    if (factor == 1.0 || designMs <= 0)
        return designMs;
    return std::max(1, int(std::lround(designMs * factor)));
}

void setScaleForTests(double scale)
{
    currentScale = scale > 0 ? scale : 1.0;
}

double scale()
{
    return currentScale.load();
}

} // namespace timing
