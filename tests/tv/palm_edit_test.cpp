// The pad remote's editing and lists in the box's own process: ordering texts,
// delete, repeat and move of ordered songs by position and number, the list
// answered before an edit, a 24-slot ring, the cloud queue's edits and their
// file, and the pairing gate in front of them all.
#include <stdio.h>

#include <fstream>
#include <sstream>

#include "core/pic.h"
#include "host_control.h"
#include "host_pty.h"
#include "kx20_vga/cloud_order_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "player/player.h"
#include "network/download_queue.h"
#include "network/hard_disk.h"
#include "network/palm.h"
#include "mcu_test.h"
#include "palm_link.h"
#include "tv_rig.h"

namespace {

using palmtest::Bytes;
using palmtest::Numbers;
using palmtest::Phone;
using palmtest::Request;
using tvtest::PlayerStandIn;
using tvtest::Record;

std::string Num(int n) {
    char b[12];
    snprintf(b, sizeof b, "%08d", n);
    return b;
}

class PalmEdit : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        std::vector<SongData> songs;
        for (int i = 1; i <= 30; ++i) songs.push_back(Record(Num(i).c_str(), ("Song " + std::to_string(i)).c_str()));
        Catalogue(songs);
        first_play = 0;
        Host_MapPort(kPalmReplyToPort, phone_.port());
        Host_MapPort(kPalmReplyFromPort, palmtest::FreeUdpPort());
        Palm_Reset();
        Pair();
    }
    void TearDown() override {
        Host_MapPort(kPalmReplyToPort, 0);
        Host_MapPort(kPalmReplyFromPort, 0);
        Palm_Reset();
        TvRig::TearDown();
    }
    // The reply to one request from the phone, empty for none: a model request
    // follows, so the first reply after is the request's own or the model's.
    Bytes Ask(const Bytes& request, const Phone& from) {
        proc_data_palm(request.data(), int(request.size()), &from.address());
        Bytes model = Request(248);
        proc_data_palm(model.data(), int(model.size()), &from.address());
        Bytes first = from.Receive();
        if (first.size() == 8 && first[3] == 248) return {};
        Bytes tail = from.Receive();
        EXPECT_EQ(tail.size(), 8u) << "the model reply after it";
        return first;
    }
    Bytes Ask(uint8_t op, const std::string& payload = "") { return Ask(Request(op, payload), phone_); }
    // At the box clock's own speed: the code lives 10 s of box time.
    void Pair() {
        Host_SetClockSpeed(1);
        ASSERT_EQ(Ask(11).size(), 4u);
        ASSERT_EQ(strlen(CAPTCHA_str), 5u);
        Bytes r = Ask(12, CAPTCHA_str);
        ASSERT_EQ(r.size(), 5u);
        ASSERT_EQ(r[4], 1);
        Host_SetClockSpeed(1000);
    }
    void List(int limit, int cur, int n) {
        ResetList(limit, cur);
        for (int i = 1; i <= n; ++i) Order({Num(i).c_str()});
    }
    std::vector<std::string> Nums(std::initializer_list<int> v) {
        std::vector<std::string> out;
        for (int i : v) out.push_back(Num(i));
        return out;
    }
    // Position byte and expected number of an editor's payload.
    static std::string At(int k, int number) { return std::string(1, char(k)) + Num(number); }

    Phone phone_{"127.0.0.1"};
};

// ---- Ordering ---------------------------------------------------------------

struct OrderCase {
    const char* name;
    std::string text;  // after the mode byte
    uint8_t mode;
    int before;        // songs 1..before listed first
    std::vector<int> want;
};

class PalmOrder : public PalmEdit, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PalmOrder, OrdersTheText) {
    const OrderCase& c = GetParam();
    List(200, 0, c.before);
    Bytes r = Ask(242, std::string(1, char(c.mode)) + c.text);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[3], 247);
    EXPECT_EQ(r[4], 0);
    std::vector<std::string> want;
    for (int n : c.want) want.push_back(Num(n));
    EXPECT_EQ(Listed(), want);
}

std::string NumberRun(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += Num(i);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PalmOrder,
    ::testing::Values(
        OrderCase{"HashAndCrLf", Num(3) + "#" + Num(4) + "\r\n", 0, 1, {1, 3, 4}},
        OrderCase{"FifteenOrderEleven", NumberRun(1, 15), 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        OrderCase{"NotInTheCatalogueSkipped", Num(99) + Num(5) + "123", 1, 0, {5}},
        OrderCase{"PlayNextGoesAfterThePlaying", Num(7), 2, 3, {1, 7, 2, 3}},
        OrderCase{"PlayNextEachInTurn", Num(7) + Num(8), 2, 2, {1, 8, 7, 2}},
        OrderCase{"CrLfInsideANumber", "000\r\n00009", 0, 0, {9}}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

// The first song into an empty list, or over a filler, is cut to at once.
TEST_F(PalmEdit, OneSongIntoAnEmptyListCutsTheFiller) {
    PlayerStandIn player;
    ResetList(200, 0);
    F9_Flag = 1;
    F8_Flag = 1;
    Ask(242, "\x01" + Num(6));
    EXPECT_EQ(Listed(), Nums({6}));
    EXPECT_EQ(F9_Flag, 0);
    EXPECT_EQ(F8_Flag, 0);
    std::vector<uint8_t> keys = player.taken();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), KEY_NEXT_SONG), 1);
    // A second order with a song playing cuts nothing.
    Ask(242, "\x01" + Num(7));
    keys = player.taken();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), KEY_NEXT_SONG), 1);
}

TEST_F(PalmEdit, SetupMenuOpenOrdersNothing) {
    ResetList(200, 0);
    g_SetupFlag = 2;
    Ask(242, "\x01" + Num(6));
    g_SetupFlag = 0;
    EXPECT_TRUE(Listed().empty());
}

// ---- Editing by position ----------------------------------------------------

TEST_F(PalmEdit, RepeatAtPositionTwoOfFive) {
    List(200, 198, 5);  // slots 198, 199, 0, 1, 2: the copy wraps with the ring
    Bytes r = Ask(252, At(2, 3));
    EXPECT_EQ(r[3], 242);
    EXPECT_EQ(Numbers(r), Nums({1, 2, 3, 4, 5})) << "the list before the change";
    EXPECT_EQ(Listed(), Nums({1, 2, 3, 3, 4, 5}));
    EXPECT_EQ(g_save_point, 4);
    EXPECT_EQ(g_needed_reshow_inquery, 1);
}

TEST_F(PalmEdit, DeleteAnswersTheListBeforeTheChange) {
    List(200, 0, 5);
    Bytes r = Ask(253, At(2, 3));
    EXPECT_EQ(r[3], 242);
    EXPECT_EQ(Numbers(r), Nums({1, 2, 3, 4, 5}));
    EXPECT_EQ(Listed(), Nums({1, 2, 4, 5}));
    r = Ask(253, At(1, 2));
    EXPECT_EQ(Numbers(r), Nums({1, 2, 4, 5}));
    EXPECT_EQ(Listed(), Nums({1, 4, 5}));
}

// Edits whose position and number do not match the list change nothing.
struct Mismatch {
    const char* name;
    uint8_t op;
    int k, number;
};

class PalmMismatch : public PalmEdit, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(PalmMismatch, ChangesNothing) {
    List(200, 0, 5);
    Ask(GetParam().op, At(GetParam().k, GetParam().number));
    EXPECT_EQ(Listed(), Nums({1, 2, 3, 4, 5}));
}

INSTANTIATE_TEST_SUITE_P(Edits, PalmMismatch,
                         ::testing::Values(Mismatch{"DeletePlaying", 253, 0, 1}, Mismatch{"DeleteWrongNumber", 253, 2, 4},
                                           Mismatch{"DeletePastTheEnd", 253, 5, 0},
                                           Mismatch{"RepeatPastTheEnd", 252, 5, 0},
                                           Mismatch{"RepeatWrongNumber", 252, 1, 3},
                                           Mismatch{"RepeatFarPosition", 252, 250, 0},
                                           Mismatch{"MoveWrongNumber", 254, 3, 3},
                                           Mismatch{"MovePositionOne", 254, 1, 2},
                                           Mismatch{"MovePastTheEnd", 254, 5, 0}),
                         [](const ::testing::TestParamInfo<Mismatch>& i) { return std::string(i.param.name); });

TEST_F(PalmEdit, MoveToNext) {
    List(200, 0, 5);
    Bytes r = Ask(254, At(4, 5));
    EXPECT_EQ(Numbers(r), Nums({1, 2, 3, 4, 5}));
    EXPECT_EQ(Listed(), Nums({1, 5, 2, 3, 4}));
}

// A list of 24 slots: orders and repeats stop at the limit, nothing is
// written beyond slot 23, and the ring wraps at 24.
TEST_F(PalmEdit, TwentyFourSlotListNeverOverrun) {
    List(24, 20, 22);
    Ask(242, "\x01" + NumberRun(1, 5));
    EXPECT_EQ(OrderSongCount, 24);
    Ask(252, At(3, 4));
    EXPECT_EQ(OrderSongCount, 24) << "repeat refused with the list full";
    Ask(242, "\x02" + Num(9));
    EXPECT_EQ(OrderSongCount, 24);
    for (int s = 24; s < PLAY_LIST_SLOTS; ++s) ASSERT_EQ(g_Play_List[s].number[0], 0) << s;
    std::vector<std::string> want;
    for (int i = 1; i <= 22; ++i) want.push_back(Num(i));
    want.push_back(Num(1));
    want.push_back(Num(2));
    EXPECT_EQ(Listed(), want);
    // One delete makes room for one repeat, which wraps through slot 23.
    Ask(253, At(23, 2));
    Ask(252, At(2, 3));
    EXPECT_EQ(OrderSongCount, 24);
    EXPECT_EQ(Listed()[2], Num(3));
    EXPECT_EQ(Listed()[3], Num(3));
    EXPECT_EQ(Listed()[23], Num(1));
    for (int s = 24; s < PLAY_LIST_SLOTS; ++s) ASSERT_EQ(g_Play_List[s].number[0], 0) << s;
}

// ---- Cloud download queue ---------------------------------------------------

class PalmQueue : public PalmEdit {
  protected:
    void SetUp() override {
        PalmEdit::SetUp();
        std::string diff;
        for (int i = 31; i <= 35; ++i) {
            SongData s = boxtest::NumberedSong(i);
            diff.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        root_.write("/mnt/vod_tarn/song_kx20_diff_app.txt", diff);
        Down_Queue_Load_File();  // no file: an empty queue
    }
    std::string File() { return root_.exists(kDownloadListPath) ? root_.read(kDownloadListPath) : ""; }
    static std::string Records(std::initializer_list<int> v) {
        std::string out;
        for (int i : v) {
            SongData s = boxtest::NumberedSong(i);
            out.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        return out;
    }
    std::vector<std::string> Queue() { return Numbers(Ask(19)); }
};

TEST_F(PalmQueue, OrderPriorityAndDeleteRewriteTheQueueFile) {
    order_cloud.tab = 0;
    order_cloud.count = -1;
    EXPECT_EQ(Ask(14, Num(31)).size(), 4u);
    EXPECT_EQ(Ask(14, Num(32)).size(), 4u);
    EXPECT_EQ(Ask(14, Num(33)).size(), 4u);
    EXPECT_EQ(File(), Records({31, 32, 33}));
    Ask(14, Num(32));  // already queued
    Ask(14, Num(77));  // not a cloud song
    EXPECT_EQ(File(), Records({31, 32, 33}));
    Ask(18, Num(34));  // as next: slot 1, the song being fetched stays first
    EXPECT_EQ(File(), Records({31, 34, 32, 33}));
    Ask(15, Num(33));
    EXPECT_EQ(File(), Records({31, 33, 34, 32}));
    Ask(15, Num(31));  // slot 0 stays where it is
    EXPECT_EQ(File(), Records({31, 33, 34, 32}));
    // The panel's list was rebuilt after the changes (a delete rebuilds it
    // only while the panel is shown).
    EXPECT_EQ(order_cloud.count, 4);
    Ask(16, Num(34));
    EXPECT_EQ(File(), Records({31, 33, 32}));
    EXPECT_EQ(Queue(), Nums({31, 33, 32}));
    EXPECT_EQ(FtpDownSongCount, 3);
    // Deleting the song being fetched stops its transfer and resumes downloads.
    Ftp_Pause_Start_Flag = 1;
    Ask(16, Num(31));
    EXPECT_EQ(File(), Records({33, 32}));
    EXPECT_EQ(Ftp_Del_First_Song, 1);
    EXPECT_EQ(Ftp_Pause_Start_Flag, 0);
    Ftp_Del_First_Song = 0;
}

TEST_F(PalmQueue, PriorityIntoAnEmptyQueueIsSlotZero) {
    Ask(18, Num(35));
    EXPECT_EQ(File(), Records({35}));
}

// ---- Status and pairing -----------------------------------------------------

TEST_F(PalmEdit, StatusLayout) {
    List(200, 0, 3);
    g_paused_flag = 1;
    MuteFlag = 0;
    g_audio_flag = 2;
    g_org_volume = 37;
    Bytes r = Ask(241);
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), (Bytes{13, 0, 0x8B, 241}));
    EXPECT_EQ(Bytes(r.begin() + 4, r.end()), (Bytes{2, 1, 2, 37, 3, 0xFF, 0xFF, 0, 0}));
    g_paused_flag = 0;
}

TEST_F(PalmEdit, UnpairedSendersGetOnlyTheCodeRequests) {
    Phone stranger("127.0.0.3", phone_.port());
    ASSERT_TRUE(stranger.ok());
    Box_IR = 0;
    EXPECT_TRUE(Ask(Request(2), stranger).empty());
    EXPECT_EQ(Box_IR, 0);
    List(200, 0, 3);
    EXPECT_TRUE(Ask(Request(253, At(1, 2)), stranger).empty());
    EXPECT_EQ(Listed(), Nums({1, 2, 3}));
    // The broadcast answers with five digits that do not pair.
    Bytes b = Ask(Request(10), stranger);
    ASSERT_EQ(b.size(), 9u);
    EXPECT_EQ(Ask(Request(12, std::string(b.begin() + 4, b.end())), stranger)[4], 2);
    // Wrong codes void the code shown after a few tries.
    Host_SetClockSpeed(1);
    ASSERT_EQ(Ask(Request(11), stranger).size(), 4u);
    const std::string code = CAPTCHA_str;
    const std::string wrong = code[0] == '9' ? "0" + code.substr(1) : std::string(1, char(code[0] + 1)) + code.substr(1);
    for (int i = 0; i < kPalmCodeTries; ++i) EXPECT_EQ(Ask(Request(12, wrong), stranger)[4], 2);
    EXPECT_EQ(Ask(Request(12, code), stranger)[4], 2) << "the code is void";
    // A code given back after its 10 s on the TV pairs nothing.
    ASSERT_EQ(Ask(Request(11), stranger).size(), 4u);
    const std::string late = CAPTCHA_str;
    Host_SetClockSpeed(1000);
    Host_SleepMs(kPalmCodeLifeMs + 50);
    EXPECT_EQ(Ask(Request(12, late), stranger)[4], 2) << "the code is out of date";
    // One code pairs one phone.
    Host_SetClockSpeed(1);
    ASSERT_EQ(Ask(Request(11), stranger).size(), 4u);
    const std::string good = CAPTCHA_str;
    EXPECT_EQ(Ask(Request(12, good), phone_)[4], 1);
    Host_SetClockSpeed(1000);
    EXPECT_EQ(Ask(Request(12, good), stranger)[4], 2) << "the code went with its first use";
    EXPECT_TRUE(Ask(Request(2), stranger).empty());
    // The phone paired in SetUp still drives the box.
    EXPECT_EQ(Ask(2).size(), 5u);
}

TEST_F(PalmEdit, PairingOffAnswersEveryone) {
    root_.write(kPalmPairingFile, "0\n");
    Palm_Reset();
    Phone stranger("127.0.0.4", phone_.port());
    Bytes b = Ask(Request(10), stranger);
    ASSERT_EQ(b.size(), 9u);
    EXPECT_EQ(Ask(Request(12, std::string(b.begin() + 4, b.end())), stranger)[4], 1);
    EXPECT_EQ(Ask(Request(241), stranger).size(), 13u);
}

// Download status: percent of the progress record (stored back), the disks in
// GiB, the pause flag; the queue's numbers; the pause request.
TEST_F(PalmEdit, DownloadStatusQueueAndPause) {
    Ftp_Downloading_Mesg.total_kb = 20000;
    Ftp_Downloading_Mesg.received_kb = 5000;
    hard_msg.free_mib = 5 * 1024 + 1023;
    hard_msg.total_gib = 300;
    Ftp_Pause_Start_Flag = 1;
    Ftp_Palm_DownComplete_Flag = 2;
    Bytes r = Ask(17);
    EXPECT_EQ(r, (Bytes{11, 0, 0x8B, 17, 2, 25, 0, 5, 1, 44, 1}));
    EXPECT_EQ(Ftp_Downloading_Mesg.percent, 25u);
    EXPECT_EQ(Ask(17)[4], 0) << "the finished mark is cleared when read";
    Ftp_Downloading_Mesg.received_kb = 30000;
    EXPECT_EQ(Ask(17)[5], 100) << "at most 100";
    EXPECT_EQ(Ask(20, std::string(1, '\0')), (Bytes{4, 0, 0x8B, 20}));
    EXPECT_EQ(Ftp_Pause_Start_Flag, 0);
    Ftp_Clear_Downloading_Mesg();
    hard_msg.free_mib = 0;
    hard_msg.total_gib = 0;
}

// Top lists by number, each its own file; numbers outside 1..8 give nothing.
TEST_F(PalmEdit, TopListsByNumber) {
    const char* files[] = {"top1_8.txt", "top2_8.txt", "top3_8.txt", "top4_8.txt",
                           "top5_8.txt", "NewAddSong_8.txt", "top_8.txt", "top6_8.txt"};
    for (int n = 1; n <= 8; ++n) {
        std::string f;
        for (int k = 0; k < n; ++k) {
            SongData s = boxtest::NumberedSong(n * 100 + k);
            f.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        root_.write(std::string("/mnt/vod_tarn/") + files[n - 1], f);
    }
    for (int n = 1; n <= 8; ++n) {
        Bytes r = Ask(245, std::string(1, char(n)));
        EXPECT_EQ(r[3], 244);
        std::vector<std::string> want;
        for (int k = 0; k < n; ++k) want.push_back(Num(n * 100 + k));
        EXPECT_EQ(Numbers(r), want) << files[n - 1];
    }
    EXPECT_EQ(Ask(245, std::string(1, '\0')).size(), 4u);
    EXPECT_EQ(Ask(245, std::string(1, '\x09')).size(), 4u);
    // Sizes 10 to 16 are the seven old top lists; 17 is none.
    root_.write("/mnt/vod_tarn/top7.txt", std::string(777, 't'));
    EXPECT_EQ(palm_get_file_size(16), 777);
    EXPECT_EQ(palm_get_file_size(10), 0);
    EXPECT_EQ(palm_get_file_size(17), 0);
}

// A member number is used only as 1 to 11 digits.
TEST_F(PalmEdit, FavouritesOnlyOfAMemberNumber) {
    std::string line(65, ' ');
    memcpy(&line[0], "00007", 5);
    root_.write("/mnt/vod_tarn/collection/love123.txt", line + std::string(65, 'x'));
    std::string rec(68, ' ');
    memcpy(&rec[0], "12345678", 8);
    root_.write("/mnt/vod_tarn/collection/love123_8.txt", rec);
    Bytes r = Ask(246, std::string("\x01") + "123");
    ASSERT_EQ(r.size(), 5u + 16);
    EXPECT_EQ(r[4], 1);
    EXPECT_EQ(std::string(r.begin() + 5, r.end()), "0000000712345678");
    EXPECT_EQ(Ask(246, std::string("\x01") + "../../x").size(), 5u);
    EXPECT_EQ(Ask(246, std::string("\x01") + "123456789012").size(), 5u);
    EXPECT_EQ(Ask(246, std::string("\x00", 1)).size(), 4u);
}

// ---- Amplifier operations ------------------------------------------------------

// The amplifier port's far end; the learned codes 0x10 + 4 * slot + byte.
class PalmAmplifier : public PalmEdit {
  protected:
    void SetUp() override {
        PalmEdit::SetUp();
        ASSERT_EQ(0, Host_Pty_Open("/dev/ttyS1", &amp_));
        for (int k = 0; k < 16; ++k)
            for (int j = 0; j < 4; ++j) BoxK5R_KeyValue[k][j] = uint8_t(0x10 + 4 * k + j);
        g_basic_setting.peripheral_device = '3';
        g_basic_setting.amplifier_volume = '1';
        Box_IR = 0;
    }
    void TearDown() override {
        Host_Pty_Close(&amp_);
        g_basic_setting.peripheral_device = '1';
        g_basic_setting.amplifier_volume = '0';
        memset(BoxK5R_KeyValue, 0, sizeof BoxK5R_KeyValue);
        memset(&g_Kernel_To_User, 0, sizeof g_Kernel_To_User);
        Box_IR = 0;
        PalmEdit::TearDown();
    }
    std::vector<uint8_t> Sent() { return mcutest::Drain(amp_.master); }
    // The sound box's answer to the probe, waiting in the input record.
    void Answer() {
        Input_Lock();
        g_Kernel_To_User.sound_box[0] = 0x12;
        Input_Unlock();
    }
    Host_Pty amp_;
};

TEST_F(PalmAmplifier, EachOperationSendsTheProbeAndItsLearnedCode) {
    struct Case {
        uint8_t op;
        int code;
        int width;
    } const cases[] = {{128, 0, 154}, {129, 1, 154}, {138, 2, 138}, {139, 3, 138},
                       {134, 4, 138}, {136, 5, 138}, {135, 6, 138}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.op));
        ClearTv();
        Answer();
        EXPECT_EQ(Ask(c.op), (Bytes{4, 0, 0x8B, c.op}));
        const uint8_t b = uint8_t(0x10 + 4 * c.code);
        EXPECT_EQ(mcutest::ReadBytes(amp_.master, 6), (std::vector<uint8_t>{144, 214, b, uint8_t(b + 1), uint8_t(b + 2),
                                                                            uint8_t(b + 3)}));
        EXPECT_GT(Count(470, 110, c.width, 38, 0xFF00FE00), c.width * 38 / 2);
        EXPECT_EQ(Drawn(470 + c.width, 110, 170 - c.width, 38), 0) << "the box is " << c.width << " wide";
        EXPECT_EQ(int(Box_IR), 0);
        EXPECT_EQ(JOBFlagEC, 1);
    }
}

TEST_F(PalmAmplifier, KeysWithoutAnAnswerOrWithoutTheBoxAreKeys) {
    // The box present but silent: the probe only, then the key.
    for (auto [op, key] : {std::pair<uint8_t, int>{134, 80}, {136, 112}, {135, 76}}) {
        SCOPED_TRACE(int(op));
        Box_IR = 0;
        EXPECT_EQ(Ask(op), (Bytes{4, 0, 0x8B, op}));
        EXPECT_EQ(Sent(), (std::vector<uint8_t>{144}));
        EXPECT_EQ(int(Box_IR), key);
    }
    // No box: the key, nothing on the port; the volume and microphone do nothing at all.
    g_basic_setting.peripheral_device = '1';
    Box_IR = 0;
    EXPECT_EQ(Ask(134), (Bytes{4, 0, 0x8B, 134}));
    EXPECT_EQ(int(Box_IR), 80);
    Box_IR = 0;
    ClearTv();
    for (uint8_t op : {128, 129, 138, 139}) EXPECT_EQ(Ask(op), (Bytes{4, 0, 0x8B, op}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Drawn(470, 110, 170, 38), 0);
    EXPECT_EQ(int(Box_IR), 0);
}

TEST_F(PalmAmplifier, VolumeControlOffShowsItsTipAndSendsNoCode) {
    g_basic_setting.amplifier_volume = '0';
    Answer();
    EXPECT_EQ(Ask(128), (Bytes{4, 0, 0x8B, 128}));
    EXPECT_EQ(Sent(), (std::vector<uint8_t>{144}));
    EXPECT_GT(Count(470, 110, 170, 38, 0xFF00FE00), 170 * 38 / 2) << "tip 27 in a 170-wide box";
    // The microphone is not under that switch.
    Answer();
    EXPECT_EQ(Ask(138), (Bytes{4, 0, 0x8B, 138}));
    EXPECT_EQ(mcutest::ReadBytes(amp_.master, 6), (std::vector<uint8_t>{144, 214, 0x18, 0x19, 0x1A, 0x1B}));
}

}  // namespace
