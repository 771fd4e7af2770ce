// Screens of the touch interface drawn whole after start-up: the singer page
// with its pictures and its slide, the songs of a singer with their pictures,
// a top list and the order list panel. Each is kept as a screenshot.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/order_3th.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/top_3th.h"
#include "nexus_host.h"
#include "packs.h"
#include "pictures.h"
#include "player/playlist.h"
#include "program_fixture.h"
#include "touch_fixture.h"
#include "vga_rig.h"

namespace {

SongData song(const char* number, const char* name, const char* singer_name) {
    SongData s;
    memset(&s, ' ', sizeof s);
    memcpy(s.number, number, 8);
    memcpy(s.name, name, strlen(name));
    memcpy(s.singer, singer_name, strlen(singer_name));
    s.language = '1';
    s.dance = '0';
    s.song_type = '1';
    s.crlf[0] = '\r';
    s.crlf[1] = '\n';
    return s;
}

std::string singer_code(int i) { return std::string(1, "129"[i % 3]) + (i < 10 ? "00" : "0") + std::to_string(i); }
std::string singer_name(int i) { return "SINGER" + std::string(i < 10 ? "0" : "") + std::to_string(i); }

// Thirty singers, the even ones with a picture file; SINGER00 sings the five
// picture kinds of the maker and an 8-digit song.
class TouchScreenShots : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    std::vector<SingerData> singers_;
    std::vector<SongData> songs_;
    std::vector<uint8_t> top_buffer_;
    SingerData* saved_singers_ = nullptr;
    SongData* saved_songs_ = nullptr;
    uint8_t* saved_top_ = nullptr;
    int saved_total_song_ = 0;
    uint16_t saved_total_singer_ = 0;
    SetupData saved_setup_;
    BasicSetting saved_basic_;
    uint8_t saved_skin_ = 0;

    void SetUp() override {
        dtest::ProgramDisplaysUp();
        ASSERT_TRUE(kx20packs::WriteAll());
        ASSERT_TRUE(kx20pictures::WriteAll());
        ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"),
                                            {"SINGER 0123456789 TOP SONG EIGHT DIGITS PIC x greyscale truncated . : Playing Public",
                                            "您共演唱了首歌曲您还没有点播歌曲"}));
        std::vector<std::string> with_picture;
        for (int i = 0; i < 30; ++i) {
            SingerData d;
            memset(&d, ' ', sizeof d);
            const std::string code = singer_code(i), name = singer_name(i);
            memcpy(d.code, code.data(), 4);
            memcpy(d.name, name.data(), name.size());
            d.spelling[0] = 's';
            singers_.push_back(d);
            if (i % 2 == 0) with_picture.push_back(code);
        }
        ASSERT_TRUE(kx20pictures::WriteSingerPictures(with_picture));
        for (int k = 1; k <= 5; ++k) {
            char number[9];
            snprintf(number, sizeof number, "%08d", k);
            songs_.push_back(song(number, (std::string("PIC ") + kx20pictures::kSongPictures[k - 1].what).c_str(), "SINGER00"));
        }
        songs_.push_back(song("12345678", "EIGHT DIGITS", "SINGER00"));
        for (int k = 0; k < 17; ++k) {
            char number[9], name[21];
            snprintf(number, sizeof number, "2000%04d", k);
            snprintf(name, sizeof name, "TOP SONG %02d", k);
            songs_.push_back(song(number, name, "SINGER01"));
        }
        saved_singers_ = g_SingerData;
        saved_songs_ = g_SongData;
        saved_total_song_ = g_TotalSong;
        saved_total_singer_ = g_TotalSinger;
        g_SingerData = singers_.data();
        g_TotalSinger = uint16_t(singers_.size());
        g_SongData = songs_.data();
        g_TotalSong = int(songs_.size());
        top_buffer_.resize(size_t(TOP_LIST_MAX) * sizeof(SongData));
        saved_top_ = g_SongData_For_Top_Or_Other;
        g_SongData_For_Top_Or_Other = top_buffer_.data();
        saved_setup_ = g_SetupData;
        saved_basic_ = g_basic_setting;
        g_SetupData.VGA_BG = 2;
        g_basic_setting.SingerPixFlag = '1';
        if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
        if (!g_mouse_surface1.surface) KX20_Create_Mouse_Surface(0);
        saved_skin_ = VGA_BG[2];
        VGA_BG[2] = 4;
        KX20_CUR_INIT_PROC = nullptr;
        g_BG_play_flag = 0;
        Host_SetClockSpeed(20);
        vga_3th_init(0);
    }
    void TearDown() override {
        Host_SetClockSpeed(1);
        // The picture thread may still be on a page: let it finish first.
        for (int i = 0; i < 200 && (g_songlist_pic_flag == SINGERLIST_PIC_READ_ing ||
                                    g_songlist_pic_flag == SONGLIST_PIC_READ_ing);
             ++i)
            Host_SleepMs(10);
        vga_3th_init(1);
        // A close outside a turn leaves its consumed-release mark for the next test.
        g_just_search_esc = 0;
        press_flag = 0;
        KX20_CUR_INIT_PROC = nullptr;
        KX20_CUR_PROC_MOUSE = nullptr;
        KX20_CUR_PROC = nullptr;
        KX20_ESC_PROC = nullptr;
        g_SingerData = saved_singers_;
        g_SongData = saved_songs_;
        g_TotalSong = saved_total_song_;
        g_TotalSinger = saved_total_singer_;
        g_SongData_For_Top_Or_Other = saved_top_;
        g_SetupData = saved_setup_;
        g_basic_setting = saved_basic_;
        VGA_BG[2] = saved_skin_;
        g_Song_Page_Current = g_Song_Page_Up = g_Song_Page_Dn = nullptr;
    }

    // The raw picture the singer at list position p should show.
    std::vector<uint32_t> expected_picture(int position) {
        const SingerData& d = g_SingerData[search_singer_result[position]];
        const std::string code(d.code, 4);
        const int i = atoi(code.c_str() + 1);
        if (i % 2 == 0) return kx20pictures::SingerPicture(code);
        const std::string p = singer_default_picture(code[0]);
        return kx20pictures::SingerPicture(p.substr(p.rfind('/') + 1, p.rfind('.') - p.rfind('/') - 1));
    }
    // Probes of each tile's picture area in the shot against the raw picture.
    void expect_tiles(const std::vector<uint32_t>& shot, int page, const char* what) {
        const int n = singer.tiles;
        for (int i = 0; i < n && page * n + i < VGA_SingerListCount; ++i) {
            const std::vector<uint32_t> want = expected_picture(page * n + i);
            const Rect_3th t = singer.tile[i].b, p = singer.rect[0][i];
            for (auto [px, py] : {std::pair{10, 10}, std::pair{66, 60}, std::pair{100, 150}, std::pair{40, 130}}) {
                const int x = t.x + p.x + px * p.w / 132, y = t.y + p.y + py * p.h / 172;
                EXPECT_EQ(shot[size_t(y) * 1280 + x], want[size_t(py) * 132 + px]) << what << " tile " << i << " at " << px << "," << py;
            }
        }
    }
    void touch(int s, int x, int y) { dtest::TouchTurn(s, x, y); }
};

// The singer page's method strip: word counts are not offered; the back key
// keeps the typed letters for the return path, the panel's own close keeps
// the input instead; a panel opening forgets what was kept.
TEST_F(TouchScreenShots, SingerPageSearchKeepsWhatTheBackKeyClosed) {
    for (int i = 0; i < 5; ++i) memcpy(singers_[size_t(i)].spelling, "sgr", 3);
    VGA_3th_Init_Singer(0);
    ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Proc);
    ASSERT_EQ(search.cur_index, 1) << "the strip's pack";
    // The letter bar hangs 60 pixels left of and 15 below the strip's pinyin icon.
    NEXUS_Rect bar{};
    get_pinyin_bar_rect(&bar);
    const Rect_3th pinyin_icon = search.method[1].a;
    EXPECT_GT(pinyin_icon.w, 0);
    EXPECT_EQ(bar.x, pinyin_icon.x - 60);
    EXPECT_EQ(bar.y, pinyin_icon.y + 15);
    // The strip as drawn into the composition.
    show_singer_search_icon();
    const std::vector<uint32_t> shot = vtest::Pixels(g_tmp_tbuf[0]);
    ASSERT_EQ(shot.size(), 1280u * 720u);
    for (int i = 0; i < 5; ++i) {
        const Rect_3th a = search.method[i].a;
        EXPECT_EQ(shot[size_t(a.y + a.h / 2) * 1280 + size_t(a.x + a.w / 2)], kx20packs::BlockColour(18, i == 2 ? 7 : i))
            << "icon " << i;
    }
    frame_count = -3;
    press_flag = 0;
    auto tap = [this](int icon) {
        const Rect_3th r = search.method[icon].b;
        touch(9, r.x + r.w / 2, r.y + r.h / 2);
        touch(8, r.x + r.w / 2, r.y + r.h / 2);
    };
    auto type = [](const char* letters) {
        strcpy(g_VGA_Spare_Input, letters);
        VGA_Make_SingerList(0);
    };
    strcpy(g_search_Spare_bak, "abc");
    tap(2);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Proc) << "word counts never open here";
    EXPECT_STREQ(g_search_Spare_bak, "abc") << "nothing opened, nothing forgotten";

    tap(1);
    ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Search_proc);
    EXPECT_EQ(KX20_ESC_PROC, norvo_VGA_3th_Singer_Search_method_esc);
    EXPECT_EQ(g_search_Spare_bak[0], 0) << "opening forgets the kept search";
    EXPECT_EQ(g_pingyin_input_ready, 0);
    EXPECT_EQ(g_vga_navigation_flag, 2);
    EXPECT_EQ(VGA_SingerListCount, 30) << "the panel lists every singer";
    type("sgr");
    ASSERT_EQ(VGA_SingerListCount, 5);
    g_vga_navigation_flag_bak = -1;
    KX20_ESC_PROC(0);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Proc);
    EXPECT_STREQ(g_search_Spare_bak, "sgr");
    EXPECT_EQ(g_vga_navigation_flag_bak, 2);
    EXPECT_EQ(g_VGA_Spare_Input[0], 0) << "the input is cleared";
    EXPECT_EQ(VGA_SingerListCount, 5) << "the filtered singers stay";

    tap(1);
    ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Search_proc);
    EXPECT_EQ(g_search_Spare_bak[0], 0);
    type("sgr");
    VGA_3th_Search_esc(0);  // the panel's close key
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Proc);
    EXPECT_EQ(g_search_Spare_bak[0], 0) << "the close key saves nothing";
    EXPECT_STREQ(g_VGA_Spare_Input, "sgr");
    EXPECT_EQ(VGA_SingerListCount, 5);

    // An empty result does not stay: the whole list, and nothing kept.
    tap(1);
    type("zzz");
    ASSERT_EQ(VGA_SingerListCount, 0);
    KX20_ESC_PROC(0);
    EXPECT_EQ(VGA_SingerListCount, 30);
    EXPECT_EQ(g_search_Spare_bak[0], 0);
}

// The singer page's option menu is its type menu: it slides in at its own
// rectangle with the current type lit and the list pushed aside; closing it
// gives the screen back and prepares the neighbouring pages again, which a
// one-page list does not have.
TEST_F(TouchScreenShots, SingerTypeMenuSlidesInAndItsCloseRebuildsTheNeighbours) {
    // The pointer stays over the strip, above the list area the shots compare.
    g_cur_mousex = 400;
    g_cur_mousey = 20;
    VGA_3th_Init_Singer(0);
    ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Proc);
    ASSERT_EQ(VGA_SingerTPage, 3);
    frame_count = -3;
    press_flag = 0;
    const std::vector<uint32_t> before = vtest::ComposedShot("/tmp/singer_menu_before.png");
    ASSERT_EQ(before.size(), 1280u * 720u);
    const Rect_3th m = singer.opt[0].a;
    ASSERT_GT(m.w, 0);
    ASSERT_EQ(m.x + m.w, 1280) << "the pack's menu stands at the right edge";
    const std::vector<uint32_t> clean = vtest::Pixels(g_tmp_tbuf[2]);
    const Rect_3th strip0 = search.method[0].b;
    auto open_menu = [&] {
        touch(9, strip0.x + strip0.w / 2, strip0.y + strip0.h / 2);
        touch(8, strip0.x + strip0.w / 2, strip0.y + strip0.h / 2);
        g_cur_mousex = 400;
        g_cur_mousey = 20;
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Search_proc);
        ASSERT_EQ(search.cur_index, 0);
    };
    open_menu();
    std::vector<uint32_t> shot = vtest::ComposedShot("/tmp/singer_menu_open.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    auto at = [&](const Rect_3th& r) { return shot[size_t(r.y + 2) * 1280 + size_t(r.x + 2)]; };
    // Blocks of the type pack: option i's normal look 2i, its lit look 2i + 1; entry 0 the menu's background.
    EXPECT_EQ(at({m.x, m.y + m.h - 6, 0, 0}), kx20packs::BlockColour(3, 0)) << "the menu's background";
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(at(singer.opt[i].a), kx20packs::BlockColour(3, 2 * i + (i == 8 ? 1 : 0))) << "option " << i;
    // The list stands the menu's width to the left.
    int right = 0;
    for (int i = 1; i < singer.tiles; ++i)
        if (singer.tile[i].b.x > singer.tile[right].b.x) right = i;
    const Rect_3th t = singer.tile[right].b;
    ASSERT_GT(t.x, m.w);
    for (int y : {t.y + 20, t.y + 90})
        for (int x = t.x + 10; x < t.x + t.w - 10; x += 17)
            EXPECT_EQ(shot[size_t(y) * 1280 + size_t(x - m.w)], before[size_t(y) * 1280 + size_t(x)]) << x << "," << y;

    // The back key closes it: the screen as before, both neighbour pages prepared again.
    const uint32_t marker = 0xFF123456u;
    VGA_Surface* prev_layer = &g_SingerPicture_Surface[0];
    VGA_Surface* next_layer = &g_SingerPicture_Surface[2];
    vtest::Fill(*prev_layer, marker);
    vtest::Fill(*next_layer, marker);
    KX20_ESC_PROC(0);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Proc);
    shot = vtest::ComposedShot("/tmp/singer_menu_closed.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    int differ = 0;
    for (int y = 116; y < 566; ++y)
        for (int x = 0; x < 1280; ++x) differ += shot[size_t(y) * 1280 + size_t(x)] != before[size_t(y) * 1280 + size_t(x)];
    EXPECT_EQ(differ, 0) << "the list area given back";
    EXPECT_TRUE(vtest::Pixels(g_tmp_tbuf[2]) == clean) << "the clean background, which later pop-ups restore from";
    // Each neighbour layer holds its page's pictures: the previous of page 0 is the last, the next page 1.
    auto layer_shows = [&](VGA_Surface* layer, int page) {
        const std::vector<uint32_t> px = vtest::Pixels(*layer);
        int wrong = 0;
        for (int i = 0; i < singer.tiles && page * singer.tiles + i < VGA_SingerListCount; ++i) {
            const std::vector<uint32_t> want = expected_picture(page * singer.tiles + i);
            const Rect_3th tile = singer.tile[i].b, p = singer.rect[0][i];
            const int x = tile.x + p.x + 66 * p.w / 132, y = tile.y - 116 + p.y + 60 * p.h / 172;
            wrong += px[size_t(y) * 1280 + size_t(x)] != want[60 * 132 + 66];
        }
        return wrong;
    };
    EXPECT_EQ(layer_shows(prev_layer, 2), 0) << "the previous page";
    EXPECT_EQ(layer_shows(next_layer, 1), 0) << "the next page";

    // Type 1 leaves ten singers, one page: its close prepares no slide.
    open_menu();
    const Rect_3th one = singer.opt[1].b;
    touch(9, one.x + one.w / 2, one.y + one.h / 2);
    touch(8, one.x + one.w / 2, one.y + one.h / 2);
    g_cur_mousex = 400;
    g_cur_mousey = 20;
    ASSERT_EQ(g_VGA_Current_Singer_Type, '1');
    ASSERT_EQ(VGA_SingerListCount, 10);
    ASSERT_EQ(VGA_SingerTPage, 1);
    dtest::SettleListPage();
    shot = vtest::ComposedShot("/tmp/singer_menu_type1.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    EXPECT_EQ(at(singer.opt[1].a), kx20packs::BlockColour(3, 3)) << "type 1 lit once its list shows";
    EXPECT_EQ(at(singer.opt[8].a), kx20packs::BlockColour(3, 16)) << "type 8 no more";
    vtest::Fill(*prev_layer, marker);
    vtest::Fill(*next_layer, marker);
    KX20_ESC_PROC(0);
    EXPECT_EQ(vtest::Pixel(*prev_layer, 640, 200), marker);
    EXPECT_EQ(vtest::Pixel(*next_layer, 640, 200), marker);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Proc);

    // From the menu to the pinyin keys: the menu slides shut, its area and the list given back.
    g_cur_mousex = 400;
    g_cur_mousey = 20;
    const std::vector<uint32_t> type1 = vtest::ComposedShot("/tmp/singer_menu_type1_closed.png");
    open_menu();
    const Rect_3th pin = search.method[1].b;
    touch(9, pin.x + pin.w / 2, pin.y + pin.h / 2);
    touch(8, pin.x + pin.w / 2, pin.y + pin.h / 2);
    ASSERT_EQ(search.cur_index, 1);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Search_proc);
    EXPECT_EQ(surface_animation_background, nullptr) << "the menu's picture goes with it";
    shot = vtest::ComposedShot("/tmp/singer_menu_to_pinyin.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    const Rect_3th panel = search.icon_d[0];
    differ = 0;
    for (int y = 116; y < 566; ++y)
        for (int x = m.x; x < 1280; ++x)
            if (!list_draw::inside(panel, x, y)) differ += shot[size_t(y) * 1280 + size_t(x)] != type1[size_t(y) * 1280 + size_t(x)];
    EXPECT_EQ(differ, 0) << "the menu's area beside the panel";
}

TEST_F(TouchScreenShots, SingerPageSlideAndTheSongsOfASinger) {
    VGA_3th_Init_Singer(0);
    ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Proc);
    ASSERT_EQ(singer.tiles, 12);
    EXPECT_EQ(VGA_SingerListCount, 30);
    EXPECT_EQ(VGA_SingerTPage, 3);
    std::vector<uint32_t> shot = vtest::ComposedShot("/tmp/singer_page1.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    expect_tiles(shot, 0, "page 1");

    // A 60-pixel slide to the left turns to page 2.
    touch(9, 700, 300);
    touch(9, 640, 300);
    touch(8, 640, 300);
    EXPECT_EQ(VGA_SingerCurrent_Page, 1);
    EXPECT_EQ(VGA_SingerCLimit, 12);
    shot = vtest::ComposedShot("/tmp/singer_page2.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    expect_tiles(shot, 1, "page 2");

    // 40 pixels put the page back; back to page 1 by the wheel.
    touch(9, 700, 300);
    touch(9, 660, 300);
    touch(8, 660, 300);
    EXPECT_EQ(VGA_SingerCurrent_Page, 1);
    g_keyflag = 178;
    VGA_3th_Singer_Proc();
    EXPECT_EQ(VGA_SingerCurrent_Page, 0);

    // A tap on the tile of SINGER00 lists that singer's songs.
    int tile = -1;
    for (int i = 0; i < 12; ++i)
        if (!memcmp(g_SingerData[search_singer_result[i]].name, "SINGER00", 8)) tile = i;
    ASSERT_GE(tile, 0);
    // A press that moves 3 pixels is still a tap.
    const Rect_3th t = singer.tile[tile].a;
    touch(9, t.x + 50, t.y + 50);
    touch(9, t.x + 53, t.y + 50);
    touch(8, t.x + 53, t.y + 50);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Song_Proc);
    EXPECT_EQ(KX20_ESC_PROC, VGA_3th_return_singer);
    EXPECT_STREQ(g_VGA_NSinger, "SINGER00  ");
    ASSERT_EQ(VGA_SongListCount, 6);

    // Its page of pictures from the picture thread: the crops, nothing for the
    // pictures the reader refuses, the default for the 8-digit song.
    VGA_Surface page{};
    VGA_Create_Surface(&page, 1280, 450, 0x55);
    g_Song_Page_Current = &page;
    g_singer_song_mode = 0;
    g_singer_song_page = 1 << 16;
    g_singer_song_limit = VGA_SongListCount;
    g_songlist_pic_flag = SONGLIST_PIC_READ;
    ASSERT_EQ(wait_for_pic_thread_action_end(SONGLIST_PIC_READ_eEnd), 0);
    EXPECT_EQ(g_singer_song_limit, 6);
    const std::vector<uint32_t> pixels = vtest::Pixels(page);
    ASSERT_TRUE(NexusHost_WritePng(Box_Path("/tmp/singer_song_pictures.png"), pixels.data(), 1280, 450));
    vtest::KeepShot(Box_Path("/tmp/singer_song_pictures.png"));
    for (int row = 0; row < 6; ++row) {
        const SongData& s = g_SongBuffer[search_song_result[row]];
        const Rect_3th a = song_pic_area(row);
        const int key = song_pic_key(s);
        // The middle of the area shows source pixel (42, 43) of the 84 x 86 crop, or (49, 56) of a default.
        const uint32_t got = vtest::Pixel(page, a.x + 49, a.y + 56);
        // The frame's side, away from its transparent inside; over an empty row its colour
    // waits under the row's alpha.
        const uint32_t side = vtest::Pixel(page, a.x + 1, a.y + 95), inside = vtest::Pixel(page, a.x + 8, a.y + 95);
        if (key >= 1 && key <= 5 && !kx20pictures::kSongPictures[key - 1].shown) {
            EXPECT_EQ(got, 0u) << "row " << row << ": " << kx20pictures::kSongPictures[key - 1].what << " left empty";
            EXPECT_EQ(side, kx20packs::BlockColour(1, kx20packs::kSongFrameBlock) & 0xFFFFFFu)
                << "row " << row << ": the frame, under the empty row's alpha";
            continue;
        }
        EXPECT_EQ(side, kx20packs::BlockColour(1, kx20packs::kSongFrameBlock)) << "row " << row << ": its frame";
        EXPECT_NE(inside, side) << "row " << row << ": the picture inside the frame";
        EXPECT_EQ(inside >> 24, 0xFFu) << "row " << row;
        const uint32_t want = key >= 1 ? kx20pictures::SongPictureColour(42, 43, kx20pictures::kSongPictures[key - 1].seed)
                                       : kx20pictures::SongPictureColour(49, 56, 13);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(int((got >> (8 * k)) & 0xFF), int((want >> (8 * k)) & 0xFF), 12) << "row " << row << " channel " << k;
        EXPECT_EQ(got >> 24, 0xFFu);
    }
    EXPECT_EQ(vtest::Pixel(page, song_pic_area(7).x + 49, song_pic_area(7).y + 56), 0u) << "rows past the list are cleared";
    g_Song_Page_Current = nullptr;
    VGA_Destroy_Surface(&page);
}

TEST_F(TouchScreenShots, TopListPagesAndTheOrderListPanel) {
    std::string list;
    for (int k = 0; k < 17; ++k) list.append(reinterpret_cast<const char*>(&songs_[size_t(6 + k)]), sizeof(SongData));
    root_.write(std::string("/mnt/vod_tarn/") + top_string_8[0], list);
    cur_top_index = 0;
    init_top_song_list(0);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Toplist_Proc);
    EXPECT_EQ(VGA_SongListCount, 17);
    EXPECT_EQ(VGA_SongTPage, 3);
    EXPECT_EQ(VGA_SongCLimit, 8);
    std::vector<uint32_t> shot = vtest::ComposedShot("/tmp/top_list.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    // Text pixels: where the shot differs from the screen's background picture.
    auto ink = [&](const Rect_3th& r) {
        int n = 0;
        for (int y = r.y; y < r.y + 28; ++y)
            for (int x = r.x; x < r.x + 200; ++x) n += shot[size_t(y) * 1280 + x] != vtest::Pixel(g_tmp_tbuf[0], x, y);
        return n;
    };
    for (int r = 0; r < 8; ++r) EXPECT_GT(ink(norvo_top_song.pair[5 + r].b), 50) << "row " << r << " has its name";
    // The page bar: a tap half way shows page 2; one near its end would be the last page and is not taken.
    const Rect_3th bar = norvo_top_song.pair[2].a;
    touch(9, bar.x + bar.w / 2 + 2, bar.y + bar.h / 2);
    touch(8, bar.x + bar.w / 2 + 2, bar.y + bar.h / 2);
    EXPECT_EQ(VGA_Current_Page, 1);
    touch(9, bar.x + bar.w - 3, bar.y + bar.h / 2);
    touch(8, bar.x + bar.w - 3, bar.y + bar.h / 2);
    EXPECT_EQ(VGA_Current_Page, 1);
    VGA_Current_Page = 0;
    Show_TopSong_list_3th(9);
    // Back from page 0 is page 3, with one row.
    g_keyflag = 178;
    VGA_3th_Toplist_Proc();
    EXPECT_EQ(VGA_Current_Page, 2);
    EXPECT_EQ(VGA_SongCLimit, 1);
    shot = vtest::ComposedShot("/tmp/top_list_last.png");
    EXPECT_GT(ink(norvo_top_song.pair[5].b), 50);
    EXPECT_EQ(ink(norvo_top_song.pair[6].b), 0) << "the last page has one row";

    // The order list opens over it, shows the waiting songs and closes on a tap outside.
    boxtest::ResetPlayList(200, 0);
    for (int k = 0; k < 8; ++k) PlayList_Append(&songs_[size_t(6 + k)]);
    VGA_3th_Iint_order(0);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Order_Proc);
    EXPECT_TRUE(order_panel_open());
    // Opened, it shows the waiting songs of the view the list builder made.
    EXPECT_EQ(order_song.count, 8);
    shot = vtest::ComposedShot("/tmp/order_list.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    const Rect_3th row1 = order_song.pair2[1].a, panel_at = order_song.pair1[0].a;
    int n = 0;
    for (int y = row1.y + 4; y < row1.y + 28; ++y)
        for (int x = row1.x; x < row1.x + 150; ++x)
            n += shot[size_t(y) * 1280 + x] != vtest::Pixel(order_song.image5[0], x - panel_at.x, y - panel_at.y);
    EXPECT_GT(n, 50) << "row 1 shows its song";
    // The time and state line over its header picture, and the playing song's name.
    const Rect_3th h = order_song.pair1[8].a;
    int text = 0;
    for (int y = h.y + 97; y < h.y + 121; ++y)
        for (int x = h.x + 80; x < h.x + 280; ++x) text += shot[size_t(y) * 1280 + x] != vtest::Pixel(order_song.image5[3], x - h.x, y - h.y);
    EXPECT_GT(text, 50) << "time and state line";
    const Rect_3th panel = order_song.pair1[0].a;
    int playing = 0;
    for (int y = panel.y + 60; y < panel.y + 92; ++y)
        for (int x = panel.x + 150; x < panel.x + 380; ++x) playing += shot[size_t(y) * 1280 + x] != vtest::Pixel(order_song.image5[0], x - panel.x, y - panel.y);
    EXPECT_GT(playing, 50) << "now-playing line";
    // The delete button of row 1 takes the second song out; the priority button of row 3 moves the fourth next.
    const Rect_3th del = order_song.pair2[1].b;
    touch(9, del.x + 5, del.y + 5);
    touch(8, del.x + 5, del.y + 5);
    EXPECT_EQ(OrderSongCount, 7);
    EXPECT_EQ(std::string(g_Play_List[PlayList_Next(g_cur_point)].name, 11), "TOP SONG 02");
    for (int i = 0; i < OrderSongCount; ++i) vga_3th_played_list[i] = uint16_t(g_cur_point + i);
    order_song.count = OrderSongCount;
    const Rect_3th pri{del.x - del.w - 8, order_song.pair2[3].b.y, del.w, del.h};
    touch(9, pri.x + 5, pri.y + 5);
    touch(8, pri.x + 5, pri.y + 5);
    EXPECT_EQ(std::string(g_Play_List[PlayList_Next(g_cur_point)].name, 11), "TOP SONG 04");
    shot = vtest::ComposedShot("/tmp/order_list_edited.png");
    touch(9, 100, 300);
    touch(8, 100, 300);
    EXPECT_FALSE(order_panel_open());
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Toplist_Proc);
    order_song.count = 0;
}

// The songs of one singer go back where they were opened from, keeping the page the return shows.
TEST_F(TouchScreenShots, SongsOfASingerReturnWhereTheyWereOpened) {
    memcpy(g_VGA_NSinger, "SINGER00  ", 11);
    enum Kept { kNone, kSongPage, kSingerPage };
    struct Case {
        const char* what;
        void (*proc)();
        void (*back)(int);
        Kept kept;
    } cases[] = {
        {"song list", VGA_3th_Song_Proc, norvo_VGA_3th_return_song, kSongPage},
        {"new songs", VGA_3th_NewSong_Proc, VGA_3th_return_newsong, kSongPage},
        {"dances", VGA_3th_WUQU_Proc, VGA_3th_Return_WUQU, kSongPage},
        {"movies", VGA_3th_Movie_Proc, VGA_3th_Return_FavorMovie, kSongPage},
        {"opera", VGA_3th_XiQu_Proc, VGA_3th_Return_Favorxiqu, kSongPage},
        {"cloud songs", VGA_3th_ServerSong_Proc, VGA_3th_Init_ServerSong, kSongPage},
        {"special songs", VGA_3th_TeseSong_Proc, VGA_3th_return_tese_song_list, kSongPage},
        {"main page", vga_3th_proc_main_mouse, vga_3th_init_main, kNone},
        {"fancy page", VGA_3th_Fancy_Proc, vga_3th_init_main, kNone},
        {"dance page", VGA_3th_WUQU_Main_Proc, vga_3th_init_main, kNone},
        {"top main page", VGA_3th_Top_Main_Proc_Entry, vga_3th_init_main, kNone},
        {"top list", VGA_3th_Toplist_Proc, init_top_song_list, kSingerPage},
        {"singer page", VGA_3th_Singer_Proc, VGA_3th_return_singer, kSingerPage},
    };
    for (const Case& c : cases) {
        KX20_CUR_INIT_PROC = VGA_3th_Init_Singer;
        KX20_CUR_PROC_MOUSE = c.proc;
        VGA_Current_Page = 4;
        VGA_SingerCurrent_Page = 2;
        g_search_cur_page_bak = -7;
        VGA_3th_Init_Singer_Song_List(0);
        EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Singer_Song_Proc) << c.what;
        EXPECT_EQ(KX20_CUR_PROC_MOUSE_Favor_bak, c.proc) << c.what;
        EXPECT_EQ(KX20_ESC_PROC, c.back) << c.what;
        EXPECT_EQ(g_search_cur_page_bak, c.kept == kSongPage ? 4 : c.kept == kSingerPage ? 2 : -7) << c.what;
        EXPECT_EQ(VGA_SongListCount, 6) << c.what << ": that singer's songs";
    }
    // Opened again while a pop-up over it holds the Init: the first back target stays.
    KX20_CUR_INIT_PROC = VGA_3th_Init_Singer;
    KX20_CUR_PROC_MOUSE = VGA_3th_Song_Proc;
    VGA_3th_Init_Singer_Song_List(0);
    KX20_CUR_INIT_PROC = VGA_3th_Iint_order;
    VGA_3th_Init_Singer_Song_List(0);
    EXPECT_EQ(KX20_ESC_PROC, norvo_VGA_3th_return_song);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE_Favor_bak, VGA_3th_Song_Proc);
}

}  // namespace
