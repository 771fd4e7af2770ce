// Test controls of the host platform: what tests, tools and the platform's own
// simulators use to steer the host. No program folder includes this header.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host_port.h"

// ---------------------------------------------------------------------------
// Clock speed: a factor (KX20_CLOCK_SPEED, or Host_SetClockSpeed) makes box time
// pass faster than host time; every wait of the box and of the simulators
// follows it.
void Host_SetClockSpeed(double factor);
double Host_ClockSpeed();
// Real (host) microseconds for an interval of box microseconds at the speed in force.
uint64_t Host_RealUs(uint64_t box_us);

// ---------------------------------------------------------------------------
// Port map: Box_Port(port) gives `mapped` (KX20_PORT_MAP "21=2121,7603=17603"
// sets the first map of a running box). mapped 0 removes the entry.
void Host_MapPort(int port, int mapped);

// ---------------------------------------------------------------------------
// Random source: seeded, Host_RandomBytes gives a fixed sequence from the seed
// (KX20_RANDOM_SEED=<decimal> sets it for a running box); not seeded, the
// system's source again. The same seed gives the same bytes in every process.
void Host_SeedRandom(bool seeded, uint64_t seed = 0);

// ---------------------------------------------------------------------------
// Storage answers a test sets per box path (the longest matching path wins).
// Free space: Box_statfs under the path reports free_bytes of total_bytes, and
// bytes written through Box_write under it use the free space up; a write past
// it fails with ENOSPC. A negative free_bytes removes the answer.
void Host_SetFreeSpace(const char* box_path, long long free_bytes, long long total_bytes);
// Every Box_write and Box_fsync under the path fails with the error (an errno
// value); 0 removes it.
void Host_SetWriteError(const char* box_path, int error);

// The fault table: one entry per call kind and box path (the longest matching
// path of the kind wins). A call of that kind on a path at or under it passes
// `pass` times, then fails with the errno value. error 0 removes the entry.
// For descriptor calls the path is the file the descriptor was opened on; for
// Rename and Link the path of either name matches; Sync matches the root;
// Ioctl the device the descriptor was opened on, Mount and Umount the mount point.
enum class HostCall { Open, Read, Write, Close, Fstat, Fchmod, Fsync, FsyncDir, Rename, Link, Opendir, Sync, Unlink,
                      Ioctl, Mount, Umount };
void Host_SetFault(HostCall call, const char* box_path, int error, int pass = 0);
// A death point in the same table: the call that would fail ends the process
// at once (_exit with kHostDeathStatus), as a power cut between two calls would,
// for tests that run the box in a child process.
constexpr int kHostDeathStatus = 86;
void Host_SetDeathPoint(HostCall call, const char* box_path, int pass = 0);
void Host_ClearFaults();
// Calls of a kind that reached the seam since the start (faulted ones included).
unsigned long Host_SeamCalls(HostCall call);

// Box paths are resolved beneath the root by openat2 where the kernel has it;
// on, the component walk that stands in for it on older kernels does it instead.
void Host_UseComponentWalk(bool on);

// ---------------------------------------------------------------------------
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
// The same for a command that prints: what it appends to `out` is its standard
// output, which a redirection of the command line ("> file") writes.
using Box_ShellPrinter = std::function<int(const std::vector<std::string>& argv, std::string& out)>;
void Box_Shell_RegisterPrinter(const char* name, Box_ShellPrinter sim);
// An empty function removes the simulator of the name (the host's own handling
// of cp, rm, ... applies again).

// The network tools answer from files a test writes in the root:
// - "iwlist IF scan" prints /sim/iwlist/IF (missing: status 1, nothing printed);
// - "ifconfig IF" prints /sim/ifconfig/IF (missing: the interface's first line
//   without an address); ifconfig with further words is only recorded;
// - "udhcpc ... -i IF" takes the lease /sim/dhcp/IF (an address): the address
//   goes into /sim/ifconfig/IF and the status is 0; no lease is status 1;
// - "iwconfig IF essid NAME [key PASS]" joins the network /sim/wifi/NAME whose
//   content is its password (empty for an open one): /sys/class/net/IF/operstate
//   becomes "up", or "down" for a wrong password; a name without such a file
//   leaves the state alone. Other iwconfig lines are only recorded.
// wpa_supplicant, brctl, killall, route, sed and sh are only recorded.

// ---------------------------------------------------------------------------
// The optical drive. <root>/dev/sr0 present is a drive; its disc is the image
// beside it, <root>/dev/sr0.iso (2048-byte sectors) or <root>/dev/sr0.cue with
// its raw 2352-byte .bin (tracks MODE1/2352, MODE2/2352 or AUDIO), unless
// another image was loaded. Box_ioctl answers the CD-ROM requests from it,
// Box_mount of /dev/sr0 as iso9660 shows the image's tree read-only (names in
// lower case without ";1", as Linux shows a disc without Rock Ridge or Joliet;
// the files of form-2 extents hold zeros of their size), through the mount
// simulation above. The control-port verb "cdrom" does the same as these:
//   cdrom tray open|close   cdrom load <box path>|none|default
//   cdrom fail <lba>...|none   cdrom notready on|off   cdrom state
// The drive's state is under one lock; Box_SetRoot resets it.
void Host_Cdrom_SetTray(bool open);
bool Host_Cdrom_TrayOpen();
// A box path of an image, "" the default image beside the node, nullptr no disc.
void Host_Cdrom_Load(const char* box_image);
// Raw reads (CDROMREADRAW) of these logical blocks fail with EIO.
void Host_Cdrom_FailReads(const std::vector<uint32_t>& lbas);
// The drive reports CDS_DRIVE_NOT_READY while on.
void Host_Cdrom_SetNotReady(bool on);
// Requests of the number answered or refused since the last reset.
unsigned long Host_Cdrom_Requests(unsigned long request);
// "tray open|closed disc <image>|none mounted 0|1 reads <n>".
std::string Host_Cdrom_State();

// ---------------------------------------------------------------------------
// The control port: a Unix stream socket <root>/tmp/kx20.ctl taking one text
// line per request, "verb arguments", and answering one line. Platform modules
// register their verbs ("ir", "shot", "turns", ...); the server thread starts
// with the first registration. One client at a time: a line longer than 4096
// bytes is answered "error: line too long" and ends the connection; a client
// that sends nothing for 2 s of real time is disconnected.
using Host_ControlHandler = std::function<std::string(const std::string& args)>;
void Host_Control_Register(const char* verb, Host_ControlHandler handler);
std::string Host_Control_Path();
// Client side, for tests and tools: sends one line, returns the answer line
// (without the newline), or "error: ..." when the port cannot be reached.
std::string Host_Control_Request(const std::string& socket_path, const std::string& line);

// Main-loop turns counted by Host_LoopTurn.
unsigned long Host_LoopTurns();
// "N LAST": the keys counted by Host_KeyGiven and the last one.
std::string Host_KeysGiven();

// The watcher of the steps of one point of Host_StepSeen; null removes it. It
// runs in the reporting thread, under whatever lock the program holds there.
using Host_StepWatcher = void (*)(int a, int b, int c);
void Host_WatchSteps(const char* point, Host_StepWatcher watcher);

// The host box (tools/kx20-hostbox) adds to the product the control verbs of
// its own: hooks run once on the main thread at its first main-loop
// turn, before the turn is counted, so they are in place when "turns" answers.
// Safe to call before main (from a static initialiser); at most 8 hooks.
void Host_AtFirstLoopTurn(void (*hook)());
// One hook of the host box run on the main thread at every main-loop turn,
// after the first-turn hooks (a control verb's work that must not race the
// loop); null removes it.
void Host_AtEveryLoopTurn(void (*hook)());
