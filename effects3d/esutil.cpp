/*
 * Builds the 4x4 matrices that place objects and project them to the window. Translate, scale,
 * rotate and perspective each multiply their step into result from the left, so result must
 * already hold a matrix, such as the identity. The step called last therefore acts on the vertex
 * first: translate, then rotate, turns an object about its own centre and moves it afterwards.
 */
#include "effects3d/esutil.h"

#include <math.h>
#include <string.h>

namespace {
constexpr float kPi = 3.1415927f;
}

void esMatrixLoadIdentity(ESMatrix* result) {
    memset(result, 0, sizeof *result);
    for (int i = 0; i < 4; ++i) result->m[i][i] = 1.0f;
}

void esMatrixMultiply(ESMatrix* result, const ESMatrix* a, const ESMatrix* b) {
    // The product is built aside because result may be a or b, as it is in esRotate.
    ESMatrix tmp;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            tmp.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                          a->m[i][3] * b->m[3][j];
    memcpy(result, &tmp, sizeof tmp);
}

void esTranslate(ESMatrix* result, float tx, float ty, float tz) {
    for (int j = 0; j < 4; ++j)
        result->m[3][j] += result->m[0][j] * tx + result->m[1][j] * ty + result->m[2][j] * tz;
}

void esScale(ESMatrix* result, float sx, float sy, float sz) {
    for (int j = 0; j < 4; ++j) {
        result->m[0][j] *= sx;
        result->m[1][j] *= sy;
        result->m[2][j] *= sz;
    }
}

void esRotate(ESMatrix* result, float angle, float x, float y, float z) {
    const float len = sqrtf(x * x + y * y + z * z);
    // Written as a negated test so that a NaN length returns too.
    if (!(len > 0.0f)) return;
    x /= len;
    y /= len;
    z /= len;
    const float a = angle * kPi / 180.0f;
    const float s = sinf(a), c = cosf(a), k = 1.0f - c;
    ESMatrix r;
    esMatrixLoadIdentity(&r);
    r.m[0][0] = k * x * x + c;
    r.m[0][1] = k * x * y + z * s;
    r.m[0][2] = k * z * x - y * s;
    r.m[1][0] = k * x * y - z * s;
    r.m[1][1] = k * y * y + c;
    r.m[1][2] = k * y * z + x * s;
    r.m[2][0] = k * z * x + y * s;
    r.m[2][1] = k * y * z - x * s;
    r.m[2][2] = k * z * z + c;
    esMatrixMultiply(result, &r, result);
}

void esPerspective(ESMatrix* result, float fovy, float aspect, float nearZ, float farZ) {
    const float a = fovy * 0.5f * kPi / 180.0f;
    const float depth = farZ - nearZ, sine = sinf(a);
    if (depth == 0.0f || sine == 0.0f || aspect == 0.0f) return;
    const float t = cosf(a) / sine;
    ESMatrix p;
    memset(&p, 0, sizeof p);
    p.m[0][0] = t / aspect;
    p.m[1][1] = t;
    p.m[2][2] = -(farZ + nearZ) / depth;
    // Puts -z into w, so that the division by w makes distant things smaller.
    p.m[2][3] = -1.0f;
    p.m[3][2] = -2.0f * nearZ * farZ / depth;
    esMatrixMultiply(result, &p, result);
}
