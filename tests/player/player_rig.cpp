#include "player_rig.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "host.h"
#include "nexus_host.h"
#include "player/player.h"
#include "tv/tv.h"

extern char** environ;

namespace fs = std::filesystem;

namespace ptest {

namespace {
const char* const kChildMark = "KX20_PLAYER_CASE";
}

bool InOwnProcess() {
    if (getenv(kChildMark)) return true;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    // The copy never ends its threads, so it cannot be trusted to remove its
    // box root: it gets a temporary folder of its own, removed here after it.
    std::string tmpl = (fs::temp_directory_path() / "kx20-case-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        ADD_FAILURE() << "cannot make a temporary folder for the case";
        return false;
    }
    struct RemoveAfter {
        std::string dir;
        ~RemoveAfter() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } remove_after{tmpl};
    std::vector<std::string> env_store;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "TMPDIR=", 7) != 0) env_store.push_back(*e);
    env_store.push_back(std::string(kChildMark) + "=1");
    env_store.push_back("TMPDIR=" + tmpl);
    std::vector<char*> envp;
    for (auto& s : env_store) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string a0 = exe;
    char* argv[] = {a0.data(), filter.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data());
    EXPECT_EQ(rc, 0) << "cannot start " << exe;
    if (rc != 0) return false;
    int status = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    pid_t got = 0;
    while ((got = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        usleep(10000);
    if (got == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the case did not finish in time";
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the case failed in its own process (status "
                                                               << status << ")";
    return false;
}

std::string Fixture(const std::string& name) {
    std::string own = std::string(KX20_PLAYER_FIXTURES_DIR) + "/" + name;
    if (fs::exists(own)) return own;
    return std::string(KX20_MEDIA_FIXTURES_DIR) + "/" + name;
}

std::string PlayPath() {
    PlayList_Lock();
    std::string path = g_play_path;
    PlayList_Unlock();
    return path;
}

namespace {

// The recorders started, fed by the one trace of PlayStatus (set once: every
// case runs in its own process).
std::mutex g_recorders_lock;
std::vector<StatusRecorder*> g_recorders;

// In the storing thread. No thread stores PlayStatus holding the play-list
// lock, so the recorders may take the hand-over's path.
void status_stored(void*, int8_t status) {
    std::lock_guard<std::mutex> l(g_recorders_lock);
    for (StatusRecorder* r : g_recorders) r->Note(status);
}

}  // namespace

void StatusRecorder::Start() {
    if (on_) return;
    on_ = true;
    static std::once_flag traced;
    std::call_once(traced, [] { g_song_play_status.Trace(status_stored, nullptr); });
    std::lock_guard<std::mutex> l(g_recorders_lock);
    Note(g_song_play_status);
    g_recorders.push_back(this);
}

void StatusRecorder::Stop() {
    if (!on_) return;
    on_ = false;
    std::lock_guard<std::mutex> l(g_recorders_lock);
    g_recorders.erase(std::find(g_recorders.begin(), g_recorders.end(), this));
}

void StatusRecorder::Note(int8_t status) {
    std::string path = status == 3 ? PlayPath() : std::string();
    std::function<void()> act;
    {
        std::lock_guard<std::mutex> l(lock_);
        if (!changes_.empty() && changes_.back().status == status) return;
        changes_.push_back({status, path, g_SongPlaySec});
        if (status == 3) handed_ = path;
        for (size_t i = 0; status == 0 && i < at_playing_.size(); ++i)
            if (at_playing_[i].first == handed_) {
                act = std::move(at_playing_[i].second);
                at_playing_.erase(at_playing_.begin() + long(i));
                break;
            }
    }
    if (act) act();
}

void StatusRecorder::AtPlaying(const std::string& path, std::function<void()> act) {
    std::lock_guard<std::mutex> l(lock_);
    at_playing_.push_back({path, std::move(act)});
}

std::vector<StatusRecorder::Change> StatusRecorder::Changes() {
    std::lock_guard<std::mutex> l(lock_);
    return changes_;
}

PlayerRig::PlayerRig(double clock_speed) {
    Host_SetClockSpeed(clock_speed);
    strcpy(SN, "123456789");
    root.write("/tmp/mount_count", "1");
    g_MountCount = 1;
    Box_mkdir("/sys/kx20", 0755);
    root.write(NexusHost_HdmiSinkPath(), "connected 720p 1080p\n");
    Platform_Initial();
    video_format_switch(4);
}

PlayerRig::~PlayerRig() {
    if (started_) Hold();
    Host_SetClockSpeed(1.0);
}

void PlayerRig::Place(const std::string& fixture, const std::string& box_path) {
    boxtest::PlaceFile(root, Fixture(fixture), box_path);
}

SongData PlayerRig::Song(const char* number, char mode) {
    SongData r;
    memset(&r, ' ', sizeof r);
    memcpy(r.number, number, 8);
    r.mode = mode;
    memcpy(r.background, "K07", 3);
    r.crlf[0] = '\r';
    r.crlf[1] = '\n';
    return r;
}

std::string PlayerRig::SongPath(const char* number, const char* ext) {
    char base[SONG_PATH_MAX];
    get_song_path_by_no(1, number, base);
    return std::string(base) + "." + ext;
}

void PlayerRig::Order(const SongData& record) {
    ASSERT_EQ(PlayList_Append(&record, PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY), 0);
}

void PlayerRig::Start() {
    if (started_) return;
    started_ = true;
    plays_.Start();
    pthread_t t;
    ASSERT_EQ(Host_CreateThread(&t, kx20_player_tv, nullptr, false), 0);
    ASSERT_EQ(Host_CreateThread(&t, kx20_proc_next_song, nullptr, false), 0);
}

bool PlayerRig::Hold() {
    // The next-song thread or the player may overwrite the hold while it is
    // being set; it is set again until the player has rested in it a while.
    int streak = 0;
    return boxtest::WaitFor(
        [&] {
            int8_t s = g_song_play_status;
            if (s == 0) {
                g_song_play_status = 4;
                g_ir_key_received = KEY_NEXT_SONG;
                streak = 0;
                return false;
            }
            if (s != 4) g_song_play_status = 4;
            bool idle = g_song_play_status == 4;
            bool objects = false;
            for (const std::string& n : NexusMediaHost_LiveObjects())
                if (n.rfind("VideoDecoder0#", 0) != 0 && n.rfind("StcChannel0#", 0) != 0) objects = true;
            // The hold landed on an item being started (the player stored its
            // 0 just before): that item is ended too.
            if (objects && g_ir_key_received == 0) g_ir_key_received = KEY_NEXT_SONG;
            idle = idle && !objects;
            streak = idle ? streak + 1 : 0;
            return streak >= 10;
        },
        60000);  // a bound: a loaded host takes long over the last item
}

bool PlayerRig::WaitPlaying(const std::string& path, int timeout_ms) {
    return boxtest::WaitFor(
        [&] {
            // Read before the record: a start after the look is in the record.
            bool now = g_song_play_status == 0 && path == PlayPath();
            std::vector<StatusRecorder::Change> changes = plays_.Changes();
            std::string handed;
            for (size_t i = 0; i < changes.size(); ++i) {
                if (changes[i].status == 3) handed = changes[i].path;
                if (i >= played_upto_ && changes[i].status == 0 && handed == path) {
                    played_upto_ = i + 1;
                    return true;
                }
            }
            if (now) played_upto_ = changes.size();
            return now;
        },
        timeout_ms);
}

bool PlayerRig::Key(uint8_t key) {
    // Taken from the mailbox and acted on.
    uint32_t served = Player_Keys_Served();
    SendIR(key);
    return boxtest::WaitFor([&] { return g_ir_key_received == 0 && Player_Keys_Served() != served; }, 5000);
}

std::string PlayerRig::PlayLog() {
    std::string p = "/mnt/vod_tarn/song" + std::string(SN) + "_8.txt";
    return root.exists(p) ? root.read(p) : std::string();
}

std::vector<NexusMediaHost_Event> EventsOf(const char* object, const char* op) {
    std::vector<NexusMediaHost_Event> out;
    for (auto& e : NexusMediaHost_Events())
        if ((!object || e.object == object) && (!op || e.op == op)) out.push_back(e);
    return out;
}

size_t CountDetail(const char* object, const char* op, const std::string& detail_part) {
    size_t n = 0;
    for (auto& e : EventsOf(object, op))
        if (e.rc == NEXUS_SUCCESS && e.detail.find(detail_part) != std::string::npos) ++n;
    return n;
}

std::string ObjectsNotClosedOnce() {
    std::map<unsigned, std::pair<std::string, int>> objects;  // id -> name, closes
    for (auto& e : NexusMediaHost_Events()) {
        if (e.id == 0 || e.rc != NEXUS_SUCCESS) continue;
        bool thread_wide = (e.object == "VideoDecoder" && e.index == 0) || (e.object == "StcChannel" && e.index == 0);
        if (thread_wide || e.object == "AudioOutput" || e.object == "AudioInput" || e.object == "VideoInput" ||
            e.object == "I2sOutput")
            continue;
        if (e.op == "open") objects[e.id] = {e.name, 0};
        else if (e.op == "close" && objects.count(e.id)) ++objects[e.id].second;
    }
    std::ostringstream bad;
    for (auto& [id, o] : objects)
        if (o.second != 1) bad << o.first << " closed " << o.second << " times\n";
    return bad.str();
}

std::string Violations() {
    std::ostringstream out;
    for (auto& v : NexusMediaHost_Violations()) out << v.kind << " in " << v.call << " on " << v.object << "\n";
    return out.str();
}

}  // namespace ptest
