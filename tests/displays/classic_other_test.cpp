// The classic Other pop-up: its icon boxes, the toggle and the close with the
// screen beneath, the lit icon, the actions of each page, the sound-box bytes
// (whole while another thread writes the port), the skin icon's refusals and
// the pad remote's scene request over an open pop-up.
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/message_tables.h"
#include "classic_list_rig.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "host_control.h"
#include "mcu_test.h"
#include "network/palm.h"
#include "player/next_song.h"
#include "player/playlist.h"

namespace {

using namespace ctest_classic_lists;

void Beneath() {}
void Beneath_Mouse() {}
void Beneath_Esc(int) {}

constexpr uint32_t kBase = 0xFF3366AA, kUnder = 0xFF102030;
// Frame colours of page k: normal frame i, lit frame i.
uint32_t Normal(int k, int i) { return 0xFF000000u | uint32_t(0x20 + 0x10 * k) << 16 | uint32_t(0x10 * i) << 8 | 0x01; }
uint32_t Lit(int k, int i) { return 0xFF000000u | uint32_t(0x20 + 0x10 * k) << 16 | uint32_t(0x10 * i) << 8 | 0xF0; }

const int kCount[7] = {0, 5, 5, 3, 5, 7, 5};

class ClassicOther : public ClassicListRig {
  protected:
    void SetUp() override {
        ClassicListRig::SetUp();
        // The first characters of the tips looked for ink: "该" and "场" (GBK B8C3, B3A1).
        fonttest::SyntheticFile(root_, "fnt32chs.txt", fonttest::kChs32)
            .put((long('S') - 0x20) * 512, fonttest::Solid(16, 32, 127))
            .put(96L * 512 + (0xB8C3L - 0x8140) * 1024, fonttest::Solid(32, 32, 127))
            .put(96L * 512 + (0xB3A1L - 0x8140) * 1024, fonttest::Solid(32, 32, 127));
        vtest::Fill(g_others[2], kBase);
        vtest::Fill(g_tmp_tbuf[0], kUnder);
        for (size_t i = 0; i < 1280u * 720u; ++i) g_tbuf[i] = kUnder;
        NEXUS_Surface_Flush(g_surface_tbuf);
        for (int k = 1; k <= 6; ++k) WriteFrames(k);
        g_SetupData.Language = '0';
        Change_Message();
        g_other_pop_flag = 0;
        g_old_other_light_index = -1;
        g_vga_picture_index = 3;  // a list screen: the close only slides out
        g_BG_play_flag = 0;
        InstallBeneath();
        g_SceneMode = 0;
        g_basic_setting.peripheral_device = '1';
        g_basic_setting.amplifier_volume = '1';
        Box_IR = 0;
        for (int k = 0; k < 16; ++k)
            for (int j = 0; j < 4; ++j) BoxK5R_KeyValue[k][j] = uint8_t(0x10 + 4 * k + j);
    }
    void TearDown() override {
        if (g_other_pop_flag) KX20_VGA_Esc_Other(0);
        g_other_pop_flag = 0;
        g_SceneMode = 0;
        g_ir_key_received = 0;
        Box_IR = 0;
        memset(BoxK5R_KeyValue, 0, sizeof BoxK5R_KeyValue);
        memset(&g_Kernel_To_User, 0, sizeof g_Kernel_To_User);
        ClassicListRig::TearDown();
    }
    // A screen with its own procedures and moving planets under the pop-up.
    static void InstallBeneath() {
        KX20_CUR_PROC_MOUSE = Beneath_Mouse;
        KX20_CUR_PROC = Beneath;
        KX20_ESC_PROC = Beneath_Esc;
        g_element_flag = 2;
    }
    // others<k>.dat of the skin: count normal frames, then count lit ones, each one colour.
    void WriteFrames(int k) {
        const int w = k == 1 ? 121 : 103, h = 133;
        std::vector<uint32_t> px;
        for (int lit = 0; lit < 2; ++lit)
            for (int i = 0; i < kCount[k]; ++i) px.insert(px.end(), size_t(w) * h, lit ? Lit(k, i) : Normal(k, i));
        root_.write("/mnt/vod_tarn/kx20/img" + std::to_string(VGA_Skin_Number()) + "/data/others" + std::to_string(k) +
                        ".dat",
                    vtest::Raw(px));
    }
    static void Hover(int x, int y) { ctest_classic::Hit(KX20_VGA_Proc_Other_Mouse, x, y); }
    static void Touch(int x, int y) {
        Hover(x, y);
        KX20_VGA_Proc_Other();
    }
    // Icon i of the main page, of the pages with the service page's places, of the sound-control page.
    static void TouchMain(int i) { Touch(240 + 120 * i + 50, 470); }
    static void TouchIcon(int i) {
        static const int x[5] = {300, 420, 530, 650, 760};
        Touch(x[i], 470);
    }
    static void TouchControl(int i) {
        static const int x[7] = {200, 300, 420, 530, 650, 760, 860};
        Touch(x[i], 470);
    }
    static void Open() { KX20_VGA_Init_Other(0); }
    static bool Installed() {
        return KX20_CUR_PROC == KX20_VGA_Proc_Other && KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Other_Mouse &&
               KX20_ESC_PROC == KX20_VGA_Esc_Other;
    }
    static bool GivenBack() {
        return KX20_CUR_PROC == Beneath && KX20_CUR_PROC_MOUSE == Beneath_Mouse && KX20_ESC_PROC == Beneath_Esc;
    }
    // Ink of the tip slot of the pop-up (300, 380), 320 x 32.
    static int TipInk() {
        int n = 0;
        for (int y = 380; y < 412; ++y)
            for (int x = 300; x < 620; ++x)
                if (Rgb(Work(x, y)) != Rgb(kUnder)) ++n;
        return n;
    }
};

TEST_F(ClassicOther, IconsAreHitInsideTheirBoxesOnlyAndGiveTheirItems) {
    struct Case {
        int page, x, y, item;  // -1: nothing hit
    } const cases[] = {
        {1, 241, 422, 0},  {1, 240, 450, -1}, {1, 349, 529, 0},  {1, 350, 450, -1}, {1, 355, 450, -1},
        {1, 361, 450, 1},  {1, 591, 450, 2},  {1, 701, 450, 3},  {1, 815, 450, 4},  {1, 816, 450, -1},
        {1, 300, 421, -1}, {1, 300, 530, -1}, {2, 259, 450, 5},  {2, 369, 450, 5},  {2, 371, 450, 6},
        {2, 815, 450, 9},  {3, 591, 450, 12}, {3, 650, 450, -1}, {4, 259, 450, 13}, {4, 760, 450, 17},
        {5, 161, 450, 18}, {5, 257, 450, 18}, {5, 300, 450, 19}, {5, 817, 450, 24}, {5, 915, 450, 24},
        {5, 916, 450, -1}, {6, 709, 450, 29}, {6, 250, 450, -1}, {3, 925, 422, 30}, {1, 971, 460, 30},
        {6, 925, 461, -1}, {4, 924, 440, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " at " << c.x << "," << c.y);
        g_other_pop_flag = c.page;
        Hover(c.x, c.y);
        EXPECT_EQ(g_item_index, c.item);
        EXPECT_EQ(g_item_range, c.item < 0 ? 0 : 1);
        EXPECT_EQ(int(g_chang_mouse_flag), c.item < 0 ? 0 : 1);
    }
    g_other_pop_flag = 0;
}

TEST_F(ClassicOther, OpeningTakesTheScreensProceduresAndClosingGivesThemAndTheScreenBack) {
    Open();
    EXPECT_EQ(g_other_pop_flag, 1);
    EXPECT_TRUE(Installed());
    EXPECT_EQ(g_element_flag, 0) << "the planets beneath stand still";
    // The main page: base picture, icons at two thirds (80 x 88) an eighth into their boxes.
    EXPECT_EQ(Rgb(Work(160, 425)), Rgb(kBase));
    EXPECT_EQ(Rgb(Shown(160, 425)), Rgb(kBase)) << "shown, not only composed";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int x1 = VGA_Pop_Main[i][0];
        EXPECT_EQ(Rgb(Work(x1 + 15 + 40, 437 + 44)), Rgb(Normal(1, i)));
        EXPECT_EQ(Rgb(Work(x1 + 15 + 82, 437 + 44)), Rgb(kBase)) << "two thirds wide only";
    }
    EXPECT_EQ(Rgb(Work(150, 425)), Rgb(kUnder)) << "nothing left of the strip";
    // The icon under the pointer lit at three quarters (90 x 99), put back when it leaves.
    Hover(480 + 50, 470);
    EXPECT_EQ(g_old_other_light_index, 2);
    EXPECT_EQ(Rgb(Work(480 + 15 + 85, 437 + 95)), Rgb(Lit(1, 2)));
    Hover(600 + 50, 470);
    EXPECT_EQ(g_old_other_light_index, 3);
    EXPECT_EQ(Rgb(Work(480 + 20 + 40, 443 + 44)), Rgb(Normal(1, 2))) << "the old icon normal again";
    EXPECT_EQ(Rgb(Work(582, 483)), Rgb(kBase)) << "its lit frame gone";
    Hover(1000, 200);
    EXPECT_EQ(g_old_other_light_index, -1);
    EXPECT_EQ(Rgb(Work(600 + 20 + 40, 443 + 44)), Rgb(Normal(1, 3)));
    // Bar button 6 again on the main page closes it.
    Open();
    EXPECT_EQ(g_other_pop_flag, 0);
    EXPECT_TRUE(GivenBack());
    EXPECT_EQ(g_element_flag, 2);
    for (int x : {152, 500, 982})
        for (int y : {418, 480, 537}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(Rgb(Work(x, y)), Rgb(kUnder));
            EXPECT_EQ(Rgb(Shown(x, y)), Rgb(kUnder));
        }
}

TEST_F(ClassicOther, APageOpensFromItsIconAndTheToggleOrCloseIconLeaveIt) {
    Open();
    TouchMain(4);  // lights
    EXPECT_EQ(g_other_pop_flag, 6);
    EXPECT_EQ(g_other_pop_count, 5);
    // Its icons at two thirds, a sixth into their boxes, over the base picture.
    EXPECT_EQ(Rgb(Work(258 + 17 + 40, 421 + 22 + 44)), Rgb(Normal(6, 0)));
    EXPECT_EQ(Rgb(Work(708 + 17 + 40, 421 + 22 + 44)), Rgb(Normal(6, 4)));
    EXPECT_EQ(Rgb(Work(260, 440)), Rgb(kBase)) << "the main page's first icon is gone";
    // The toggle goes back to the main page, still open.
    Open();
    EXPECT_EQ(g_other_pop_flag, 1);
    EXPECT_TRUE(Installed());
    EXPECT_EQ(Rgb(Work(240 + 15 + 40, 437 + 44)), Rgb(Normal(1, 0)));
    TouchMain(3);  // sound control, seven icons
    EXPECT_EQ(g_other_pop_flag, 5);
    EXPECT_EQ(g_other_pop_count, 7);
    EXPECT_EQ(Rgb(Work(816 + 17 + 40, 421 + 22 + 44)), Rgb(Normal(5, 6)));
    Touch(940, 440);  // close icon
    EXPECT_EQ(g_other_pop_flag, 0);
    EXPECT_TRUE(GivenBack());
    EXPECT_EQ(g_element_flag, 2);
    EXPECT_EQ(Rgb(Work(500, 480)), Rgb(kUnder));
}

TEST_F(ClassicOther, OnlyItemsOfThePageShownAct) {
    root_.write("/mnt/vod_tarn/scene_audio/meeting.mp3", "x");
    Open();
    g_item_range = 1;
    g_item_index = 13;  // a scene, but the main page is shown
    KX20_VGA_Proc_Other();
    EXPECT_EQ(g_SceneMode, 0);
    EXPECT_EQ(g_other_pop_flag, 1);
    g_item_index = 31;
    KX20_VGA_Proc_Other();
    EXPECT_EQ(g_other_pop_flag, 1);
    g_item_range = 3;  // a bar button's range
    g_item_index = 30;
    KX20_VGA_Proc_Other();
    EXPECT_EQ(g_other_pop_flag, 1) << "acts only on range 1";
    TouchMain(2);
    g_item_range = 1;
    g_item_index = 2;  // a main-page icon while the scene page is shown
    KX20_VGA_Proc_Other();
    EXPECT_EQ(g_other_pop_flag, 4);
}

TEST_F(ClassicOther, AScenePlaysWhenItsFileIsThereAndEndsWithThePage) {
    root_.write("/mnt/vod_tarn/scene_audio/road.mp3", "x");
    Open();
    TouchMain(2);
    const auto before = g_player_keys_posted.load();
    TouchIcon(0);  // meeting: no file
    EXPECT_EQ(g_SceneMode, 1) << "kept though the file is missing";
    EXPECT_EQ(g_player_keys_posted.load(), before) << "no restart";
    EXPECT_EQ(TipInk(), 0);
    TouchIcon(2);  // road
    EXPECT_EQ(g_SceneMode, 3);
    EXPECT_EQ(g_player_keys_posted.load(), before + 1);
    EXPECT_EQ(int(g_ir_key_received.exchange(0)), 1) << "the item restarts with the scene";
    EXPECT_GT(TipInk(), 0) << "the scene tip";
    // Back to the main page: the scene ends and the item restarts without it.
    Open();
    EXPECT_EQ(g_SceneMode, 0);
    EXPECT_EQ(g_player_keys_posted.load(), before + 2);
    EXPECT_EQ(TipInk(), 0) << "tip cleared";
    TouchMain(2);
    TouchIcon(2);
    KX20_VGA_Esc_Other(0);
    EXPECT_EQ(g_SceneMode, 0);
    EXPECT_EQ(g_player_keys_posted.load(), before + 4);
    EXPECT_TRUE(GivenBack());
}

TEST_F(ClassicOther, MoodIconsAskForTheirSoundAtTheSongsRateOnlyAndTheCloseEndsARequest) {
    for (const char* name : {"effect01.wav", "effect03.wav", "effect12.wav"})
        root_.write(std::string("/mnt/vod_tarn/effect/") + name, std::string(64, '\0'));
    const uint32_t rate = audio_sample_rate;
    g_second_decoder_start = 0;
    song_restart = 0;
    Open();
    TouchMain(1);
    ASSERT_EQ(g_other_pop_flag, 3);
    struct Case {
        uint32_t rate;
        int icon;
        const char* path;  // the request's file; the one before when the rate has none
    } const cases[] = {
        {44100, 0, "/mnt/vod_tarn/effect/effect01.wav"}, {44100, 2, "/mnt/vod_tarn/effect/effect03.wav"},
        {48000, 1, "/mnt/vod_tarn/effect/effect12.wav"}, {32000, 0, "/mnt/vod_tarn/effect/effect12.wav"},
        {22050, 2, "/mnt/vod_tarn/effect/effect12.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " icon " << c.icon);
        audio_sample_rate = c.rate;
        TouchIcon(c.icon);
        EXPECT_STREQ(g_file_effect_path, c.path);
        EXPECT_EQ(Device_Effect_Flag, 0) << "a request nobody took lapses";
    }
    audio_sample_rate = rate;
    // A request still waiting for the player when the pop-up closes: bounded wait, then stopped.
    Device_Effect_Flag = 1;
    const uint32_t t0 = Host_MonotonicMs();
    KX20_VGA_Esc_Other(0);
    EXPECT_EQ(Device_Effect_Flag, 0);
    EXPECT_LT(Host_MonotonicMs() - t0, 3000u);
    EXPECT_TRUE(GivenBack());
}

TEST_F(ClassicOther, ThePadRemotesSceneOverAnOpenMainPageKeepsThePopupOpen) {
    root_.write("/mnt/vod_tarn/scene_audio/station.mp3", "x");
    g_SetupData.VGA_BG = 1;
    g_pip_status = 1;
    Open();
    Palm_Scene_Step(52);  // station
    EXPECT_EQ(g_other_pop_flag, 4);
    EXPECT_TRUE(Installed()) << "the pop-up was not closed under the scene";
    EXPECT_EQ(g_SceneMode, 2);
    KX20_VGA_Esc_Other(0);
    EXPECT_TRUE(GivenBack());
    // Closed: the request opens it.
    Palm_Scene_Step(48);
    EXPECT_TRUE(Installed());
    EXPECT_EQ(g_other_pop_flag, 4);
    EXPECT_EQ(g_SceneMode, 1);
}

TEST_F(ClassicOther, ServiceIconsShowTheNotOpenTipAndTheSkinIconRefusesByLanguage) {
    Open();
    TouchMain(0);
    EXPECT_EQ(g_other_pop_flag, 2);
    TouchIcon(0);
    EXPECT_EQ(TipInk(), 0) << "the first service icon does nothing";
    TouchIcon(1);
    EXPECT_GT(TipInk(), 0);
    struct Case {
        char language;
        uint8_t skin;
    } const refused[] = {{'1', 0}, {'1', 1}, {'2', 0}};
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.language << " skin " << int(c.skin));
        g_SetupData.Language = c.language;
        g_SetupData.VGA_BG = c.skin;
        TouchIcon(4);
        EXPECT_EQ(g_SetupData.VGA_BG, c.skin);
        EXPECT_EQ(g_other_pop_flag, 2);
        EXPECT_TRUE(Installed());
    }
}

// The amplifier port's far end, read on a thread so that no writer ever blocks.
class AmplifierPort {
  public:
    AmplifierPort() {
        ok_ = Host_Pty_Open("/dev/ttyS1", &pty_) == 0;
        if (!ok_) return;
        fcntl(pty_.master, F_SETFL, fcntl(pty_.master, F_GETFL) | O_NONBLOCK);
        reader_ = std::thread([this] {
            while (!stop_) {
                pollfd p{pty_.master, POLLIN, 0};
                if (poll(&p, 1, 5) <= 0) continue;
                uint8_t b[256];
                const ssize_t n = read(pty_.master, b, sizeof b);
                std::lock_guard<std::mutex> hold(m_);
                for (ssize_t i = 0; i < n; ++i) bytes_.push_back(b[i]);
            }
        });
    }
    ~AmplifierPort() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (ok_) Host_Pty_Close(&pty_);
    }
    bool ok() const { return ok_; }
    // A marker byte written after the bytes of interest, then everything received
    // up to it (or what came in 3 s), taken.
    std::vector<uint8_t> Take() {
        Write_COM3(kMarker);
        boxtest::WaitFor([&] {
            std::lock_guard<std::mutex> hold(m_);
            return !bytes_.empty() && bytes_.back() == kMarker;
        });
        std::lock_guard<std::mutex> hold(m_);
        std::vector<uint8_t> out;
        out.swap(bytes_);
        return out;
    }

    static constexpr uint8_t kMarker = 0xEE;

  private:
    Host_Pty pty_{};
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread reader_;
    std::mutex m_;
    std::vector<uint8_t> bytes_;
};

TEST_F(ClassicOther, SoundControlSendsTheProbeAndLearnedCodeOrFallsBackToKeys) {
    AmplifierPort port;
    ASSERT_TRUE(port.ok());
    struct Case {
        int icon;
        char peripheral;
        bool answers;
        char volume;
        std::vector<uint8_t> bytes;
        uint8_t key;
    } const cases[] = {
        // The box there and answering: the probe, 0xD6 and code (codes 0..3, then 6, 5, 4 for the keys).
        {0, '3', true, '1', {0x90, 0xD6, 0x10, 0x11, 0x12, 0x13}, 0},
        {1, '3', true, '1', {0x90, 0xD6, 0x14, 0x15, 0x16, 0x17}, 0},
        {3, '3', true, '1', {0x90, 0xD6, 0x1C, 0x1D, 0x1E, 0x1F}, 0},
        {4, '3', true, '1', {0x90, 0xD6, 0x28, 0x29, 0x2A, 0x2B}, 0},
        {5, '3', true, '1', {0x90, 0xD6, 0x24, 0x25, 0x26, 0x27}, 0},
        {6, '3', true, '1', {0x90, 0xD6, 0x20, 0x21, 0x22, 0x23}, 0},
        // Amplifier volume off: the volume icons only probe.
        {0, '3', true, '0', {0x90}, 0},
        {2, '3', true, '0', {0x90, 0xD6, 0x18, 0x19, 0x1A, 0x1B}, 0},
        // The box silent: the key icons give their keys, the others nothing.
        {0, '3', false, '1', {0x90}, 0},
        {4, '3', false, '1', {0x90}, 76},
        {5, '3', false, '1', {0x90}, 112},
        {6, '3', false, '1', {0x90}, 80},
        // Another peripheral: nothing on the port.
        {1, '1', true, '1', {}, 0},
        {6, '1', true, '1', {}, 80},
    };
    Open();
    TouchMain(3);
    ASSERT_EQ(g_other_pop_flag, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << c.icon << " peripheral " << c.peripheral << " answers "
                                        << c.answers << " volume " << c.volume);
        g_basic_setting.peripheral_device = c.peripheral;
        g_basic_setting.amplifier_volume = c.volume;
        memset(&g_Kernel_To_User, 0, sizeof g_Kernel_To_User);
        Box_SN[0] = Box_SN[1] = 0;
        if (c.answers) {
            Input_Lock();
            g_Kernel_To_User.sound_box[0] = 0x12;
            Input_Unlock();
        }
        Box_IR = 0;
        TouchControl(c.icon);
        std::vector<uint8_t> want = c.bytes;
        want.push_back(AmplifierPort::kMarker);
        EXPECT_EQ(port.Take(), want);
        EXPECT_EQ(int(Box_IR), int(c.key));
    }
}

TEST_F(ClassicOther, LightModesAndCodesStayWholeWhileAnotherThreadWritesThePort) {
    AmplifierPort port;
    ASSERT_TRUE(port.ok());
    Host_SetClockSpeed(1);  // real pauses: the other thread has time to cut in
    g_basic_setting.peripheral_device = '3';
    std::atomic<bool> stop{false};
    std::atomic<int> muted{0};
    std::thread mute([&] {
        while (!stop) {
            Write_COM3(0x7E);
            ++muted;
            Host_SleepUs(30);
        }
    });
    Open();
    TouchMain(4);
    const int rounds = 10;
    for (int r = 0; r < rounds; ++r) {
        TouchIcon(r % 5);  // light mode r % 5
    }
    Open();  // back to the main page
    TouchMain(3);
    for (int r = 0; r < rounds; ++r) {
        Input_Lock();
        g_Kernel_To_User.sound_box[0] = 0x12;  // the box answers each probe
        Input_Unlock();
        TouchControl(2);  // microphone up: probe and code 2
    }
    stop = true;
    mute.join();
    EXPECT_GT(muted.load(), rounds) << "the other thread wrote throughout";
    std::vector<uint8_t> got = port.Take();
    std::vector<uint8_t> commands;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == 0xD8) {
            ASSERT_LT(i + 1, got.size());
            EXPECT_LE(got[i + 1], 4) << "a light mode right after 0xD8 at " << i;
            commands.push_back(0xD8);
        } else if (got[i] == 0x90) {
            ASSERT_LT(i + 5, got.size());
            EXPECT_EQ(std::vector<uint8_t>(got.begin() + long(i) + 1, got.begin() + long(i) + 6),
                      (std::vector<uint8_t>{0xD6, 0x18, 0x19, 0x1A, 0x1B}))
                << "probe, 0xD6 and code 2 adjacent at " << i;
            commands.push_back(0x90);
        }
    }
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0xD8), rounds);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x90), rounds);
}

}  // namespace
