// Screen-framework helpers: singers per page, the finger slide, the new-song
// marks of the cloud list and the stars.
#include <gtest/gtest.h>

#include <algorithm>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "effects3d/opengl_es20.h"
#include "kx20_vga/kx20_vga.h"
#include "network/network.h"
#include "pictures.h"
#include "vga_rig.h"

// The cases set the globals that get_singer_limit reads. Interface 1 has eight singers a page,
// while interface 2 takes the size from singer.tiles: 17 gives 8 + 8 + 1, and 13 with six tiles
// gives 6 + 6 + 1.
TEST(SingerLimit, FullPagesThenTheRest) {
    const struct {
        uint8_t interface;
        int tiles, count, pages;
        std::vector<int> want;
    } cases[] = {
        {1, 0, 17, 3, {8, 8, 1}}, {1, 0, 16, 2, {8, 8}}, {2, 6, 13, 3, {6, 6, 1}},
        {2, 0, 13, 3, {0, 0, 0}},  // third generation before the page's pictures: no page size
    };
    for (const auto& c : cases) {
        g_SetupData.VGA_BG = c.interface;
        singer.tiles = c.tiles;
        VGA_SingerListCount = c.count;
        VGA_SingerTPage = c.pages;
        for (int page = 0; page < c.pages; ++page) EXPECT_EQ(get_singer_limit(page), c.want[page]) << c.count << " " << page;
    }
    // There is no fixture here, so the interface and tile count are put back by hand for the tests
    // that follow.
    g_SetupData.VGA_BG = 1;
    singer.tiles = 0;
}

TEST(SongSlide, TheLargerComponentOfAMoveBeyondTenPixelsTurnsThePage) {
    // Right is 0, left 1, down 2 and up 3. A move of 10, 10 is still too short, as one component
    // must exceed ten. With equal components, as in -20, 20, the horizontal one wins.
    const struct {
        int dx, dy;
        int direction;  // -1 nothing
    } cases[] = {{11, 3, 0}, {10, 10, 255}, {-12, 5, 1}, {4, 30, 2}, {8, -11, 3}, {-20, 20, 1}, {0, 0, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        // A slide started by the case before leaves render_3d_on and frame_count set, and a
        // running effect blocks a new slide.
        render_3d_on = 0;
        frame_count = -3;
        slide_direction = 255;
        VGA_SongTPage = 2;
        // The release forgets the point of the previous case. The first press then sets a new
        // starting point, and the second is measured from it.
        g_msflag = 8;
        Song_slide_proc();
        g_msflag = 9;
        g_cur_mousex = 500, g_cur_mousey = 300;
        Song_slide_proc();
        EXPECT_EQ(g_save_mousex, 500);
        g_cur_mousex = 500 + c.dx, g_cur_mousey = 300 + c.dy;
        Song_slide_proc();
        // A slide started: its direction and the effect's start mark.
        if (c.direction != 255) {
            EXPECT_EQ(int(direction), c.direction);
            EXPECT_EQ(frame_count, totalDrawCount);
        } else {
            EXPECT_EQ(frame_count, -3);
        }
        EXPECT_EQ(render_3d_on, c.direction == 255 ? 0 : 1);
    }
    // One page, a running effect, a press outside the list: nothing; a release forgets the point.
    render_3d_on = 0;
    slide_direction = 255;
    g_msflag = 9;
    // The last case left 500, 300 as the starting point, so this is a move of 100, 20. It would
    // turn the page if there were more than one.
    g_cur_mousex = 600, g_cur_mousey = 320;
    VGA_SongTPage = 1;
    Song_slide_proc();
    EXPECT_EQ(render_3d_on, 0);
    VGA_SongTPage = 2;
    frame_count = 5;
    Song_slide_proc();
    EXPECT_EQ(render_3d_on, 0);
    frame_count = -3;
    g_msflag = 8;
    Song_slide_proc();
    EXPECT_EQ(g_save_mousex, -1);
    g_msflag = 9;
    // With no point remembered, a press at this height must not become a starting point, so the
    // saved x stays at -1.
    g_cur_mousey = 100;  // above the list
    Song_slide_proc();
    EXPECT_EQ(g_save_mousex, -1);
    g_msflag = 0;
}

namespace {

// A 173-byte line of the 8-digit list: the number, blanks, CR LF at 171.
std::string line8(const std::string& number) {
    // 8 digits, 2 letters and 161 blanks make 171 bytes, so CR LF lands at 171 and the line is 173
    // long. The number must have eight digits for this to hold.
    std::string l = number + "R2" + std::string(161, ' ');
    l += "\r\n";
    return l;
}

}  // namespace

TEST(NewSongMarks, CloudSongsOnTheServersListAreMarked) {
    boxtest::TempRoot root;
    // Working memory lent to the marking code through a global pointer, which is cleared at the
    // end before the vector goes.
    std::vector<uint8_t> work(68000);
    g_SongData_For_Top_Or_Other = work.data();
    std::vector<SongData> cloud(4);
    const char* numbers[4] = {"20000001", "20000002", "20000003", "20000004"};
    for (int i = 0; i < 4; ++i) {
        memset(&cloud[i], ' ', sizeof cloud[i]);
        memcpy(cloud[i].number, numbers[i], 8);
    }
    // The cloud list is shared, so pointer and count are swapped together under its mutex. The old
    // pair is put back the same way before the local records are destroyed.
    pthread_mutex_lock(&cloud_buffer_muex);
    SongData* saved = g_SongData_For_Server;
    const int saved_count = g_CloudSong;
    g_SongData_For_Server = cloud.data();
    g_CloudSong = 4;
    pthread_mutex_unlock(&cloud_buffer_muex);
    auto marks = [&] {
        std::string m;
        // Byte 66 of a record carries the mark. The records were filled with blanks, so 255 there
        // can come from the marking alone.
        for (const SongData& s : cloud) m += reinterpret_cast<const uint8_t*>(&s)[66] == 255 ? '*' : '.';
        return m;
    };

    root.write("/mnt/vod_tarn/newsong_server.txt", "");
    mark_server_new_song();
    EXPECT_EQ(marks(), "....");
    // Out of order on the server's list, with a number the cloud does not hold.
    root.write("/mnt/vod_tarn/newsong_server.txt", line8("20000004") + line8("99999999") + line8("20000002"));
    mark_server_new_song();
    EXPECT_EQ(marks(), ".*.*");

    pthread_mutex_lock(&cloud_buffer_muex);
    g_SongData_For_Server = saved;
    g_CloudSong = saved_count;
    pthread_mutex_unlock(&cloud_buffer_muex);
    g_SongData_For_Top_Or_Other = nullptr;
}

TEST(Stars, ASeedGivesTheSameStarsAndListsAndFullScreenHaveNone) {
    boxtest::TempRoot root;
    vtest::SecondDisplayUp();
    // The picture file is the raw frames one after another, all frames of type 0 first, then type
    // 1, up to type 7.
    std::string stars;
    for (int type = 0; type < 8; ++type)
        for (int f = 0; f < kx20pictures::kStarFrames; ++f) stars += vtest::Raw(kx20pictures::StarFrame(type, f));
    root.write("/mnt/vod_tarn/kx20/img1/xingxing.pcx", stars);
    auto play = [](uint32_t seed) {
        // A flat colour under the stars lets the checks treat any pixel that differs from
        // 0xFF102030 as part of a star.
        vtest::Fill(g_tmp_tbuf[0], 0xFF102030);
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0,
                         &g_surface_tbuf, 0, 0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        XingXing_Seed(seed);
        for (int step = 0; step < 3; ++step) {
            XingXing_disp();
            // Time has to pass between the steps so that the picture can move on from one to the
            // next.
            Host_SleepMs(100);
        }
        return std::vector<uint32_t>(g_tbuf, g_tbuf + 1280 * 720);
    };
    g_vga_picture_index = 1;
    g_pip_status = 0;
    const std::vector<uint32_t> a = play(7), b = play(7), c = play(8);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // Stars show only in their two slots: left of x 260 and right of x 1000, above y 500.
    int drawn = 0;
    // The loops go over the whole frame, so a star pixel outside the two side slots fails, and the
    // count proves that the equal pictures above were not just empty.
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if (a[size_t(y) * 1280 + x] != 0xFF102030u) {
                ++drawn;
                ASSERT_TRUE((x < 260 || x >= 1000) && y < 630) << x << "," << y;
            }
    EXPECT_GT(drawn, 100);
    // Each turn changes one condition: picture index 3 with g_pip_status 0, then index 1 with
    // g_pip_status 2. Either must leave the flat colour untouched.
    for (int index : {3, 1}) {
        g_vga_picture_index = index;
        g_pip_status = index == 1 ? 2 : 0;
        std::vector<uint32_t> none = play(7);
        EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint32_t p) { return p == 0xFF102030u; })) << index;
    }
    g_vga_picture_index = 1;
    g_pip_status = 0;
}
