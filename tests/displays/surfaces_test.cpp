// The second display's surface sets: sizes, fills, picture files and freeing.
#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "nexus_memory.h"
#include "nexus_platform.h"
#include "vga/vga.h"

namespace {

// The pitch counts bytes, so the row offset is added to a byte pointer before the cast to 32-bit
// pixels. Nothing checks the range: x and y must lie inside the surface, and mem must already be
// filled in.
uint32_t px(const VGA_Surface& s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch)[x];
}

// Asks the surface itself for its size, so the tests compare what was really created. The surface
// must exist; a freed set has a null handle.
std::pair<int, int> size_of(const VGA_Surface& s) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s.surface, &cs);
    return {cs.width, cs.height};
}

// Walks width by height and leaves out bytes between the row's end and the pitch, so row padding
// can't fail a check.
bool all_are(const VGA_Surface& s, uint32_t v) {
    auto [w, h] = size_of(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px(s, x, y) != v) return false;
    return true;
}

// A raw picture of n pixels whose pixel i is base + i.
std::string raw(size_t n, uint32_t base) {
    // Four bytes a pixel, with no header in front of the first one.
    std::string out(n * 4, '\0');
    for (size_t i = 0; i < n; ++i) {
        // The ramp makes a pixel's value tell its place in the file, so one read shows both which
        // file was used and which offset landed there.
        uint32_t v = base + uint32_t(i);
        memcpy(&out[i * 4], &v, 4);
    }
    return out;
}

// Free bytes of heap 0 only, so memory taken from another heap would not show in the comparisons.
unsigned heap_free() {
    NEXUS_PlatformConfiguration config;
    NEXUS_Platform_GetConfiguration(&config);
    NEXUS_MemoryStatus st{};
    NEXUS_Heap_GetStatus(config.heap[0], &st);
    return st.free;
}

// The setup index picks a slot of VGA_BG, and the slot holds the folder number. The three globals
// are not put back, so each test selects its own skin before creating anything.
void select_skin(uint8_t index, uint8_t folder, char language) {
    g_SetupData.VGA_BG = index;
    g_SetupData.Language = language;
    VGA_BG[index] = folder;
}

}  // namespace

TEST(SurfaceSets, PointerFilesByTheSkinSet) {
    boxtest::TempRoot root;
    // t = 0 gives alpha 254, t = 127 alpha 0; R, G, B are kept.
    std::string normal, over;
    // 1024 pixels fill the 32x32 pointer. The bytes are t, R, G, B: pixel 5 is 0, 11, 22, 05 in
    // hex and is expected as 0xFE112205, and pixel 1023 ends in 1023 & 0xFF = FF.
    for (int i = 0; i < 1024; ++i) {
        normal += std::string{char(0), char(0x11), char(0x22), char(i & 0xFF)};
        over += std::string{char(127), char(0x44), char(0x55), char(0x66)};
    }
    root.write("/mnt/vod_tarn/kx20/data/mouse2", normal);
    root.write("/mnt/vod_tarn/kx20/data/mouse3", over);
    // 100 bytes are 25 pixels of the 1024 needed.
    root.write("/mnt/vod_tarn/kx20/data/mouse", normal.substr(0, 100));  // short
    struct {
        uint8_t folder;
        bool pictures;
    } const cases[] = {{2, true}, {3, true}, {1, false}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.folder));
        select_skin(2, c.folder, '0');
        KX20_Create_Mouse_Surface(0);
        ASSERT_NE(g_mouse_surface.surface, nullptr);
        EXPECT_EQ(size_of(g_mouse_surface), std::make_pair(32, 32));
        // The backup surface is white for every folder, with or without pointer pictures.
        EXPECT_TRUE(all_are(g_mouse_surface_bak, 0xFFFFFFFF));
        if (c.pictures) {
            EXPECT_EQ(px(g_mouse_surface, 5, 0), 0xFE112205u);
            EXPECT_EQ(px(g_mouse_surface, 31, 31), 0xFE1122FFu);
            EXPECT_TRUE(all_are(g_mouse_surface1, 0x00445566u));
        } else {
            // Set 1's files are short or missing; set 4 has no pointer files: white squares.
            EXPECT_TRUE(all_are(g_mouse_surface, 0xFFFFFFFF));
            EXPECT_TRUE(all_are(g_mouse_surface1, 0xFFFFFFFF));
        }
        // Argument 0 makes the set and 1 frees it. The handles must return to null, so the next
        // folder's checks can't pass on surfaces left from this round.
        KX20_Create_Mouse_Surface(1);
        EXPECT_EQ(g_mouse_surface.surface, nullptr);
        EXPECT_EQ(g_mouse_surface1.surface, nullptr);
    }
}

TEST(SurfaceSets, BackgroundPicturesComeFromTheLanguageOrSkinFolder) {
    boxtest::TempRoot root;
    const size_t n = 1280 * 720;
    root.write("/mnt/vod_tarn/kx20/img3/english/one.pcx", raw(n, 0xFF000100));
    root.write("/mnt/vod_tarn/kx20/img3/cht/one.pcx", raw(n, 0xFF000200));
    root.write("/mnt/vod_tarn/kx20/img4/one.pcx", raw(n, 0xFF000400));
    root.write("/mnt/vod_tarn/kx20/img3/one.pcx", raw(n, 0xFF000300));
    // Its content would look right for all but the last pixel, so only a length check can turn it
    // away.
    root.write("/mnt/vod_tarn/kx20/img3/two.pcx", raw(n - 1, 0xFF000300));  // one pixel short
    struct {
        uint8_t index;
        char language;
        // The folder is 3 in all four cases. The language picks the picture for '2' and '1'; under
        // '0', index 2 expects the one in img4 and index 1 the one in img3, so the index counts as
        // well as the table entry.
        uint32_t first;
    } const cases[] = {{2, '2', 0xFF000100}, {2, '1', 0xFF000200}, {2, '0', 0xFF000400}, {1, '0', 0xFF000300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.index) << " " << c.language);
        select_skin(c.index, 3, c.language);
        KX20_Create_Tmp_Vga_Surface(0);
        EXPECT_EQ(px(g_tmp_tbuf[2], 0, 0), c.first);
        // The last pixel is 719 * 1280 + 1279 = 921599 = n - 1, so a picture cut off or shifted on
        // the way fails here.
        EXPECT_EQ(px(g_tmp_tbuf[2], 1279, 719), c.first + uint32_t(n - 1));
        EXPECT_TRUE(all_are(g_tmp_tbuf[0], 0));
        EXPECT_TRUE(all_are(g_tmp_tbuf[1], 0));
        EXPECT_TRUE(all_are(g_tmp_tbuf[4], 0xFFFFFFFF));  // missing three.pcx
        KX20_Create_Tmp_Vga_Surface(1);
    }
    // Index 1 with language '0' reads from img3, the folder that holds the short two.pcx. One
    // missing pixel turns the whole surface white; no partial picture is kept.
    select_skin(1, 3, '0');
    KX20_Create_Tmp_Vga_Surface(0);
    EXPECT_TRUE(all_are(g_tmp_tbuf[3], 0xFFFFFFFF));  // the short two.pcx
    KX20_Create_Tmp_Vga_Surface(1);
}

TEST(SurfaceSets, ALongerPictureFillsOnlyItsSurfaceAndTipsAreReadBlockByBlock) {
    boxtest::TempRoot root;
    select_skin(1, 2, '0');
    // 374 rows for a surface of 300. The widths agree, so the surface's last pixel must be file
    // pixel 617 * 300 - 1 = 185099, and the other 74 rows are dropped.
    root.write("/mnt/vod_tarn/kx20/img2/collection.pcx", raw(617 * 374, 0x80000000));
    // Ten tips of 53x32 stored one after another, 1696 pixels each, so tip 2 starts at pixel 3392.
    root.write("/mnt/vod_tarn/kx20/img2/data/tip9.dat", raw(10 * 53 * 32, 0x01000000));
    root.write("/mnt/vod_tarn/kx20/img2/data/tip91.dat", raw(53 * 32, 0x02000000));
    root.write("/mnt/vod_tarn/kx20/img2/yibo.pcx", raw(85 * 32, 0x03000000));
    KX20_Create_Vga_Common_Ico_Surface(0);
    EXPECT_EQ(size_of(g_collection[0]), std::make_pair(617, 300));
    EXPECT_EQ(px(g_collection[0], 616, 299), 0x80000000u + 617 * 300 - 1);
    EXPECT_EQ(px(g_common_ico_tip[0], 0, 0), 0x01000000u);
    EXPECT_EQ(px(g_common_ico_tip[2], 0, 0), 0x01000000u + 2 * 53 * 32);
    EXPECT_EQ(px(g_common_ico_tip[1], 0, 0), 0x02000000u);  // tip91.dat replaces tip 1
    EXPECT_EQ(size_of(g_surface_song_list_ico[6]), std::make_pair(85, 32));
    EXPECT_EQ(px(g_surface_song_list_ico[6], 84, 31), 0x03000000u + 85 * 32 - 1);
    EXPECT_TRUE(all_are(g_surface_song_list_ico[0], 0xFFFFFFFF));
    EXPECT_EQ(size_of(g_others_nav_light[5]), std::make_pair(80, 51));
    EXPECT_EQ(size_of(g_surface_tmp[2]), std::make_pair(108, 70));
    EXPECT_EQ(size_of(g_navagation), std::make_pair(382, 310));
    // A block put here by hand shows that freeing this set also frees g_malloc_point1 and sets it
    // to null.
    NEXUS_Memory_Allocate(1000, nullptr, &g_malloc_point1);
    KX20_Create_Vga_Common_Ico_Surface(1);
    EXPECT_EQ(g_collection[0].surface, nullptr);
    EXPECT_EQ(g_malloc_point1, nullptr);
}

TEST(SurfaceSets, SizesFromTheLayoutTablesAndFreeingGivesTheMemoryBack) {
    boxtest::TempRoot root;
    select_skin(1, 1, '0');
    // Taken before the first set is made, as the level that freeing must restore.
    const unsigned before = heap_free();
    KX20_Create_Singer_List_Surface(0);
    KX20_Create_Vga_Handwrite_Surface(0);
    KX20_Create_Vga_Rotation_Surface(0);
    KX20_Create_Song_List_Surface(0);
    KX20_Create_Show_Strings_Surface(0);
    KX20_Create_Show_Page_Surface(0);
    EXPECT_EQ(size_of(g_singer_slide_area[3]), std::make_pair(744, 388));
    EXPECT_TRUE(all_are(g_singer_slide_area[0], 0));
    EXPECT_EQ(size_of(g_page_range), std::make_pair(58, 442));
    EXPECT_TRUE(all_are(g_singer_picture_base, 0xFFFFFFFF));  // singerbase.pcx missing
    EXPECT_EQ(size_of(g_handwrite_words_area), std::make_pair(280, 53));
    EXPECT_EQ(size_of(g_rotation_tbuf[1]), std::make_pair(535, 300));
    EXPECT_EQ(size_of(g_song_list[35]), std::make_pair(512, 32));
    EXPECT_EQ(size_of(g_show_strings[7]), std::make_pair(32, 8));
    EXPECT_TRUE(all_are(g_show_page[1], 0xFFFFFFFF));
    // Shows that the sets do draw on heap 0; without this the equality after freeing could hold
    // for no reason.
    EXPECT_LT(heap_free(), before);
    for (auto maker : {KX20_Create_Singer_List_Surface, KX20_Create_Vga_Handwrite_Surface,
                       KX20_Create_Vga_Rotation_Surface, KX20_Create_Song_List_Surface,
                       KX20_Create_Show_Strings_Surface, KX20_Create_Show_Page_Surface})
        maker(1);
    EXPECT_EQ(heap_free(), before);
    // Freeing sets that were never made, or twice, does nothing.
    for (auto maker : {KX20_Create_Singer_List_Surface, KX20_Create_Vga_Rotation_Surface, KX20_Create_Mouse_Surface,
                       KX20_Create_Vga_Common_Ico_Surface, KX20_Create_Tmp_Vga_Surface})
        maker(1);
    // Some of these sets were freed just above and others were not made in this test. A handle
    // released twice or a wrong count would move the free size.
    EXPECT_EQ(heap_free(), before);
}

TEST(SurfaceSets, ASkinIndexBeyondTheTableHasNoFolder) {
    g_SetupData.VGA_BG = 200;
    EXPECT_EQ(VGA_Skin_Number(), 0);
    // An index inside the table returns its entry, so the 0 above comes from the range and not
    // from a fixed answer.
    g_SetupData.VGA_BG = 5;
    VGA_BG[5] = 3;
    EXPECT_EQ(VGA_Skin_Number(), 3);
}
