// The TV interface on a temporary root: both displays and their surfaces, the
// generated fonts, a small catalogue and an empty play list, a fast host clock.
#pragma once

#include <string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"

namespace tvtest {

// Folder of the generated full fonts (made on first use).
std::string FontCache();
// A catalogue record: number, name, language byte.
SongData Record(const char* number, const char* name, char language = '1');

// Stands for the player thread: takes every key from the mailbox, remembers it,
// and toggles the pause flag on key 13. While it runs the box clock is slowed,
// so that SendIR's one-second wait is long in host time too.
class PlayerStandIn {
  public:
    PlayerStandIn();
    ~PlayerStandIn();
    // The keys taken, once the mailbox is empty.
    std::vector<uint8_t> taken();

  private:
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<uint8_t> taken_;
    std::thread t_;
};

class TvRig : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Keys to the setup menu: one, or each character of a string.
    static void Press(uint8_t key) { Proc_SetupMenu(key); }
    static void Press(const char* keys) {
        for (const char* k = keys; *k; ++k) Proc_SetupMenu(uint8_t(*k));
    }
    // The catalogue (in this order) and the play list emptied at slot cur.
    void Catalogue(const std::vector<SongData>& songs);
    void ResetList(int limit, int cur);
    // Appends catalogue songs by number to the play list.
    void Order(const std::vector<const char*>& numbers);
    // The numbers of the list in playing order.
    std::vector<std::string> Listed() const;
    void Language(char byte);
    uint32_t Px(int x, int y) const { return g_TV_surface_addr[y * 720 + x]; }
    uint32_t Vga(int x, int y) const { return g_VGA_surface_addr[y * 1280 + x]; }
    void ClearTv() { memset(g_TV_surface_addr, 0, 720 * 480 * 4); }
    // Pixels of the colour inside a rectangle.
    int Count(int x, int y, int w, int h, uint32_t colour) const;
    // Opaque near-white (text ink) pixels inside a rectangle.
    int Ink(int x, int y, int w, int h) const;
    // Opaque pixels near the colour (each channel within 0x30): text ink levels.
    int Near(int x, int y, int w, int h, uint32_t colour) const;
    // Pixels not transparent inside a rectangle.
    int Drawn(int x, int y, int w, int h) const;
    void Keys(const char* digits);

    boxtest::TempRoot root_;
    std::vector<SongData> songs_;
};

}  // namespace tvtest
