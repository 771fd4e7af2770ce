// Font handles, the GBK/Big5 code tables, the cell offset rules and the
// glyph fetches of the TV and second-display renderers.
#include "core/fonts.h"

#include <pthread.h>
#include <string.h>
#include <unistd.h>

#include "bdbg.h"
#include "catalogue/list_lines.h"
#include "core/font_layout.h"
#include "core/kx20.h"
#include "nexus_memory.h"

FILE* g_FNT32CHS;
FILE* g_FNT48CHS;
FILE* g_FNT32CHT;
FILE* g_FNT48CHT;
FILE* g_FNT64CHT;
FILE* g_FNT32KOR;
FILE* g_T_FNT32CHT;
FILE* g_T_FNT24CHT;
uint8_t* g_GBKToBIG5Index;
uint8_t* g_BIG5ToGBKIndex;
uint8_t* g_vga_GBKToBIG5Index;
uint8_t* g_msg_GBKToBIG5Index;
uint8_t* g_bak_GBKToBIG5Index;
uint8_t g_Latin32_width[256];
uint8_t g_Latin48_width[256];
uint8_t g_font_buff[4096];
int userfont;

namespace {

const char kBase[] = "/mnt/vod_tarn";
const char kFontDir[] = "font";

pthread_mutex_t g_font_lock = [] {
    pthread_mutex_t m;
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m, &a);
    pthread_mutexattr_destroy(&a);
    return m;
}();

FILE* open_font(const char* name) {
    char path[128];
    snprintf(path, sizeof path, "%s/%s/%s", kBase, kFontDir, name);
    return Fopen_Regular_File(path);  // a FIFO in its place must not stop the box
}

void open_if_closed(FILE** handle, const char* name) {
    if (!*handle) *handle = open_font(name);
}

void close_handle(FILE** handle) {
    if (*handle) fclose(*handle);
    *handle = nullptr;
}

void load_table(uint8_t** holder, const char* name) {
    Font_Lock();
    Free_Code_Table(holder);
    if (FILE* f = open_font(name)) {
        void* block = nullptr;
        if (NEXUS_Memory_Allocate(65536, nullptr, &block) != 0 || !block) {
            BDBG_P_AssertFailed("table allocation", __FILE__, __LINE__);
        } else {
            // A short file leaves the rest of the table without equivalents.
            memset(block, 0, 65536);
            size_t got = fread(block, 1, 65536, f);
            if (got != 65536) KX20_LOG(1, "%s: %zu of 65536 bytes", name, got);
            *holder = static_cast<uint8_t*>(block);
        }
        fclose(f);
    }
    Font_Unlock();
}

void load_latin_widths() {
    FILE* f32 = open_font("fnt32latin.txt");
    FILE* f48 = open_font("fnt48latin.txt");
    if (!f32 || !f48) {
        if (f32) fclose(f32);
        if (f48) fclose(f48);
        return;
    }
    for (int i = 0; i < 256; ++i) {
        int w = 0;
        if (fseek(f32, long(i) * 512 + 15, SEEK_SET) == 0) w = fgetc(f32);
        g_Latin32_width[i] = uint8_t(w < 0 ? 0 : w > 16 ? 16 : w);
        w = 0;
        if (fseek(f48, long(i) * 1152 + 23, SEEK_SET) == 0) w = fgetc(f48);
        g_Latin48_width[i] = uint8_t(w < 0 ? 0 : w > 24 ? 24 : w);
    }
    g_Latin32_width[0x20] = 8;
    g_Latin48_width[0x20] = 12;
    fclose(f32);
    fclose(f48);
}

// One positioned read of the whole cell (cells lie at random offsets, so the
// stream's buffer would only add a seek and a copy).
int fread_cell(FILE* f, long offset, size_t size, uint8_t* buffer) {
    if (!f || offset < 0) return -1;
    ssize_t got = Box_pread(fileno(f), buffer, size, offset);
    return got < 0 ? -1 : int(got);
}

// Traditional cell of a Big5 pair (or single byte below 0x81) through f.
int getpat(FILE* f, int height, uint8_t lead, uint8_t trail, uint8_t* buffer) {
    userfont = 0;
    long offset;
    size_t size = size_t(fontlayout::Full(height));
    if (lead < 0x81) {
        offset = fontlayout::Big5SerialOffset(height, lead);
        size = size_t(fontlayout::Half(height));
    } else if (lead >= 0xFA) {
        userfont = 1;
        offset = fontlayout::Big5UserOffset(height, fontlayout::Big5UserIndex(lead, trail));
    } else {
        offset = fontlayout::Big5SerialOffset(height, fontlayout::Big5Serial(lead, trail));
    }
    int got = fread_cell(f, offset, size, buffer);
    userfont = 0;
    return got == int(size) ? 0 : -1;
}

long getpatt(int height, uint16_t serial) {
    if (userfont) return fontlayout::Big5UserOffset(height, serial);
    return fontlayout::Big5SerialOffset(height, serial);
}

int fread_f(FILE* f, int height, long offset, int half) {
    size_t size = size_t(half == 1 ? fontlayout::Half(height) : fontlayout::Full(height));
    return fread_cell(f, offset, size, g_font_buff);
}

}  // namespace

// Counted as held, so that clean-up never stops a thread holding it.
void Font_Lock() {
    pthread_mutex_lock(&g_font_lock);
    Host_LockTaken();
}
void Font_Unlock() {
    pthread_mutex_unlock(&g_font_lock);
    Host_LockReleased();
}

void Open_FNT() {
    Font_Lock();
    open_if_closed(&g_FNT48CHS, "fnt48chs.txt");
    open_if_closed(&g_FNT32CHS, "fnt32chs.txt");
    open_if_closed(&g_FNT64CHT, "fnt64cht.txt");
    open_if_closed(&g_FNT48CHT, "fnt48cht.txt");
    open_if_closed(&g_FNT32CHT, "fnt32cht.txt");
    open_if_closed(&g_FNT32KOR, "fnt32kor.txt");
    load_latin_widths();
    Font_Unlock();
}

void Close_FNT() {
    Font_Lock();
    close_handle(&g_FNT48CHS);
    close_handle(&g_FNT32CHS);
    close_handle(&g_FNT64CHT);
    close_handle(&g_FNT48CHT);
    close_handle(&g_FNT32CHT);
    close_handle(&g_FNT32KOR);
    Font_Unlock();
}

void Open_VGA_FNT() {
    Font_Lock();
    open_if_closed(&g_T_FNT32CHT, "fnt32cht.txt");
    open_if_closed(&g_T_FNT24CHT, "fnt24cht.txt");
    Font_Unlock();
}

void Close_VGA_FNT() {
    Font_Lock();
    close_handle(&g_T_FNT32CHT);
    close_handle(&g_T_FNT24CHT);
    Font_Unlock();
}

void Free_Code_Table(uint8_t** holder) {
    Font_Lock();
    if (*holder) NEXUS_Memory_Free(*holder);
    *holder = nullptr;
    Font_Unlock();
}

void OpenGBKToBIG5Index() { load_table(&g_GBKToBIG5Index, "gbkbig5.ind"); }
void OpenBIG5ToGBKIndex() { load_table(&g_BIG5ToGBKIndex, "big5gbk.ind"); }
void VGA_OpenGBKToBIG5Index() { load_table(&g_vga_GBKToBIG5Index, "gbkbig5.ind"); }
void VGA_msg_OpenGBKToBIG5Index() { load_table(&g_msg_GBKToBIG5Index, "gbkbig5.ind"); }
void VGA_bak_OpenGBKToBIG5Index() { load_table(&g_bak_GBKToBIG5Index, "gbkbig5.ind"); }

static uint16_t table_entry(const uint8_t* table, uint8_t lead, uint8_t trail) {
    if (!table || lead < 0x80) return 0;
    size_t at = size_t(lead - 0x80) * 512 + size_t(trail) * 2;
    return uint16_t(table[at] << 8 | table[at + 1]);
}

uint16_t GBKToBIG5(uint8_t lead, uint8_t trail) {
    Font_Lock();
    uint16_t code = table_entry(g_GBKToBIG5Index, lead, trail);
    Font_Unlock();
    return code;
}

uint16_t BIG5ToGBK(uint8_t lead, uint8_t trail) {
    Font_Lock();
    uint16_t code = table_entry(g_BIG5ToGBKIndex, lead, trail);
    Font_Unlock();
    return code;
}

// For the second-display renderers, which each read their own copy.
uint16_t Font_Table_Lookup(const uint8_t* table, uint8_t lead, uint8_t trail) {
    return table_entry(table, lead, trail);
}

uint16_t DOSD_change_big_ser(uint8_t lead, uint8_t trail) { return fontlayout::Big5Serial(lead, trail); }
uint16_t DOSD_change_big_ser_user(uint8_t lead, uint8_t trail) {
    return uint16_t(fontlayout::Big5UserIndex(lead, trail));
}

long DOSD_getpatt32(uint16_t serial) { return getpatt(32, serial); }
long DOSD_getpatt48(uint16_t serial) { return getpatt(48, serial); }
long DOSD_getpatt64(uint16_t serial) { return getpatt(64, serial); }

int DOSD_fread_f32(long offset, int half) { return fread_f(g_FNT32CHT, 32, offset, half); }
int DOSD_fread_f48(long offset, int half) { return fread_f(g_FNT48CHT, 48, offset, half); }
int DOSD_fread_f64(long offset, int half) { return fread_f(g_FNT64CHT, 64, offset, half); }

int DOSD_getpat_f32(uint8_t lead, uint8_t trail) { return getpat(g_FNT32CHT, 32, lead, trail, g_font_buff); }
int DOSD_getpat_f48(uint8_t lead, uint8_t trail) { return getpat(g_FNT48CHT, 48, lead, trail, g_font_buff); }
int DOSD_getpat_f64(uint8_t lead, uint8_t trail) { return getpat(g_FNT64CHT, 64, lead, trail, g_font_buff); }
int DOSD_getpat_f24(uint8_t lead, uint8_t trail, uint8_t* buffer) {
    return getpat(g_T_FNT24CHT, 24, lead, trail, buffer);
}

// Fetch through any handle, for the renderers of this module.
int Font_Getpat(FILE* f, int height, uint8_t lead, uint8_t trail, uint8_t* buffer) {
    return getpat(f, height, lead, trail, buffer);
}
int Font_Read_Cell(FILE* f, long offset, size_t size, uint8_t* buffer) { return fread_cell(f, offset, size, buffer); }
FILE* Font_Open_File(const char* name) { return open_font(name); }
