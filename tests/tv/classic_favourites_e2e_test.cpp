// Favourites on the classic skin end to end, touched through mcu-sim: a row's
// favourite icon without a member opens the login pop-up, four digits do not
// log in and five do, the waiting song is added; on a disk without the
// favourites folder the add is refused and no folder appears; the member's
// files hold the catalogue's bytes of the songs after a restart.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "box_rig.h"
#include "classic_box.h"

namespace {

constexpr int kPanelX = 340, kPanelY = 260;  // a point of the pop-up's panel off its keys
constexpr uint32_t kPanel = 0x604040;
const char* const kFolder = "/mnt/vod_tarn/collection";

class ClassicFavouritesBox : public tvtest::ClassicBox {
  protected:
    void StartWithSongs() {
        Start('0', "song 10001|Song One|Singer A\nsong 20000001|Song Two|Singer B\n",
              {"/mnt/net1/song/1/00/10001.mpg", "/mnt/net1/song/20/00/00/20000001.mpg"}, {{"KX20_EGL", "off"}});
    }
    void OpenSongNames() {
        WaitTurns(5);
        Click(446, 262);
        WaitTurns(20);
    }
    // Row r's favourite icon.
    void Favourite(int r) {
        static const int top[9] = {121, 168, 214, 261, 307, 354, 399, 447, 492};
        Click(695, top[r] + 20);
    }
    void Type(const char* digits) {
        for (const char* c = digits; *c; ++c) {
            const int k = *c == '0' ? 9 : *c - '1';
            Click(430 + 80 * (k % 5), k < 5 ? 330 : 400);
            WaitTurns(2);
        }
    }
    void Confirm() { Click(850, 330); }
    bool PanelShown(const std::string& name) {
        const std::vector<uint32_t> shot = VgaShot(name);
        return shot.size() == 1280u * 720u && (shot[size_t(kPanelY) * 1280 + kPanelX] & 0xFFFFFF) == kPanel;
    }
    std::string Love(const char* suffix) { return root_.read(std::string(kFolder) + "/love12345" + suffix); }
};

TEST_F(ClassicFavouritesBox, LoginFromARowAddsTheSongAndTheFilesKeepTheCataloguesBytes) {
    StartWithSongs();
    if (HasFatalFailure()) return;
    OpenSongNames();
    Favourite(0);
    ASSERT_TRUE(boxtest::WaitFor([&] { return PanelShown("classic_fav_login"); }, 20000)) << "the pop-up opened";
    Type("1234");
    Confirm();
    WaitTurns(10);
    EXPECT_TRUE(PanelShown("classic_fav_four_digits")) << "four digits do not log in";
    Type("5");
    Confirm();
    // A fresh disk has no favourites folder: the add is refused, nothing makes the folder.
    EXPECT_TRUE(boxtest::WaitFor([&] { return !PanelShown("classic_fav_logged_in"); }, 20000)) << "closed";
    WaitTurns(10);
    VgaShot("classic_fav_no_folder_tip");
    EXPECT_FALSE(root_.exists(kFolder));

    std::filesystem::create_directories(root_.path(kFolder));
    Favourite(0);  // logged in: added at once
    WaitTurns(10);
    Favourite(0);  // the same song again: refused
    WaitTurns(10);
    VgaShot("classic_fav_duplicate_tip");
    Favourite(1);
    ASSERT_TRUE(boxtest::WaitFor([&] { return !Love(".txt").empty() && !Love("_8.txt").empty(); }, 20000))
        << box_->out().substr(box_->out().size() > 3000 ? box_->out().size() - 3000 : 0);
    EXPECT_FALSE(PanelShown("classic_fav_added")) << "a member logged in adds without the pop-up";

    Restart();
    if (HasFatalFailure()) return;
    // One song of each kind, each once: its record as the catalogue loads it (singer in
    // capitals), a 65-byte line from the number's fourth byte for the five-digit song.
    const std::string five = root_.read("/mnt/net1/vod_tarn/song_kx20.txt");
    ASSERT_EQ(five.size(), 65u);
    auto record = [&](const std::string& number, const std::string& name, const std::string& singer) {
        return number + five.substr(5, 2) + name + std::string(20 - name.size(), ' ') + singer +
               std::string(10 - singer.size(), ' ') + five.substr(37);
    };
    EXPECT_EQ(Love(".txt"), record("10001", "Song One", "SINGER A"));
    EXPECT_EQ(Love("_8.txt"), record("20000001", "Song Two", "SINGER B"));
    EXPECT_EQ(Love("_8.txt").size(), 68u);
}

}  // namespace
