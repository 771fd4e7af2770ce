// The box program driven by a phone of the pad remote over UDP on the
// loopback: malformed datagrams, pairing through the code on the TV, the
// transport keys with their status bytes, the status layouts, and a sender
// that never paired.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "host_control.h"
#include "packs.h"
#include "palm_link.h"

namespace {

using palmtest::Bytes;
using palmtest::Phone;
using palmtest::Request;

constexpr uint32_t kBlue = 0xFF0000FF, kGreen = 0xFF00FE00, kPanel = 0x50000000;
constexpr uint64_t kSeed = 4242;

class PalmBox : public tvtest::BoxRig {
  protected:
    // basic: more "B=V" bytes of the basic settings; before: a last change of the root;
    // touch: the third-generation interface with the pack maker's packs.
    void Start(const std::string& basic = "", const std::function<void()>& before = {}, bool touch = false) {
        if (touch) WritePackMakerPacks();
        std::string desc = "sn 123456789\nbasicsetting 6='2'" + basic + "\nsetup 0='2'" + (touch ? " 7=2" : "") + "\n";
        desc += "song 12345|Moon River|Andy\nsong 12345678|Yesterday|Beatles\nsong 23456|Summer|Kim\n";
        std::vector<std::string> media = {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg",
                                          "/mnt/net1/song/12/34/56/12345678.mpg", "/mnt/net1/song/2/34/23456.mpg"};
        box_port_ = palmtest::FreeUdpPort();
        const std::string map = std::to_string(box_port_) + ",12345=" + std::to_string(palmtest::FreeUdpPort()) +
                                ",7013=" + std::to_string(phone_.port());
        if (touch) media.push_back("/mnt/net_bs/img4/BG.mpg");
        std::map<std::string, std::string> env = {{"KX20_PORT_MAP", "7603=" + map},
                                                  {"KX20_RANDOM_SEED", std::to_string(kSeed)}};
        // The touch screen's main page stands still without the 3D layer.
        if (touch) env["KX20_EGL"] = "off";
        StartBox(desc, media, touch ? "logo pointers backgrounds screens" : "", env, before);
        ASSERT_TRUE(box_->WaitForOutput("Bind 7603 Sussess", 20000)) << box_->out();
    }
    // The reply to one request, empty for none: a model request follows, and
    // its reply comes after the request's own.
    Bytes Ask(const Phone& from, const Bytes& request) {
        from.Send(request, box_port_);
        from.Send(Request(248), box_port_);
        Bytes first = from.Receive(10000);
        EXPECT_FALSE(first.empty()) << "no reply at all";
        if (first.size() == 8 && first[3] == 248) return {};
        Bytes model = from.Receive(10000);
        EXPECT_EQ(model.size(), 8u);
        return first;
    }
    Bytes Ask(uint8_t op, const std::string& payload = "") { return Ask(phone_, Request(op, payload)); }
    // The code the box's next draw of its seeded random source makes.
    std::string NextCode() {
        uint32_t r = 0;
        Host_RandomBytes(&r, sizeof r);
        std::string code;
        for (int k = 0; k < 5; ++k) code += char('0' + ((r >> (4 * k)) & 15) % 10);
        return code;
    }
    // The public play's first song shows its info line, which clears the whole OSD
    // once while a notice is up: the TV is looked at after it.
    void WaitInfoLine() {
        EXPECT_TRUE(boxtest::WaitFor([&] {
            return Count(TakeShot("shot tv", "palm_info_line", 720, 480), 60, 30, 560, 35, kBlue) > 5000;
        }, 20000));
    }
    // The code shown on the TV given back: the phone is paired.
    void Pair() {
        EXPECT_EQ(Ask(11), (Bytes{4, 0, 0x8B, 11}));
        EXPECT_EQ(Ask(12, NextCode()), (Bytes{5, 0, 0x8B, 12, 1}));
    }
    int Volume() {
        Bytes s = Ask(241);
        return s.size() == 13 ? s[7] : -1;
    }
    long MediaCount(const char* what) { return atol(box_->Control(std::string("media count ") + what).c_str() + 3); }

    Phone phone_{"127.0.0.1"};
    int box_port_ = 0;
};

TEST_F(PalmBox, PairedPhoneDrivesTheBox) {
    Host_SeedRandom(true, kSeed);  // this process draws what the box draws
    ASSERT_TRUE(phone_.ok());
    Start();
    Phone stranger("127.0.0.2", phone_.port());
    ASSERT_TRUE(stranger.ok());

    // A length field of 6 on 5 bytes: dropped and printed.
    Bytes five = Request(2, "x");
    five[0] = 6;
    EXPECT_TRUE(Ask(phone_, five).empty());
    EXPECT_TRUE(box_->WaitForOutput("[6 5]")) << box_->out();

    // Before pairing nothing but the code requests is answered.
    const int volume = Volume();
    EXPECT_EQ(volume, -1) << "241 unanswered while not paired";
    EXPECT_TRUE(Ask(2).empty());
    EXPECT_TRUE(Ask(stranger, Request(2)).empty());

    // The code on the TV pairs the phone that gives it back. (Its notice is
    // looked at after the first song's info line, which clears the OSD once.)
    WaitInfoLine();
    Bytes r = Ask(11);
    EXPECT_EQ(r, (Bytes{4, 0, 0x8B, 11}));
    const std::string code = NextCode();
    auto pic = Shot("palm_code");
    EXPECT_GT(Count(pic, 470, 110, 138, 38, kGreen), 138 * 38 / 2) << "the code's box";
    EXPECT_GT(Count(pic, 507, 113, 80, 32, 0xFFFFFFFF), 40) << "the code's digits";
    r = Ask(12, code.substr(0, 4) + char(code[4] == '9' ? '0' : code[4] + 1));
    EXPECT_EQ(r, (Bytes{5, 0, 0x8B, 12, 2}));
    r = Ask(12, code);
    EXPECT_EQ(r, (Bytes{5, 0, 0x8B, 12, 1}));

    // Status: playing, not muted, vocal 1, the volume, ordered songs, no queue.
    r = Ask(241);
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), (Bytes{13, 0, 0x8B, 241}));
    EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 6), (Bytes{1, 1}));
    EXPECT_EQ(Bytes(r.begin() + 8, r.end()), (Bytes{0, 0xFF, 0xFF, 0, 0}));
    const int v0 = r[7];

    // An unpaired sender's volume key changes nothing.
    EXPECT_TRUE(Ask(stranger, Request(2)).empty());
    WaitTurns(3);
    EXPECT_EQ(Volume(), v0);

    // Volume down and up: the key acts, the reply carries the level it expects.
    r = Ask(3);
    EXPECT_EQ(r, (Bytes{5, 0, 0x8B, 3, uint8_t(v0 > 5 ? v0 - 5 : v0)}));
    ASSERT_TRUE(boxtest::WaitFor([&] { return Volume() < v0; })) << "volume down acted";
    const int v1 = Volume();
    r = Ask(2);
    EXPECT_EQ(r, (Bytes{5, 0, 0x8B, 2, uint8_t(v1 + 5 > 100 ? 100 : v1 + 5)}));
    ASSERT_TRUE(boxtest::WaitFor([&] { return Volume() > v1; })) << "volume up acted";
    pic = Shot("palm_volume");
    EXPECT_GT(Count(pic, 550, 300, 130, 40, kPanel), 1000) << "the volume panel";

    // A song ordered from the phone cuts the idle clip and plays.
    const long clips = MediaCount("Playback start");
    EXPECT_EQ(Ask(242, std::string("\x01") + "00012345"), (Bytes{5, 0, 0x8B, 247, 0}));
    ASSERT_TRUE(boxtest::WaitFor([&] { return MediaCount("Playback start") > clips; }));
    ASSERT_TRUE(boxtest::WaitFor([&] { return box_->out().find("00012345") != std::string::npos; }));
    EXPECT_EQ(Ask(243), (Bytes{12, 0, 0x8B, 242, '0', '0', '0', '1', '2', '3', '4', '5'})) << "the ordered list";

    // Vocal channel: the next choice of status 3, and status 9 follows it.
    const int vocal0 = Ask(241)[6];
    r = Ask(24);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[3], 24);
    ASSERT_TRUE(boxtest::WaitFor([&] {
        Bytes s = Ask(241);
        return s.size() == 13 && s[6] != vocal0;
    })) << "the vocal channel changed";

    // Pause: the player pauses and the banner shows; the reply said "playing".
    const long pauses = MediaCount("Playback pause");
    r = Ask(89);
    EXPECT_EQ(r, (Bytes{5, 0, 0x8B, 89, 2}));
    ASSERT_TRUE(boxtest::WaitFor([&] { return MediaCount("Playback pause") > pauses; }));
    ASSERT_TRUE(boxtest::WaitFor([&] { return Count(Shot("palm_pause"), 100, 250, 60, 48, kBlue) > 60 * 48 / 3; }));
    ASSERT_TRUE(boxtest::WaitFor([&] { return Ask(241)[4] == 2; })) << "status 7: paused";
    r = Ask(89);
    EXPECT_EQ(r[4], 1) << "paused when asked";
    ASSERT_TRUE(boxtest::WaitFor([&] { return Ask(241)[4] == 1; }));

    // Mute: the banner and status 8.
    r = Ask(76);
    EXPECT_EQ(r, (Bytes{5, 0, 0x8B, 76, 2}));
    ASSERT_TRUE(boxtest::WaitFor([&] { return Ask(241)[5] == 2; })) << "status 8: muted";
    ASSERT_TRUE(boxtest::WaitFor([&] { return Count(Shot("palm_mute"), 100, 250, 60, 48, kBlue) > 60 * 48 / 3; }));
    Ask(76);

    // Next song and replay answer with their own reply operations; next starts a playback.
    const long starts = MediaCount("Playback start");
    EXPECT_EQ(Ask(25), (Bytes{4, 0, 0x8B, 247}));
    ASSERT_TRUE(boxtest::WaitFor([&] { return MediaCount("Playback start") > starts; }));
    EXPECT_EQ(Ask(27), (Bytes{4, 0, 0x8B, 225}));

    // Download status: 11 bytes, nothing finished, downloads not paused.
    r = Ask(17);
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 6), (Bytes{11, 0, 0x8B, 17, 0, 0}));
    EXPECT_EQ(r[10], 0);

    // File sizes: nine big-endian words in list order.
    r = Ask(21);
    ASSERT_EQ(r.size(), 40u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), (Bytes{40, 0, 0x8B, 21}));
    const char* files[] = {"pad_song_kx20.txt", "song_kx20.txt", "kx20_download_list.txt",
                           "pad_singer_kx20.txt", "singer_kx20.txt", "kx20_cloud_complete_list.txt",
                           "song_kx20_diff_app.txt", "NewAddSong.txt", "top.txt"};
    for (int i = 0; i < 9; ++i) {
        struct stat st;
        const std::string path = root_.path(std::string("/mnt/vod_tarn/") + files[i]);
        const uint32_t want = stat(path.c_str(), &st) == 0 ? uint32_t(st.st_size) : 0;
        const uint32_t got = uint32_t(r[4 + 4 * i]) << 24 | uint32_t(r[5 + 4 * i]) << 16 |
                             uint32_t(r[6 + 4 * i]) << 8 | r[7 + 4 * i];
        EXPECT_EQ(got, want) << files[i];
        if (i == 1) {
            EXPECT_GT(got, 0u) << "the catalogue is there";
        }
    }

    // Operations outside the table get nothing.
    EXPECT_TRUE(Ask(35).empty());
    EXPECT_TRUE(Ask(255).empty());
    EXPECT_TRUE(box_->WaitForOutput("default")) << box_->out();
}


// ---- Sound, scene and amplifier operations ------------------------------------

class PalmSound : public PalmBox {
  protected:
    // Levels from the karaoke sound file (treble, bass, mic, treble effect, bass
    // effect, echo, delay); the learned codes; on request a 1.5 s idle clip whose
    // restarts send the player's mute bytes.
    void StartSound(const std::string& basic, const std::string& levels, bool short_idle_clip = false) {
        Host_SeedRandom(true, kSeed);
        std::string codes(64, '\0');
        for (int i = 0; i < 64; ++i) codes[size_t(i)] = char(0x40 + i);
        Start(basic, [this, levels, codes, short_idle_clip] {
            root_.write("/mnt/vod_tarn/audio123456789.dat", levels);
            root_.write("/mnt/vod_tarn/BoxK5R_KeyValue_norvo.dat", codes);
            if (short_idle_clip)
                boxtest::PlaceFile(root_, std::string(KX20_MEDIA_FIXTURES_DIR) + "/mpeg1.mpg", "/mnt/vod_tarn/conti0.mpg");
        });
        Pair();
        WaitInfoLine();
    }
    // The bytes mcu-sim logged on a port ("ttyS2" or "ttyS1"), in order, from a log position on.
    std::vector<int> PortBytes(const char* port, size_t from = 0) const {
        const std::string log = sim_->Log(), mark = std::string(port) + " <- 0x";
        std::vector<int> out;
        for (size_t at = log.find(mark, from); at != std::string::npos; at = log.find(mark, at + 1))
            out.push_back(int(strtol(log.c_str() + at + mark.size(), nullptr, 16)));
        return out;
    }
    // The notice box at (470, 110): its colour's pixels in the first w columns.
    int Notice(const std::vector<uint32_t>& pic, int w, uint32_t colour) { return Count(pic, 470, 110, w, 38, colour); }
    // A request that leaves its level at an end shows the notice box in the colour; asked
    // again (a song start's info line clears the whole OSD meanwhile) up to three times.
    bool Shown(uint8_t op, uint32_t colour, const std::string& shot) {
        for (int i = 0; i < 3; ++i) {
            Ask(op);
            if (Notice(Shot(shot), 138, colour) > 138 * 38 / 2) return true;
        }
        return false;
    }
    static bool Has(const std::vector<int>& bytes, const std::vector<int>& run) {
        return std::search(bytes.begin(), bytes.end(), run.begin(), run.end()) != bytes.end();
    }
};

constexpr uint32_t kYellow = 0xFFFFFF00, kRed = 0xFFFF0000;

TEST_F(PalmSound, LevelsStepHoldAtTheEndsAndShowTheirColours) {
    // Treble effect 8, microphone 4, delay 0, echo 12 (out of range: its fallback 3).
    StartSound("", "0,0,4,8,4,12,0\n");
    // Treble up at 8: nothing sent, "+4" on red, reply 107.
    size_t mark = sim_->Log().size();
    EXPECT_TRUE(Shown(108, kRed, "palm_treble_top")) << "red box for level 8";
    EXPECT_EQ(Ask(108), (Bytes{4, 0, 0x8B, 107}));
    auto pic = Shot("palm_treble_top");
    EXPECT_GT(Count(pic, 565, 113, 40, 32, 0xFFFFFFFF), 20) << "the level text at 565 (English)";
    EXPECT_EQ(Count(pic, 608, 110, 32, 38, kRed), 0) << "the box is 138 wide";
    EXPECT_FALSE(Has(PortBytes("ttyS2", mark), {175})) << "nothing sent at 8";
    // Treble down: 175 then level 7's byte 0x79.
    EXPECT_EQ(Ask(109), (Bytes{4, 0, 0x8B, 107}));
    ASSERT_TRUE(sim_->WaitLog("ttyS2 <- 0x79")) << sim_->Log();
    EXPECT_TRUE(Has(PortBytes("ttyS2", mark), {175, 0x79})) << sim_->Log().substr(mark);

    // Microphone down from 4: 174 then 232 - 3; up twice: 174, 228 and 174, 227.
    mark = sim_->Log().size();
    EXPECT_EQ(Ask(107), (Bytes{4, 0, 0x8B, 107}));
    EXPECT_EQ(Ask(106), (Bytes{4, 0, 0x8B, 106}));
    EXPECT_EQ(Ask(106), (Bytes{4, 0, 0x8B, 106}));
    ASSERT_TRUE(sim_->WaitLog("ttyS2 <- 0xE3")) << sim_->Log();
    EXPECT_TRUE(Has(PortBytes("ttyS2", mark), {174, 229, 174, 228, 174, 227})) << sim_->Log().substr(mark);

    // Delay down at 0: nothing sent, "-4" on yellow.
    mark = sim_->Log().size();
    EXPECT_EQ(Ask(115), (Bytes{4, 0, 0x8B, 115}));
    EXPECT_TRUE(Shown(115, kYellow, "palm_delay_bottom")) << "\"-4\" on yellow";
    // Echo from its fallback 3 up: 172 then level 4's byte 0x05; bass effect up: 174, 0x6B.
    EXPECT_EQ(Ask(112), (Bytes{4, 0, 0x8B, 112}));
    ASSERT_TRUE(sim_->WaitLog("ttyS2 <- 0x05")) << sim_->Log();
    EXPECT_EQ(Ask(110), (Bytes{4, 0, 0x8B, 110}));
    ASSERT_TRUE(sim_->WaitLog("ttyS2 <- 0x6B")) << sim_->Log();
    const std::vector<int> sent = PortBytes("ttyS2", mark);
    EXPECT_TRUE(Has(sent, {172, 0x05})) << "echo 4";
    EXPECT_TRUE(Has(sent, {174, 0x6B})) << "bass effect 5";
    EXPECT_FALSE(Has(sent, {176})) << "delay at 0 sent nothing";

    // The notice goes with the OSD clear job.
    EXPECT_TRUE(boxtest::WaitFor([&] { return Notice(TakeShot("shot tv", "palm_notice_gone", 720, 480), 138, kRed) == 0; },
                                 15000));
}

TEST_F(PalmSound, LevelBytesAreNeverSplitByThePlayersMuteBytes) {
    StartSound("", "0,0,0,4,4,3,6\n", true);
    const size_t mark = sim_->Log().size();
    // Up and down between 0 and 8 while the idle clip restarts every 1.5 s.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Ask(106), (Bytes{4, 0, 0x8B, 106}));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Ask(107), (Bytes{4, 0, 0x8B, 107}));
    ASSERT_TRUE(boxtest::WaitFor([&] {
        const auto b = PortBytes("ttyS2", mark);
        return std::count(b.begin(), b.end(), 174) >= 16 && b.back() != 174;
    })) << sim_->Log().substr(mark);
    const auto b = PortBytes("ttyS2", mark);
    int pairs = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] != 174) continue;
        ASSERT_LT(i + 1, b.size());
        EXPECT_TRUE(b[i + 1] >= 224 && b[i + 1] <= 232) << "the value follows its command at once, got " << b[i + 1];
        ++pairs;
    }
    EXPECT_EQ(pairs, 16);
}

TEST_F(PalmSound, AmplifierMicrophoneSendsTheProbeThenItsLearnedCode) {
    // The amplifier box present.
    StartSound(" 9='3'", "0,0,4,4,4,3,6\n");
    size_t mark = sim_->Log().size();
    EXPECT_EQ(Ask(138), (Bytes{4, 0, 0x8B, 138}));
    ASSERT_TRUE(sim_->WaitLog("ttyS1 <- 0x4B")) << sim_->Log();
    EXPECT_EQ(PortBytes("ttyS1", mark), (std::vector<int>{144, 214, 0x48, 0x49, 0x4A, 0x4B})) << "probe, 214, code 2";
    auto pic = Shot("palm_amp_mic_up");
    EXPECT_GT(Notice(pic, 138, 0xFF00FE00), 138 * 38 / 2) << "green";
    EXPECT_EQ(Count(pic, 610, 110, 28, 38, 0xFF00FE00), 0) << "138 wide";
    EXPECT_GT(Count(pic, 507, 113, 64, 32, 0xFFFFFFFF), 20) << "MIC+ at 507";
    mark = sim_->Log().size();
    EXPECT_EQ(Ask(139), (Bytes{4, 0, 0x8B, 139}));
    ASSERT_TRUE(sim_->WaitLog("ttyS1 <- 0x4F")) << sim_->Log();
    EXPECT_EQ(PortBytes("ttyS1", mark), (std::vector<int>{144, 214, 0x4C, 0x4D, 0x4E, 0x4F})) << "code 3";
}

TEST_F(PalmSound, AmplifierVolumeOffSendsOnlyTheProbe) {
    // The loader keeps the amplifier's volume control off (byte 10 '0').
    StartSound(" 9='3'", "0,0,4,4,4,3,6\n");
    const size_t mark = sim_->Log().size();
    EXPECT_EQ(Ask(129), (Bytes{4, 0, 0x8B, 129}));
    ASSERT_TRUE(sim_->WaitLog("ttyS1 <- 0x90")) << sim_->Log();
    auto pic = Shot("palm_amp_off");
    EXPECT_GT(Notice(pic, 170, 0xFF00FE00), 170 * 38 * 3 / 4) << "tip 27 in a 170-wide box";
    EXPECT_GT(Count(pic, 475, 113, 100, 32, 0xFFFFFFFF), 20) << "AMP OFF";
    WaitTurns(5);
    EXPECT_EQ(PortBytes("ttyS1", mark), (std::vector<int>{144})) << "no code";
}

// The remote's scene operations open the scene pop-up and start the scene; 53 closes it.
TEST_F(PalmBox, SceneFromThePhoneOpensThePopUpAndCloseEndsIt) {
    Host_SeedRandom(true, kSeed);
    const char* station = "/mnt/vod_tarn/scene_audio/station.mp3";
    Start("", [this, station] {
        boxtest::PlaceFile(root_, std::string(KX20_MEDIA_FIXTURES_DIR) + "/mp3.mp3", station);
    }, true);
    Pair();
    const kx20packs::Pack& pack = PackOf("changjing_icon.pcx");
    const kx20packs::Rect panel = pack.rects[1];
    const uint32_t scene_page = kx20packs::BlockColour(pack.id, 0);
    auto panel_shown = [&] {
        auto pic = VgaShot("palm_scene");
        int n = 0;
        for (int y = panel.y; y < panel.y + panel.h; ++y)
            for (int x = panel.x; x < panel.x + panel.w; ++x) n += pic[size_t(y) * 1280 + size_t(x)] == scene_page;
        return n > 1000;
    };
    auto playing = [&] { return box_->Control(std::string("media playing ") + station) == "ok 1"; };
    EXPECT_EQ(Ask(52), (Bytes{4, 0, 0x8B, 52}));
    EXPECT_TRUE(boxtest::WaitFor(panel_shown, 10000)) << "the pop-up opened";
    EXPECT_TRUE(boxtest::WaitFor(playing, 10000)) << "the station scene";
    EXPECT_EQ(Ask(53), (Bytes{4, 0, 0x8B, 53}));
    EXPECT_TRUE(boxtest::WaitFor([&] { return !panel_shown(); }, 10000)) << "closed";
    EXPECT_TRUE(boxtest::WaitFor([&] { return !playing(); }, 10000)) << "the scene ended";
}

}  // namespace
