// The box program on a fixture root with mcu-sim on its serial ports, driven
// by IR codes through the control port and looked at through TV screenshots.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "mcu_test.h"
#include "packs.h"

namespace tvtest {

// The "ir" request for a key of the box's own remote (custom code 0xF708).
std::string Ir(int key);
// Opaque or not as the colour, each channel within 0x30.
bool NearColour(uint32_t p, uint32_t colour);
// The record pages' pictures' hue at the foot of the page (row 460):
// kx20-pictures' level 120 + 460 * 80 / 480 = 196 of the page's hue.
uint32_t PageFoot(int r, int g, int b);

class BoxRig : public ::testing::Test {
  public:
    // The pack maker's layout of one pack of the first language; an empty one when absent.
    static const kx20packs::Pack& PackOf(const char* file);

  protected:
    // Writes the kx20-fixture description into the root, the long song at each
    // box path of media, the built fonts, a connected 720p sink; then starts
    // mcu-sim and the box and waits for the main loop.
    // pictures: kx20-pictures sets written into the root too (e.g. "logo").
    // env: more environment of the box program (the clock speed).
    // before_start: a last change of the root before the programs start.
    void StartBox(const std::string& description, const std::vector<std::string>& media,
                  const std::string& pictures = "", const std::map<std::string, std::string>& env = {},
                  const std::function<void()>& before_start = {});
    // The box's environment with or without the 3D layer. Without it the touch
    // main page stands still; with it the carousel turns by itself every 5 s of
    // box time and a tap during a turn is not taken, and on a loaded machine the
    // software renderer's turn can last that long, so the box clock runs at a
    // quarter.
    static std::map<std::string, std::string> LayerEnv(bool with_3d);
    // The touch interface's pop-up rig: the pack maker's packs, the skin's
    // pictures, no 3D layer (the main page stands still, no carousel turn
    // swallows a tap); returns after the main loop's first 40 turns.
    void StartPopupBox(const std::string& description, const std::vector<std::string>& media,
                       const std::function<void()>& before_start = {});
    void TearDown() override;
    // Stops the box and mcu-sim and starts both again on the same root.
    void Restart();
    // The pack maker's icon packs written into the root (before StartBox).
    void WritePackMakerPacks();
    // The hard disk sda1 mounted at /mnt/net1 and a stick sdb1 whose tree is
    // <root>/dev/sdb1.d, mounted at start as /mnt/net2 (before StartBox).
    void WriteStick();
    // One key, and the loop's count of keys grown by one.
    void Key(int key);
    void Keys(const char* digits);
    // A screenshot of the TV, kept beside the build for a look, and its pixels.
    std::vector<uint32_t> Shot(const std::string& name);
    static int Count(const std::vector<uint32_t>& pic, int x, int y, int w, int h, uint32_t colour);
    // Pixels of exactly the colour inside r of a second-display shot.
    static int VgaCount(const std::vector<uint32_t>& pic, const kx20packs::Rect& r, uint32_t colour);
    // The second display (1280 x 720; composed: with the video windows), kept beside the build.
    std::vector<uint32_t> VgaShot(const std::string& name, bool composed = false);
    // Copies a shot the box wrote (host path) to <build>/tests/<folder>/<name>.png for
    // people to look at; tests running side by side may keep the same name.
    static void KeepShot(const std::string& host_file, const std::string& folder, const std::string& name);
    // More than n further turns of the main loop.
    void WaitTurns(int n);
    // One touch sample at screen (x, y) through mcu-sim, uncalibrated (raw x * 4096 / 1280,
    // y * 4096 / 720); flag 0x81 a finger down, 0x84 its release. Returns once mcu-sim sent
    // it and the box took a few turns.
    void TouchAt(int x, int y, int flag);

    // mcu-sim, then the box, and the wait for its main loop.
    void Launch();
    // A screenshot by the control request ("shot tv ..."), kept beside the build; w x h pixels.
    std::vector<uint32_t> TakeShot(const std::string& request, const std::string& name, int w, int h);
    // Waits for the box to stop at the hold set with "hold AT POINT"; the last
    // "hold state" answer ("held A B C" once it has).
    std::string WaitHeld(int ms = 30000);
    // A TV shot once a probe agrees (pages draw in steps); the last one after ms.
    std::vector<uint32_t> ShotWhen(const std::string& name, const std::function<bool(const std::vector<uint32_t>&)>& ok,
                                   int ms = 20000);

    boxtest::TempRoot root_{false};
    std::map<std::string, std::string> env_;  // kept for a restart
    std::unique_ptr<mcutest::Sim> sim_;
    std::unique_ptr<boxtest::BoxProcess> box_;
};

}  // namespace tvtest
