// Between the modules of the host layer only.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

// Registers the mount, ntfs-3g and umount simulators (mount.cpp); the shell
// hook calls it once, before the first command or registration.
void Host_Mount_Install();
// Registers the iwlist, ifconfig, udhcpc and iwconfig simulators (network_sim.cpp).
void Host_Network_Install();

// A wait of a box thread (sleep, event, blocking read) is a safe point: between
// the two calls the thread counts as stopped, and it stops for good on the way
// out when clean-up asked for it meanwhile (threads.cpp).
void Host_Wait_Begin();
void Host_Wait_End();

// Runs the hooks of Host_AtFirstLoopTurn (observations.cpp); the first main-loop
// turn calls it once.
void Host_RunFirstTurnHooks();
// Runs the hook of Host_AtEveryLoopTurn; every main-loop turn calls it.
void Host_RunEveryTurnHook();

// Box paths beneath the root (in_root.cpp): links and ".." never lead out of
// it. Relative paths, and every path when the root is "/", go to the system as
// they are. Box_SetRoot hands the new root's host folder over.
void Host_InRoot_SetRoot(const char* host_dir);
// open() of a box path (O_CLOEXEC added); -1 with errno.
int Host_OpenInRoot(const char* box_path, int flags, mode_t mode = 0);
// The folder holding the path's last name, as an O_PATH descriptor the caller
// closes (AT_FDCWD for a relative path), and that name ("." when the path names
// a folder by "/", "." or ".."); -1 with errno.
int Host_ParentInRoot(const char* box_path, std::string* name);

// close() that leaves errno as the failed call before it set it.
inline void Host_CloseKeepingErrno(int fd) {
    int saved = errno;
    close(fd);
    errno = saved;
}

// call(dir, name) on the box path's last name in its folder resolved beneath
// the root; -1 with errno when the folder cannot be resolved.
template <typename Call>
int Host_AtParent(const char* box_path, Call call) {
    std::string name;
    int dir = Host_ParentInRoot(box_path, &name);
    if (dir < 0 && dir != AT_FDCWD) return -1;
    int rc = call(dir, name.c_str());
    if (dir >= 0) Host_CloseKeepingErrno(dir);
    return rc;
}

// The mount simulation's two halves (mount.cpp): shows the tree <root><device>.d
// at the box folder dir and lists it in the mount tables with mtab_rest after
// the two names; takes it away again (by device or folder). 0, or an errno value
// (ENOENT no tree or folder, EBUSY either already mounted, EINVAL not mounted).
int Host_MountTree(const std::string& device, const std::string& dir, const std::string& mtab_rest);
int Host_UnmountTree(const std::string& device_or_dir);
bool Host_IsMounted(const std::string& device_or_dir);

// Host folders a read-only mount shows (storage.cpp): calls that would change
// anything at or under one fail with EROFS.
void Host_SetReadOnlyTree(const std::string& host_dir, bool read_only);
// True (errno EROFS) when the box path lies in such a folder.
bool Host_ReadOnlyPath(const char* box_path);

// The optical drive (cdrom.cpp): its control-port verb, registered at the first
// main-loop turn; Box_SetRoot puts the drive back to its first state.
void Host_Cdrom_Install();
void Host_Cdrom_Reset();
// The fault table of the seam for calls kept outside storage.cpp: true (errno
// set) when the call fails.
enum class HostCall;
bool Host_Faulted(HostCall call, const std::string& host_path);
bool Host_FdFaulted(HostCall call, int fd);
// The descriptor's file (/proc/self/fd), "" when unknown (storage.cpp).
std::string Host_FdPath(int fd);
