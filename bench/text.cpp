// Text drawing of 20 Chinese characters: show_str32 on the TV surface and
// show_str32v_string into a second-display buffer, each beside composing the
// same cells, already in memory, with the same pixel rule ("from memory").
// The summary prints renderer / from memory; the goal is 3x at most.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "font_maker.h"
#include "host.h"
#include "bench_fonts.h"
#include "box_state.h"
#include "ratio_reporter.h"

namespace {

// The text is 20 characters, and at 32 pixels each they fill exactly the 640 columns of the row
// buffers below. A longer text would write past them.
const char kText[] = "我们一起唱歌吧今天晚上的月亮真美丽你好呀";

struct Setup {
    // Declared first so that the font root exists before the constructor body reads box.fonts.
    BenchFontRoot box{"text", kText};
    std::string gbk;
    std::vector<std::vector<uint8_t>> cells;  // the 20 cells of the text
    NEXUS_SurfaceHandle tv = nullptr;
    std::vector<uint32_t> row = std::vector<uint32_t>(640 * 32), back = std::vector<uint32_t>(640 * 32, 0xFF404040);

    Setup() {
        const std::string& dir = box.fonts;
        gbk = kx20font::Encode(kText, "GBK");
        FILE* f = fopen((dir + "/fnt32chs.txt").c_str(), "rb");
        for (size_t i = 0; i + 1 < gbk.size(); i += 2) {
            std::vector<uint8_t> c(1024);
            long code = uint8_t(gbk[i]) << 8 | uint8_t(gbk[i + 1]);
            // Glyph cells start 49152 bytes into the file and take 1024 bytes each (32 x 32, one
            // byte a pixel), in code order from 0x8140. Code 0x8141 is therefore read at 49152 +
            // 1024 = 50176.
            fseek(f, 96L * 512 + (code - 0x8140) * 1024, SEEK_SET);
            // A short read ends the program, so no benchmark composes from a partly filled cell.
            if (fread(c.data(), 1, 1024, f) != 1024) exit(1);
            cells.push_back(c);
        }
        fclose(f);
        tv = boxtest::InstallTvSurface();
        g_SetupData.Language = '0';
        Open_FNT();
        Open_VGA_FNT();
        OpenGBKToBIG5Index();
        VGA_OpenGBKToBIG5Index();
    }
};

Setup& setup() {
    // Built on the first call. Each benchmark calls setup() before its loop, so loading fonts is
    // not timed.
    static Setup s;
    return s;
}

// The TV composition of one cell, as the renderer's rule.
void compose_tv(uint32_t* tv, int x, int y, const uint8_t* cell, uint32_t fg, uint32_t bg) {
    const int fr = fg >> 16 & 0xFF, fgg = fg >> 8 & 0xFF, fb = fg & 0xFF;
    const int br = bg >> 16 & 0xFF, bgg = bg >> 8 & 0xFF, bb = bg & 0xFF;
    for (int r = 0; r < 32; ++r) {
        uint32_t* line = tv + (y + r) * 720 + x;
        for (int c = 0; c < 32; ++c) {
            int v = cell[r * 32 + c];
            // Levels 0 and 128 leave the surface pixel as it was; compose_vga writes 0 for them
            // instead.
            if (v == 0 || v == 128) continue;
            uint32_t& p = line[c];
            if (v < 128) {
                // Levels 1 to 127 mix foreground and background with weights v and 127 - v, then
                // divide by 128. White on black at v = 127 gives 255 * 127 >> 7 = 253, not 255.
                p = 0xFF000000u | uint32_t(fr * v + br * (127 - v)) >> 7 << 16 | uint32_t(fgg * v + bgg * (127 - v)) >> 7 << 8 |
                    uint32_t(fb * v + bb * (127 - v)) >> 7;
            } else {
                int l = v - 128;
                // Levels above 128 are edges. Over an empty pixel the background colour is stored
                // with alpha 2 * l, so v = 192 gives l = 64 and alpha 128. That leaves the pixel
                // nonzero, so another pass over it takes the Get_Edge_Color branch unless
                // something clears it.
                p = p ? Get_Edge_Color(p, bg, l, br, bgg, bb) : (uint32_t(2 * l) << 24 | (bg & 0xFFFFFF));
            }
        }
    }
}

// The second display's rule R1 for one cell.
void compose_vga(uint32_t* dest, const uint32_t* back, int stride, int x, const uint8_t* cell, uint32_t fg, uint32_t bg) {
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            int v = cell[r * 32 + c];
            uint32_t& d = dest[r * stride + x + c];
            if (v == 0 || v == 128) {
                d = 0;
            } else if (v < 128) {
                d = 0xFF000000u | uint32_t(int(fg >> 16 & 0xFF) * v + int(bg >> 16 & 0xFF) * (127 - v)) >> 7 << 16 |
                    uint32_t(int(fg >> 8 & 0xFF) * v + int(bg >> 8 & 0xFF) * (127 - v)) >> 7 << 8 |
                    uint32_t(int(fg & 0xFF) * v + int(bg & 0xFF) * (127 - v)) >> 7;
            } else {
                int l = v - 128;
                // Whether the pixel is empty is judged on the destination, but the colour to blend
                // with comes from the separate back buffer.
                d = d ? Get_Edge_Color(back[r * stride + x + c], bg, l) : (uint32_t(2 * l) << 24 | (bg & 0xFFFFFF));
            }
        }
}

void ShowStr32_Renderer(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        show_str32(10, 10, 0xFFFFFFFF, 0xFF000000, s.gbk.c_str());
        benchmark::DoNotOptimize(g_TV_surface_addr[10 * 720 + 20]);
    }
}
void ShowStr32_FromMemory(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        for (size_t i = 0; i < s.cells.size(); ++i)
            compose_tv(g_TV_surface_addr, 10 + 32 * int(i), 10, s.cells[i].data(), 0xFFFFFFFF, 0xFF000000);
        // Inside the loop, so the flush counts in the time of the from-memory side.
        NEXUS_Surface_Flush(s.tv);
        benchmark::DoNotOptimize(g_TV_surface_addr[10 * 720 + 20]);
    }
}
void ShowStr32v_Renderer(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        show_str32v_string(0xFFFFFFFF, 0xFF0000FF, s.gbk.c_str(), s.row.data(), s.back.data(), 640);
        benchmark::DoNotOptimize(s.row[20]);
    }
}
void ShowStr32v_FromMemory(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // Cell i starts at column 32 * i; the last one covers columns 608 to 639.
        for (size_t i = 0; i < s.cells.size(); ++i)
            compose_vga(s.row.data(), s.back.data(), 640, 32 * int(i), s.cells[i].data(), 0xFFFFFFFF, 0xFF0000FF);
        benchmark::DoNotOptimize(s.row[20]);
    }
}
BENCHMARK(ShowStr32_Renderer);
BENCHMARK(ShowStr32_FromMemory);
BENCHMARK(ShowStr32v_Renderer);
BENCHMARK(ShowStr32v_FromMemory);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Each group name joined to a suffix must spell a registered benchmark, such as
    // ShowStr32_Renderer, so renaming a function means changing this line too.
    RatioReporter reporter({"ShowStr32", "ShowStr32v"}, "_Renderer", "_FromMemory", "renderer / from memory", 3);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
