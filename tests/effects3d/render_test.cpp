// The effect layer on Mesa's software renderer: frames drawn by the render
// thread, read back by the platform and composed by the main loop's turn.
#include <gtest/gtest.h>
#include <string.h>

#include <mutex>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "effects3d/opengl_es20.h"
#include "egl_control.h"
#include "host_control.h"
#include "kx20_vga/draw_3th.h"
#include "temp_root.h"
#include "vga/vga.h"

namespace {

// One colour per carousel picture main1..main6.
const uint32_t kPicture[6] = {0xFFE02020, 0xFF20E020, 0xFF2020E0, 0xFFE0E020, 0xFF20E0E0, 0xFFE020E0};
const uint32_t kCurrent = 0xFF802000, kPrevious = 0xFF008020, kNext = 0xFF200080;
// Where the view puts the centres of carousel slots 0..5 on the screen.
const int kSlotCentre[6][2] = {{158, 469}, {240, 312}, {517, 195}, {778, 277}, {961, 360}, {1120, 425}};

void fill(NEXUS_SurfaceHandle s, uint32_t colour) {
    NEXUS_SurfaceMemory m;
    ASSERT_EQ(NEXUS_Surface_GetMemory(s, &m), 0);
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s, &cs);
    for (int y = 0; y < cs.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m.buffer) + size_t(y) * m.pitch);
        for (int x = 0; x < cs.width; ++x) row[x] = colour;
    }
    NEXUS_Surface_Flush(s);
}

uint32_t px(NEXUS_SurfaceHandle s, int x, int y) {
    NEXUS_SurfaceMemory m;
    if (NEXUS_Surface_GetMemory(s, &m) != 0) return 0xDEADBEEF;
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m.buffer) + size_t(y) * m.pitch)[x];
}

// The frames the platform showed, as one line of pixels each: row 341 (the
// middle of the song-list area) or, for vertical slides, column 640.
struct Frames {
    std::mutex mutex;
    bool column = false;
    std::vector<std::vector<uint32_t>> lines;
} g_frames;

void on_frame(int, int, int) {
    // Synchronous mode: the render thread itself, right after the store.
    NEXUS_SurfaceHandle s = windowThread.finished_surface;
    std::vector<uint32_t> line;
    std::lock_guard<std::mutex> lock(g_frames.mutex);
    if (g_frames.column)
        for (int y = 0; y < 720; ++y) line.push_back(px(s, 640, y));
    else
        for (int x = 0; x < 1280; ++x) line.push_back(px(s, x, 341));
    g_frames.lines.push_back(std::move(line));
}

size_t frames_seen() {
    std::lock_guard<std::mutex> lock(g_frames.mutex);
    return g_frames.lines.size();
}

// Where along the line the first pixel of `colour` is (the line's length: none).
int first_of(const std::vector<uint32_t>& line, uint32_t colour, int from = 0) {
    for (size_t i = size_t(from); i < line.size(); ++i)
        if (line[i] == colour) return int(i);
    return int(line.size());
}

void write_pictures() {
    Box_mkdir("/mnt/vod_tarn/kx20", 0755);
    Box_mkdir("/mnt/vod_tarn/kx20/img_norvo", 0755);
    for (int n = 1; n <= 6; ++n) {
        char path[64];
        snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img_norvo/main%d.pcx", n);
        FILE* f = Box_fopen(path, "wb");
        ASSERT_TRUE(f);
        // A8R8G8B8 words, little-endian: bytes B, G, R, A.
        std::vector<uint32_t> pixels(366 * 240, kPicture[n - 1]);
        fwrite(pixels.data(), 4, pixels.size(), f);
        fclose(f);
    }
}

// The screen's composed background [0] and the song lists' background [2],
// which the 2D final page of an empty list shows.
void make_list_background() {
    for (int i : {0, 2}) {
        if (g_tmp_tbuf[i].surface) continue;
        VGA_Surface* s = vga_3th_new_surface(1280, 720);
        ASSERT_TRUE(s);
        g_tmp_tbuf[i] = *s;
        delete s;
    }
}

// Three song-list pages of one colour each (the 2D list points the page
// pointers elsewhere when it draws).
void set_pages() {
    static VGA_Surface* pages[3];
    const uint32_t colours[3] = {kCurrent, kPrevious, kNext};
    VGA_Surface** slots[3] = {&g_Song_Page_Current, &g_Song_Page_Up, &g_Song_Page_Dn};
    for (int i = 0; i < 3; ++i) {
        if (!pages[i]) pages[i] = vga_3th_new_surface(1280, 450);
        ASSERT_TRUE(pages[i]);
        fill(pages[i]->surface, colours[i]);
        *slots[i] = pages[i];
    }
}

// A finger down at (x0, y0), now at (x1, y1), and the slide it starts that way.
void start_slide(int x0, int y0, int x1, int y1, int way) {
    g_save_mousex = x0;
    g_save_mousey = y0;
    g_cur_mousex = x1;
    g_cur_mousey = y1;
    Set_Direction_Mode(way);
    render_3d_on = 1;
}

// The box clock against real time in these tests.
constexpr int kClockSpeed = 20;

class EffectLayer : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        boxtest::UseTempRoot("effects3d");
        Host_SetClockSpeed(kClockSpeed);
        Platform_Initial();
        video_format_switch(4);
        Create_Surface();
        make_list_background();
        g_SetupData.Language = '0';
        write_pictures();
        NXPL_Test_SetSynchronous(true);
        Host_WatchSteps("3d frame shown", on_frame);
        init_OpenGL_ES20(0);
        // EGL's start on the software renderer can take seconds on a loaded machine.
        boxtest::WaitFor([] { return Effects3D_LayerState() != 1; }, 30000);
    }
    void SetUp() override {
        ASSERT_EQ(Effects3D_LayerState(), 2) << "no EGL on Mesa's surfaceless display";
        g_save_mousex = g_save_mousey = -1;
    }
    // Waits for the effect to end and its last frame to be shown.
    static void wait_effect_end() {
        // The notice's bound is box time: 20 s of real time, as the waits below.
        EXPECT_TRUE(render_3d_on.Wait([] { return render_3d_on == 0; }, 20000 * kClockSpeed));
        // The last frame is counted before the effect ends, and uncounted when shown.
        EXPECT_TRUE(boxtest::WaitFor([] { return draw_fram == 0; }, 20000));
        EXPECT_TRUE(NXPL_Test_WaitDelivered(20000));
    }
    // Waits for two more frames: the second one was drawn wholly after the call.
    static void wait_two_frames() {
        const unsigned n = NXPL_Test_GetCounts().displayed;
        EXPECT_TRUE(NXPL_Test_WaitDisplayed(n + 2, 20000));
    }
};

TEST_F(EffectLayer, TheRestingCarouselShowsEachPictureAtItsSlotAndIsComposedOverTheBackground) {
    Change_Render_Mode(10);
    wait_effect_end();
    EXPECT_EQ(frame_count, totalDrawCount - 1) << "the carousel runs on, never at -3";
    EXPECT_EQ(icon_pos_index, 0);
    NEXUS_SurfaceHandle frame = windowThread.finished_surface;
    ASSERT_TRUE(frame);
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(px(frame, kSlotCentre[slot][0], kSlotCentre[slot][1]), kPicture[slot]) << "slot " << slot;
    EXPECT_EQ(px(frame, 640, 700), 0u) << "no picture: transparent";
    EXPECT_EQ(px(frame, 20, 100), 0u);

    fill(g_tmp_tbuf[0].surface, 0xFF101010);
    fill(g_surface_tbuf, 0xFF777777);
    Render_3D_ES20();
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(px(g_surface_tbuf, kSlotCentre[slot][0], kSlotCentre[slot][1]), kPicture[slot]) << "slot " << slot;
    EXPECT_EQ(px(g_surface_tbuf, 640, 610), 0xFF101010u) << "background in the effect area";
    EXPECT_EQ(px(g_surface_tbuf, 640, 40), 0xFF777777u) << "outside the area nothing is written";
    EXPECT_EQ(px(g_surface_VGA, kSlotCentre[2][0], kSlotCentre[2][1]), kPicture[2]) << "shown";
    EXPECT_EQ(windowThread.finished_buffer, 0u);
    EXPECT_EQ(windowThread.finished_surface, nullptr);
    EXPECT_EQ(NXPL_Test_GetCounts().held, 0u) << "the buffer went back to the platform";
}

TEST_F(EffectLayer, ATimerTurnTakesThirteenFramesAndEndsOneSlotOn) {
    Change_Render_Mode(10);
    wait_effect_end();
    const unsigned before = NXPL_Test_GetCounts().displayed;
    Set_Direction_Mode(1);
    triggerFromTimer = 1;
    autoSlideStep = 0;
    render_3d_on = 1;
    EXPECT_EQ(get_icon_index(1), -1);
    wait_effect_end();
    EXPECT_EQ(NXPL_Test_GetCounts().displayed - before, 13u);
    EXPECT_EQ(icon_pos_index, 1);
    EXPECT_EQ(triggerFromTimer, 0);
    NEXUS_SurfaceHandle frame = windowThread.finished_surface;
    ASSERT_TRUE(frame);
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(px(frame, kSlotCentre[slot][0], kSlotCentre[slot][1]), kPicture[(slot + 1) % 6]) << "slot " << slot;
    g_cur_mousex = kSlotCentre[2][0];
    g_cur_mousey = kSlotCentre[2][1];
    EXPECT_EQ(get_icon_index(1), 3) << "the front slot now shows item 3";
    Render_3D_ES20();
}

TEST_F(EffectLayer, AHorizontalSlideFollowsTheFingerThenStepsEightyToTheIncomingPage) {
    Change_Render_Mode(0);
    set_pages();
    fill(g_tmp_tbuf[2].surface, 0xFF55AA55);  // what the 2D final page draws with an empty list
    {
        std::lock_guard<std::mutex> lock(g_frames.mutex);
        g_frames.column = false;
        g_frames.lines.clear();
    }
    // The render thread's own view of the moment the slide ends.
    static std::atomic<int> frames_at_end{-1};
    render_3d_on.Trace([](void*, uint8_t v) { if (v == 0) frames_at_end = draw_fram.load(); }, nullptr);
    start_slide(600, 300, 700, 300, 0);
    EXPECT_EQ(totalDrawCount, 45);
    wait_two_frames();
    Set_Direction_Mode(1);
    EXPECT_EQ(int(direction), 0) << "ignored while the slide runs";
    {
        std::lock_guard<std::mutex> lock(g_frames.mutex);
        const auto& line = g_frames.lines.back();
        EXPECT_NEAR(first_of(line, kCurrent), 100, 1) << "the page moved by the finger's 100 px";
        EXPECT_EQ(line[50], kPrevious) << "the previous page comes in from the left";
    }
    g_cur_mousex = 760;
    wait_two_frames();
    const size_t released_at = frames_seen();
    g_save_mousex = -1;
    g_save_mousey = -1;
    wait_effect_end();
    render_3d_on.Trace(nullptr, nullptr);
    EXPECT_GE(frames_at_end.load(), 1) << "the last frame is counted before the slide ends";
    EXPECT_EQ(frame_count, -3);
    EXPECT_EQ(slide_direction, 0);
    std::vector<int> steps;
    bool last_only_incoming = false;
    {
        std::lock_guard<std::mutex> lock(g_frames.mutex);
        for (size_t i = released_at - 1; i < g_frames.lines.size(); ++i)
            steps.push_back(first_of(g_frames.lines[i], kCurrent));
        const auto& last = g_frames.lines.back();
        last_only_incoming = first_of(last, kCurrent) == 1280 && first_of(last, kNext) == 1280 &&
                             first_of(last, kPrevious) == 0 && last[1279] == kPrevious;
    }
    // From the finger's 160 px on in steps of 80 until the page has gone.
    while (steps.size() > 1 && steps[0] <= 161 && steps[1] <= 161) steps.erase(steps.begin());
    ASSERT_GE(steps.size(), 15u);
    EXPECT_NEAR(steps[0], 160, 1);
    for (size_t i = 1; i + 1 < steps.size() && steps[i] < 1280; ++i) EXPECT_NEAR(steps[i] - steps[i - 1], 80, 1) << i;
    EXPECT_TRUE(last_only_incoming) << "the last frame shows the previous page alone";

    // The final page once every frame is on the screen, and only once.
    fill(g_surface_tbuf, 0xFF333333);
    Render_3D_ES20();
    EXPECT_EQ(slide_direction, 255);
    EXPECT_EQ(px(g_surface_tbuf, 640, 300), 0xFF55AA55u) << "the 2D page was drawn";
    EXPECT_EQ(NXPL_Test_GetCounts().held, 0u);
    fill(g_surface_tbuf, 0xFF333333);
    Render_3D_ES20();
    EXPECT_EQ(px(g_surface_tbuf, 640, 300), 0xFF333333u) << "drawn once";
}

TEST_F(EffectLayer, AVerticalSlideStepsFortyAndEndsOnTheNextPage) {
    Change_Render_Mode(0);
    set_pages();
    {
        std::lock_guard<std::mutex> lock(g_frames.mutex);
        g_frames.column = true;
        g_frames.lines.clear();
    }
    start_slide(640, 400, 640, 350, 3);
    wait_two_frames();
    const size_t released_at = frames_seen();
    {
        std::lock_guard<std::mutex> lock(g_frames.mutex);
        const auto& line = g_frames.lines.back();
        // The area's rows 116..565: the page moved up 50, the next comes in below.
        EXPECT_EQ(line[120], kCurrent);
        EXPECT_NEAR(first_of(line, kNext, 116), 566 - 50, 1);
    }
    g_save_mousex = -1;
    g_save_mousey = -1;
    wait_effect_end();
    EXPECT_EQ(slide_direction, 3);
    std::vector<int> edges;
    bool last_only_next = false;
    {
        std::lock_guard<std::mutex> lock(g_frames.mutex);
        for (size_t i = released_at - 1; i < g_frames.lines.size(); ++i)
            edges.push_back(first_of(g_frames.lines[i], kNext, 116));
        const auto& last = g_frames.lines.back();
        last_only_next = last[116] == kNext && last[565] == kNext && first_of(last, kCurrent) == 720;
    }
    while (edges.size() > 1 && edges[0] >= 515 && edges[1] >= 515) edges.erase(edges.begin());
    ASSERT_GE(edges.size(), 10u);
    for (size_t i = 1; i < edges.size() && edges[i] > 116; ++i) EXPECT_NEAR(edges[i - 1] - edges[i], 40, 1) << i;
    EXPECT_TRUE(last_only_next);
    Render_3D_ES20();
    EXPECT_EQ(slide_direction, 255);
}

TEST_F(EffectLayer, AFrameReplacedBeforeItIsComposedGoesBackAndAnUndisplayVoidsTheHeldOne) {
    Change_Render_Mode(10);
    wait_effect_end();
    EXPECT_EQ(NXPL_Test_GetCounts().held, 1u);
    // A second resting frame replaces the first, which was never composed.
    Change_Render_Mode(10);
    wait_effect_end();
    EXPECT_EQ(NXPL_Test_GetCounts().held, 1u) << "the replaced buffer went back";
    NXPL_Test_Undisplay(windowThread.native_window);
    EXPECT_TRUE(NXPL_Test_WaitDelivered(20000));
    EXPECT_EQ(windowThread.finished_buffer, 0u);
    EXPECT_EQ(windowThread.finished_surface, nullptr);
    EXPECT_EQ(NXPL_Test_GetCounts().held, 0u);
    fill(g_surface_tbuf, 0xFF444444);
    Render_3D_ES20();
    EXPECT_EQ(px(g_surface_tbuf, kSlotCentre[2][0], kSlotCentre[2][1]), 0xFF444444u) << "nothing to compose";
}

TEST_F(EffectLayer, ABackgroundChangeKeepsTheCarouselOnTheNewBackground) {
    Change_Render_Mode(10);
    wait_effect_end();
    Render_3D_ES20();  // composed and given back: no frame is held now
    ASSERT_EQ(windowThread.finished_surface, nullptr);
    Now_MainBG_Count = 1;
    Change_Main_Background(0);
    // The composed frame is gone with the copy of the new background; a resting
    // frame is drawn afresh for it.
    wait_effect_end();
    Render_3D_ES20();
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(px(g_surface_VGA, kSlotCentre[slot][0], kSlotCentre[slot][1]), kPicture[slot]) << "slot " << slot;
    EXPECT_EQ(NXPL_Test_GetCounts().held, 0u);
}

// Without EGL the layer is off: start-up goes on and a slide ends on its 2D page
// at the next turn of the main loop.
TEST(EffectLayerWithoutEgl, SlidesEndAtOnceOnTheirPage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            boxtest::UseTempRoot("effects3d-noegl");
            Platform_Initial();
            video_format_switch(4);
            Create_Surface();
            make_list_background();
            NXPL_Test_FailDisplay(true);
            init_OpenGL_ES20(0);
            boxtest::WaitFor([] { return Effects3D_LayerState() != 1; }, 30000);
            if (Effects3D_LayerState() != 0) _exit(2);
            Change_Render_Mode(0);
            fill(g_tmp_tbuf[2].surface, 0xFF55AA55);
            fill(g_surface_tbuf, 0xFF333333);
            Set_Direction_Mode(1);
            render_3d_on = 1;
            Render_3D_ES20();
            if (render_3d_on != 0 || frame_count != -3 || slide_direction != 255) _exit(3);
            if (px(g_surface_tbuf, 640, 300) != 0xFF55AA55u) _exit(4);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
