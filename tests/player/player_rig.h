// The real player and next-song threads over the host media layer on a
// prepared box root, for the integration cases of this folder.
#pragma once

#include <stdint.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "nexus_media_host.h"

namespace ptest {

// The threads never end, so every case that starts them runs in a fresh copy
// of this program. Returns true in that copy; in the calling process it runs
// the copy, checks that it passed and returns false.
bool InOwnProcess();
#define PLAYER_CASE_IN_OWN_PROCESS() \
    if (!::ptest::InOwnProcess()) return

std::string Fixture(const std::string& name);  // host path of a generated media file
// The item name the next-song thread handed over last, read as a whole.
std::string PlayPath();

// Every change of PlayStatus, with the path handed over when it became 3 and
// the seconds played at the change, taken from the stores themselves (a state
// can pass quicker than any sampler looks).
class StatusRecorder {
  public:
    struct Change {
        int8_t status;
        std::string path;
        uint32_t seconds;  // g_SongPlaySec as the storing thread saw it
    };
    void Start();
    void Stop();
    std::vector<Change> Changes();
    ~StatusRecorder() { Stop(); }

    // Called for every store of PlayStatus while started.
    void Note(int8_t status);
    // Runs act in the storing thread the first time path starts playing
    // (PlayStatus 0 after its hand-over), before any other thread can see it.
    void AtPlaying(const std::string& path, std::function<void()> act);

  private:
    bool on_ = false;
    std::mutex lock_;
    std::vector<Change> changes_;
    std::string handed_;  // the last hand-over's path
    std::vector<std::pair<std::string, std::function<void()>>> at_playing_;
};

class PlayerRig {
  public:
    explicit PlayerRig(double clock_speed = 10.0);
    ~PlayerRig();

    boxtest::TempRoot root;

    // Copies a fixture to a box path.
    void Place(const std::string& fixture, const std::string& box_path);
    // A catalogue record; its media file is song<ext> placed under the number's path.
    SongData Song(const char* number, char mode = '1');
    std::string SongPath(const char* number, const char* ext);
    // Appends through the play-list module and cuts a playing filler.
    void Order(const SongData& record);
    // Starts the player and next-song threads (once).
    void Start();
    // Holds the player idle after the current item (PlayStatus 4), for the checks at the end.
    bool Hold();

    // Runs act in the player thread the moment path starts playing (to slow
    // the clock, say, before a loaded host lets the item run on unseen).
    void AtPlaying(const std::string& path, std::function<void()> act) { plays_.AtPlaying(path, std::move(act)); }
    // Waits (bounded) until the item path has started playing (PlayStatus 0
    // after its hand-over) since the last item waited for, or plays now: an
    // item shorter than a look of the waiting thread is not missed.
    bool WaitPlaying(const std::string& path, int timeout_ms = 20000);
    // Posts a key the way the TV does and waits until the player took it.
    bool Key(uint8_t key);
    std::string PlayLog();

  private:
    bool started_ = false;
    StatusRecorder plays_;  // every status from the start of the threads on
    size_t played_upto_ = 0;  // the changes WaitPlaying has gone past
};

// Records of the host media layer.
std::vector<NexusMediaHost_Event> EventsOf(const char* object, const char* op);
size_t CountDetail(const char* object, const char* op, const std::string& detail_part);
// Per-item objects (everything but the thread-wide video decoder 0 and STC
// channel 0) that were not closed exactly once; "" when all were.
std::string ObjectsNotClosedOnce();
// Every violation the host layer recorded, one a line.
std::string Violations();

}  // namespace ptest
