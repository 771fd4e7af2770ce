// The Wi-Fi screens' pictures: the three keyboard layouts, the lock and the
// five signal levels.
#include "pictures.h"

namespace kx20pictures {

namespace {
const std::string kDir = "/mnt/vod_tarn/kx20/img_norvo";

void box(std::vector<uint32_t>& p, int width, int x, int y, int w, int h, uint32_t c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) p[size_t(yy) * size_t(width) + size_t(xx)] = c;
}
}  // namespace

std::vector<uint32_t> KeyPicture(int n) {
    if (n <= 2) {
        // A dark card, a lighter band per key row, and n + 1 marks telling the layout.
        std::vector<uint32_t> p(size_t(kKeyboardW) * kKeyboardH, 0xFF303030u);
        for (int row = 0; row < 4; ++row) box(p, kKeyboardW, 10, 10 + 28 * row, kKeyboardW - 20, 24, 0xFF606060u);
        for (int m = 0; m <= n; ++m) box(p, kKeyboardW, 4 + 8 * m, 2, 5, 5, 0xFFFFFFFFu);
        return p;
    }
    if (n == 3) {
        // A yellow lock: shackle above, body below, the rest transparent.
        std::vector<uint32_t> p(16 * 16, 0);
        box(p, 16, 4, 1, 8, 2, 0xFFFFD000u);
        box(p, 16, 4, 1, 2, 7, 0xFFFFD000u);
        box(p, 16, 10, 1, 2, 7, 0xFFFFD000u);
        box(p, 16, 2, 7, 12, 8, 0xFFFFD000u);
        return p;
    }
    // Signal level n - 3 of 5: that many green bars of rising height.
    std::vector<uint32_t> p(32 * 32, 0);
    for (int bar = 0; bar < 5; ++bar) {
        const int h = 6 + 5 * bar;
        box(p, 32, 2 + 6 * bar, 31 - h, 4, h, bar < n - 3 ? 0xFF30D030u : 0x80808080u);
    }
    return p;
}

bool WriteKeyPictures() {
    MakeBoxDirs(kDir);
    bool ok = true;
    for (int n = 0; n <= 8; ++n) {
        const std::vector<uint32_t> p = KeyPicture(n);
        ok = WriteBoxFile(kDir + "/key" + std::to_string(n) + ".pcx", p.data(), p.size() * 4) && ok;
    }
    return ok;
}

}  // namespace kx20pictures
