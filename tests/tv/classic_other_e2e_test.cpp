// The classic Other pop-up end to end, touched through mcu-sim: bar button 6
// opens it over the main screen, each main-page icon opens its page, a scene
// replaces the song with its sound until the page is left, the sound box gets
// its probe and learned code (and only the probe when it is silent), a light
// mode its two bytes, the TV banner clears after 5 s; an ordered-list redraw
// asked by the next-song thread closes the pop-up over that list; the skin
// icon goes from skin 1 to the third-generation interface.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "box_rig.h"
#include "classic_box.h"
#include "host_port.h"
#include "pictures.h"

namespace {

constexpr char kRoad[] = "/mnt/vod_tarn/scene_audio/road.mp3";
constexpr uint32_t kGreen = 0xFF00FE00;

std::string SongPath(int number) { return "/mnt/net1/song/1/00/" + std::to_string(number) + ".mpg"; }

class ClassicOtherBox : public tvtest::ClassicBox {
  protected:
    void StartBox() {
        std::string codes(64, '\0');
        for (int i = 0; i < 64; ++i) codes[size_t(i)] = char(0x40 + i);
        // The probe has 4 x 100 us of box time for the sound box's answer: the box clock runs at host speed.
        Start('0', "basicsetting 20=0 9='3' 10='1'\nsong 10000|Song A|Singer A\nsong 10001|Song B|Singer B\n",
              {SongPath(10000), SongPath(10001)}, {{"KX20_CLOCK_SPEED", "1"}, {"KX20_EGL", "off"}}, [this, codes] {
                  boxtest::PlaceFile(root_, std::string(KX20_MEDIA_FIXTURES_DIR) + "/mp3.mp3", kRoad);
                  root_.write("/mnt/vod_tarn/BoxK5R_KeyValue_norvo.dat", codes);
                  // Skin 1 (img2) with the same layout as skin 0.
                  root_.write("/mnt/net1/vod_tarn/kx20/img2/coordinate.txt", tvtest::ClassicLayout());
              });
    }
    void Tap(int x, int y) {
        Click(x, y);
        WaitTurns(3);
    }
    void Bar(int button) { Tap(52 + 120 * button + 40, 650); }
    static uint32_t At(const std::vector<uint32_t>& shot, int x, int y) {
        return shot.size() == 1280u * 720u ? shot[size_t(y) * 1280 + x] & 0xFFFFFF : 0;
    }
    // Icon i of page k shows its normal frame: main-page icons an eighth into their box, the others a sixth.
    bool IconShown(int page, int i, int x1, const std::string& name) {
        const int x = page == 1 ? x1 + 15 + 40 : x1 + 17 + 34, y = page == 1 ? 437 + 44 : 443 + 44;
        return boxtest::WaitFor([&] {
            return At(VgaShot(name), x, y) == (kx20pictures::ClassicOtherIconColour(page, i, false) & 0xFFFFFF);
        }, 10000);
    }
    bool PopupShown(const std::string& name) {
        return At(VgaShot(name), 160, 425) == (kx20pictures::kClassicOthersColour & 0xFFFFFF);
    }
    bool Playing(const std::string& path) { return box_->Control("media playing " + path) == "ok 1"; }
    // The sound-box bytes mcu-sim logged from a log position on.
    std::vector<int> PortBytes(size_t from) const {
        const std::string log = sim_->Log(), mark = "ttyS1 <- 0x";
        std::vector<int> out;
        for (size_t at = log.find(mark, from); at != std::string::npos; at = log.find(mark, at + 1))
            out.push_back(int(strtol(log.c_str() + at + mark.size(), nullptr, 16)));
        return out;
    }
    int Banner(const std::string& name, int w) { return Count(Shot(name), 470, 110, w, 38, kGreen); }
    std::string Tail() const { return box_->out().substr(box_->out().size() > 3000 ? box_->out().size() - 3000 : 0); }
};

TEST_F(ClassicOtherBox, PagesSceneSoundBoxBannerListUpdateAndSkinSwitch) {
    StartBox();
    if (HasFatalFailure()) return;
    WaitTurns(5);
    Bar(6);
    ASSERT_TRUE(boxtest::WaitFor([&] { return PopupShown("classic_other_open"); }, 10000)) << Tail();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(IconShown(1, i, 240 + 120 * i - (i == 4 ? 4 : 0), "classic_other_main"));

    // Each main-page icon opens its page; bar button 6 goes back to the main page.
    struct Page {
        int icon, page, probe_icon, probe_x1;
    } const pages[] = {{0, 2, 4, 708}, {1, 3, 0, 258}, {2, 4, 4, 708}, {3, 5, 6, 816}, {4, 6, 0, 258}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        Tap(240 + 120 * p.icon + 50, 470);
        EXPECT_TRUE(IconShown(p.page, p.probe_icon, p.probe_x1, "classic_other_page" + std::to_string(p.page)));
        Bar(6);
        EXPECT_TRUE(IconShown(1, 0, 240, "classic_other_back" + std::to_string(p.page)));
    }

    // Sound control with the box answering: the probe, 0xD6 and learned code 2 side by side.
    Tap(240 + 120 * 3 + 50, 470);
    ASSERT_TRUE(IconShown(5, 6, 816, "classic_other_sound"));
    sim_->Send("soundbox auto 0x12 0x34");
    size_t mark = sim_->Log().size();
    const std::vector<int> mic = {0x90, 0xD6, 0x48, 0x49, 0x4A, 0x4B};
    bool sent = false;
    uint64_t pressed = 0;
    // A loaded host can miss the 400 us answer window: the icon is pressed again then.
    for (int attempt = 0; attempt < 10 && !sent; ++attempt) {
        mark = sim_->Log().size();
        pressed = Host_MonotonicMs();
        Tap(425, 470);
        sent = boxtest::WaitFor([&] { return PortBytes(mark).size() >= mic.size(); }, 2000);
    }
    ASSERT_TRUE(sent) << sim_->Log();
    EXPECT_EQ(PortBytes(mark), mic);
    // The TV banner: the 138-wide green bar, gone once 5000 ms have passed.
    EXPECT_GT(Banner("classic_other_banner", 138), 138 * 38 / 2);
    EXPECT_EQ(Count(Shot("classic_other_banner_width"), 610, 110, 28, 38, kGreen), 0) << "138 wide";
    ASSERT_TRUE(boxtest::WaitFor([&] { return Banner("classic_other_banner_gone", 138) == 0; }, 20000));
    EXPECT_GE(Host_MonotonicMs() - pressed, 4500u) << "not before its 5000 ms";

    // The box silent: the key-down icon only probes (its key goes to the dispatcher).
    sim_->Send("soundbox off");
    WaitTurns(3);
    mark = sim_->Log().size();
    const std::vector<uint32_t> before_tip = VgaShot("classic_other_before_key_tip");
    Tap(650, 470);
    ASSERT_TRUE(boxtest::WaitFor([&] { return !PortBytes(mark).empty(); }, 5000)) << sim_->Log();
    WaitTurns(5);
    EXPECT_EQ(PortBytes(mark), (std::vector<int>{0x90})) << "no code without an answer";
    int tip = 0;
    const std::vector<uint32_t> key_tip = VgaShot("classic_other_key_tip");
    for (int y = 380; y < 412; ++y)
        for (int x = 300; x < 364; ++x) tip += At(key_tip, x, y) != At(before_tip, x, y);
    EXPECT_GT(tip, 50) << "the key-down tip at (300, 380)";

    // Light mode 2: 0xD8 and the mode together.
    Bar(6);
    Tap(240 + 120 * 4 + 50, 470);
    ASSERT_TRUE(IconShown(6, 0, 258, "classic_other_lights"));
    mark = sim_->Log().size();
    Tap(425, 470);
    ASSERT_TRUE(boxtest::WaitFor([&] { return PortBytes(mark).size() >= 2; }, 5000)) << sim_->Log();
    EXPECT_EQ(PortBytes(mark), (std::vector<int>{0xD8, 0x01}));
    EXPECT_GT(Banner("classic_other_light_banner", 154), 154 * 38 / 2);
    Bar(6);
    // The road scene: the item restarts with the scene's sound; back on the main page it ends.
    Tap(240 + 120 * 2 + 50, 470);
    ASSERT_TRUE(IconShown(4, 4, 708, "classic_other_scenes"));
    Tap(530, 470);
    EXPECT_TRUE(box_->WaitForOutput("scene 3: /mnt/vod_tarn/scene_audio/road.mp3")) << Tail();
    EXPECT_TRUE(boxtest::WaitFor([&] { return Playing(kRoad); }, 20000)) << Tail();
    VgaShot("classic_other_scene_tip");
    Bar(6);
    EXPECT_TRUE(boxtest::WaitFor([&] { return !Playing(kRoad); }, 20000)) << "the song without the scene";

    Tap(940, 440);  // the close icon
    EXPECT_TRUE(boxtest::WaitFor([&] { return !PopupShown("classic_other_closed"); }, 10000));

    // Two songs ordered by remote, the ordered list on show with the pop-up over it: when the
    // next-song thread moves on, the list's redraw closes the pop-up.
    for (const char* number : {"10000", "10001"}) {
        Keys(number);
        Key(10);
    }
    ASSERT_TRUE(boxtest::WaitFor([&] { return Playing(SongPath(10000)); }, 20000)) << Tail();
    Bar(5);
    WaitTurns(10);
    Bar(6);
    ASSERT_TRUE(boxtest::WaitFor([&] { return PopupShown("classic_other_over_list"); }, 10000)) << Tail();
    ASSERT_EQ(box_->Control("media pull " + SongPath(10000)), "ok 1");
    ASSERT_TRUE(boxtest::WaitFor([&] { return Playing(SongPath(10001)); }, 20000)) << Tail();
    EXPECT_TRUE(boxtest::WaitFor([&] { return !PopupShown("classic_other_list_update"); }, 10000))
        << "closed by the list's redraw";

    // The skin icon: skin 0 goes to 1 and stays classic, 1 goes to 2, the third-generation interface.
    for (int skin = 1; skin <= 2; ++skin) {
        SCOPED_TRACE(skin);
        Bar(6);
        ASSERT_TRUE(boxtest::WaitFor([&] { return PopupShown("classic_other_skin" + std::to_string(skin)); }, 10000))
            << Tail();
        Tap(240 + 50, 470);
        ASSERT_TRUE(IconShown(2, 0, 258, "classic_other_service" + std::to_string(skin)));
        Tap(760, 470);
        if (skin == 1) {
            EXPECT_TRUE(box_->WaitForOutput("/mnt/vod_tarn/kx20/img2/coordinate.txt", 20000)) << Tail();
            WaitTurns(20);
        }
    }
    EXPECT_TRUE(box_->WaitForOutput("***** switch to 3th vga *****", 20000)) << Tail();
    WaitTurns(20);
    EXPECT_FALSE(PopupShown("classic_other_third_generation"));
}

}  // namespace
