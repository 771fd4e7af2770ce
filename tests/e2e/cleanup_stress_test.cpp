// SIGTERM at random moments of a start-up on a full catalogue and while the
// idle clip plays: clean-up stops the other threads before it frees, so the
// program ends with status 0, and any sanitizer report or misuse of a closed
// platform handle fails the case.
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "box_test.h"
#include "host.h"

namespace fs = std::filesystem;
using boxtest::BoxProcess;
using boxtest::TempRoot;

namespace {

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer makes each run several times slower; fewer moments.
constexpr int kStartUpMoments = 8;
constexpr int kMidSongMoments = 4;
#else
constexpr int kStartUpMoments = 30;
constexpr int kMidSongMoments = 15;
#endif
constexpr int kParallel = 5;

const char kMachineSN[] = "987654321\x21R415";

// What must never appear on the error output of a clean run.
std::string first_report(const std::string& err) {
    for (const char* marker : {"ERROR: AddressSanitizer", "runtime error:", "WARNING: ThreadSanitizer",
                               "ERROR: LeakSanitizer", "nexus: ", "Cleanup: a thread did not"}) {
        size_t at = err.find(marker);
        if (at != std::string::npos) return err.substr(at, 2000);
    }
    return "";
}

// One template of a box with 100000 songs and 25000 singers, made once.
const std::string& template_root() {
    static std::string dir = [] {
        std::string d = fs::temp_directory_path() / ("kx20-stress-" + std::to_string(getpid()));
        fs::create_directories(d);
        std::string cmd = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-fixture/kx20-fixture")) + " " +
                          Box_ShellQuote(d) + " --synthetic 100000 25000 7 >/dev/null";
        EXPECT_EQ(system(cmd.c_str()), 0);
        return d;
    }();
    return dir;
}

struct TemplateCleaner {
    ~TemplateCleaner() {
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("kx20-stress-" + std::to_string(getpid())), ec);
    }
} g_cleaner;

void prepare(const TempRoot& root) {
    root.write("/tmp/MachineSN", std::string(kMachineSN, 14));
    root.write("/sys/kx20/hdmi_sink", "connected 720p 1080p\n");
    for (const char* name : {"song_kx20.txt", "song_kx20_8.txt", "singer_kx20.txt"}) {
        fs::copy_file(template_root() + "/mnt/net1/vod_tarn/" + name, root.path(std::string("/mnt/net1/vod_tarn/") + name),
                      fs::copy_options::overwrite_existing);
    }
    fs::copy_file(std::string(KX20_MEDIA_FIXTURES_DIR) + "/mpeg1.mpg", root.path("/mnt/net1/vod_tarn/conti0.mpg"),
                  fs::copy_options::overwrite_existing);
}

bool loop_running(BoxProcess& box, int timeout_ms) {
    return boxtest::WaitFor(
        [&] {
            std::string r = box.Control("turns");
            return !r.empty() && r[0] >= '1' && r[0] <= '9';
        },
        timeout_ms);
}

struct Run {
    std::unique_ptr<TempRoot> root;
    std::unique_ptr<BoxProcess> box;
    int delay_ms = 0;
};

// Starts the runs, signals each after its delay (counted from its first
// print, or from its main loop when after_loop), and checks each end.
void signal_runs(const std::vector<int>& delays, bool after_loop) {
    for (size_t first = 0; first < delays.size(); first += kParallel) {
        std::vector<Run> runs;
        for (size_t i = first; i < delays.size() && i < first + kParallel; ++i) {
            Run r;
            r.root = std::make_unique<TempRoot>(false);
            prepare(*r.root);
            r.delay_ms = delays[i];
            runs.push_back(std::move(r));
        }
        for (auto& r : runs) r.box = std::make_unique<BoxProcess>(*r.root);
        std::vector<std::thread> signallers;
        for (auto& r : runs) {
            signallers.emplace_back([&r, after_loop] {
                if (after_loop) {
                    EXPECT_TRUE(loop_running(*r.box, 120000)) << r.box->err();
                } else {
                    // From its first print on the program handles SIGTERM itself;
                    // before it, the default action ends it.
                    EXPECT_TRUE(r.box->WaitForOutput("----\n", 60000)) << r.box->err();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(r.delay_ms));
                r.box->Signal(SIGTERM);
            });
        }
        for (auto& t : signallers) t.join();
        for (auto& r : runs) {
            int status = r.box->Wait(60000);
            std::string err = r.box->err();
            EXPECT_EQ(status, 0) << "SIGTERM after " << r.delay_ms << " ms" << (after_loop ? " of the main loop" : "")
                                 << "\n" << err.substr(0, 4000);
            EXPECT_EQ(first_report(err), "") << "SIGTERM after " << r.delay_ms << " ms";
            EXPECT_NE(r.box->out().find("Heap  free = "), std::string::npos) << "clean-up did not finish";
        }
    }
}

// Start-up time of one box on the full catalogue, from its first print to its
// main loop.
int start_up_ms() {
    TempRoot root(false);
    prepare(root);
    BoxProcess box(root);
    EXPECT_TRUE(box.WaitForOutput("----\n", 60000)) << box.err();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(loop_running(box, 120000)) << box.err();
    int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(60000), 0) << box.err();
    return ms;
}

}  // namespace

TEST(CleanUpStress, SigtermAtRandomMomentsOfAFullCatalogueStartUp) {
    int total = start_up_ms();
    ASSERT_GT(total, 0);
    std::mt19937 rng(unsigned(std::random_device{}()));
    std::uniform_int_distribution<int> at(0, total);
    std::vector<int> delays;
    for (int i = 0; i < kStartUpMoments; ++i) delays.push_back(at(rng));
    signal_runs(delays, false);
}

TEST(CleanUpStress, SigtermWhileTheIdleClipPlays) {
    std::mt19937 rng(unsigned(std::random_device{}()));
    std::uniform_int_distribution<int> at(0, 3000);
    std::vector<int> delays;
    for (int i = 0; i < kMidSongMoments; ++i) delays.push_back(at(rng));
    signal_runs(delays, true);
}
