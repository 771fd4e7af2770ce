// Song import: the page state, the key dispatcher of every import page, the
// USB and disc selection pages with their preview, the page pictures, the
// target disk and the ways out.
#include "import/usb_import.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <mutex>

#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "host_port.h"
#include "import/copy_engine.h"
#include "import/import.h"
#include "kx20_vga/draw_3th.h"
#include "nexus_surface.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/data_menus.h"
#include "setup/setup.h"
#include "tv/pages.h"
#include "tv/tv.h"
#include "vga/vga.h"

uint8_t USB_LIST[USB_LIST_SIZE][281];
std::atomic<int> usb_copy_flag, usb_list_total_count, preview_npage, OSDSongCursorIndex;
volatile int preview_tpage, songinfo_page, songinfo_tpage, record_active_page, record_all_page;
volatile int USER_INPUT_STATUS, INPUTMODE_SELECT_STATUS, symbol_count;
uint8_t sel_word;
char pre_path[256];
volatile long long now_up_hd_size;

using namespace tvpages;

namespace {

// The next-song thread reads the entry under the cursor while the pages refill the list.
std::mutex usb_list_lock;

constexpr const char* kSuffixes[] = {".mpg", ".MPG", ".vob", ".VOB", ".dat", ".DAT", ".avi", ".AVI",
                                     ".wmv", ".WMV", ".mp4", ".MP4", ".TS",  ".ts",  ".M2TS", ".m2ts",
                                     ".MKV", ".mkv", ".TP",  ".tp",  ".avc", ".AVC"};
constexpr char kPlus[] = "\xA3\xAB", kTick[] = "\xA1\xCC", kSquare[] = "\xA1\xF5";
constexpr int kRows = 6;

// Saved-background area: origin and width of the last save.
int saved_x, saved_y, saved_w;

bool english() { return g_SetupData.Language == '2'; }

int ceil_div(int n, int d) { return (n + d - 1) / d; }

}  // namespace

void QVCopy_Red_Message(int x1, int y1, int x2, int y2, int tx, int ty, const char* text, int ms, bool big) {
    TV_save_OSD(x1, y1, x2 - x1, y2 - y1);
    QVBox(uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2), kRed);
    if (text) {
        if (big)
            show_str48(uint16_t(tx), uint16_t(ty), kWhite, kBlack, text);
        else
            show_str32(uint16_t(tx), uint16_t(ty), kWhite, kBlack, text);
    }
    Host_SleepMs(ms);
    TV_restore_OSD(x1, y1, x2 - x1, y2 - y1);
}

long long QVCopy_Free_MB(int disk) {
    char mount[24];
    snprintf(mount, sizeof mount, "/mnt/net%d", disk);
    struct statfs st;
    if (Box_statfs(mount, &st) != 0) return -1;
    return (long long)st.f_bavail * (long long)st.f_bsize / (1024 * 1024);
}

const char* QVCopy_Kind_Text() { return CD_Flag == 2 ? "DVD" : CD_Flag == 1 ? "VCD" : "USB"; }

namespace {

void add_entry(const char* name, const char* suffix, const char* path, bool directory, long long size) {
    std::lock_guard<std::mutex> hold(usb_list_lock);
    const int n = usb_list_total_count;
    if (n >= USB_LIST_SIZE) return;
    uint8_t* e = USB_LIST[n];
    memset(e, 0, 281);
    QVUSB_Display_Name(name, reinterpret_cast<char*>(e + USB_ENTRY_NAME));
    if (suffix) snprintf(reinterpret_cast<char*>(e + USB_ENTRY_SUFFIX), 5, "%s", suffix);
    snprintf(reinterpret_cast<char*>(e + USB_ENTRY_PATH), 256, "%s", path);
    e[USB_ENTRY_DIRECTORY] = directory ? 1 : 0;
    if (n < 300) cdfsize[n] = size;
    usb_list_total_count = n + 1;
}

// The selection byte, under the lock the next-song thread reads entries with.
void set_selected(int i, uint8_t v) {
    std::lock_guard<std::mutex> hold(usb_list_lock);
    USB_LIST[i][USB_ENTRY_SELECTED] = v;
}

// Directories to the front, keeping their order.
void directories_first() {
    std::lock_guard<std::mutex> hold(usb_list_lock);
    int j = 0;
    uint8_t tmp[281];
    for (int i = 0; i < usb_list_total_count; ++i) {
        if (!USB_LIST[i][USB_ENTRY_DIRECTORY]) continue;
        if (i != j) {
            memcpy(tmp, USB_LIST[i], 281);
            memcpy(USB_LIST[i], USB_LIST[j], 281);
            memcpy(USB_LIST[j], tmp, 281);
            if (i < 300 && j < 300) std::swap(cdfsize[i], cdfsize[j]);
        }
        ++j;
    }
}


// The player stops what it plays (key 95) or, holding, takes the next item.
void player_take_next() {
    int8_t hold = 4;
    if (!g_song_play_status.compare_exchange_strong(hold, 1)) SendIR(KEY_NEXT_SONG);
}

void hints() {
    const int x = english() ? 380 : 420;
    show_str32(uint16_t(x), 333, kWhite, kBlack, Add_Song[12]);
    show_str32(uint16_t(x), 368, kWhite, kBlack, Add_Song[13]);
    show_str32(60, 403, kWhite, kBlack, Add_Song[14]);
}

void usb_row(int row, bool cursor) {
    const int index = preview_npage * kRows + row;
    if (index >= usb_list_total_count) return;
    char text[64];
    const uint8_t* e = USB_LIST[index];
    snprintf(text, sizeof text, "%s%s", e[USB_ENTRY_DIRECTORY] ? kPlus : e[USB_ENTRY_SELECTED] ? kTick : kSquare,
             reinterpret_cast<const char*>(e + USB_ENTRY_NAME));
    Record_Review_Org_Restore_OSD(60, 118 + 45 * row, 315, 36);
    show_str32(60, uint16_t(118 + 45 * row), cursor ? kBlue : kWhite, cursor ? kWhite : kBlack, text);
}

// Cursor move on the USB page: old row white, new row highlighted, preview restarted.
void usb_move(int page, int row) {
    if (page != preview_npage) {
        preview_npage = page;
        OSDSongCursorIndex = row;
        QVUSB_Show_List(page);
    } else {
        usb_row(OSDSongCursorIndex, false);
        OSDSongCursorIndex = row;
        usb_row(row, true);
    }
    QVUSB_Preview_Song();
}

int rows_on(int page) {
    int n = usb_list_total_count - page * kRows;
    return n > kRows ? kRows : n < 0 ? 0 : n;
}

void refill(const char* path) {
    QVUSB_Clear_List();
    for (int i = 0; i < COPYDATA_SIZE; ++i) COPYDATA[i].crlf[0] = COPYDATA[i].crlf[1] = 0;
    QVUSB_Get_List(path);
    OSDSongCursorIndex = 0;
    preview_npage = 0;
    const int n = usb_list_total_count;
    preview_tpage = n > 0 ? ceil_div(n, kRows) : 1;
    copy_icount = n - 1;
}

void choice_page(const char* kind) {
    QVShowPictureInTv("/mnt/net1/vod_tarn/record/record_select.pd");
    show_str32(188, 55, kWhite, kBlack, kind);
    char text[32];
    snprintf(text, sizeof text, "%8lld", (long long)copy_disc_now_hd_size);
    show_str32(uint16_t(english() && CD_Flag ? 274 : 282), 363, kWhite, kBlack, text);
}

void usb_keys(uint8_t key) {
    const int pages = preview_tpage > 0 ? preview_tpage : 1;
    const int page = preview_npage, row = OSDSongCursorIndex;
    const int last_page = pages - 1;
    switch (key) {
        case KEY_UP:
            if (row > 0) usb_move(page, row - 1);
            else {
                const int p = page > 0 ? page - 1 : last_page;
                usb_move(p, rows_on(p) > 0 ? rows_on(p) - 1 : 0);
            }
            return;
        case KEY_DOWN:
            if (row + 1 < rows_on(page)) usb_move(page, row + 1);
            else usb_move(page < last_page ? page + 1 : 0, 0);
            return;
        case KEY_PAGE_UP:
            if (pages >= 2) usb_move(page < last_page ? page + 1 : 0, 0);
            return;
        case KEY_PAGE_DOWN: {
            const int p = page > 0 ? page - 1 : last_page;
            usb_move(p, rows_on(p) > 0 ? rows_on(p) - 1 : 0);
            return;
        }
        case KEY_ENTER: {
            const int index = page * kRows + row;
            if (index >= usb_list_total_count) return;
            if (USB_LIST[index][USB_ENTRY_DIRECTORY]) {
                char path[256];
                memcpy(path, USB_LIST[index] + USB_ENTRY_PATH, 256);
                path[255] = 0;
                snprintf(pre_path, sizeof pre_path, "%s", path);
                refill(pre_path);
                QVUSB_Show_List(0);
                QVUSB_Preview_Song();
            } else {
                set_selected(index, USB_LIST[index][USB_ENTRY_SELECTED] ^ 1);
                usb_row(row, true);
            }
            return;
        }
        case KEY_RETURN: {
            SendIR(KEY_NEXT_SONG);
            char left[256];
            snprintf(left, sizeof left, "%s", pre_path);
            if (char* slash = strrchr(pre_path, '/')) *slash = 0;
            else pre_path[0] = 0;
            if (strlen(pre_path) < 4) {
                pre_path[0] = 0;
                QVUSB_Exit_Process();
                return;
            }
            refill(pre_path);
            int j = 0;
            for (int i = 0; i < usb_list_total_count; ++i)
                if (strcmp(reinterpret_cast<const char*>(USB_LIST[i] + USB_ENTRY_PATH), left) == 0) j = i;
            preview_npage = j / kRows;
            OSDSongCursorIndex = j % kRows;
            QVUSB_Show_List(preview_npage);
            g_song_play_status = 1;
            return;
        }
        case KEY_PAUSE: {
            bool any = false;
            for (int i = 0; i < usb_list_total_count; ++i) any = any || USB_LIST[i][USB_ENTRY_SELECTED];
            if (!any) {
                QVCopy_Red_Message(188, 214, 430, 254, 229, 219, Add_Song[24], 1000);
                return;
            }
            if (!g_paused_flag) SendIR(KEY_PAUSE);
            for (int i = 0; i < usb_list_total_count && i < COPYDATA_SIZE; ++i)
                if (USB_LIST[i][USB_ENTRY_SELECTED]) COPYDATA[i].crlf[0] = 'A';
            COPY_DISC_STATUS = 0;
            choice_page("USB");
            return;
        }
        case KEY_REPLAY:
            for (int i = 0; i < usb_list_total_count; ++i) set_selected(i, 0);
            preview_npage = 0;
            OSDSongCursorIndex = 0;
            QVUSB_Show_List(0);
            QVUSB_Preview_Song();
            return;
        case KEY_PRIORITY:
            for (int i = 0; i < usb_list_total_count; ++i)
                if (!USB_LIST[i][USB_ENTRY_DIRECTORY]) set_selected(i, 1);
            preview_npage = last_page;
            OSDSongCursorIndex = rows_on(last_page) > 0 ? rows_on(last_page) - 1 : 0;
            QVUSB_Show_List(preview_npage);
            QVUSB_Preview_Song();
            return;
        default: return;
    }
}

// ---- Disc selection page: 18 cells a page, three columns of six.
constexpr int kCells = 18;

void disc_cell(int k, bool cursor) {
    const int index = preview_npage * kCells + k;
    if (k < 0 || k >= kCells || index > copy_icount) return;
    const int x = 70 + 95 * (k / 6), y = 118 + 45 * (k % 6);
    char text[32];
    snprintf(text, sizeof text, "%.3d", index + 1);
    show_str32(uint16_t(x), uint16_t(y), cursor ? kRed : kWhite, cursor ? kWhite : kBlack, text);
    const bool marked = COPYDATA[index].crlf[0] == 'A';
    show_str32(uint16_t(x + 48), uint16_t(y), marked ? kBlue : kWhite, kBlack, marked ? kTick : kSquare);
}

void disc_page_cells() {
    Record_Review_Org_Restore_OSD(70, 81, 315, 300);
    if (preview_tpage > 1) {
        char text[32];
        snprintf(text, sizeof text, "%.2d/%.2d", preview_npage + 1, preview_tpage);
        show_str32(70, 83, kYellow, kBlack, text);
    }
    for (int k = 0; k < kCells; ++k) disc_cell(k, k == OSDSongCursorIndex);
}

void disc_move(int page, int cell) {
    if (page != preview_npage) {
        preview_npage = page;
        OSDSongCursorIndex = cell;
        disc_page_cells();
    } else {
        disc_cell(OSDSongCursorIndex, false);
        OSDSongCursorIndex = cell;
        disc_cell(cell, true);
    }
    SendIR(122);
}

int cells_on(int page) {
    int n = copy_icount + 1 - page * kCells;
    return n > kCells ? kCells : n < 0 ? 0 : n;
}

void disc_keys(uint8_t key) {
    const int pages = preview_tpage > 0 ? preview_tpage : 1, last_page = pages - 1;
    const int page = preview_npage, cell = OSDSongCursorIndex, index = page * kCells + cell;
    const int last_entry = copy_icount;
    auto prev_last = [&]() {
        const int p = page > 0 ? page - 1 : last_page;
        disc_move(p, cells_on(p) > 0 ? cells_on(p) - 1 : 0);
    };
    switch (key) {
        case KEY_UP:
            if (cell > 0) disc_move(page, cell - 1);
            else if (pages >= 2) prev_last();
            return;
        case KEY_DOWN:
            if (index >= last_entry) disc_move(0, 0);
            else if (cell + 1 >= kCells) disc_move(page + 1, 0);
            else disc_move(page, cell + 1);
            return;
        case KEY_RIGHT:
            if (cell + 6 < kCells && index + 6 <= last_entry) disc_move(page, cell + 6);
            else if (pages == 1) return;
            else if (page == last_page) disc_move(0, 0);
            else if (cell + 6 >= kCells) disc_move(page + 1, 0);
            else disc_move(0, 0);
            return;
        case KEY_LEFT:
            if (cell >= 6) disc_move(page, cell - 6);
            else prev_last();
            return;
        case KEY_PAGE_UP:
            if (pages >= 2) disc_move(page < last_page ? page + 1 : 0, 0);
            return;
        case KEY_PAGE_DOWN: prev_last(); return;
        case KEY_ENTER:
            if (index > last_entry) return;
            COPYDATA[index].crlf[0] = COPYDATA[index].crlf[0] == 'A' ? 0 : 'A';
            disc_cell(cell, true);
            return;
        case KEY_RETURN: QVCopy_Exit_Process(0); return;
        case KEY_PAUSE: {
            bool any = false;
            for (int i = 0; i <= last_entry && i < COPYDATA_SIZE; ++i) any = any || COPYDATA[i].crlf[0] == 'A';
            if (!any) {
                QVCopy_Red_Message(188, 214, 430, 254, 229, 219, Add_Song[24], 1000);
                return;
            }
            if (!g_paused_flag) SendIR(KEY_PAUSE);
            struct stat st;
            if (Box_stat("/mnt/cdrom", &st) != 0) Box_mkdir("/mnt/cdrom", 0777);
            if (Box_System("mount -t iso9660 -o ro /dev/sr0 /mnt/cdrom") != 0) fprintf(stderr, "mount cdrom fail\n");
            COPY_DISC_STATUS = 0;
            choice_page(QVCopy_Kind_Text());
            return;
        }
        case KEY_REPLAY:
            for (int i = 0; i < COPYDATA_SIZE; ++i) COPYDATA[i].crlf[0] = COPYDATA[i].crlf[1] = 0;
            preview_npage = 0;
            OSDSongCursorIndex = 0;
            disc_page_cells();
            SendIR(122);
            return;
        case KEY_PRIORITY:
            for (int i = 0; i <= last_entry && i < COPYDATA_SIZE; ++i) COPYDATA[i].crlf[0] = 'A';
            preview_npage = last_page;
            OSDSongCursorIndex = cells_on(last_page) > 0 ? cells_on(last_page) - 1 : 0;
            disc_page_cells();
            SendIR(122);
            return;
        default: return;
    }
}

// Bytes 0..8 of every entry cleared.
void clear_numbers() {
    for (auto& e : COPYDATA) memset(&e, 0, 9);
}

int marked(char mark) {
    int n = 0;
    for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE; ++i) n += COPYDATA[i].crlf[0] == mark;
    return n;
}

void copy_run() {
    symbol_count = marked('A') - 1;
    QVCopy_Source_File();
    if (COPY_DISC_STATUS == 4) QVCopy_Red_Message(220, 214, 458, 254, 245, 219, Add_Song[21], 1000);
    COPY_DISC_STATUS = 3;
    songinfo_page = 0;
    QVCopy_Show_SongInfo(0);
}

void open_detail() {
    COPY_DISC_STATUS = 2;
    songinfo_tpage = copy_icount + 1;
    songinfo_page = 0;
    USER_INPUT_STATUS = 0;
    INPUTMODE_SELECT_STATUS = english() ? 1 : 0;
    record_active_page = 0;
    int count = 0, first = -1;
    for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE; ++i) {
        SongData& e = COPYDATA[i];
        if (e.crlf[0] != 'A') continue;
        memset(e.name, 0, sizeof e.name);
        e.singer_kind = 0;
        e.word_count = 1;
        e.language = 1;
        e.mode = CD_Flag == 2 ? '6' : '1';
        memset(e.singer, 0, sizeof e.singer);
        e.singer_category = 0;
        memset(e.singer_spelling, 0, sizeof e.singer_spelling);
        e.dance = e.song_type = 0;
        memset(e.song_spelling, 0, 5);
        memset(e.background, 0, 3);
        e.private_volume = 0;
        e.flag = 0;
        if (first < 0) first = i;
        ++count;
    }
    record_all_page = count;
    songinfo_page = first < 0 ? 0 : first;
    QVCopy_DetailRecord_List(1);
}

// The nearest entry marked 'A' or 'B' from `from` in direction step; -1 none.
int nearest_marked(int from, int step) {
    for (int i = from + step; i >= 0 && i <= copy_icount && i < COPYDATA_SIZE; i += step)
        if (COPYDATA[i].crlf[0] == 'A' || COPYDATA[i].crlf[0] == 'B') return i;
    return -1;
}

void switch_mode() {
    if (USER_INPUT_STATUS != 2 && USER_INPUT_STATUS != 3) return;
    if (InputTimer != 0 && INPUTMODE_SELECT_STATUS != 0) {
        InputTimer = 0;
        QVCopy_Show_Cursor(0, 0);
        const int limit = USER_INPUT_STATUS == 2 ? 20 : 10;
        if (Enter_Count < limit) Enter_Count = Enter_Count + 1;
    }
    Record_Detail_Restore_OSD(115, 315, 430, 110);
    QVCopy_Init_Input_Val();
    QVCopy_Show_Cursor(1, 0);
    INPUTMODE_SELECT_STATUS = (INPUTMODE_SELECT_STATUS + 1) % 5;
    show_str32(115, 385, kWhite, kBlack, RECORD_INPUT[INPUTMODE_SELECT_STATUS]);
    if (INPUTMODE_SELECT_STATUS == 4) {
        symbol_count = 16;
        show_str32(221, 385, kRed, kBlack, Add_Song[22]);
    } else if (INPUTMODE_SELECT_STATUS == 0 && !g_ROMAN_FILE) {
        show_str32(221, 385, kYellow, kBlack, Add_Song[23]);
    }
}

void exits_common() {
    TV_FillSurface(0, 0, 720, 480, 0);
    KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
    TV_FillSurface(0, 0, 720, 480, 0);
    Show_AddDelSong_Menu();
}

// The preview gives the player back.
void stop_preview(bool disc) {
    // About 2 s for the player to play (0) or hold (4).
    for (int i = 0; i < 40 && g_song_play_status != 4; ++i)
        if (Player_Wait_Status(0, 50)) break;
    const bool playing = Player_Hold();
    if (disc) {
        copy_disc_flag = 0;
        record_disc_first_mode = 0;
    }
    g_Preview_Flag = 0;
    if (g_preview_surface) {
        NEXUS_Surface_Destroy(g_preview_surface);
        g_preview_surface = nullptr;
    }
    if (playing) SendIR(KEY_NEXT_SONG);
}

}  // namespace

bool USB_List_Entry_Copy(int index, uint8_t out[281]) {
    std::lock_guard<std::mutex> hold(usb_list_lock);
    if (index < 0 || index >= usb_list_total_count || index >= USB_LIST_SIZE) return false;
    memcpy(out, USB_LIST[index], 281);
    return true;
}

void QVUSB_Clear_List() {
    std::lock_guard<std::mutex> hold(usb_list_lock);
    memset(USB_LIST, 0, sizeof USB_LIST);
    memset(cdfsize, 0, sizeof cdfsize);
    usb_list_total_count = 0;
}

const char* QVUSB_Match_Suffix(const char* name) {
    for (const char* s : kSuffixes)
        if (strstr(name, s)) return s + 1;
    return nullptr;
}

void QVUSB_Display_Name(const char* name, char out[18]) {
    size_t n = 0;
    while (name[n] && name[n] != '.') ++n;
    if (n <= 16) {
        memcpy(out, name, n);
        out[n] = 0;
        return;
    }
    // Whole characters that start at or before byte 13, dots up to byte 15.
    size_t keep = 0;
    while (keep <= 13) {
        const size_t width = uint8_t(name[keep]) >= 0x80 ? 2 : 1;
        if (keep + width > 16) break;
        keep += width;
    }
    memcpy(out, name, keep);
    for (size_t i = keep; i < 16; ++i) out[i] = '.';
    out[16] = 0;
}

void QVUSB_Each_Entry(DIR* dir, const char* path, const std::function<bool()>& more,
                      const std::function<void(const char* name, const char* full)>& each) {
    while (more()) {
        struct dirent* d = readdir(dir);
        if (!d) break;
        if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
        char full[512];
        const int n = snprintf(full, sizeof full, "%s/%s", path, d->d_name);
        // A path a list entry cannot hold whole is not listed.
        if (n < 0 || n >= 256) continue;
        each(d->d_name, full);
    }
}

void QVUSB_Get_List(const char* path) {
    if (usb_list_total_count > 255) return;
    if (strlen(path) < 5) {
        Get_MountCount(0);
        for (int i = 2; i <= g_MountCount; ++i) {
            if (i == now_get_up_hdd_no) continue;
            char list[48], song[32], disk[24], name[16];
            snprintf(list, sizeof list, "/mnt/net%d/vod_tarn/song_kx20.txt", i);
            snprintf(song, sizeof song, "/mnt/net%d/song", i);
            if (Box_Exists(list) && Box_Exists(song)) continue;
            snprintf(name, sizeof name, "disc%d", int(usb_list_total_count));
            snprintf(disk, sizeof disk, "/mnt/net%d", i);
            add_entry(name, nullptr, disk, true, 0);
        }
        directories_first();
        return;
    }
    DIR* dir = Box_opendir(path);
    if (!dir) return;
    QVUSB_Each_Entry(dir, path, [] { return usb_list_total_count < USB_LIST_SIZE; },
                     [](const char* name, const char* full) {
                         struct stat st;
                         if (Box_stat(full, &st) != 0) return;
                         if (S_ISDIR(st.st_mode)) {
                             add_entry(name, nullptr, full, true, 0);
                             return;
                         }
                         const char* suffix = QVUSB_Match_Suffix(name);
                         if (suffix && S_ISREG(st.st_mode)) add_entry(name, suffix, full, false, (long long)st.st_size);
                     });
    closedir(dir);
    directories_first();
}

void QVUSB_Show_List(int page) {
    Record_Review_Org_Restore_OSD(60, 81, 315, 300);
    show_str32(188, 55, kWhite, kBlack, "USB");
    char text[32];
    snprintf(text, sizeof text, "%.2d/%.2d", page + 1, int(preview_tpage));
    show_str32(60, 83, kYellow, kBlack, text);
    for (int r = 0; r < kRows; ++r) usb_row(r, r == OSDSongCursorIndex);
}

void Record_Review_Org_Save_OSD(int x, int y, int width, int height) {
    if (!TV_Rect_Ok(x, y, width, height) || !g_TV_surface_addr || !Preview_original_OSD) return;
    if (size_t(width) * size_t(height) * 4 > 642600) return;
    uint32_t* area = reinterpret_cast<uint32_t*>(Preview_original_OSD);
    for (int r = 0; r < height; ++r) memcpy(area + size_t(r) * width, g_TV_surface_addr + (y + r) * 720 + x, size_t(width) * 4);
    saved_x = x, saved_y = y, saved_w = width;
}

void Record_Review_Org_Restore_OSD(int x, int y, int width, int height) {
    if (!TV_Rect_Ok(x, y, width, height) || !g_TV_surface_addr || !Preview_original_OSD || saved_w <= 0) return;
    const uint32_t* area = reinterpret_cast<const uint32_t*>(Preview_original_OSD);
    const int rows = 642600 / 4 / saved_w;
    for (int py = y; py < y + height; ++py) {
        for (int px = x; px < x + width; ++px) {
            const int ax = px - saved_x, ay = py - saved_y;
            if (ax < 0 || ax >= saved_w || ay < 0 || ay >= rows) continue;
            g_TV_surface_addr[py * 720 + px] = area[size_t(ay) * saved_w + ax];
        }
    }
    if (g_surface_TV) NEXUS_Surface_Flush(g_surface_TV);
    Shwo_TVContentOnHDSurface();
}

int Record_Detail_Restore_OSD(int x, int y, int width, int height) {
    if (!TV_Rect_Ok(x, y, width, height) || !g_TV_surface_addr || !Preview_original_OSD) return x;
    const uint32_t* area = reinterpret_cast<const uint32_t*>(Preview_original_OSD);
    for (int py = y; py < y + height; ++py)
        for (int px = x; px < x + width; ++px) {
            const int ax = px - 115, ay = py - 110;
            if (ax < 0 || ax >= 510 || ay < 0 || ay >= 315) continue;
            g_TV_surface_addr[py * 720 + px] = area[ay * 510 + ax];
        }
    if (g_surface_TV) NEXUS_Surface_Flush(g_surface_TV);
    Shwo_TVContentOnHDSurface();
    return 550;
}

void QVCopy_Show_Cursor(int draw, int) {
    int x, y;
    const int n_typed = Enter_Count;
    // Pinyin letters typed, or one pending, put the cursor on the letter line.
    const bool pinyin = INPUTMODE_SELECT_STATUS == 0 && (eng_input_count > 0 || roman_sec > 0) &&
                        (USER_INPUT_STATUS == 2 || USER_INPUT_STATUS == 3);
    if (pinyin) {
        const int n = eng_input_count;
        x = 221 + 16 * (n == 6 ? n - 1 : n), y = 385;
    } else if (USER_INPUT_STATUS == 2) {
        x = 195 + 16 * (n_typed == 20 ? n_typed - 1 : n_typed), y = 145;
    } else if (USER_INPUT_STATUS == 3) {
        x = 195 + 16 * (n_typed == 10 ? n_typed - 1 : n_typed), y = 180;
    } else {
        return;
    }
    if (draw)
        QVCursor(x, y, kRed);
    else
        Record_Detail_Restore_OSD(x, y + 31, 16, 4);
}

int QVShowPictureInTv(const char* path) {
    static const char* const kPictures[] = {"review", "record_select", "fast_record", "detail_input",
                                            "fast_status", "detail_status", "record_list"};
    char chosen[64];
    snprintf(chosen, sizeof chosen, "%s", path);
    const char* base = strrchr(path, '/');
    base = base ? base + 1 : path;
    for (const char* p : kPictures) {
        char plain[32];
        snprintf(plain, sizeof plain, "%s.pd", p);
        if (strcmp(base, plain) != 0) continue;
        const char* twin = g_SetupData.Language == '2' ? "_e" : g_SetupData.Language == '1' ? "_cht" : nullptr;
        if (twin) {
            const int dir = int(base - path);
            snprintf(chosen, sizeof chosen, "%.*s%s%s.pd", dir, path, p, twin);
        }
    }
    FILE* f = Fopen_Regular_File(chosen);
    if (!f) {
        fprintf(stderr, "Can not open %s\n", chosen);
        return -1;
    }
    constexpr int kW = 640, kH = 480;
    VGA_Surface* picture = vga_3th_new_surface(kW, kH);
    if (!picture) {
        fclose(f);
        return -1;
    }
    bool whole = true;
    for (int y = 0; y < kH; ++y) {
        uint8_t* row = static_cast<uint8_t*>(picture->mem.buffer) + size_t(y) * picture->mem.pitch;
        memset(row, 0, size_t(kW) * 4);
        if (whole) whole = fread(row, 1, size_t(kW) * 4, f) == size_t(kW) * 4;
    }
    fclose(f);
    if (whole) {
        NEXUS_Surface_Flush(picture->surface);
        KX20_Graphics2Dx(__FILE__, __LINE__, &picture->surface, 0, 0, kW, kH, nullptr, 0, 0, 0, 0, &g_surface_TV, 0, 0,
                         720, 480, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        NEXUS_Surface_Flush(g_surface_TV);
        Shwo_TVContentOnHDSurface();
    }
    vga_3th_free_surface(&picture);
    return whole ? 1 : -1;
}

int QVGet_More_Space_Left_HDD() {
    for (int i = 2; i <= g_MountCount; ++i) {
        now_up_hd_size = 0;
        const long long mb = QVCopy_Free_MB(i);
        if (mb < 0) continue;
        now_up_hd_size = mb;
        if ((CD_Flag == 1 && mb > 200) || (CD_Flag == 2 && mb > 500) || (CD_Flag != 1 && CD_Flag != 2)) {
            now_get_up_hdd_no = i;
            return i;
        }
    }
    return now_get_up_hdd_no;
}

bool QVCopy_Find_Target_Disk() {
    const long long master = QVCopy_Free_MB(1);
    if (master >= 0) {
        now_copy_to_up_hdd = 0;
        copy_disc_now_hd_size = master;
        return true;
    }
    now_up_hd_size = 0;
    now_copy_to_up_hdd = 0;
    // Only a disk the search picked is a target: the master did not answer.
    now_get_up_hdd_no = 0;
    Get_MountCount(0);
    if (g_MountCount >= 2) QVGet_More_Space_Left_HDD();
    if (now_get_up_hdd_no < 2 || now_up_hd_size < 1) return false;
    copy_disc_now_hd_size = now_up_hd_size;
    now_copy_to_up_hdd = 1;
    return true;
}

void QVUSB_Preview_Song() {
    if (Player_Hold()) SendIR(KEY_NEXT_SONG);
    g_Preview_Flag = 1;
    const bool import_open = usb_copy_flag || copy_disc_flag;
    if (import_open || SetupPageFlag != 2) {
        player_take_next();
        TV_FillSurface(435, 123, 216, 162, kBlack);
        return;
    }
    KX20_Set_Pip_Position(320, 225, 640, 360, 0);
    player_take_next();
    QVBox(80, 415, 640, 463, kBlue);
    if (g_SetupData.Language > '2')
        Show_System_Message(80, 415, kYellow, kBlue, Add_Song_Viedo_Message[1], 48, __FILE__, __LINE__, __func__);
    else
        show_str48(80, 415, kYellow, kBlue, Add_Song_Viedo_Message[1]);
}

void QVCopy_Check_Message() {
    copy_disc_flag = 1;
    COPY_DISC_STATUS = 5;
    QVCopy_Init_Input_Val();
    for (auto& e : COPYDATA) {
        e.crlf[0] = e.crlf[1] = 0;
        memset(e.number, 0, 6);
    }
    QVShowPictureInTv("/mnt/net1/vod_tarn/record/review.pd");
    preview_npage = 0;
    preview_tpage = ceil_div(copy_icount + 1, kCells);
    if (preview_tpage < 1) preview_tpage = 1;
    Record_Review_Org_Save_OSD(70, 81, 315, 300);
    TV_FillSurface(435, 123, 216, 162, 0);
    OSDSongCursorIndex = 0;
    show_str32(188, 55, kWhite, kBlack, QVCopy_Kind_Text());
    disc_page_cells();
    hints();
    Get_PreviewData();
    player_take_next();
}

void QVCopy_Preview_Page(int first) {
    OSDSongCursorIndex = first ? 0 : (cells_on(preview_npage) > 0 ? cells_on(preview_npage) - 1 : 0);
    disc_page_cells();
    SendIR(122);
}

void Proc_Preview_Input(uint8_t key) {
    if (record_disc_first_mode == 1 && key != KEY_RETURN) return;
    if (copy_disc_flag) disc_keys(key);
    else usb_keys(key);
}

int QVUSB_Record_Main(int again) {
    for (int i = 0; i < usb_list_total_count && i < USB_LIST_SIZE; ++i) {
        set_selected(i, 0);
        if (i < COPYDATA_SIZE) COPYDATA[i].crlf[0] = COPYDATA[i].crlf[1] = 0;
    }
    if (!again) {
        CD_Flag = 0;
        now_get_up_hdd_no = 1;
        usb_copy_flag = 1;
        Get_MountCount(0);
        if (g_MountCount < 2) {
            Show_NoUSB_Msg();
            usb_copy_flag = 0;
            Show_AddDelSong_Menu();
            return -1;
        }
        QVBox(80, 75, 640, 415, kSetup);
        if (!QVCopy_Find_Target_Disk()) {
            QVCopy_Red_Message(170, 246, 462, 296, 180, 256, Add_Song[10], 1000);
            // Nothing to import onto: the import closes as from its list.
            QVUSB_Exit_Process();
            return -1;
        }
        if (now_copy_to_up_hdd == 0) QVBox(170, 206, 462, 256, kBlue);
        QVBox(190, 190, 520, 240, kBlue);
        show_str32(200, 200, kWhite, kBlack, Add_Song[74]);
        // Each import starts from the list of source disks.
        pre_path[0] = 0;
        QVUSB_Clear_List();
        QVUSB_Get_List("/mnt");
        if (usb_list_total_count == 0) {
            QVCopy_Red_Message(152, 240, 498, 275, 181, 243, Add_Song[75], 1000);
            usb_copy_flag = 0;
            Show_AddDelSong_Menu();
            return -1;
        }
        preview_tpage = ceil_div(usb_list_total_count, kRows);
        copy_icount = usb_list_total_count - 1;
    }
    OSDSongCursorIndex = 0;
    COPY_DISC_STATUS = 5;
    preview_npage = 0;
    QVShowPictureInTv("/mnt/net1/vod_tarn/record/review.pd");
    Record_Review_Org_Save_OSD(60, 81, 315, 300);
    hints();
    QVUSB_Show_List(0);
    QVUSB_Preview_Song();
    return 0;
}

void Show_NoUSB_Msg() {
    TV_FillSurface(80, 225, 560, 50, kRed);
    show_str48(uint16_t(english() ? 115 : 150), 226, kWhite, kBlack, Add_Song[73]);
    Host_SleepMs(500);
    TV_FillSurface(80, 225, 560, 50, kRed);
    show_str48(125, 226, kWhite, kBlack, Program_update[7]);
    Host_SleepMs(500);
}

void Show_SaveData_Msg() {
    TV_save_OSD(140, 190, 440, 60);
    TV_FillSurface(140, 190, 440, 60, kRed);
    show_str48(160, 196, kWhite, kBlack, SaveAllSettingInfoMsg[0]);
    Open_Song();
    make_pad_NewAddSong_file();
    ReadSongTxtFlag = 1;
    TV_restore_OSD(140, 190, 440, 60);
}

int QVUSB_Exit_Process() {
    exits_common();
    if (songinfo_copysong > 0) {
        Show_SaveData_Msg();
        Show_AddDelSong_Menu();
        songinfo_copysong = 0;
    }
    stop_preview(false);
    usb_copy_flag = 0;
    COPY_DISC_STATUS = 0;
    return 0;
}

void QVCopy_Exit_Process(int) {
    exits_common();
    constexpr int kX = 100, kY = 190, kW = 520, kH = 50;
    TV_save_OSD(kX, kY, kW, kH);
    TV_FillSurface(kX, kY, kW, kH, kRed);
    show_str48(uint16_t(kX + 20), uint16_t(kY + 1), kWhite, kBlack, LoadAllSingerMsg[0]);
    if (songinfo_copysong > 0) {
        Show_SaveData_Msg();
        Show_AddDelSong_Menu();
        songinfo_copysong = 0;
    }
    stop_preview(true);
    CDROM_Stop();
    Box_System("umount -f /mnt/cdrom");
    Box_sync();
    TV_restore_OSD(kX, kY, kW, kH);
    COPY_DISC_STATUS = 0;
}

void Proc_AddDelSong_IR(uint8_t key) {
    const int state = COPY_DISC_STATUS;
    const bool usb = usb_copy_flag != 0;
    switch (state) {
        case 0:
            if (key == '1') {
                QVCopy_FastRecord_Message();
                COPY_DISC_STATUS = 1;
            } else if (key == '2') {
                open_detail();
            } else if (key == KEY_RETURN) {
                if (usb) QVUSB_Record_Main(1);
                else QVCopy_Check_Message();
            }
            return;
        case 1:
            if (key == KEY_RETURN) {
                COPY_DISC_STATUS = 0;
                QVCopy_Init_Input_Val();
                if (usb) {
                    QVUSB_Record_Main(1);
                } else {
                    clear_numbers();
                    choice_page(QVCopy_Kind_Text());
                }
            } else if (key == KEY_PAUSE) {
                copy_run();
            }
            return;
        case 2:
            switch (key) {
                case KEY_RETURN:
                    COPY_DISC_STATUS = 0;
                    QVCopy_Init_Input_Val();
                    clear_numbers();
                    if (usb) QVUSB_Record_Main(1);
                    else choice_page(QVCopy_Kind_Text());
                    return;
                case KEY_PAGE_DOWN:
                case KEY_PAGE_UP: {
                    if (sel_word) return;
                    const bool back = key == KEY_PAGE_DOWN;
                    if (back ? record_active_page <= 0
                             : (record_all_page < 2 || record_active_page >= record_all_page - 1))
                        return;
                    if (!QVCopy_Check_SongNo_Data()) return;
                    const int to = nearest_marked(songinfo_page, back ? -1 : 1);
                    if (to < 0) return;
                    record_active_page = record_active_page + (back ? -1 : 1);
                    USER_INPUT_STATUS = 0;
                    songinfo_page = to;
                    QVCopy_DetailRecord_List(0);
                    return;
                }
                case KEY_PAUSE: {
                    if (!QVCopy_Check_SongNo_Data()) return;
                    if (marked('A') == 0) return;
                    for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE; ++i) {
                        SongData& e = COPYDATA[i];
                        if (e.crlf[0] == 'A' && e.name[0] == 0) memcpy(e.name, e.number, 8);
                    }
                    copy_run();
                    return;
                }
                case KEY_INPUT_METHOD: switch_mode(); return;
                default: Proc_DetailRecord_IR(key); return;
            }
        case 3:
            if (key == KEY_RETURN) {
                if (usb) QVUSB_Exit_Process();
                else QVCopy_Exit_Process(0);
            } else if (key == KEY_PAGE_DOWN && songinfo_page > 0) {
                songinfo_page = songinfo_page - 1;
                QVCopy_Show_SongInfo(songinfo_page);
            } else if (key == KEY_PAGE_UP && songinfo_tpage > 0 && songinfo_page < songinfo_tpage - 1) {
                songinfo_page = songinfo_page + 1;
                QVCopy_Show_SongInfo(songinfo_page);
            }
            return;
        case 5: Proc_Preview_Input(key); return;
        default: return;
    }
}
