// The system update, clock and Wi-Fi pages on the real box program, driven by
// IR keys and looked at through TV shots, in English and Chinese.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"

namespace {

// Boots the box program on a prepared file tree, walks its setup pages with IR keys and judges
// each page by counting pixels of one colour inside a rectangle of a TV shot. Boot takes every
// test to the first basic settings sub-page, and the test's own keys go on from there. Where the
// result comes later than the key, the test polls fresh shots, the file tree or the simulator's
// log before it sends the next key. The suite's parameter picks the language and also marks the
// shot names, so the two runs do not share pictures.
constexpr uint32_t kPanel = 0xFF0080C0, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                   kWhite = 0xFFFFFFFF;

// Builds one network's entry in the layout of an iwlist scan. The level serves as both quality and
// signal out of 100, and an empty name stands for a hidden network.
std::string cell(const std::string& name, bool encrypted, int level) {
    const std::string in(20, ' ');
    return "          Cell 01 - Address: 00:11:22:33:44:55\n" + in + "ESSID:\"" + name + "\"\n" + in +
           "Protocol:IEEE 802.11bgn\n" + in + "Mode:Master\n" + in + "Frequency:2.437 GHz\n" + in +
           "Encryption key:" + (encrypted ? "on" : "off") + "\n" + in + "Bit Rates:150 Mb/s\n" + in +
           (encrypted ? "Extra:rsn_ie\n" : "IE: none\n") + in + "Quality=" + std::to_string(level) +
           "/100  Signal level=" + std::to_string(level) + "/100\n";
}

class NetworkPagesBox : public tvtest::BoxRig, public ::testing::WithParamInterface<char> {
  protected:
    std::string lang() const { return GetParam() == '2' ? "en" : "zh"; }
    // A key while a modal loop runs: the input is read, the main loop does not turn.
    void ModalKey(int key) {
        // The key count is read before the key is sent, so a rise proves that this key was taken
        // in. It does not prove that the key was acted on, so callers still wait for its effect. A
        // failed ASSERT here leaves only this helper, not the calling test.
        const long n = atol(box_->Control("keys").c_str());
        ASSERT_EQ("ok", box_->Control(tvtest::Ir(key)));
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("keys").c_str()) > n; })) << key;
    }
    // The text in basic is joined straight onto the last setting, so it has to begin with a space,
    // as in " 19=0". The password file carries the serial number from desc in its name, and its
    // content is what Keys types below.
    void Boot(const std::string& basic, const std::function<void()>& more) {
        const std::string desc = "sn 123456789\nbasicsetting 6='2' 9='1'" + basic + "\nsetup 0='" +
                                 std::string(1, GetParam()) + "'\nsong 12345|Moon River|Andy\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg"}, "keys", {}, [this, more] {
            root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
            more();
        });
        Key(75);
        Keys("246810");
        Key(10);
        for (int i = 0; i < 3; ++i) Key(69);
        Key(10);  // basic settings, sub-page 1
    }
};

TEST_P(NetworkPagesBox, UpdatePageThenAFullRunEndsOnTheRestartScreenThatIgnoresKeys) {
    Boot("", [this] {
        // A USB disk, sdb, mounted at start as /mnt/net2.
        root_.write("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
        root_.write("/proc/partitions", "major minor  #blocks  name\n\n   8      0  488386584 sda\n"
                                        "   8      1  488386584 sda1\n   8     16  488386584 sdb\n");
        root_.write("/dev/sdb", "");
        root_.write("/dev/sdb.d/vod_tarn/song_kx20.txt", "");
        std::filesystem::create_directories(root_.path("/dev/sdb.d/song"));
        // The install script's only command creates a directory, which gives the test a visible
        // sign that the update ran.
        root_.write("/dev/sdb.d/r415_inst.txt", "create dir /mnt/vod_tarn/made\n");
    });
    ASSERT_TRUE(boxtest::WaitFor([this] { return root_.exists("/mnt/net2/r415_inst.txt"); }, 20000)) << "the USB disk mounted";
    for (int i = 0; i < 4; ++i) Key(69);
    Key(10);
    auto pic = Shot("update_page_" + lang());
    EXPECT_GT(Count(pic, 100, 90, 500, 40, kRed), 200) << "the title";
    EXPECT_GT(Count(pic, 100, 365, 500, 32, kRed), 100) << "the cancel line";
    ModalKey(10);
    ASSERT_TRUE(boxtest::WaitFor([&] {
        pic = TakeShot("shot tv", "update_found_" + lang(), 720, 480);
        return Count(pic, 200, 343, 400, 32, kRed) > 100;
    }, 10000)) << "the start prompt";
    ModalKey(13);
    ASSERT_TRUE(boxtest::WaitFor([this] { return root_.exists("/mnt/vod_tarn/made"); }, 10000));
    // The request's line is drawn a character at a time: the screen is taken
    // once two shots in a row agree.
    std::vector<uint32_t> before;
    ASSERT_TRUE(boxtest::WaitFor([&] {
        before = pic;
        pic = TakeShot("shot tv", "update_restart_" + lang(), 720, 480);
        // The first pass compares with the start prompt's shot, so a changed screen needs at least
        // a second pass. The last shot stays in pic as the reference for the key check.
        return Count(pic, 190, 379, 300, 32, kRed) > 100 && pic == before;
    }, 10000)) << "the restart request";
    ModalKey(12);
    ModalKey(10);
    // ModalKey has already seen both keys read, so an equal picture means that they were ignored
    // and not merely still waiting.
    auto after = Shot("update_restart_keys_" + lang());
    EXPECT_EQ(after, pic) << "no key changes the screen";
}

TEST_P(NetworkPagesBox, ClockPageEditsAndSendsTheFieldsInOrder) {
    Boot("", [] {});
    // The first press goes back from sub-page 1 to 5, the second to 4.
    Key(26);
    Key(26);  // sub-page 4, its last item
    for (int i = 0; i < 3; ++i) Key(72);
    Key(10);  // machine information
    Key(10);  // the clock
    auto pic = Shot("clock_page_" + lang());
    EXPECT_GT(Count(pic, 240, 165, 240, 48, kYellow), 200) << "the date";
    EXPECT_GT(Count(pic, 300, 255, 120, 48, kYellow), 100) << "the time";
    Key(79);
    pic = Shot("clock_editing_" + lang());
    EXPECT_GT(Count(pic, 80, 345, 560, 70, kYellow), 10000) << "the help box";
    EXPECT_GT(Count(pic, 288, 163, 48, 52, kRed), 50) << "the year highlighted";
    Key(7);
    Key(72);
    Key(10);
    // The write awaited here is the last of the sequence, so the log copied next holds all the
    // fields.
    ASSERT_TRUE(boxtest::WaitFor([this] { return sim_->Log().find("reg 0x03: 02 00") != std::string::npos; }, 10000))
        << sim_->Log();
    const std::string log = sim_->Log();
    size_t at = log.rfind("reg 0x03: 08 ");
    ASSERT_NE(at, std::string::npos) << log;
    // Each search starts where the previous field was found, which checks the order as well as the
    // presence. After a miss the position is npos and the later searches miss too, so the first
    // failure names the real gap.
    for (const char* field : {"reg 0x03: 07 ", "reg 0x03: 05 ", "reg 0x03: 04 ", "reg 0x03: 03 ", "reg 0x03: 02 00"}) {
        at = log.find(field, at);
        EXPECT_NE(at, std::string::npos) << field << "\n" << log;
    }
}

TEST_P(NetworkPagesBox, WifiItemListAndKeyboard) {
    Boot(" 19=0", [this] {
        root_.write("/proc/net/rtl8188eu", "");
        // The hidden network sits between the two named ones on purpose: HomeNet must come up in
        // the second row, and a single key 69 must reach it.
        root_.write("/sim/iwlist/wlan0", cell("OpenCafe", false, 15) + cell("", true, 50) + cell("HomeNet", true, 90));
        root_.write("/mnt/wifi/hostapd.conf", "ssid=x\nwpa_passphrase=12345678\n");
    });
    Key(26);  // sub-page 5, the IP item
    Key(72);  // the Wi-Fi item
    auto pic = Shot("wifi_item_" + lang());
    EXPECT_GT(Count(pic, 420, 140, 216, 48, kWhite), 100) << "the mode, adapter present";
    Key(10);
    ASSERT_TRUE(boxtest::WaitFor([&] {
        pic = TakeShot("shot tv", "wifi_list_" + lang(), 720, 480);
        return Count(pic, 120, 185, 200, 32, kBlue) > 50;
    }, 10000)) << "the list, first network selected";
    EXPECT_GT(Count(pic, 528, 230, 32, 32, 0xFF30D030u), 50) << "HomeNet's signal icon (the hidden one takes no row)";
    Key(69);
    Key(10);  // HomeNet: secured, no stored password
    pic = Shot("wifi_keyboard_" + lang());
    EXPECT_GT(Count(pic, 128, 280, 464, 124, 0xFF606060u), 10000) << "the keyboard";
    // Only one pixel row of the cursor is sampled, 34 pixels wide, so more than 30 red ones mean a
    // nearly unbroken line.
    EXPECT_GT(Count(pic, 128 + 36, 290, 34, 1, kRed), 30) << "the cursor on key 0";
    Keys("12");
    pic = Shot("wifi_keyboard_typed_" + lang());
    EXPECT_GT(Count(pic, 80, 215, 556, 48, kWhite), 50) << "the typed password";
    Key(12);
    Key(12);
    pic = Shot("wifi_back_" + lang());
    EXPECT_GT(Count(pic, 80, 140, 300, 48, kBlue), 100) << "sub-page 5, the Wi-Fi item focused";
}

// Each value is the character that Boot writes into setup 0: '2' runs the tests in English, '0' in
// Chinese.
INSTANTIATE_TEST_SUITE_P(Languages, NetworkPagesBox, ::testing::Values('2', '0'));

}  // namespace
