// Trace normalisation: exact integer results of both stages.
#include <gtest/gtest.h>

#include <vector>

#include "hand_model.h"
#include "handwriting/hw_engine.h"

namespace {

using hwtest::Trace;

std::vector<int16_t> Values(std::vector<int16_t> t) {
    t.resize(t.size() + 8, 0x5555);  // room the stages must not touch
    return t;
}

std::vector<int16_t> UpToEnd(const std::vector<int16_t>& t) {
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
        out.push_back(t[i]);
        out.push_back(t[i + 1]);
        if (t[i + 1] == -1) break;
    }
    return out;
}

TEST(Normalise, OnePointGoesToTheFrameCentreThenToTen) {
    std::vector<int16_t> t = Values({100, 100, -1, -1});
    HSRect rc{};
    HSLinearNormalization(t.data(), 512, 512, 1, 0, &rc);
    EXPECT_EQ(UpToEnd(t), (std::vector<int16_t>{255, 255, -1, -1}));
    EXPECT_EQ(rc.left, 255);
    EXPECT_EQ(rc.top, 255);
    EXPECT_EQ(rc.right, 255);
    EXPECT_EQ(rc.bottom, 255);

    t = Values({100, 100, -1, -1});
    HSNonLinearNormalization_DotDensity(t.data(), 64, 64, 2, 2, 2);
    EXPECT_EQ(UpToEnd(t), (std::vector<int16_t>{10, 10, -1, -1}));
}

TEST(Normalise, EmptyTraceWritesOnlyTheEndMark) {
    for (int stage = 0; stage < 2; ++stage) {
        std::vector<int16_t> t = {-1, -1, 7, 7};
        if (stage == 0)
            HSLinearNormalization(t.data(), 512, 512, 1, 0, nullptr);
        else
            HSNonLinearNormalization_DotDensity(t.data(), 64, 64, 2, 2, 2);
        EXPECT_EQ(t, (std::vector<int16_t>{-1, -1, 7, 7})) << "stage " << stage;
    }
}

// With the corners (0, 0) and (511, 511) the linear stage at 512 maps every
// point onto itself, which shows the rewriting rules alone.
TEST(Normalise, StrokeEndsCollapseAndRepeatsDisappear) {
    std::vector<int16_t> t = Values({-1, 9, -1, 0, 0, 0, -1, 7, -1, 0, 3, 3, 3, 3, 511, 511, -1, 5, -1, -1});
    HSLinearNormalization(t.data(), 512, 512, 1, 0, nullptr);
    EXPECT_EQ(UpToEnd(t), (std::vector<int16_t>{-1, 0, 0, 0, -1, 0, 3, 3, 511, 511, -1, 0, -1, -1}));
}

// A flat stroke: the linear stage centres it on row 255; the dot-density
// stage extends its rows to 1..509 (base 2 cells each, 513 on row 255) and
// its columns 0..510 carry 3 cells each:
//   X(510) = ((2 * 1530 + 1) * 64 - 1533) / 3066 = 63
//   Y(255) = ((2 * (1021 - 2) + 1) * 64 - 1529) / 3058 = 42
TEST(Normalise, FlatStrokeByHand) {
    std::vector<int16_t> t = Values(Trace({{{100, 100}, {300, 100}}}));
    HSRect rc{};
    HSLinearNormalization(t.data(), 512, 512, 1, 0, &rc);
    EXPECT_EQ(UpToEnd(t), (std::vector<int16_t>{0, 255, 510, 255, -1, 0, -1, -1}));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, 510);
    EXPECT_EQ(rc.top, 255);
    EXPECT_EQ(rc.bottom, 255);

    t = Values(Trace({{{100, 100}, {300, 100}}}));
    HSNonLinearNormalization_DotDensity(t.data(), 64, 64, 2, 2, 2);
    EXPECT_EQ(UpToEnd(t), (std::vector<int16_t>{0, 42, 63, 42, -1, 0, -1, -1}));
}

TEST(Normalise, SlowStrokeShrinksToOnePointPerCell) {
    std::vector<std::pair<int, int>> pts;
    for (int x = 0; x <= 2000; ++x) pts.push_back({x, 500});
    std::vector<int16_t> t = Values(Trace({pts}));
    HSNonLinearNormalization_DotDensity(t.data(), 64, 64, 2, 2, 2);
    std::vector<int16_t> out = UpToEnd(t);
    ASSERT_GE(out.size(), 6u);
    ASSERT_LE(out.size(), size_t(2 * 64 + 4));
    for (size_t i = 2; i + 4 < out.size(); i += 2) EXPECT_EQ(out[i], out[i - 2] + 1) << "point " << i / 2;
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[out.size() - 6], 63);
}

// Outside input: a hair-thin vertical line extends its columns below 0, and a
// zigzag piles far more than 2^31 on a few columns. Under the sanitizers an
// index outside the arrays or a 32-bit overflow would stop the test.
TEST(Normalise, HostileTracesStayOnTheGrid) {
    std::vector<std::vector<int16_t>> traces;
    traces.push_back(Trace({{{100, 0}, {100, 99}}}));
    traces.push_back(Trace({{{5, 5}, {6, 32000}}}));
    std::vector<std::pair<int, int>> zig;
    for (int i = 0; i < 1000; ++i) zig.push_back({i % 2, (i % 4 < 2) ? 0 : 32000});
    traces.push_back(Trace({zig}));
    for (size_t n = 0; n < traces.size(); ++n) {
        std::vector<int16_t> t = Values(traces[n]);
        HSNonLinearNormalization_DotDensity(t.data(), 64, 64, 2, 2, 2);
        std::vector<int16_t> out = UpToEnd(t);
        ASSERT_GE(out.size(), 4u);
        for (size_t i = 0; i + 2 < out.size(); i += 2) {
            if (out[i] == -1) continue;
            EXPECT_GE(out[i], 0) << "trace " << n;
            EXPECT_LE(out[i], 63) << "trace " << n;
            EXPECT_GE(out[i + 1], 0) << "trace " << n;
            EXPECT_LE(out[i + 1], 63) << "trace " << n;
        }
    }
}

}  // namespace
