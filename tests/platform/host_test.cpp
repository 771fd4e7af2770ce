// The host layer: box root, shell hook, clock, threads, control port, BKNI.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bkni.h"
#include "box_test.h"
#include "host.h"
#include "nexus_memory.h"
#include "nexus_platform.h"
#include "nexus_surface.h"

namespace fs = std::filesystem;
using boxtest::TempRoot;

// Each row pairs a box path with the host path it must become. For "/mnt/../../../etc/passwd" the
// first ".." cancels mnt and the other two find nothing left to climb, so the result is the root
// plus /etc/passwd. "." and doubled slashes drop out, a trailing slash is kept, and a path without
// a leading slash comes back unchanged.
TEST(BoxRoot, MapsBoxPathsUnderTheRootAndNeverAbove) {
    TempRoot root;
    struct {
        const char* box;
        std::string expect;
    } cases[] = {
        {"/mnt/vod_tarn/setup.dat", root.dir() + "/mnt/vod_tarn/setup.dat"},
        {"/tmp/", root.dir() + "/tmp/"},
        {"/", root.dir() + "/"},
        {"/mnt/../../../etc/passwd", root.dir() + "/etc/passwd"},
        {"/mnt/net1/./song//1/23.mpg", root.dir() + "/mnt/net1/song/1/23.mpg"},
        {"relative/file", "relative/file"},
    };
    for (auto& c : cases) EXPECT_EQ(Box_Path(c.box), c.expect) << c.box;
}

TEST(BoxRoot, LaysOutTheSkeletonWithTheDataDirectoryLink) {
    TempRoot root;
    FILE* f = Box_fopen("/mnt/vod_tarn/x.txt", "w");
    ASSERT_NE(f, nullptr);
    fputs("abc", f);
    // The three bytes may sit in the stdio buffer until the stream is closed, so the close has to
    // come before the read back.
    fclose(f);
    // /mnt/vod_tarn is the first disk's vod_tarn, as on the box.
    EXPECT_EQ(root.read("/mnt/net1/vod_tarn/x.txt"), "abc");
    // The read above shows that both names reach the same file; this shows that it is through a
    // link and not a second folder.
    EXPECT_TRUE(fs::is_symlink(root.path("/mnt/vod_tarn")));
}

// gtest builds a new fixture object for each test, so every Shell test has its own TempRoot. The
// tests that compare the whole log depend on starting without lines from an earlier one.
class Shell : public ::testing::Test {
  protected:
    TempRoot root;
    std::string log() { return root.read("/tmp/shell.log"); }
};

TEST_F(Shell, RecordsEveryCommandAndActsOnFilesInsideTheRoot) {
    EXPECT_EQ(Box_System("echo restart > /tmp/restart"), 0);
    EXPECT_EQ(root.read("/tmp/restart"), "restart\n");
    EXPECT_EQ(Box_System("mkdir -p /mnt/net1/song/0/01 && cp /tmp/restart /mnt/net1/song/0/01/a"), 0);
    EXPECT_EQ(root.read("/mnt/net1/song/0/01/a"), "restart\n");
    EXPECT_EQ(Box_System("echo more >> /mnt/net1/song/0/01/a"), 0);
    EXPECT_EQ(root.read("/mnt/net1/song/0/01/a"), "restart\nmore\n");
    // The log keeps one line per Box_System call, not per simple command, so this joined command
    // appears as a single line below.
    EXPECT_EQ(Box_System("mv /mnt/net1/song/0/01/a /tmp/b; rm -f /tmp/restart"), 0);
    EXPECT_TRUE(root.exists("/tmp/b"));
    EXPECT_FALSE(root.exists("/tmp/restart"));
    // A command that fails is still logged: the expected text ends with this rm.
    EXPECT_NE(Box_System("rm /tmp/not-there"), 0);
    EXPECT_EQ(log(),
              "echo restart > /tmp/restart\n"
              "mkdir -p /mnt/net1/song/0/01 && cp /tmp/restart /mnt/net1/song/0/01/a\n"
              "echo more >> /mnt/net1/song/0/01/a\n"
              "mv /mnt/net1/song/0/01/a /tmp/b; rm -f /tmp/restart\n"
              "rm /tmp/not-there\n");
}

TEST_F(Shell, SystemCommandsAreOnlyRecorded) {
    // These would change the host: they must leave no trace but the log.
    // (mount and umount are simulated on prepared device trees: tests/platform/mount_test.cpp.)
    const char* cmds[] = {"ifconfig eth0 10.0.0.5 up", "route add default gw 10.0.0.1", "killall udhcpc",
                          "udhcpc -i eth0 &", "sync"};
    // udhcpc finds no lease in the root (/sim/dhcp/eth0) and gives up.
    const int status[] = {0, 0, 0, 1, 0};
    // The return value is laid out like a wait status with the exit code in the second byte, so
    // exit code 1 from udhcpc arrives as 256 and the shift brings back 1.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Box_System(cmds[i]) >> 8, status[i]) << cmds[i];
    std::string expect;
    for (const char* c : cmds) expect += std::string(c) + "\n";
    EXPECT_EQ(log(), expect);
}

TEST_F(Shell, AQuotedHostileNameStaysOneArgument) {
    // The quote in the name would end a single-quoted word early, and the rest would then read as
    // further commands, substitutions and a redirection.
    std::string hostile = "x'; rm -rf ~ ; echo 'y $(reboot) `id` > pwned";
    std::string cmd = "touch " + Box_ShellQuote("/tmp/" + hostile);
    EXPECT_EQ(Box_System(cmd.c_str()), 0);
    // Splitting the quoted text again must give back the exact name, which shows that
    // Box_ShellQuote and Box_ShellSplit agree on the quoting.
    auto words = Box_ShellSplit(cmd);
    // This is an ASSERT because words[1] is read next.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1], "/tmp/" + hostile);
    EXPECT_TRUE(root.exists("/tmp/" + hostile));
    // A relative name is looked up in the test's own working directory, where a redirection run by
    // a real shell would have left the file.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(Shell, AnArgvCommandKeepsEveryWordOneArgumentAndActsWithoutAShell) {
    const std::string hostile = "a b'c;touch pwned $(id) `id` > redir";
    EXPECT_EQ(Box_System_Argv({"touch", "/tmp/" + hostile}), 0);
    // Redirections and joiners in a word are only characters of its name.
    EXPECT_EQ(Box_System_Argv({"echo", "x", ">", "/tmp/out"}), 0);
    EXPECT_EQ(Box_System_Argv({"route", "add", "default", "gw", "10.0.0.1"}), 0);
    EXPECT_TRUE(root.exists("/tmp/" + hostile));
    EXPECT_FALSE(root.exists("/tmp/pwned") || fs::exists("pwned"));
    EXPECT_FALSE(root.exists("/tmp/redir") || fs::exists("redir"));
    EXPECT_FALSE(root.exists("/tmp/out"));
    const std::string text = log();
    std::vector<std::string> lines;
    // Cuts the log at each newline. For "a\nb\n" it takes "a" with at = 0 and "b" with at = 2,
    // then finds no newline from 4 on and stops, so the final newline adds no empty line.
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(Box_ShellSplit(lines[0]), (std::vector<std::string>{"touch", "/tmp/" + hostile}));
    EXPECT_EQ(Box_ShellSplit(lines[1]), (std::vector<std::string>{"echo", "x", ">", "/tmp/out"}));
    // The argv form logs each word in single quotes, so that splitting the line gives the same
    // words back. The string form logs the command as it was given.
    EXPECT_EQ(lines[2], "'route' 'add' 'default' 'gw' '10.0.0.1'");
    // An empty argv has no command to name. It gives the status a shell uses for a command not
    // found: exit code 127, here 32512.
    EXPECT_EQ(Box_System_Argv({}), 127 << 8);
}

TEST_F(Shell, InterfaceRequestsAreRecordedAndNeverApplied) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    // No such interface on the host: applying it would fail, recording it does not.
    strcpy(ifr.ifr_name, "kx'9;x");
    // ifr_addr is a generic sockaddr; for AF_INET it is filled in through the sockaddr_in view of
    // the same bytes.
    auto* in = reinterpret_cast<struct sockaddr_in*>(&ifr.ifr_addr);
    in->sin_family = AF_INET;
    inet_pton(AF_INET, "10.1.2.3", &in->sin_addr);
    EXPECT_EQ(Box_InterfaceRequest(fd, SIOCSIFADDR, &ifr), 0);
    // ifr_flags shares a union with ifr_addr, so this store overwrites part of the address set
    // above, and the address request has to come first. The name lies outside that union and stays
    // valid. The log names the up and running bits and prints the remaining multicast bit as
    // 0x1000.
    ifr.ifr_flags = short(IFF_UP | IFF_RUNNING | IFF_MULTICAST);
    EXPECT_EQ(Box_InterfaceRequest(fd, SIOCSIFFLAGS, &ifr), 0);
    // errno is cleared first so that the value checked below must come from this call.
    errno = 0;
    EXPECT_EQ(Box_InterfaceRequest(fd, SIOCSIFMTU, &ifr), -1);
    EXPECT_EQ(errno, EOPNOTSUPP);
    close(fd);
    // The descriptor is closed by now, so even a request that worked before fails with EBADF.
    EXPECT_EQ(Box_InterfaceRequest(fd, SIOCSIFADDR, &ifr), -1);
    EXPECT_EQ(errno, EBADF);
    // Only the two accepted requests leave a line; the unsupported one and the one on the closed
    // descriptor leave none. The quote inside the name is written as a closing quote, an escaped
    // quote and a new opening quote.
    EXPECT_EQ(log(), "'ioctl' 'SIOCSIFADDR' 'kx'\\''9;x' '10.1.2.3'\n"
                     "'ioctl' 'SIOCSIFFLAGS' 'kx'\\''9;x' 'up,running,0x1000'\n");
}

TEST_F(Shell, RefusesConstructsItCannotFollow) {
    // Pipes and substitutions are not simulated: refused, still recorded.
    EXPECT_NE(Box_System("cat /etc/mtab | grep sda"), 0);
    EXPECT_NE(Box_System("echo $(id) > /tmp/x"), 0);
    EXPECT_FALSE(root.exists("/tmp/x"));
    EXPECT_NE(log().find("cat /etc/mtab | grep sda\n"), std::string::npos);
}

TEST_F(Shell, RegisteredSimulatorSeesTheWords) {
    std::vector<std::string> seen;
    // The handler refers to the local seen, so testcmd may be run only while this test is active.
    // Its return value becomes the exit code: 3 comes back as status 768, and the shift below
    // restores 3.
    Box_Shell_Register("testcmd", [&](const std::vector<std::string>& argv) {
        seen = argv;
        return 3;
    });
    int st = Box_System("testcmd -a 'b c' d");
    EXPECT_EQ(st >> 8, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"testcmd", "-a", "b c", "d"}));
}

TEST(Clock, SpeedFactorShortensSleepsAndSetTimeMovesOnlyAnOffset) {
    // At speed 50 a box second lasts about 20 real milliseconds. The limit of 500 below leaves
    // room for a slow machine, yet still fails if the sleep takes its full second.
    Host_SetClockSpeed(50.0);
    uint64_t box0 = Host_MonotonicUs();
    auto real0 = std::chrono::steady_clock::now();
    Host_SleepMs(1000);  // one box second
    auto real_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - real0).count();
    uint64_t box_ms = (Host_MonotonicUs() - box0) / 1000;
    // The speed applies to the whole process, so it is set back before the checks and later tests
    // run at normal speed.
    Host_SetClockSpeed(1.0);
    EXPECT_LT(real_ms, 500);
    EXPECT_GE(box_ms, 1000u);

    struct timeval host_before;
    gettimeofday(&host_before, nullptr);
    struct timeval box_time{1278072000, 0};  // 2010-07-02 12:00:00 UTC
    ASSERT_EQ(Host_SetTimeOfDay(&box_time), 0);
    struct timeval now;
    Host_GetTimeOfDay(&now);
    // Two seconds of tolerance cover the time that passes between setting the clock and reading
    // it.
    EXPECT_NEAR(double(now.tv_sec), 1278072000.0, 2.0);
    struct timeval host_after;
    gettimeofday(&host_after, nullptr);
    EXPECT_GE(host_after.tv_sec, host_before.tv_sec);  // the machine's clock is untouched
    EXPECT_GT(host_after.tv_sec, 1700000000);
    // Microseconds must stay below 1000000, so this is the smallest value that is out of range.
    box_time.tv_usec = 1000000;
    EXPECT_EQ(Host_SetTimeOfDay(&box_time), -1);
}

TEST(Notice, AWaitEndsAtTheStoreItWaitsForOrAtItsBoundInBoxTime) {
    using ms = std::chrono::milliseconds;
    auto since = [](std::chrono::steady_clock::time_point t0) {
        return std::chrono::duration_cast<ms>(std::chrono::steady_clock::now() - t0).count();
    };
    Host_Notice shared;
    // Both words report to the same notice, so a store to either one wakes a waiter, which then
    // tests its condition again.
    Host_Watched<int> word{0, &shared}, other{0, &shared};

    // A store that leaves the condition false does not end the wait; the one
    // that makes it true ends it at once, long before the bound.
    std::thread writer([&] {
        Host_SleepMs(20);
        other = 7;
        Host_SleepMs(20);
        word = 2;
    });
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(word.Wait([&] { return word == 2; }, 10000));
    auto waited = since(t0);
    writer.join();
    // The stores come about 20 and 40 ms after the writer starts. A wait ended by the first store
    // would stay below 30; the gap up to 40 allows for the writer starting a little before t0.
    EXPECT_GE(waited, 30);
    EXPECT_LT(waited, 5000);

    // Nothing stored: the bound is box time, shortened by the clock's speed.
    Host_SetClockSpeed(50.0);
    uint64_t box0 = Host_MonotonicUs();
    t0 = std::chrono::steady_clock::now();
    // The bound of 1000 box milliseconds is about 20 real ones at speed 50, and the false result
    // tells a timeout from a condition that was met.
    EXPECT_FALSE(word.Wait([&] { return word == 3; }, 1000));
    auto real_ms = since(t0);
    uint64_t box_ms = (Host_MonotonicUs() - box0) / 1000;
    Host_SetClockSpeed(1.0);
    EXPECT_GE(box_ms, 1000u);
    EXPECT_LT(real_ms, 500);

    // A condition already true does not wait; exchange and a successful
    // compare-exchange wake a waiter too.
    EXPECT_TRUE(word.Wait([&] { return word == 2; }, 0));
    std::thread swapper([&] {
        Host_SleepMs(20);
        int expected = 2;
        // expected matches the 2 left by the first writer, so the exchange succeeds. The condition
        // is still false then, because other holds 7 until the exchange below makes it 5.
        word.compare_exchange_strong(expected, 4);
        Host_SleepMs(20);
        other.exchange(5);
    });
    t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(word.Wait([&] { return word == 4 && other == 5; }, 10000));
    EXPECT_LT(since(t0), 5000);
    swapper.join();
}

// Atomic because the new thread sets it while the test thread polls it.
static std::atomic<int> g_ran{0};
static void* mark(void*) {
    g_ran = 1;
    return nullptr;
}


// Two threads taking turns on a word pass through each state at once: a trace
// sees every one, in order, also those no sampler could catch; a failed
// compare-exchange is no store, and no call runs once the trace is ended.
TEST(Notice, ATraceSeesEveryStoreInTheOrderOfTheStores) {
    Host_Watched<int> word{0};
    // The callback gets only a context pointer and a value, so the list and its lock travel
    // together in one object. The lock is needed because both turning threads make stores.
    struct Seen {
        std::mutex lock;
        std::vector<int> values;
    } seen;
    word.Trace(
        [](void* context, int value) {
            auto* s = static_cast<Seen*>(context);
            std::lock_guard<std::mutex> l(s->lock);
            s->values.push_back(value);
        },
        &seen);
    const int kTurns = 2000;
    // Each thread moves the word on from the other's value: odd by store,
    // even by exchange, every fourth by compare-exchange.
    auto turn = [&](int parity) {
        // With parity 1 a thread waits for 0 and stores 1, then waits for 2 and stores 3; with
        // parity 2 the other fills in 2, 4 and so on. Waiting for v - 1 means only one thread may
        // move the word at a time, which makes the order of stores fixed.
        for (int v = parity; v <= kTurns; v += 2) {
            while (word.load() != v - 1) std::this_thread::yield();
            if (v % 4 == 0) {
                // A failed compare-exchange writes the current value into its first argument, so
                // the failing try has its own variable and leaves expected as it is. At v = 4 the
                // word holds 3: wrong is 104 and fails, expected is 3 and succeeds.
                int expected = v - 1, wrong = v + 100;
                EXPECT_FALSE(word.compare_exchange_strong(wrong, -1));
                EXPECT_TRUE(word.compare_exchange_strong(expected, v));
            } else if (v % 2 == 0) {
                word.exchange(v);
            } else {
                word = v;
            }
        }
    };
    std::thread odd(turn, 1), even(turn, 2);
    odd.join();
    even.join();
    // The trace holds the address of the local seen, so it must end before the test returns. The
    // store of -5 that follows would show up in the list if it were still active.
    word.Trace(nullptr, nullptr);
    word = -5;
    std::vector<int> expect;
    // The list starts at 1 because the initial 0 comes from construction, not from a store.
    for (int v = 1; v <= kTurns; ++v) expect.push_back(v);
    std::lock_guard<std::mutex> l(seen.lock);
    EXPECT_EQ(seen.values, expect);
}
TEST(Threads, RealTimeRequestAlwaysGivesARunningThread) {
    pthread_t t;
    ASSERT_EQ(Host_CreateThread(&t, mark, nullptr, true), 0);
    // Success from the create call alone does not prove that the thread ran, so the test waits for
    // the flag set by mark.
    EXPECT_TRUE(boxtest::WaitFor([] { return g_ran == 1; }, 5000));
}

TEST(ControlPort, AnswersRegisteredVerbsAndNamesUnknownOnes) {
    TempRoot root;
    Host_Control_Register("echo", [](const std::string& args) { return "got " + args; });
    std::string path = root.dir() + "/tmp/kx20.ctl";
    // The port of the first root stays where it was started; make sure the verb answers there.
    std::string reply = Host_Control_Request(Host_Control_Path(), "echo 1 2");
    // rfind with position 0 matches only at the start of the text, so this asks whether the reply
    // begins with the connect error.
    if (reply.rfind("error: connect", 0) == 0) GTEST_SKIP() << "control port bound under an earlier root";
    EXPECT_EQ(reply, "got 1 2");
    EXPECT_NE(Host_Control_Request(Host_Control_Path(), "nope").find("unknown verb 'nope'"), std::string::npos);
    // A socket that does not exist is reported in the reply text, which begins with "error".
    EXPECT_EQ(Host_Control_Request(root.dir() + "/nothing.ctl", "echo").rfind("error", 0), 0u);
}

namespace {
std::mutex g_steps_mutex;
std::vector<std::string> g_steps;
// The watchers carry no context of their own, so they record into a shared list. The lock is
// needed because a step may be reported from another thread, as the test below does.
void step_into(const char* who, int a, int b, int c) {
    std::lock_guard<std::mutex> hold(g_steps_mutex);
    g_steps.push_back(std::string(who) + " " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
}
void first_watcher(int a, int b, int c) { step_into("first", a, b, c); }
void second_watcher(int a, int b, int c) { step_into("second", a, b, c); }
}  // namespace

TEST(Observations, AWatcherGetsTheStepsOfItsOwnPointUntilReplacedOrRemoved) {
    Host_StepSeen("alpha", 9, 9, 9);  // nobody watches yet
    Host_WatchSteps("alpha", first_watcher);
    Host_WatchSteps("beta", second_watcher);
    Host_StepSeen("alpha", 1, 2, 3);
    Host_StepSeen("beta", 4, 5, 6);
    Host_StepSeen("gamma", 7, 8, 9);
    Host_WatchSteps("alpha", second_watcher);
    // A step reported on another thread reaches the current watcher too. The join makes sure it is
    // recorded before alpha's watcher is removed.
    std::thread other([] { Host_StepSeen("alpha", 10, 11, 12); });
    other.join();
    Host_WatchSteps("alpha", nullptr);
    Host_StepSeen("alpha", 13, 14, 15);
    Host_WatchSteps("beta", nullptr);
    Host_StepSeen("beta", 16, 17, 18);
    std::lock_guard<std::mutex> hold(g_steps_mutex);
    // Steps 9, 7, 13 and 16 are missing: no watcher was set for their point at the time. Alpha's
    // steps move from first to second once the watcher is replaced.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"first 1,2,3", "second 4,5,6", "second 10,11,12"}));
}

TEST(Observations, FirstTurnHooksRunOnceBeforeThatTurnIsCounted) {
    TempRoot root;
    // Turns are counted for the whole process and first-turn hooks can only be tested before any
    // turn, so the test steps aside if the loop has already run.
    if (Host_LoopTurns() != 0) GTEST_SKIP() << "the loop turned earlier in this process";
    // Static variables can be used by lambdas that capture nothing. The -1 below tells a hook that
    // never ran from one that saw a count of 0.
    static std::atomic<int> runs{0};
    static std::atomic<long> turns_seen{-1};
    Host_AtFirstLoopTurn([] {
        ++runs;
        turns_seen = long(Host_LoopTurns());
    });
    Host_AtFirstLoopTurn([] { ++runs; });
    EXPECT_EQ(runs, 0);
    Host_LoopTurn();
    // A second turn must not run the hooks again: runs stays at 2, one for each hook, while the
    // turn count reaches 2.
    Host_LoopTurn();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(turns_seen, 0);
    EXPECT_EQ(Host_LoopTurns(), 2u);
}

TEST(Bkni, EventsWaitWithTimeoutAndMutexTryLockReportsBusy) {
    BKNI_EventHandle ev;
    ASSERT_EQ(BKNI_CreateEvent(&ev), BERR_SUCCESS);
    EXPECT_EQ(BKNI_WaitForEvent(ev, 10), BERR_TIMEOUT);
    BKNI_SetEvent(ev);
    // A timeout of 0 does not wait; it only reports whether the event is set at that moment.
    EXPECT_EQ(BKNI_WaitForEvent(ev, 0), BERR_SUCCESS);
    EXPECT_EQ(BKNI_WaitForEvent(ev, 0), BERR_TIMEOUT);  // waiting consumed it
    BKNI_DestroyEvent(ev);

    BKNI_MutexHandle m;
    ASSERT_EQ(BKNI_CreateMutex(&m), BERR_SUCCESS);
    ASSERT_EQ(BKNI_AcquireMutex(m), BERR_SUCCESS);
    std::atomic<int> r{-1};
    // The try is made from another thread so that it meets a lock held by someone else. The join
    // comes before r is read and before the mutex is released.
    std::thread other([&] { r = BKNI_TryAcquireMutex(m); });
    other.join();
    EXPECT_EQ(r, BERR_TIMEOUT);
    BKNI_ReleaseMutex(m);
    BKNI_DestroyMutex(m);
}

TEST(Heap, AllocationsCountAgainstTheHeapAndFailPastIt) {
    NEXUS_PlatformConfiguration config;
    NEXUS_Platform_GetConfiguration(&config);
    NEXUS_MemoryStatus before, during;
    ASSERT_EQ(NEXUS_Heap_GetStatus(config.heap[0], &before), NEXUS_SUCCESS);
    void* p = nullptr;
    ASSERT_EQ(NEXUS_Memory_Allocate(6800000, nullptr, &p), NEXUS_SUCCESS);
    ASSERT_NE(p, nullptr);
    NEXUS_Heap_GetStatus(config.heap[0], &during);
    // The heap is charged exactly the size asked for, with nothing added for bookkeeping or
    // rounding.
    EXPECT_EQ(before.free - during.free, 6800000u);
    // Starts as a non-null value so that the check below can tell that the failed call itself set
    // the pointer to null.
    void* q = reinterpret_cast<void*>(1);
    // One byte more than is free is the smallest request that must fail.
    EXPECT_NE(NEXUS_Memory_Allocate(size_t(during.free) + 1, nullptr, &q), NEXUS_SUCCESS);
    EXPECT_EQ(q, nullptr);
    NEXUS_Memory_Free(p);
    NEXUS_Heap_GetStatus(config.heap[0], &during);
    EXPECT_EQ(during.free, before.free);
}

// A new surface is all 0 whatever its memory held before, a small one from the
// heap as much as a screen-sized one, and its memory counts against the heap
// until it is destroyed.
TEST(Heap, NewSurfacesAreClearedAndCountAgainstTheHeap) {
    NEXUS_PlatformConfiguration config;
    NEXUS_Platform_GetConfiguration(&config);
    for (auto [w, h] : {std::pair{132, 172}, std::pair{1280, 450}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        NEXUS_MemoryStatus before, during;
        ASSERT_EQ(NEXUS_Heap_GetStatus(config.heap[0], &before), NEXUS_SUCCESS);
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetDefaultCreateSettings(&cs);
        cs.width = uint16_t(w);
        cs.height = uint16_t(h);
        // Each round leaves its memory filled with 0xA5, so a later round that gets the same
        // memory back finds old bytes unless creation clears them. Since before was read ahead of
        // the loop, each round also needs the previous surface's memory to have been returned.
        for (int round = 0; round < 3; ++round) {
            NEXUS_SurfaceHandle s = NEXUS_Surface_Create(&cs);
            ASSERT_NE(s, nullptr);
            NEXUS_SurfaceMemory m;
            ASSERT_EQ(NEXUS_Surface_GetMemory(s, &m), NEXUS_SUCCESS);
            // Four bytes per pixel with no padding between rows: 132 x 172 needs 90816 bytes.
            ASSERT_EQ(m.bufferSize, size_t(w) * size_t(h) * 4);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(m.buffer) % 64, 0u);
            NEXUS_Heap_GetStatus(config.heap[0], &during);
            EXPECT_EQ(before.free - during.free, m.bufferSize);
            const auto* bytes = static_cast<const uint8_t*>(m.buffer);
            size_t set = 0;
            // Counting the bytes that are not 0 gives one check per surface instead of one for
            // each of up to 3686400 bytes.
            for (size_t i = 0; i < m.bufferSize; ++i) set += bytes[i] != 0;
            EXPECT_EQ(set, 0u) << "round " << round;
            memset(m.buffer, 0xA5, m.bufferSize);  // what the next surface must not show
            NEXUS_Surface_Destroy(s);
        }
        NEXUS_Heap_GetStatus(config.heap[0], &during);
        EXPECT_EQ(during.free, before.free);
    }
}

// The port map of a running box comes from its host setting (read once, at the
// first use, so the check runs in a fresh process); tests map ports in process.
TEST(PortMap, TheSettingMapsTheNamedPortsAndLeavesTheOthers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, because a failed check inside it would not count in
    // the parent. Entries without a port or target, above 65535 or with trailing text are skipped
    // without spoiling their neighbours, so 80, 99 and 70000 map to themselves. A mapping made in
    // process replaces the one from the setting, and mapping 21 to 0 drops both: the result is 21,
    // not 2121.
    EXPECT_EXIT(
        {
            setenv("KX20_PORT_MAP", "21=2121,7603=17603,bad,80=,=9,70000=1,99=100x,5=6,7011=17011,7600=17600", 1);
            bool ok = Box_Port(21) == 2121 && Box_Port(7603) == 17603 && Box_Port(5) == 6;
            ok = ok && Box_Port(7011) == 17011 && Box_Port(7600) == 17600;  // the drinks client's two ports
            ok = ok && Box_Port(80) == 80 && Box_Port(99) == 99 && Box_Port(70000) == 70000 && Box_Port(22) == 22;
            Host_MapPort(21, 3021);
            Host_MapPort(23, 3023);
            ok = ok && Box_Port(21) == 3021 && Box_Port(23) == 3023;
            Host_MapPort(21, 0);
            ok = ok && Box_Port(21) == 21 && Box_Port(7603) == 17603;
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The network tools answer from the files a test writes under /sim.
TEST_F(Shell, NetworkToolsAnswerFromTheRoot) {
    EXPECT_EQ(Box_System("iwlist wlan0 scan > /mnt/scan.txt") >> 8, 1) << "no scan output written";
    root.write("/sim/iwlist/wlan0", "Cell 01\n");
    EXPECT_EQ(Box_System("iwlist wlan0 scan > /mnt/scan.txt"), 0);
    EXPECT_EQ(root.read("/mnt/scan.txt"), "Cell 01\n");

    EXPECT_EQ(Box_System("ifconfig eth0 > /mnt/if.txt"), 0);
    // Without a lease the interface is still listed, but has no address line.
    EXPECT_EQ(root.read("/mnt/if.txt").find("inet addr:"), std::string::npos);
    root.write("/sim/dhcp/eth0", "10.1.2.3\n");
    // The lease file alone changes nothing; udhcpc has to run to take the address, which ifconfig
    // then shows.
    EXPECT_EQ(Box_System_Argv({"udhcpc", "-n", "-i", "eth0"}), 0);
    EXPECT_EQ(Box_System("ifconfig eth0 > /mnt/if.txt"), 0);
    EXPECT_NE(root.read("/mnt/if.txt").find("\n          inet addr:10.1.2.3 "), std::string::npos);

    root.write("/sys/class/net/wlan0/operstate", "down\n");
    EXPECT_EQ(Box_System_Argv({"iwconfig", "wlan0", "essid", "Nowhere"}), 0);
    EXPECT_EQ(root.read("/sys/class/net/wlan0/operstate"), "down\n") << "an unknown network changes nothing";
    root.write("/sim/wifi/Home", "pw\n");
    // iwconfig returns 0 for a wrong key as well, so only operstate tells whether the interface
    // joined.
    EXPECT_EQ(Box_System_Argv({"iwconfig", "wlan0", "essid", "Home", "key", "bad"}), 0);
    EXPECT_EQ(root.read("/sys/class/net/wlan0/operstate"), "down\n");
    // The key matches although the file ends in a newline, so that newline is not part of the key.
    EXPECT_EQ(Box_System_Argv({"iwconfig", "wlan0", "essid", "Home", "key", "pw"}), 0);
    EXPECT_EQ(root.read("/sys/class/net/wlan0/operstate"), "up\n");
    // Taken as a path below /sim/wifi, this name would lead back to the file for Home. It is
    // treated as an unknown network instead, and wlan0 stays up from the join before.
    EXPECT_EQ(Box_System_Argv({"iwconfig", "wlan0", "essid", "../wifi/Home"}), 0);
    EXPECT_EQ(root.read("/sys/class/net/wlan0/operstate"), "up\n") << "a name is never a path";
}
