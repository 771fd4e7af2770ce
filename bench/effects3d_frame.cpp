// One frame of the 3D layer end to end (the resting carousel: render, read-back,
// hand-over to the main loop, blend into the second display) beside a bare
// glReadPixels of a frame of the same size in the same run (goal 3, and under
// the 34 ms of a frame); and the main loop's hand-over of a held frame beside
// a direct locked blend of the same rectangle (goal 1.2).
#include "effects3d/opengl_es20.h"  // first: the platform's EGL types

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <vector>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "egl_control.h"
#include "host.h"
#include "kx20_vga/draw_3th.h"
#include "ratio_reporter.h"
#include "temp_root.h"
#include "vga/vga.h"

#undef eglGetDisplay
#undef eglChooseConfig
#undef eglCreateWindowSurface
#undef eglSwapBuffers

namespace {

struct Setup {
    NEXUS_SurfaceHandle frame = nullptr;  // a frame for the hand-over
    std::vector<uint8_t> pixels = std::vector<uint8_t>(1280u * 720u * 4u);
    EGLDisplay display = EGL_NO_DISPLAY;
    Setup() {
        boxtest::UseTempRoot("bench-3d");
        Platform_Initial();
        video_format_switch(4);
        Create_Surface();
        VGA_Surface* bg = vga_3th_new_surface(1280, 720);
        g_tmp_tbuf[0] = *bg;
        Box_mkdir("/mnt/vod_tarn/kx20", 0755);
        Box_mkdir("/mnt/vod_tarn/kx20/img_norvo", 0755);
        for (int n = 1; n <= 6; ++n) {
            char path[64];
            snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img_norvo/main%d.pcx", n);
            std::vector<uint32_t> pic(366u * 240u, 0xFF000000u | uint32_t(n * 0x203040));
            FILE* f = Box_fopen(path, "wb");
            fwrite(pic.data(), 4, pic.size(), f);
            fclose(f);
        }
        g_SetupData.Language = '0';
        NXPL_Test_SetSynchronous(true);
        init_OpenGL_ES20(0);
        for (int i = 0; i < 10000 && Effects3D_LayerState() == 1; ++i) Host_SleepMs(1);
        NEXUS_SurfaceCreateSettings s;
        NEXUS_Surface_GetDefaultCreateSettings(&s);
        s.width = 1280;
        s.height = 720;
        frame = NEXUS_Surface_Create(&s);
        // A context of the bench's own for the bare read-back.
        display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        eglInitialize(display, nullptr, nullptr);
        const EGLint want[] = {EGL_RED_SIZE,     8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE,       8,
                               EGL_ALPHA_SIZE,   8, EGL_DEPTH_SIZE, 24, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                               EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SAMPLE_BUFFERS, 1, EGL_SAMPLES, 4, EGL_NONE};
        EGLConfig config;
        EGLint n = 0;
        eglChooseConfig(display, want, &config, 1, &n);
        const EGLint size[] = {EGL_WIDTH, 1280, EGL_HEIGHT, 720, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, size);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
        eglMakeCurrent(display, surface, surface, context);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void Frame_Layer(benchmark::State& state) {
    setup();
    if (Effects3D_LayerState() != 2) {
        state.SkipWithError("no EGL");
        return;
    }
    // Built once; each frame then redraws the resting carousel. The 34 ms
    // pacing after a frame is not the frame's work: the box clock runs fast.
    Host_SetClockSpeed(1000);
    Change_Render_Mode(10);
    render_3d_on.Wait([] { return render_3d_on == 0; }, 10000);
    NXPL_Test_WaitDelivered(10000);
    Render_3D_ES20();
    for (auto _ : state) {
        render_3d_on = 1;
        render_3d_on.Wait([] { return render_3d_on == 0; }, 10000);
        while (draw_fram != 0) Host_SleepUs(50);
        NXPL_Test_WaitDelivered(10000);
        Render_3D_ES20();
    }
    Host_SetClockSpeed(1);
}

void Frame_Floor(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, s.pixels.data());
        benchmark::DoNotOptimize(s.pixels.data());
    }
}

void Handover_Layer(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // A frame the platform has just put on display, composed by the main loop's turn.
        DisplayBuffer(9999, s.frame, windowThread.native_window);
        Render_3D_ES20();
    }
}

void Handover_Floor(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        KX20_Graphics2Dx(__FILE__, __LINE__, &s.frame, 0, 60, 1280, 565, &g_tmp_tbuf[0].surface, 0, 60, 1280, 565,
                         &g_surface_tbuf, 0, 60, 1280, 565, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        update_disp(0, 60, 1280, 565);
    }
}

BENCHMARK(Frame_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Frame_Floor)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Handover_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Handover_Floor)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    // The hand-over's own goal is 1.2: read from its line.
    RatioReporter reporter({"Frame", "Handover"}, "_Layer", "_Floor", "layer / floor", 3.0);
    RunReportingOnStderr(&argc, argv, reporter);
    return 0;
}
