// Shared set-up of the second display's composition tests: the program's
// displays, the off-screen surfaces and the text surface, and pixel access.
#pragma once

#include <stdint.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host_control.h"
#include "player/player.h"
#include "vga/vga.h"

namespace vtest {

// Displays, g_tmp_tbuf, the pointer surfaces and a 640 x 32 text surface, once
// per process; the skin is set 1 (folder img1), language '0', classic interface.
void SecondDisplayUp();
// The classic screens' surface sets as well (common icons, rotation, song list,
// show strings, singer list) at a raised clock speed for their hand-shakes.
void ClassicSurfacesUp(double clock_speed);
uint32_t Pixel(const VGA_Surface& s, int x, int y);
std::vector<uint32_t> Pixels(const VGA_Surface& s);  // rows of the surface's width
void Fill(const VGA_Surface& s, uint32_t colour);
// Raw bytes of a picture (host order, as the box reads them).
std::string Raw(const std::vector<uint32_t>& pixels);
// The display surface's pixels.
std::vector<uint32_t> Display();
// A composed shot of the second display (the control port's "shot vga composed"),
// also copied to <build>/screenshots/ under the file's name.
std::vector<uint32_t> ComposedShot(const std::string& box_file);
// Copies a picture file to <build>/screenshots/ for people to look at.
void KeepShot(const std::string& host_file);

// Sparse generated fonts with the cells of these UTF-8 texts, in the box root
// folder of the fonts (host path font_dir), opened for the renderers. False with
// the failure recorded.
bool SparseFonts(const std::string& font_dir, const std::vector<std::string>& texts);

// Answers a hand-shake word like its real thread: request -> answer.
class Answerer {
  public:
    // The box waits 500 x 2 ms of box time for an answer: at the rigs' fast clock that is
    // about a millisecond, which a loaded host can let pass before this thread runs once,
    // so the box clock runs at half real time while an answerer stands by (a machine
    // running both test suites at once has kept this thread off for over a second).
    // A test whose steps are timed in real time asks for real time.
    Answerer(std::atomic<int>& word, std::vector<std::pair<int, int>> answers, double clock_speed = 0.5)
        : word_(word), answers_(answers), speed_(Host_ClockSpeed()) {
        Host_SetClockSpeed(clock_speed);
        thread_ = std::thread([this] {
            while (!stop_) {
                for (auto [request, answer] : answers_) {
                    if (word_ != request) continue;
                    // Everything recorded before the answer that releases the waiter.
                    if (request == 1) requested_path = g_play_preview_path;
                    ++requests;
                    word_ = answer;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~Answerer() {
        stop_ = true;
        thread_.join();
        Host_SetClockSpeed(speed_);
    }
    std::atomic<int> requests{0};
    std::string requested_path;  // read after the request was answered

  private:
    std::atomic<int>& word_;
    std::vector<std::pair<int, int>> answers_;
    const double speed_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vtest
