// Every icon-pack loader over arbitrary pack bytes, and the PCX decoder over
// arbitrary pictures: no read or write outside a surface or buffer, and a
// load followed by a free leaves no surface behind.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "host.h"
#include "temp_root.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/super_search_3th.h"
#include "nexus_host.h"

namespace {

// Aborting is what makes libFuzzer treat the input as a failure; the message goes to stderr first,
// so the broken rule can be read beside the crash.
void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "icon_pack_fuzz: %s\n", what);
        abort();
    }
}

void read_fancier(int mode) { vga_3th_read_fancier_icon(mode); }

// A search panel's pack by its method (1 pinyin, 2 word count, 3 handwriting, 4 strokes).
template <int Method>
void read_panel(int mode) {
    // The method is set on each call, the freeing one too, so the load and the free of one input
    // work on the same panel whatever an earlier input left here.
    search.cur_index = Method;
    VGA_3th_Search_surface(mode);
}

// The super search's results panel: a load, or with 1 the panel icons freed.
void read_results(int mode) {
    // Only mode 1 frees, and it goes through the shared panel loader; any other mode loads.
    if (mode == 1) VGA_3th_Search_surface(1);
    else Super_Search_Load_Results_Pack();
}

// The pack is a template argument because the table holds plain functions of one int; each
// instance is a function with its pack built in.
template <Favor_Pack Pack>
void read_favor(int mode) {
    vga_3th_read_favor_pack(Pack, mode);
}

// One way to run a loader: load is called with 0 to load and 1 to free, and file must be the name
// that loader opens, or the input's bytes would never reach it.
struct Loader {
    void (*load)(int);
    // 'E', 'K', 'O' and 'e' go to icon_pack_path as they are; '3' and 'G' are resolved in the
    // target itself.
    char rule;
    const char* file;
};
// One entry per pack file; the loaders of two files appear twice.
const Loader kLoaders[] = {
    {norvo_vga_3th_read_song_baseicon, 'E', "song_base.pcx"},
    {norvo_vga_3th_read_singer_baseicon, 'E', "singer_base.pcx"},
    {norvo_vga_3th_read_singer_opticon, 'E', "singer_class.pcx"},
    {norvo_vga_3th_read_scrollbar, 'E', "page_hscroll.pcx"},
    {vga_3th_read_pybar, 'K', "singer_pingyin.pcx"},
    {vga_3th_read_pybar, 'K', "pingyin_del.pcx"},
    {norvo_vga_3th_read_backicon, 'E', "singer_other.pcx"},
    {vga_3gh_read_song_opticon, 'E', "song_class.pcx"},
    {vga_3gh_read_songmode_opticon, 'E', "songmode_class.pcx"},
    {vga_3gh_read_cloudmode_opticon, 'E', "cloudmode_class_new.pcx"},
    {vga_3gh_read_top_main_icon, 'E', "top_main_icon.pcx"},
    {vga_3th_read_dance_opticon, 'E', "wuqu_icon.pcx"},
    {vga_3gh_read_norvo_top_icon, 'E', "top_icon.pcx"},
    {vga_3th_read_cloud_down_icon, 'E', "cloud_down_icon.pcx"},
    {vga_3th_read_order_icon, 'O', "order_icon.pcx"},
    {vga_3th_read_order_icon, 'e', "mtv_progress.pcx"},
    {vga_3th_read_cloud_downlist_order_icon, 'E', "cloud_downlist_icon.pcx"},
    {norvo_vga_3th_read_singer_search_icon, 'E', "singer_search_icon.pcx"},
    {norvo_vga_3th_read_search_icon, 'E', "search_icon.pcx"},
    {vga_3th_read_comm_icon, 'E', "button1/9_0.pcx"},
    {vga_3th_read_arc_icon, 'K', "axx_icon.pcx"},
    {vga_3th_read_mode_icon, 'K', "mode_select.pcx"},
    {vga_3gh_read_top_icon, 'K', "top_icon.pcx"},
    {vga_3th_read_tese_icon, '3', "special/01.raw"},
    {read_fancier, 'G', "fancier_icon.pcx"},
    {read_panel<1>, 'E', "pinyin/pingyin_icon.pcx"},
    {read_panel<2>, 'E', "wordcount/wordcount_icon.pcx"},
    {read_panel<3>, 'E', "handwrite/handwrite_icon.pcx"},
    {read_panel<4>, 'E', "stroke/stroke_icon.pcx"},
    {read_results, 'E', "supersearch/super_result_icon.pcx"},
    {read_favor<Favor_Pack(kFavorButtonsOfMode0 + 1)>, 'O', "favor_select.pcx"},
    {read_favor<kFavorTabOf0>, 'O', "favor_order.pcx"},
    {read_favor<Favor_Pack(kFavorTabOf0 + 1)>, 'O', "favor_played.pcx"},
    {read_favor<kFavorKeys>, 'O', "favor_pingyin.pcx"},
    {read_favor<kFavorLetters>, 'O', "favor_largepy.pcx"},
    {read_favor<kFavorLoginPack>, 'O', "favor_login.pcx"},
};
// The first input byte modulo this count picks the entry, so the table must stay within 256
// entries for each to be reachable. With 36 entries, a byte of 40 picks index 4, the first
// vga_3th_read_pybar.
constexpr size_t kCount = sizeof kLoaders / sizeof kLoaders[0];

void set_up() {
    boxtest::UseMemoryRoot("pack-fuzz");
    VGA_BG[0] = 2;
    g_SetupData.VGA_BG = 0;
}

void write_pack(const char* path, const uint8_t* data, size_t size) {
    std::string dir = Box_Path(path);
    dir = dir.substr(0, dir.rfind('/'));
    std::error_code ec;
    // Some packs lie in subfolders such as pinyin/. The error code is not looked at, as a folder
    // that could not be made shows up when the file fails to open.
    std::filesystem::create_directories(dir, ec);
    FILE* f = Box_fopen(path, "wb");
    check(f != nullptr, "cannot write the pack");
    check(fwrite(data, 1, size, f) == size, "short write");
    fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        set_up();
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    const Loader& l = kLoaders[data[0] % kCount];
    // Set before the path is built, since rule 'G' depends on it. The same byte also steers the
    // PCX part: 7 gives language '3', a 112-byte destination and a 28-byte alpha buffer.
    g_SetupData.Language = char('0' + (data[1] & 3));
    char path[256];
    if (l.rule == '3') snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img3/%s", l.file);
    else if (l.rule == 'G' && g_SetupData.Language == '3')
        snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img_new/german/%s", l.file);
    else if (l.rule == 'G') icon_pack_path('E', l.file, path, sizeof path);
    else icon_pack_path(l.rule, l.file, path, sizeof path);
    write_pack(path, data + 2, size - 2);

    // Taken per input, so the check compares against what was alive just before the loads and not
    // against zero.
    const size_t before = NexusHost_LiveSurfaceCount();
    l.load(0);
    l.load(0);  // over a loaded pack: the old surfaces go
    l.load(1);
    // After this loader the singer search icons are freed too, before the surfaces are counted.
    if (l.load == norvo_vga_3th_read_search_icon) norvo_vga_3th_read_singer_search_icon(1);
    check(NexusHost_LiveSurfaceCount() == before, "a surface outlived its pack");
    // Checked after every loader: the count alone would not show a slot still pointing at a freed
    // surface.
    for (const VGA_Surface& s : search.panel) check(s.surface == nullptr, "a panel slot outlived its pack");
    Box_unlink(path);

    // The same bytes as a PCX picture into a destination of a size the input picks.
    std::vector<uint8_t> dest(size_t(data[1]) * 16), alpha(size_t(data[1]) * 4);
    (void)pcx_to_buf(dest.data(), dest.size(), data + 2, size - 2, (data[1] & 4) ? alpha.data() : nullptr,
                     alpha.size());
    // The decoder's result is ignored, as a refused picture is a valid outcome.
    return 0;
}
