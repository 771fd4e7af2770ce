// Host platform layer: what the box's operating system and devices give the
// program, rebuilt on an ordinary Linux host. Knows nothing of songs or screens.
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

#include <functional>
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

// File calls on box paths.
FILE* Box_fopen(const char* path, const char* mode);
int Box_open(const char* path, int flags, int mode = 0);
int Box_access(const char* path, int amode);
int Box_stat(const char* path, struct stat* st);
int Box_unlink(const char* path);
int Box_rename(const char* from, const char* to);
int Box_mkdir(const char* path, int mode);
DIR* Box_opendir(const char* path);
int Box_statfs(const char* path, struct statfs* st);
// Writes and flushes of descriptors opened on box paths. They pass through the
// storage answers below, so a test can make a disk full or failing.
ssize_t Box_write(int fd, const void* data, size_t size);
int Box_fsync(int fd);
// sync() of the box: flushes the file system that holds the root.
void Box_sync();

// Storage answers a test sets per box path (the longest matching path wins).
// Free space: Box_statfs under the path reports free_bytes of total_bytes, and
// bytes written through Box_write under it use the free space up; a write past
// it fails with ENOSPC. A negative free_bytes removes the answer.
void Host_SetFreeSpace(const char* box_path, long long free_bytes, long long total_bytes);
// Every Box_write and Box_fsync under the path fails with the error (an errno
// value); 0 removes it.
void Host_SetWriteError(const char* box_path, int error);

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

// mount, ntfs-3g and umount are simulated by the host: "mount [-t T] [-o O]
// /dev/sdX1 /mnt/netK" makes <root>/mnt/netK show the tree prepared at
// <root>/dev/sdX1.d/ and adds the line to <root>/etc/mtab; umount (of the device
// or the mount point) undoes both. A device with the marker file
// <root>/dev/sdX1.ntfs mounts only through ntfs-3g, any other only through
// mount. A missing tree, mount point, or a busy device or point fails (32).
//
// A simulator for one command name: receives the words (argv[0] is the name)
// and returns the exit code. Registered by the host modules that simulate a
// device (mount of a prepared disk tree, ...).
using Box_ShellSimulator = std::function<int(const std::vector<std::string>& argv)>;
void Box_Shell_Register(const char* name, Box_ShellSimulator sim);

// ---------------------------------------------------------------------------
// The host clock. Every sleep and every read of the time of day goes through it.
// A speed factor (KX20_CLOCK_SPEED, or Host_SetClockSpeed) makes waits pass
// faster; setting the box's system time moves an offset, never the host clock.
void Host_SetClockSpeed(double factor);
double Host_ClockSpeed();
uint64_t Host_MonotonicUs();           // box microseconds since an arbitrary start
uint32_t Host_MonotonicMs();
void Host_SleepUs(uint64_t us);         // box microseconds
void Host_SleepMs(uint32_t ms);
int Host_GetTimeOfDay(struct timeval* tv);
int Host_SetTimeOfDay(const struct timeval* tv);
time_t Host_Time(time_t* out);

// ---------------------------------------------------------------------------
// Threads. Asks for real-time round-robin when asked to, and falls back to the
// default policy when the host refuses it. Returns 0 or an errno value.
int Host_CreateThread(pthread_t* out, void* (*body)(void*), void* arg, bool realtime_rr);

// ---------------------------------------------------------------------------
// The control port: a Unix stream socket <root>/tmp/kx20.ctl taking one text
// line per request, "verb arguments", and answering one line. Platform modules
// register their verbs ("ir", "shot", ...); the server thread starts with the
// first registration.
using Host_ControlHandler = std::function<std::string(const std::string& args)>;
void Host_Control_Register(const char* verb, Host_ControlHandler handler);
std::string Host_Control_Path();
// Client side, for tests and tools: sends one line, returns the answer line
// (without the newline), or "error: ..." when the port cannot be reached.
std::string Host_Control_Request(const std::string& socket_path, const std::string& line);

// ---------------------------------------------------------------------------
// System V shared memory. On the host the box's fixed key would be shared by
// every box under test and outlive it, so the segment is private to the process
// and removed when it is detached. Same results as shmget/shmat/shmdt.
int Box_shmget(int key, size_t size, int flags);
void* Box_shmat(int id);
int Box_shmdt(const void* address);

// ---------------------------------------------------------------------------
// Ends the process with the status. Other threads are still running, so static
// destructors must not run under them: stdio is flushed and the process leaves.
[[noreturn]] void Host_Exit(int status);
