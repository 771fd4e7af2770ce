// The service pop-up end to end: the box on a third-generation root with the
// pack maker's packs, touched through mcu-sim and looked at through shots of
// the second display. The common bar's command 11 opens it; its QR code,
// read back from the shot module by module, is the encoder's code of the
// box's serial number and address; return closes it on release.
#include <qrencode.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "packs.h"

namespace {

constexpr char kIp[] = "10.1.2.3";

class ServiceE2e : public tvtest::BoxRig {
  protected:
    void Start() {
        StartPopupBox("sn 123456789\nbasicsetting\nsetup 0='0' 7=2\n",
                      {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img4/BG.mpg"},
                      [this] { root_.write("/mnt/prog_tarn/palmip.txt", std::string(kIp) + "\n"); });
    }
    // A press and its release at (x, y).
    void Tap(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
    }
    static const kx20packs::Pack& Pack() { return PackOf("fuwu_icon.pcx"); }
    // The panel (line 0); button i's first and second rectangles (line 1 + i).
    static kx20packs::Rect Panel() { return Pack().rects[0]; }
    static kx20packs::Rect First(int i) { return Pack().rects[size_t(1 + 2 * i)]; }
    static kx20packs::Rect Second(int i) { return Pack().rects[size_t(2 + 2 * i)]; }
    // Pixels of the colour of block b inside r.
    static int Blocks(const std::vector<uint32_t>& pic, const kx20packs::Rect& r, int block) {
        return VgaCount(pic, r, kx20packs::BlockColour(Pack().id, block));
    }
};

TEST_F(ServiceE2e, QrCodeOfSerialAndAddressAndReturnOnRelease) {
    Start();
    if (HasFatalFailure()) return;
    Tap(957 + 47, 8 + 23);  // the common bar's command 11
    ASSERT_TRUE(boxtest::WaitFor([&] { return Blocks(VgaShot("service_open"), Panel(), 0) > 1000; }, 10000))
        << "the service panel";
    WaitTurns(2);  // the turn that draws the panel has ended
    const auto pic = VgaShot("service_panel");
    // Blocks: 0 panel, 1..5 pressed pictures, 6..10 normal pictures.
    EXPECT_GT(Blocks(pic, Second(0), 6), 100) << "favourites";
    EXPECT_GT(Blocks(pic, Second(4), 10), 100) << "return";
    EXPECT_EQ(Blocks(pic, Second(1), 7), 0) << "button 1 is not drawn";

    const std::string text = std::string("S/N:123456789 IP:") + kIp + " S";
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    ASSERT_NE(code, nullptr);
    const int n = code->width, side = 3 * n;
    const kx20packs::Rect q = Second(2);
    const int x0 = q.x + 19 + (77 - side) / 2, y0 = q.y + 12 + (77 - side) / 2;
    int wrong = 0;
    for (int my = 0; my < n; ++my)
        for (int mx = 0; mx < n; ++mx) {
            const uint32_t want = (code->data[my * n + mx] & 1) ? 0xFF000000u : 0xFFFFFFFFu;
            for (int k = 0; k < 9; ++k) wrong += (pic[size_t(y0 + 3 * my + k / 3) * 1280 + size_t(x0 + 3 * mx + k % 3)]) != want;
        }
    QRcode_free(code);
    EXPECT_EQ(wrong, 0) << "modules differing from the encoder's code of " << text;

    // Return pressed, released off it: still open; pressed and released on it: closed.
    const kx20packs::Rect r = First(4), f = First(0);
    TouchAt(r.x + r.w / 2, r.y + r.h / 2, 0x81);
    TouchAt(f.x + f.w / 2, f.y + f.h / 2, 0x84);
    WaitTurns(6);
    EXPECT_GT(Blocks(VgaShot("service_return_released_off"), Panel(), 0), 1000) << "still open";
    Tap(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Blocks(VgaShot("service_closed"), Panel(), 0) < 50; }, 10000));
}

}  // namespace
