// The 3D object library's public operations: each only reports its call.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "box_test.h"
#include "effects3d/lib_3d/gfx3d.h"

// Printed returns the text a call writes, so each operation is judged by its own output and its
// result.
TEST(Gfx3D, EachOperationReportsItsOwnLineAndReturnsNothing) {
    int result = -1;
    const std::string create = boxtest::Printed([&] { result = GFX3D_Display_Create(nullptr, 1, 2); });
    EXPECT_EQ(result, 0);
    const std::string move = boxtest::Printed([&] { result = GFX3D_Object_Move(nullptr, 1.5, 2.5); });
    EXPECT_EQ(result, 0);
    // Starts as a non-null handle that is never followed, so the null found afterwards must come
    // from the call.
    GFX3D_ObjectHandle object = reinterpret_cast<GFX3D_ObjectHandle>(1);
    const std::string made = boxtest::Printed([&] { object = GFX3D_Object_Create(nullptr); });
    EXPECT_EQ(object, nullptr);
    for (const std::string* line : {&create, &move, &made}) {
        unsigned at = 0;
        char marker[64] = "";
        // Both the number and a non-empty text must be read; 63 characters leave room for the
        // terminator.
        ASSERT_EQ(sscanf(line->c_str(), "lib_3d/gfx3d %u : %63[^\n]", &at, marker), 2) << *line;
        EXPECT_GT(at, 0u);
        EXPECT_EQ(line->find('\n'), std::string::npos) << "no line feed";
    }
    EXPECT_NE(create, move) << "each operation has its own line";
    EXPECT_NE(move, made);
    // Read before the join, which sets the flag to 1 and prints nothing.
    EXPECT_EQ(GFX3D_Native_JoinFlag(), 0);
    EXPECT_EQ(boxtest::Printed([] { GFX3D_Display_Join(); }), "");
    EXPECT_EQ(GFX3D_Native_JoinFlag(), 1);
}
