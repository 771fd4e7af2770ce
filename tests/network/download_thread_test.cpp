// The download thread's start and turns in this process, with a directory, a
// cloud server and an FTP server on loopback: the list jobs, a finished song
// in the lists and the catalogue, a failing song, the server search, and edits
// of the queue from another thread while a job runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "cloud_server.h"
#include "core/kx20.h"
#include "download_fixture.h"
#include "ftp_peer.h"
#include "host.h"
#include "network/cloud_client.h"
#include "network/cloud_fetch.h"
#include "network/cloud_merge.h"
#include "network/download_queue.h"
#include "network/download_state.h"
#include "network/download_thread.h"
#include "network/ftp_client.h"
#include "network/network.h"

namespace {

using dltest::Bytes;
using dltest::Line8;
using dltest::Numbers;
using dltest::Pattern;
using dltest::Record;
using V = std::vector<std::string>;

// A step watcher that holds the download thread at a point until the test
// thread has made its edit.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool reached = false, released = false;
    void Reach() {
        std::unique_lock<std::mutex> l(m);
        reached = true;
        cv.notify_all();
        cv.wait(l, [&] { return released; });
    }
    bool WaitReached() {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(20), [&] { return reached; });
    }
    void Release() {
        std::lock_guard<std::mutex> l(m);
        released = true;
        cv.notify_all();
    }
};
Gate* g_gate;
std::atomic<int> g_blocks;

class DownloadThread : public ::testing::Test {
  protected:
    void SetUp() override {
        boxtest::AllocateCatalogueBuffers();
        memcpy(SN, nettest::kSerial, sizeof nettest::kSerial);
        tables_ = nettest::TestTables();
        std::string file(reinterpret_cast<const char*>(tables_.key), 256);
        file.append(reinterpret_cast<const char*>(tables_.order), 256);
        root_.write(kCloudTablesFile, file);
        root_.write(kCloudDirectoryFile, "127.0.0.1\n");
        server_ = std::make_unique<nettest::CloudServer>(tables_);
        Host_MapPort(kCloudDirectoryPort, server_->directory_port());
        Host_MapPort(nettest::kCloudBoxPort, server_->cloud_port());
        served_ = root_.dir() + "/served";
        std::filesystem::create_directories(served_);

        // Two system disks; the first is short of room.
        root_.write("/tmp/mount_count", "2");
        root_.write("/mnt/net1/vod_tarn/song_kx20.txt", "");
        root_.write("/mnt/net2/vod_tarn/song_kx20.txt", "");
        Host_SetFreeSpace("/mnt/net1", 100LL << 20, 8LL << 30);
        Host_SetFreeSpace("/mnt/net2", 4000LL << 20, 8LL << 30);

        basic_ = g_basic_setting;
        setup_ = g_SetupData;
        g_basic_setting.cloud_songs = 1;
        g_SetupData.VGA_BG = 2;
        Catalogue({Record("11111111", "LOCAL", ' ')});
        Down_Queue_Load_File();
        {
            DownQueueLock lock;
            FtpDownCompleteCount = 0;
        }
        Down_Handover_Reset();
        for (Host_Watched<uint8_t>* flag : {&Ftp_Pause_Start_Flag, &Ftp_Del_First_Song, &Ftp_DownLoad_Continue_Flag,
                                            &Cloud_Contrast_SongList_Flag, &Ftp_Palm_DownComplete_Flag})
            *flag = 0;
        Ftp_Download_Type_Flag = 0;
        hard_msg.target_disk = 0;
        Host_SetClockSpeed(50);  // the pauses between jobs
    }
    void TearDown() override {
        Host_WatchSteps("ftp block", nullptr);
        Host_WatchSteps("song job done", nullptr);
        Host_SetClockSpeed(1);
        Ftp_Close_Sockets();
        if (cloud_sockfd >= 0) close(cloud_sockfd);
        cloud_sockfd = -1;
        server_.reset();
        Host_MapPort(kCloudDirectoryPort, 0);
        Host_MapPort(nettest::kCloudBoxPort, 0);
        Host_SetFreeSpace("/mnt/net1", -1, 0);
        Host_SetFreeSpace("/mnt/net2", -1, 0);
        g_basic_setting = basic_;
        g_SetupData = setup_;
        Catalogue({});
        Ftp_Download_Type_Flag = 0;
        wlan_boot_flag = 0;
        Ftp_Clear_Downloading_Mesg();
        Down_Handover_Reset();
    }
    // The catalogue holds these songs and no cloud tail.
    static void Catalogue(const std::vector<SongData>& songs) {
        Box_Mutex_Hold hold(&cloud_local_muex, 1000);
        std::copy(songs.begin(), songs.end(), g_SongData);
        g_TotalSong = int(songs.size());
        g_CloudSongsInCatalogue = 0;
        g_CloudCount = 0;
    }
    void Serve(const std::string& name, const std::string& bytes) {
        std::ofstream(served_ + "/" + name, std::ios::binary) << bytes;
    }
    // The server's lists: song list (index 1) and new-song list (index 2).
    void Lists(const std::string& songs) {
        Serve("songs.txt", songs);
        Serve("new.txt", "new songs");
        server_->Index(1, 5, songs.size(), "ftp://127.0.0.1/songs.txt");
        server_->Index(2, 3, 9, "ftp://127.0.0.1/new.txt");
    }
    void Queue(const std::vector<SongData>& records) { root_.write(kDownloadListPath, Bytes(records)); }
    // Turns until cond holds; false when it did not within `most` turns.
    bool TurnsUntil(const std::function<bool()>& cond, int most = 20) {
        for (int i = 0; i < most && !cond(); ++i) Ftp_Thread_Turn();
        return cond();
    }
    // Started with the lists already in: the next turn is a song job.
    void StartForSongs() {
        Ftp_Thread_Start();
        Ftp_Download_Type_Flag = 0;
    }
    // One turn on another thread, held at a step point (the watcher calls
    // g_gate->Reach()) while `edit` runs on this one.
    void TurnHeldAt(const char* point, Host_StepWatcher watcher, const std::function<void()>& edit) {
        Gate gate;
        g_gate = &gate;
        Host_WatchSteps(point, watcher);
        std::thread job([] { Ftp_Thread_Turn(); });
        const bool reached = gate.WaitReached();
        if (reached) edit();
        gate.Release();
        job.join();
        Host_WatchSteps(point, nullptr);
        EXPECT_TRUE(reached) << point;
    }
    SongData Catalogued(const char* number) {
        Box_Mutex_Hold hold(&cloud_local_muex, 1000);
        const int i = search_song_by_no(g_SongData, g_TotalSong, number);
        return i >= 0 ? g_SongData[i] : Record("--------", "");
    }
    boxtest::TempRoot root_;
    nettest::Tables tables_;
    std::unique_ptr<nettest::CloudServer> server_;
    std::string served_;
    BasicSetting basic_;
    SetupData setup_;
};

// Start, the server's song list, the new-song list, then the queue: the song
// lands on disk 2 (disk 1 has no room) and joins its lists and the catalogue.
TEST_F(DownloadThread, ListsThenASongOntoTheFirstDiskWithRoom) {
    const std::string song = Pattern(300 * 1024 + 17, 9);
    Serve("12345.mpg", song);
    Lists(Line8("11111111", "LOCAL") + Line8("00012345", "CLOUDSONG") + Line8("22222222", "OTHER"));
    server_->Song(12345, song.size(), "ftp://127.0.0.1/12345.mpg");
    Queue({Record("00012345", "QUEUED"), Record("22222222", "OTHER")});
    root_.write(kCloudCompleteListPath, "from the last power-on");
    ftptest::FtpPeer ftp(served_, {});
    ASSERT_TRUE(ftp.ready());

    Ftp_Thread_Start();
    EXPECT_STREQ(cloud_ip, "127.0.0.1");
    EXPECT_EQ(cloud_port, nettest::kCloudBoxPort);
    EXPECT_EQ(wlan_boot_flag.load(), 1);
    EXPECT_FALSE(root_.exists(kCloudCompleteListPath));
    EXPECT_EQ(FtpDownSongCount.load(), 2);
    EXPECT_EQ(Ftp_Download_Type_Flag.load(), 2);
    EXPECT_EQ(hard_msg.target_disk.load(), 2);

    Ftp_Thread_Turn();
    EXPECT_EQ(Ftp_Download_Type_Flag.load(), 1) << "the server's list first";
    EXPECT_EQ(g_CloudCount.load(), 2u);
    EXPECT_EQ(Catalogued("00012345").background[2], 'S') << "a cloud song at the tail";
    Ftp_Thread_Turn();
    EXPECT_EQ(Ftp_Download_Type_Flag.load(), 0) << "then the new-song list";
    EXPECT_EQ(root_.read("/mnt/vod_tarn/newsong_server.txt"), "new songs");
    ASSERT_TRUE(TurnsUntil([] { return FtpDownCompleteCount.load() == 1; }));

    EXPECT_EQ(root_.read("/mnt/net2/song/1/23/12345.mpg"), song);
    EXPECT_FALSE(root_.exists("/mnt/net1/song/1/23/12345.mpg"));
    // The difference list's record, not the queue's, goes into the lists.
    const std::string line5 = root_.read("/mnt/net2/vod_tarn/song_kx20.txt");
    ASSERT_EQ(line5.size(), 65u);
    EXPECT_EQ(line5.substr(0, 5), "12345");
    EXPECT_EQ(line5.substr(7, 9), "CLOUDSONG");
    EXPECT_EQ(line5.substr(63), "\r\n");
    const std::string added = root_.read("/mnt/net2/vod_tarn/NewAddSong_8.txt");
    ASSERT_EQ(added.size(), 68u);
    EXPECT_EQ(added.substr(0, 8) + added.substr(10, 9), "00012345CLOUDSONG");
    EXPECT_EQ(added[62], ' ');
    EXPECT_EQ(root_.read(kPadSongList), added);
    EXPECT_EQ(root_.read(kPadNewAddSong), added);
    EXPECT_FALSE(root_.exists("/mnt/net1/vod_tarn/NewAddSong_8.txt"));
    EXPECT_EQ(Numbers(root_.read(CLOUD_DIFF_LIST)), V{"22222222"});
    // The completed list holds the queue's record, the queue the rest.
    EXPECT_EQ(root_.read(kCloudCompleteListPath), Bytes(Record("00012345", "QUEUED")));
    EXPECT_EQ(Numbers(root_.read(kDownloadListPath)), V{"22222222"});
    EXPECT_EQ(Catalogued("00012345").background[2], 0) << "now a local song";
    EXPECT_EQ(g_CloudCount.load(), 1u);
    SongData posted;
    ASSERT_TRUE(Down_Finished_Take(&posted));
    EXPECT_EQ(Bytes(posted), Bytes(Record("00012345", "QUEUED")));
    EXPECT_EQ(g_cloud_down_reshow.load(), kDownReshowCounter | kDownReshowPages);
    EXPECT_EQ(Ftp_Palm_DownComplete_Flag.load(), 2);

    dltest::ExpectInOrder(ftp.Commands(), {"RETR songs.txt", "RETR new.txt", "RETR 12345.mpg"});
}

// A song the server does not know goes to the tail; the next one downloads.
TEST_F(DownloadThread, FailingSongGoesToTheTailAndTheNextDownloads) {
    const std::string song = Pattern(5000, 4);
    Serve("b.mpg", song);
    Lists(Line8("87654321", "MISSING") + Line8("12345678", "THERE") + Line8("33333333", "THIRD"));
    server_->Song(12345678, song.size(), "ftp://127.0.0.1/b.mpg");
    Queue({Record("87654321", "MISSING"), Record("12345678", "THERE"), Record("33333333", "THIRD")});
    ftptest::FtpPeer ftp(served_, {});
    ASSERT_TRUE(ftp.ready());
    Ftp_Thread_Start();
    ASSERT_TRUE(TurnsUntil([] { return Ftp_Download_Type_Flag.load() == 0; }));
    Ftp_Thread_Turn();
    EXPECT_EQ(Numbers(root_.read(kDownloadListPath)), (V{"12345678", "33333333", "87654321"}));
    EXPECT_EQ(Ftp_Palm_DownLoad_Flag.load(), 1);
    EXPECT_EQ(FtpDownCompleteCount.load(), 0);
    Ftp_Thread_Turn();
    EXPECT_EQ(Numbers(root_.read(kDownloadListPath)), (V{"33333333", "87654321"}));
    EXPECT_EQ(root_.read("/mnt/net2/song/12/34/56/12345678.mpg"), song);
    const std::string line8 = root_.read("/mnt/net2/vod_tarn/song_kx20_8.txt");
    ASSERT_EQ(line8.size(), 173u);
    EXPECT_EQ(line8.substr(0, 8) + line8.substr(10, 5), "12345678THERE");
    EXPECT_FALSE(root_.exists("/mnt/net2/vod_tarn/song_kx20.txt") &&
                 !root_.read("/mnt/net2/vod_tarn/song_kx20.txt").empty());
    const V asked = server_->Asked();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "login"), 4) << "a login for every job";
}

// Paused, or nothing queued and the lists in: the thread waits, and wakes for
// a queued song without a poll of its own.
TEST_F(DownloadThread, WaitsWithoutWorkAndWakesForAQueuedSong) {
    const std::string song = Pattern(3000, 5);
    Serve("c.mpg", song);
    server_->Song(44444444, song.size(), "ftp://127.0.0.1/c.mpg");
    root_.write(CLOUD_DIFF_LIST, Bytes(Record("44444444", "WAITED", ' ')));
    ftptest::FtpPeer ftp(served_, {});
    ASSERT_TRUE(ftp.ready());
    StartForSongs();
    Host_SetClockSpeed(1);
    // Without work a turn only waits (at most a second) and asks nothing.
    const uint64_t before = Host_MonotonicUs();
    Ftp_Thread_Turn();
    EXPECT_GE(Host_MonotonicUs() - before, 900000u);
    EXPECT_TRUE(server_->Asked().empty());
    std::thread adder([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Down_Queue_Add(Record("44444444", "WAITED"), false);
    });
    const uint64_t start = Host_MonotonicUs();
    Ftp_Thread_Turn();  // woken by the add
    adder.join();
    EXPECT_LT(Host_MonotonicUs() - start, 800000u) << "woken, not timed out";
    ASSERT_TRUE(TurnsUntil([] { return FtpDownCompleteCount.load() == 1; }, 3));
    EXPECT_EQ(root_.read("/mnt/net2/song/44/44/44/44444444.mpg"), song);
    Ftp_Pause_Start_Flag = 1;
    Down_Queue_Add(Record("44444445", "PAUSED"), false);
    const size_t asked = server_->Asked().size();
    Ftp_Thread_Turn();
    EXPECT_EQ(server_->Asked().size(), asked) << "paused: no job";
    Ftp_Pause_Start_Flag = 0;
}

// Without a disk with room the thread does no job and looks at the disks again
// only after 100 s of box time.
TEST_F(DownloadThread, WithoutADiskWithRoomTheDisksAreLookedAtEvery100s) {
    Host_SetFreeSpace("/mnt/net2", 100LL << 20, 8LL << 30);
    Queue({Record("12345678", "NOROOM")});
    // The disks are looked at during the start, before the server search.
    const uint64_t start = Host_MonotonicUs();
    Ftp_Thread_Start();
    EXPECT_EQ(hard_msg.target_disk.load(), 0);
    Host_SetFreeSpace("/mnt/net2", 4000LL << 20, 8LL << 30);
    // 100 s of box time in one real second: the bounds leave 100 ms of real
    // time for the wake-up on a loaded machine.
    Host_SetClockSpeed(100);
    ASSERT_TRUE(TurnsUntil([] { return hard_msg.target_disk.load() == 2; }, 200));
    const uint64_t waited = Host_MonotonicUs() - start;
    EXPECT_GE(waited, 99000000u);
    EXPECT_LT(waited, 110000000u);
    EXPECT_TRUE(server_->Asked().empty()) << "no job without a disk";
}

// ---- The server search -----------------------------------------------------------

std::vector<uint64_t>* g_rounds;
std::mutex g_rounds_mutex;

TEST_F(DownloadThread, WithoutAServerTheThreadAsksAgainEvery10s) {
    server_->OpenDirectory(false);
    std::vector<uint64_t> rounds;
    g_rounds = &rounds;
    Host_WatchSteps("cloud server wait", [](int, int, int) {
        std::lock_guard<std::mutex> l(g_rounds_mutex);
        g_rounds->push_back(Host_MonotonicUs());
    });
    // A second a round: the bounds leave 500 ms of real time for a wake-up on a loaded machine.
    Host_SetClockSpeed(10);
    std::thread start([] { Ftp_Thread_Start(); });
    ASSERT_TRUE(boxtest::WaitFor([&] {
        std::lock_guard<std::mutex> l(g_rounds_mutex);
        return rounds.size() >= 3;
    }));
    // The fall-back file names the server.
    root_.write(kCloudServerFile, "127.0.0.1:" + std::to_string(nettest::kCloudBoxPort + 1) + "\nsecond line\n");
    start.join();
    Host_WatchSteps("cloud server wait", nullptr);
    EXPECT_STREQ(cloud_ip, "127.0.0.1");
    EXPECT_EQ(cloud_port, nettest::kCloudBoxPort + 1);
    std::lock_guard<std::mutex> l(g_rounds_mutex);
    for (size_t i = 1; i < rounds.size(); ++i) {
        EXPECT_GE(rounds[i] - rounds[i - 1], 10000000u) << i;
        EXPECT_LT(rounds[i] - rounds[i - 1], 15000000u) << i;
    }
    EXPECT_GE(server_->DirectoryAsked(), int(rounds.size()) + 1) << "the directory is asked every round";
}

TEST_F(DownloadThread, ServerFileWithoutAColonIsNoServer) {
    server_->OpenDirectory(false);
    root_.write(kCloudServerFile, "127.0.0.1 7000\n");
    static std::atomic<int> rounds;
    rounds = 0;
    Host_WatchSteps("cloud server wait", [](int, int, int) { ++rounds; });
    Host_SetClockSpeed(100);
    std::thread start([] { Ftp_Thread_Start(); });
    ASSERT_TRUE(boxtest::WaitFor([&] { return rounds.load() >= 2; }));
    server_->OpenDirectory(true);
    start.join();
    Host_WatchSteps("cloud server wait", nullptr);
    EXPECT_EQ(cloud_port, nettest::kCloudBoxPort) << "from the directory";
}

// ---- Edits racing the job -----------------------------------------------------

// Slot 0 deleted during its transfer: the partial file goes, the rest of the
// queue keeps its order, nothing is completed.
TEST_F(DownloadThread, DeletingTheHeadMidTransferRemovesThePartialFile) {
    const std::string big = Pattern(4 << 20, 2);
    Serve("big.mpg", big);
    Serve("next.mpg", Pattern(2000, 3));
    server_->Song(11112222, big.size(), "ftp://127.0.0.1/big.mpg");
    root_.write(CLOUD_DIFF_LIST, Bytes({Record("11112222", "BIG", ' '), Record("33334444", "NEXT", ' ')}));
    Queue({Record("11112222", "BIG"), Record("33334444", "NEXT"), Record("55556666", "LAST")});
    ftptest::FtpPeer ftp(served_, {});
    ASSERT_TRUE(ftp.ready());
    StartForSongs();
    g_blocks = 0;
    const auto tenth_block = [](int, int, int) {
        if (++g_blocks == 10) g_gate->Reach();
    };
    TurnHeldAt("ftp block", tenth_block, [&] {
        EXPECT_TRUE(root_.exists("/mnt/net2/song/11/11/22/11112222.mpg")) << "the partial file";
        EXPECT_EQ(Down_Queue_Delete(0, "11112222"), 1);
    });
    EXPECT_FALSE(root_.exists("/mnt/net2/song/11/11/22/11112222.mpg"));
    EXPECT_EQ(Numbers(root_.read(kDownloadListPath)), (V{"33334444", "55556666"}));
    EXPECT_EQ(FtpDownCompleteCount.load(), 0);
    EXPECT_EQ(Numbers(root_.read(CLOUD_DIFF_LIST)), (V{"11112222", "33334444"})) << "not moved into the lists";
    EXPECT_EQ(Ftp_Del_First_Song.load(), 0) << "seen and cleared after the job";
    EXPECT_EQ(g_cloud_down_reshow.load() & kDownReshowCounter, kDownReshowCounter);
    EXPECT_EQ(Ftp_Downloading_Mesg.received_kb.load(), 0u);
}

// The head deleted just as its transfer completed: the finished song still
// joins the lists, and the song now at the head is not taken off the queue.
TEST_F(DownloadThread, DeleteArrivingAsTheJobCompletesRemovesNoOtherSong) {
    const std::string song = Pattern(6000, 8);
    Serve("a.mpg", song);
    server_->Song(11112222, song.size(), "ftp://127.0.0.1/a.mpg");
    root_.write(CLOUD_DIFF_LIST, Bytes({Record("11112222", "DONE", ' ')}));
    Queue({Record("11112222", "DONE"), Record("33334444", "NEXT"), Record("55556666", "LAST")});
    ftptest::FtpPeer ftp(served_, {});
    ASSERT_TRUE(ftp.ready());
    StartForSongs();
    TurnHeldAt("song job done", [](int, int, int) { g_gate->Reach(); },
               [] { EXPECT_EQ(Down_Queue_Delete(0, "11112222"), 1); });
    EXPECT_EQ(Numbers(root_.read(kDownloadListPath)), (V{"33334444", "55556666"}));
    EXPECT_EQ(root_.read("/mnt/net2/song/11/11/22/11112222.mpg"), song) << "the whole file stays";
    EXPECT_EQ(Numbers(root_.read("/mnt/net2/vod_tarn/NewAddSong_8.txt")), V{"11112222"});
    EXPECT_EQ(FtpDownCompleteCount.load(), 1);
}

// Editors on another thread while songs download: every song ends up done or
// deleted, none twice, and the queue file always matches memory at the end.
TEST_F(DownloadThread, EditsFromAnotherThreadWhileSongsDownload) {
    std::vector<SongData> diff, queued;
    for (int n = 0; n < 12; ++n) {
        char number[16];
        snprintf(number, sizeof number, "%08d", 70000000 + n);
        const std::string name = "F" + std::to_string(n);
        Serve(name + ".mpg", Pattern(20000 + size_t(n) * 997, uint32_t(n)));
        server_->Song(uint32_t(70000000 + n), 20000 + size_t(n) * 997, "ftp://127.0.0.1/" + name + ".mpg");
        diff.push_back(Record(number, name, ' '));
        queued.push_back(Record(number, name));
    }
    root_.write(CLOUD_DIFF_LIST, Bytes(diff));
    Queue({queued.begin(), queued.begin() + 6});
    ftptest::FtpPeer ftp(served_, {});
    ASSERT_TRUE(ftp.ready());
    StartForSongs();
    std::atomic<bool> stop{false};
    std::thread thread([&] {
        while (!stop.load()) Ftp_Thread_Turn();
    });
    std::set<std::string> deleted_waiting, deleted_head;
    for (int n = 6; n < 12; ++n) {
        Down_Queue_Add(queued[size_t(n)], n % 2 == 0);
        SongData rows[3];
        const int got = Down_Queue_Copy(0, rows, 3);
        if (got == 3 && Down_Queue_Delete(2, rows[2].number)) deleted_waiting.insert(std::string(rows[2].number, 8));
        if (got >= 1 && n == 9 && Down_Queue_Delete(0, rows[0].number))
            deleted_head.insert(std::string(rows[0].number, 8));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(boxtest::WaitFor([] { return FtpDownSongCount.load() == 0; }, 60000));
    stop = true;
    g_download_notice.Raise();
    thread.join();
    std::vector<std::string> done = Numbers(root_.read(kCloudCompleteListPath));
    std::sort(done.begin(), done.end());
    EXPECT_EQ(std::adjacent_find(done.begin(), done.end()), done.end()) << "a song completed twice";
    for (const SongData& r : queued) {
        const std::string number(r.number, 8);
        const bool completed = std::binary_search(done.begin(), done.end(), number);
        if (deleted_waiting.count(number)) {
            EXPECT_FALSE(completed) << number << " was deleted while it waited";
        } else if (!deleted_head.count(number)) {
            // A head deleted as it finished may have completed; any other song must have.
            EXPECT_TRUE(completed) << number;
        }
    }
    EXPECT_EQ(root_.read(kDownloadListPath), "");
    EXPECT_EQ(Numbers(root_.read("/mnt/net2/vod_tarn/NewAddSong_8.txt")).size(), done.size());
}

// ---- Finishing a song ---------------------------------------------------------------

class FinishedSong : public DownloadThread {
  protected:
    void SetUp() override {
        DownloadThread::SetUp();
        hard_msg.target_disk = 2;
    }
};

TEST_F(FinishedSong, DifferenceListRecordOrTheQueuesRecordJoinsTheLists) {
    const SongData x = Record("10000000", "X", ' '), a = Record("00012345", "FROMLIST", ' '),
                   y = Record("20000000", "Y", ' ');
    const SongData queued = Record("00012345", "FROMQUEUE");
    root_.write(CLOUD_DIFF_LIST, Bytes({x, a, y}));
    EXPECT_EQ(ftp_download_complete_update("00012345", &queued), 0);
    EXPECT_EQ(root_.read(CLOUD_DIFF_LIST), Bytes({x, y}));
    EXPECT_EQ(root_.read("/mnt/net2/vod_tarn/NewAddSong_8.txt"), Bytes(a));
    EXPECT_FALSE(root_.exists(CLOUD_DIFF_LIST "_bak"));

    // Not in the list: the queue's record, its cloud mark gone, and the list untouched.
    const SongData eight = Record("30000000", "EIGHT");
    EXPECT_EQ(ftp_download_complete_update("30000000", &eight), 0);
    EXPECT_EQ(root_.read(CLOUD_DIFF_LIST), Bytes({x, y}));
    SongData unmarked = eight;
    unmarked.background[2] = ' ';
    EXPECT_EQ(root_.read("/mnt/net2/vod_tarn/NewAddSong_8.txt"), Bytes(a) + Bytes(unmarked));
    EXPECT_EQ(root_.read(kPadNewAddSong), Bytes(a) + Bytes(unmarked));
    const std::string line8 = root_.read("/mnt/net2/vod_tarn/song_kx20_8.txt");
    ASSERT_EQ(line8.size(), 173u);
    EXPECT_EQ(line8.substr(0, 15), "3000000012EIGHT");
    EXPECT_EQ(root_.read("/mnt/net2/vod_tarn/song_kx20.txt").size(), 65u) << "the 5-digit song's line only";
}

TEST_F(FinishedSong, UnreadableDifferenceListChangesNothing) {
    const SongData queued = Record("00012345", "Q");
    const struct {
        const char* what;
        bool list;
        HostCall fault;
        const char* path;
    } cases[] = {{"no difference list", false, HostCall::Open, nullptr},
                 {"no replacement can be made", true, HostCall::Open, CLOUD_DIFF_LIST "_bak"},
                 {"the replacement cannot be written", true, HostCall::Write, CLOUD_DIFF_LIST "_bak"},
                 {"the list cannot be read", true, HostCall::Read, CLOUD_DIFF_LIST}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string list = Bytes({Record("00012345", "A", ' '), Record("20000000", "Y", ' ')});
        if (c.list) root_.write(CLOUD_DIFF_LIST, list);
        else std::filesystem::remove(root_.path(CLOUD_DIFF_LIST));
        if (c.path) Host_SetFault(c.fault, c.path, EIO);
        EXPECT_EQ(ftp_download_complete_update("00012345", &queued), 1);
        Host_ClearFaults();
        if (c.list) {
            EXPECT_EQ(root_.read(CLOUD_DIFF_LIST), list);
        }
        EXPECT_FALSE(root_.exists("/mnt/net2/vod_tarn/NewAddSong_8.txt"));
        EXPECT_FALSE(root_.exists(kPadSongList));
    }
}

TEST_F(FinishedSong, SongBecomesLocalInTheCatalogue) {
    // The same number before the cloud tail, and twice in it.
    Catalogue({Record("12345678", "LOCALCOPY", ' '), Record("11111111", "L", ' '), Record("12345678", "CLOUD", 'S'),
               Record("12345678", "CLOUD2", 'S')});
    g_CloudCount = 2;
    const SongData finished = Record("12345678", "Q");
    Ftp_Song_To_Local(&finished);
    {
        Box_Mutex_Hold hold(&cloud_local_muex, 1000);
        EXPECT_EQ(g_TotalSong, 4);
        EXPECT_EQ(g_SongData[0].background[2], ' ');
        EXPECT_EQ(g_SongData[2].background[2], 0) << "the first match of the tail";
        EXPECT_EQ(g_SongData[3].background[2], 'S');
    }
    g_basic_setting.cloud_songs = 0;
    Ftp_Song_To_Local(&finished);
    {
        Box_Mutex_Hold hold(&cloud_local_muex, 1000);
        ASSERT_EQ(g_TotalSong, 5);
        SongData local = finished;
        local.background[2] = ' ';
        EXPECT_EQ(Bytes(g_SongData[4]), Bytes(local));
        g_TotalSong = MAX_SONGS;
    }
    Ftp_Song_To_Local(&finished);
    {
        Box_Mutex_Hold hold(&cloud_local_muex, 1000);
        EXPECT_EQ(g_TotalSong, MAX_SONGS) << "a full catalogue takes no more";
        g_TotalSong = 0;
    }
}

TEST_F(FinishedSong, AppendingToAFile) {
    EXPECT_EQ(write_file_add("/mnt/vod_tarn/added.txt", "abc", 3), 3);
    EXPECT_EQ(write_file_add("/mnt/vod_tarn/added.txt", "de", 2), 2);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/added.txt"), "abcde");
    Host_SetFault(HostCall::Open, "/mnt/vod_tarn/added.txt", EACCES);
    testing::internal::CaptureStdout();
    EXPECT_EQ(write_file_add("/mnt/vod_tarn/added.txt", "f", 1), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unable to open file '/mnt/vod_tarn/added.txt' for write \n"),
              std::string::npos);
    Host_ClearFaults();
    Host_SetFault(HostCall::Fsync, "/mnt/vod_tarn/added.txt", EIO);
    EXPECT_EQ(write_file_add("/mnt/vod_tarn/added.txt", "g", 1), -1) << "not flushed: not reported written";
    Host_ClearFaults();
}

}  // namespace
