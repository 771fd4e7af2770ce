// Song pictures (JPEG decoder, index, defaults), the picture thread's
// requests, and the page arithmetic of the singer page and the top lists.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "host_control.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "kx20_vga/top_3th.h"
#include "pictures.h"
#include "program_fixture.h"

namespace {

// Only the value 1 selects greyscale; any other component count gives a colour picture. The fixed
// 0 is the same last argument that the decoder test passes to SongPictureColour, so the expected
// pixels can be computed instead of stored.
std::string encode(int w, int h, int components) { return kx20pictures::EncodeJpeg(w, h, 0, components == 1); }

// The rewind is needed because writing leaves the position at the end, where a decoder would read
// nothing. An empty string gives an empty file. The caller closes the stream, which also removes
// the temporary file.
FILE* memfile(const std::string& bytes) {
    FILE* f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    return f;
}

// The decoders receive a bare pointer and no size, so px must already hold the whole output: 84 x
// 86 x 4 = 28896 bytes for the small picture, 99 x 112 x 4 = 44352 for the big one.
int decode(const std::string& bytes, std::vector<uint8_t>& px, bool big) {
    FILE* f = memfile(bytes);
    const int rc = big ? norvo_show_song_pic_jpeg(px.data(), f) : show_song_pic_jpeg(px.data(), f);
    fclose(f);
    return rc;
}

// The sizes sit on both sides of each limit: 2000 is taken and 2001 refused, 84 x 86 is taken
// while 83 wide or 85 high is refused. The big decoder has its own minimum, so 84 x 86 fails
// there.
TEST(SongPictures, DecoderTakesOnlyWholePicturesOfTheRightSize) {
    struct Case {
        const char* what;
        std::string bytes;
        bool big;
        bool drawn;
    } cases[] = {
        {"400 x 300", encode(400, 300, 3), false, true},
        {"exactly 84 x 86", encode(84, 86, 3), false, true},
        {"2000 x 2000", encode(2000, 2000, 3), false, true},
        {"2001 wide", encode(2001, 90, 3), false, false},
        {"83 x 100 too narrow", encode(83, 100, 3), false, false},
        {"84 x 85 too low", encode(84, 85, 3), false, false},
        {"99 x 112 for the default", encode(99, 112, 3), true, true},
        {"84 x 86 too small for the default", encode(84, 86, 3), true, false},
        {"greyscale", encode(400, 300, 1), false, false},
        {"cut in half", encode(400, 300, 3).substr(0, 3000), false, false},
        {"not a JPEG", std::string(5000, 'x'), false, false},
        {"empty", std::string(), false, false},
    };
    for (const Case& c : cases) {
        const int w = c.big ? 99 : 84, h = c.big ? 112 : 86;
        // The 0xEE filling shows whether a refused picture wrote anything: a decoder that stored
        // rows as it went would spoil the buffer on the cut file before finding the end missing.
        std::vector<uint8_t> px(size_t(w) * h * 4, 0xEE);
        const int rc = decode(c.bytes, px, c.big);
        EXPECT_EQ(rc, c.drawn ? 0 : -1) << c.what;
        if (!c.drawn) {
            EXPECT_EQ(px, std::vector<uint8_t>(px.size(), 0xEE)) << c.what << ": pixels touched";
            continue;
        }
        // Top-left corner, bytes blue, green, red, 255 (JPEG is lossy: a small tolerance).
        int worst = 0;
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 5) {
                // The expected colour is taken at the same x and y as the output pixel, so a
                // picture scaled to fit, or cropped from its centre, would not match.
                const uint32_t want = kx20pictures::SongPictureColour(x, y, 0);
                const uint8_t* p = &px[(size_t(y) * w + x) * 4];
                EXPECT_EQ(p[3], 255);
                // Byte k is compared with bits 8k and up of the colour word: k = 0 is the lowest
                // byte, blue, and k = 2 is red. The largest difference over the sampled pixels is
                // kept and judged once after the loops.
                for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(p[k]) - int((want >> (8 * k)) & 0xFF)));
            }
        EXPECT_LT(worst, 16) << c.what;
    }
}

// Fields are padded with spaces and have no terminator, so number must supply at least 8
// characters. The cloud mark goes into the third background byte.
SongData song(const char* number, char dance = '0', char type = '1', char cloud = ' ') {
    SongData s;
    memset(&s, ' ', sizeof s);
    memcpy(s.number, number, 8);
    s.dance = dance;
    s.song_type = type;
    s.background[2] = cloud;
    return s;
}

TEST(SongPictures, IndexWordsAndDefaults) {
    // Keys 0..4: -1, offset 10, -2, past the data, offset 0.
    std::string index;
    // Each word takes 4 bytes, so key n starts at byte 4n. The five words fill 20 bytes, which
    // puts key 5 just past the end of the index.
    for (int32_t w : {-1, 10, -2, 5000, 0}) index.append(reinterpret_cast<const char*>(&w), 4);
    FILE* f = memfile(index);
    const long data_size = 100;
    struct Case {
        const char* number;
        long want;
    } cases[] = {{"00000000", -1}, {"00000001", 10}, {"00000002", -1}, {"00000003", -1},
                 {"00000004", 0},  {"00000005", -1}, {"12345678", -1}, {"0009999x", -1}};
    // Offset 0 is a valid answer, so "no picture" has to be -1. Key 3 reads 5000, beyond the 100
    // data bytes, and is refused like the negative words.
    for (const Case& c : cases) EXPECT_EQ(song_pic_offset(song(c.number), f, data_size), c.want) << c.number;
    fclose(f);
    EXPECT_EQ(song_pic_key(song("00012345")), 12345);
    // The last five digits equal those of the number above, yet there is no key: the leading
    // digits count too and are not simply cut off.
    EXPECT_EQ(song_pic_key(song("10012345")), -1);
    struct Kind {
        char dance, type;
        const char* file;
    } kinds[] = {{'3', '3', "dance.jpg"}, {'8', '1', "dance.jpg"}, {'9', '3', "movie.jpg"},
                 {'0', '5', "revolution.jpg"}, {'0', '1', "normal.jpg"}, {' ', ' ', "normal.jpg"}};
    for (const Kind& k : kinds) {
        const std::string path = song_default_picture(song("00000001", k.dance, k.type));
        // Only the name after the last slash is compared, so the directory may change without
        // breaking this.
        EXPECT_EQ(path.substr(path.rfind('/') + 1), k.file) << k.dance << k.type;
    }
}

class PictureThread : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        // The flag is a global shared with the picture thread. 102 is a code the picture step
        // leaves alone, so no case starts with a request pending.
        g_songlist_pic_flag = 102;
    }
    void TearDown() override { g_songlist_pic_flag = 102; }
};

TEST_F(PictureThread, LastSongPageHoldsTheRemainder) {
    struct Case {
        int count, page, pages, want_limit;
    } cases[] = {{20, 2, 3, 2}, {20, 0, 3, 20}, {18, 1, 2, 9}, {9, 0, 1, 9}};
    for (const Case& c : cases) {
        g_singer_song_mode = 0;
        // The page count goes in the upper 16 bits and the page index in the lower. The limit goes
        // in as the song count and, for the last page, comes back as its rows: 20 songs, page 2 of
        // 3, gives 20 - 18 = 2. An exact fill, 18 songs, gives 9 and not 0; page 0 of 3 keeps the
        // 20.
        g_singer_song_page = c.pages << 16 | c.page;
        g_singer_song_limit = c.count;
        // The flag is set last because another thread may act on it at once, and must then find
        // mode, page and limit complete.
        g_songlist_pic_flag = SONGLIST_PIC_READ;
        // The interface's own picture thread may have been started by an earlier case and take it first.
        norvo_kx20_songlist_proc_pic_once();
        // Whichever thread took the request, the limit may be read only after this wait.
        EXPECT_EQ(wait_for_pic_thread_action_end(SONGLIST_PIC_READ_eEnd), 0);
        EXPECT_EQ(g_singer_song_limit, c.want_limit) << c.count << " songs, page " << c.page;
    }
}

TEST_F(PictureThread, OtherCodesAreLeftAlone) {
    // The "_ing" code marks a request already taken, so a second step must not take it again.
    for (int code : {52, 102, 51, 1026, 7, int(SONGLIST_PIC_READ_ing)}) {
        g_songlist_pic_flag = code;
        norvo_kx20_songlist_proc_pic_once();
        EXPECT_EQ(g_songlist_pic_flag, code);
    }
    // A favourites request ends at 83.
    g_singer_song_mode = 0;
    g_singer_song_page = 3 << 16;
    g_singer_song_limit = 14;
    g_songlist_pic_flag = FAVOR_PIC_READ;
    norvo_kx20_songlist_proc_pic_once();
    EXPECT_EQ(wait_for_pic_thread_action_end(FAVOR_PIC_READ_eEnd), 0);
}

TEST(SingerPage, PagesWrapAndEmptyLayoutDividesByNothing) {
    const int saved_tiles = singer.tiles, saved_count = VGA_SingerListCount, saved_pages = VGA_SingerTPage;
    singer.tiles = 8;
    VGA_SingerListCount = 17;
    VGA_SingerTPage = 3;
    EXPECT_EQ(singer_page_limit(0), 8);
    EXPECT_EQ(singer_page_limit(1), 8);
    EXPECT_EQ(singer_page_limit(2), 1);
    EXPECT_EQ(singer_page_prev(0), 2);
    EXPECT_EQ(singer_page_next(2), 0);
    EXPECT_EQ(singer_page_next(0), 1);
    // 16 singers fill two pages of 8 exactly; the last page must report 8, not a remainder of 0.
    VGA_SingerListCount = 16;
    VGA_SingerTPage = 2;
    EXPECT_EQ(singer_page_limit(1), 8);
    // With no tiles the page size is a zero divisor, so the helpers have to return 0 before
    // dividing.
    singer.tiles = 0;
    VGA_SingerTPage = 0;
    EXPECT_EQ(singer_page_limit(0), 0);
    EXPECT_EQ(singer_page_prev(0), 0);
    EXPECT_EQ(singer_page_next(0), 0);
    EXPECT_EQ(new_singer_slide_proc(), 0);
    singer.tiles = saved_tiles;
    VGA_SingerListCount = saved_count;
    VGA_SingerTPage = saved_pages;
}

// The two neighbour pages of the singer search: phase 1 the previous page,
// phase 2 the next; closing the panel while phase 1 runs still finishes both.
TEST_F(PictureThread, SearchPhasesAndClosingDuringPhaseOne) {
    const int saved_tiles = singer.tiles, saved_count = VGA_SingerListCount, saved_pages = VGA_SingerTPage;
    singer.tiles = 8;
    VGA_SingerListCount = 17;
    VGA_SingerTPage = 3;
    VGA_SingerCurrent_Page = 0;
    // From page 0 the previous page wraps to page 2, which holds 17 - 16 = 1 singer.
    norvo_Ready_PHASE1_SingerList();
    EXPECT_EQ(g_songlist_pic_flag, SINGERLIST_PIC_POST_READ);
    EXPECT_EQ(g_singer_song_mode, 1);
    EXPECT_EQ(g_singer_song_page, 2);
    EXPECT_EQ(g_singer_song_limit, 1);
    norvo_kx20_songlist_proc_pic_once();
    ASSERT_EQ(wait_for_pic_thread_action_end(SINGERLIST_PIC_POST_READ_PHASE_eEnd), 0);
    // The phase end code makes this call post the next page, 1, with its 8 singers; the final end
    // code makes the later call go idle.
    norvo_Ready_SingerList();  // phase 1 taken: phase 2 posted
    EXPECT_EQ(g_singer_song_mode, 2);
    EXPECT_EQ(g_singer_song_page, 1);
    EXPECT_EQ(g_singer_song_limit, 8);
    norvo_kx20_songlist_proc_pic_once();
    ASSERT_EQ(wait_for_pic_thread_action_end(SINGERLIST_PIC_POST_READ_eEnd), 0);
    norvo_Ready_SingerList();
    EXPECT_EQ(g_songlist_pic_flag, SINGERLIST_PIC_IDLE);

    // The panel closes while phase 1 is under way: the wait takes both phases.
    // Real time here: the waits (99 steps of 10 ms) must outlast the answers under any load.
    const double speed = Host_ClockSpeed();
    Host_SetClockSpeed(1);
    g_songlist_pic_flag = SINGERLIST_PIC_POST_READ_ing;
    std::thread thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        g_songlist_pic_flag = SINGERLIST_PIC_POST_READ_PHASE_eEnd;
        // The watch is bounded at about 800 ms, so the thread ends even if phase 2 is never
        // posted.
        for (int i = 0; i < 400 && g_songlist_pic_flag != SINGERLIST_PIC_POST_READ; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        int expected = SINGERLIST_PIC_POST_READ;
        // The exchange claims the request only if it is still posted; if the program's own picture
        // thread took it first, this one stays out.
        if (g_songlist_pic_flag.compare_exchange_strong(expected, SINGERLIST_PIC_POST_READ_ing)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            g_songlist_pic_flag = SINGERLIST_PIC_POST_READ_eEnd;
        }
    });
    VGA_3th_Search_esc_wait_pic();
    thread.join();
    Host_SetClockSpeed(speed);
    EXPECT_EQ(g_songlist_pic_flag, SINGERLIST_PIC_IDLE);
    EXPECT_EQ(g_singer_song_page, 1) << "phase 2 was posted";
    // Not under way: nothing is waited for.
    g_songlist_pic_flag = 102;
    VGA_3th_Search_esc_wait_pic();
    EXPECT_EQ(g_songlist_pic_flag, 102);
    singer.tiles = saved_tiles;
    VGA_SingerListCount = saved_count;
    VGA_SingerTPage = saved_pages;
}

TEST(SingerPage, TypeOptions) {
    struct Case {
        int option;
        char type;
    } cases[] = {{1, '1'}, {4, '4'}, {8, '8'}, {0, '8'}, {9, '8'}, {-3, '8'}};
    for (const Case& c : cases) {
        // Starting from 0 shows up an option that writes no type. Options outside 1 to 8 give '8'.
        char t = 0;
        norvo_Get_Singer_Type_By_SingerOpt(c.option, &t);
        EXPECT_EQ(t, c.type) << c.option;
    }
    // Choosing the current option again returns 0 and keeps the typed text; a different one
    // returns 1, is stored and clears the text.
    singer_page.option = 3;
    strcpy(g_VGA_Spare_Input, "abc");
    EXPECT_EQ(norvo_vga_3th_singer_opt_cmd(3), 0);
    EXPECT_STREQ(g_VGA_Spare_Input, "abc");
    EXPECT_EQ(norvo_vga_3th_singer_opt_cmd(5), 1);
    EXPECT_EQ(singer_page.option, 5);
    EXPECT_STREQ(g_VGA_Spare_Input, "");
}

// '9', '1' and '3' have their own answers; the other characters tried, a space among them, fall to
// the female picture.
TEST(SingerPage, DefaultPictureByCategory) {
    struct Case {
        char c;
        const char* file;
    } cases[] = {{'9', "Group_Default.pcx"}, {'1', "Male_Default.pcx"}, {'3', "Male_Default.pcx"},
                 {'2', "Female_Default.pcx"}, {'0', "Female_Default.pcx"}, {' ', "Female_Default.pcx"}};
    for (const Case& k : cases) {
        const std::string p = singer_default_picture(k.c);
        EXPECT_EQ(p.substr(p.rfind('/') + 1), k.file) << k.c;
    }
}

// Top lists hold 8 songs a page, not the 9 of the song list, so 17 songs split into 8, 8 and 1.
TEST(TopList, SeventeenSongsMakeThreePages) {
    const int saved_count = VGA_SongListCount, saved_pages = VGA_SongTPage;
    VGA_SongListCount = 17;
    VGA_SongTPage = 3;
    EXPECT_EQ(top_page_limit(0), 8);
    EXPECT_EQ(top_page_limit(1), 8);
    EXPECT_EQ(top_page_limit(2), 1);
    VGA_SongListCount = 16;
    VGA_SongTPage = 2;
    EXPECT_EQ(top_page_limit(1), 8);
    // The song count is still 16 here: a page count of 0 alone is enough to give an empty page.
    VGA_SongTPage = 0;
    EXPECT_EQ(top_page_limit(0), 0);
    VGA_SongListCount = saved_count;
    VGA_SongTPage = saved_pages;
}

}  // namespace
