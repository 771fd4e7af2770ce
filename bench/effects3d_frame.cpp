// One frame of the 3D layer end to end (the resting carousel: render, read-back,
// hand-over to the main loop, blend into the second display) beside a bare
// glReadPixels of a frame of the same size in the same run (goal 3, and under
// the 34 ms of a frame); and the main loop's hand-over of a held frame beside
// a direct locked blend of the same rectangle (goal 1.2). The layer's frame is
// also split into its phases, each beside the bare read-back: render (from the
// frame's request to the end of the driver's drawing, glFinish in the swap),
// read-back (glReadPixels), conversion into the pooled surface, hand-over (the
// display callback, here in the swap: synchronous mode) and the main loop's blend.
#include "effects3d/opengl_es20.h"  // first: the platform's EGL types

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <map>
#include <string>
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

// The carousel is built once; each frame then redraws it at rest. The 34 ms
// pacing after a frame is not the frame's work: the box clock runs fast until
// end_frames.
bool start_frames(benchmark::State& state) {
    setup();
    if (Effects3D_LayerState() != 2) {
        state.SkipWithError("no EGL");
        return false;
    }
    Host_SetClockSpeed(1000);
    Change_Render_Mode(10);
    render_3d_on.Wait([] { return render_3d_on == 0; }, 10000);
    NXPL_Test_WaitDelivered(10000);
    Render_3D_ES20();
    return true;
}
void end_frames() { Host_SetClockSpeed(1); }

// One frame of the render thread, up to its hand-over to the main loop. The
// carousel at rest clears render_3d_on while it draws, before its swap: the
// frame is over when the platform has handed it to the display callback.
void render_frame() {
    const unsigned shown = NXPL_Test_GetCounts().displayed;
    render_3d_on = 1;
    NXPL_Test_WaitDisplayed(shown + 1, 10000);
    while (draw_fram != 0) Host_SleepUs(50);
}

void Frame_Layer(benchmark::State& state) {
    if (!start_frames(state)) return;
    for (auto _ : state) {
        render_frame();
        Render_3D_ES20();
    }
    end_frames();
}

// The phases of one frame, in real seconds.
struct Phases {
    double render, readback, convert, handover, blend;
};

// Runs frames of the resting carousel with swap timing on; `pick` chooses the
// phase each iteration reports. A fixed count of frames: a phase of a few
// microseconds would otherwise ask for frames by the ten thousand.
void Phase(benchmark::State& state, double Phases::*pick) {
    if (!start_frames(state)) return;
    NXPL_Test_SetSwapTiming(true);
    // Box microseconds at the fast clock are finer than real ones: scale, no rounding.
    auto real_s = [](uint64_t box_us) { return double(box_us) / Host_ClockSpeed() * 1e-6; };
    for (auto _ : state) {
        // A resting frame the main loop asks for itself may be the one shown:
        // that one is not timed from this request, ask again.
        uint64_t asked = 0;
        NXPL_Test_SwapTimes t{};
        for (int tries = 0; tries < 3 && t.swap_us <= asked; ++tries) {
            asked = Host_MonotonicUs();
            render_frame();
            t = NXPL_Test_GetSwapTimes();
        }
        const uint64_t blend_start = Host_MonotonicUs();
        Render_3D_ES20();
        const uint64_t blend_end = Host_MonotonicUs();
        if (t.swap_us <= asked) {
            state.SkipWithError("no timed swap for the frame");
            break;
        }
        const Phases p{real_s(t.rendered_us - asked), real_s(t.readback_us), real_s(t.convert_us),
                       real_s(t.handover_us), real_s(blend_end - blend_start)};
        state.SetIterationTime(p.*pick);
    }
    NXPL_Test_SetSwapTiming(false);
    end_frames();
}

void Phase_Render(benchmark::State& state) { Phase(state, &Phases::render); }
void Phase_Readback(benchmark::State& state) { Phase(state, &Phases::readback); }
void Phase_Convert(benchmark::State& state) { Phase(state, &Phases::convert); }
void Phase_Handover(benchmark::State& state) { Phase(state, &Phases::handover); }
void Phase_Blend(benchmark::State& state) { Phase(state, &Phases::blend); }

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
BENCHMARK(Phase_Render)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200)->Repetitions(5);
BENCHMARK(Phase_Readback)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200)->Repetitions(5);
BENCHMARK(Phase_Convert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200)->Repetitions(5);
BENCHMARK(Phase_Handover)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200)->Repetitions(5);
BENCHMARK(Phase_Blend)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200)->Repetitions(5);
BENCHMARK(Handover_Layer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Handover_Floor)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The frame and hand-over ratios, then each phase of the frame beside the bare
// read-back and the frame's budget.
class PhaseReporter : public RatioReporter {
  public:
    using RatioReporter::RatioReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean")
                means_[r.run_name.function_name] = r.GetAdjustedRealTime();
        RatioReporter::ReportRuns(runs);
    }
    void Finalize() override {
        RatioReporter::Finalize();
        const double floor = mean("Frame_Floor");
        double sum = 0;
        for (const char* phase : {"Render", "Readback", "Convert", "Handover", "Blend"}) {
            const double ms = mean(std::string("Phase_") + phase);
            if (ms <= 0 || floor <= 0) {
                printf("%-10s not measured\n", phase);
                continue;
            }
            sum += ms;
            printf("%-10s %7.3f ms = %.3f of the bare glReadPixels\n", phase, ms, ms / floor);
        }
        if (floor > 0) printf("phases    %7.3f ms = %.3f of the bare glReadPixels (frame budget 34 ms)\n", sum, sum / floor);
    }

  private:
    double mean(const std::string& name) const {
        auto m = means_.find(name);
        return m == means_.end() ? 0 : m->second;
    }
    std::map<std::string, double> means_;
};

}  // namespace

int main(int argc, char** argv) {
    // The hand-over's own goal is 1.2: read from its line.
    PhaseReporter reporter({"Frame", "Handover"}, "_Layer", "_Floor", "layer / floor", 3.0);
    RunReportingOnStderr(&argc, argv, reporter);
    return 0;
}
