// The classic input panels' keys: the key under the pointer lit and the one lit
// before put back, per panel family, and the keys redrawn normal or grey by
// the panel's mask. Sheet frame k is coloured k + 1 so a pixel names its frame.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "box_test.h"
#include "catalogue/song_query.h"
#include "classic_rig.h"
#include "core/core_services.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace {

constexpr uint32_t kBackground = 0xFF505050, kWork = 0xFF0A0A0A;

// Frame 0 gives 0xFF000001 and frame 78, the last of the largest sheet here, 0xFF00004F, so no
// frame colour equals kWork or kBackground and a sampled pixel tells a drawn key from an untouched
// one.
uint32_t FrameColour(int k) { return 0xFF000000u | uint32_t(k + 1); }

// Puts its own coordinates in the shared position tables and a coloured sheet behind
// g_malloc_point, then reads the result back from the work buffer g_tbuf.
class ClassicKeys : public ::testing::Test {
  protected:
    // The global tables, the sheet pointer and the navigation flag are saved before anything is
    // overwritten, because TearDown copies them back for later tests.
    void SetUp() override {
        vtest::ClassicSurfacesUp(50);
        memcpy(number_, VGA_Number, sizeof number_);
        memcpy(spare_, VGA_Spare, sizeof spare_);
        memcpy(strokes_, VGA_SongStrokeP, sizeof strokes_);
        memcpy(words_, VGA_SongWordCountP, sizeof words_);
        memcpy(korea_, VGA_Korea_word, sizeof korea_);
        saved_sheet_ = g_malloc_point;
        saved_navigation_ = g_vga_navigation_flag;
        // Four digit keys to a row, 90 apart, rows 60 apart: key 9 lands at x = 880 + 90 * 1 =
        // 970, y = 300 + 60 * 2 = 420. The tests read their positions from the same table, so
        // layout and checks cannot drift apart.
        for (int i = 0; i < 10; ++i) VGA_Number[i][0] = int16_t(880 + 90 * (i % 4)), VGA_Number[i][1] = int16_t(300 + 60 * (i / 4));
        for (int i = 0; i < 26; ++i) VGA_Spare[i][0] = int16_t(880 + 54 * (i % 7)), VGA_Spare[i][1] = int16_t(290 + 54 * (i / 7));
        for (int i = 0; i < 5; ++i) VGA_SongStrokeP[i][0] = int16_t(880 + 60 * i), VGA_SongStrokeP[i][1] = 300;
        for (int i = 0; i < 8; ++i)
            VGA_SongWordCountP[i][0] = int16_t(880 + 110 * (i % 3)), VGA_SongWordCountP[i][1] = int16_t(300 + 72 * (i / 3));
        for (int i = 0; i < 14; ++i) VGA_Korea_word[i][0] = int16_t(880 + 60 * (i % 6)), VGA_Korea_word[i][1] = int16_t(300 + 60 * (i / 6));
        // List background and work buffer get different colours, so a pixel shows whether the
        // background was put back there or nothing was drawn at all.
        vtest::Fill(g_tmp_tbuf[4], kBackground);
        for (int i = 0; i < 1280 * 720; ++i) g_tbuf[i] = kWork;
        // The loop above wrote through the CPU, so the cache is flushed before the graphics
        // hardware uses the surface.
        NEXUS_Surface_Flush(g_surface_tbuf);
        g_current_search_type = 2;
        g_VGA_Current_Language = '1';
        // -1 stands for no key lit, so the first light call of a test has no earlier key to put
        // back.
        g_old_light_index = -1;
        g_item_range = 2;
    }
    // The sheet pointer goes back here, before the fixture's sheet_ vector is destroyed, so the
    // global does not keep pointing into freed memory.
    void TearDown() override {
        memcpy(VGA_Number, number_, sizeof number_);
        memcpy(VGA_Spare, spare_, sizeof spare_);
        memcpy(VGA_SongStrokeP, strokes_, sizeof strokes_);
        memcpy(VGA_SongWordCountP, words_, sizeof words_);
        memcpy(VGA_Korea_word, korea_, sizeof korea_);
        g_malloc_point = saved_sheet_;
        g_vga_navigation_flag = saved_navigation_;
        g_old_light_index = -1;
        g_current_search_type = 0;
        Host_SetClockSpeed(1000);
    }
    // A loaded sheet of `frames` frames of w x h.
    void Sheet(int size, int frames) {
        // The frame size comes from the panel's icon-size row, and frames lie one after another
        // without padding: pixel p of frame k is at k * w * h + p.
        const int w = VGA_Navigation_Icon_Size[size][0], h = VGA_Navigation_Icon_Size[size][1];
        sheet_.assign(size_t(frames) * w * h, 0);
        for (int k = 0; k < frames; ++k)
            for (int p = 0; p < w * h; ++p) sheet_[size_t(k) * w * h + p] = FrameColour(k);
        // Set after the fill because assign may move the storage, which would leave a pointer from
        // an earlier call dangling. The vector keeps ownership.
        g_malloc_point = sheet_.data();
    }
    // Reads one pixel of the work buffer, whose rows are 1280 pixels long. No bounds check, so x
    // and y must lie on the 1280 x 720 surface.
    static uint32_t Work(int x, int y) { return g_tbuf[size_t(y) * 1280 + x]; }
    boxtest::TempRoot root_;
    std::vector<uint32_t> sheet_;
    // The array dimensions also set how many bytes SetUp and TearDown copy, so they have to match
    // the global tables.
    int16_t number_[10][4], spare_[26][4], strokes_[5][2], words_[8][4], korea_[14][4];
    void* saved_sheet_;
    int saved_navigation_;
};

TEST_F(ClassicKeys, TheLitDigitMovesAndGoesBackToItsNormalFrame) {
    Sheet(3, 30);
    g_vga_navigation_flag = 4;
    // Samples 5 pixels inside the key's corner, clear of its edge.
    auto key = [](int i) { return Work(VGA_Number[i][0] + 5, VGA_Number[i][1] + 5); };
    // Frames follow the digit, not the key: key i shows digit (i + 1) % 10, and lit frames start
    // at 20. Key 9 is therefore frame 20 when lit and 0 when normal, key 0 frames 21 and 1.
    KX20_Show_Light_Ico(4, 9);  // the tenth key is digit 0
    EXPECT_EQ(key(9), FrameColour(20));
    EXPECT_EQ(g_old_light_index, 9);
    KX20_Show_Light_Ico(4, 0);
    EXPECT_EQ(key(9), FrameColour(0)) << "put back";
    EXPECT_EQ(key(0), FrameColour(21));
    // The lit key again: nothing redrawn.
    g_tbuf[size_t(VGA_Number[0][1] + 5) * 1280 + VGA_Number[0][0] + 5] = 0xFFABCDEF;
    // The odd colour planted in the key survives only if the call returns without drawing.
    KX20_Show_Light_Ico(4, 0);
    EXPECT_EQ(key(0), 0xFFABCDEFu);
    // -2 names no key: the lit one goes back to normal and the index returns to -1.
    KX20_Show_Light_Ico(4, -2);
    EXPECT_EQ(key(0), FrameColour(1));
    EXPECT_EQ(g_old_light_index, -1);
    // Outside the panel's range nothing is lit.
    g_item_range = 1;
    KX20_Show_Light_Ico(4, 3);
    EXPECT_EQ(g_old_light_index, -1);
    EXPECT_EQ(key(3), kWork);
    // The lit key shows on the screen too.
    g_item_range = 2;
    KX20_Show_Light_Ico(4, 5);
    // The top byte is masked off on both sides, so the alpha value on the display does not matter.
    // Key 5 is digit 6, hence frame 26.
    EXPECT_EQ(vtest::Display()[size_t(VGA_Number[5][1] + 5) * 1280 + VGA_Number[5][0] + 5] & 0xFFFFFF,
              FrameColour(21 + 5) & 0xFFFFFF);
}

// Key 1 is used in each family, so its frame is the family's offset plus one: lit frames start at
// 52 for letters, 5 for strokes, 16 for word counts and 28 for Korean.
TEST_F(ClassicKeys, EachFamilyHasItsPlacesAndFrames) {
    struct Case {
        const char* name;
        int navigation, size, frames;
        bool korean;
        int16_t* place;  // x, y of key 1
        int lit, normal;  // frames of key 1
    } cases[] = {
        {"letters", 2, 0, 79, false, VGA_Spare[1], 53, 1},
        {"strokes", 1, 1, 15, false, VGA_SongStrokeP[1], 6, 1},
        {"word counts", 3, 2, 24, false, VGA_SongWordCountP[1], 17, 1},
        {"korean", 2, 4, 42, true, VGA_Korea_word[1], 29, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet(c.size, c.frames);
        g_vga_navigation_flag = c.navigation;
        // Letters and Korean share navigation 2. List type 3 with language '6' selects the Korean
        // places and frames.
        g_current_search_type = c.korean ? 3 : 2;
        g_VGA_Current_Language = c.korean ? '6' : '1';
        KX20_Show_Light_Ico(c.navigation, 1);
        EXPECT_EQ(Work(c.place[0] + 3, c.place[1] + 3), FrameColour(c.lit));
        KX20_Show_Light_Ico(c.navigation, -2);
        EXPECT_EQ(Work(c.place[0] + 3, c.place[1] + 3), FrameColour(c.normal));
    }
}

TEST_F(ClassicKeys, WithoutASheetNothingIsDrawn) {
    g_malloc_point = nullptr;
    g_vga_navigation_flag = 4;
    // A key is marked lit although no sheet is loaded, to show that putting it back still resets
    // the index without reading frames.
    g_old_light_index = 3;
    KX20_Show_Light_Ico(4, -2);
    EXPECT_EQ(g_old_light_index, -1);
    KX20_Show_Light_Ico(4, 2);
    EXPECT_EQ(Work(VGA_Number[2][0] + 5, VGA_Number[2][1] + 5), kWork);
    KX20_Change_To_Gray(0);
    EXPECT_EQ(Work(VGA_Number[2][0] + 5, VGA_Number[2][1] + 5), kWork);
}

// A set mask bit means a normal key, a clear one a grey key. With mask 0x5, letter key 2 keeps
// frame 2 while letter key 1 becomes 1 + 26 = 27.
TEST_F(ClassicKeys, GreyKeysFollowTheMask) {
    struct Case {
        const char* name;
        int navigation, size, frames, keys, grey;
        uint32_t* mask;
        bool restores;
        // Plain function pointers suffice since the lambdas capture nothing. They hide that the
        // tables differ in row width and that digits number their bits differently from their
        // keys.
        int16_t (*place)(int i, int axis);
        int (*bit)(int i);
    } cases[] = {
        {"digits", 4, 3, 30, 10, 10, &g_number_mask_bit, true, [](int i, int a) { return VGA_Number[i][a]; },
         [](int i) { return (i + 1) % 10; }},
        {"letters", 2, 0, 79, 26, 26, &g_spare_mask_bit, true, [](int i, int a) { return VGA_Spare[i][a]; },
         [](int i) { return i; }},
        {"strokes", 1, 1, 15, 5, 10, &g_bihua_mask_bit, false, [](int i, int a) { return VGA_SongStrokeP[i][a]; },
         [](int i) { return i; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes what the previous family drew, otherwise its pixels could satisfy or spoil the
        // checks of this one.
        for (int i = 0; i < 1280 * 720; ++i) g_tbuf[i] = kWork;
        Sheet(c.size, c.frames);
        g_vga_navigation_flag = c.navigation;
        *c.mask = 0;
        g_tmp_mask_bit = 0x5;  // bits 0 and 2
        // Argument 1 copies g_tmp_mask_bit into the panel's own mask before drawing; the call with
        // 0 further down redraws from the stored mask.
        KX20_Change_To_Gray(1);
        EXPECT_EQ(*c.mask, 0x5u) << "the new mask taken";
        for (int i = 0; i < c.keys; ++i) {
            const int b = c.bit(i);
            const int normal = b == 0 || b == 2;
            // Digits pick their frame by bit, the others by key. Digit key 0 has bit 1, which is
            // clear in 0x5, so it shows frame 1 + 10 = 11; key 9 has bit 0 and shows frame 0.
            const int frame = (c.navigation == 4 ? b : i) + (normal ? 0 : c.grey);
            EXPECT_EQ(Work(c.place(i, 0) + 2, c.place(i, 1) + 2), FrameColour(frame)) << "key " << i;
        }
        // The panel area outside the keys: the list background, or left as it was for strokes.
        EXPECT_EQ(Work(1250, 580), c.restores ? kBackground : kWork);
        // Differs from the stored 0x5, so wrongly taking it would show in the next check.
        g_tmp_mask_bit = 0;
        KX20_Change_To_Gray(0);
        EXPECT_EQ(*c.mask, 0x5u) << "the stored mask kept";
    }
}

TEST_F(ClassicKeys, WordCountsAndKoreanHaveNoGreyKeys) {
    // A sheet is loaded so that an undrawn key comes from the panel family and not from a null
    // sheet.
    Sheet(2, 24);
    g_vga_navigation_flag = 3;
    KX20_Change_To_Gray(0);
    EXPECT_EQ(Work(VGA_SongWordCountP[0][0] + 2, VGA_SongWordCountP[0][1] + 2), kWork);
    g_vga_navigation_flag = 2;
    g_current_search_type = 3;
    g_VGA_Current_Language = '6';
    g_spare_mask_bit = 0;
    // With the stored letter mask at 0, any copy of these bits into it would be seen, even though
    // Korean shares navigation 2 with the letters.
    g_tmp_mask_bit = 7;
    Sheet(4, 42);
    KX20_Change_To_Gray(1);
    EXPECT_EQ(g_spare_mask_bit, 0u);
    EXPECT_EQ(Work(VGA_Korea_word[0][0] + 2, VGA_Korea_word[0][1] + 2), kWork);
}

}  // namespace
