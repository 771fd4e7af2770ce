// The animated centre of the classic main screen and the planets of the
// category screens: their skin files (headerless A8R8G8B8 pixels whatever the
// name ends in, tracks of int16 points), loaded once into surfaces, and the
// per-turn steps. A damaged skin draws less; it never stops the screen.
#include "kx20_vga/classic/classic_rotation.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "nexus_memory.h"

// Keeps two animations, each with a load step and a draw step. KX20_Create_First() fills the icon
// surfaces and their path, which KX20_VGA_Main_Mode23() draws. KX20_Create_Second() fills the
// planets and two tracks, which KX20_Element_Move() uses first to fly the planets in and then to
// circle them one step a call. KX20_Rotation_Main() is the per-turn entry and picks the animation
// by the active mouse procedure. The draw steps check what was loaded, so loading must come first
// but may fail.
VGA_Surface g_First_Mode_Surface;
volatile int First_self_delay;
volatile int g_pic_earth_index, g_pic_earth1_index;
uint64_t g_time;

VGA_Surface g_Element_Surface[kPlanets][kPlanetFrames];
// Pointers into g_Element_Surface, one for each slot. They own nothing, and several slots may
// point to the same planet.
VGA_Surface (*g_Element_Surface_Point[kPlanetSlots])[kPlanetFrames];
VGA_Surface g_Element_Surface_Fanhui[kFanhuiFrames];
VGA_Surface g_Element_Tip_Surface[kPlanetLabels];
VGA_Surface g_Element_Work[2];
// Points lie as x, y pairs: point p is at values 2 * p and 2 * p + 1. The totals below count
// points, so each vector holds twice as many values.
std::vector<int16_t> g_Coordinate, g_Track1;
int g_Total_Coordinate, g_Total_Coordinate0;
// g_Coordinate_Index counts values, not points, and is therefore even; halve it to get the point.
// g_Scale is the pixels added to the 80-pixel side and is zero or negative.
int g_Coordinate_Index[kMaxPlanetsShown], g_Create_Rotate[kMaxPlanetsShown], g_Scale[kMaxPlanetsShown],
    g_Y_Old[kMaxPlanetsShown], g_Step[kMaxPlanetsShown], g_Interface_Startxy[kMaxPlanetsShown][2];
int g_Top_Coordinate_Index, g_Buttom_Coordinate_Index, g_Buffer_Index, g_fanhui_index;
// First slot and number of slots for sets 1 to 7, indexed by set - 1. Each set starts where the
// one before ends: 17 + 3 = 20, 20 + 5 = 25.
const int kSetSlots[kSetCount][2] = {{0, 8}, {8, 9}, {17, 3}, {20, 5}, {25, 8}, {33, 8}, {41, 7}};

namespace {

constexpr int kFrameSide = 250, kFrameBytes = kFrameSide * kFrameSide * 4;
constexpr int kIconFrames = 5 * 26;
constexpr int kPlanetSide = 80, kPlanetFrameBytes = kPlanetSide * kPlanetSide * 4;
constexpr int kEntryArea[4] = {0, 0, 1280, 560};
constexpr int kBandBottom = 560;

// Planets of the seven frame files and the byte each is read from.
constexpr int kFilePlanets[kSetCount] = {8, 7, 3, 4, 8, 0, 2};
// Offsets are whole 80 x 80 frames of 25600 bytes: 1331200 passes over 52 of them and 3328000 over
// 130. The skipped planets are shared from other slots in KX20_Read_Second1().
constexpr long kFileStart[kSetCount] = {0, 1331200, 0, 0, 0, 0, 3328000};

// Keeps tip8.dat from being read again at each set change; release_second() resets it because the
// surface goes away there.
bool g_tip8_loaded;

const char* language_folder() {
    switch (g_SetupData.Language) {
    case '1': return "cht/";
    case '2': return "english/";
    default: return "";
    }
}

// img<N>/<folder><language?>name of the current skin.
void skin_file(char* out, size_t size, const char* folder, const char* name, bool language) {
    // The language folder goes before `folder`: with language '1', First_pcx.png is looked for
    // under img<N>/cht/rotation/.
    snprintf(out, size, "/mnt/vod_tarn/kx20/img%d/%s%s%s", VGA_Skin_Number(), language ? language_folder() : "",
             folder, name);
}

void blit(VGA_Surface& src, int sw, int sh, NEXUS_SurfaceHandle* onto, int x, int y, int w, int h, int colour_op,
          int alpha_op) {
    if (!src.surface || !onto || !*onto || w <= 0 || h <= 0) return;
    // A plain copy takes no second source. When blending, the target is also passed as the
    // destination input, so the picture mixes with what is already there.
    NEXUS_SurfaceHandle* dest = colour_op == KX20_COLOUR_COPY ? nullptr : onto;
    KX20_Graphics2Dx(__FILE__, __LINE__, &src.surface, 0, 0, uint16_t(sw), uint16_t(sh), dest, int16_t(x),
                     int16_t(y), uint16_t(w), uint16_t(h), onto, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h),
                     colour_op, alpha_op);
}

// A picture scaled into the work surface, blended by its alpha.
void blend_to_work(VGA_Surface& src, int sw, int sh, int x, int y, int w, int h) {
    blit(src, sw, sh, &g_surface_tbuf, x, y, w, h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// The composed background back under a rectangle of the work surface.
void restore(int x, int y, int w, int h) {
    // Reads and writes the same coordinates, so the rectangle shows the background that belongs
    // there. Moving pictures are wiped this way before each new step.
    if (!g_tmp_tbuf[0].surface || w <= 0 || h <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h),
                     nullptr, 0, 0, 0, 0, &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h),
                     KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// A rectangle of a frame into a surface of its size.
void cut(VGA_Surface& frame, int x, int y, int w, int h, VGA_Surface* into) {
    // The target is created before the frame is checked, so it exists even when there is nothing
    // to copy into it. The caller's surface owns the result, and the frame may be reused
    // afterwards.
    VGA_Create_Surface(into, w, h, 0);
    if (!into->surface || !frame.surface) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &frame.surface, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), nullptr, 0,
                     0, 0, 0, &into->surface, 0, 0, uint16_t(w), uint16_t(h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void release_first() {
    if (First_Path) NEXUS_Memory_Free(First_Path);
    First_Path = nullptr;
    First_path_size = 0;
    for (auto& icon : g_First_Surface) VGA_Destroy_Surfaces(icon);
    VGA_Destroy_Surface(&g_First_Mode_Surface);
}

void release_second() {
    for (auto& planet : g_Element_Surface) VGA_Destroy_Surfaces(planet);
    // Clearing the slots makes planet_frame() return null until KX20_Read_Second1() fills them
    // again, so nothing is drawn from released surfaces.
    for (auto& slot : g_Element_Surface_Point) slot = nullptr;
    VGA_Destroy_Surfaces(g_Element_Surface_Fanhui);
    VGA_Destroy_Surfaces(g_Element_Tip_Surface);
    VGA_Destroy_Surfaces(g_Element_Work);
    g_Coordinate.clear();
    g_Track1.clear();
    g_Total_Coordinate = g_Total_Coordinate0 = 0;
    g_tip8_loaded = false;
}

// Planets of the current set, bounded by the per-planet state and the set's slots.
int planets_shown() {
    const int k = g_Rotation_Element_Index;
    if (k < 1 || k > kSetCount) return 0;
    // Holds g_Element to what the arrays and the set can carry: with g_Element at 8, set 3 shows
    // at most its 3 slots. An unknown set shows none.
    return std::clamp(g_Element, 0, std::min(kMaxPlanetsShown, kSetSlots[k - 1][1]));
}

VGA_Surface* planet_frame(int i, int frame) {
    const int slot = g_Buffer_Index + i;
    if (slot < 0 || slot >= kPlanetSlots || !g_Element_Surface_Point[slot]) return nullptr;
    // g_Buffer_Index is the current set's first slot, so planet i of set 4 comes from slot 20 + i.
    // The frame is clamped rather than refused.
    return &(*g_Element_Surface_Point[slot])[std::clamp(frame, 0, kPlanetFrames - 1)];
}

void draw_planet(int i, int x, int y, int size) {
    VGA_Surface* f = planet_frame(i, g_Create_Rotate[i]);
    if (f) blend_to_work(*f, kPlanetSide, kPlanetSide, x, y, size, size);
}

// Runs through frames 0 to 24 and starts again, 25 steps for one turn.
void next_rotation(int i) { g_Create_Rotate[i] = g_Create_Rotate[i] >= 24 ? 0 : g_Create_Rotate[i] + 1; }

// The first points of least and greatest y of the circling track.
void find_extremes() {
    // Starts from point 0, so the track must hold at least one point. The strict comparisons below
    // keep the first of several equal points.
    g_Top_Coordinate_Index = g_Buttom_Coordinate_Index = 0;
    for (int p = 1; p < g_Total_Coordinate; ++p) {
        const int y = g_Coordinate[2 * p + 1];
        if (y < g_Coordinate[2 * g_Top_Coordinate_Index + 1]) g_Top_Coordinate_Index = p;
        if (y > g_Coordinate[2 * g_Buttom_Coordinate_Index + 1]) g_Buttom_Coordinate_Index = p;
    }
}

void place_on_circle(int shown) {
    if (shown <= 0) return;
    // With 400 points and 8 planets the spacing is 50, and planet 3 starts at point 150, value
    // index 300. The check above prevents a division by zero.
    const int spacing = g_Total_Coordinate / shown;
    for (int i = 0; i < shown; ++i) g_Coordinate_Index[i] = 2 * (i * spacing);
}

// The size change a planet has reached at its place, as if it had circled
// there: one pixel per three steps, up from the least-y point and down after it.
void starting_scale(int i) {
    const int place = g_Coordinate_Index[i] / 2;
    const bool before_top = place < g_Top_Coordinate_Index;
    // Before the top point a planet starts at full size and shrinks as y falls; from the top on it
    // starts 20 pixels smaller and grows as y rises. Twelve rising samples after the top give 12 /
    // 3 = 4 pixels, a scale of -16.
    int scale = before_top ? 0 : -20;
    int previous_y = before_top ? g_Coordinate[2 * g_Buttom_Coordinate_Index + 1]
                                : g_Coordinate[2 * g_Top_Coordinate_Index + 1];
    int steps = 0;
    for (int p = before_top ? 0 : g_Top_Coordinate_Index; p <= place; p += 4) {
        const int y = g_Coordinate[2 * p + 1];
        if (before_top && y < previous_y && ++steps % 3 == 0) scale = std::max(-20, scale - 1);
        if (!before_top && y > previous_y && ++steps % 3 == 0) scale = std::min(0, scale + 1);
        previous_y = y;
    }
    g_Scale[i] = scale;
    g_Step[i] = 0;
    // Must stay the same formula as drawn_y in circling_step(), or the first circling step would
    // take the difference for a movement.
    g_Y_Old[i] = g_Coordinate[2 * place + 1] - scale / 2 - 70;
}

void present(int x, int y, int w, int h) { update_disp(x, y, w, h); }

void entry_animation() {
    // Loads the labels and sets g_Buffer_Index, which draw_planet() needs to find the set's slots.
    KX20_Read_Second();
    const int shown = planets_shown();
    if (shown <= 0) return;
    const int last = g_Total_Coordinate0 - 1;
    int position[kMaxPlanetsShown] = {};
    bool stopped[kMaxPlanetsShown] = {};
    for (int i = 0; i < shown; ++i) g_Scale[i] = -60;
    int started = 1;
    // Runs to the end before returning, with its own sleeps. Each turn wipes the area, draws the
    // planets already started, moves them 32 points along g_Track1 and presents the result.
    for (;;) {
        restore(kEntryArea[0], kEntryArea[1], kEntryArea[2], kEntryArea[3]);
        // A planet that stopped short of 80 points still lets the next one go, so
        // that a short track cannot hold the animation.
        if (started < shown && (position[started - 1] > 80 || stopped[started - 1])) ++started;
        for (int i = 0; i < started; ++i) {
            const int p = std::min(position[i], last);
            // Planets grow on the way in: point 0 gives -60 and a side of 20, point 130 gives -50
            // and 30, and from point 780 on the full 80.
            const int s = std::min(0, p / 13 - 60);
            g_Scale[i] = s;
            const int x = g_Track1[2 * p], y = g_Track1[2 * p + 1];
            draw_planet(i, x - s / 2 - 40, y - s / 2 - 80, kPlanetSide + s);
            next_rotation(i);
            if (stopped[i]) continue;
            // Stops while a further 32 points would reach or pass the last one. The place is kept
            // as the start of the glide to the circle; a stopped planet goes on spinning there
            // until the last one arrives.
            if (last - p <= 32) {
                stopped[i] = true;
                g_Interface_Startxy[i][0] = x;
                g_Interface_Startxy[i][1] = y;
            } else {
                position[i] = p + 32;
            }
        }
        Host_SleepUs(10);
        present(kEntryArea[0], kEntryArea[1], kEntryArea[2], kEntryArea[3]);
        if (started == shown && stopped[shown - 1]) break;
    }
    // The circle places must be set before starting_scale(), which works out size and old y from
    // them.
    place_on_circle(shown);
    for (int i = 0; i < shown; ++i) starting_scale(i);
    int at[kMaxPlanetsShown][2];
    for (int i = 0; i < shown; ++i) {
        at[i][0] = g_Interface_Startxy[i][0];
        at[i][1] = g_Interface_Startxy[i][1];
    }
    for (int k = 0; k < 31; ++k) {
        restore(kEntryArea[0], kEntryArea[1], kEntryArea[2], kEntryArea[3]);
        for (int i = 0; i < shown; ++i) {
            const int p = g_Coordinate_Index[i] / 2;
            // Each step covers the remaining distance divided by the steps left. A distance of 310
            // goes in steps of 10, and at k = 30 the divisor is 1, so rounding losses vanish and
            // the planet lands exactly on its point.
            at[i][0] += (g_Coordinate[2 * p] - at[i][0]) / (31 - k);
            at[i][1] += (g_Coordinate[2 * p + 1] - at[i][1]) / (31 - k);
            draw_planet(i, at[i][0] - 50, at[i][1] - 70, kPlanetSide);
        }
        present(kEntryArea[0], kEntryArea[1], kEntryArea[2], kEntryArea[3]);
        Host_SleepUs(800);
    }
}

void circling_step() {
    const int shown = planets_shown();
    const int h0 = VGA_Pip_Position[0][3];
    restore(0, h0, 1280, kBandBottom - h0);
    for (int i = 0; i < shown; ++i) {
        // The clamp keeps an index left from a longer track inside the current one.
        const int p = std::clamp(g_Coordinate_Index[i] / 2, 0, g_Total_Coordinate - 1);
        const int x = g_Coordinate[2 * p], y = g_Coordinate[2 * p + 1];
        if (g_VGA_Rang_Point) {
            // Publishes the planet's place, 30 pixels above its track point, for as long as the
            // array exists.
            g_VGA_Rang_Point[i][0] = int16_t(x);
            g_VGA_Rang_Point[i][1] = int16_t(y - 30);
        }
        const int s = g_Scale[i];
        // Half the scale is taken off the offsets, so a planet that shrinks or grows keeps its
        // centre: at s = -20 it is 60 wide and starts at x - 30.
        draw_planet(i, x - s / 2 - 40, y - s / 2 - 70, kPlanetSide + s);
        blend_to_work(g_Element_Tip_Surface[i], 100, 25, x - 50, y + s / 2 + 10, 100, 25);
        next_rotation(i);
        // In mode 2 the planets keep their places but still spin. Otherwise they move on by two
        // points, four values; on a 400-point track value index 798 becomes 802 and wraps to 2.
        if (g_First_mode_index != 2) {
            g_Coordinate_Index[i] = 2 * p + 4;
            if (g_Coordinate_Index[i] >= 2 * g_Total_Coordinate) g_Coordinate_Index[i] -= 2 * g_Total_Coordinate;
        }
        const int drawn_y = y - s / 2 - 70;
        // Upward movement shrinks the planet by one pixel every third step, down to -20, and
        // downward movement grows it back to 0. An unchanged y leaves scale and counter alone.
        if (drawn_y < g_Y_Old[i]) {
            if (++g_Step[i] % 3 == 0) g_Scale[i] = std::max(-20, s - 1);
        } else if (drawn_y > g_Y_Old[i]) {
            if (++g_Step[i] % 3 == 0) g_Scale[i] = std::min(0, s + 1);
        }
        g_Y_Old[i] = drawn_y;
    }
    blend_to_work(g_Element_Surface_Fanhui[g_fanhui_index % kFanhuiFrames], 60, 60, VGA_ESC_Position[0],
                  VGA_ESC_Position[1], 80, 80);
    blend_to_work(g_Element_Tip_Surface[9], 100, 25, 545, 386, 100, 25);
    g_fanhui_index = (g_fanhui_index + 1) % kFanhuiFrames;
    present(250, h0, 750, kBandBottom - h0);
}

bool planets_ready() {
    // Besides loaded tracks this needs the work surface, which exists only after
    // KX20_Create_Second(). Positive totals matter because the steps index the last point as total
    // - 1.
    return g_Total_Coordinate > 0 && g_Total_Coordinate0 > 0 && g_Element_Work[0].surface &&
           int(g_Coordinate.size()) >= 2 * g_Total_Coordinate && int(g_Track1.size()) >= 2 * g_Total_Coordinate0;
}

bool on_main_screen() { return KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Main_Mouse; }

}  // namespace

bool Classic_Load_Path(const char* path) {
    // The old block is freed and the size set to 0 before anything can fail, so a failed load
    // leaves no path instead of a stale one.
    if (First_Path) NEXUS_Memory_Free(First_Path);
    First_Path = nullptr;
    First_path_size = 0;
    FILE* f = Fopen_Regular_File(path);
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    void* block = nullptr;
    // An empty file counts as loaded, with a null First_Path and size 0. KX20_VGA_Main_Mode23()
    // checks for both.
    if (!bytes.empty()) {
        if (NEXUS_Memory_Allocate(bytes.size(), nullptr, &block) != 0 || !block) {
            fprintf(stderr, "%s: no memory for %zu bytes\n", path, bytes.size());
            return false;
        }
        memcpy(block, bytes.data(), bytes.size());
    }
    // The block belongs to First_Path and is freed by release_first() or by the next load.
    First_Path = static_cast<int16_t*>(block);
    First_path_size = int(bytes.size());
    return true;
}

// The file is an int16 count followed by that many x, y pairs. A negative count or a short file
// leaves `points` empty and returns 0, so a partial track is not used. `missing_message` is a
// printf format that takes the path as its one %s.
int Classic_Load_Track(const char* path, std::vector<int16_t>* points, const char* missing_message) {
    points->clear();
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf(missing_message, path);
        return 0;
    }
    int16_t count = 0;
    bool whole = fread(&count, sizeof count, 1, f) == 1 && count >= 0;
    if (whole) {
        points->resize(size_t(count) * 2);
        whole = fread(points->data(), sizeof(int16_t), points->size(), f) == points->size();
    }
    fclose(f);
    if (!whole) {
        points->clear();
        printf("No planet data file or read file ERR ***\n");
        return 0;
    }
    return count;
}

void KX20_Create_First(int mode) {
    if (mode == 1) {
        release_first();
        printf("Release First Surface\n");
        return;
    }
    g_First_direction = 1;
    g_First_mode_index = g_basic_setting.classic_main_mode;
    // Releases the earlier load first, so repeated calls do not pile up surfaces.
    release_first();
    char path[256];
    skin_file(path, sizeof path, "rotation/", "firstpath.bin", false);
    if (!Classic_Load_Path(path)) {
        fprintf(stderr, "file %s operation err: at:%s,%d\n", path, __FILE__, __LINE__);
        return;
    }
    skin_file(path, sizeof path, "rotation/", "First_pcx.png", true);
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        fprintf(stderr, "[%s,%d \n%s]\n", __FILE__, __LINE__, path);
        return;
    }
    VGA_Surface frame{};
    VGA_Create_Surface(&frame, kFrameSide, kFrameSide, 0);
    // One scratch frame serves all 130 reads. Index i gives icon i / 26 and frame i % 26, so i =
    // 27 is icon 1, frame 1.
    for (int i = 0; i < kIconFrames; ++i) {
        VGA_Read_Block(f, &frame);
        VGA_Surface* into = &g_First_Surface[i / 26][i % 26];
        // Frame 0 of each icon is a wide separate picture; frames 1 to 25 are the spinning ones.
        // They are cut to different sizes, which KX20_VGA_Main_Mode23() repeats as source sizes.
        if (i % 26 == 0) cut(frame, 25, 70, 200, 110, into);
        else cut(frame, 50, 40, 150, 170, into);
    }
    fclose(f);
    skin_file(path, sizeof path, "rotation/", "First_mode.pcx", false);
    if (frame.mem.buffer) {
        memset(frame.mem.buffer, 0, frame.mem.bufferSize);
        // A short file is wiped to zero, which is fully transparent in A8R8G8B8, so no half
        // picture appears.
        if (VGA_Read_Raw(&frame, path, kFrameBytes) < kFrameBytes) memset(frame.mem.buffer, 0, frame.mem.bufferSize);
        // Makes the bytes written by the CPU visible to the graphics engine before cut() copies
        // from the surface.
        NEXUS_Surface_Flush(frame.surface);
    }
    cut(frame, 18, 81, 207, 59, &g_First_Mode_Surface);
    VGA_Destroy_Surface(&frame);
}

void KX20_Create_Second(int mode) {
    release_second();
    if (mode == 1) return;
    // All surfaces are created before the files are read, since the readers fill existing
    // surfaces.
    for (auto& planet : g_Element_Surface)
        for (VGA_Surface& s : planet) VGA_Create_Surface(&s, kPlanetSide, kPlanetSide, 0);
    VGA_Create_Surface(&g_Element_Work[0], 180, 102, 0);
    VGA_Create_Surface(&g_Element_Work[1], kPlanetSide, kPlanetSide, 0);
    for (VGA_Surface& s : g_Element_Surface_Fanhui) VGA_Create_Surface(&s, 60, 60, 0);
    for (VGA_Surface& s : g_Element_Tip_Surface) VGA_Create_Surface(&s, 100, 25, 0);
    char path[256];
    skin_file(path, sizeof path, "data/", "data2.dat", false);
    g_Total_Coordinate0 = Classic_Load_Track(path, &g_Track1, "%s open err \n");
    skin_file(path, sizeof path, "data/", "data1.dat", false);
    FILE* probe = Fopen_Regular_File(path);
    const bool present = probe != nullptr;
    if (probe) fclose(probe);
    g_Total_Coordinate = Classic_Load_Track(path, &g_Coordinate, "%s open error\n");
    // A track file that is there but gives no points sets the planet count to 0; a missing file
    // leaves the count as it is.
    if (present && g_Total_Coordinate == 0) g_Element = 0;
    if (g_Total_Coordinate > 0) {
        // Spreads the planets evenly and finds the highest and lowest points, which
        // starting_scale() later needs.
        place_on_circle(planets_shown());
        find_extremes();
    }
    KX20_Read_Second1(0, 0);
}

void KX20_Read_Second1(int, int) {
    char path[256];
    int next = 0;
    for (int k = 0; k < kSetCount; ++k) {
        char name[16];
        snprintf(name, sizeof name, "img%d.dat", k + 1);
        skin_file(path, sizeof path, "data/", name, false);
        FILE* f = Fopen_Regular_File(path);
        if (!f) {
            printf("%s open error\n", path);
            continue;
        }
        if (fseek(f, kFileStart[k], SEEK_SET) == 0)
            for (int p = 0; p < kFilePlanets[k] && next + p < kPlanets; ++p)
                for (VGA_Surface& s : g_Element_Surface[next + p]) VGA_Read_Block(f, &s);
        fclose(f);
        next += kFilePlanets[k];
    }
    // Slot -> planet: the sets share some planets.
    static const int8_t kSlotPlanet[kPlanetSlots] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  8,  8,  9,  10, 11, 12, 13,
                                                     14, 15, 16, 17, 18, 19, 20, 21, 3,  22, 23, 24, 25, 26, 27, 28,
                                                     29, 22, 23, 24, 25, 26, 27, 28, 29, 8,  8,  8,  9,  10, 30, 31};
    // Slot 24, the last of set 4, shows planet 3 of the first file, and slots 41 to 43 all show
    // planet 8. Shared planets are thus held in memory once.
    for (int s = 0; s < kPlanetSlots; ++s) g_Element_Surface_Point[s] = &g_Element_Surface[kSlotPlanet[s]];
    skin_file(path, sizeof path, "data/", "fanhui.dat", false);
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("%s open error\n", path);
        return;
    }
    for (VGA_Surface& s : g_Element_Surface_Fanhui)
        if (!VGA_Read_Block(f, &s)) {
            printf("[%s,%d] %s\n", __FILE__, __LINE__, strerror(errno));
            break;
        }
    fclose(f);
}

void KX20_Read_Second() {
    const int k = g_Rotation_Element_Index;
    if (k < 1 || k > kSetCount) return;
    char path[256], name[16];
    snprintf(name, sizeof name, "tip%d.dat", k);
    skin_file(path, sizeof path, "data/", name, true);
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("%s open error\n", path);
        return;
    }
    const int shown = planets_shown();
    // Labels are read in planet order, as many as the set shows, and the first short read ends the
    // loop.
    for (int i = 0; i < shown; ++i)
        if (!VGA_Read_Block(f, &g_Element_Tip_Surface[i])) break;
    fclose(f);
    if (!g_tip8_loaded) {
        // Set before the load, so a missing picture is not looked for at every set change.
        g_tip8_loaded = true;
        skin_file(path, sizeof path, "data/", "tip8.dat", true);
        VGA_Load_Picture(&g_Element_Tip_Surface[9], path);
    }
    g_Buffer_Index = kSetSlots[k - 1][0];
}

void KX20_Element_Move(int step) {
    // A damaged skin (no track, no surfaces) draws nothing.
    if (!planets_ready()) return;
    if (step == 0) entry_animation();
    else if (step == 1) circling_step();
}

void KX20_VGA_Main_Mode23() {
    // At least four bytes means at least one point, so the modulo below cannot divide by zero.
    if (!First_Path || First_path_size < 4 || g_other_pop_flag) return;
    const int points = First_path_size / 4;
    // The icons travel along the path in mode 1; in other modes they stay in place and just spin.
    if (g_First_mode_index == 1) First_Pos_index = First_Pos_index + g_First_direction;
    int pos = First_Pos_index;
    if (pos >= points) pos = 0;
    while (pos < 0) pos += points;
    First_Pos_index = pos;
    restore(340, 230, 640, 310);
    struct Icon {
        int f, x, y;
    } icons[5];
    for (int f = 0; f < 5; ++f) {
        // Four bytes a point and five icons make size / 20 a fifth of the path. With 2000 bytes
        // there are 500 points, 100 apart, so at pos 450 icon 4 is at 850 % 500 = 350.
        const int k = (pos + f * (First_path_size / 20)) % points;
        icons[f] = {f, First_Path[2 * k], First_Path[2 * k + 1]};
    }
    // Upper icons first, the lower ones over them.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4 - a; ++b)
            if (icons[b].y > icons[b + 1].y) std::swap(icons[b], icons[b + 1]);
    // Starts at 1 because frame 0 is the separate lower picture, drawn after the spinning frame.
    const int self = std::clamp(int(First_self_index), 1, 25);
    for (const Icon& c : icons) {
        blend_to_work(g_First_Surface[c.f][self], 150, 170, c.x - 50, c.y - 60, 100, 120);
        blend_to_work(g_First_Surface[c.f][0], 200, 110, c.x - 75, c.y + 50, 130, 40);
    }
    update_mouse_disp(340, 262, 640, 310);
    First_self_delay = First_self_delay + 1;
    // The spin advances on every third call and goes from 25 back to 1.
    if (First_self_delay % 3 == 0) First_self_index = self >= 25 ? 1 : self + 1;
}

void KX20_Rotation_Main(int, int, int) {
    const uint64_t now = VGA_3th_Now_Ms();
    if (!on_main_screen()) {
        // Off the main screen the planets take a step when at least 50 ms have passed since the
        // last one; earlier calls do nothing.
        if (g_element_flag == 2 && now - g_time > 49) {
            KX20_Element_Move(1);
            g_time = now;
        }
        return;
    }
    // The three indices are brought into range before use, so a bad value left by other code
    // cannot form a wrong file name or frame.
    if (g_pic_name_index < 0 || g_pic_name_index > 249) g_pic_name_index = 249;
    if (g_pic_earth_index > 8 || g_pic_earth_index < 0) g_pic_earth_index = 0;
    if (g_pic_earth1_index > 9 || g_pic_earth1_index < 0) g_pic_earth1_index = 0;
    const int mode = g_First_mode_index;
    if (mode == 0) VGA_Draw_Rotation_Frame();
    else KX20_VGA_Main_Mode23();
    char path[256], name[32];
    snprintf(name, sizeof name, "earth%02d.png", int(g_pic_earth1_index));
    skin_file(path, sizeof path, "earth1/", name, false);
    // The picture is read from its file on each turn, earth00.png to earth09.png in rotation. The
    // index is raised afterwards and wraps at the next turn's check.
    VGA_Load_Picture(&g_earth1[0], path);
    g_pic_earth_index = g_pic_earth_index + 1;
    g_pic_earth1_index = g_pic_earth1_index + 1;
    if (mode == 0) {
        // Direction 1 counts down from 249 to 0 and back to 249. The wrap is done on a local, so
        // the shared index is not set out of range here.
        int next = g_pic_name_index - g_First_direction;
        if (next > 249) next = 0;
        if (next < 0) next = 249;
        g_pic_name_index = next;
        const int* r = g_rotation_range;
        update_disp(r[0], r[1] + 20, r[2], r[3] + 20);
    }
    g_time = now;
}
