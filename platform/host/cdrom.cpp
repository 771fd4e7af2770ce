// The optical drive /dev/sr0: CD-ROM requests answered from a disc image, the
// iso9660 mount of its file system, and the "cdrom" control verb. The drive's
// state (tray, loaded image, failing blocks, counters) is under one lock: the
// main loop, the player thread and the control port all reach it.
#include <cdio/bytesex.h>
#include <cdio/iso9660.h>
#include <cdio/xa.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "host.h"
#include "host_control.h"
#include "host_private.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNode = "/dev/sr0";
constexpr const char* kMountDevice = "/dev/sr0";
// A raw block is 12 sync bytes, a 4-byte header, 2048 data bytes and, in mode 1, 288 bytes of
// check data.
constexpr uint32_t kRaw = 2352;
constexpr uint32_t kCooked = 2048;

struct Track {
    int number;
    bool audio;
    int mode;        // 1 or 2 for data tracks
    // Counted from the start of the image file, without the 150 blocks that disc addresses put
    // before it.
    uint32_t lba;    // first block
};

// A disc as the drive sees it: its tracks, the lead-out and where its blocks lie.
struct Disc {
    std::string image;  // host path of the .iso or .cue
    std::string data;   // host path of the blocks (.iso or .bin)
    bool raw = false;   // 2352-byte blocks (.bin) or 2048 (.iso)
    std::vector<Track> tracks;
    uint32_t leadout = 0;
};

// The single drive's state. Functions ending in _locked expect the caller to hold the mutex, which
// is not recursive: they must not call the Host_Cdrom_ functions, which take it themselves.
struct Drive {
    std::mutex mutex;
    bool tray_open = false;
    bool not_ready = false;
    // Together with loaded this gives three cases: true means the default image, false with a path
    // means that image, false with "" means an empty drive.
    bool loaded_default = true;     // the image beside the node
    std::string loaded;             // box path of a loaded image, "" none
    std::set<uint32_t> failing;
    // Counts per ioctl request code, including requests answered with an error.
    std::map<unsigned long, unsigned long> requests;
    unsigned long reads = 0;
    long last_read = -1;  // LBA of the last raw read, -1 none
    // Lets a later mount of the same unchanged image reuse the tree; empty forces a new
    // extraction.
    std::string extracted_id;       // the image whose tree sr0.d holds
    std::string read_only_tree;     // host folder of the mounted tree, "" none
};

// Moves the read-only mark from the old tree to the new one, so the drive marks one folder at a
// time; an empty tree just lifts the mark.
void set_read_only_locked(Drive& d, const std::string& tree) {
    if (!d.read_only_tree.empty()) Host_SetReadOnlyTree(d.read_only_tree, false);
    d.read_only_tree = tree;
    if (!tree.empty()) Host_SetReadOnlyTree(tree, true);
}

Drive& drive() {
    static Drive d;
    return d;
}

// 75 blocks make a second, so 00:02:00 gives 150. The 150-block offset of disc addresses is left
// in: cue times are already relative to the file, and CDROMREADRAW subtracts it itself.
uint32_t msf_to_lba(int m, int s, int f) { return uint32_t((m * 60 + s) * 75 + f); }

// Reads the cue sheet line by line. A TRACK line opens a track and its INDEX 01 line completes it,
// so a track without INDEX 01 never reaches the list. Returns false without a quoted FILE name, a
// complete track or a readable block file.
bool parse_cue(const std::string& cue_host, Disc* out) {
    std::ifstream in(cue_host);
    if (!in) return false;
    std::string line, bin;
    Track current{};
    bool in_track = false;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string word;
        w >> word;
        if (word == "FILE") {
            size_t a = line.find('"'), b = line.rfind('"');
            if (a == std::string::npos || b <= a) return false;
            bin = line.substr(a + 1, b - a - 1);
        } else if (word == "TRACK") {
            std::string kind;
            w >> current.number >> kind;
            // "MODE2/2352" gives mode 2 and other kinds mode 1. Audio tracks get 1 as well, but
            // disc_status looks at the mode of data tracks only.
            current.audio = kind == "AUDIO";
            current.mode = kind.rfind("MODE2", 0) == 0 ? 2 : 1;
            in_track = true;
        } else if (word == "INDEX" && in_track) {
            int index = 0;
            std::string at;
            w >> index >> at;
            int m = 0, s = 0, f = 0;
            // INDEX 00, the pregap, is passed over with in_track still set, so that the INDEX 01
            // after it sets the start.
            if (index != 1 || sscanf(at.c_str(), "%d:%d:%d", &m, &s, &f) != 3) continue;
            current.lba = msf_to_lba(m, s, f);
            out->tracks.push_back(current);
            in_track = false;
        }
    }
    if (bin.empty() || out->tracks.empty()) return false;
    // The FILE name is taken relative to the cue sheet's folder.
    out->data = (fs::path(cue_host).parent_path() / bin).string();
    out->raw = true;
    std::error_code ec;
    auto size = fs::file_size(out->data, ec);
    if (ec) return false;
    // The division drops an incomplete last block, so blocks below the lead-out lie wholly in the
    // file.
    out->leadout = uint32_t(size / kRaw);
    return true;
}

// The disc in the drive, read from its image; false when there is none. Under the lock.
bool disc_locked(Drive& d, Disc* out) {
    std::string box;
    // Nothing is cached: the image is looked up and measured at each call, so a file placed in or
    // removed from /dev shows at the next request. The .iso wins when both files exist.
    if (d.loaded_default) {
        std::error_code ec;
        if (fs::exists(Box_Path("/dev/sr0.iso"), ec)) box = "/dev/sr0.iso";
        else if (fs::exists(Box_Path("/dev/sr0.cue"), ec)) box = "/dev/sr0.cue";
        else return false;
    } else {
        box = d.loaded;
        if (box.empty()) return false;
    }
    out->image = Box_Path(box);
    // The ending alone tells the kinds apart; anything but ".cue" is taken as plain 2048-byte
    // blocks.
    if (box.size() > 4 && box.compare(box.size() - 4, 4, ".cue") == 0) return parse_cue(out->image, out);
    std::error_code ec;
    auto size = fs::file_size(out->image, ec);
    if (ec) return false;
    out->data = out->image;
    // An .iso has no track list, so it stands as one mode-1 data track from block 0.
    out->tracks = {Track{1, false, 1, 0}};
    out->leadout = uint32_t(size / kCooked);
    return true;
}

bool has_data_track(const Disc& disc) {
    for (auto& t : disc.tracks)
        if (!t.audio) return true;
    return false;
}

// Mixed content takes precedence; otherwise a single mode-2 data track is enough to report an XA
// disc.
int disc_status(const Disc& disc) {
    bool audio = false, data = false, xa = false;
    for (auto& t : disc.tracks) {
        if (t.audio) audio = true;
        else data = true;
        if (!t.audio && t.mode == 2) xa = true;
    }
    if (audio && data) return CDS_MIXED;
    if (audio) return CDS_AUDIO;
    return xa ? CDS_XA_2_1 : CDS_DATA_1;
}

// Finds the last track starting at or before lba, which relies on the tracks lying in rising
// order. Null means lba comes before the first track.
const Track* track_of(const Disc& disc, uint32_t lba) {
    const Track* found = nullptr;
    for (auto& t : disc.tracks)
        if (t.lba <= lba) found = &t;
    return found;
}

// One raw block: the image's own for a .bin, built as a mode-1 block for an .iso.
int read_raw(const Disc& disc, uint32_t lba, uint8_t* out) {
    if (lba >= disc.leadout) return EIO;
    int fd = open(disc.data.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return EIO;
    ssize_t n;
    if (disc.raw) {
        // off_t is applied before the multiplication, as the byte offset passes 32 bits from block
        // 1826092 on. A short read counts as an error.
        n = pread(fd, out, kRaw, off_t(lba) * kRaw);
        close(fd);
        return n == ssize_t(kRaw) ? 0 : EIO;
    }
    // The check bytes behind the user data stay zero; they are not computed.
    memset(out, 0, kRaw);
    static const uint8_t sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    memcpy(out, sync, 12);
    // Block headers hold the disc address, which runs 150 blocks (two seconds) ahead of the LBA.
    // Block 16 gives f = 166, so minute 0, second 2, frame 16.
    uint32_t f = lba + 150;
    // Headers store decimal digits in half bytes: 16 becomes 0x16.
    auto bcd = [](uint32_t v) { return uint8_t(((v / 10) << 4) | (v % 10)); };
    out[12] = bcd(f / 4500);
    out[13] = bcd((f / 75) % 60);
    out[14] = bcd(f % 75);
    out[15] = 1;
    // The user data follows the 12 sync and 4 header bytes.
    n = pread(fd, out + 16, kCooked, off_t(lba) * kCooked);
    close(fd);
    return n == ssize_t(kCooked) ? 0 : EIO;
}

// The order matters: an open tray hides the not-ready state, and both hide the disc.
int drive_status_locked(Drive& d) {
    if (d.tray_open) return CDS_TRAY_OPEN;
    if (d.not_ready) return CDS_DRIVE_NOT_READY;
    Disc disc;
    return disc_locked(d, &disc) ? CDS_DISC_OK : CDS_NO_DISC;
}

// The answer to one request: the value of ioctl, or -errno.
int answer_locked(Drive& d, unsigned long request, unsigned long arg) {
    Disc disc;
    // The image is only looked up with the tray closed and the drive ready; otherwise disc stays
    // empty, so cases that use its tracks must check present first.
    bool present = !d.tray_open && !d.not_ready && disc_locked(d, &disc);
    switch (request) {
        case CDROM_DRIVE_STATUS:
            return drive_status_locked(d);
        case CDROM_DISC_STATUS:
            // The drive states are returned as values here, not as errors.
            if (d.tray_open) return CDS_TRAY_OPEN;
            if (d.not_ready) return CDS_DRIVE_NOT_READY;
            return present ? disc_status(disc) : CDS_NO_DISC;
        case CDROMCLOSETRAY:
            // The choice of image survives the tray, so closing it brings the same disc back.
            d.tray_open = false;
            return 0;
        case CDROMEJECT:
            // A mounted disc keeps the device busy.
            if (Host_IsMounted(kMountDevice)) return -EBUSY;
            d.tray_open = true;
            return 0;
        case CDROMSTOP:
            return present ? 0 : -ENOMEDIUM;
        case CDROMREADTOCHDR: {
            if (!present) return -ENOMEDIUM;
            auto* h = reinterpret_cast<cdrom_tochdr*>(arg);
            if (!h) return -EFAULT;
            h->cdth_trk0 = uint8_t(disc.tracks.front().number);
            h->cdth_trk1 = uint8_t(disc.tracks.back().number);
            return 0;
        }
        case CDROMREADTOCENTRY: {
            if (!present) return -ENOMEDIUM;
            auto* e = reinterpret_cast<cdrom_tocentry*>(arg);
            if (!e) return -EFAULT;
            uint32_t lba = 0;
            bool audio = false;
            // The lead-out is no entry of the track list; its address is the end of the image and
            // it is reported as a data track.
            if (e->cdte_track == CDROM_LEADOUT) {
                lba = disc.leadout;
            } else {
                auto it = std::find_if(disc.tracks.begin(), disc.tracks.end(),
                                       [&](const Track& t) { return t.number == e->cdte_track; });
                if (it == disc.tracks.end()) return -EINVAL;
                lba = it->lba;
                audio = it->audio;
            }
            e->cdte_adr = 1;
            e->cdte_ctrl = audio ? 0 : CDROM_DATA_TRACK;
            e->cdte_datamode = 0;
            // MSF answers carry the 150-block offset: LBA 0 is reported as 00:02:00. LBA answers
            // do not.
            if (e->cdte_format == CDROM_MSF) {
                uint32_t f = lba + 150;
                e->cdte_addr.msf.minute = uint8_t(f / 4500);
                e->cdte_addr.msf.second = uint8_t((f / 75) % 60);
                e->cdte_addr.msf.frame = uint8_t(f % 75);
            } else if (e->cdte_format == CDROM_LBA) {
                e->cdte_addr.lba = int(lba);
            } else {
                return -EINVAL;
            }
            return 0;
        }
        case CDROMREADRAW: {
            if (!present) return -ENOMEDIUM;
            auto* p = reinterpret_cast<uint8_t*>(arg);
            if (!p) return -EFAULT;
            // The caller's buffer serves both ways: its first three bytes hold minute, second and
            // frame, and the block then overwrites them. It must have room for 2352 bytes.
            uint32_t f = msf_to_lba(p[0], p[1], p[2]);
            // Below 00:02:00 the unsigned subtraction would wrap to a huge block number.
            if (f < 150) return -EINVAL;
            uint32_t lba = f - 150;
            // Counted and remembered before the checks, so reads that fail also show in the state
            // and in "cdrom last".
            ++d.reads;
            d.last_read = long(lba);
            if (d.failing.count(lba) || !track_of(disc, lba)) return -EIO;
            int rc = read_raw(disc, lba, p);
            return rc ? -rc : 0;
        }
        default:
            return -ENOTTY;
    }
}

// Expects a resolved host path. weakly_canonical also resolves the node when its last parts do not
// exist.
bool is_node(const std::string& host_path) {
    std::error_code ec;
    fs::path node = fs::weakly_canonical(Box_Path(kNode), ec);
    return !ec && host_path == node.string();
}

// ---- The file system of the data track, as Linux shows it without extensions.

std::string translated(const char* iso_name) {
    // The translation lower-cases the name and drops the version, as in "README.TXT;1" to
    // "readme.txt". It never lengthens the name, so the source length plus the terminator is
    // enough.
    std::vector<char> out(strlen(iso_name) + 1);
    iso9660_name_translate(iso_name, out.data());
    return out.data();
}

// first_later: the first block after the data track; a file there lies in a
// later (form-2) track and holds zeros of its size, as it cannot be read as a file.
bool extract_dir(iso9660_t* iso, const std::string& iso_dir, const fs::path& host_dir, int depth, uint32_t first_later) {
    // The root is depth 0, so a folder nested nine levels down makes the whole extraction fail.
    // This also ends the recursion on a directory that contains itself.
    if (depth > 8) return false;
    CdioList_t* list = iso9660_ifs_readdir(iso, iso_dir.c_str());
    if (!list) return false;
    bool ok = true;
    std::vector<uint8_t> block(ISO_BLOCKSIZE * 32);
    CdioListNode_t* node;
    _CDIO_LIST_FOREACH(node, list) {
        auto* st = static_cast<iso9660_stat_t*>(_cdio_list_node_data(node));
        std::string raw = st->filename;
        // ISO 9660 names a directory's own entry with a 0 byte and its parent's with a 1 byte;
        // following either would recurse for ever.
        if (raw == "." || raw == ".." || raw.empty() || raw[0] == '\0' || raw[0] == '\1') continue;
        std::string name = translated(raw.c_str());
        // Checked again after translation, since such a name would put the target outside
        // host_dir.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
        fs::path target = host_dir / name;
        std::error_code ec;
        if (st->type == iso9660_stat_s::_STAT_DIR) {
            fs::create_directory(target, ec);
            // The other entries are still extracted, but the false result makes extract_locked
            // discard the tree.
            if (!extract_dir(iso, iso_dir + "/" + raw, target, depth + 1, first_later)) ok = false;
            continue;
        }
        std::ofstream f(target, std::ios::binary | std::ios::trunc);
        // The XA attributes are stored big-endian on the disc.
        bool form2 = st->b_xa && (uint16_from_be(st->xa.attributes) & XA_ATTR_MODE2FORM2);
        if (form2 || uint32_t(st->lsn) >= first_later) {
            f.close();
            // Growing the empty file gives it the right size with zeros as content.
            fs::resize_file(target, st->size, ec);  // the kernel cannot read form-2 blocks as files
            continue;
        }
        uint32_t left = st->size;
        lsn_t lsn = st->lsn;
        while (left > 0) {
            // Reads up to 32 blocks at a time, rounded up. With 70000 bytes left it reads 32
            // blocks and writes 65536 bytes; the remaining 4464 need 3 blocks, of which take
            // writes only the 4464.
            uint32_t blocks = std::min<uint32_t>(32, (left + ISO_BLOCKSIZE - 1) / ISO_BLOCKSIZE);
            long n = iso9660_iso_seek_read(iso, block.data(), lsn, blocks);
            if (n <= 0) {
                ok = false;
                break;
            }
            uint32_t take = std::min<uint32_t>(left, blocks * ISO_BLOCKSIZE);
            f.write(reinterpret_cast<const char*>(block.data()), take);
            left -= take;
            lsn += lsn_t(blocks);
        }
    }
    iso9660_filelist_free(list);
    return ok;
}

// Lays the image's tree out at <root>/dev/sr0.d; false when it has no ISO 9660 file system.
bool extract_locked(Drive& d, const Disc& disc) {
    std::error_code ec;
    auto time = fs::last_write_time(disc.data, ec);
    // Root, image path, size and modification time identify the contents, so an image rewritten in
    // place is extracted anew.
    std::string id = std::string(Box_Root()) + "|" + disc.image + "|" + std::to_string(fs::file_size(disc.data, ec)) +
                     "|" + std::to_string(time.time_since_epoch().count());
    fs::path tree = Box_Path("/dev/sr0.d");
    if (d.extracted_id == id && fs::is_directory(tree, ec)) return true;
    // Forgotten before the old tree goes, so that a failure below cannot leave an id that vouches
    // for a missing or partial tree.
    d.extracted_id.clear();
    set_read_only_locked(d, "");
    fs::remove_all(tree, ec);
    fs::create_directories(tree, ec);
    // The fuzzy open searches for the volume descriptor and works out the block layout, which a
    // raw .bin needs; a plain .iso has it at the fixed place.
    iso9660_t* iso = disc.raw ? iso9660_open_fuzzy(disc.data.c_str(), 20) : iso9660_open(disc.data.c_str());
    if (!iso) {
        fs::remove_all(tree, ec);
        return false;
    }
    // The file system is taken to belong to the first track. With one track the limit is
    // UINT32_MAX, and no file is treated as lying in a later one.
    uint32_t first_later = disc.tracks.size() > 1 ? disc.tracks[1].lba : UINT32_MAX;
    bool ok = extract_dir(iso, "", tree, 0, first_later);
    iso9660_close(iso);
    if (!ok) {
        fs::remove_all(tree, ec);
        return false;
    }
    d.extracted_id = id;
    return true;
}

std::string state_locked(Drive& d) {
    Disc disc;
    // Unlike answer_locked this ignores tray and readiness, so the image is reported while the
    // tray is open too.
    bool present = disc_locked(d, &disc);
    std::string image = present ? disc.image.substr(strlen(Box_Root())) : "none";
    return std::string("tray ") + (d.tray_open ? "open" : "closed") + " disc " + image + " mounted " +
           (Host_IsMounted(kMountDevice) ? "1" : "0") + " reads " + std::to_string(d.reads);
}

// Runs without the lock, because the Host_Cdrom_ functions called here take it; only "last" locks
// for itself.
std::string control(const std::string& args) {
    std::istringstream in(args);
    std::string verb, what;
    in >> verb >> what;
    if (verb == "tray" && (what == "open" || what == "close")) {
        Host_Cdrom_SetTray(what == "open");
    } else if (verb == "load" && !what.empty()) {
        // Host_Cdrom_Load tells the cases apart by its argument: null empties the drive, ""
        // selects the default image.
        if (what == "none") Host_Cdrom_Load(nullptr);
        else if (what == "default") Host_Cdrom_Load("");
        else if (what[0] == '/') Host_Cdrom_Load(what.c_str());
        else return "error: cdrom load <box path>|none|default";
    } else if (verb == "fail" && !what.empty()) {
        // The whole list is parsed before it is applied, so one bad number leaves the failing
        // blocks as they were.
        std::vector<uint32_t> lbas;
        if (what != "none") {
            std::string w = what;
            do {
                char* end = nullptr;
                unsigned long v = strtoul(w.c_str(), &end, 10);
                // Rejects words without digits and words with anything after the digits, such as
                // "16x".
                if (end == w.c_str() || *end) return "error: cdrom fail <lba>...|none";
                lbas.push_back(uint32_t(v));
            } while (in >> w);
        }
        Host_Cdrom_FailReads(lbas);
    } else if (verb == "notready" && (what == "on" || what == "off")) {
        Host_Cdrom_SetNotReady(what == "on");
    } else if (verb == "state") {
        return Host_Cdrom_State();
    } else if (verb == "last") {
        // Where the drive reads now: the LBA of the last raw block asked for.
        Drive& d = drive();
        std::lock_guard<std::mutex> lock(d.mutex);
        return "ok " + std::to_string(d.last_read);
    } else {
        return "error: cdrom tray|load|fail|notready|state|last";
    }
    return "ok";
}

}  // namespace

int Box_ioctl(int fd, unsigned long request, unsigned long arg) {
    Host_SafePoint();
    std::string path = Host_FdPath(fd);
    if (Host_FdFaulted(HostCall::Ioctl, fd)) return -1;
    if (path.empty()) {
        errno = EBADF;
        return -1;
    }
    if (!is_node(path)) {
        errno = ENOTTY;
        return -1;
    }
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    ++d.requests[request];
    // The lock is held for the whole answer, block reads included, so tray and image cannot change
    // in the middle of a request.
    int rc = answer_locked(d, request, arg);
    if (rc < 0) {
        errno = -rc;
        return -1;
    }
    return rc;
}

int Box_mount(const char* source, const char* target, const char* fstype, unsigned long flags, const void*) {
    Host_SafePoint();
    if (!source || !target || !fstype) {
        errno = EFAULT;
        return -1;
    }
    std::string point = Box_Path(target);
    if (Host_Faulted(HostCall::Mount, point)) return -1;
    std::error_code ec;
    // Resolving the source first lets a symbolic link to the drive node serve as the device.
    fs::path src = fs::weakly_canonical(Box_Path(source), ec);
    if (ec || !is_node(src.string()) || !fs::exists(src, ec)) {
        errno = ENOTBLK;
        return -1;
    }
    if (strcmp(fstype, "iso9660") != 0) {
        errno = EINVAL;
        return -1;
    }
    // Held to the end, so that the disc checked here is the one extracted and mounted.
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    Disc disc;
    if (d.tray_open || d.not_ready || !disc_locked(d, &disc)) {
        errno = ENOMEDIUM;
        return -1;
    }
    if (!has_data_track(disc)) {
        errno = EINVAL;  // no file system on an audio CD
        return -1;
    }
    if (!(flags & MS_RDONLY)) {
        errno = EACCES;  // a CD is write-protected
        return -1;
    }
    if (Host_IsMounted(kMountDevice)) {
        errno = EBUSY;
        return -1;
    }
    if (!extract_locked(d, disc)) {
        errno = EINVAL;
        return -1;
    }
    // Returns an error number rather than setting errno; 0 is success.
    int rc = Host_MountTree(kMountDevice, target, "iso9660 ro,relatime 0 0");
    if (rc) {
        errno = rc;
        return -1;
    }
    // Marked only once the mount stands, so a failed mount leaves no read-only folder behind.
    set_read_only_locked(d, Box_Path("/dev/sr0.d"));
    return 0;
}

int Box_umount2(const char* target, int) {
    Host_SafePoint();
    if (!target) {
        errno = EFAULT;
        return -1;
    }
    if (Host_Faulted(HostCall::Umount, Box_Path(target))) return -1;
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    // The target may be some other mount. Comparing the drive's state before and after shows
    // whether this call released the disc.
    bool drive_was_mounted = Host_IsMounted(kMountDevice);
    int rc = Host_UnmountTree(target);
    if (rc) {
        errno = rc;
        return -1;
    }
    if (drive_was_mounted && !Host_IsMounted(kMountDevice)) set_read_only_locked(d, "");
    return 0;
}

// Does not ask whether the disc is mounted, unlike CDROMEJECT, so the tray can open under a
// mounted file system.
void Host_Cdrom_SetTray(bool open) {
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.tray_open = open;
}

bool Host_Cdrom_TrayOpen() {
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.tray_open;
}

// Changes neither the tray nor an existing mount; the new image counts from the next request on.
void Host_Cdrom_Load(const char* box_image) {
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.loaded_default = box_image && !*box_image;
    d.loaded = box_image ? box_image : "";
}

// Replaces the former set; an empty list lets all blocks read again.
void Host_Cdrom_FailReads(const std::vector<uint32_t>& lbas) {
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.failing = std::set<uint32_t>(lbas.begin(), lbas.end());
}

void Host_Cdrom_SetNotReady(bool on) {
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.not_ready = on;
}

unsigned long Host_Cdrom_Requests(unsigned long request) {
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    auto it = d.requests.find(request);
    return it == d.requests.end() ? 0 : it->second;
}

std::string Host_Cdrom_State() {
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    return state_locked(d);
}

// Returns the drive to its initial state with the default image. The read-only mark is lifted
// through the stored host path, so this works even after the root has changed.
void Host_Cdrom_Reset() {
    Drive& d = drive();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.tray_open = false;
    d.not_ready = false;
    d.loaded_default = true;
    d.loaded.clear();
    d.failing.clear();
    d.requests.clear();
    d.reads = 0;
    d.last_read = -1;
    d.extracted_id.clear();
    set_read_only_locked(d, "");
}

void Host_Cdrom_Install() { Host_Control_Register("cdrom", control); }
