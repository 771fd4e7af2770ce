// Matrix helpers against products worked out by hand.
#include <gtest/gtest.h>

#include "effects3d/esutil.h"

namespace {

ESMatrix make(std::initializer_list<float> v) {
    ESMatrix m{};
    int i = 0;
    for (float f : v) m.m[i / 4][i % 4] = f, ++i;
    return m;
}

void expect_matrix(const ESMatrix& got, const ESMatrix& want, const char* what, float tol = 1e-6f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], tol) << what << " [" << i << "][" << j << "]";
}

ESMatrix identity() {
    ESMatrix m;
    esMatrixLoadIdentity(&m);
    return m;
}

const ESMatrix kA = make({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1});
const ESMatrix kB = make({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 1, 1, 1});
const ESMatrix kAB = make({2, 6, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 7, 13, 21, 1});
const ESMatrix kBA = make({2, 4, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 4, 7, 6, 1});

}  // namespace

TEST(Matrix, IdentityOverwritesEverything) {
    ESMatrix m = make({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    esMatrixLoadIdentity(&m);
    expect_matrix(m, make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), "identity", 0);
}

TEST(Matrix, ProductsInBothOrdersAndIntoTheirOperands) {
    ESMatrix r;
    esMatrixMultiply(&r, &kA, &kB);
    expect_matrix(r, kAB, "A*B");
    esMatrixMultiply(&r, &kB, &kA);
    expect_matrix(r, kBA, "B*A");
    ESMatrix a = kA, b = kB;
    esMatrixMultiply(&a, &a, &b);
    expect_matrix(a, kAB, "A*B into A");
    a = kA;
    esMatrixMultiply(&b, &a, &b);
    expect_matrix(b, kAB, "A*B into B");
    a = kA;
    esMatrixMultiply(&a, &a, &a);
    // A*A: row 0 = 1*A0 + 2*A1, row 3 = 3*A0 + 4*A1 + 5*A2 + A3.
    expect_matrix(a, make({1, 4, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 6, 14, 10, 1}), "A*A into A");
}

TEST(Matrix, TranslateAndScaleActBeforeTheMatrix) {
    ESMatrix m = identity();
    esTranslate(&m, 5, -6, 7);
    expect_matrix(m, make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, -6, 7, 1}), "translate identity", 0);
    // Scale then translate: the translation goes through the scale (T * S).
    m = identity();
    esScale(&m, 2, 3, 4);
    esTranslate(&m, 1, 1, 1);
    expect_matrix(m, make({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 3, 4, 1}), "T*S", 0);
    // Translate then scale: the translation row stays (S * T).
    m = identity();
    esTranslate(&m, 1, 2, 3);
    esScale(&m, 2, 3, 4);
    expect_matrix(m, make({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}), "S*T", 0);
    // Translating a general matrix adds rows 0..2 weighted into row 3.
    m = kA;
    esTranslate(&m, 1, 2, 3);
    expect_matrix(m, make({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 8, 8, 1}), "T*A", 0);
}

TEST(Matrix, QuarterTurnsAboutEachAxis) {
    struct Case {
        const char* what;
        float x, y, z;
        ESMatrix want;
    } cases[] = {
        // Row vectors: x turns into y about z, z into x about y, y into z about x.
        {"z", 0, 0, 1, make({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"y", 0, 1, 0, make({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
        {"x", 1, 0, 0, make({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1})},
        {"long z axis", 0, 0, 2.5f, make({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        ESMatrix m = identity();
        esRotate(&m, 90, c.x, c.y, c.z);
        expect_matrix(m, c.want, c.what);
    }
    // A half turn about y mirrors x and z.
    ESMatrix m = identity();
    esRotate(&m, 180, 0, 1, 0);
    expect_matrix(m, make({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}), "half turn y");
    // R * M: on a translated matrix the rotation comes first, the translation stays.
    m = identity();
    esTranslate(&m, 5, 0, 0);
    esRotate(&m, 90, 0, 0, 1);
    expect_matrix(m, make({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1}), "R*T");
}

TEST(Matrix, ThePerspectiveOfTheEffectLayer) {
    ESMatrix m = identity();
    esPerspective(&m, 90.0f, 1280.0f / 720.0f, 1.0f, 5000.0f);
    EXPECT_NEAR(m.m[0][0], 720.0f / 1280.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[2][2], -5001.0f / 4999.0f, 1e-6f);
    EXPECT_EQ(m.m[2][3], -1.0f);
    EXPECT_NEAR(m.m[3][2], -10000.0f / 4999.0f, 1e-6f);
    for (auto [i, j] : {std::pair{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 3}})
        EXPECT_EQ(m.m[i][j], 0.0f) << i << j;
    // P * M on the view: the view's translation row is taken through P's rows 2 and 3.
    m = identity();
    esTranslate(&m, 0, 0, -360);
    esPerspective(&m, 90.0f, 1.0f, 1.0f, 5000.0f);
    expect_matrix(m,
                  make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 360.0f - 5001.0f / 4999.0f, -1, 0, 0, -10000.0f / 4999.0f, 0}),
                  "P*view", 1e-4f);
}

TEST(Matrix, DegenerateArgumentsLeaveTheMatrixAlone) {
    struct Case {
        const char* what;
        void (*apply)(ESMatrix*);
    } cases[] = {
        {"zero axis", [](ESMatrix* m) { esRotate(m, 90, 0, 0, 0); }},
        {"near = far", [](ESMatrix* m) { esPerspective(m, 90, 1.5f, 10, 10); }},
        {"zero aspect", [](ESMatrix* m) { esPerspective(m, 90, 0, 1, 100); }},
        {"zero field of view", [](ESMatrix* m) { esPerspective(m, 0, 1.5f, 1, 100); }},
    };
    for (const Case& c : cases) {
        ESMatrix m = kA;
        c.apply(&m);
        expect_matrix(m, kA, c.what, 0);
    }
}
