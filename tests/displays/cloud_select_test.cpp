// Cloud songs on the touch screen: the rules of queueing one for download
// (full queue, number check, the Show Cloud copy, already queued, priority),
// the cloud-songs list after a finished download, the flight's steps, the
// cloud search switch, and the cloud-songs screen touched cell by cell with
// its queue file and its screenshots.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host.h"
#include "host_control.h"
#include "kx20_vga/cloud_select_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "network/download_queue.h"
#include "network/network.h"
#include "nexus_host.h"
#include "nexus_memory.h"
#include "packs.h"
#include "player/playlist.h"
#include "program_fixture.h"
#include "touch_fixture.h"
#include "vga_rig.h"

namespace {

SongData Cloud(int i, const char* number = nullptr) {
    SongData s;
    memset(&s, ' ', sizeof s);
    char digits[16];
    snprintf(digits, sizeof digits, "8%07d", i);
    memcpy(s.number, number ? number : digits, 8);
    char name[21];
    snprintf(name, sizeof name, "CLOUD %02d", i);
    memcpy(s.name, name, strlen(name));
    char singer[11];
    snprintf(singer, sizeof singer, "SINGER %02d", i);
    memcpy(s.singer, singer, strlen(singer));
    s.language = '1';
    s.word_count = '2';
    s.dance = '0';
    s.song_type = '1';
    s.background[2] = 'S';
    s.crlf[0] = '\r';
    s.crlf[1] = '\n';
    return s;
}

std::string Bytes(const SongData& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }
std::string Number(const SongData& s) { return std::string(s.number, 8); }

using boxtest::Printed;

void ClearQueue() {
    DownQueueLock lock;
    memset(g_Down_List, 0, sizeof g_Down_List);
    FtpDownSongCount = 0;
}

std::vector<std::string> QueuedNumbers() {
    std::vector<SongData> rows(kDownQueueSlots);
    const int n = Down_Queue_Copy(0, rows.data(), kDownQueueSlots);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(Number(rows[size_t(i)]));
    return out;
}

// The work surface's pixels.
std::vector<uint32_t> Work() { return std::vector<uint32_t>(g_tbuf, g_tbuf + 1280 * 720); }

// Box milliseconds the call blocked the loop.
template <typename Call>
uint32_t BlockedMs(Call call) {
    const uint32_t from = Host_MonotonicMs();
    call();
    return Host_MonotonicMs() - from;
}

// The interface with its packs, a cloud list of the test's songs as the list
// shown and an empty queue in the temporary root.
class CloudSelect : public dtest::TouchInterfaceTest {
  protected:
    std::vector<SongData> cloud_;
    uint8_t saved_cloud_setting_ = 0;
    int saved_language_ = 0;

    void SetUp() override {
        TouchInterfaceTest::SetUp();
        if (HasFatalFailure()) return;
        g_SetupData.Language = '0';
        saved_language_ = g_Language_Index;
        g_Language_Index = 2;
        vga_3th_init(0);
        ClearQueue();
        saved_cloud_setting_ = g_basic_setting.cloud_songs;
        g_basic_setting.cloud_songs = 0;
        g_time_out_3th = -1;
        Host_SetClockSpeed(5);
    }
    void TearDown() override {
        Host_SetClockSpeed(1);
        pthread_mutex_lock(&cloud_buffer_muex);
        if (g_SongData_For_Server == cloud_.data()) g_SongData_For_Server = nullptr;
        g_CloudSong = 0;
        pthread_mutex_unlock(&cloud_buffer_muex);
        g_SongBuffer = g_SongData;
        VGA_SongListCount = 0;
        g_basic_setting.cloud_songs = saved_cloud_setting_;
        g_Language_Index = saved_language_;
        ClearQueue();
        TouchInterfaceTest::TearDown();
    }
    // The songs as the cloud buffer and the list shown, in order.
    void Show(std::vector<SongData> songs) {
        cloud_ = std::move(songs);
        pthread_mutex_lock(&cloud_buffer_muex);
        g_SongData_For_Server = cloud_.data();
        g_CloudSong = int(cloud_.size());
        pthread_mutex_unlock(&cloud_buffer_muex);
        g_SongBuffer = cloud_.data();
        for (size_t i = 0; i < cloud_.size(); ++i) search_song_result[i] = int(i);
        VGA_SongListCount = int(cloud_.size());
    }
    // Fills the queue with songs 9000000..; the file as the queue.
    void Queue(int n) {
        DownQueueLock lock;
        for (int i = 0; i < n; ++i) g_Down_List[i] = Cloud(900000 + i, std::to_string(90000000 + i).c_str());
        FtpDownSongCount = uint16_t(n);
        Down_Queue_Write_File_Locked();
    }
    std::string QueueFile() { return root_.read(kDownloadListPath); }
};

TEST_F(CloudSelect, QueueingRules) {
    Show({Cloud(1), Cloud(2), Cloud(3)});
    struct Case {
        const char* what;
        int queued;    // songs already in the queue
        int index;     // list entry queued
        int priority;
        int at;        // where the song lands, -1 nowhere
        int count;     // queue count afterwards
    } cases[] = {
        {"append to an empty queue", 0, 0, 0, 0, 1},
        {"priority into an empty queue is fetched first", 0, 1, 1, 0, 1},
        {"priority behind the song being fetched", 1, 2, 1, 1, 2},
        {"priority into a long queue", 5, 0, 1, 1, 6},
        {"append behind five", 5, 0, 0, 5, 6},
        {"999 queued: priority still goes in at 1", 999, 1, 1, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearQueue();
        Queue(c.queued);
        const std::vector<std::string> before = QueuedNumbers();
        KX20_VGA_Server_Select_Song_3th(c.index, c.priority);
        const std::vector<std::string> after = QueuedNumbers();
        ASSERT_EQ(int(after.size()), c.count);
        EXPECT_EQ(after[size_t(c.at)], Number(cloud_[size_t(c.index)]));
        // The others keep their order around it.
        std::vector<std::string> others = after;
        others.erase(others.begin() + c.at);
        EXPECT_EQ(others, before);
        // The file holds the queue exactly; the record as the list holds it.
        const std::string file = QueueFile();
        ASSERT_EQ(file.size(), size_t(c.count) * sizeof(SongData));
        EXPECT_EQ(file.substr(size_t(c.at) * sizeof(SongData), sizeof(SongData)), Bytes(cloud_[size_t(c.index)]));
    }
}

TEST_F(CloudSelect, FullAndAlreadyQueuedShowTheirTipsAndChangeNothing) {
    Show({Cloud(1), Cloud(2)});
    // 1000 songs: the full tip, 2 s of the loop; nothing queued.
    Queue(1000);
    const std::string full_file = QueueFile();
    uint32_t ms = BlockedMs([] { KX20_VGA_Server_Select_Song_3th(0, 1); });
    EXPECT_GE(ms, 2000u) << "the full tip shows for 2000 ms";
    EXPECT_EQ(FtpDownSongCount.load(), 1000);
    EXPECT_EQ(QueueFile(), full_file);

    // The same song twice: one entry, the already-queued tip of 500 ms.
    ClearQueue();
    Queue(0);
    KX20_VGA_Server_Select_Song_3th(1, 0);
    const std::string one = QueueFile();
    const std::vector<uint32_t> screen_before = Work();
    ms = BlockedMs([] { KX20_VGA_Server_Select_Song_3th(1, 1); });
    EXPECT_GE(ms, 500u);
    EXPECT_LT(ms, 2000u) << "the already-queued tip, not the full one";
    EXPECT_EQ(QueuedNumbers(), std::vector<std::string>{Number(cloud_[1])});
    EXPECT_EQ(QueueFile(), one);
    EXPECT_TRUE(Work() == screen_before) << "the tip's area put back";

    // A tip of the interface still counting down: no second tip.
    g_time_out_3th = int64_t(Host_MonotonicMs());
    ms = BlockedMs([] { KX20_VGA_Server_Select_Song_3th(1, 0); });
    EXPECT_LT(ms, 500u);
    EXPECT_EQ(FtpDownSongCount.load(), 1);
}

TEST_F(CloudSelect, TipTextsByLanguage) {
    const struct {
        int language;
        const char *full, *queued;
    } cases[] = {{0, "下载曲目已满", "已在下载列表"}, {1, "下载曲目已满", "已在下载列表"}, {2, "download songs full", "Already in Download list"}};
    for (const auto& c : cases) {
        g_Language_Index = c.language;
        // Tables hold GBK; the English column is ASCII either way.
        const char* full = VGA_3th_Table_Text(VGA_3th_other_string, kOtherStrings, 23);
        const char* queued = VGA_3th_Table_Text(VGA_3th_other_string, kOtherStrings, 24);
        ASSERT_TRUE(full && queued) << c.language;
        if (c.language == 2) {
            EXPECT_STREQ(full, c.full);
            EXPECT_STREQ(queued, c.queued);
        } else {
            EXPECT_STREQ(full, "\xCF\xC2\xD4\xD8\xC7\xFA\xC4\xBF\xD2\xD1\xC2\xFA");  // 下载曲目已满
            EXPECT_STREQ(queued, "\xD2\xD1\xD4\xDA\xCF\xC2\xD4\xD8\xC1\xD0\xB1\xED");  // 已在下载列表
        }
    }
}

TEST_F(CloudSelect, ABadNumberIsRefusedWithAConsoleLine) {
    Show({Cloud(1, "80A00001"), Cloud(2, "8000002 ")});
    for (int index : {0, 1}) {
        const std::string out = Printed([&] { KX20_VGA_Server_Select_Song_3th(index, 0); });
        EXPECT_EQ(out, "Song No Error \n ") << index;
    }
    EXPECT_EQ(FtpDownSongCount.load(), 0);
    EXPECT_FALSE(root_.exists(kDownloadListPath));
}

TEST_F(CloudSelect, ShowCloudOnQueuesTheSongAsALocalOne) {
    Show({Cloud(1), Cloud(2)});
    for (uint8_t setting : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(setting));
        ClearQueue();
        g_basic_setting.cloud_songs = setting;
        KX20_VGA_Server_Select_Song_3th(1, 0);
        SongData want = cloud_[1];
        if (setting) reinterpret_cast<uint8_t*>(&want)[62] = 0;
        EXPECT_EQ(QueueFile(), Bytes(want));
        SongData row;
        ASSERT_EQ(Down_Queue_Copy(0, &row, 1), 1);
        EXPECT_EQ(Bytes(row), Bytes(want));
        EXPECT_EQ(reinterpret_cast<uint8_t*>(&cloud_[1])[62], 'S') << "the list keeps its cloud mark";
    }
}

TEST_F(CloudSelect, AnEntryOutsideTheListQueuesNothing) {
    Show({Cloud(1), Cloud(2)});
    for (int index : {-1, 2, 50}) KX20_VGA_Server_Select_Song_3th(index, 0);
    // The list was built before the buffer shrank: its last entry is gone.
    pthread_mutex_lock(&cloud_buffer_muex);
    g_CloudSong = 1;
    pthread_mutex_unlock(&cloud_buffer_muex);
    KX20_VGA_Server_Select_Song_3th(1, 0);
    EXPECT_EQ(FtpDownSongCount.load(), 0);
}

TEST_F(CloudSelect, AFinishedSongLeavesTheCloudList) {
    void (*const kServer)(int) = VGA_3th_Init_ServerSong;
    struct Case {
        const char* what;
        void (*current)(int);
        void (*saved)(int);
        std::vector<int> list;  // numbers of the cloud list
        bool freed;
        int finished;
        std::vector<int> after;
        int flag;
    } cases[] = {
        {"found in the middle", kServer, nullptr, {1, 2, 3}, false, 2, {1, 3}, 1},
        {"found last", kServer, nullptr, {1, 2, 3}, false, 3, {1, 2}, 1},
        {"only the first of two", kServer, nullptr, {2, 2, 3}, false, 2, {2, 3}, 1},
        {"beneath a pop-up", VGA_3th_Iint_order, kServer, {1, 2, 3}, false, 1, {2, 3}, 1},
        {"not in the list", kServer, nullptr, {1, 2, 3}, false, 7, {1, 2, 3}, 1},
        {"an empty list", kServer, nullptr, {}, false, 1, {}, 1},
        {"the buffer freed", kServer, nullptr, {1, 2, 3}, true, 2, {}, 1},
        {"the song list", VGA_3th_Init_Song, nullptr, {1, 2, 3}, false, 2, {1, 2, 3}, 1},
        {"the new songs beneath a pop-up", VGA_3th_Iint_order, VGA_3th_Init_NewSong, {1, 2, 3}, false, 2, {1, 2, 3}, 1},
        {"the main page", vga_3th_init_main, nullptr, {1, 2, 3}, false, 2, {1, 2, 3}, 0},
    };
    void (*const saved_bak)(int) = KX20_CUR_INIT_PROC_bak;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SongData> list;
        for (int n : c.list) list.push_back(Cloud(n));
        Show(list);
        if (c.freed) {
            pthread_mutex_lock(&cloud_buffer_muex);
            g_SongData_For_Server = nullptr;  // g_CloudSong left as it was
            pthread_mutex_unlock(&cloud_buffer_muex);
        }
        KX20_CUR_INIT_PROC = c.current;
        KX20_CUR_INIT_PROC_bak = c.saved;
        Cloud_Show_Refresh_Flag = c.flag ? 0 : 1;
        const SongData finished = Cloud(c.finished);
        VGA_3th_Down_Update_Show(&finished);
        EXPECT_EQ(Cloud_Show_Refresh_Flag.load(), c.flag);
        if (c.freed) {
            EXPECT_EQ(g_SongData_For_Server, nullptr);
            EXPECT_EQ(g_CloudSong, 3) << "nothing to shrink";
            continue;
        }
        std::vector<int> left;
        for (int i = 0; i < g_CloudSong; ++i) left.push_back(atoi(std::string(cloud_[size_t(i)].number, 8).c_str()) - 80000000);
        EXPECT_EQ(left, c.after);
    }
    KX20_CUR_INIT_PROC = nullptr;
    KX20_CUR_INIT_PROC_bak = saved_bak;
    Cloud_Show_Refresh_Flag = 0;
}

// The flight: from the cell grown by 10 and 5 on each side to a tenth of that
// size just under the middle of the download-list button, one step per 40
// pixels of the way, at most 25.
TEST(CloudFlight, StepsFromTheCellToTheButton) {
    const Rect_3th button{842, 8, 110, 47};  // the bar's download-list button
    const struct {
        Rect_3th cell;
        Rect_3th start;
        int x, y, w, h;
        int steps;
    } cases[] = {
        // From (10, 115) to (897, 58): 888.8 pixels.
        {{20, 120, 380, 130}, {10, 115, 400, 140}, 897, 58, 40, 14, 22},
        // From (-10, 595) to (897, 30): 1068.6 pixels, capped.
        {{0, 600, 100, 100}, {-10, 595, 120, 110}, 897, 30, 12, 11, 25},
        // 40 pixels: one step; 39: no flight.
        {{867, 27, 20, 20}, {857, 22, 40, 30}, 897, 22, 4, 3, 1},
        {{868, 27, 20, 20}, {858, 22, 40, 30}, 897, 22, 4, 3, 0},
    };
    for (const auto& c : cases) {
        const Cloud_Flight f = VGA_3th_Cloud_Flight_Plan(c.cell, button);
        EXPECT_EQ(f.start.x, c.start.x);
        EXPECT_EQ(f.start.y, c.start.y);
        EXPECT_EQ(f.start.w, c.start.w);
        EXPECT_EQ(f.start.h, c.start.h);
        EXPECT_EQ(f.x, c.x) << c.cell.x;
        EXPECT_EQ(f.y, c.y) << c.cell.x;
        EXPECT_EQ(f.w, c.w);
        EXPECT_EQ(f.h, c.h);
        EXPECT_EQ(f.steps, c.steps) << c.cell.x << "," << c.cell.y;
        // Moved over the steps left, the rectangle arrives.
        Rect_3th r = f.start;
        for (int i = 0; i < f.steps; ++i) move_to_target(&r, f.x, f.y, f.w, f.h, f.steps - i);
        if (f.steps > 0) {
            EXPECT_EQ(r.x, c.x);
            EXPECT_EQ(r.y, c.y);
            EXPECT_EQ(r.w, c.w);
            EXPECT_EQ(r.h, c.h);
        }
    }
}

}  // namespace

namespace {

// The queue file read back at start: a record whose number holds a letter is dropped.
TEST_F(CloudSelect, TheQueueFileLoadsWithoutBadNumbers) {
    const SongData good1 = Cloud(1), bad = Cloud(2, "8000A002"), good3 = Cloud(3);
    root_.write(kDownloadListPath, Bytes(good1) + Bytes(bad) + Bytes(good3) + "short");
    EXPECT_EQ(Down_Queue_Load_File(), 2);
    EXPECT_EQ(QueuedNumbers(), (std::vector<std::string>{Number(good1), Number(good3)}));
}

}  // namespace

namespace {

// ---- The cloud-songs screen, touched ------------------------------------------------

// Colours of the literal cloud-songs pack: the cell's backgrounds (the normal
// one clear), the queue-first button's two pictures, the selector's picture of
// each type and the second field's picture of each type.
constexpr uint32_t kCellNormal = 0x00000000, kCellPressed = 0xFFC06010;
constexpr uint32_t kButtonNormal = 0xFF3050F0, kButtonPressed = 0xFFF0F000;
constexpr uint32_t kSelectorName = 0xFF20A0F0, kSelectorSinger = 0xFFF04080;
constexpr uint32_t kFieldName = 0xFF10A010, kFieldSinger = 0xFFA010A0;
// In a song cell (380 x 130): the name, the singer and the download icon; the
// queue-first button in the lower right corner.
constexpr Rect_3th kButton{300, 80, 64, 40};
// The selector right of the strip's five icons, the second field left of the page bar.
constexpr Rect_3th kSelector[2] = {{1106, 62, 20, 44}, {1128, 62, 20, 44}};
constexpr Rect_3th kField{100, 575, 200, 40};

std::string Line(Rect_3th r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
}
std::string Block(Rect_3th r, uint32_t colour) {
    std::string out;
    for (int i = 0; i < r.w * r.h; ++i) out.append(reinterpret_cast<const char*>(&colour), 4);
    return out;
}

std::string CloudDownPack() {
    const Rect_3th name{12, 12, 240, 24}, singer{12, 52, 120, 24}, icon{330, 12, 36, 36};
    const Rect_3th cell{0, 0, 380, 130}, small{0, 0, 4, 4};
    std::string h = Line(name) + "\n" + Line(singer) + "\n" + Line(icon) + "\n";
    for (Rect_3th k : {cell, kField, small, small, small}) h += Line(k) + " \n";
    h += Line(kSelector[0]) + "," + Line(kSelector[1]) + "\n" + Line(small) + "," + Line(small) + "\n" + Line(kButton) + "\n";
    h += Block(name, 0xFF404040) + Block(singer, 0xFF404040) + Block(icon, 0xFF40C0C0);
    h += Block(cell, kCellNormal) + Block(cell, kCellPressed) + Block(kField, kFieldName) + Block(kField, kFieldSinger);
    for (int i = 0; i < 7; ++i) h += Block(small, 0xFF808080);
    h += Block(kSelector[0], kSelectorName) + Block(kSelector[1], kSelectorSinger);
    h += Block(kButton, kButtonNormal) + Block(kButton, kButtonPressed);
    return h;
}

uint32_t At(const std::vector<uint32_t>& pic, int x, int y) { return pic[size_t(y) * 1280 + size_t(x)]; }

// The cloud-songs screen opened from the bar (command 15) over a difference
// list of 12 songs, two pages.
class CloudScreen : public CloudSelect {
  protected:
    std::vector<SongData> diff_;

    void SetUp() override {
        CloudSelect::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {"CLOUD 0123456789 SINGER"}));
        root_.write("/mnt/vod_tarn/kx20/img_norvo/cloud_down_icon.pcx", CloudDownPack());
        vga_3th_read_cloud_down_icon(1);
        vga_3th_read_cloud_down_icon(0);
        ASSERT_EQ(cloud_down.status, 0);
        std::string list;
        for (int i = 1; i <= 12; ++i) {
            diff_.push_back(Cloud(i));
            list += Bytes(diff_.back());
        }
        root_.write("/mnt/vod_tarn/song_kx20_diff_app.txt", list);
        g_CloudCount = 12;
        Ftp_Download_Type_Flag = 0;
        Ftp_Search_Type = 0;
        Host_SetClockSpeed(20);
        frame_count = -3;  // the main page's carousel at rest
        vga_3th_comm_cmd(15);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_ServerSong_Proc);
        ASSERT_EQ(VGA_SongListCount, 12);
        dtest::SettleListPage();
        Host_SetClockSpeed(5);
    }
    void TearDown() override {
        pthread_mutex_lock(&cloud_buffer_muex);
        if (g_SongData_For_Server) NEXUS_Memory_Free(g_SongData_For_Server);
        g_SongData_For_Server = nullptr;
        pthread_mutex_unlock(&cloud_buffer_muex);
        g_CloudCount = 0;
        Ftp_Search_Type = 0;
        norvo_vga_3th_read_search_icon(1);
        CloudSelect::TearDown();
        g_Song_Page_Current = g_Song_Page_Up = g_Song_Page_Dn = nullptr;
    }
    static void touch(int s, int x, int y) { dtest::TouchTurn(s, x, y); }
    void Tap(int x, int y) {
        touch(9, x, y);
        touch(8, x, y);
    }
    static Rect_3th Cell(int k) { return song.pair[0][k].b; }
    static void Middle(Rect_3th r, int* x, int* y) {
        *x = r.x + r.w / 2;
        *y = r.y + r.h / 2;
    }
    // A point of cell k clear of its texts and its button.
    static void Plain(int k, int* x, int* y) {
        *x = Cell(k).x + 200;
        *y = Cell(k).y + 110;
    }
    static void OnButton(int k, int* x, int* y) {
        *x = Cell(k).x + kButton.x + kButton.w / 2;
        *y = Cell(k).y + kButton.y + kButton.h / 2;
    }
    // The queued records: the songs as typed into the difference list, as its
    // reader hands them over (a 68-byte record's byte 62 cleared).
    std::string Records(std::initializer_list<int> songs) {
        std::string out;
        for (int i : songs) {
            SongData s = diff_[size_t(i - 1)];
            s.background[2] = 0;
            out += Bytes(s);
        }
        return out;
    }
    // Where a shot is looked at in cell k: clear of its texts, its button and
    // the pointer drawn at the last touch.
    static void Probe(int k, int* x, int* y) {
        *x = Cell(k).x + 100;
        *y = Cell(k).y + 100;
    }
};

TEST_F(CloudScreen, ACellQueuesItsSongAndItsButtonPutsItNext) {
    int x, y;
    const std::vector<uint32_t> before = vtest::ComposedShot("/tmp/cloud_before.png");
    // A tap on cell 0: its song is queued (the file holds its record from the
    // list) and the cell flies to the button: 22 steps, 50 ms and 21 x 5 ms.
    Plain(0, &x, &y);
    touch(9, x, y);
    const std::vector<uint32_t> pressed = vtest::ComposedShot("/tmp/cloud_cell_pressed.png");
    int px, py;
    Probe(0, &px, &py);
    EXPECT_EQ(At(pressed, px, py), kCellPressed) << "the pressed cell's background";
    Probe(1, &px, &py);
    EXPECT_NE(At(pressed, px, py), kCellPressed) << "the cell beside it stays";
    EXPECT_EQ(At(pressed, Cell(0).x + kButton.x + 5, Cell(0).y + kButton.y + 5), kButtonNormal)
        << "the pressed cell shows its queue-first button";
    const uint32_t flown = BlockedMs([&] { touch(8, x, y); });
    EXPECT_EQ(root_.read(kDownloadListPath), Records({1}));
    EXPECT_GE(flown, 50u + 21u * 5u) << "the flight";
    EXPECT_EQ(FtpDownSongCount.load(), 1);

    // Cell 2 plainly, then cell 1's queue-first button: it goes in behind the song being fetched.
    Plain(2, &x, &y);
    Tap(x, y);
    OnButton(1, &x, &y);
    touch(9, x, y);
    const std::vector<uint32_t> on_button = vtest::ComposedShot("/tmp/cloud_button_pressed.png");
    EXPECT_EQ(At(on_button, x - 20, y - 10), kButtonPressed);
    Probe(0, &px, &py);
    EXPECT_EQ(At(on_button, px, py), At(before, px, py));
    EXPECT_NE(At(on_button, px, py), kCellPressed) << "the cell left goes back to normal";
    touch(8, x, y);
    EXPECT_EQ(root_.read(kDownloadListPath), Records({1, 2, 3}));

    // Pressed on cell 3 and released on cell 4: cell 4's song. Released outside every cell: nothing.
    Plain(3, &x, &y);
    touch(9, x, y);
    Plain(4, &x, &y);
    touch(8, x, y);
    EXPECT_EQ(root_.read(kDownloadListPath), Records({1, 2, 3, 5}));
    Plain(5, &x, &y);
    touch(9, x, y);
    touch(8, 1270, 400);
    EXPECT_EQ(FtpDownSongCount.load(), 4);

    // Cell 1 again: already queued, its tip; nothing changes.
    Plain(1, &x, &y);
    const uint32_t tip = BlockedMs([&] { Tap(x, y); });
    EXPECT_GE(tip, 500u);
    EXPECT_EQ(root_.read(kDownloadListPath), Records({1, 2, 3, 5}));
    vtest::ComposedShot("/tmp/cloud_after.png");
}

TEST_F(CloudScreen, TheStripsSixthIconSwitchesTheCloudSearch) {
    int x, y;
    Middle(VGA_3th_Cloud_Search_Icon_Rect(), &x, &y);
    std::string out = Printed([&] { Tap(x, y); });
    EXPECT_EQ(Ftp_Search_Type, 1);
    EXPECT_NE(out.find("   Function:  Search Type Singer \n"), std::string::npos) << out;
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_ServerSong_Proc) << "no panel opens";
    std::vector<uint32_t> s = vtest::ComposedShot("/tmp/cloud_search_singer.png");
    EXPECT_EQ(At(s, kSelector[1].x + 4, kSelector[1].y + 4), kSelectorSinger);
    EXPECT_EQ(At(s, kField.x + 4, kField.y + 4), kFieldSinger);
    out = Printed([&] { Tap(x, y); });
    EXPECT_EQ(Ftp_Search_Type, 0);
    EXPECT_NE(out.find("   Function:  Search Type Song Name \n"), std::string::npos) << out;
    s = vtest::ComposedShot("/tmp/cloud_search_name.png");
    EXPECT_EQ(At(s, kSelector[0].x + 4, kSelector[0].y + 4), kSelectorName);
    EXPECT_EQ(At(s, kField.x + 4, kField.y + 4), kFieldName);
    // Any other value goes to the singer.
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{7, 1}}) {
        Ftp_Search_Type = uint8_t(from);
        VGA_3th_Cloud_Search_Change();
        EXPECT_EQ(Ftp_Search_Type, to) << from;
    }
}

}  // namespace

namespace {

// A cloud song among the catalogue's own (Show Cloud on) ordered from a song
// list is queued for download, not put into the play list.
TEST_F(CloudSelect, ACloudSongOrderedFromASongListIsQueued) {
    std::vector<SongData> songs{Cloud(1), Cloud(2)};
    songs[0].background[2] = ' ';  // a local song
    dtest::CatalogueOf catalogue(songs);
    g_SongBuffer = g_SongData;
    search_song_result[0] = 0;
    search_song_result[1] = 1;
    VGA_SongListCount = 2;
    g_basic_setting.cloud_songs = 1;
    const uint16_t ordered = OrderSongCount;
    KX20_VGA_Select_Song_3th(1, 1);
    EXPECT_EQ(OrderSongCount, ordered) << "not ordered";
    SongData want = songs[1];
    want.background[2] = 0;
    EXPECT_EQ(QueueFile(), Bytes(want));
    g_SongBuffer = nullptr;
}

}  // namespace
