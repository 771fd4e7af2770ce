// The FTP client against a real FTP server on loopback (pyftpdlib), with the
// faults of broken servers, and its reply parsers on buffers.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "ftp_peer.h"
#include "host_control.h"
#include "network/download_state.h"
#include "network/ftp_client.h"

namespace {

using ftptest::FtpPeer;

// A path as the box sees it. The client is given it unchanged, while direct file access in the
// tests goes through root_.path, which places it under the temporary root.
constexpr const char* kLocal = "/mnt/vod_tarn/song.dat";
constexpr size_t kSourceSize = 600 * 1024 + 77;  // not a whole number of blocks
constexpr size_t kCut = 300 * 1024;

// The seed is fixed, so each run gets the same bytes. They come from bits 23 to 30 of the
// generator because its low bits repeat quickly, the lowest one every second step; a block written
// at the wrong offset would then be hard to notice.
std::string Pattern(size_t size) {
    std::string s(size, 0);
    uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 23);
    }
    return s;
}

FtpLoginRecord Login(const char* user = "box", const char* password = "secret") {
    FtpLoginRecord r{};
    snprintf(r.host, sizeof r.host, "127.0.0.1");
    r.port = 21;
    snprintf(r.user, sizeof r.user, "%s", user);
    snprintf(r.password, sizeof r.password, "%s", password);
    return r;
}

// Set by a step watcher when the progress passes a mark.
Host_Watched<uint8_t>* g_flag_at_mark;
uint32_t g_mark_kb;
// The watcher is a plain function without captures, so the flag and the mark reach it through
// globals. It stores 1 again at each step past the mark, which changes nothing, and does nothing
// while no flag is set.
void set_flag_at_mark(int kb, int, int) {
    if (g_flag_at_mark && uint32_t(kb) >= g_mark_kb) g_flag_at_mark->store(1);
}

class FtpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        serve_ = root_.dir() + "/served";
        std::filesystem::create_directories(serve_);
        source_ = Pattern(kSourceSize);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a server can read the file.
        std::ofstream(serve_ + "/song.bin", std::ios::binary) << source_;
        ResetFlags();
    }
    void TearDown() override {
        Ftp_Close_Sockets();
        // The watcher is removed before its flag pointer is cleared, and faults are lifted here
        // because they are set in the host layer and would hit the next test's files.
        Host_WatchSteps("ftp block", nullptr);
        g_flag_at_mark = nullptr;
        Host_ClearFaults();
        ResetFlags();
    }
    // These globals steer the next transfer. A continue flag left at 1, for instance, would make
    // it resume instead of starting at byte 0.
    static void ResetFlags() {
        Ftp_Pause_Start_Flag = 0;
        Ftp_Del_First_Song = 0;
        Ftp_DownLoad_Continue_Flag = 0;
        Cloud_Contrast_SongList_Flag = 0;
        Ftp_Clear_Downloading_Mesg();
    }
    // One item as the download thread fetches it: login, download, both
    // connections closed.
    int Fetch(FtpPeer& peer, int type = 1, uint64_t announced = kSourceSize, const char* remote = "song.bin") {
        EXPECT_TRUE(peer.ready());
        const FtpLoginRecord login = Login();
        // -1 marks a failed login, apart from the download's own results: 0 complete, 1 failed, 2
        // stopped and resumable, 3 deleted. The sockets are then left for TearDown to close.
        if (Ftp_Cmd_Start(&login) != 0) return -1;
        // The 64-bit size travels as two 32-bit halves, low half first. For kSourceSize that is
        // 614477 and 0.
        const int result = Ftp_Cmd_Download(kLocal, remote, uint32_t(announced), uint32_t(announced >> 32), type);
        Ftp_Close_Sockets();
        return result;
    }
    std::string Local() const { return root_.read(kLocal); }
    bool LocalExists() const { return root_.exists(kLocal); }

    boxtest::TempRoot root_;
    std::string serve_;
    std::string source_;
};

// Cases that differ only by the server's behaviour, what was left of an earlier
// attempt and the size announced.
TEST_F(FtpClientTest, ServerBehaviourDecidesTheResult) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        long part;  // bytes of an earlier attempt to resume, -1 none
        // Only the size told to the client; the server sends its whole file regardless. Announcing
        // 5000 bytes less still gives the full file and result 0. Announcing one more, 614478,
        // gives result 2 although all 614477 bytes arrived.
        uint64_t announced;
        int result;
        long file;  // the local file afterwards: that many bytes of the source, -1 none
        uint8_t resume_after;
    } const cases[] = {
        {"whole file", {}, -1, kSourceSize, 0, long(kSourceSize), 0},
        {"data connection wanted before RETR", {"--strict-data"}, -1, kSourceSize, 0, long(kSourceSize), 0},
        {"multi-line replies in pieces", {"--multiline", "--split"}, -1, kSourceSize, 0, long(kSourceSize), 0},
        {"smaller size announced", {}, -1, kSourceSize - 5000, 0, long(kSourceSize), 0},
        {"data cut after 300 KB", {"--cut-after", std::to_string(kCut)}, -1, kSourceSize, 2, long(kCut), 1},
        {"bigger size announced", {}, -1, kSourceSize + 1, 2, long(kSourceSize), 1},
        {"PASV without 227", {"--pasv-not-227"}, -1, kSourceSize, 1, -1, 0},
        {"REST answered 502", {"--rest-502"}, long(kCut), kSourceSize, 1, long(kCut), 0},
        {"resume of a part", {}, long(kCut), kSourceSize, 0, long(kSourceSize), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFlags();
        std::filesystem::remove(root_.path(kLocal));
        // An earlier attempt is imitated by a true prefix of the source plus the continue flag.
        // The file's length gives the offset for REST.
        if (c.part >= 0) {
            root_.write(kLocal, source_.substr(0, size_t(c.part)));
            Ftp_DownLoad_Continue_Flag = 1;
        }
        FtpPeer peer(serve_, c.options);
        EXPECT_EQ(Fetch(peer, 1, c.announced), c.result);
        if (c.file < 0) {
            EXPECT_FALSE(LocalExists());
        } else {
            // EXPECT_TRUE on the comparison keeps a failure from printing hundreds of kilobytes;
            // the size is reported instead.
            EXPECT_TRUE(Local() == source_.substr(0, size_t(c.file))) << Local().size() << " bytes";
            // The progress ends at the file's size when data came.
            if (c.result != 1) {
                // Progress counts whole kilobytes: 614477 >> 10 is 600, and the cut transfer ends
                // at 300.
                EXPECT_EQ(Ftp_Downloading_Mesg.received_kb.load(), uint32_t(c.file >> 10));
            }
        }
        // In these cases the flag ends at 1 exactly when the result is 2. A refused REST clears it
        // even though the 300 KB part stays on disk.
        EXPECT_EQ(Ftp_DownLoad_Continue_Flag.load(), c.resume_after);
        const std::string commands = peer.Commands();
        // The newline closes the number, so an offset that merely begins with the same digits does
        // not match.
        const bool rest_sent = commands.find("REST " + std::to_string(c.part) + "\n") != std::string::npos;
        EXPECT_EQ(rest_sent, c.part >= 0) << commands;
    }
}

TEST_F(FtpClientTest, CutTransferResumesAtTheFileSizeToAnIdenticalFile) {
    {
        // The inner scope ends the first server before the second one is created.
        FtpPeer cut(serve_, {"--cut-after", std::to_string(kCut)});
        ASSERT_EQ(Fetch(cut), 2);
    }
    // The second Fetch resumes only because the first left this flag set; nothing resets it in
    // between.
    ASSERT_EQ(Ftp_DownLoad_Continue_Flag.load(), 1);
    FtpPeer whole(serve_, {});
    EXPECT_EQ(Fetch(whole), 0);
    EXPECT_TRUE(Local() == source_);
    EXPECT_EQ(Ftp_DownLoad_Continue_Flag.load(), 0);
    const std::string commands = whole.Commands();
    // The data connection is there before RETR is sent.
    EXPECT_NE(commands.find("PASV\nREST " + std::to_string(kCut) + "\nRETR song.bin\n"), std::string::npos) << commands;
}

// Pause and delete are watched once per block, for songs only.
TEST_F(FtpClientTest, PauseAndDeleteStopASongTransferAtTheNextBlock) {
    // The type decides whether the flags are obeyed: type 1 stops, while types 0 and 3 run to the
    // end with the flag set.
    struct Case {
        const char* name;
        Host_Watched<uint8_t>* flag;
        int type;
        int result;
    } const cases[] = {
        {"pause", &Ftp_Pause_Start_Flag, 1, 2},
        {"delete", &Ftp_Del_First_Song, 1, 3},
        {"pause of a list", &Ftp_Pause_Start_Flag, 0, 0},
        {"delete of a list", &Ftp_Del_First_Song, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFlags();
        std::filesystem::remove(root_.path(kLocal));
        g_flag_at_mark = c.flag;
        g_mark_kb = 300;
        Host_WatchSteps("ftp block", set_flag_at_mark);
        FtpPeer peer(serve_, {});
        EXPECT_EQ(Fetch(peer, c.type), c.result);
        Host_WatchSteps("ftp block", nullptr);
        // A transfer that never reached 300 KB would leave the flag at 0, and the list cases would
        // then pass without testing anything.
        EXPECT_EQ(c.flag->load(), 1) << "the mark was never passed";
        switch (c.result) {
            case 0: EXPECT_TRUE(Local() == source_); break;
            case 2: {
                // What was received past the last write is dropped: the resume
                // starts at the file's size.
                const std::string part = Local();
                EXPECT_GT(part.size(), 0u);
                // The flag goes up at 300 KB received or later, yet at most 255 KB may be in the
                // file, so at least 45 KB had not been written and must come again on the resume.
                EXPECT_LE(part.size(), 255u * 1024u);
                EXPECT_TRUE(part == source_.substr(0, part.size()));
                EXPECT_EQ(Ftp_DownLoad_Continue_Flag.load(), 1);
                break;
            }
            case 3: EXPECT_FALSE(LocalExists()); break;
        }
    }
}

TEST_F(FtpClientTest, AFailedWriteOrFlushFailsTheTransfer) {
    // Write fails while data is being stored, Fsync when it is flushed to disk. Both must give 1
    // and not 2, with the continue flag at 0, so that the next attempt does not build on a file
    // whose content is in doubt.
    for (HostCall call : {HostCall::Write, HostCall::Fsync}) {
        SCOPED_TRACE(int(call));
        ResetFlags();
        // Removes the Write fault of the first pass, which would otherwise fail the second before
        // Fsync is reached.
        Host_ClearFaults();
        Host_SetFault(call, kLocal, EIO);
        FtpPeer peer(serve_, {});
        EXPECT_EQ(Fetch(peer), 1);
        EXPECT_EQ(Ftp_DownLoad_Continue_Flag.load(), 0);
    }
}

// The comparison runs on the transfer's thread: with one server-only song in
// the server's list it writes the difference list of that song.
TEST_F(FtpClientTest, ContrastRequestDuringATransferRunsOnceAndIsCleared) {
    // The names give the column width, not the number of spaces: "CLOUD C " has 8 characters, and
    // 52 spaces fill it to 60. The columns add up to 8 + 2 + 60 + 40 + 1 + 20 + 4 + 30 + 6, and CR
    // LF makes 173.
    const std::string pad60(52, ' '), pad40(34, ' '), pad20(18, ' '), pad30(28, ' ');
    const std::string line = std::string("30000003") + "11" + "CLOUD C " + pad60 + "SERVER" + pad40 + "1" + "SV" +
                             pad20 + "2M11" + "CL" + pad30 + "   9  \r\n";
    ASSERT_EQ(line.size(), 173u);
    root_.write("/mnt/vod_tarn/song_server_list.txt", line);
    // The request is raised before the transfer starts, and a list (type 0) is fetched, so the
    // comparison is not tied to songs.
    Cloud_Contrast_SongList_Flag = 1;
    FtpPeer peer(serve_, {});
    EXPECT_EQ(Fetch(peer, 0), 0);
    EXPECT_EQ(Cloud_Contrast_SongList_Flag.load(), 0);
    const std::string diff = root_.read("/mnt/vod_tarn/song_kx20_diff_app.txt");
    // One difference record takes 68 bytes and starts with the 8 digits of the song number.
    ASSERT_EQ(diff.size(), 68u) << "one server-only song";
    EXPECT_EQ(diff.substr(0, 8), "30000003");
}

// Outside text with a line break never reaches the control line: the command
// fails before it is sent.
TEST_F(FtpClientTest, LineBreaksInLoginOrPathAreRefusedBeforeSending) {
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        const char* path;
        // "TYPE" means the login passes and the path is refused before the download sends its
        // first command. "USER" also stands for the bad password: both login fields are checked
        // before either is sent.
        const char* refused;  // the first command that must not reach the server
    } const cases[] = {
        {"CR LF in the path", "box", "secret", "song.bin\r\nDELE song.bin", "TYPE"},
        {"LF in the path", "box", "secret", "song.bin\nDELE song.bin", "TYPE"},
        {"CR in the path", "box", "secret", "song.bin\rDELE song.bin", "TYPE"},
        {"CR LF in the user", "box\r\nDELE song.bin", "secret", "song.bin", "USER"},
        {"LF in the password", "box", "secret\nDELE song.bin", "song.bin", "USER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpPeer peer(serve_, {});
        const FtpLoginRecord login = Login(c.user, c.password);
        const int start = Ftp_Cmd_Start(&login);
        // A login that succeeds leaves the path to be refused by the download. One that fails is
        // right only for the cases that expect no USER.
        if (start == 0) {
            EXPECT_EQ(Ftp_Cmd_Download(kLocal, c.path, kSourceSize, 0, 1), 1);
        } else {
            EXPECT_STREQ(c.refused, "USER");
        }
        Ftp_Close_Sockets();
        const std::string commands = peer.Commands();
        EXPECT_EQ(commands.find(c.refused), std::string::npos) << commands;
        EXPECT_EQ(commands.find("DELE"), std::string::npos) << commands;
        EXPECT_TRUE(std::filesystem::exists(serve_ + "/song.bin"));
    }
    // A login field without its end is refused as well.
    FtpLoginRecord login = Login();
    // Overwrites the whole field, including the terminating zero that Login wrote.
    memset(login.user, 'a', sizeof login.user);
    EXPECT_EQ(Ftp_Cmd_Start(&login), 1);
}

TEST_F(FtpClientTest, LoginNeeds230AndNeverPrintsThePassword) {
    struct Case {
        const char* password;
        int result;
    } const cases[] = {{"secret", 0}, {"WrongPass9", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        FtpPeer peer(serve_, {"--multiline"});
        const FtpLoginRecord login = Login("box", c.password);
        testing::internal::CaptureStdout();
        const int result = Ftp_Cmd_Start(&login);
        fflush(stdout);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        // The whole output of the login is searched, so an echoed PASS command or an error message
        // quoting the password would fail here.
        EXPECT_EQ(printed.find(c.password), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Can't login") != std::string::npos, c.result != 0) << printed;
        // The global copy must be empty after a refused login too. strnlen keeps the scan inside
        // the field even if no zero byte is there.
        EXPECT_EQ(strnlen(Passwd, sizeof Passwd), 0u);
        Ftp_Close_Sockets();
    }
}

TEST_F(FtpClientTest, UploadSendsTheFileAndQuitEndsTheSession) {
    const std::string data = Pattern(150 * 1024 + 3);
    root_.write("/mnt/vod_tarn/up.dat", data);
    FtpPeer peer(serve_, {"--split"});
    const FtpLoginRecord login = Login();
    ASSERT_EQ(Ftp_Cmd_Start(&login), 0);
    // The size is passed in whole kilobytes, 150 for these 153603 bytes, so the last 3 bytes
    // arrive only if the client reads to the file's end. Success is the server's closing reply
    // code 226, not 0 as for a download.
    EXPECT_EQ(Ftp_Cmd_Upload("/mnt/vod_tarn/up.dat", "up.bin", int(data.size() >> 10)), 226);
    Ftp_Cmd_Quit();
    EXPECT_EQ(sockfd_ctrl, -1);
    const std::string commands = peer.Commands();
    EXPECT_NE(commands.find("STOR up.bin\nQUIT\n"), std::string::npos) << commands;
    std::ifstream in(serve_ + "/up.bin", std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(got == data) << got.size();
}

TEST(FtpReply, LinesAssembleIntoOneReplyInAnyPieces) {
    struct Case {
        const char* name;
        std::string bytes;
        int code;
        size_t consumed;  // the rest belongs to the next reply
        const char* text;
    } const cases[] = {
        {"one line", "220 ready\r\n", 220, 11, "220 ready\r\n"},
        {"bare LF", "230 in\n", 230, 7, "230 in\n"},
        {"multi-line", "230-a\r\n230-b\r\n 230 c\r\n123 d\r\n230 end\r\n", 230, 38, nullptr},
        {"two replies", "150 open\r\n226 done\r\n", 150, 10, "150 open\r\n"},
        {"no code", "hello\r\n", 0, 7, "hello\r\n"},
        {"four digits", "2270 x\r\n", 0, 8, nullptr},
        {"no reply code", "061 x\r\n", 0, 7, nullptr},
        {"multi-line ends at its own code", "150-a\r\n650 b\r\n150 c\r\n", 150, 21, nullptr},
        {"code alone", "200\r\n", 200, 5, nullptr},
        {"other code ends nothing", "211-a\r\n212 b\r\n211 c\r\n", 211, 21, nullptr},
    };
    for (const Case& c : cases) {
        // The same bytes are fed in steps of 1, 2 and 5 and all at once, so line ends and codes
        // get split in different places. The result must not depend on it.
        for (size_t piece : {size_t(1), size_t(2), size_t(5), c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            FtpReplyReader r;
            Ftp_Reply_Reset(&r);
            size_t used = 0;
            while (!r.done && used < c.bytes.size()) {
                const size_t n = std::min(piece, c.bytes.size() - used);
                // Feed may take less than it is given, because it stops at the end of a reply.
                // With "two replies" in one piece it takes 10 of the 20 bytes, and the rest stays
                // for the next reply.
                used += Ftp_Reply_Feed(&r, c.bytes.data() + used, n);
            }
            EXPECT_TRUE(r.done);
            EXPECT_EQ(r.code, c.code);
            EXPECT_EQ(used, c.consumed);
            if (c.text) {
                EXPECT_STREQ(r.text, c.text);
            }
        }
    }
}

TEST(FtpReply, LongReplyKeeps1023BytesAndItsCode) {
    std::string bytes = "250-" + std::string(3000, 'x') + "\r\n250 end\r\n";
    FtpReplyReader r;
    Ftp_Reply_Reset(&r);
    // All 3015 bytes are consumed although only 1023 are kept, so the closing "250 end" is
    // recognised far beyond the stored text.
    EXPECT_EQ(Ftp_Reply_Feed(&r, bytes.data(), bytes.size()), bytes.size());
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.code, 250);
    EXPECT_EQ(strlen(r.text), 1023u);
    // A reply that never ends is given up.
    std::string endless = "250-start\r\n";
    while (endless.size() < 70000) endless += "more\r\n";
    Ftp_Reply_Reset(&r);
    Ftp_Reply_Feed(&r, endless.data(), endless.size());
    EXPECT_TRUE(r.done);
    // Code 0 tells a reply that was given up from a finished one, even though its first line
    // carried 250.
    EXPECT_EQ(r.code, 0);
}

TEST(FtpReply, PassivePortIsTheEndOfTheLastGroupOfSix) {
    // The port is the fifth number times 256 plus the sixth: 4 * 256 + 1 = 1025 and 195 * 256 + 80
    // = 50000. Brackets are not needed, but a group must have exactly six numbers up to 255 with
    // no spaces. A result of 0 means no usable port, so "0,0" counts as none as well.
    struct Case {
        const char* text;
        int port;
    } const cases[] = {
        {" Entering Passive Mode (127,0,0,1,4,1).", 1025},
        {" =10,0,0,9,195,80", 50000},
        {"-x\r\n227 (127,0,0,1,0,21) 7\r\n", 21},
        {" (127,0,0,1,256,1)", 0},
        {" (127,0,0,1,1,1000)", 0},
        {" (127,0,0,1,4, 1)", 0},
        {" (0,0,1,4,1)", 0},
        {" (1,2,3,4,5,6,7)", 0},
        {" (127,0,0,1,0,0)", 0},
        {" (127,0,0,1,4,1) (1,2,3,4,0,80)", 80},
        {" no numbers", 0},
        {" 4", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Ftp_Pasv_Port(c.text), c.port);
    }
}

TEST(FtpReply, CommandLineRefusesLineBreaksAndLongLines) {
    // No connection: a refused line fails before the socket is looked at, so
    // the result is the same; the safety check itself is what differs.
    EXPECT_FALSE(Ftp_Text_Safe("a\r\nb", 5));
    EXPECT_FALSE(Ftp_Text_Safe("ab\n", 4));
    EXPECT_FALSE(Ftp_Text_Safe("abcd", 4));  // no end within the field
    EXPECT_TRUE(Ftp_Text_Safe("abc", 4));
    EXPECT_EQ(SendControlCommand(nullptr, "x"), 0);
}

}  // namespace
