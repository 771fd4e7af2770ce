// The OS seam's fault table and the safe points clean-up stops the box threads at.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "bkni.h"
#include "box_test.h"
#include "host.h"

using boxtest::TempRoot;

namespace {

struct FaultReset {
    ~FaultReset() { Host_ClearFaults(); }
};

// Each call kind fails only on its own kind and only under the armed path.
TEST(Seam, EachCallKindFailsUnderItsPathOnly) {
    TempRoot root;
    FaultReset reset;
    root.write("/mnt/a/file", "12345");
    root.write("/mnt/b/file", "12345");
    root.write("/mnt/a/sub/x", "1");

    // One probe per call kind on a path; true when the call failed with EIO.
    auto fails = [](HostCall kind, const std::string& dir) -> bool {
        std::string file = dir + "/file";
        errno = 0;
        switch (kind) {
            case HostCall::Open: {
                int fd = Box_open(file.c_str(), O_RDONLY);
                if (fd >= 0) close(fd);
                FILE* f = Box_fopen(file.c_str(), "r");
                if (f) fclose(f);
                EXPECT_EQ(fd < 0, f == nullptr) << "open and fopen answer alike";
                return fd < 0 && errno == EIO;
            }
            case HostCall::Opendir: {
                DIR* d = Box_opendir(dir.c_str());
                if (d) closedir(d);
                return !d && errno == EIO;
            }
            case HostCall::Rename: {
                std::string other = dir + "/renamed";
                if (Box_rename(file.c_str(), other.c_str()) != 0) return errno == EIO;
                EXPECT_EQ(Box_rename(other.c_str(), file.c_str()), 0);
                return false;
            }
            case HostCall::Link: {
                std::string other = dir + "/linked";
                if (Box_link(file.c_str(), other.c_str()) != 0) return errno == EIO;
                Box_unlink(other.c_str());
                return false;
            }
            case HostCall::FsyncDir: return Box_fsyncdir(dir.c_str()) != 0 && errno == EIO;
            case HostCall::Unlink: {
                std::string victim = dir + "/victim";
                int fd = Box_open(victim.c_str(), O_WRONLY | O_CREAT, 0644);
                close(fd);
                bool failed = Box_unlink(victim.c_str()) != 0 && errno == EIO;
                if (failed) unlink(Box_Path(victim).c_str());
                return failed;
            }
            default: break;
        }
        // Descriptor calls: the path is the file the descriptor was opened on.
        int fd = open(Box_Path(file).c_str(), O_RDWR);
        EXPECT_GE(fd, 0);
        bool failed = false;
        char buf[8];
        struct stat st;
        switch (kind) {
            case HostCall::Read: failed = Box_read(fd, buf, 1) < 0; break;
            case HostCall::Write: failed = Box_write(fd, "9", 1) < 0; break;
            case HostCall::Fstat: failed = Box_fstat(fd, &st) != 0; break;
            case HostCall::Fchmod: failed = Box_fchmod(fd, 0644) != 0; break;
            case HostCall::Fsync: failed = Box_fsync(fd) != 0; break;
            case HostCall::Close: {
                failed = Box_close(fd) != 0 && errno == EIO;
                // The descriptor is released either way.
                EXPECT_EQ(fcntl(fd, F_GETFD), -1);
                return failed;
            }
            default: ADD_FAILURE() << "no probe";
        }
        failed = failed && errno == EIO;
        close(fd);
        return failed;
    };

    const HostCall kinds[] = {HostCall::Open,   HostCall::Read,  HostCall::Write,    HostCall::Close,
                              HostCall::Fstat,  HostCall::Fchmod, HostCall::Fsync,   HostCall::FsyncDir,
                              HostCall::Rename, HostCall::Link,  HostCall::Opendir, HostCall::Unlink};
    for (HostCall armed : kinds) {
        Host_ClearFaults();
        Host_SetFault(armed, "/mnt/a", EIO);
        for (HostCall probe : kinds) {
            EXPECT_EQ(fails(probe, "/mnt/a"), probe == armed) << int(armed) << " armed, " << int(probe) << " probed";
            EXPECT_FALSE(fails(probe, "/mnt/b")) << int(armed) << " armed, " << int(probe) << " on another path";
        }
    }
}

TEST(Seam, PassCountLongestPathAndRemoval) {
    TempRoot root;
    FaultReset reset;
    root.write("/mnt/a/sub/file", "x");
    int fd = open(root.path("/mnt/a/sub/file").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    Host_SetFault(HostCall::Write, "/mnt/a", ENOSPC, 2);  // two writes pass, then ENOSPC
    EXPECT_EQ(Box_write(fd, "1", 1), 1);
    EXPECT_EQ(Box_write(fd, "2", 1), 1);
    EXPECT_EQ(Box_write(fd, "3", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    // The longer path decides.
    Host_SetFault(HostCall::Write, "/mnt/a/sub", EROFS);
    EXPECT_EQ(Box_write(fd, "4", 1), -1);
    EXPECT_EQ(errno, EROFS);
    Host_SetFault(HostCall::Write, "/mnt/a/sub", 0);
    EXPECT_EQ(Box_write(fd, "5", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    Host_SetFault(HostCall::Write, "/mnt/a", 0);
    EXPECT_EQ(Box_write(fd, "6", 1), 1);
    // The old write-error control is the write and fsync entries of the table.
    Host_SetWriteError("/mnt/a", EIO);
    EXPECT_EQ(Box_write(fd, "7", 1), -1);
    EXPECT_NE(Box_fsync(fd), 0);
    Host_SetWriteError("/mnt/a", 0);
    EXPECT_EQ(Box_fsync(fd), 0);
    close(fd);
    EXPECT_EQ(root.read("/mnt/a/sub/file"), "126");  // written from the start: only the writes that passed
}

// Safe points, in a process of their own (clean-up stops threads for good).
struct Counter {
    std::atomic<unsigned long> turns{0};
};

void* sleeper(void* p) {
    for (;;) {
        static_cast<Counter*>(p)->turns++;
        Host_SleepMs(1);
    }
    return nullptr;
}

BKNI_MutexHandle g_mutex;
std::atomic<bool> g_release{false};
std::atomic<bool> g_holding{false};

// Sleeps while holding a platform mutex until told to let it go.
void* holder(void* p) {
    BKNI_AcquireMutex(g_mutex);
    g_holding = true;
    while (!g_release) {
        static_cast<Counter*>(p)->turns++;
        Host_SleepMs(1);
    }
    BKNI_ReleaseMutex(g_mutex);
    for (;;) {
        static_cast<Counter*>(p)->turns++;
        Host_SleepMs(1);
    }
    return nullptr;
}

int g_pipe[2];
std::atomic<int> g_read_back{0};

// Waits in a read of a line that stays silent until the end.
void* reader(void*) {
    char c;
    if (Box_read(g_pipe[0], &c, 1) == 1) g_read_back = 1;  // must never get here
    return nullptr;
}

// Asleep on a notice that is raised only after the stop.
Host_Watched<int> g_watched;
void* watcher(void*) {
    g_watched.Wait([] { return g_watched != 0; }, -1);
    g_read_back = 3;  // must never get here
    return nullptr;
}

std::atomic<bool> g_spin{true};
void* spinner(void* p) {
    while (g_spin) static_cast<Counter*>(p)->turns++;
    Host_SafePoint();
    g_read_back = 2;  // must never get here
    return nullptr;
}

// Exit code 0 when every step held, else the step that failed.
int safe_point_case() {
    Counter a, b, c;
    BKNI_CreateMutex(&g_mutex);
    if (pipe(g_pipe) != 0) return 10;
    pthread_t t;
    Host_CreateThread(&t, sleeper, &a, false);
    Host_CreateThread(&t, holder, &b, false);
    Host_CreateThread(&t, reader, nullptr, false);
    Host_CreateThread(&t, spinner, &c, false);
    Host_CreateThread(&t, watcher, nullptr, false);
    while (!g_holding || a.turns < 5) Host_SleepMs(1);

    // A thread holding a mutex, and one that never reaches a safe point, keep
    // the stop from completing.
    if (Host_StopThreads(200)) return 11;
    g_spin = false;
    if (Host_StopThreads(200)) return 12;  // the holder still holds its mutex
    g_release = true;
    if (!Host_StopThreads(5000)) return 13;

    // Stopped means stopped: no thread turns again, the silent line's reader
    // does not come back when the line speaks, and the mutex is free.
    unsigned long a0 = a.turns, b0 = b.turns;
    if (write(g_pipe[1], "x", 1) != 1) return 14;
    g_watched = 1;
    usleep(100000);
    if (a.turns != a0 || b.turns != b0) return 15;
    if (g_read_back != 0) return 16;
    if (BKNI_TryAcquireMutex(g_mutex) != BERR_SUCCESS) return 17;
    // The stopping thread itself goes on.
    Host_SleepMs(1);
    Host_SafePoint();
    return 0;
}

TEST(SafePoints, StopThreadsWaitsForMutexHoldersAndStopsWaitersForGood) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(safe_point_case()), testing::ExitedWithCode(0), "");
}

}  // namespace

extern "C" void __sanitizer_report_error_summary(const char* summary);

namespace {

// A report whose thread has not yet ended the process (here: one that only
// printed its summary) decides the status: clean-up's Host_Exit(0) must not
// turn it into a success.
TEST(HostExit, ASanitizerReportKeepsTheStatusFromBeingZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            __sanitizer_report_error_summary("SUMMARY: a report of this test");
            Host_Exit(0);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "SUMMARY: a report of this test");
    // Without a report the status is the one asked for.
    EXPECT_EXIT(Host_Exit(3), testing::ExitedWithCode(3), "");
}

}  // namespace
