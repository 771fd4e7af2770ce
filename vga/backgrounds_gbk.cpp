// Background pictures of the third-generation screens: the loaders of the skin
// surface, the composed background of the current screen and the merge of a
// second picture over it. Pictures are headerless 1280 x 720 A8R8G8B8 files; a
// missing or short one leaves the receiving buffer opaque white.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/kx20_vga.h"
#include "nexus_graphics2d.h"
#include "vga/vga.h"

namespace {

// Reads full-screen pictures into surfaces and composes the current screen in g_tmp_tbuf[0].
// Load_Screen_Background fills g_tmp_tbuf[2] first, then Change_Display_BG_Image copies it to the
// composition; on the main page the composition is cleared instead and the member line blended in.
// Merge_Image works on that finished composition, so composing again wipes what it added. The text
// and icon strips share g_text_scratch and have to pass through it one after the other.
constexpr int kW = 1280, kH = 720;
constexpr size_t kPictureBytes = size_t(kW) * kH * 4;
const char kKx20[] = "/mnt/vod_tarn/kx20";

const char* const kScreenBackgrounds[7] = {"main_bg.pcx",   "song_list_bg.pcx", "singer_list_bg.pcx", "wuqu_bg.pcx",
                                           "fancier_bg.pcx", "newsong_bg.pcx",   "top_bg.pcx"};

// Language '3' has no case here and takes the default folder, while read_logout_icon looks for its
// icon in a folder numbered by skin.
const char* picture_folder() {
    switch (g_SetupData.Language) {
    case '1': return "img_norvo_cht";
    case '2': return "img_norvo_eng";
    default: return "img_norvo";
    }
}

// Reads one full-screen picture into the buffer; short or missing: all 0xFF.
// Never reads more than the receiving surface holds.
int load_picture(const char* path, void* buffer, VGA_Surface* surface) {
    // Null arguments are the one failure reported here. A missing or short file still returns 0,
    // so callers can't tell it from success.
    if (!buffer || !surface) return -1;
    size_t room = kPictureBytes;
    // The surface's size bounds the buffer only when the buffer is the surface's own memory. For
    // another buffer the caller must provide 1280 * 720 * 4 = 3,686,400 bytes.
    if (surface->mem.buffer == buffer && surface->mem.bufferSize < room) room = surface->mem.bufferSize;
    // Read aside, then put in place under the 2D lock: the strip thread reads
    // the screen's background under it while the main thread changes screens.
    std::vector<uint8_t> picture(room);
    size_t got = 0;
    if (FILE* f = Fopen_Regular_File(path)) {
        got = fread(picture.data(), 1, room, f);
        fclose(f);
    } else {
        printf("open file: < %s > fail, err: < %s >\n", path, strerror(errno));
    }
    if (g_graphics2d_mutex) BKNI_AcquireMutex(g_graphics2d_mutex);
    // A partly read picture is dropped whole: with one byte too few, none of its rows reach the
    // buffer.
    if (got < kPictureBytes) memset(buffer, 0xFF, room);
    else memcpy(buffer, picture.data(), room);
    if (g_graphics2d_mutex) BKNI_ReleaseMutex(g_graphics2d_mutex);
    if (surface->surface) NEXUS_Surface_Flush(surface->surface);
    return 0;
}

bool main_page_current() { return KX20_CUR_INIT_PROC == vga_3th_init_main; }

// Blends the top left w x h pixels of g_text_scratch over the composition at (x, y). The
// composition is second input and output at once, and its own alpha is kept.
void blend_strip(int w, int h, int x, int y) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(w), uint16_t(h),
                     &g_tmp_tbuf[0].surface, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), &g_tmp_tbuf[0].surface,
                     int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// The log-out icon (85 x 32 rows) into the text strip; false when a row is short.
// A missing file is reported as drawn: it draws no icon at all.
enum class Icon { Drawn, Missing, Short };
Icon read_logout_icon() {
    char path[160];
    switch (g_SetupData.Language) {
    case '1': snprintf(path, sizeof path, "%s/img_norvo_cht/zhuxiao.pcx", kKx20); break;
    case '2': snprintf(path, sizeof path, "%s/img_norvo_eng/zhuxiao.pcx", kKx20); break;
    case '3': snprintf(path, sizeof path, "%s/img%d_german/zhuxiao.pcx", kKx20, VGA_Skin_Number()); break;
    default: snprintf(path, sizeof path, "%s/img_norvo/zhuxiao.pcx", kKx20); break;
    }
    FILE* f = Fopen_Regular_File(path);
    if (!f) return Icon::Missing;
    VGA_Surface* s = g_text_scratch;
    Icon result = Icon::Drawn;
    for (int row = 0; row < 32; ++row) {
        // Rows are placed by pitch, which may be larger than the 85 * 4 = 340 bytes of an icon
        // row.
        uint8_t* line = static_cast<uint8_t*>(s->mem.buffer) + size_t(row) * s->mem.pitch;
        if (fread(line, 4, 85, f) != 85) {
            result = Icon::Short;
            break;
        }
    }
    fclose(f);
    NEXUS_Surface_Flush(s->surface);
    return result;
}

bool scratch_holds(int w, int h) {
    if (!g_text_scratch || !g_text_scratch->surface || !g_text_scratch->mem.buffer) return false;
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(g_text_scratch->surface, &cs);
    return cs.width >= w && cs.height >= h;
}

}  // namespace

int Load_BG_Image_To_Framebuffer(int index, void* buffer, VGA_Surface* surface) {
    if (index < 0 || index >= 7 || !buffer || !surface) return -1;
    char path[160];
    // Index 1 with Language '2' gives /mnt/vod_tarn/kx20/img_norvo_eng/song_list_bg.pcx.
    snprintf(path, sizeof path, "%s/%s/%s", kKx20, picture_folder(), kScreenBackgrounds[index]);
    return load_picture(path, buffer, surface);
}

int Load_Screen_Background(int index) {
    const int rc =
        g_tmp_tbuf[2].surface ? Load_BG_Image_To_Framebuffer(index, g_tmp_tbuf[2].mem.buffer, &g_tmp_tbuf[2]) : -1;
    // Runs even when the load returned -1, so the composition is renewed in either case.
    Change_Display_BG_Image();
    return rc;
}

int Load_MainBG_Image_To_Framebuffer(int index, void* buffer, VGA_Surface* surface) {
    if (index < 0 || index > 3 || !buffer || !surface) return -1;
    char path[160];
    // Index 0 to 3 selects main_bg01 to main_bg04; the folder does not depend on the language.
    snprintf(path, sizeof path, "%s/img_norvo/main_bg0%d.pcx", kKx20, index + 1);
    return load_picture(path, buffer, surface);
}

void Change_Display_BG_Image() {
    const bool main_page = main_page_current();
    if (main_page)
        vga_3th_surface_fill(&g_tmp_tbuf[0], 0, 0, kW, kH, 0);
    else
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[2].surface, 0, 0, kW, kH, nullptr, 0, 0, 0, 0,
                         &g_tmp_tbuf[0].surface, 0, 0, kW, kH, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    // Has to follow the fill, which would otherwise wipe the member line.
    if (main_page) VGA_Compose_Member_Line();
}

void VGA_Compose_Member_Line() {
    // 132 x 32 covers both strips, the number with 132 x 24 and the icon with 85 x 32.
    // read_logout_icon relies on this check, as it tests neither the scratch pointer nor its size.
    if (g_registration_flag != 1 || !scratch_holds(132, 32)) return;
    str_to_buf(24, g_Register_Number, 0xFFFFFFFF, 0xFF0000FF, '1');
    blend_strip(132, 24, 1000, 70);
    // Reading the icon overwrites the scratch, so the number must already be blended at this
    // point.
    switch (read_logout_icon()) {
    case Icon::Drawn: blend_strip(85, 32, 1142, 82 - 32 / 2); break;
    case Icon::Short:
        str_to_buf(24, "注销1", 0xFFFFFFFF, 0xFF0000FF, '1');
        blend_strip(48, 24, 1142, 80);
        break;
    case Icon::Missing: break;
    }
}

int Merge_Image(const char* name) {
    if (!name) return -1;
    VGA_Surface work{};
    VGA_Create_Surface(&work, kW, kH, 0);
    if (!work.surface) return -1;
    if (KX20_Fill2D(__FILE__, __LINE__, &work.surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy) != 0) {
        VGA_Destroy_Surface(&work);
        return -1;
    }
    const NEXUS_SurfaceMemory& mem = work.mem;
    char path[256];
    snprintf(path, sizeof path, "%s/img_norvo/%s", kKx20, name);
    size_t got = 0;
    if (FILE* f = Fopen_Regular_File(path)) {
        for (int row = 0; row < kH; ++row) {
            size_t n = fread(static_cast<uint8_t*>(mem.buffer) + size_t(row) * mem.pitch, 1, kW * 4, f);
            // Counts bytes over the rows, so the total can be compared with a full picture after
            // the loop.
            got += n;
            if (n != kW * 4) break;
        }
        fclose(f);
    }
    printf("read_count = %d\n", int(got));
    // Overwrites the rows that did arrive as well. The blend below then lays plain white over the
    // composition, and the function still returns 0.
    if (got < kPictureBytes) memset(mem.buffer, 0xFF, mem.bufferSize);
    NEXUS_Surface_Flush(work.surface);
    KX20_Graphics2Dx(__FILE__, __LINE__, &work.surface, 0, 0, kW, kH, &g_tmp_tbuf[0].surface, 0, 0, kW, kH,
                     &g_tmp_tbuf[0].surface, 0, 0, kW, kH, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    VGA_Destroy_Surface(&work);
    return 0;
}
