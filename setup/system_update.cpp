// System update (page 74). A line's paths are taken only where they belong: a
// file or folder target is an absolute box path, an image or a script lies on
// the medium, and no target holds "..". Copies run through the argv hook; an
// updated file arrives under a temporary name and is renamed into place, the
// old one kept as ".ori" until then. Images go only through the flash writers,
// which check their size and checksum and read them back.
#include "setup/system_update.h"

#include <ctype.h>
#include <errno.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/flash.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/tv.h"

namespace {

constexpr uint32_t kPage = 0xff0080c0, kRed = 0xffff0000, kWhite = 0xffffffff;
constexpr int kNone = -1;

void work_box() { QVBox(80, 133, 640, 415, kPage); }

void text32(int x, int y, uint32_t fg, int bg, const char* t) {
    if (t) show_str32(uint16_t(x < 0 ? 0 : x), uint16_t(y), fg, uint32_t(bg), t);
}

// A line centred in the 560-pixel band, cut so it stays on the OSD (a
// double-byte character is never split).
void centred(int y, uint32_t fg, int bg, const std::string& text) {
    std::string t = text;
    const size_t fit = 720 / 16;
    if (t.size() > fit) {
        size_t n = 0;
        while (n < fit) {
            size_t step = uint8_t(t[n]) >= 0x80 ? 2 : 1;
            if (n + step > fit) break;
            n += step;
        }
        t.resize(n);
    }
    int x = 80 + (560 - 16 * int(t.size())) / 2;
    x = x < 0 ? 0 : x / 8 * 8;
    text32(x, y, fg, bg, t.c_str());
}

std::string format(const char* pattern, const std::string& a) {
    char buf[256];
    snprintf(buf, sizeof buf, pattern ? pattern : "%s", a.c_str());
    return buf;
}

// A missing table text counts as empty.
std::string pair(const char* a, const std::string& b) { return std::string(a ? a : "") + " " + b; }
std::string pair(const std::string& a, const char* b) { return a + " " + (b ? b : ""); }

void title(const std::string& t) { centred(143, kWhite, int(kPage), t); }
void good(const std::string& t) { centred(179, kWhite, int(kPage), t); }
void bad(const std::string& t) { centred(179, kRed, kNone, t); }

void no_size() { text32(224, 179, kRed, kNone, setup_umsg[25]); }

bool stat_ok(const std::string& path, struct stat* st) { return Box_stat(path.c_str(), st) == 0; }

bool same_size(const std::string& target, const struct stat& source) {
    struct stat st;
    return stat_ok(target, &st) && S_ISREG(st.st_mode) && st.st_size == source.st_size;
}

int cp(const std::string& from, const std::string& to) { return Box_System_Argv({"cp", "-f", from, to}); }

bool has_dotdot(const std::string& p) {
    size_t at = 0;
    while (at <= p.size()) {
        size_t slash = p.find('/', at);
        if (slash == std::string::npos) slash = p.size();
        if (p.compare(at, slash - at, "..") == 0 && slash - at == 2) return true;
        at = slash + 1;
    }
    return false;
}

// A target on the box: absolute, no "..", and a base name that names a file.
bool box_target_ok(const std::string& target, const std::string& base) {
    return !target.empty() && target[0] == '/' && !has_dotdot(target) && !base.empty() && base != "." && base != "..";
}

// A file on the medium: relative, no "..".
bool medium_name_ok(const std::string& name) { return !name.empty() && name[0] != '/' && !has_dotdot(name); }

struct Line {
    std::string command, kind, target, label, base;
};

// The line's target is a box path and its source a file on the medium; else
// the size message.
bool source_ok(const Line& l, const std::string& source, struct stat* src) {
    if (box_target_ok(l.target, l.base) && stat_ok(source, src) && S_ISREG(src->st_mode)) return true;
    no_size();
    return false;
}

void update_file(const Line& l, const std::string& source) {
    title(pair(Program_update[8], l.base));
    struct stat src;
    if (!source_ok(l, source, &src)) return;
    const std::string ori = l.target + ".ori", fresh = l.target + ".new";
    Box_unlink(ori.c_str());
    if (Box_rename(l.target.c_str(), ori.c_str()) != 0) {
        bad(format(Program_update[9], l.label));
        Host_SleepMs(500);
        return;
    }
    Box_unlink(fresh.c_str());
    cp(source, fresh);
    if (same_size(fresh, src) && Box_rename(fresh.c_str(), l.target.c_str()) == 0) {
        good(pair(l.label, Program_update[11]));
        return;
    }
    Box_unlink(fresh.c_str());
    bad(format(Program_update[10], l.label));
    Host_SleepMs(500);
    if (Box_rename(ori.c_str(), l.target.c_str()) != 0) text32(296, 215, kRed, kNone, setup_umsg[26]);
}

void create_file(const Line& l, const std::string& source) {
    title(pair(Program_update[12], l.base));
    struct stat st;
    const bool target_ok = box_target_ok(l.target, l.base);
    if (!target_ok || stat_ok(l.target, &st) || errno != ENOENT) {
        bad(format(Program_update[13], l.label));
        Host_SleepMs(500);
        return;
    }
    struct stat src;
    if (!stat_ok(source, &src) || !S_ISREG(src.st_mode)) {
        no_size();
        return;
    }
    cp(source, l.target);
    if (same_size(l.target, src)) {
        good(pair(l.label, Program_update[14]));
        return;
    }
    bad(format(Program_update[13], l.label));
    Host_SleepMs(500);
    Box_unlink(l.target.c_str());
}

void create_dir(const Line& l) {
    title(pair(Program_update[12], l.base));
    struct stat st;
    const bool ok = box_target_ok(l.target, l.base) &&
                    (Box_mkdir(l.target.c_str(), 0777) == 0 || errno == EEXIST) && stat_ok(l.target, &st) &&
                    S_ISDIR(st.st_mode);
    bad(ok ? format(Program_update[15], l.label) : pair(Program_update[16], l.label));
}

void copy_file(const Line& l, const std::string& source) {
    title(pair(Program_update[17], l.base));
    struct stat src;
    if (!source_ok(l, source, &src)) return;
    for (int count = 0; count < 10; ++count) {
        int ret = cp(source, l.target);
        printf("ret = %d count = %d \n", ret, count);
        if (ret == 0) break;
        Host_SleepMs(500);
    }
    if (same_size(l.target, src)) {
        good(pair(l.label, Program_update[19]));
        return;
    }
    bad(format(Program_update[18], l.label));
    Box_unlink(l.target.c_str());
    Host_SleepMs(500);
}

void delete_file(const Line& l) {
    title(pair(Program_update[20], l.base));
    struct stat st;
    if (!box_target_ok(l.target, l.base)) {
        bad(format("No delete %s", l.label));
        return;
    }
    if (!stat_ok(l.target, &st)) {
        bad(pair(l.label, Program_update[21]));
        return;
    }
    Box_unlink(l.target.c_str());
    if (!Box_Exists(l.target.c_str())) good(format("%s delete", l.label));
    else bad(format("No delete %s", l.label));
}

void delete_dir(const Line& l) {
    title(format("Instruction\xa3\xba" "Delete %s", l.base));
    if (box_target_ok(l.target, l.base)) Box_rmdir(l.target.c_str());
    if (box_target_ok(l.target, l.base) && !Box_Exists(l.target.c_str())) good(format("%s delete", l.label));
    else bad(format("No delete %s", l.label));
}

void execute(const Line& l, const std::string& dir) {
    title(format("Instruction\xa3\xba" "Run %s", l.base));
    struct stat st;
    const std::string script = dir + l.target;
    if (medium_name_ok(l.target) && stat_ok(script, &st) && S_ISREG(st.st_mode) && st.st_size > 0) {
        Box_System_Argv({"sh", script, dir});
        bad(format("Run %s", l.label));
    } else {
        bad(format("No run %s", l.label));
    }
}

void flash(const Line& l, const std::string& dir) {
    if (!medium_name_ok(l.target)) {
        printf("image %s is not on the medium: not written\n", l.target.c_str());
        return;
    }
    const std::string image = dir + l.target;
    if (l.kind == "romfs") Flash_kernel_update(image.c_str());
    else if (l.kind == "loader") Flash_CFE_update(image.c_str());
    else if (l.kind == "logo") Flash_Logo_update(image.c_str());
}

void no_medium() {
    work_box();
    text32(160, 343, kRed, kNone, setup_umsg[13]);
    Host_SleepMs(1000);
}

// The key of one input snapshot, folded; 0 for none.
int next_key() {
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    const uint8_t key = Box_IR.exchange(0);
    return key ? kx20_change_to_pc(key) : 0;
}

// After a complete run the box waits to be switched off.
[[noreturn]] void wait_for_restart() {
    text32(192, 343, kRed, kNone, setup_umsg[27]);
    text32(296, 379, kRed, kNone, setup_umsg[28]);
    Box_sync();
    for (;;) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        Box_IR = 0;
        Host_SleepMs(10);
    }
}

}  // namespace

void Show_SystemUpdatePage() {
    SetupPageFlag = 74;
    QVBox(80, 75, 640, 415, kPage);
    const char* t = Program_update[0];
    if (t) show_str48(uint16_t(354 - 12 * int(strlen(t))), 85, kRed, uint32_t(kNone), t);
    const int ys[] = {185, 245, 305, 365};
    const int items[] = {1, 2, 3, 6};
    for (int i = 0; i < 4; ++i)
        if (const char* s = Program_update[items[i]]) text32(330 - 8 * int(strlen(s)), ys[i], kRed, kNone, s);
}

bool Update_Medium_Present() {
    Get_MountCount(0);
    return g_MountCount >= 2 || (g_N_Cdrom == 0 && GetCdromDevice_Status() == 2);
}

FILE* Update_Find_Instruction(std::string& dir, bool* medium) {
    static const char* const kNames[] = {"r415_inst.txt", "norvo_inst.txt"};
    Get_MountCount(0);
    *medium = true;
    char path[64];
    if (g_MountCount >= 2) {
        for (int n = 2; n <= g_MountCount; ++n)
            for (const char* name : kNames) {
                snprintf(path, sizeof path, "/mnt/net%d/%s", n, name);
                if (FILE* f = Box_fopen(path, "r")) {
                    snprintf(path, sizeof path, "/mnt/net%d/", n);
                    dir = path;
                    return f;
                }
            }
        return nullptr;
    }
    if (g_N_Cdrom == 0 && GetCdromDevice_Status() == 2) {
        for (const char* name : kNames) {
            snprintf(path, sizeof path, "%s/%s", "/mnt/cdrom", name);
            if (FILE* f = Box_fopen(path, "r")) {
                dir = "/mnt/cdrom/";
                return f;
            }
        }
        return nullptr;
    }
    *medium = false;
    return nullptr;
}

void Update_Run_Line(const char* text, const std::string& dir) {
    char command[16] = "", kind[16] = "", target[64] = "", label[32] = "";
    if (sscanf(text, "%15s %15s %63s %31s", command, kind, target, label) < 1) return;
    Line l{command, kind, target, label, ""};
    const size_t slash = l.target.rfind('/');
    l.base = slash == std::string::npos ? l.target : l.target.substr(slash + 1);
    if (l.label.empty()) l.label = l.base;
    static const char* const kCommands[] = {"update", "create", "copy", "delete", "execute"};
    bool known = false;
    for (const char* c : kCommands) known = known || strcasecmp(command, c) == 0;
    if (!known) return;
    work_box();
    const std::string source = dir + l.base;
    if (strcasecmp(command, "update") == 0) {
        if (l.kind == "file") update_file(l, source);
        else if (l.kind == "romfs" || l.kind == "loader" || l.kind == "logo") flash(l, dir);
    } else if (strcasecmp(command, "create") == 0) {
        if (l.kind == "file") create_file(l, source);
        else if (l.kind == "dir") create_dir(l);
    } else if (strcasecmp(command, "copy") == 0) {
        if (l.kind == "file") copy_file(l, source);
    } else if (strcasecmp(command, "delete") == 0) {
        if (l.kind == "file") delete_file(l);
        else if (l.kind == "dir") delete_dir(l);
    } else {
        execute(l, dir);
    }
}

void Update_FromUsb() {
    work_box();
    text32(216, 143, kWhite, int(kPage), setup_umsg[12]);
    Host_SleepMs(500);
    std::string dir;
    bool medium = false;
    FILE* f = Update_Find_Instruction(dir, &medium);
    if (!medium) {
        text32(160, 343, kRed, kNone, setup_umsg[13]);
        Host_SleepMs(1000);
        return;
    }
    if (f) {
        text32(216, 343, kRed, kNone, setup_umsg[15]);
        text32(248, 379, kRed, kNone, setup_umsg[16]);
    } else {
        text32(248, 343, kRed, kNone, setup_umsg[17]);
        text32(248, 379, kRed, kNone, setup_umsg[14]);
    }
    Box_IR = 0;
    for (;;) {
        const int key = next_key();
        if (key == 12) {
            if (f) fclose(f);
            return;
        }
        if (key == 13 && f) break;
        Host_SleepMs(1);
    }
    if (!Update_Medium_Present()) {
        no_medium();
        fclose(f);
        return;
    }
    char line[4096];
    while (!feof(f)) {
        if (!Update_Medium_Present()) {
            no_medium();
            fclose(f);
            return;
        }
        if (fgets(line, sizeof line, f)) {
            printf("inst: %s\n", line);
            Update_Run_Line(line, dir);
        }
        Box_sync();
    }
    fclose(f);
    wait_for_restart();
}
