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
#include "packs.h"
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

template <typename Call>
std::string Printed(Call call) {
    fflush(stdout);
    testing::internal::CaptureStdout();
    call();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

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
