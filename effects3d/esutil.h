// 4x4 float matrices of the GLES2 layer: m[row][column], row vectors
// multiplied from the left (v' = v * M), translation in row 3; A * B applies A
// first. Uploaded untransposed, GL reads them as its usual column-major matrix.
#pragma once

struct ESMatrix {
    float m[4][4];
};

void esMatrixLoadIdentity(ESMatrix* result);
// result = a * b; result may be a or b.
void esMatrixMultiply(ESMatrix* result, const ESMatrix* a, const ESMatrix* b);
void esTranslate(ESMatrix* result, float tx, float ty, float tz);
void esScale(ESMatrix* result, float sx, float sy, float sz);
// Rotation by angle degrees about (x, y, z); a zero axis changes nothing.
void esRotate(ESMatrix* result, float angle, float x, float y, float z);
// Perspective of fovy degrees; a zero depth range, sine or aspect changes nothing.
void esPerspective(ESMatrix* result, float fovy, float aspect, float nearZ, float farZ);
