// The real program in a temporary root: start-up order, the main loop, and the
// clean-up on SIGTERM and SIGINT.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>

#include <gtest/gtest.h>

#include "box_test.h"

namespace fs = std::filesystem;
using boxtest::BoxProcess;
using boxtest::TempRoot;

namespace {

const char kMachineSN[] = "987654321\x21R415";

// A root with the serial-number cache and a TV on HDMI.
void prepare(const TempRoot& root) {
    root.write("/tmp/MachineSN", std::string(kMachineSN, 14));
    root.write("/sys/kx20/hdmi_sink", "connected 720p 1080p\n");
}

// The texts in the order the program must print them.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& texts) {
    size_t pos = 0;
    for (auto& t : texts) {
        size_t at = out.find(t, pos);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << t << "\n--- output ---\n" << out;
        pos = at + t.size();
    }
}

std::set<std::string> host_box_files() {
    std::set<std::string> s;
    for (const char* p : {"/tmp/restart", "/tmp/restart0", "/tmp/MachineSN", "/tmp/shell.log", "/tmp/mount_count",
                          "/mnt/vod_tarn", "/mnt/net1", "/mnt/cdrom", "/tmp/kx20.ctl"}) {
        if (fs::exists(fs::symlink_status(p))) s.insert(p);
    }
    return s;
}

bool loop_running(BoxProcess& box) {
    return boxtest::WaitFor(
        [&] {
            std::string r = box.Control("turns");
            return r.rfind("error", 0) != 0 && !r.empty() && std::stoul(r) > 50;
        },
        20000);
}

TEST(Startup, RunsInOrderThenTheMainLoopAndCleansUpOnSigterm) {
    auto before = host_box_files();
    TempRoot root(false);
    prepare(root);
    root.write("/proc/version", "Linux version 3.3.8 #3 SMP Tue Dec 3 10:48:59 CST 2013\n");
    root.write("/mnt/prog_tarn/palmip.txt", "192.168.7.20\n");
    BoxProcess box(root);
    ASSERT_TRUE(loop_running(box)) << box.out() << box.err();
    EXPECT_TRUE(box.running());
    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(20000), 0) << box.err();

    std::string out = box.out();
    ExpectInOrder(out, {"----\n", "SN:987654321 ===================\n", "memory: size = ", "Heap size = 0, free = ",
                        "core/main.cpp", ": Heap size = 0, free = ", "Heap free = ", "Heap  free = "});
    EXPECT_EQ(out.find("Heap free = "), out.rfind("Heap free = ")) << "clean-up ran twice";
    // No optical drive in the root: the error names the devices it tried.
    EXPECT_NE(box.err().find("no optical drive: /dev/sr0, /dev/sr1: No such file or directory\n"), std::string::npos)
        << box.err();

    std::string log = root.read("/tmp/shell.log");
    EXPECT_NE(log.find("'ioctl' 'SIOCSIFADDR' 'eth0' '192.168.7.20'\n'ioctl' 'SIOCSIFFLAGS' 'eth0' 'up,broadcast,running'\n"
                       "'route' 'add' 'default' 'gw' '192.168.7.1'\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(root.read("/etc/resolv.conf"), "nameserver 192.168.7.1\n");
    EXPECT_NE(log.find("umount -l /mnt/cdrom\n"), std::string::npos) << log;
    EXPECT_EQ(host_box_files(), before) << "the program reached the host's own files";
}

TEST(Startup, SigintDuringStartUpCleansUpAndExitsZero) {
    TempRoot root(false);
    prepare(root);
    // No TV on HDMI: the display set-up leaves restart0 and start-up pauses 20 s
    // there, before the catalogue buffers exist.
    root.write("/sys/kx20/hdmi_sink", "disconnected\n");
    BoxProcess box(root);
    ASSERT_TRUE(box.WaitForOutput("no hdmi conneted, need restart main .... \n", 20000)) << box.out();
    // The signal lands in the 20 s pause, after the restart command has run.
    ASSERT_TRUE(boxtest::WaitFor([&] { return root.read("/tmp/restart") == "restart\n"; }, 20000));
    box.Signal(SIGINT);
    EXPECT_EQ(box.Wait(20000), 0) << box.err();
    std::string out = box.out();
    EXPECT_NE(out.find("Heap  free = "), std::string::npos) << out;
    EXPECT_EQ(out.find("*****"), std::string::npos) << "start-up went on after the signal";
    EXPECT_FALSE(root.exists("/tmp/restart0"));
    EXPECT_EQ(root.read("/tmp/restart"), "restart\n");
    EXPECT_NE(root.read("/tmp/shell.log").find("echo restart > /tmp/restart\n"), std::string::npos);
}

// A fault signal is handed from its handler to the clean-up thread; the
// process ends with clean-up's status. Raised by the main loop on itself, as
// a fault of its own would be; sent by another process to the process or to
// the main thread alone, at any moment (inside a blit too: many rounds).
TEST(Startup, FaultSignalsRunCleanUpThroughTheCleanUpThread) {
    enum class How { Raised, ToProcess, ToMainThread };
    for (How how : {How::Raised, How::ToProcess, How::ToMainThread}) {
        for (int sig : {SIGABRT, SIGSEGV, SIGILL}) {
            TempRoot root(false);
            prepare(root);
            BoxProcess box(root);
            ASSERT_TRUE(loop_running(box)) << sig;
            if (how == How::Raised) ASSERT_EQ(box.Control("raise " + std::to_string(sig)), "ok");
            else if (how == How::ToMainThread) syscall(SYS_tgkill, box.pid(), box.pid(), sig);
            else box.Signal(sig);
            EXPECT_EQ(box.Wait(30000), 0) << "signal " << sig << " case " << int(how) << "\n" << box.err();
            EXPECT_NE(box.out().find("Heap  free = "), std::string::npos) << sig;
            EXPECT_EQ(box.err().find("signal-unsafe"), std::string::npos) << box.err();
        }
    }
}

TEST(Startup, IrKeyThroughTheControlPortReachesTheLoop) {
    TempRoot root(false);
    prepare(root);
    BoxProcess box(root);
    ASSERT_TRUE(loop_running(box)) << box.out();
    EXPECT_EQ(box.Control("keys"), "0 0");
    EXPECT_EQ(box.Control("ir 0xA05FF708"), "ok");
    EXPECT_NE(box.Control("bogus").find("unknown verb"), std::string::npos);
    // The loop is given the key (next song, 95), once.
    EXPECT_TRUE(boxtest::WaitFor([&] { return box.Control("keys") == "1 95"; })) << box.Control("keys");
    const long turns = std::stol(box.Control("turns"));
    EXPECT_TRUE(boxtest::WaitFor([&] { return std::stol(box.Control("turns")) > turns + 20; }));
    EXPECT_EQ(box.Control("keys"), "1 95");
    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(20000), 0) << box.err();
}

// A raw client of the control port, connected or -1.
int connect_control(const std::string& root) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = root + "/tmp/kx20.ctl";
    if (path.size() >= sizeof addr.sun_path) return -1;
    strcpy(addr.sun_path, path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, (sockaddr*)&addr, sizeof addr) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// What the port sends before it closes, waiting at most timeout_ms for each byte.
std::string read_until_closed(int fd, int timeout_ms) {
    std::string got;
    char c;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, timeout_ms) == 1 && read(fd, &c, 1) == 1) got += c;
    return got;
}

// Neither a silent client nor an endless line keeps the port from the others,
// and an IR code not written out whole is refused, injecting nothing.
TEST(Startup, ControlPortBoundsClientsAndRefusesHalfIrCodes) {
    TempRoot root(false);
    prepare(root);
    BoxProcess box(root);
    ASSERT_TRUE(loop_running(box)) << box.out();

    for (const char* bad : {"ir 0x", "ir 0X", "ir", "ir -1", "ir 0x1A05FF708", "ir 0xA05FF708x", "ir 95 again",
                            "ir 0xA05FF70G", "ir 12ab"}) {
        EXPECT_EQ(box.Control(bad).rfind("error: usage", 0), 0u) << bad;
    }
    EXPECT_EQ(box.Control("keys"), "0 0") << "nothing was injected";
    EXPECT_EQ(box.Control("ir 2690643720"), "ok");  // 0xA05FF708 in decimal
    EXPECT_TRUE(boxtest::WaitFor([&] { return box.Control("keys") == "1 95"; })) << box.Control("keys");

    // A client that connects and says nothing.
    int silent = connect_control(root.dir());
    ASSERT_GE(silent, 0);
    auto answer = std::async(std::launch::async, [&] { return box.Control("keys"); });
    const bool served = answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(served) << "a silent client holds the port";
    EXPECT_EQ(read_until_closed(silent, served ? 10000 : 0), "") << "the silent client is closed unanswered";
    close(silent);
    EXPECT_EQ(answer.get(), "1 95");

    // A line without end: refused once past the bound, and the port goes on.
    int endless = connect_control(root.dir());
    ASSERT_GE(endless, 0);
    const std::string chunk(4096, 'x');
    for (int i = 0; i < 2; ++i) send(endless, chunk.data(), chunk.size(), MSG_NOSIGNAL);
    EXPECT_EQ(read_until_closed(endless, 10000), "error: line too long\n");
    close(endless);
    EXPECT_EQ(box.Control("keys"), "1 95");

    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(20000), 0) << box.err();
}

TEST(Startup, MissingPlatformMemoryEndsStartUpWithStatusMinusOne) {
    TempRoot root(false);
    prepare(root);
    BoxProcess box(root, {{"KX20_HEAP_SIZE", "12000000"}});
    EXPECT_EQ(box.Wait(20000), 255);
    EXPECT_NE(box.err().find("not enough platform memory for the catalogue buffers"), std::string::npos) << box.err();
    EXPECT_NE(box.err().find("assertion 'main' failed"), std::string::npos);
}

TEST(Startup, PalmipThatIsNoAddressIsNotPassedOn) {
    TempRoot root(false);
    prepare(root);
    root.write("/mnt/prog_tarn/palmip.txt", "1.2.3.4;reboot\n");
    BoxProcess box(root);
    ASSERT_TRUE(loop_running(box));
    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(20000), 0);
    const std::string log = root.read("/tmp/shell.log");
    EXPECT_EQ(log.find("SIOCSIFADDR"), std::string::npos) << log;
    EXPECT_EQ(log.find("'route'"), std::string::npos) << log;
    EXPECT_FALSE(root.exists("/etc/resolv.conf"));
    EXPECT_NE(box.out().find("is not an IPv4 address"), std::string::npos);
}

}  // namespace
