// The pad file service over real TCP on loopback: the service thread started
// here on a free port mapped for the box's 7779, a client written from the wire
// format.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "box_test.h"
#include "host_control.h"
#include "network/pad_service.h"
#include "pad_peer.h"

namespace {

namespace fs = std::filesystem;
using namespace padtest;

std::string Noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

// Every name under the root with what it holds (a link: its target), links
// never followed.
std::map<std::string, std::string> Tree(const boxtest::TempRoot& root) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root.dir()); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = it->path().string().substr(root.dir().size());
        if (rel == "/tmp" || rel.rfind("/tmp/", 0) == 0) continue;
        if (it->is_symlink()) out[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) out[rel] = "dir";
        else out[rel] = root.read(rel);
    }
    return out;
}

class PadService : public ::testing::Test {
  protected:
    void SetUp() override {
        port = FreePort();
        Host_MapPort(kPadServicePort, port);
        in_single_inpad_service(kPadServicePort);
        ASSERT_EQ(runflag.load(), 1);
    }
    void TearDown() override {
        EXPECT_EQ(out_single_inpad_service(), 0);
        Host_MapPort(kPadServicePort, 0);
        Host_SetClockSpeed(1);
    }
    std::string Upload(const std::string& name) const { return root.read(std::string(kPadDefaultUploadFolder) + "/" + name); }

    boxtest::TempRoot root;
    int port = 0;
};

// ---- Gets --------------------------------------------------------------------

TEST_F(PadService, AGetSendsTheWholeListByteExactAndAMissingOneNothing) {
    const std::string song = Noise(3 * 4096 + 17, 1);  // several chunks, NULs inside
    root.write("/mnt/vod_tarn/song_kx20.txt", song);
    root.write("/mnt/vod_tarn/pad_NewAddSong.txt", "00012345");
    root.write("/mnt/vod_tarn/top7.txt", "");
    struct {
        std::string path;
        std::string expect;
        int32_t length;
    } cases[] = {
        {"/mnt/vod_tarn/song_kx20.txt", song, 272},
        {"song_kx20.txt", song, 272},
        {"pad_NewAddSong.txt", "00012345", 272},
        // A length field that stops at the path's NUL is the whole command.
        {"/mnt/vod_tarn/pad_NewAddSong.txt", "00012345", 16 + 33},
        {"top7.txt", "", 272},
        {"top6.txt", "", 272},  // a list not there
    };
    for (auto& c : cases) {
        Received r = Exchange(port, GetCommand(c.path).substr(0, size_t(c.length)));
        EXPECT_TRUE(r.closed) << c.path;
        EXPECT_EQ(r.bytes.size(), c.expect.size()) << c.path;
        EXPECT_TRUE(r.bytes == c.expect) << c.path;
    }
}

TEST(PadCommand, PathsEndAtTheirNulOrTheEndOfTheirField) {
    // Get: 256 bytes from byte 16 without a NUL, the bytes after it no part of it.
    std::string get = GetCommand(std::string(256, 'g'));
    get += "tail";
    PadCommand c;
    ASSERT_TRUE(Pad_Parse_Command(reinterpret_cast<const uint8_t*>(get.data()), 272, &c));
    EXPECT_EQ(c.command, kPadGet);
    EXPECT_EQ(c.length, 272);
    EXPECT_EQ(std::string(c.path), std::string(256, 'g'));
    // Put: the path from byte 8 up to byte 263; the data from 264 is not in it.
    std::string put(264, 'p');
    Le32(put, 0, 300);
    Le32(put, 4, kPadPut);
    put += "data bytes";
    ASSERT_TRUE(Pad_Parse_Command(reinterpret_cast<const uint8_t*>(put.data()), 272, &c));
    EXPECT_EQ(std::string(c.path), std::string(256, 'p'));
    // An append's path is at byte 8 too, a get's is not.
    std::string app = PutCommand(kPadAppend, "fav.txt", "");
    ASSERT_TRUE(Pad_Parse_Command(reinterpret_cast<const uint8_t*>(app.data()), 264, &c));
    EXPECT_EQ(std::string(c.path), "fav.txt");
    EXPECT_FALSE(Pad_Parse_Command(reinterpret_cast<const uint8_t*>(app.data()), 7, &c));
}

TEST(PadCommand, TheHeaderIsCompleteAtItsLengthFieldOr272Bytes) {
    struct {
        int32_t length;
        size_t got;
        size_t want;
    } cases[] = {
        {264, 3, 272}, {264, 4, 264}, {40, 8, 40}, {8, 8, 8}, {7, 8, 272}, {273, 8, 272}, {-1, 8, 272}, {0, 8, 272},
    };
    for (auto& c : cases) {
        std::string cmd(272, '\0');
        Le32(cmd, 0, c.length);
        EXPECT_EQ(Pad_Header_Wanted(reinterpret_cast<const uint8_t*>(cmd.data()), c.got), c.want) << c.length;
    }
}

// ---- Puts and appends -----------------------------------------------------------

TEST_F(PadService, PutsAndAppendsWriteExactlyTheDataBytes) {
    const std::string data = Noise(2 * 4096 + 5, 2);
    // Length 264: no data follows, the file is made or emptied.
    EXPECT_TRUE(Exchange(port, PutCommand(kPadPut, "empty.txt", "")).closed);
    EXPECT_TRUE(root.exists(std::string(kPadDefaultUploadFolder) + "/empty.txt"));
    EXPECT_EQ(Upload("empty.txt"), "");
    EXPECT_TRUE(Exchange(port, PutCommand(kPadPut, "list.txt", data)).closed);
    EXPECT_TRUE(Upload("list.txt") == data);
    EXPECT_TRUE(Exchange(port, PutCommand(kPadPut, "list.txt", "", 264)).closed);
    EXPECT_EQ(Upload("list.txt"), "");
    // A put replaces, an append adds exactly the bytes after the header; the
    // first read's bytes beyond 264 are data too.
    Exchange(port, PutCommand(kPadPut, "fav.txt", "abc"));
    Exchange(port, PutCommand(kPadAppend, "fav.txt", std::string("d\0e", 3)));
    Exchange(port, PutCommand(kPadAppend, "fav.txt", data));
    Exchange(port, PutCommand(kPadAppend, "fav.txt", "", 264));
    EXPECT_TRUE(Upload("fav.txt") == std::string("abcd\0e", 6) + data);
    // An append to a name not there makes it.
    Exchange(port, PutCommand(kPadAppend, "new.txt", "x"));
    EXPECT_EQ(Upload("new.txt"), "x");
    // Data past the length the client gave is not written.
    Exchange(port, PutCommand(kPadPut, "short.txt", "12345", 264 + 3));
    EXPECT_EQ(Upload("short.txt"), "123");
    // No temporary stays behind.
    for (auto& e : fs::directory_iterator(root.path(kPadDefaultUploadFolder)))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(PadService, TheUploadFolderSettingIsFollowedUnlessItReachesProtectedFolders) {
    fs::create_directories(root.path("/etc/kx20"));
    fs::create_directories(root.path("/mnt/net1/pad_in"));
    root.write(kPadUploadFolderFile, "/mnt/net1/pad_in\r\n");
    Exchange(port, PutCommand(kPadPut, "a.txt", "to the set folder"));
    EXPECT_EQ(root.read("/mnt/net1/pad_in/a.txt"), "to the set folder");
    for (const char* bad : {"/mnt/vod_tarn", "/mnt/prog_tarn", "/mnt/wifi/x", "/etc/kx20", "/mnt/vod_tarn/../prog_tarn",
                            "mnt/x", "/mnt/net1/pad_in/"}) {
        root.write(kPadUploadFolderFile, std::string(bad) + "\n");
        Exchange(port, PutCommand(kPadPut, "b.txt", bad));
        EXPECT_EQ(Upload("b.txt"), bad) << "the default folder, not " << bad;
    }
}

// ---- Headers and connections -------------------------------------------------------

TEST_F(PadService, AHeaderInThreeSegmentsIsOneCommand) {
    const std::string data = "segmented data";
    const std::string cmd = PutCommand(kPadPut, "seg.txt", data);
    int fd = Connect(port);
    ASSERT_GE(fd, 0);
    // The segments go out apart, so the service reads them one by one.
    for (auto [at, n] : {std::pair<size_t, size_t>{0, 3}, {3, 100}, {103, cmd.size() - 103}}) {
        ASSERT_TRUE(SendAll(fd, cmd.substr(at, n)));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    shutdown(fd, SHUT_WR);
    EXPECT_TRUE(ReadToClose(fd).closed);
    close(fd);
    EXPECT_EQ(Upload("seg.txt"), data);
}

TEST_F(PadService, AFourthConnectionIsClosedAtOnceAndTheFirstThreeAreServed) {
    root.write("/mnt/vod_tarn/top1.txt", "first");
    int fds[3];
    for (int& fd : fds) ASSERT_GE(fd = Connect(port), 0);
    int fourth = Connect(port);
    ASSERT_GE(fourth, 0);
    Received r4 = ReadToClose(fourth, 5000);
    EXPECT_TRUE(r4.closed);
    EXPECT_EQ(r4.bytes, "");
    close(fourth);
    for (int fd : fds) {
        SendAll(fd, GetCommand("top1.txt"));
        Received r = ReadToClose(fd);
        EXPECT_TRUE(r.closed);
        EXPECT_EQ(r.bytes, "first");
        close(fd);
    }
}

TEST_F(PadService, IdleClientsAndUnfinishedHeadersAreDroppedAndFreeTheirSlots) {
    root.write("/mnt/vod_tarn/top2.txt", "second");
    Host_SetClockSpeed(20);  // the idle time passes in half a second
    int idle[3];
    for (int& fd : idle) ASSERT_GE(fd = Connect(port), 0);
    for (int fd : idle) {
        Received r = ReadToClose(fd, 8000);
        EXPECT_TRUE(r.closed);
        close(fd);
    }
    // Half a header, then silence: closed after the header's time, nothing made.
    int half = Connect(port);
    SendAll(half, PutCommand(kPadPut, "half.txt", "zzz").substr(0, 100));
    EXPECT_TRUE(ReadToClose(half, 8000).closed);
    close(half);
    EXPECT_FALSE(root.exists(std::string(kPadDefaultUploadFolder) + "/half.txt"));
    // A put whose data stops coming: dropped, the old file stays.
    Exchange(port, PutCommand(kPadPut, "keep.txt", "old"));
    int stall = Connect(port);
    SendAll(stall, PutCommand(kPadPut, "keep.txt", "new data", 264 + 100));
    EXPECT_TRUE(ReadToClose(stall, 8000).closed);
    close(stall);
    EXPECT_EQ(Upload("keep.txt"), "old");
    Host_SetClockSpeed(1);
    EXPECT_EQ(Exchange(port, GetCommand("top2.txt")).bytes, "second");
}

// ---- Reach -----------------------------------------------------------------------------

TEST_F(PadService, HostileRequestsWriteAndServeNothing) {
    const char kPassword[] = "/mnt/vod_tarn/password123456789.dat";
    root.write(kPassword, "secret");
    root.write("/mnt/vod_tarn/netpasswd", "wifi secret");
    root.write("/mnt/vod_tarn/wpa_supplicant.conf", "psk=1");
    root.write("/mnt/wifi/wifi.sh", "#!/bin/sh\n");
    root.write("/mnt/wifi/hostapd.conf", "ssid=x\n");
    root.write("/mnt/prog_tarn/palmip.txt", "10.0.0.2");
    root.write("/etc/kx20/service_code", "1234");
    const std::string up = kPadDefaultUploadFolder;
    root.write(up + "/plain.txt", "mine");
    // Links into the settings, in the upload folder and in place of a list.
    fs::create_symlink(kPassword, root.path(up + "/evil"));
    fs::create_symlink("/mnt/wifi/wifi.sh", root.path(up + "/script"));
    fs::create_symlink("../vod_tarn/password123456789.dat", root.path("/mnt/vod_tarn/top3.txt"));
    fs::create_hard_link(root.path(kPassword), root.path(up + "/hard"));
    fs::create_directories(root.path(up + "/sub"));
    const auto before = Tree(root);

    const std::string gets[] = {
        kPassword, "password123456789.dat", "../password123456789.dat", "/mnt/vod_tarn/../vod_tarn/song_kx20.txt",
        "/mnt/vod_tarn/./song_kx20.txt", "/mnt/prog_tarn/palmip.txt", "../../prog_tarn/palmip.txt",
        "/mnt/wifi/wifi.sh", "/mnt/vod_tarn/netpasswd", "wpa_supplicant.conf", "/etc/kx20/service_code",
        "top3.txt", up + "/plain.txt", "pad_upload/plain.txt", "/mnt/net1/vod_tarn/song_kx20.txt", "", "/",
    };
    for (const std::string& path : gets) {
        Received r = Exchange(port, GetCommand(path));
        EXPECT_TRUE(r.closed) << path;
        EXPECT_EQ(r.bytes, "") << path;
    }
    const std::string puts[] = {
        "../password123456789.dat", "../../wifi/wifi.sh", kPassword, "/mnt/wifi/wifi.sh", "/mnt/prog_tarn/palmip.txt",
        "sub/x", "..", ".", "", "..x", ".hidden", "a\\b", "line\nbreak", "sub",
    };
    for (int32_t command : {kPadPut, kPadAppend}) {
        for (const std::string& path : puts) {
            Received r = Exchange(port, PutCommand(command, path, "PWNED"));
            EXPECT_TRUE(r.closed) << path;
            EXPECT_EQ(r.bytes, "") << path;
        }
    }
    // An append through a link or to a file with a second name is refused.
    for (const char* name : {"evil", "script", "hard"}) Exchange(port, PutCommand(kPadAppend, name, "PWNED"));
    // Another command does nothing.
    Exchange(port, PutCommand(10001, "plain.txt", "PWNED"));
    EXPECT_EQ(Tree(root), before);
}

TEST_F(PadService, APutOverALinkReplacesTheLinkNeverItsTarget) {
    const char kPassword[] = "/mnt/vod_tarn/password123456789.dat";
    root.write(kPassword, "secret");
    const std::string up = kPadDefaultUploadFolder;
    fs::create_directories(root.path(up));
    fs::create_symlink(kPassword, root.path(up + "/evil"));
    fs::create_hard_link(root.path(kPassword), root.path(up + "/hard"));
    Exchange(port, PutCommand(kPadPut, "evil", "one"));
    Exchange(port, PutCommand(kPadPut, "hard", "two"));
    EXPECT_EQ(root.read(kPassword), "secret");
    EXPECT_FALSE(fs::is_symlink(root.path(up + "/evil")));
    EXPECT_EQ(Upload("evil"), "one");
    EXPECT_EQ(Upload("hard"), "two");
    EXPECT_EQ(fs::hard_link_count(root.path(kPassword)), 1u);
}

TEST_F(PadService, AnUploadFolderReachedThroughALinkTakesNothing) {
    fs::create_directories(root.path("/etc/kx20"));
    fs::create_symlink("/mnt/prog_tarn", root.path("/mnt/net1/up"));
    fs::create_symlink("/mnt/prog_tarn", root.path("/mnt/net1/x"));
    for (const char* folder : {"/mnt/net1/up", "/mnt/net1/x/up"}) {
        root.write(kPadUploadFolderFile, std::string(folder) + "\n");
        const auto before = Tree(root);
        Exchange(port, PutCommand(kPadPut, "palmip.txt", "1.2.3.4"));
        Exchange(port, PutCommand(kPadAppend, "x.txt", "1.2.3.4"));
        EXPECT_EQ(Tree(root), before) << folder;
    }
}

// ---- Stop ---------------------------------------------------------------------------------

TEST_F(PadService, AStopDuringATransferEndsTheServiceInTime) {
    int fd = Connect(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, PutCommand(kPadPut, "long.txt", "part", 264 + (1 << 20))));
    // The service has the data when the temporary holds it.
    const std::string part = std::string(kPadDefaultUploadFolder) + "/.long.txt.part";
    ASSERT_TRUE(boxtest::WaitFor([&] { return root.read(part) == "part"; }, 5000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(out_single_inpad_service(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2 * kPadWaitMs + 500));
    EXPECT_TRUE(ReadToClose(fd, 3000).closed);
    close(fd);
    EXPECT_FALSE(root.exists(std::string(kPadDefaultUploadFolder) + "/long.txt"));
    EXPECT_FALSE(root.exists(part));
    // Started again, it serves again.
    in_single_inpad_service(kPadServicePort);
    root.write("/mnt/vod_tarn/top4.txt", "again");
    EXPECT_EQ(Exchange(port, GetCommand("top4.txt")).bytes, "again");
}

}  // namespace
