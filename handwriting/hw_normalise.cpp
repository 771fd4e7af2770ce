// Trace normalisation: a linear stage into a centred 512 x 512 square, then a
// dot-density stage onto the 64 x 64 grid both recognisers work in. All
// divisions truncate toward zero as in the model maker's training.
#include "handwriting/hw_engine.h"

namespace {

// Rewrites the points in place through map(x, y, &X, &Y): stroke ends collapse
// into one (-1, 0), a point equal to the one written last is dropped, and the
// trace is closed with (-1, -1).
template <typename Map>
void rewrite_points(int16_t* trace, Map map) {
    int r = 0, w = 0;
    int16_t lastX = 0, lastY = 0;
    bool any = false;
    while (trace[r + 1] != -1) {
        int16_t x = trace[r], y = trace[r + 1];
        r += 2;
        int16_t X, Y;
        if (x == -1) {
            if (any && lastX == -1) continue;
            X = -1;
            Y = 0;
        } else {
            map(x, y, &X, &Y);
            if (any && X == lastX && Y == lastY) continue;
        }
        trace[w] = X;
        trace[w + 1] = Y;
        w += 2;
        lastX = X;
        lastY = Y;
        any = true;
    }
    trace[w] = -1;
    trace[w + 1] = -1;
}

// Density arrays held in 64 bits (a hostile trace can pile more than 2^31 on
// one column) with a margin: the extended bounds of a very thin character
// reach up to 255 cells beyond either side of the 512 frame.
constexpr int kDensityMargin = 256;
constexpr int kDensityCells = 512 + 2 * kDensityMargin;
int64_t s_densityX[kDensityCells];
int64_t s_densityY[kDensityCells];

}  // namespace

void HSLinearNormalization(int16_t* trace, int width, int height, int mode, int ratio, HSRect* rect) {
    (void)mode;
    (void)ratio;
    int32_t minx = 32767, miny = 32767, maxx = 0, maxy = 0;
    for (int i = 0; trace[i + 1] != -1; i += 2) {
        int32_t x = trace[i], y = trace[i + 1];
        if (x == -1) continue;
        if (x < minx) minx = x;
        if (x > maxx) maxx = x;
        if (y < miny) miny = y;
        if (y > maxy) maxy = y;
    }
    int32_t w = maxx + 1 - minx;
    int32_t h = maxy + 1 - miny;
    int32_t x0 = minx, y0 = miny, sx = w, sy = h;
    if (w < h) {
        x0 = minx + (w - h) / 2;
        sx = sy = h;
    } else if (h < w) {
        y0 = miny + (h - w) / 2;
        sx = sy = w;
    }
    auto mapX = [&](int32_t x) { return ((2 * (x - x0) + 1) * width - sx) / (2 * sx); };
    auto mapY = [&](int32_t y) { return ((2 * (y - y0) + 1) * height - sy) / (2 * sy); };
    if (rect) {
        rect->left = mapX(minx);
        rect->top = mapY(miny);
        rect->right = mapX(maxx);
        rect->bottom = mapY(maxy);
    }
    rewrite_points(trace, [&](int16_t x, int16_t y, int16_t* X, int16_t* Y) {
        *X = int16_t(mapX(x));
        *Y = int16_t(mapY(y));
    });
}

void HSNonLinearNormalization_DotDensity(int16_t* trace, int width, int height, int mode, int ratio,
                                         int base) {
    HSRect rc;
    HSLinearNormalization(trace, 512, 512, 1, 0, &rc);
    int32_t left = rc.left, right = rc.right, top = rc.top, bottom = rc.bottom;
    int32_t w = right - left + 1;
    int32_t h = bottom - top + 1;
    if (mode == 2) {
        if (ratio * w < h) {
            int32_t old = left;
            left = old + (2 * w - h) / 2;
            right = old - 1 + h / 2;
        } else if (ratio * h < w) {
            int32_t old = top;
            top = old + (2 * h - w) / 2;
            bottom = old - 1 + w / 2;
        }
    }
    // The bounds stay within the margin for every trace the linear stage can
    // give; clamp anyway so that no index leaves the arrays.
    auto inside = [](int32_t v) {
        if (v < -kDensityMargin) return -kDensityMargin;
        if (v > 511 + kDensityMargin) return 511 + kDensityMargin;
        return v;
    };
    left = inside(left);
    right = inside(right);
    top = inside(top);
    bottom = inside(bottom);
    int64_t* Dx = s_densityX + kDensityMargin;
    int64_t* Dy = s_densityY + kDensityMargin;
    const int64_t unit = 32767;
    for (int32_t i = left; i <= right; ++i) Dx[i] = base * unit;
    for (int32_t j = top; j <= bottom; ++j) Dy[j] = base * unit;

    // Ink: every piece deposits its longer span in columns and in rows; the
    // cell shared with the previous piece is taken back first.
    int32_t px = 0, py = 0;
    int64_t ax = 0, ay = 0;
    bool fresh = true;
    for (int i = 0; trace[i + 1] != -1; i += 2) {
        int32_t qx = trace[i], qy = trace[i + 1];
        if (qx == -1) {
            fresh = true;
            continue;
        }
        if (fresh) {
            px = qx;
            py = qy;
            ax = ay = 0;
            fresh = false;
        }
        Dx[px] -= ax;
        Dy[py] -= ay;
        int32_t sx = (qx > px ? qx - px : px - qx) + 1;
        int32_t sy = (qy > py ? qy - py : py - qy) + 1;
        int64_t addX = unit, addY = unit;
        if (sy < sx)
            addY = sx * unit / sy;
        else if (sx < sy)
            addX = sy * unit / sx;
        int32_t x0 = px < qx ? px : qx, x1 = px < qx ? qx : px;
        int32_t y0 = py < qy ? py : qy, y1 = py < qy ? qy : py;
        for (int32_t c = x0; c <= x1; ++c) Dx[c] += addX;
        for (int32_t r = y0; r <= y1; ++r) Dy[r] += addY;
        px = qx;
        py = qy;
        ax = ay = unit;
    }

    // Cumulative density in whole cells, in place.
    Dx[left] = Dx[left] / unit;
    for (int32_t i = left + 1; i <= right; ++i) Dx[i] = Dx[i - 1] + Dx[i] / unit;
    Dy[top] = Dy[top] / unit;
    for (int32_t j = top + 1; j <= bottom; ++j) Dy[j] = Dy[j - 1] + Dy[j] / unit;
    const int64_t Tx = Dx[right], Bx = Dx[left], Ty = Dy[bottom], By = Dy[top];
    rewrite_points(trace, [&](int16_t x, int16_t y, int16_t* X, int16_t* Y) {
        *X = int16_t(((2 * (Dx[x] - Bx) + 1) * width - Tx) / (2 * Tx));
        *Y = int16_t(((2 * (Dy[y] - By) + 1) * height - Ty) / (2 * Ty));
    });
}
