// Small helpers over the host 2D engine for the display tests.
#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

#include "nexus_graphics2d.h"
#include "nexus_surface.h"

namespace dtest {

// The one engine of the process, opened on first use.
NEXUS_Graphics2DHandle Engine();

// A surface owning its handle; pixels addressed as 0xAARRGGBB words.
class Surface {
  public:
    Surface(int w, int h, uint32_t fill = 0);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    NEXUS_SurfaceHandle handle() const { return handle_; }
    NEXUS_SurfaceHandle* slot() { return &handle_; }
    int width() const { return w_; }
    int height() const { return h_; }
    uint32_t& at(int x, int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mem_.buffer) + size_t(y) * mem_.pitch)[x]; }
    uint32_t at(int x, int y) const {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem_.buffer) + size_t(y) * mem_.pitch)[x];
    }
    std::vector<uint32_t> pixels() const;
    void set(const std::vector<uint32_t>& rows_of_width);

  private:
    NEXUS_SurfaceHandle handle_ = nullptr;
    NEXUS_SurfaceMemory mem_{};
    int w_, h_;
};

NEXUS_Error Blit(const Surface& src, NEXUS_Rect sr, const Surface* dst, NEXUS_Rect dr, const Surface& out,
                 NEXUS_Rect orect, int colour_op, int alpha_op);
NEXUS_Error Fill(const Surface& s, NEXUS_Rect r, uint32_t colour, NEXUS_FillOp colour_op, NEXUS_FillOp alpha_op);

// Exact bilinear sample at pixel centres of a w x h picture scaled to ow x oh,
// edges repeated: channel `shift` of output pixel (x, y), in real numbers.
double Bilinear(const std::vector<uint32_t>& pic, int w, int h, int ow, int oh, int x, int y, int shift);
// Largest channel difference between `got` (ow x oh) and the exact bilinear scaling of pic.
int MaxScaleError(const std::vector<uint32_t>& pic, int w, int h, const std::vector<uint32_t>& got, int ow, int oh);

}  // namespace dtest
