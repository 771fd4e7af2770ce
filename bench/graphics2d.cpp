// The locked blit against the same pixman work done directly, full screen:
// 1280x720 copy, 1280x720 blend by source alpha (destination alpha kept) and
// 1280x720 -> 720x480 scaling. "direct" makes the pixman calls the engine makes
// for that operation on the same buffers, without the lock, the handle checks
// and the checkpoint wait; the summary prints locked / direct for each pair.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "core/core_services.h"
#include "nexus_graphics2d.h"
#include "vga/vga.h"
#include "ratio_reporter.h"

namespace {

// Times three blits in pairs, once through KX20_Graphics2Dx and once through bare pixman calls.
// The first benchmark to call setup() opens the graphics engine, creates its mutex and makes three
// surfaces, which the six benchmarks then share. The direct versions work on the mapped pixel
// memory of those same surfaces. Writes to big_b and small stay there for whichever benchmark runs
// next, while big_a is read and never written after its fill.
struct Screen {
    NEXUS_SurfaceHandle handle = nullptr;
    uint32_t* pixels = nullptr;
    int w = 0, h = 0, stride = 0;
};

Screen make(int w, int h, uint32_t seed) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.width = uint16_t(w);
    cs.height = uint16_t(h);
    Screen s;
    s.handle = NEXUS_Surface_Create(&cs);
    NEXUS_SurfaceMemory mem{};
    NEXUS_Surface_GetMemory(s.handle, &mem);
    s.pixels = static_cast<uint32_t*>(mem.buffer);
    s.w = w;
    s.h = h;
    // The stride is kept in bytes, as pixman_image_create_bits takes it; pixman_blt counts in
    // 32-bit words, so Copy_Direct divides by 4.
    s.stride = int(mem.pitch);
    for (int i = 0; i < w * h; ++i) s.pixels[i] = (uint32_t(i) * 2654435761u) ^ seed;  // every alpha occurs
    return s;
}

struct Setup {
    Screen big_a, big_b, small;
    std::vector<uint32_t> mask;
    Setup() {
        // The blit calls pass neither the engine nor the mutex, so both globals are set before the
        // first benchmark loop.
        g_graphics2d = NEXUS_Graphics2D_Open(0, nullptr);
        BKNI_CreateMutex(&g_graphics2d_mutex);
        big_a = make(1280, 720, 0x12345678);
        big_b = make(1280, 720, 0x9ABCDEF0);
        small = make(720, 480, 0);
        mask.resize(1280 * 720);
    }
};

// Each benchmark calls this ahead of its loop, so building the surfaces stays out of the measured
// time.
Setup& setup() {
    static Setup s;
    return s;
}

pixman_image_t* img(const Screen& s, pixman_format_code_t f) {
    return pixman_image_create_bits(f, s.w, s.h, s.pixels, s.stride);
}

void Copy_Locked(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        KX20_Graphics2Dx(__FILE__, __LINE__, &s.big_a.handle, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0, &s.big_b.handle, 0,
                         0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void Copy_Direct(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        pixman_blt(s.big_a.pixels, s.big_b.pixels, s.big_a.stride / 4, s.big_b.stride / 4, 32, 32, 0, 0, 0, 0, 1280,
                   720);
}

void Blend_Locked(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        KX20_Graphics2Dx(__FILE__, __LINE__, &s.big_a.handle, 0, 0, 1280, 720, &s.big_b.handle, 0, 0, 1280, 720,
                         &s.big_b.handle, 0, 0, 1280, 720, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

void Blend_Direct(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // Spreads the source alpha over the three colour bytes and leaves the mask's own alpha at
        // 0: alpha 0x80 becomes 0x00808080. Rebuilding it on each pass is part of the measured
        // work.
        for (int i = 0; i < 1280 * 720; ++i) s.mask[i] = (s.big_a.pixels[i] >> 24) * 0x010101u;
        // Read as x8r8g8b8, the source counts as opaque, so its alpha acts once, through the mask,
        // and not a second time.
        pixman_image_t* src = img(s.big_a, PIXMAN_x8r8g8b8);
        pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1280, 720, s.mask.data(), 1280 * 4);
        // With component alpha each channel is weighted by its own mask byte: colours become s * a
        // + d * (1 - a), and the mask alpha of 0 leaves the destination alpha as it was. Without
        // it pixman would use just the mask's alpha, 0 here, and draw nothing.
        pixman_image_set_component_alpha(mask, 1);
        pixman_image_t* dst = img(s.big_b, PIXMAN_a8r8g8b8);
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, 1280, 720);
        pixman_image_unref(dst);
        pixman_image_unref(mask);
        pixman_image_unref(src);
    }
}

void Scale_Locked(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        KX20_Graphics2Dx(__FILE__, __LINE__, &s.big_a.handle, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0, &s.small.handle, 0,
                         0, 720, 480, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void Scale_Direct(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        pixman_image_t* src = img(s.big_a, PIXMAN_a8r8g8b8);
        pixman_transform_t t;
        // The transform maps destination points back to the source, so the factors are source /
        // destination: 1.778 across and 1.5 down. Destination x 360 reads near source x 640.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1280.0 / 720), pixman_double_to_fixed(720.0 / 480));
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Bilinear samples at the border can fall outside the source; padding repeats the edge
        // pixels there, where the default would mix in transparent black.
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
        pixman_image_t* dst = img(s.small, PIXMAN_a8r8g8b8);
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 720, 480);
        pixman_image_unref(dst);
        pixman_image_unref(src);
    }
}

BENCHMARK(Copy_Locked)->Unit(benchmark::kMicrosecond);
BENCHMARK(Copy_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(Blend_Locked)->Unit(benchmark::kMicrosecond);
BENCHMARK(Blend_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_Locked)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_Direct)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // A name joined with each suffix must match a registered benchmark: "Copy" stands for
    // Copy_Locked and Copy_Direct.
    RatioReporter reporter({"Copy", "Blend", "Scale"}, "_Locked", "_Direct", "locked / direct", 1.2);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
