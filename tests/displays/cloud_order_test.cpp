// The download list panel over the main page with the pack maker's packs: its
// rules (status line, usage bar, paging), opening and closing with the screen
// given back, the pages of a queue loaded from its file, the touch targets,
// the queue edits (the file byte for byte), swipes, ordering a completed song
// and the main loop's redraws after the download thread's hand-over.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host.h"
#include "host_port.h"
#include "kx20_vga/cloud_order_3th.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "network/download_queue.h"
#include "network/hard_disk.h"
#include "network/network.h"
#include "packs.h"
#include "player/playlist.h"
#include "touch_fixture.h"
#include "vga_rig.h"

namespace {

// Song n: number 0000000n, name "Song n", singer "Singer n".
SongData rec(int n) {
    // The texts go in without a terminator, so the bytes behind them stay as NumberedSong left
    // them.
    SongData s = boxtest::NumberedSong(n);
    const std::string name = "Song " + std::to_string(n), singer = "Singer " + std::to_string(n);
    memcpy(s.name, name.data(), name.size());
    memcpy(s.singer, singer.data(), singer.size());
    s.language = '1';
    return s;
}
// The records follow one another in the order given, with no header or separator, so one
// comparison with the queue file checks both the songs and their order.
std::string bytes_of(std::initializer_list<int> songs) {
    std::string out;
    for (int n : songs) {
        const SongData s = rec(n);
        out.append(reinterpret_cast<const char*>(&s), sizeof s);
    }
    return out;
}

// The queue, the flags and the progress are globals that outlive a test, so the fixture calls this
// both before and after each one.
void reset_download_state() {
    {
        // Lists and counts are zeroed under one lock, so a thread that takes it does not find a
        // count without its songs. The lock ends with this block, before the calls that follow.
        DownQueueLock lock;
        memset(g_Down_List, 0, sizeof g_Down_List);
        memset(c_DownCom_List, 0, sizeof c_DownCom_List);
        FtpDownSongCount = 0;
        FtpDownCompleteCount = 0;
    }
    Down_Handover_Reset();
    Ftp_Clear_Downloading_Mesg();
    // The list holds pointers so that the loop writes the flags themselves; a list of values would
    // zero copies.
    for (Host_Watched<uint8_t>* flag :
         {&Ftp_Pause_Start_Flag, &Ftp_Del_First_Song, &Cloud_Server_Link_Flag, &cloud_download_list_fresh_flag})
        *flag = 0;
    Ftp_Download_Type_Flag = 0;
    hard_msg.target_disk = 0;
    hard_msg.free_percent = 0;
}

// ---- Rules -------------------------------------------------------------------------

TEST(CloudOrderRules, StatusLineSpeedPercentageAndFailureTexts) {
    // The loop overwrites the language in the global settings. Its checks are EXPECT, which do not
    // leave the function, so the restore at the end is reached even after a failed row.
    const SetupData saved = g_SetupData;
    struct Case {
        const char* what;
        char language;
        int link, list_job, disk;
        uint32_t speed, percent;
        const char* speed_text;
        const char* percent_text;
        const char* message;  // null: the progress shows
        uint32_t percent_after;
    } cases[] = {
        {"1500 KB/s", '2', 2, 0, 1, 1500, 47, "1.47 Mb/s", "47 %", nullptr, 47},
        {"just below a megabyte", '2', 2, 0, 1, 1023, 0, "1023 Kb/s", "0 %", nullptr, 0},
        {"a megabyte", '2', 2, 0, 1, 1024, 100, "1.0 Mb/s", "100 %", nullptr, 100},
        {"percentage clamped, record corrected", '2', 2, 0, 1, 10, 250, "10 Kb/s", "100 %", nullptr, 100},
        {"a list job needs no disk", '2', 2, 1, 0, 5, 3, "5 Kb/s", "3 %", nullptr, 3},
        {"no link with a disk", '2', 0, 0, 1, 1500, 47, "", "", "Connect server fail", 47},
        {"no disk with room", '2', 2, 0, 0, 1500, 47, "", "", "Out of space", 47},
        {"neither", '2', 0, 0, 0, 1500, 47, "", "", "Connect server fail", 47},
        {"Chinese: no link", '0', 0, 0, 1, 0, 0, "", "", "\xC1\xAC\xBD\xD3\xB7\xFE\xCE\xF1\xC6\xF7\xCA\xA7\xB0\xDC", 0},
        {"Chinese: no room", '1', 2, 0, 0, 0, 0, "", "", "\xD3\xB2\xC5\xCC\xBF\xD5\xBC\xE4\xB2\xBB\xD7\xE3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_SetupData.Language = c.language;
        Cloud_Server_Link_Flag = uint8_t(c.link);
        Ftp_Download_Type_Flag = uint8_t(c.list_job);
        hard_msg.target_disk = int8_t(c.disk);
        Ftp_Downloading_Mesg.speed_kb = c.speed;
        Ftp_Downloading_Mesg.percent = c.percent;
        // The line is built from the globals set just above. The speed texts agree with whole
        // megabytes, a point and the remaining KB divided by 10: 1500 is 1 and 476 / 10 = 47,
        // while 1024 is 1 and 0. A missing link is reported ahead of a missing disk, as the row
        // with neither shows, and a list job with disk 0 still shows its progress.
        const CloudStatusLine line = Cloud_Status_Line();
        EXPECT_STREQ(line.speed, c.speed_text);
        EXPECT_STREQ(line.percent, c.percent_text);
        if (c.message) {
            EXPECT_STREQ(line.message, c.message);
        } else {
            EXPECT_EQ(line.message, nullptr);
        }
        // Building the line can change the shared record: 250 is written back as 100. While a
        // message shows instead of the progress, the stored value stays, as 47 does in the failure
        // rows.
        EXPECT_EQ(Ftp_Downloading_Mesg.percent.load(), c.percent_after);
    }
    g_SetupData = saved;
    reset_download_state();
}

TEST(CloudOrderRules, UsageBarByFreePercentage) {
    struct Case {
        int percent, width, drawn;
    } cases[] = {
        {0, 160, 160},                          // nothing used up: the whole bar
        {50, 160, (160 - 10) / 2 + 4},          // 79
        {1, 160, 99 * 150 / 100 + 4},           // 152
        {99, 160, 150 / 100 + 4},               // 5
        {100, 160, 0},   {101, 160, 0}, {-1, 160, 0}, {-50, 160, 0},
    };
    // The argument is the free share, so 0 draws the full width and 100 draws nothing. Between
    // them the width is (100 - percent) * (width - 10) / 100 + 4 in whole numbers: 1 gives 14850 /
    // 100 = 148, plus 4 is 152. Both ends are cases of their own, since the formula would give 154
    // at 0 and 4 at 100. Values outside 0 to 100 draw nothing.
    for (const Case& c : cases) EXPECT_EQ(Cloud_Usage_Bar_Width(c.percent, c.width), c.drawn) << c.percent << " %";
}

TEST(CloudOrderRules, PagesOfSixWrapBothWays) {
    struct Case {
        int count, pages, last_rows;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {6, 1, 6}, {7, 2, 1}, {12, 2, 6}, {1000, 167, 4}};
    // The count is divided by six and rounded up: 1000 songs fill 166 pages with 996 and leave 4
    // for page 167.
    for (const Case& c : cases) {
        EXPECT_EQ(Cloud_Page_Count(c.count), c.pages) << c.count;
        // An empty list has no last page, and pages - 1 would ask for the rows of page -1.
        if (c.pages > 0) {
            EXPECT_EQ(Cloud_Page_Rows(c.pages - 1, c.count), c.last_rows) << c.count;
            if (c.pages > 1) {
                EXPECT_EQ(Cloud_Page_Rows(0, c.count), 6);
            }
        }
        EXPECT_EQ(Cloud_Page_Rows(c.pages, c.count), 0) << "past the end";
    }
    // Seven songs: down from the second page is the first, up from the first the second.
    struct Turn {
        int page, pages, type, after;
    } turns[] = {{1, 2, 2, 0}, {0, 2, 1, 1}, {0, 2, 4, 1}, {1, 2, 3, 0}, {1, 2, 0, 1}, {0, 167, 1, 166}};
    // Type 0 keeps the page. With two pages a step either way lands on the same page, so it is the
    // row of 167 pages that fixes the direction of type 1: back from 0 to 166.
    for (const Turn& t : turns)
        EXPECT_EQ(Cloud_Turn_Page(t.page, t.pages, t.type), t.after) << t.page << " of " << t.pages << ", type " << t.type;
    // With no pages there is nothing to wrap to; the result must not become -1 or come from a
    // division by zero.
    EXPECT_EQ(Cloud_Turn_Page(0, 0, 2), 0) << "an empty list stays on page 0";
}

// ---- The panel -----------------------------------------------------------------------

const kx20packs::Pack& pack() {
    // Built on the first call and kept until the program ends, so the reference returned into it
    // stays valid for the callers.
    static const std::vector<kx20packs::Pack> all = kx20packs::Layout('0');
    for (const kx20packs::Pack& p : all)
        if (p.file == "cloud_downlist_icon.pcx") return p;
    // Stands in when the layout has no such file, so the function still returns a reference to a
    // living object.
    static const kx20packs::Pack none{};
    return none;
}
// The colour of block `block` of the pack, away from its label.
uint32_t block_colour(int block) { return kx20packs::BlockColour(pack().id, block); }
// Block numbers within the pack. The last two belong to one button: 16 is expected while downloads
// run and 17 while they are paused.
constexpr int kDeleteBlock = 12, kPriorityBlock = 14, kPauseBlock = 16, kPauseStartBlock = 17;

// Tests fill the queue first and open the panel afterwards, then drive it by touch turns and read
// the results from the globals, the work surface and the queue file.
class CloudOrderPanel : public dtest::TouchInterfaceTest {
  protected:
    void SetUp() override {
        TouchInterfaceTest::SetUp();
        // The fonts are written with the characters listed here. A test that draws other text
        // needs its characters added.
        ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"),
                                            {"0123456789 ./%:GMKbs SongSinger DownWait Speed Update list Connect server "
                                             "fail Out of space",
                                             "歌单更新中速度下载等待连接服务器失败硬盘空间不足"}));
        reset_download_state();
        boxtest::ResetPlayList(200, 0);
        // With '2' the messages come out in English, which the characters written above cover.
        g_SetupData.Language = '2';
        Host_SetClockSpeed(20);
        vga_3th_init(0);
        // Keeps the main page's carousel at rest, so that the pixels compared before opening and
        // after closing differ through the panel alone.
        frame_count = -3;
        ASSERT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
    }
    void TearDown() override {
        // The same call opens and closes the panel. Without the check it would open the panel
        // after a test that had already closed it.
        if (KX20_CUR_INIT_PROC == VGA_3th_Cloud_Iint_order) VGA_3th_Cloud_Iint_order(0);
        // The pointer state is global as well; a press left over from this test would reach the
        // next one.
        press_flag = 0;
        g_msflag = 0;
        Host_SetClockSpeed(1);
        TouchInterfaceTest::TearDown();
        reset_download_state();
    }
    // Goes through the file, as a start of the program does, and the load must accept every record
    // written. A failed ASSERT leaves just this helper, so the test itself goes on.
    void Queue(int songs) {
        std::string file;
        for (int n = 1; n <= songs; ++n) file += bytes_of({n});
        root_.write(kDownloadListPath, file);
        ASSERT_EQ(Down_Queue_Load_File(), songs);
    }
    // Call it with the panel closed: a second call would close it again.
    void Open() {
        VGA_3th_Cloud_Iint_order(0);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Cloud_Order_Proc);
    }
    // One turn of the panel with the pointer at (x, y): 9 press, 8 release.
    void Touch(int s, int x, int y) { dtest::TouchTurn(s, x, y); }
    // Press and release are two turns at one point, so the movement is 0 and cannot count as a
    // swipe.
    void Tap(int x, int y) {
        Touch(9, x, y);
        Touch(8, x, y);
    }
    void TapIn(const Rect_3th& r) { Tap(r.x + r.w / 2, r.y + r.h / 2); }
    static std::string QueueFile(boxtest::TempRoot& root) { return root.read(kDownloadListPath); }
    // A row's delete and priority buttons where touch finds them.
    static Rect_3th DeleteAt(int row) {
        // The pack gives one rectangle for the button, and the rows share its x and size; the y
        // comes from the row, 7 pixels below its top. The rectangles are read from order_cloud, so
        // ask after the panel is opened.
        const Rect_3th d = order_cloud.icon[6].a;
        return Rect_3th{d.x, order_cloud.row[row].a.y + 7, d.w, d.h};
    }
    static Rect_3th PriorityAt(int row) {
        const Rect_3th p = order_cloud.icon[7].a;
        return Rect_3th{p.x, order_cloud.row[row].a.y + 7, p.w, p.h};
    }
    static std::vector<uint32_t> Screen() { return vtest::Display(); }
};

// Reads the surface the panel draws on, whereas Screen() reads the display. The memory is looked
// up again on each call, so no pointer is kept between draws.
uint32_t work_pixel(int x, int y) {
    VGA_Surface s{};
    s.surface = g_surface_tbuf;
    NEXUS_Surface_GetMemory(s.surface, &s.mem);
    return vtest::Pixel(s, x, y);
}
// The work surface at the middle of a rectangle, a few pixels off its label row.
uint32_t at_button(const Rect_3th& r) { return work_pixel(r.x + 3, r.y + 3); }

TEST_F(CloudOrderPanel, Command14OpensAndClosesGivingTheScreenBack) {
    // Display, composition and mouse handler are noted before the command, since closing must
    // bring back all three.
    const std::vector<uint32_t> before = Screen();
    const std::vector<uint32_t> composition = vtest::Pixels(g_tmp_tbuf[0]);
    void (*mouse)() = KX20_CUR_PROC_MOUSE;
    vga_3th_comm_cmd(14);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Cloud_Iint_order);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Cloud_Order_Proc);
    // The escape handler is the function that opened the panel, so escape closes it by the same
    // path as a second command 14.
    EXPECT_EQ(KX20_ESC_PROC, VGA_3th_Cloud_Iint_order);
    EXPECT_EQ(Ftp_DownLoad_Show_Flag.load(), 1);
    const Rect_3th p = order_cloud.icon[0].a;
    // The display is one array of rows 1280 pixels wide, so a point is found at y * 1280 + x.
    EXPECT_EQ(Screen()[size_t(p.y + 3) * 1280 + size_t(p.x + 3)], block_colour(0)) << "the downloading tab's panel";
    EXPECT_EQ(order_cloud.tab, 0);
    EXPECT_EQ(order_cloud.pages, 0);
    EXPECT_EQ(order_cloud.rows, 0);
    EXPECT_NE(at_button(PriorityAt(2)), block_colour(kPriorityBlock)) << "an empty queue shows no rows";
    EXPECT_NE(at_button(order_cloud.icon[8].a), block_colour(kPauseBlock)) << "nor the pause button";
    vtest::ComposedShot("/tmp/cloud_order_empty.png");
    vga_3th_comm_cmd(14);
    EXPECT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, mouse);
    EXPECT_EQ(Ftp_DownLoad_Show_Flag.load(), 0);
    EXPECT_EQ(order_cloud.image[0][0].surface, nullptr) << "the pack is freed";
    const std::vector<uint32_t> after = Screen();
    int differ = 0;
    // A comparison adds 0 or 1, so a failure reports how many pixels differ.
    for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
    EXPECT_EQ(differ, 0) << "pixels of the screen not given back";
    EXPECT_TRUE(vtest::Pixels(g_tmp_tbuf[0]) == composition) << "the composition beneath is as it was";
}

TEST_F(CloudOrderPanel, SevenSongsMakeTwoPagesWithPriorityButtonsFromTheThirdSong) {
    Queue(7);
    Open();
    EXPECT_EQ(order_cloud.count, 7);
    EXPECT_EQ(order_cloud.pages, 2);
    EXPECT_EQ(order_cloud.rows, 6);
    // The index list covers the whole queue and not just the page shown: entry 6 belongs to the
    // second page.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(vga_3th_cloud_downlist[i], i);
    // Drawn buttons are where touch finds them.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(at_button(DeleteAt(r)), block_colour(kDeleteBlock)) << "delete of row " << r;
        // The first song is the one being fetched and priority moves a song to the place right
        // behind it, so the first two rows would gain nothing from the button.
        if (r < 2) EXPECT_NE(at_button(PriorityAt(r)), block_colour(kPriorityBlock)) << "no priority on row " << r;
        else EXPECT_EQ(at_button(PriorityAt(r)), block_colour(kPriorityBlock)) << "priority of row " << r;
    }
    EXPECT_EQ(at_button(order_cloud.icon[8].a), block_colour(kPauseBlock));
    vtest::ComposedShot("/tmp/cloud_order_page1.png");
    // Page down: the second page, one row, with its priority button.
    TapIn(order_cloud.icon[4].a);
    EXPECT_EQ(order_cloud.page, 1);
    EXPECT_EQ(order_cloud.rows, 1);
    EXPECT_EQ(at_button(PriorityAt(0)), block_colour(kPriorityBlock)) << "later pages offer priority on every row";
    EXPECT_NE(at_button(DeleteAt(1)), block_colour(kDeleteBlock)) << "one row only";
    EXPECT_NE(at_button(order_cloud.icon[8].a), block_colour(kPauseBlock)) << "the pause button lives on page 1";
    vtest::ComposedShot("/tmp/cloud_order_page2.png");
    TapIn(order_cloud.icon[4].a);
    EXPECT_EQ(order_cloud.page, 0) << "down from the last page wraps to the first";
    TapIn(order_cloud.icon[3].a);
    EXPECT_EQ(order_cloud.page, 1) << "up from the first page wraps to the last";
    // The wheel pages too.
    g_keyflag = 181;
    VGA_3th_Cloud_Order_Proc();
    EXPECT_EQ(order_cloud.page, 0);
    // The handler must use the key up, or the next turn would page again.
    EXPECT_EQ(g_keyflag, 0);
}

TEST_F(CloudOrderPanel, UsageBarShowsTheUsedShareOfTheDisks) {
    Open();
    const Rect_3th bar = order_cloud.icon[5].b;
    // Both pictures have the size of the bar, so one index serves them and the bar's pixels alike.
    const std::vector<uint32_t> track = kx20packs::PackBlock(pack(), 10), fill = kx20packs::PackBlock(pack(), 11);
    struct Case {
        int percent, width;
    } cases[] = {{0, bar.w}, {50, (bar.w - 10) / 2 + 4}, {100, 0}, {-3, 0}};
    for (const Case& c : cases) {
        hard_msg.free_percent = c.percent;
        // The bar is painted along with the list; setting the percentage alone changes no pixel.
        Show_CloudOrder_list_3th(0);
        int wrong = 0;
        for (int y = 0; y < bar.h; ++y)
            for (int x = 0; x < bar.w; ++x) {
                const size_t at = size_t(y) * size_t(bar.w) + size_t(x);
                // The fill is cut off at its width and not squeezed: column x shows the fill's own
                // column x up to the edge, and the track's from there on.
                wrong += work_pixel(bar.x + x, bar.y + y) != (x < c.width ? fill[at] : track[at]);
            }
        EXPECT_EQ(wrong, 0) << c.percent << " % free: the fill should be " << c.width << " wide";
    }
}

TEST_F(CloudOrderPanel, AThousandSongsFill167Pages) {
    Queue(1000);
    Open();
    EXPECT_EQ(order_cloud.pages, 167);
    // Up from page 0 wraps to the last page, index 166, where 1000 - 996 = 4 songs remain.
    TapIn(order_cloud.icon[3].a);
    EXPECT_EQ(order_cloud.page, 166);
    EXPECT_EQ(order_cloud.rows, 4);
    // A queue holds at most 1000 songs, so this is the entry of its last place.
    EXPECT_EQ(vga_3th_cloud_downlist[999], 999);
}

TEST_F(CloudOrderPanel, TouchTargetsOfBothTabs) {
    Queue(7);
    Open();
    const Rect_3th up = order_cloud.icon[3].a, down = order_cloud.icon[4].a, done = order_cloud.icon[2].a;
    struct Case {
        const char* what;
        int x, y, target;
    } cases[] = {
        {"page up, 79 left", up.x - 79, up.y + up.h / 2, 3},
        {"page up, 80 left is its edge", up.x - 80, up.y + up.h / 2, 0},
        {"page up, 19 above", up.x + 5, up.y - 19, 3},
        {"page up, 19 below", up.x + 5, up.y + up.h + 19, 3},
        {"page up, 20 below is its edge", up.x + 5, up.y + up.h + 20, 0},
        {"page down, 79 right", down.x + down.w + 79, down.y + 5, 4},
        {"page down, 80 right is its edge", down.x + down.w + 80, down.y + 5, 0},
        {"completed tab", done.x + 5, done.y + 5, 2},
        {"downloading tab is no target here", order_cloud.icon[1].a.x + 5, order_cloud.icon[1].a.y + 5, 0},
        {"delete of row 0", DeleteAt(0).x + 5, DeleteAt(0).y + 5, 10},
        {"delete of row 5", DeleteAt(5).x + 5, DeleteAt(5).y + 5, 15},
        {"no priority on row 0 of page 0", PriorityAt(0).x + 5, PriorityAt(0).y + 5, 0},
        {"no priority on row 1 of page 0", PriorityAt(1).x + 5, PriorityAt(1).y + 5, 0},
        {"priority of row 2", PriorityAt(2).x + 5, PriorityAt(2).y + 5, 22},
    };
    // Targets 1 and 2 are the tabs, 3 and 4 the page buttons, 10 + row a delete and 20 + row a
    // priority; 0 is nothing. The page buttons take touches beyond their picture, up to 79 pixels
    // at the side and 19 above or below.
    for (const Case& c : cases) EXPECT_EQ(Cloud_Downloading_Target(c.x, c.y), c.target) << c.what;
    // Page and rows are set without a redraw, as the target is worked out from these values and
    // the rectangles.
    order_cloud.page = 1;
    order_cloud.rows = 1;
    EXPECT_EQ(Cloud_Downloading_Target(PriorityAt(0).x + 5, PriorityAt(0).y + 5), 20) << "row 0 of a later page";
    EXPECT_EQ(Cloud_Downloading_Target(DeleteAt(1).x + 5, DeleteAt(1).y + 5), 0) << "a row the page lacks";
    // The tab shown is still the downloading one; this function is asked directly and answers for
    // the completed tab whatever is on screen.
    EXPECT_EQ(Cloud_Complete_Target(done.x + 5, done.y + 5), 0) << "the completed tab is no target on itself";
    EXPECT_EQ(Cloud_Complete_Target(order_cloud.icon[1].a.x + 5, order_cloud.icon[1].a.y + 5), 1);
    EXPECT_EQ(Cloud_Complete_Target(up.x - 79, up.y + 5), 3);
    EXPECT_EQ(Cloud_Complete_Target(down.x + down.w + 79, down.y + 5), 4);
}

TEST_F(CloudOrderPanel, DeleteAndPriorityRewriteTheQueueFile) {
    Queue(7);
    Open();
    // Priority buttons on row 0 and 1 of page 0 are not there: nothing moves.
    TapIn(PriorityAt(1));
    EXPECT_EQ(QueueFile(root_), bytes_of({1, 2, 3, 4, 5, 6, 7}));
    TapIn(DeleteAt(2));
    EXPECT_EQ(QueueFile(root_), bytes_of({1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(FtpDownSongCount.load(), 6);
    EXPECT_EQ(order_cloud.pages, 1);
    // After the delete the queue is 1, 2, 4, 5, 6, 7, so row 4 holds song 6. It moves to place 1,
    // behind the song being fetched, and the others keep their order.
    TapIn(PriorityAt(4));  // song 6
    EXPECT_EQ(QueueFile(root_), bytes_of({1, 6, 2, 4, 5, 7}));
    EXPECT_EQ(Ftp_Del_First_Song.load(), 0) << "the song being fetched was not touched";

    // The download thread finished song 1 after the page was drawn: the rows
    // shown are stale, so a delete of row 2 (song 2 as drawn) changes nothing
    // and the page is drawn anew.
    const SongData head = rec(1);
    ASSERT_TRUE(Down_Queue_Remove_Head_If(head.number));
    // The page was drawn from 1, 6, 2, 4, 5, 7, but the queue is now 6, 2, 4, 5, 7. A delete by
    // place alone would take song 4 although the user saw song 2, so the song at that place must
    // still be the one drawn.
    TapIn(DeleteAt(2));
    EXPECT_EQ(QueueFile(root_), bytes_of({6, 2, 4, 5, 7}));
    EXPECT_EQ(order_cloud.count, 5);
    EXPECT_EQ(order_cloud.rows, 5);
    // Now drawn again, row 2 is song 4.
    TapIn(DeleteAt(2));
    EXPECT_EQ(QueueFile(root_), bytes_of({6, 2, 5, 7}));

    // Row 0 is the song being fetched: its transfer stops, a pause ends, the progress goes.
    Ftp_Pause_Start_Flag = 1;
    // Progress of the transfer is put in by hand, so that clearing it can be seen after the
    // delete.
    Ftp_Downloading_Mesg.received_kb = 500;
    Ftp_Downloading_Mesg.total_kb = 1000;
    TapIn(DeleteAt(0));
    EXPECT_EQ(QueueFile(root_), bytes_of({2, 5, 7}));
    EXPECT_EQ(Ftp_Del_First_Song.load(), 1);
    EXPECT_EQ(Ftp_Pause_Start_Flag.load(), 0);
    EXPECT_EQ(Ftp_Downloading_Mesg.received_kb.load(), 0u);
    EXPECT_EQ(Ftp_Downloading_Mesg.total_kb.load(), 0u);
    // Three songs are left and four taps follow, so the last one falls on an empty list.
    for (int k = 0; k < 4; ++k) TapIn(DeleteAt(0));
    EXPECT_EQ(FtpDownSongCount.load(), 0) << "never below 0";
    EXPECT_EQ(QueueFile(root_), "");
    EXPECT_EQ(order_cloud.rows, 0);
}

TEST_F(CloudOrderPanel, DeletingTheLastSongOfTheLastPageStepsBack) {
    Queue(7);
    Open();
    TapIn(order_cloud.icon[4].a);
    ASSERT_EQ(order_cloud.page, 1);
    // Song 7 is the sole row of page 1. Without it six songs make one page, and staying on page 1
    // would show no rows.
    TapIn(DeleteAt(0));
    EXPECT_EQ(QueueFile(root_), bytes_of({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(order_cloud.pages, 1);
    EXPECT_EQ(order_cloud.page, 0);
    EXPECT_EQ(order_cloud.rows, 6);
}

TEST_F(CloudOrderPanel, PauseButtonFlipsTheDownloads) {
    Queue(3);
    Open();
    TapIn(order_cloud.icon[8].a);
    EXPECT_EQ(Ftp_Pause_Start_Flag.load(), 1);
    // The two pictures have rectangles of their own, .a for pause and .b for start.
    EXPECT_EQ(at_button(order_cloud.icon[8].b), block_colour(kPauseStartBlock)) << "start shows while paused";
    // The touch stays on .a even though the start picture is the one shown.
    TapIn(order_cloud.icon[8].a);
    EXPECT_EQ(Ftp_Pause_Start_Flag.load(), 0);
    EXPECT_EQ(at_button(order_cloud.icon[8].a), block_colour(kPauseBlock));
    // While a song list is fetched the button does nothing.
    Ftp_Download_Type_Flag = 2;
    // The flag stays 0, so a tap during a list job is dropped and not kept for later.
    TapIn(order_cloud.icon[8].a);
    EXPECT_EQ(Ftp_Pause_Start_Flag.load(), 0);
}

TEST_F(CloudOrderPanel, ASwipeOfMoreThan100PixelsTurnsThePage) {
    // Three pages let the two directions be told apart: from page 0 the previous page is 2 and the
    // next is 1.
    Queue(13);  // three pages
    Open();
    const Rect_3th r0 = order_cloud.row[0].a, r5 = order_cloud.row[5].a;
    // From the top of the first row to the bottom of the last. A vertical move of a third of this
    // height cancels the swipe, and one pixel less does not.
    const int area_h = r5.y + r5.h - r0.y;
    const int x0 = r0.x + 200, y0 = r0.y + 180;  // every move below ends inside the list
    struct Case {
        const char* what;
        int dx, dy, page;  // the page after, from page 0
    } cases[] = {
        {"100 right keeps the page", 100, 0, 0},
        {"101 right: previous page", 101, 0, 2},
        {"101 left: next page", -101, 0, 1},
        {"100 left keeps the page", -100, 0, 0},
        {"a third of the list down blocks it", 150, area_h / 3, 0},
        {"just under a third does not", 150, area_h / 3 - 1, 2},
        {"up as well", -150, -(area_h / 3), 0},
    };
    for (const Case& c : cases) {
        // Each case starts from page 0 again, since the one before may have turned the page.
        order_cloud.page = 0;
        Show_CloudOrder_list_3th(0);
        Touch(9, x0, y0);
        // A second turn with the button held, halfway along; the distance that counts is the whole
        // one from the press to the release.
        Touch(9, x0 + c.dx / 2, y0 + c.dy / 2);
        Touch(8, x0 + c.dx, y0 + c.dy);
        EXPECT_EQ(order_cloud.page, c.page) << c.what;
        EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Cloud_Order_Proc) << c.what;
    }
}

TEST_F(CloudOrderPanel, ATapOnACompletedSongOrdersIt) {
    // The completed tab lists the newest first, so row 0 is song 43 and row 2 is song 41, the
    // reverse of the order appended.
    for (int n : {41, 42, 43}) Down_Complete_Append(rec(n));  // 43 is the newest
    Open();
    TapIn(order_cloud.icon[2].a);
    ASSERT_EQ(order_cloud.tab, 1);
    EXPECT_EQ(order_cloud.count, 3);
    EXPECT_EQ(order_cloud.rows, 3);
    vtest::ComposedShot("/tmp/cloud_order_completed.png");
    const Rect_3th row0 = order_cloud.row[0].a, row2 = order_cloud.row[2].a;
    // Moved 10 pixels: no tap.
    Touch(9, row0.x + 100, row0.y + 20);
    Touch(8, row0.x + 110, row0.y + 20);
    EXPECT_EQ(OrderSongCount, 0);
    Touch(9, row0.x + 100, row0.y + 20);
    Touch(8, row0.x + 100, row0.y + 30);
    EXPECT_EQ(OrderSongCount, 0);
    // Moved 9 pixels: the newest song, number 1, is ordered.
    Touch(9, row0.x + 100, row0.y + 20);
    // The limit holds for x and y separately: 9 in both is still a tap, although the straight
    // distance is about 12.7 pixels.
    Touch(8, row0.x + 109, row0.y + 29);
    ASSERT_EQ(OrderSongCount, 1);
    // The number is taken by its length of 8, not as a terminated string.
    EXPECT_EQ(std::string(g_Play_List[g_cur_point].number, 8), "00000043");
    Touch(9, row2.x + 100, row2.y + 20);
    // Movement to the left and upwards is measured by its size, so -9 is a tap like 9.
    Touch(8, row2.x + 91, row2.y + 11);
    ASSERT_EQ(OrderSongCount, 2);
    // The second order goes in behind the first, which stays at g_cur_point.
    EXPECT_EQ(std::string(g_Play_List[PlayList_Next(g_cur_point)].number, 8), "00000041");
    // Back to the downloading tab.
    TapIn(order_cloud.icon[1].a);
    EXPECT_EQ(order_cloud.tab, 0);
}

TEST_F(CloudOrderPanel, StatusLineSamplesTheSpeedOncePerSecond) {
    Queue(2);
    // Without a link and a disk the status line would show a failure message in place of the speed
    // and percentage.
    Cloud_Server_Link_Flag = 2;
    hard_msg.target_disk = 1;
    Ftp_Downloading_Mesg.total_kb = 20000;
    Ftp_Downloading_Mesg.received_kb = 1000;
    Open();
    // The first sample after opening only notes the position.
    VGA_3th_Cloud_Mesg_Update(1000);
    // There is no earlier position to subtract yet; taking 0 for it would show the 1000 KB already
    // received as speed.
    EXPECT_EQ(Ftp_Downloading_Mesg.speed_kb.load(), 0u);
    EXPECT_EQ(Ftp_Downloading_Mesg.percent.load(), 5u);
    Ftp_Downloading_Mesg.received_kb = 4000;
    // The argument is the time passed in milliseconds: 4000 - 1000 = 3000 KB in 2000 ms is 1500
    // KB/s, and 4000 of 20000 KB is 20 percent.
    VGA_3th_Cloud_Mesg_Update(2000);
    EXPECT_EQ(Ftp_Downloading_Mesg.speed_kb.load(), 1500u);
    EXPECT_EQ(Ftp_Downloading_Mesg.percent.load(), 20u);
    vtest::ComposedShot("/tmp/cloud_order_speed.png");
    // A new transfer starts below the last position: counted from 0.
    Ftp_Downloading_Mesg.received_kb = 300;
    // 300 lies below the 4000 noted last, so a plain difference would be negative. From 0 it is
    // 300 KB in 1000 ms.
    VGA_3th_Cloud_Mesg_Update(1000);
    EXPECT_EQ(Ftp_Downloading_Mesg.speed_kb.load(), 300u);
}

TEST_F(CloudOrderPanel, QuietTurnRedrawsWhatTheDownloadThreadAskedFor) {
    const Rect_3th button = comm.button[14].rect;
    auto counter = [&] {
        std::vector<uint32_t> px;
        // The strip read is the top 12 rows of the button from 29 pixels in to its right edge,
        // where the count is drawn.
        for (int y = button.y; y < button.y + 12; ++y)
            for (int x = button.x + 29; x < button.x + button.w; ++x) px.push_back(work_pixel(x, y));
        return px;
    };
    // Draws the counter for the empty queue first, as the picture that later ones are compared
    // with.
    VGA_3th_Update_Cloud_Downlist_Count(0);
    const std::vector<uint32_t> none = counter();
    // The thread queued a song and asked for the counter.
    ASSERT_EQ(Down_Queue_Add(rec(5), false), kDownAdded);
    EXPECT_EQ(counter(), none) << "nothing is drawn before the main loop's turn";
    // The bit is added with an OR, so a request already waiting is kept. The turn below serves the
    // requests and leaves the flags at 0.
    g_cloud_down_reshow |= kDownReshowCounter;
    Cloud_Down_Quiet_Turn();
    const std::vector<uint32_t> one = counter();
    EXPECT_NE(one, none) << "the counter shows the new count";
    EXPECT_EQ(g_cloud_down_reshow.load(), 0);
    // Its song went: the counter is back to what it showed for none.
    ASSERT_TRUE(Down_Queue_Remove_Head_If(rec(5).number));
    g_cloud_down_reshow |= kDownReshowCounter;
    Cloud_Down_Quiet_Turn();
    EXPECT_EQ(counter(), none);

    // Pages are refreshed only while the panel is the current screen.
    g_cloud_down_reshow |= kDownReshowPages;
    // The main page is current here, so the request for pages must not mark a list as stale.
    Cloud_Down_Quiet_Turn();
    EXPECT_EQ(cloud_download_list_fresh_flag.load(), 0);
    Open();
    ASSERT_EQ(order_cloud.count, 0);
    Down_Complete_Append(rec(9));
    ASSERT_EQ(Down_Queue_Add(rec(6), false), kDownAdded);
    // Song 9 goes to the completed list and is posted as finished, while song 6 waits in the
    // queue; the quiet turn has to take the post and mark the panel's list.
    Down_Finished_Post(rec(9));
    g_cloud_down_reshow |= kDownReshowPages;
    Cloud_Down_Quiet_Turn();
    EXPECT_EQ(cloud_download_list_fresh_flag.load(), 1);
    SongData left;
    EXPECT_FALSE(Down_Finished_Take(&left)) << "the finished song was taken";
    // A turn without press or release is enough: the panel sees the mark, rebuilds its list and
    // clears the mark.
    Touch(0, 0, 0);
    EXPECT_EQ(cloud_download_list_fresh_flag.load(), 0);
    // The one song is 6. The downloading tab is shown, so song 9 in the completed list does not
    // count.
    EXPECT_EQ(order_cloud.count, 1) << "the panel's next turn rebuilt its list";
}

}  // namespace
