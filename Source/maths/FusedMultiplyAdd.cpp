#include "PortableMaths.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace PortableMaths
{
    double fusedMultiplyAdd (double a, double b, double c) noexcept
    {
        // A zero factor makes the product exact, and one rounding of the sum is the answer.
        if (a == 0.0 || b == 0.0)
            return a * b + c;

        // Factors from 2^-400 to 2^400 and an addend below 2^900, so that nothing below overflows or
        // loses bits to underflow. Elsewhere, and for infinities and NaNs, the library's: slow, and
        // reached by none of the kernels.
        const auto exponentOf = [] (double x) { return (int) ((std::bit_cast<std::uint64_t> (x) >> 52) & 0x7ff) - 1023; };
        if (std::abs (exponentOf (a)) > 400 || std::abs (exponentOf (b)) > 400 || exponentOf (c) > 900)
            return std::fma (a, b, c);

        // Knuth's: s = x + y rounded, and what the rounding lost, exactly.
        const auto twoSum = [] (double x, double y, double& error)
        {
            const auto sum = x + y;
            const auto yPart = sum - x;
            error = (x - (sum - yPart)) + (y - yPart);
            return sum;
        };
        // Dekker's: a double split into two halves of 26 bits, whose products are exact.
        const auto split = [] (double x, double& low)
        {
            constexpr double splitter = 0x1p27 + 1.0;
            const auto t = splitter * x;
            const auto high = t - (t - x);
            low = x - high;
            return high;
        };

        // Boldo and Melquiond's emulation: a b as product + productError exactly, c + product as
        // sum + sumError exactly, the two errors added rounded to odd (so that the last rounding
        // cannot take a halfway point for the answer), then one rounding to nearest.
        const auto product = a * b;
        double aLow, bLow;
        const auto aHigh = split (a, aLow), bHigh = split (b, bLow);
        const auto productError = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;

        double sumError, lostError;
        const auto sum = twoSum (c, product, sumError);
        auto errorsBits = std::bit_cast<std::uint64_t> (twoSum (sumError, productError, lostError));
        if (lostError != 0.0 && (errorsBits & 1) == 0)
            errorsBits = (errorsBits >> 63) == (std::bit_cast<std::uint64_t> (lostError) >> 63) ? errorsBits + 1 : errorsBits - 1;

        return sum + std::bit_cast<double> (errorsBits);
    }
}
