// The favourites end to end: the box on a fresh third-generation root with the
// pack maker's packs and a member's favourites file, touched through mcu-sim
// and looked at through shots of the second display. The Fancy page's
// favourites item opens the login as a screen; five digits and enter do
// nothing, a sixth opens the member's favourites; the back key returns to the
// Fancy page. A card's pop icon plays its song next.
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "packs.h"
#include "tv_rig.h"

namespace {

class FavouritesE2e : public tvtest::BoxRig {
  protected:
    // Card 3's song, with its media file.
    static constexpr const char* kCard3Media = "/mnt/net1/song/20/00/00/20000004.mpg";
    void Start() {
        WritePackMakerPacks();
        if (HasFatalFailure()) return;
        // The member's 13 favourites, songs of the catalogue, through the fixture's favourites word.
        std::string d = "sn 123456789\nbasicsetting\nsetup 0='0' 7=2\nsong 12345|Moon River|Andy\n", numbers;
        for (int n = 1; n <= 13; ++n) {
            d += "song " + std::to_string(20000000 + n) + "|Fav " + std::to_string(n) + "|Member\n";
            numbers += (n > 1 ? "," : "") + std::to_string(20000000 + n);
        }
        d += "favourites 123456|" + numbers + "\n";
        d += "favourites 12345678902|20000001\n";  // an 11-digit member with one favourite
        // Without the 3D layer the main page stands still: no carousel turn swallows a tap.
        StartBox(d, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img4/BG.mpg", kCard3Media},
                 "logo pointers backgrounds screens", {{"KX20_EGL", "off"}});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > 40; }, 20000));
    }
    // Main item 0, the Fancy page, until its first item shows.
    void OpenFancyPage() {
        const kx20packs::Pack& fancy = PackOf("fancier_icon.pcx");
        const kx20packs::Rect b0 = fancy.rects[0];
        std::vector<uint32_t> page;
        for (int tries = 0; tries < 3; ++tries) {
            Tap(153, 464);
            page = When("favourites_fancy", b0.x + b0.w - 2, b0.y + b0.h - 2, kx20packs::BlockColour(fancy.id, 0), 8000);
            if (At(page, b0.x + b0.w - 2, b0.y + b0.h - 2) == kx20packs::BlockColour(fancy.id, 0)) return;
        }
        FAIL() << "the Fancy page";
    }
    // The Fancy page, its favourites item, the digits and enter: the favourites screen.
    void LogInFromTheFancyPage(const char* digits) {
        OpenFancyPage();
        if (HasFatalFailure()) return;
        const kx20packs::Pack& login = PackOf("favor_login.pcx");
        const kx20packs::Pack& buttons = PackOf("favor_select.pcx");
        const kx20packs::Rect panel = LoginKey(10);
        TapRect(PackOf("fancier_icon.pcx").rects[0]);
        std::vector<uint32_t> shot = When("favourites_login_of_" + std::string(digits), panel.x + panel.w - 3,
                                          panel.y + panel.h - 3, kx20packs::BlockColour(login.id, 10));
        ASSERT_EQ(At(shot, panel.x + panel.w - 3, panel.y + panel.h - 3), kx20packs::BlockColour(login.id, 10));
        Digits(digits);
        WaitTurns(10);
        VgaShot("favourites_typed_" + std::string(digits));
        Other(12);
        const kx20packs::Rect side = buttons.rects[1];
        shot = When("favourites_screen_of_" + std::string(digits), side.x + 2, side.y + side.h - 3,
                    kx20packs::BlockColour(buttons.id, 0));
        ASSERT_EQ(At(shot, side.x + 2, side.y + side.h - 3), kx20packs::BlockColour(buttons.id, 0)) << "favourites";
        WaitTurns(20);
    }
    // Pixels of card `card`'s text area that are not the plain background.
    static int CardText(const std::vector<uint32_t>& pic, int card) {
        const kx20packs::Pack& buttons = PackOf("favor_select.pcx");
        const kx20packs::Rect c = buttons.rects[size_t(2 * (9 + card) + 1)];
        int n = 0;
        for (int y = c.y + 5; y < c.y + 100; ++y)
            for (int x = c.x + 140; x < c.x + 290; ++x) n += At(pic, x, y) != kx20packs::BlockColour(buttons.id, 0);
        return n;
    }
    // A catalogue of 12 songs with their files, the song list opened from main item 2.
    void StartOnSongList() {
        WritePackMakerPacks();
        if (HasFatalFailure()) return;
        std::string d = "sn 123456789\nbasicsetting\nsetup 0='0' 7=2\n";
        std::vector<std::string> media = {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img4/BG.mpg"};
        for (int i = 1; i <= 12; ++i) {
            char line[96], path[64];
            snprintf(line, sizeof line, "song %d|Song %02d|Singer %02d\n", 10000 + i, i, i);
            d += line;
            snprintf(path, sizeof path, "/mnt/net1/song/1/00/%d.mpg", 10000 + i);
            media.push_back(path);
        }
        // The disk as set up for favourites: their folder exists.
        StartBox(d, media, "logo pointers backgrounds screens songpics", {{"KX20_EGL", "off"}},
                 [&] { std::filesystem::create_directories(root_.path("/mnt/vod_tarn/collection")); });
        if (HasFatalFailure()) return;
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > 40; }, 20000));
        const kx20packs::Pack& rows = PackOf("song_base.pcx");
        const kx20packs::Rect row0 = rows.rects[1];
        for (int tries = 0; tries < 3; ++tries) {
            Tap(510, 190);  // main item 2: the song list
            WaitTurns(40);
            std::vector<uint32_t> shot = VgaShot("favourites_song_list");
            if (At(shot, row0.x + 2, row0.y + row0.h - 3) != At(shot, 2, 300)) break;
        }
    }
    void Tap(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
        WaitTurns(4);
    }
    void TapRect(const kx20packs::Rect& r) { Tap(r.x + r.w / 2, r.y + r.h / 2); }
    static uint32_t At(const std::vector<uint32_t>& pic, int x, int y) { return pic[size_t(y) * 1280 + size_t(x)]; }
    // A shot once the point shows the colour (bounded; the last shot either way).
    std::vector<uint32_t> When(const std::string& name, int x, int y, uint32_t colour, int timeout_ms = 15000) {
        std::vector<uint32_t> shot;
        boxtest::WaitFor([&] {
            shot = VgaShot(name);
            return At(shot, x, y) == colour;
        }, timeout_ms);
        return shot;
    }
    static kx20packs::Rect LoginKey(int i) { return PackOf("favor_login.pcx").rects[size_t(2 * i + 1)]; }
    void Digits(const char* digits) {
        for (const char* d = digits; *d; ++d) TapRect(LoginKey(*d - '0'));
    }
    // Keys 11..13 react 8 pixels left of and 12 above their pictures.
    void Other(int i) {
        const kx20packs::Rect r = LoginKey(i);
        TapRect(kx20packs::Rect{r.x - 8, r.y - 12, r.w, r.h});
    }
};

TEST_F(FavouritesE2e, FancyItemOpensTheLoginAndSixDigitsOpenTheFavourites) {
    Start();
    if (HasFatalFailure()) return;
    const kx20packs::Pack& fancy = PackOf("fancier_icon.pcx");
    const kx20packs::Pack& login = PackOf("favor_login.pcx");
    const kx20packs::Pack& buttons = PackOf("favor_select.pcx");
    const kx20packs::Pack& order = PackOf("favor_order.pcx");
    const kx20packs::Rect b0 = fancy.rects[0];
    OpenFancyPage();
    if (HasFatalFailure()) return;

    // Its favourites item: the login pop-up, the panel (picture 10) on the screen.
    TapRect(b0);
    const kx20packs::Rect panel = LoginKey(10);
    std::vector<uint32_t> shot = When("favourites_login", panel.x + panel.w - 3, panel.y + panel.h - 3,
                                      kx20packs::BlockColour(login.id, 10));
    ASSERT_EQ(At(shot, panel.x + panel.w - 3, panel.y + panel.h - 3), kx20packs::BlockColour(login.id, 10));

    Digits("12345");
    Other(12);
    WaitTurns(20);
    shot = VgaShot("favourites_login_five");
    EXPECT_EQ(At(shot, panel.x + panel.w - 3, panel.y + panel.h - 3), kx20packs::BlockColour(login.id, 10))
        << "five digits and enter: the login stays";

    Digits("6");
    Other(12);
    // The favourites screen: the button pack's background left, the tab pack's right.
    const kx20packs::Rect side = buttons.rects[1], right = order.rects[1];
    shot = When("favourites_screen", side.x + 2, side.y + side.h - 3, kx20packs::BlockColour(buttons.id, 0));
    EXPECT_EQ(At(shot, side.x + 2, side.y + side.h - 3), kx20packs::BlockColour(buttons.id, 0)) << "favourites side";
    EXPECT_EQ(At(shot, right.x + right.w - 3, right.y - 5 + right.h - 3), kx20packs::BlockColour(order.id, 0))
        << "order side, 5 pixels above where the pack says";
    // The cards of the first page carry their texts: card 0's text area is not the plain background.
    const auto text_on = CardText;
    EXPECT_GT(text_on(shot, 0), 100) << "card 0 shows its favourite";
    EXPECT_GT(text_on(shot, 5), 100) << "six cards on the first page";
    // Pages of 6, 6 and 1, then the first again.
    const kx20packs::Rect next = buttons.rects[2 * 7];
    const int want[3][2] = {{1, 1}, {1, 0}, {1, 1}};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        TapRect(next);
        WaitTurns(20);
        shot = VgaShot("favourites_page_" + std::to_string(page + 1));
        EXPECT_EQ(text_on(shot, 0) > 100, bool(want[page][0]));
        EXPECT_EQ(text_on(shot, 1) > 100, bool(want[page][1]));
    }

    // The back key: the Fancy page again.
    TapRect(buttons.rects[2 * 2]);
    shot = When("favourites_back", b0.x + b0.w - 2, b0.y + b0.h - 2, kx20packs::BlockColour(fancy.id, 0));
    EXPECT_EQ(At(shot, b0.x + b0.w - 2, b0.y + b0.h - 2), kx20packs::BlockColour(fancy.id, 0)) << "back to the Fancy page";
}

// A card's picture opens its pop icon; the pop's left button plays the card's
// song next, which cuts the idle clip.
TEST_F(FavouritesE2e, PopIconsLeftButtonPlaysTheCardsSongNext) {
    Start();
    if (HasFatalFailure()) return;
    LogInFromTheFancyPage("123456");
    if (HasFatalFailure()) return;
    const kx20packs::Pack& buttons = PackOf("favor_select.pcx");
    EXPECT_EQ(box_->Control(std::string("media playing ") + kCard3Media), "ok 0") << "not playing before";

    // Card 3's picture area (6 pixels in, 122 x 94), then the pop's left button.
    const kx20packs::Rect card = buttons.rects[size_t(2 * (9 + 3))];
    Tap(card.x + 6 + 61, card.y + 6 + 47);
    WaitTurns(30);
    const int px = card.x + 128, py = card.y - 69;  // the pop's frame
    const std::vector<uint32_t> shot = VgaShot("favourites_pop_open");
    EXPECT_NE(At(shot, px + 100, py + 120), kx20packs::BlockColour(buttons.id, 0)) << "the pop icon shows";
    Tap(px + 6 + 54, py + 90 + 30);
    EXPECT_TRUE(boxtest::WaitFor(
        [&] { return box_->Control(std::string("media playing ") + kCard3Media) == "ok 1"; }, 15000))
        << "the card's song plays next";
}

// Twelve digits typed: the twelfth replaces the eleventh, and the 11-digit
// member's one favourite opens.
TEST_F(FavouritesE2e, TwelveDigitsKeepElevenAndOpenThatMembersFavourites) {
    Start();
    if (HasFatalFailure()) return;
    LogInFromTheFancyPage("123456789012");
    if (HasFatalFailure()) return;
    const std::vector<uint32_t> shot = VgaShot("favourites_twelve_screen");
    EXPECT_GT(CardText(shot, 0), 100) << "member 12345678902's favourite";
    EXPECT_EQ(CardText(shot, 1), 0) << "only one: not the 13 of another number";
}

TEST_F(FavouritesE2e, ARowsFavouritesKeyWaitsForTheLoginAndAPressOutsideDropsIt) {
    StartOnSongList();
    if (HasFatalFailure()) return;
    const kx20packs::Pack& login = PackOf("favor_login.pcx");
    const kx20packs::Pack& rows = PackOf("song_base.pcx");
    // Row 0's favourites key: its box (section 4 of the pack) inside the row's entry rectangle.
    const kx20packs::Rect entry = rows.rects[1], box = rows.rects[size_t(2 * 9 + 2 * 9 + 3 * 9)];
    const int kx = entry.x + box.x + box.w / 2, ky = entry.y + box.y + box.h / 2;
    const kx20packs::Rect panel = LoginKey(10);
    const uint32_t panel_colour = kx20packs::BlockColour(login.id, 10);
    // The songs have 5-digit numbers: their favourites file holds 65-byte lines.
    const std::string file = "/mnt/vod_tarn/collection/love123456.txt";

    // Nobody logged in: the overlay opens; a press outside the panel drops the add.
    Tap(kx, ky);
    std::vector<uint32_t> shot = When("favourites_overlay", panel.x + panel.w - 3, panel.y + panel.h - 3, panel_colour);
    ASSERT_EQ(At(shot, panel.x + panel.w - 3, panel.y + panel.h - 3), panel_colour) << "the login over the list";
    Tap(1250, 580);
    WaitTurns(20);
    shot = VgaShot("favourites_overlay_dropped");
    EXPECT_NE(At(shot, panel.x + panel.w - 3, panel.y + panel.h - 3), panel_colour) << "the panel is gone";
    EXPECT_FALSE(root_.exists(file)) << "nothing added";

    // Again, and a login this time: the waiting song is added on the screen beneath.
    Tap(kx, ky);
    shot = When("favourites_overlay_again", panel.x + panel.w - 3, panel.y + panel.h - 3, panel_colour);
    ASSERT_EQ(At(shot, panel.x + panel.w - 3, panel.y + panel.h - 3), panel_colour);
    Digits("123456");
    Other(12);
    ASSERT_TRUE(boxtest::WaitFor([&] { return root_.exists(file) && !root_.read(file).empty(); }, 10000))
        << "the add completes after the login";
    const std::string saved = root_.read(file);
    ASSERT_EQ(saved.size(), 65u);
    EXPECT_EQ(saved.substr(0, 5), "10001") << "row 0's song";
    shot = VgaShot("favourites_overlay_added");
    EXPECT_NE(At(shot, panel.x + panel.w - 3, panel.y + panel.h - 3), panel_colour) << "the list again";
}

}  // namespace
