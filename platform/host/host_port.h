// The host platform's port: what the box's operating system and devices give
// the program, rebuilt on an ordinary Linux host. Knows nothing of songs or
// screens. What tests and tools use to steer the host (clock speed, free space,
// injected faults, control-port verbs, device simulators) is in host_control.h,
// which no program folder includes.
#pragma once

#include <dirent.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <sys/time.h>
#include <time.h>

#include <atomic>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// The box root. Every absolute box path (/mnt, /tmp, /dev, /proc, /sys, /etc)
// reaches the file system through Box_Path, which puts it under the root. On the
// box the root is "/"; on the host the environment variable KX20_BOX_ROOT names
// it (read here only), or a test sets it with Box_SetRoot before anything else.

// Sets the root and lays out its fixed skeleton (tmp/, dev/, mnt/net1/vod_tarn
// and the /mnt/vod_tarn link to it). Returns 0, or -1 when the folder is unusable.
int Box_SetRoot(const char* dir);
// The root in force ("" until set). The first call reads KX20_BOX_ROOT.
const char* Box_Root();
// An absolute box path mapped under the root; a relative path is left as it is.
std::string Box_Path(const char* box_path);
inline std::string Box_Path(const std::string& p) { return Box_Path(p.c_str()); }

// ---------------------------------------------------------------------------
// The OS seam: every file call of the program. Paths are box paths; calls on a
// descriptor apply to the file it was opened on. Each call kind can be made to
// fail per path by the fault table (host_control.h); results and errno are
// those of the system call.
FILE* Box_fopen(const char* path, const char* mode);
int Box_open(const char* path, int flags, int mode = 0);
int Box_access(const char* path, int amode);
// True when something exists at the box path (Box_access with F_OK).
bool Box_Exists(const char* path);
int Box_stat(const char* path, struct stat* st);
int Box_unlink(const char* path);
int Box_rename(const char* from, const char* to);
int Box_link(const char* from, const char* to);
int Box_mkdir(const char* path, int mode);
// Removes an empty folder (rmdir).
int Box_rmdir(const char* path);
DIR* Box_opendir(const char* path);
int Box_statfs(const char* path, struct statfs* st);
// A read may wait (a serial line, a FIFO): the thread counts as stopped while
// it waits (see the safe points below).
ssize_t Box_read(int fd, void* data, size_t size);
ssize_t Box_pread(int fd, void* data, size_t size, off_t offset);  // a Read call kind
ssize_t Box_write(int fd, const void* data, size_t size);
int Box_close(int fd);
int Box_fstat(int fd, struct stat* st);
int Box_fchmod(int fd, mode_t mode);
int Box_fsync(int fd);
// fsync of a directory (after a rename in it): 0, or -1 when it cannot be
// opened or flushed.
int Box_fsyncdir(const char* path);
// sync() of the box: flushes only the file system that holds the root.
void Box_sync();
// Device requests (ioctl) on a descriptor: on the host only the optical
// drive's CD-ROM requests are answered (host_control.h); others are -1 ENOTTY.
int Box_ioctl(int fd, unsigned long request, unsigned long arg);
inline int Box_ioctl(int fd, unsigned long request, void* arg) {
    return Box_ioctl(fd, request, reinterpret_cast<unsigned long>(arg));
}
// mount(2) and umount2(2) of box paths; on the host only the optical drive
// mounts (iso9660, read-only). -1 with errno on failure.
int Box_mount(const char* source, const char* target, const char* fstype, unsigned long flags, const void* data);
int Box_umount2(const char* target, int flags);

// ---------------------------------------------------------------------------
// The one shell hook: every system() of the program goes here. The command line
// is appended to <root>/tmp/shell.log; nothing runs on the host. File-only
// commands (echo > file, cp, mv, rm, mkdir, touch, sync) are carried out inside
// the root, and mknod of a character device makes a FIFO in its place; mount,
// network set-up, daemons and kill are only recorded unless a simulator was
// registered for them. Returns a system()-style status (0 = ok).
int Box_System(const char* command);
// One argument quoted for a command line built from outside text.
std::string Box_ShellQuote(const std::string& arg);
// The words of a command line as the hook splits them (quotes removed).
std::vector<std::string> Box_ShellSplit(const std::string& line);
// A command run without a shell: each word is one argument, whatever it holds.
// Logged to <root>/tmp/shell.log with every word quoted (Box_ShellSplit of the
// line gives the words back) and simulated as Box_System would simulate it.
// Returns a system()-style status; an empty argv or name is 127.
int Box_System_Argv(const std::vector<std::string>& argv);

// Interface control requests (SIOCSIFADDR, SIOCSIFFLAGS) on a socket. The host
// never applies them: each is logged to <root>/tmp/shell.log as the words
// "ioctl" REQUEST INTERFACE VALUE, quoted as Box_System_Argv quotes them, and
// answered 0. Another request, or a descriptor that is not open, is -1 with errno.
struct ifreq;
int Box_InterfaceRequest(int fd, unsigned long request, struct ifreq* ifr);

// ---------------------------------------------------------------------------
// The host clock. Every sleep and every read of the time of day goes through it.
// Setting the box's system time moves an offset, never the host clock.
uint64_t Host_MonotonicUs();           // box microseconds since an arbitrary start
uint32_t Host_MonotonicMs();
void Host_SleepUs(uint64_t us);         // box microseconds
void Host_SleepMs(uint32_t ms);
int Host_GetTimeOfDay(struct timeval* tv);
int Host_SetTimeOfDay(const struct timeval* tv);
time_t Host_Time(time_t* out);

// ---------------------------------------------------------------------------
// Notices: a thread that waits for shared words to change sleeps on their
// notice instead of polling them; every store to a watched word raises it. A
// wait is a safe point, bounded in box time (the clock's speed applies).
class Host_Notice {
public:
    constexpr Host_Notice() = default;
    Host_Notice(const Host_Notice&) = delete;
    Host_Notice& operator=(const Host_Notice&) = delete;
    // Wakes every thread waiting on the notice.
    void Raise();
    // Waits until done() holds or box_ms pass (negative: no bound); returns
    // done() as last seen.
    template <typename Done>
    bool Wait(Done done, int64_t box_ms) {
        const uint64_t end = box_ms < 0 ? UINT64_MAX : Host_MonotonicUs() + uint64_t(box_ms) * 1000u;
        for (;;) {
            const uint64_t seen = Raised();
            if (done()) return true;
            if (!WaitPast(seen, end)) return done();
        }
    }

private:
    uint64_t Raised();
    // False when the end passed before a raise after `seen`.
    bool WaitPast(uint64_t seen, uint64_t end_box_us);
    pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond_ = PTHREAD_COND_INITIALIZER;
    uint64_t raised_ = 0;  // under mutex_
};

// An atomic word whose stores raise a notice (its own, or one it shares with
// other words a waiter looks at together).
template <typename T>
class Host_Watched {
public:
    constexpr Host_Watched(T value = T(), Host_Notice* notice = nullptr) : value_(value), shared_(notice) {}
    Host_Watched(const Host_Watched&) = delete;
    Host_Watched& operator=(const Host_Watched&) = delete;

    T load(std::memory_order order = std::memory_order_seq_cst) const { return value_.load(order); }
    operator T() const { return value_.load(); }
    void store(T value, std::memory_order order = std::memory_order_seq_cst) {
        if (!tracing_.load(std::memory_order_acquire)) {
            value_.store(value, order);
        } else {
            TraceLock lock(this);
            if (trace_) trace_(trace_context_, value);
            value_.store(value, order);
        }
        notice().Raise();
    }
    T operator=(T value) {
        store(value);
        return value;
    }
    T exchange(T value, std::memory_order order = std::memory_order_seq_cst) {
        T old;
        if (!tracing_.load(std::memory_order_acquire)) {
            old = value_.exchange(value, order);
        } else {
            TraceLock lock(this);
            if (trace_) trace_(trace_context_, value);
            old = value_.exchange(value, order);
        }
        notice().Raise();
        return old;
    }
    bool compare_exchange_strong(T& expected, T desired, std::memory_order order = std::memory_order_seq_cst) {
        bool done;
        if (!tracing_.load(std::memory_order_acquire)) {
            done = value_.compare_exchange_strong(expected, desired, order);
        } else {
            // Every change is made under the trace lock: the word cannot move
            // between the look and the store.
            TraceLock lock(this);
            T seen = value_.load(order);
            done = seen == expected;
            if (!done) {
                expected = seen;
            } else {
                if (trace_) trace_(trace_context_, desired);
                value_.store(desired, order);
            }
        }
        if (done) notice().Raise();
        return done;
    }
    Host_Notice& notice() { return shared_ ? *shared_ : own_; }
    // Waits until done() holds or box_ms pass; see Host_Notice::Wait.
    template <typename Done>
    bool Wait(Done done, int64_t box_ms) {
        return notice().Wait(done, box_ms);
    }

    // A test's record of every value stored, in the order of the stores, for
    // states too short to be seen by a waiter: while a trace is set, every
    // change is made under its lock, and trace(context, value) runs in the
    // storing thread just before the value can be seen (a thread that sees a
    // value finds it traced). It must take no lock a thread holds while it
    // stores the word. Null ends it; no call runs after that returns.
    void Trace(void (*trace)(void* context, T value), void* context) {
        if (!trace) tracing_.store(false);
        {
            TraceLock lock(this);
            trace_ = trace;
            trace_context_ = context;
        }
        if (trace) tracing_.store(true);
    }

private:
    struct TraceLock {
        explicit TraceLock(Host_Watched* w) : w_(w) { pthread_mutex_lock(&w_->trace_mutex_); }
        ~TraceLock() { pthread_mutex_unlock(&w_->trace_mutex_); }
        TraceLock(const TraceLock&) = delete;
        TraceLock& operator=(const TraceLock&) = delete;
        Host_Watched* w_;
    };

    std::atomic<T> value_;
    Host_Notice* shared_;
    Host_Notice own_;
    std::atomic<bool> tracing_{false};
    pthread_mutex_t trace_mutex_ = PTHREAD_MUTEX_INITIALIZER;
    void (*trace_)(void*, T) = nullptr;  // under trace_mutex_
    void* trace_context_ = nullptr;
};

// ---------------------------------------------------------------------------
// Threads. Asks for real-time round-robin when asked to, and falls back to the
// default policy when the host refuses it. Returns 0 or an errno value. Box
// threads (the program's) stop at their safe points when clean-up asks them
// to; service threads (the platform's simulators, the signal thread) run on until
// the process ends.
enum class HostThreadKind { Box, Service };
int Host_CreateThread(pthread_t* out, void* (*body)(void*), void* arg, bool realtime_rr,
                      HostThreadKind kind = HostThreadKind::Box);

// Safe points. Clean-up calls Host_StopThreads: from then on every other box
// thread (the main thread included) stops for good at its next safe point,
// unless it holds a platform mutex (it stops at the first safe point after the
// release). Sleeps, event waits, Box_read, Box_open/Box_fopen, Box_pread,
// Box_write, Box_fsync and Host_SafePoint are safe points; a thread sleeping or waiting in one counts as
// stopped. Host_StopThreads waits at most max_ms of real time and returns true
// when every other box thread has stopped.
bool Host_StopThreads(uint32_t max_ms);
void Host_SafePoint();
// Stops the calling thread for good, counted as stopped (a second clean-up).
[[noreturn]] void Host_StopThisThread();
// Fault-signal handlers: marks the calling thread stopped. Async-signal-safe.
void Host_MarkThisThreadStopped();
// Platform mutexes count their holders, so no thread stops holding one; a
// program lock that clean-up may need calls these around its hold as well.
void Host_LockTaken();
void Host_LockReleased();

// One turn of the main loop (counted; the control-port verb "turns" reads the
// count) and a safe point.
void Host_LoopTurn();
// A key handed to the loops by the input snapshot (counted with the last one;
// the control-port verb "keys" of the IR receiver reports them).
void Host_KeyGiven(unsigned key);

// What the program shows of its own work for tests to look at (read through
// host_control.h). One step at a named point of the program, three numbers of the point's own
// meaning: handed to the watcher a test set for the point, in the reporting
// thread; without one it costs a look at a word.
void Host_StepSeen(const char* point, int a, int b, int c);

// ---------------------------------------------------------------------------
// Network peers. The box's fixed TCP/UDP ports (FTP 21, the directory server,
// the phone remote, the pad file service, the drinks server) as the host maps
// them; a port the map does not name is itself. Sockets are the OS's own.
int Box_Port(int port);

// ---------------------------------------------------------------------------
// The system's random source (/dev/urandom): size bytes into out. 0, or -1
// when the source cannot be read (out then holds nothing to rely on).
int Host_RandomBytes(void* out, size_t size);

// ---------------------------------------------------------------------------
// System V shared memory. On the host the box's fixed key would be shared by
// every box under test and outlive it, so the segment is private to the process
// and removed when it is detached. Same results as shmget/shmat/shmdt.
int Box_shmget(int key, size_t size, int flags);
void* Box_shmat(int id);
int Box_shmdt(const void* address);

// ---------------------------------------------------------------------------
// Ends the process with the status. Other threads may still run, so static
// destructors must not run under them: stdio is flushed and the process leaves.
// When a sanitizer has reported an error, the report finishes and its status
// ends the process instead.
[[noreturn]] void Host_Exit(int status);
