// A fixture of the classic list pages: the classic surfaces on the box clock,
// synthetic fonts ('S' inks in the plain font only, 'K' in the Korean one), plain
// backgrounds and icons, and song and singer lists of made-up records.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "../fonts/font_rig.h"
#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "classic_rig.h"
#include "core/core_services.h"
#include "host_control.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace ctest_classic_lists {

constexpr uint32_t kBg = 0xFF204060;       // list-screen background and row backgrounds
constexpr uint32_t kKnob = 0xFFE0E000;     // the knob picture
constexpr uint32_t kEmpty = 0xFF406040;    // the empty singer frame
constexpr uint32_t kCaret = 0xFFFF00FF;

inline uint32_t IconColour(int i) { return 0xFF800000u | uint32_t(i) << 8 | 0x11u; }
inline uint32_t Rgb(uint32_t p) { return p & 0xFFFFFF; }
// Ink of a glyph: its colour with the renderer's rounding (each channel within 8).
inline bool Inked(uint32_t p, uint32_t colour) {
    for (int shift : {0, 8, 16}) {
        const int a = int(p >> shift & 0xFF), b = int(colour >> shift & 0xFF);
        if (a - b > 8 || b - a > 8) return false;
    }
    return true;
}
inline uint32_t Work(int x, int y) { return g_tbuf[size_t(y) * 1280 + size_t(x)]; }
inline uint32_t Shown(int x, int y) { return g_VGA_surface_addr[size_t(y) * 1280 + size_t(x)]; }

// Ink pixels (opaque, not transparent) in a w x h corner of a surface.
inline int Ink(const VGA_Surface& s, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (vtest::Pixel(s, x, y) >> 24 != 0) ++n;
    return n;
}

class ClassicListRig : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::ClassicSurfacesUp(50);
        KX20_Create_Show_Page_Surface(0);
        // 'S' inks in the plain font only, 'K' in the Korean font only.
        fonttest::SyntheticFile(root_, "fnt32chs.txt", fonttest::kChs32)
            .put((long('S') - 0x20) * 512, fonttest::Solid(16, 32, 127));
        fonttest::SyntheticFile(root_, "fnt32kor.txt", 48640 + 1024)
            .put((long('K') - 0x20) * 512, fonttest::Solid(16, 32, 127));
        fonttest::SyntheticFile(root_, "fnt24chs.txt", fonttest::kChs24)
            .put((long('S') - 0x20) * 288, fonttest::Solid(12, 24, 127));
        vtest::Fill(g_tmp_tbuf[4], kBg);
        for (int r = 0; r < 9; ++r) vtest::Fill(g_song_list[27 + r], kBg);
        for (size_t i = 0; i < 1280u * 720u; ++i) g_tbuf[i] = kBg;
        NEXUS_Surface_Flush(g_surface_tbuf);
        for (int i = 0; i < 9; ++i) vtest::Fill(g_surface_song_list_ico[i], IconColour(i));
        vtest::Fill(g_page_bar, kKnob);
        vtest::Fill(g_singer_slide_area[3], kEmpty);
        vtest::Fill(g_show_strings[7], kCaret);
        g_show_page_save_background_flag = 0;
        save_bar_rang_flag = 0;
        g_first_show_song_list_effect_flag = 0;
        g_show_song_list_type = 0;
        g_show_song_list_num_flag = 0;
        g_pip_status = 1;
        g_cur_mousex = 1200;  // the pointer away from the list
        g_cur_mousey = 680;
        saved_buffer_ = g_SongBuffer;
        saved_singers_ = g_SingerData;
        saved_basic_ = g_basic_setting;
        saved_setup_ = g_SetupData;
        KX20_CUR_PROC = nullptr;
    }
    void TearDown() override {
        g_SongBuffer = saved_buffer_;
        g_SingerData = saved_singers_;
        g_basic_setting = saved_basic_;
        g_SetupData = saved_setup_;
        VGA_SongListCount = 0;
        VGA_SingerListCount = 0;
        g_pip_status = 0;
        ctest_classic::ForgetScreens();
        Host_SetClockSpeed(1000);
    }
    // A catalogue list of n songs named "S<k>" (language '6' for the Korean ones, named "K").
    void Songs(int n, const std::vector<int>& korean = {}) {
        songs_.assign(size_t(n), SongData{});
        for (int k = 0; k < n; ++k) {
            SongData& d = songs_[size_t(k)];
            memset(&d, 0, sizeof d);
            char number[12];
            snprintf(number, sizeof number, "%08d", k % 100000000);
            memcpy(d.number, number, 8);
            d.language = '1';
            d.name[0] = 'S';
            for (int kk : korean)
                if (kk == k) d.language = '6', d.name[0] = 'K';
            search_song_result[k] = k;
        }
        g_SongBuffer = songs_.data();
        VGA_SongListCount = n;
        VGA_SongTPage = (n + 8) / 9;
        VGA_Current_Page = 0;
    }
    void Singers(int n) {
        singers_.assign(size_t(n), SingerData{});
        for (int k = 0; k < n; ++k) {
            char code[5];
            snprintf(code, sizeof code, "%04d", k % 10000);
            memcpy(singers_[size_t(k)].code, code, 4);
            memset(singers_[size_t(k)].name, ' ', 10);
            singers_[size_t(k)].name[0] = 'S';
            search_singer_result[k] = k;
        }
        g_SingerData = singers_.data();
        VGA_SingerListCount = n;
        VGA_SingerCurrent_Page = 0;
    }
    boxtest::TempRoot root_;
    vtest::Answerer scroller_{g_control_msg, {{1, 3}, {2, 0}}};
    std::vector<SongData> songs_;
    std::vector<SingerData> singers_;
    SongData* saved_buffer_;
    SingerData* saved_singers_;
    BasicSetting saved_basic_;
    SetupData saved_setup_;
};

}  // namespace ctest_classic_lists
