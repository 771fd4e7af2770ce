// The USB media mode: a modal loop on the main thread that lists the media
// files of a stick (or a data disc), plays videos and music through the song
// player one after the other, shows pictures as a slideshow and lets the user
// pick single files from a paged list.
#include "import/usb_media.h"

#include <ctype.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "host_port.h"
#include "import/import.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"

std::atomic<int32_t> g_USB_Mode;
char g_USB_file_list[USB_FILE_LIST_SIZE][256];
std::atomic<int> g_USB_file_count, file_index, file_page;
volatile int g_USB_file_page;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kYellow = 0xFFFFFF00u, kRed = 0xFFFF0000u,
                   kBlue = 0xFF0080C0u;
constexpr int kSlideMs = 5000;
constexpr int kPlayerWaitMs = 2000;

// A data disc is browsed without a stick: the stick checks are off for the
// whole visit, also after leaving a file clears the disc-mode word.
std::atomic<bool> g_disc_visit{false};

bool stick_checks() { return !g_disc_visit && g_DVD_Mode == 0; }

// The stick is still there (always on a disc visit).
bool stick_present() {
    if (!stick_checks()) return true;
    Get_MountCount(0);
    return g_MountCount >= 2;
}

const char* text_of(const char* t) { return t ? t : ""; }

// 16 pixels a byte for the 32-px font, 24 for the 48-px one.
int width32(const char* t) { return 16 * int(strlen(t)); }
int width48(const char* t) { return 24 * int(strlen(t)); }

const char* const kVideo[] = {".mpg", ".vob", ".dat", ".avi", ".wmv", ".mp4", ".mkv", ".m2ts", ".ts", ".mov", ".avc"};
const char* const kPicture[] = {".jpg", ".bmp"};
const char* const kMusic[] = {".mp3", ".wma", ".wav"};

template <size_t N>
bool in(const char* ext, const char* const (&kinds)[N]) {
    for (const char* k : kinds)
        if (strncmp(ext, k, 4) == 0) return true;
    return false;
}

// Media kinds of the mode: bit 0 video, 1 picture, 2 music.
int kinds_of_mode(int mode) {
    switch (mode) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 7;
    default: return 0;
    }
}

int kind_of(const char* path) {
    char ext[8];
    USB_File_Extension(path, ext);
    return (in(ext, kVideo) ? 1 : 0) | (in(ext, kPicture) ? 2 : 0) | (in(ext, kMusic) ? 4 : 0);
}

// Probed playable as a video or as music.
bool playable(const char* path, int kinds) {
    // The probe leaves the codecs alone on a file it cannot parse.
    v_codec = 0;
    a_codec = 0;
    Media_Probe(path);
    char ext[8];
    USB_File_Extension(path, ext);
    if ((kinds & 1) && in(ext, kVideo) && v_codec != 0) return true;
    if (kinds & 4) {
        if (strncmp(ext, ".mp3", 4) == 0) return a_codec == 2;
        if (strncmp(ext, ".wma", 4) == 0) return a_codec == 14;
        if (strncmp(ext, ".wav", 4) == 0) return a_codec == 19;
    }
    return false;
}

bool is_picture_ext(const char* path, const char* which) {
    char ext[8];
    USB_File_Extension(path, ext);
    return strncmp(ext, which, 4) == 0;
}

int show_picture(const char* path) {
    if (is_picture_ext(path, ".jpg")) return TVShow_JPEG(path);
    if (is_picture_ext(path, ".bmp")) return TVShow_BMP(path);
    return 0;
}

void clear_tv() { TV_FillSurface(0, 0, 720, 480, 0); }

// Text centred on a box 10 px wider than it on each side.
void boxed32(const char* text, int box_y, int box_h, int text_y, uint32_t box, uint32_t colour, uint32_t edge) {
    const int w = width32(text), x = w < 700 ? (720 - w) / 2 : 10;
    TV_FillSurface(x - 10, box_y, w + 20 <= 720 ? w + 20 : 720, box_h, box);
    show_str32(uint16_t(x), uint16_t(text_y), colour, edge, text);
}

void show_centred48(const char* text, int y, uint32_t colour) {
    const int w = width48(text);
    show_str48(uint16_t(w < 720 ? (720 - w) / 2 : 0), uint16_t(y), colour, kBlack, text);
}

void show_loading() {
    const char* text = text_of(LoadAllSingerMsg[0]);
    const int w = width48(text), x = w < 700 ? (720 - w) / 2 : 10;
    TV_FillSurface(x - 10, 205, w + 20, 68, kRed);
    show_str48(uint16_t(x), 215, kWhite, kBlack, text);
}

void show_no_file() {
    show_centred48(text_of(USBMODE_MSG[1]), 216, kYellow);
    Host_SleepMs(1000);
}

void show_not_supported() {
    boxed32(text_of(USBMODE_MSG[0]), 219, 42, 224, kRed, kYellow, kBlack);
    Host_SleepMs(1000);
}

// The songs' own volume byte limits the volume (F9 off, the byte not blank).
int limited(int volume) {
    if (F9_Flag == 0) {
        const uint8_t own = g_Play_List[uint32_t(g_cur_point) % PLAY_LIST_SLOTS].private_volume;
        if (own != 0x20 && volume > own) volume = own;
    }
    return volume;
}

void ramp_to(int target) {
    int v = g_BBEVolume;
    while (v != target) {
        v = v > target ? (v - 5 < target ? target : v - 5) : (v + 5 > target ? target : v + 5);
        g_BBEVolume = v;
        Uart_Set_BBE_Volume_dummy(v / 5);
    }
}

// The player leaves its file: g_USB_Mode 0, the next-song key, the wait.
bool leave_file() {
    g_USB_Mode = 0;
    g_song_play_status = 2;
    if (g_DVD_Mode == 1) g_DVD_Mode = 0;
    SendIR(KEY_NEXT_SONG);
    return Player_Wait_Status(0, kPlayerWaitMs);
}

void resume_player() {
    if (g_paused_flag) SendIR(KEY_PAUSE);
}

// The marquee the mode stopped scrolls again, from the right edge.
void restart_marquee() {
    Restart_Marquee();
    Start_Marquee();
}

void restore_screen() {
    clear_tv();
    if (F9_Flag == 1 || Multi_PublicPlayFlag != 0) QVShow_Public();
    if (ForService_Flag) TVShow_Service_Message();
    restart_marquee();
}

enum class Action { None, Digit, Leave, Next, Replay, Pause, Mute, VolumeUp, VolumeDown, Enter, Up, Down, PageBack, PageOn };

// The loop's keys with their alternate codes; digits come back in *digit.
Action action_of(int key, int* digit) {
    static const uint8_t kDigits[10] = {0x9d, 0x90, 0x93, 0xd0, 0xd1, 0xc1, 0xc2, 0x83, 0x81, 0x89};
    for (int i = 0; i < 10; ++i)
        if (key == kDigits[i]) key = '0' + i;
    key = kx20_change_to_pc(key);
    if (key >= '0' && key <= '9') {
        *digit = key - '0';
        return Action::Digit;
    }
    switch (key) {
    case 12: case 0x94: return Action::Leave;
    case 95: case 0x96: return Action::Next;
    case 17: case 0xcc: case 0x92: return Action::Replay;
    case 13: case 0x9b: case 0x76: return Action::Pause;
    case 4: case 0x8b: return Action::Mute;
    case 74: case 0x85: return Action::VolumeUp;
    case 70: case 0x82: return Action::VolumeDown;
    case 10: case 0xce: return Action::Enter;
    case 72: case 0x80: return Action::Up;
    case 69: case 0xcf: return Action::Down;
    case 26: case 68: case 0xcd: return Action::PageBack;
    case 7: case 8: case 0x8c: return Action::PageOn;
    default: return Action::None;
    }
}

// One input snapshot; the key of the turn, cleared. Each pass counts as a turn of the loop that owns the main thread.
int poll_key() {
    Host_LoopTurn();
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
    const int key = Box_IR;
    Box_IR = 0;
    return key;
}

void scan_dir(const std::string& path, int kinds) {
    DIR* dir = Box_opendir(path.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        if (g_USB_file_count >= USB_FILE_LIST_SIZE) {
            printf("***** Too much files ****** \n");
            break;
        }
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        std::string full = path + "/" + e->d_name;
        if (full.size() > 4095) full.resize(4095);
        struct stat st;
        if (Box_stat(full.c_str(), &st) != 0) {
            printf("path = %s\n", full.c_str());
            perror("stat");
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            scan_dir(full, kinds);
        } else if (kind_of(full.c_str()) & kinds) {
            char* entry = g_USB_file_list[g_USB_file_count];
            strncpy(entry, full.c_str(), 255);
            entry[255] = 0;
            g_USB_file_count = g_USB_file_count + 1;
        }
    }
    closedir(dir);
}

struct Loop {
    const char* root;
    bool viewing = false, started = false, redraw = false;
    uint32_t slide_ms = 0;
    int64_t shown_second = -1;
};

// Mode 4's chosen entry, or in the other modes the one before file_index.
int playing_entry() {
    if (g_USB_Mode == 4) return file_page * 10 + file_index;
    return file_index > 0 ? file_index - 1 : g_USB_file_count - 1;
}

void draw_now_playing() {
    const int entry = playing_entry();
    if (entry < 0 || entry >= USB_FILE_LIST_SIZE) return;
    std::string line = std::string(text_of(msg[19])) + g_USB_file_list[entry];
    auto centred = [](const std::string& t, int y) {
        const int w = width32(t.c_str());
        show_str32(uint16_t(w < 720 ? (720 - w) / 2 : 0), uint16_t(y), kYellow, kBlack, t.c_str());
    };
    if (line.size() <= 42) {
        centred(line, 124);
    } else {
        centred(line.substr(0, 42), 124);
        centred(line.substr(42), 159);
    }
}

void draw_time(int64_t played) {
    char text[64];
    const uint32_t total = g_SongTotalSec;
    if (played < 0)
        snprintf(text, sizeof text, "%d:%02d / %d:%02d", 0, 0, int(total / 60), int(total % 60));
    else
        snprintf(text, sizeof text, "%lld:%02lld / %d:%02d", (long long)(played / 60), (long long)(played % 60),
                 int(total / 60), int(total % 60));
    boxed32(text, 219, 42, 224, kBlack, kYellow, kBlack);
}

bool music_playing() { return g_video_type == 4 || g_video_type == 5; }

// Hands the current entry to the player; false (and the notice) when the
// player did not take it in time.
bool hand_off(Loop& loop) {
    if (!USB_Hand_Off()) {
        show_not_supported();
        return false;
    }
    loop.viewing = true;
    loop.started = true;
    loop.redraw = true;
    return true;
}

void menu() {
    TV_FillSurface(0, 0, 720, 480, kWhite);
    const char* lines[5] = {USBMODE_MSG[2], USBMODE_MSG[3], USBMODE_MSG[4], USBMODE_MSG[5], SMARTDELETESONG_MSG[17]};
    for (int i = 0; i < 5; ++i) show_str48(220, uint16_t(80 + 80 * i), kYellow, kBlack, text_of(lines[i]));
}

enum class Exit { Menu, Empty, End };

void leave_mode(Exit how, const Loop& loop) {
    if (how == Exit::Menu) {
        clear_tv();
        Show_Message = 0;
        if (F9_Flag == 1 || Multi_PublicPlayFlag != 0) QVShow_Public();
        if (ForService_Flag) TVShow_Service_Message();
        restart_marquee();
        g_USB_Mode = 1;
        resume_player();
        TV_Clear_Number_Entry();
        g_USB_Mode = 0;
        if (MuteFlag) QVShow_Mute();
        return;
    }
    if (g_USB_Mode == 0) g_USB_Mode = 1;
    resume_player();
    if (how == Exit::End && loop.started) leave_file();
    g_USB_Mode = 0;
    restore_screen();
}

void key_pause() {
    if (!g_paused_flag) {
        QVShow_Pause();
        if (!MuteFlag) {
            g_org_volume = limited(g_BBEVolume);
            ramp_to(0);
        }
    } else {
        if (!MuteFlag) ramp_to(g_org_volume);
        TV_FillSurface(100, 250, 144, 48, 0);
        if (MuteFlag) QVShow_Mute();
    }
    SendIR(KEY_PAUSE);
}

void key_mute() {
    if (!MuteFlag) {
        MuteFlag = 1;
        if (g_paused_flag && !MainMenu_Flag) TV_FillSurface(100, 250, 144, 48, 0);
        QVShow_Mute();
    } else {
        MuteFlag = 0;
        if (!MainMenu_Flag) TV_FillSurface(100, 250, 96, 48, 0);
        if (g_paused_flag) QVShow_Pause();
    }
    g_ir_key_received = KEY_MUTE;
}

void key_volume(bool up) {
    if (MuteFlag) {
        MuteFlag = 0;
        ramp_to(limited(g_org_volume));
    }
    int v = g_BBEVolume + (up ? 5 : -5);
    v = v > 100 ? 100 : v < 0 ? 0 : v;
    v = limited(v);
    g_BBEVolume = v;
    g_org_volume = v;
    g_ir_key_received = up ? KEY_VOLUME_UP : KEY_VOLUME_DOWN;
    QVShow_Volume();
}

void key_replay() {
    SendIR(KEY_REPLAY);
    if (g_paused_flag) {
        if (!MuteFlag) ramp_to(g_org_volume);
        TV_FillSurface(100, 250, 144, 48, 0);
        if (MuteFlag) QVShow_Mute();
    }
}

// Enter on a row of the list.
void open_entry(Loop& loop) {
    const int entry = file_page * 10 + file_index;
    if (entry < 0 || entry >= g_USB_file_count) return;
    const char* path = g_USB_file_list[entry];
    struct stat st;
    if (Box_stat(path, &st) != 0) {
        perror("stat");
        return;
    }
    const bool picture = USB_Is_Picture(path);
    const bool ok = picture ? show_picture(path) == 1 : playable(path, 5);
    if (!ok) {
        show_not_supported();
        Show_FileList(3);
        return;
    }
    if (!hand_off(loop)) Show_FileList(3);
    // A picture stays on the TV; the player holds it as an item that plays nothing.
    if (picture) loop.redraw = false;
}

// The next-file key (and the slideshow); false when the mode ends.
bool next_file(Loop& loop) {
    if (g_USB_Mode == 4) return true;
    if (!SearchAvailableFile()) return false;
    if (g_USB_Mode == 2) {
        loop.slide_ms = Host_MonotonicMs();
        return true;
    }
    if (!hand_off(loop)) return false;
    return true;
}

void to_directory(Loop& loop) {
    if (g_paused_flag == 0 && loop.viewing && g_USB_Mode != 2) SendIR(KEY_PAUSE);
    // In directory mode the chosen file stays paused; the exits leave it.
    if (g_USB_Mode != 4 && loop.started) {
        leave_file();
        loop.started = false;
    }
    // The list keeps the files of the mode left, on the page of the one last shown.
    const int last = g_USB_Mode == 4 ? file_page * 10 + file_index : playing_entry();
    g_USB_Mode = 4;
    file_page = last >= 0 && last < g_USB_file_count ? last / 10 : 0;
    file_index = last >= 0 && last < g_USB_file_count ? last % 10 : 0;
    Show_FileList(3);
    loop.viewing = false;
}

// What the mode does with one key; false when it ends.
bool act(Loop& loop, Action a) {
    const bool plays = loop.viewing && g_USB_Mode != 2 && g_USB_Mode != 0;
    switch (a) {
    case Action::Next: return g_USB_Mode >= 1 && g_USB_Mode <= 3 ? next_file(loop) : true;
    case Action::Replay:
        if (plays) key_replay();
        return true;
    case Action::Pause:
        if (plays) key_pause();
        return true;
    case Action::Mute:
        if (plays) key_mute();
        return true;
    case Action::VolumeUp:
    case Action::VolumeDown:
        if (plays && !g_paused_flag) key_volume(a == Action::VolumeUp);
        return true;
    case Action::Leave:
        if (loop.viewing) to_directory(loop);
        return true;
    case Action::Enter:
    case Action::Up:
    case Action::Down:
    case Action::PageBack:
    case Action::PageOn:
        if (g_USB_Mode != 4 || loop.viewing) return true;
        if (a == Action::Enter) open_entry(loop);
        else if (a == Action::Up) Show_FileSelected(0);
        else if (a == Action::Down) Show_FileSelected(1);
        else Show_FileList(a == Action::PageOn ? 1 : 2);
        return true;
    default: return true;
    }
}

// The mode menu until a mode is chosen; 0 when the menu is left.
int choose_mode() {
    g_USB_Mode = 1;
    menu();
    g_USB_Mode = 0;
    for (;;) {
        Host_SleepMs(1);
        int digit = -1;
        const int key = poll_key();
        if (!key) continue;
        const Action a = action_of(key, &digit);
        if (!stick_present()) {
            if (a == Action::Leave) return 0;
            return -1;  // the scan finds nothing
        }
        if (a == Action::Leave) return 0;
        if (a == Action::Digit && digit >= 1 && digit <= 4) return digit;
    }
}

// Runs one chosen mode until it ends; true to show the menu again.
bool run_mode(Loop& loop, int mode) {
    g_USB_Mode = mode > 0 ? mode : 0;
    show_loading();
    SearchDirectory(loop.root);
    if (g_USB_file_count == 0) {
        show_no_file();
        leave_mode(Exit::Empty, loop);
        return false;
    }
    g_USB_file_page = g_USB_file_count / 10 + (g_USB_file_count % 10 ? 1 : 0);
    qsort(g_USB_file_list, size_t(g_USB_file_count), sizeof g_USB_file_list[0], cmp_file);
    if (g_USB_Mode == 4) {
        Show_FileList(0);
    } else {
        file_index = 0;
        if (!SearchAvailableFile()) {
            show_no_file();
            leave_mode(Exit::Empty, loop);
            return false;
        }
        if (g_USB_Mode == 2) {
            loop.viewing = true;
            loop.slide_ms = Host_MonotonicMs();
        } else if (!hand_off(loop)) {
            leave_mode(Exit::End, loop);
            return false;
        }
    }
    for (;;) {
        if (loop.redraw) {
            loop.redraw = false;
            clear_tv();
            loop.shown_second = -1;
            if (music_playing()) {
                draw_now_playing();
                draw_time(-1);
            }
        }
        if (g_video_type == 5 && g_SongPlaySec == 864000) {
            printf("EXIT USB MODE\n");
            leave_mode(Exit::End, loop);
            return false;
        }
        QVCheck_Job();
        const int key = poll_key();
        int digit = -1;
        Action a = key ? action_of(key, &digit) : Action::None;
        if (key && !stick_present()) {
            leave_mode(Exit::End, loop);
            return false;
        }
        if (g_USB_Mode == 2 && loop.viewing && Host_MonotonicMs() - loop.slide_ms > uint32_t(kSlideMs) &&
            a != Action::Leave)
            a = Action::Next;
        if (a == Action::Leave && !loop.viewing) return true;
        if (!act(loop, a)) {
            leave_mode(Exit::End, loop);
            return false;
        }
        if (g_USB_Mode == 3 && g_song_play_status == 1) loop.redraw = true;
        if (music_playing() && loop.viewing && !g_paused_flag && g_song_play_status == 0 &&
            int64_t(g_SongPlaySec) != loop.shown_second) {
            loop.shown_second = g_SongPlaySec;
            draw_time(loop.shown_second);
        }
        Host_SleepMs(1);
    }
}

}  // namespace

void USB_File_Extension(const char* path, char out[8]) {
    memset(out, 0, 8);
    const size_t n = strlen(path);
    size_t from = n >= 5 ? n - 5 : 0;
    for (size_t i = n >= 4 ? n - 4 : 0; i < n; ++i)
        if (path[i] == '.') from = i;
    for (size_t i = from, k = 0; i < n && k < 7; ++i, ++k) out[k] = char(tolower(uint8_t(path[i])));
}

int cmp_file(const void* a, const void* b) { return memcmp(a, b, 256); }

void SearchDirectory(char* path) { SearchDirectory(static_cast<const char*>(path)); }

void SearchDirectory(const char* path) {
    memset(g_USB_file_list, 0, sizeof g_USB_file_list);
    g_USB_file_count = 0;
    file_page = 0;
    file_index = 0;
    if (!stick_present()) return;
    const uint32_t start = Host_MonotonicMs();
    scan_dir(path, kinds_of_mode(g_USB_Mode));
    const uint32_t ms = Host_MonotonicMs() - start;
    printf("%s: Elapsed time to parse was %d.%2.2ld seconds, g_USB_file_count = %d\n", path, int(ms / 1000),
           long(ms % 1000 / 10), int(g_USB_file_count));
}

int SearchAvailableFile() {
    if (!stick_present()) return 0;
    const int count = g_USB_file_count;
    for (int tries = 0; tries < count; ++tries) {
        const int i = file_index;
        if (i < 0 || i >= count) {
            file_index = 0;
            continue;
        }
        const char* path = g_USB_file_list[i];
        if (g_USB_Mode == 1 || g_USB_Mode == 3) {
            if (playable(path, kinds_of_mode(g_USB_Mode))) return 1;
        } else if (g_USB_Mode == 2 && show_picture(path) == 1) {
            file_index = i + 1 >= count ? 0 : i + 1;
            return 1;
        }
        file_index = i + 1 >= count ? 0 : i + 1;
    }
    return 0;
}

void Show_FileList(int type) {
    const int pages = g_USB_file_page;
    if ((type == 1 || type == 2) && pages <= 1) return;
    if (type == 1) {
        file_page = file_page + 1 >= pages ? 0 : file_page + 1;
        file_index = 0;
    } else if (type == 2) {
        file_page = file_page - 1 < 0 ? pages - 1 : file_page - 1;
        file_index = 9;
    }
    if (file_page * 10 + file_index >= g_USB_file_count) file_index = g_USB_file_count % 10 - 1;
    if (file_index < 0) file_index = 0;
    TV_FillSurface(0, 0, 720, 480, kWhite);
    char counter[32];
    snprintf(counter, sizeof counter, "%d/%d", file_page + 1, pages);
    show_str32(uint16_t(690 - width32(counter)), 30, kYellow, kBlack, counter);
    for (int row = 0; row < 10; ++row) {
        const int entry = file_page * 10 + row;
        if (entry >= g_USB_file_count) break;
        char shown[256];
        USB_Row_Text(g_USB_file_list[entry], shown);
        if (row == file_index) {
            TV_FillSurface(70, 63 + 35 * row, 16 * int(strlen(shown)) + 20, 35, kBlue);
            show_str32(80, uint16_t(65 + 35 * row), kWhite, kBlack, shown);
        } else {
            show_str32(80, uint16_t(65 + 35 * row), kBlack, kWhite, shown);
        }
    }
}

void Show_FileSelected(int direction) {
    const int entry = file_page * 10 + file_index;
    if (direction == 1) {
        if (file_index != 9 && entry + 1 < g_USB_file_count) {
            file_index = file_index + 1;
            Show_FileList(3);
        } else if (g_USB_file_page > 1) {
            Show_FileList(1);
        } else {
            file_index = 0;
            Show_FileList(3);
        }
    } else {
        if (file_index > 0) {
            file_index = file_index - 1;
            Show_FileList(3);
        } else if (g_USB_file_page > 1) {
            Show_FileList(2);
        } else {
            file_index = g_USB_file_count - 1;
            Show_FileList(3);
        }
    }
}

void USB_Row_Text(const char* path, char out[256]) {
    const size_t n = strlen(path);
    const char* from = n > 10 ? path + 10 : path + n;
    size_t keep = strlen(from);
    if (n >= 50) keep = 40 - 10;  // up to the path's 40th character
    if (keep > 255) keep = 255;
    memcpy(out, from, keep);
    out[keep] = 0;
}

bool USB_Is_Picture(const char* path) { return is_picture_ext(path, ".jpg") || is_picture_ext(path, ".bmp"); }

bool USB_Hand_Off() {
    g_song_play_status = 2;
    SendIR(KEY_NEXT_SONG);
    if (!Player_Wait_Status(0, kPlayerWaitMs)) return false;
    Host_SleepMs(500);
    return true;
}

void Proc_USBMode(const char* path) {
    Get_MemoryStatus();
    g_disc_visit = path && strcmp(path, "/mnt/cdrom") == 0;
    if (!g_paused_flag) SendIR(KEY_PAUSE);
    Stop_Marquee();
    Loop loop;
    loop.root = path ? path : "";
    for (;;) {
        loop = Loop{loop.root};
        const int mode = choose_mode();
        if (mode == 0) {
            leave_mode(Exit::Menu, loop);
            break;
        }
        if (!run_mode(loop, mode)) break;
    }
    g_disc_visit = false;
}
