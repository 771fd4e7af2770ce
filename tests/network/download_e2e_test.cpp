// The real program with a directory, a cloud server and an FTP server on
// loopback: the queue file loaded at start, the server search repeated every
// 10 s of box time, the two lists, a failing song rotated and the next song
// downloaded onto the first disk with room and into its lists.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "box_peers.h"
#include "box_test.h"
#include "download_fixture.h"

namespace {

using boxtest::BoxProcess;
using boxtest::TempRoot;
using dltest::Bytes;
using dltest::Line8;
using dltest::Numbers;
using dltest::Pattern;
using dltest::Record;

constexpr int kSpeed = 20;
const char kRetryLine[] = "cloud: no cloud server found, asking again in 10 s\n";

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The basic settings of a new file with "Show Cloud" on.
std::string BasicSettingsShowCloud() {
    std::string b = "2110010c010";
    for (int v : {0, 1, 0, 0, int('K'), 1, 1, 0, 1, 1, 0, 0, 0, 1}) b.push_back(char(v));
    return b;
}

TEST(DownloadE2e, QueueListsAndSongsOnTheRealProgram) {
    TempRoot root(false);
    root.write("/tmp/MachineSN", std::string("987654321\x21R415", 14));
    root.write("/sys/kx20/hdmi_sink", "connected 720p 1080p\n");
    nettest::BoxPeers peers(root);
    ASSERT_TRUE(peers.ready());
    nettest::CloudServer& server = peers.server();
    root.write("/mnt/vod_tarn/basicsetting987654321.dat", BasicSettingsShowCloud());
    root.write("/mnt/vod_tarn/song_kx20.txt", "");
    root.write("/mnt/vod_tarn/song_kx20_8.txt", Line8("11111111", "LOCAL"));
    // A second disk, sdb, mounted at start as /mnt/net2.
    root.write("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
    root.write("/proc/partitions", "major minor  #blocks  name\n\n"
                                   "   8      0  488386584 sda\n   8      1  488386584 sda1\n"
                                   "   8     16  488386584 sdb\n");
    root.write("/dev/sdb", "");
    root.write("/dev/sdb.d/vod_tarn/song_kx20.txt", "");
    std::filesystem::create_directories(root.path("/dev/sdb.d/song"));

    // The queue: a record with a letter in its number, a song the server does
    // not know, a song it has, then more than the queue holds.
    std::vector<SongData> queue = {Record("0000A001", "BAD"), Record("87654321", "UNKNOWN"),
                                   Record("00012345", "QUEUED")};
    for (int i = 0; i < 1197; ++i) {
        char number[16];
        snprintf(number, sizeof number, "%08d", 60000000 + i);
        queue.push_back(Record(number, "FILLER"));
    }
    ASSERT_EQ(queue.size(), 1200u);
    root.write("/mnt/vod_tarn/kx20_download_list.txt", Bytes(queue));
    root.write("/mnt/vod_tarn/kx20_cloud_complete_list.txt", "from before");

    const std::string song = Pattern(200 * 1024 + 3, 11);
    const std::string songs = Line8("11111111", "LOCAL") + Line8("00012345", "CLOUDSONG") + Line8("22222222", "OTHER");
    server.OpenDirectory(false);
    server.Index(1, 5, songs.size(), peers.Serve("songs.txt", songs));
    server.Index(2, 3, 9, peers.Serve("new.txt", "new songs"));
    server.Song(12345, song.size(), peers.Serve("12345.mpg", song));
    std::map<std::string, std::string> env = peers.Env();
    env["KX20_CLOCK_SPEED"] = std::to_string(kSpeed);
    BoxProcess box(root, env);

    ASSERT_TRUE(box.WaitForOutput("download queue: 1000 songs\n", 30000)) << box.out() << box.err();
    EXPECT_NE(box.out().find("remove file: /mnt/vod_tarn/kx20_cloud_complete_list.txt"), std::string::npos);
    // No server: the directory is asked again every 10 s of box time.
    ASSERT_TRUE(box.WaitForOutput(kRetryLine, 30000)) << box.out();
    const auto first = std::chrono::steady_clock::now();
    ASSERT_TRUE(boxtest::WaitFor([&] { return Count(box.out(), kRetryLine) >= 3; }, 30000)) << box.out() << box.err();
    const double real_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    EXPECT_GE(real_s * kSpeed, 2 * 10 * 0.9) << "two more rounds take 20 s of box time";
    EXPECT_GE(server.DirectoryAsked(), 3);
    EXPECT_TRUE(server.Asked().empty()) << "nothing else is done meanwhile";

    // Disk 1 has no room for downloads; then the directory answers.
    ASSERT_TRUE(boxtest::WaitFor([&] { return box.Control("space /mnt/net1 100 8192") == "ok"; }, 30000));
    server.OpenDirectory(true);
    ASSERT_TRUE(box.WaitForOutput("cloud song 00012345 downloaded to disk 2\n", 60000)) << box.out() << box.err();
    dltest::ExpectInOrder(box.out(), {"cloud: the server's song list is in", "cloud: the new-song list is in",
                                      "cloud song 87654321 failed, moved to the tail", "cloud song 00012345 downloaded"});

    EXPECT_EQ(root.read("/mnt/net2/song/1/23/12345.mpg"), song);
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/23/12345.mpg"));
    const std::string line5 = root.read("/mnt/net2/vod_tarn/song_kx20.txt");
    ASSERT_EQ(line5.size(), 65u);
    EXPECT_EQ(line5.substr(0, 5) + line5.substr(7, 9), "12345CLOUDSONG");
    const std::string added = root.read("/mnt/net2/vod_tarn/NewAddSong_8.txt");
    ASSERT_EQ(added.size(), 68u);
    EXPECT_EQ(added.substr(0, 8) + added.substr(10, 9), "00012345CLOUDSONG");
    for (const char* pad : {"/mnt/vod_tarn/pad_song_kx20.txt", "/mnt/vod_tarn/pad_NewAddSong.txt"}) {
        const std::string list = root.read(pad);
        ASSERT_GE(list.size(), 68u) << pad;
        EXPECT_EQ(list.substr(list.size() - 68), added) << pad;
    }
    EXPECT_EQ(root.read("/mnt/vod_tarn/kx20_cloud_complete_list.txt"), Bytes(Record("00012345", "QUEUED")));

    // The queue is the rest, the failed song behind the fillers; it keeps
    // rotating while the fillers fail, so its order is checked as a ring.
    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(30000), 0) << box.err();
    const std::vector<std::string> left = Numbers(root.read("/mnt/vod_tarn/kx20_download_list.txt"));
    ASSERT_EQ(left.size(), 999u);
    std::vector<std::string> ring;
    for (int i = 0; i < 998; ++i) ring.push_back(std::to_string(60000000 + i));
    ring.push_back("87654321");
    const auto at = std::find(left.begin(), left.end(), ring.front());
    ASSERT_NE(at, left.end());
    std::vector<std::string> turned(at, left.end());
    turned.insert(turned.end(), left.begin(), at);
    EXPECT_EQ(turned, ring);

    dltest::ExpectInOrder(peers.ftp().Commands(), {"RETR songs.txt", "RETR new.txt", "RETR 12345.mpg"});
    std::string asked;
    for (const auto& a : server.Asked()) asked += a + "\n";
    dltest::ExpectInOrder(asked, {"index 1\n", "index 2\n", "song 87654321\n", "song 12345\n"});
}

}  // namespace
