// Fixed-point trigonometry: both tables against their rules, and the angles the game relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "dconv.h"

namespace {

const long double kPi = 3.141592653589793238462643383279502884L;

// Rules computed independently in long double; exact integers are nudged so that floor
// does not fall one below on rounding noise.
long long FloorNear(long double v) {
    long double r = roundl(v);
    if (fabsl(v - r) < 1e-9L) return (long long)r;
    return (long long)floorl(v);
}

TEST(Trig, SinTableMatchesItsRuleEntryForEntry) {
    for (int k = 0; k < 1024; k++)
        ASSERT_EQ(SinTable[k], FloorNear(65536.0L * sinl(k * kPi / 2048.0L))) << "entry " << k;
    EXPECT_EQ(SinTable[1024], 0);
    const uint16_t head[] = {0, 100, 201, 301, 402, 502, 603, 703, 804, 904, 1005, 1105};
    for (int k = 0; k < 12; k++) EXPECT_EQ(SinTable[k], head[k]);
    EXPECT_EQ(SinTable[1020], 65534);
    EXPECT_EQ(SinTable[1023], 65535);
}

TEST(Trig, AtanTableMatchesItsRuleEntryForEntry) {
    for (int k = 0; k <= 1024; k++)
        ASSERT_EQ(AtanTable[k], FloorNear(atanl(k / 1024.0L) * 65536.0L / (2 * kPi)))
            << "entry " << k;
    const uint16_t head[] = {0, 10, 20, 30, 40, 50, 61, 71, 81, 91, 101, 112};
    for (int k = 0; k < 12; k++) EXPECT_EQ(AtanTable[k], head[k]);
    const uint16_t tail[] = {8171, 8176, 8181, 8186, 8192};
    for (int k = 0; k < 5; k++) EXPECT_EQ(AtanTable[1020 + k], tail[k]);
}

struct DegreeCase {
    int degrees;
    int sin, cos;
};

TEST(Trig, SinAndCosOfWholeDegrees) {
    const DegreeCase cases[] = {
        {0, 0, 65536},      {1, 1105, 65526}, {30, 32738, 56772}, {45, 46340, 46340},
        {60, 56772, 32738}, {90, 65536, 0},   {180, 0, -65536},   {270, -65536, 0},
        {360, 0, 0},        {-1, 0, 0},       {-90, 0, 0},        {1000, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(funcSin(c.degrees), c.sin) << c.degrees;
        EXPECT_EQ(funcCos(c.degrees), c.cos) << c.degrees;
    }
}

TEST(Trig, SinIsOddAroundTheHalfTurn) {
    for (int d = 0; d < 180; d++) {
        EXPECT_EQ(funcSin(d + 180), -funcSin(d)) << d;
        EXPECT_EQ(funcCos(d + 180), -funcCos(d)) << d;
    }
}

TEST(Trig, Tan2Directions) {
    const struct {
        int dx, dy, turn;
    } cases[] = {
        {1, 0, 16384},  {-1, 0, -16384}, {0, 1, 0},      {0, -1, -32768},
        {0, 0, -32768}, {1, 1, 8192},    {1, -1, 24576}, {-1, -1, -24576},
        {-1, 1, -8192}, {3, 4, 6711},    {4, 3, 9673},
    };
    for (const auto& c : cases) EXPECT_EQ(funcTan2(c.dx, c.dy), c.turn) << c.dx << "," << c.dy;
}

TEST(Trig, Tan2OfLargeVectorsStaysInRange) {
    // Magnitudes up to 2^23 and odd multiples never read past the table.
    const int big = (1 << 23) - 1;
    EXPECT_EQ(funcTan2(big, 0), 16384);
    EXPECT_EQ(funcTan2(0, big), 0);
    EXPECT_EQ(funcTan2(big, big), 8192);
    EXPECT_EQ(MOTatanSub(257, 3), 16384 - AtanTable[(3 * 4) / (257 / 256)]);
    EXPECT_GE(MOTatanSub(300, 299), 0); // not multiples of 256: clamped to the table
}

} // namespace
