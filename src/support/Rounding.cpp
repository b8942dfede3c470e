/*
 * Rounds halves away from zero, to whole numbers or to one or two decimals.
 */
#include "support/TString.h"

#include <cmath>
#include <limits>

int RoundToInt(double x) {
    // 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::trunc(x > 0 ? x + 0.5 : x - 0.5);
    // Out-of-range values saturate (NaN gives 0) rather than overflow the conversion.
    if (std::isnan(rounded))
        return 0;
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

double RoundTo1(double x) {
    // Beyond this, x * 10 would not fit an int, so x is returned unrounded.
    if (std::fabs(x) > 214748364)
        return x;
    return RoundToInt(x * 10) * 0.1;
}

double RoundTo2(double x) {
    if (std::fabs(x) > 21474836)
        return RoundTo1(x);
    return RoundToInt(x * 100) * 0.01;
}
