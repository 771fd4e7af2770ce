// Synthetic font files in a temporary box root, and a TV surface buffer with a
// guard zone after it, for the tests of the fonts and renderers.
#pragma once

#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"

namespace fonttest {

constexpr uint32_t kGuard = 0x5A5A5A5A;
// Sizes of the simplified files: half cells from 0x20, full cells up to 0xFEFE.
constexpr long kChs24 = 96L * 288 + (0xFEFF - 0x8140) * 576;
constexpr long kChs32 = 96L * 512 + (0xFEFF - 0x8140) * 1024;
constexpr long kChs48 = 96L * 1152 + (0xFEFF - 0x8140) * 2304;

// A cell of w x h bytes from a function of (row, column).
inline std::vector<uint8_t> Cell(int w, int h, const std::function<int(int, int)>& at) {
    std::vector<uint8_t> c(size_t(w * h));
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) c[size_t(r * w + x)] = uint8_t(at(r, x));
    return c;
}
inline std::vector<uint8_t> Solid(int w, int h, int v) {
    return Cell(w, h, [v](int, int) { return v; });
}

// One font file of the root's font folder: size bytes, cells put at offsets.
class SyntheticFile {
  public:
    SyntheticFile(const boxtest::TempRoot& root, const std::string& name, long size)
        : path_(root.path("/mnt/vod_tarn/font/" + name)) {
        std::string dir = root.path("/mnt/vod_tarn/font");
        std::string cmd = "mkdir -p '" + dir + "'";
        if (system(cmd.c_str()) != 0) return;
        fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd_ >= 0 && ftruncate(fd_, size) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~SyntheticFile() {
        if (fd_ >= 0) close(fd_);
    }
    SyntheticFile& put(long offset, const std::vector<uint8_t>& bytes) {
        if (fd_ >= 0 && pwrite(fd_, bytes.data(), bytes.size(), offset) != ssize_t(bytes.size())) ok_ = false;
        return *this;
    }
    bool ok() const { return fd_ >= 0 && ok_; }

  private:
    std::string path_;
    int fd_ = -1;
    bool ok_ = true;
};

// A 64 KB code table with the given entries (lead, trail) -> code.
inline std::string Table(const std::vector<std::pair<uint16_t, uint16_t>>& entries) {
    std::string t(65536, '\0');
    for (auto [from, to] : entries) {
        size_t at = size_t((from >> 8) - 0x80) * 512 + size_t(from & 0xFF) * 2;
        t[at] = char(to >> 8);
        t[at + 1] = char(to & 0xFF);
    }
    return t;
}

// The TV surface replaced by a surface of 480 rows and guard rows after them;
// fonts and tables closed afterwards.
class TvRig {
  public:
    TvRig() {
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetDefaultCreateSettings(&cs);
        cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
        cs.width = 720;
        cs.height = 480 + kGuardRows;
        surface_ = NEXUS_Surface_Create(&cs);
        NEXUS_SurfaceMemory mem{};
        if (surface_) NEXUS_Surface_GetMemory(surface_, &mem);
        pixels_ = static_cast<uint32_t*>(mem.buffer);
        if (pixels_) std::fill(pixels_ + 720 * 480, pixels_ + 720 * (480 + kGuardRows), kGuard);
        saved_addr_ = g_TV_surface_addr;
        saved_surface_ = g_surface_TV;
        g_TV_surface_addr = pixels_;
        g_surface_TV = surface_;
        saved_language_ = g_SetupData.Language;
        g_SetupData.Language = '0';
    }
    ~TvRig() {
        Close_FNT();
        Close_VGA_FNT();
        for (uint8_t** t : {&g_GBKToBIG5Index, &g_BIG5ToGBKIndex, &g_vga_GBKToBIG5Index, &g_msg_GBKToBIG5Index,
                            &g_bak_GBKToBIG5Index})
            Free_Code_Table(t);
        g_TV_surface_addr = saved_addr_;
        g_surface_TV = saved_surface_;
        g_SetupData.Language = saved_language_;
        if (surface_) NEXUS_Surface_Destroy(surface_);
    }
    uint32_t& at(int x, int y) { return pixels_[size_t(y) * 720 + size_t(x)]; }
    void fill(uint32_t v) { std::fill(pixels_, pixels_ + 720 * 480, v); }
    bool guard_intact() const {
        for (size_t i = 720 * 480; i < size_t(720 * (480 + kGuardRows)); ++i)
            if (pixels_[i] != kGuard) return false;
        return true;
    }
    const boxtest::TempRoot& root() const { return root_; }

  private:
    static constexpr int kGuardRows = 6;
    boxtest::TempRoot root_;
    NEXUS_SurfaceHandle surface_ = nullptr;
    uint32_t* pixels_ = nullptr;
    uint32_t* saved_addr_;
    NEXUS_SurfaceHandle saved_surface_;
    char saved_language_;
};

}  // namespace fonttest
