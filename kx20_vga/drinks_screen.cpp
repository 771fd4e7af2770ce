// The drinks screen: a waiter logs in with a worker number and a password on
// the second display's keypad and browses the drink categories the room server
// sends. The page's picture stays in a clean copy that every text is drawn
// over, so a text, the cursor or the focus bar is taken away by copying it back.
#include "kx20_vga/drinks_screen.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "import/jpeg_error.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "network/drinks.h"
#include "network/network.h"
#include "nexus_surface.h"
#include "vga/vga.h"

// Two pages share one way of drawing: show_drinks decodes a JPEG into g_back, and every later
// text, bar or cursor is composed in memory and written by put, which also shows it. An Init must
// therefore run before anything else here can draw. On the login page drinks_main_proc_mouse turns
// the pointer into an item number and drinks_main_proc acts on it, editing a field, moving the
// focus or sending the login. The category page asks the server once in its Init, keeps the reply
// in g_categories, and its procedure turns the pages by key.
char g_work_number[5], g_work_passwd[5];
int g_drinks_input_index;
char category_buffer[8192];
int g_drinks_category_total_count, g_drinks_category_total_pages, g_drinks_category_current_page;
// Has to match the number of entries in kRowY, which is indexed by the row.
const int g_drinks_page_item = 7;
int g_drinks_tip_x, g_drinks_tip_y;

namespace {

constexpr int kW = 1280, kH = 720;
// Twenty characters of 16 pixels take 320; the other four columns hold the cursor, which stands 3
// pixels after the text and so reaches column 323 at most.
constexpr int kStripW = 324, kStripH = 32;
constexpr int kBarX = 236, kBarW = 428, kBarH = 3;
constexpr int kFieldX = 300;
constexpr int kNumberY = 312, kPasswordY = 412;
constexpr int kNumberBarY = 348, kPasswordBarY = 456;
constexpr int kRowX = 142;
constexpr int kRowY[7] = {182, 238, 295, 350, 406, 460, 520};
constexpr uint32_t kBarColour = 0xFFFFFF00u;
constexpr uint32_t kCursorColour = 0xFFFFFF00u;  // the text's colour
// The decoder's memory for one picture; a stream asking for more is refused.
constexpr long kJpegMemory = 64L << 20;

std::vector<uint32_t> g_back;             // the page's picture, kW x kH
// Replaced as a whole by recv_drinks_category; the counts and pages are derived from it there.
std::vector<std::string> g_categories;   // of the last category reply
// Keeps init_udp_sock to a single call, however often the login page is entered.
bool g_client_started;

// The work surface's pixels and pitch in pixels.
uint32_t* work(int* pitch) {
    NEXUS_SurfaceMemory mem;
    // Null when the surface or its memory is not available; put then draws nothing.
    if (!g_surface_tbuf || NEXUS_Surface_GetMemory(g_surface_tbuf, &mem) != 0 || !mem.buffer) return nullptr;
    *pitch = int(mem.pitch / 4);
    return static_cast<uint32_t*>(mem.buffer);
}

// w x h of pixels (rows of `pitch`) onto the work surface at x, y, then shown.
void put(int x, int y, int w, int h, const uint32_t* pixels, int pitch) {
    // A block that crosses the screen's edge is refused whole, not clipped.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > kW || y + h > kH) return;
    int to_pitch = 0;
    uint32_t* to = work(&to_pitch);
    if (!to) return;
    for (int r = 0; r < h; ++r)
        memcpy(to + size_t(y + r) * to_pitch + x, pixels + size_t(r) * pitch, size_t(w) * 4);
    // The pixels were written by the processor, so its cache has to reach memory before the
    // display side reads them.
    NEXUS_Surface_Flush(g_surface_tbuf);
    update_disp(x, y, w, h);
}

// The picture back over w x h at x, y.
void restore(int x, int y, int w, int h) {
    // g_back is empty until show_drinks has run.
    if (g_back.size() != size_t(kW) * kH) return;
    put(x, y, w, h, g_back.data() + size_t(y) * kW + x, kW);
}

// p laid over the opaque pixel b by p's alpha.
uint32_t over(uint32_t p, uint32_t b) {
    // Each colour channel is weighted on its own: 200 with alpha 128 over 100 gives (200 * 128 +
    // 100 * 127) / 255 = 150. The result is opaque again.
    const uint32_t a = p >> 24;
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8)
        out |= ((((p >> s) & 0xFF) * a + ((b >> s) & 0xFF) * (255 - a)) / 255) << s;
    return out;
}

void fill(int x, int y, int w, int h, uint32_t colour) {
    // Tested before put does so too, because a negative size turned into size_t would ask for a
    // huge block.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > kW || y + h > kH) return;
    std::vector<uint32_t> block(size_t(w) * h, colour);
    put(x, y, w, h, block.data(), w);
}

// ---- Login page ----------------------------------------------------------------------
struct Item {
    // Two opposite corners, neither included in the hit test: at x 882 the pointer is on neither
    // of the first two keys.
    int16_t x0, y0, x1, y1;
};

// Items 0-11 the keypad row by row, 12-16 the bottom row, 17-19 the top row,
// 20 and 21 the two fields.
constexpr Item kItems[22] = {
    {772, 193, 882, 296},  {882, 193, 990, 296},  {990, 193, 1104, 296}, {1104, 193, 1204, 296},
    {772, 314, 882, 406},  {882, 314, 990, 406},  {990, 314, 1104, 406}, {1104, 314, 1204, 406},
    {772, 420, 882, 512},  {882, 420, 990, 512},  {990, 420, 1104, 512}, {1104, 420, 1204, 512},
    {122, 634, 328, 712},  {328, 634, 540, 712},  {540, 634, 736, 712},  {736, 634, 930, 712},
    {930, 634, 1135, 712}, {67, 74, 248, 142},    {248, 74, 424, 142},   {424, 74, 613, 142},
    {236, 266, 668, 338},  {236, 374, 668, 446},
};
// kDigits is a count and kDelete an index, hence the same value: items 0 to 9 are digits and 10
// follows them. Items without a name here are hit but have no action.
enum { kDigits = 10, kDelete = 10, kLogin = 11, kBack = 12, kCategories = 17, kFocusNumber = 20, kFocusPassword = 21 };

char* field(int which) { return which == 0 ? g_work_number : g_work_passwd; }
int field_y(int which) { return which == 0 ? kNumberY : kPasswordY; }
int bar_y(int which) { return which == 0 ? kNumberBarY : kPasswordBarY; }

// A field's text (the password as stars); only the focused one keeps its cursor.
void draw_field(int which) {
    const char* text = field(which);
    char shown[5];
    // A copy, so that the stars do not overwrite the password that will be sent.
    snprintf(shown, sizeof shown, "%s", text);
    if (which == 1) memset(shown, '*', strlen(shown));
    drinks_show32(kFieldX, field_y(which), shown);
    // drinks_show32 paints a cursor with every text. Its place is worked out again here: after two
    // characters it is 300 + 32 + 3 = 335, 20 rows down.
    if (which != g_drinks_input_index) clean_cursor(kFieldX + 16 * int(strlen(shown)) + 3, field_y(which) + 20);
}

void focus(int which) {
    if (which == g_drinks_input_index) return;
    // The old bar has to go before the index changes, since the index is what finds it. Both
    // fields are then redrawn because the cursor moves from one to the other.
    clean_input_status_bar(bar_y(g_drinks_input_index));
    g_drinks_input_index = which;
    show_input_status_bar(bar_y(which));
    draw_field(1 - which);
    draw_field(which);
}

void show_tip(int tip) {
    // Each tip has three neighbouring entries, so the language must stay within 0 to 2: tip 6 in
    // language 1 is entry 7.
    const int language = std::clamp(g_Language_Index, 0, 2);
    drinks_show32(g_drinks_tip_x, g_drinks_tip_y, g_drinks_tip[tip + language]);
    g_drinks_tip_time_out = uint32_t(VGA_3th_Now_Ms());
}

void clear_fields() {
    g_work_number[0] = g_work_passwd[0] = 0;
    draw_field(0);
    draw_field(1);
}

void drain() {
    char scrap[1024];
    // Throws away a reply left from an earlier request, which would otherwise be read as the
    // answer to the next one.
    recv_from(scrap, sizeof scrap, 0);
}

void log_in() {
    const bool number = g_work_number[0] != 0, password = g_work_passwd[0] != 0;
    if (!number || !password) {
        // The focused field decides which gap is reported. If it is filled, the other one is empty
        // and gets the focus; if it is empty, the focus stays, even when both are.
        if (g_drinks_input_index == 1) {
            if (password) focus(0);
            show_tip(password ? 0 : 3);
        } else {
            if (number) focus(1);
            show_tip(number ? 3 : 0);
        }
        return;
    }
    drain();
    char request[40];
    snprintf(request, sizeof request, "%s#1112#%s*%s#", g_RoomNO, g_work_number, g_work_passwd);
    send_to(request);
    char reply[1024];
    int n = -1;
    // Up to three reads, ending with the first that brings data.
    for (int i = 0; i < 3 && n <= 0; ++i) n = recv_from(reply, sizeof reply, 1);
    if (n <= 0) {
        printf("recv_from data error\n");
    } else if (strncmp(reply, "1113#", 5) != 0) {
        printf("__FILE__=[%s],__LINE__=[%d]:Server Code Return Error\n", __FILE__, __LINE__);
    } else if (strncmp(reply + 5, "1#", 2) == 0) {
        printf("dengluchenggong\n");
        // A successful login leaves the page and both fields as they are.
        return;
    }
    // Reached by no answer, by a foreign code and by a refusal alike; the waiter sees the same tip
    // for all three.
    clear_fields();
    show_tip(6);
}

// A front-panel key reaches the screen's procedure too: it is taken here.
int take_key() {
    const int key = Box_Key_Borad;
    // Cleared on reading, so one key press acts once.
    Box_Key_Borad = 0;
    return key;
}

}  // namespace

// ---- Drawing -------------------------------------------------------------------------
int show_jpeg(FILE* file, uint32_t* pixels, int w, int h) {
    if (!file || !pixels || w <= 0 || h <= 0) return -1;
    jpeg_decompress_struct info;
    Jpeg_Error error;
    Jpeg_Error_Setup(&info, &error);
    // Made before setjmp and never resized after it: a jump back leaves it intact.
    std::vector<JSAMPLE> line(size_t(JPEG_MAX_DIMENSION) * 3);
    // The decoder reports a fatal error by jumping back here, from any of the calls below.
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    jpeg_create_decompress(&info);
    // The memory manager exists only once the decompressor has been created, so the limit cannot
    // be set earlier.
    info.mem->max_memory_to_use = kJpegMemory;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Reading the header chooses default output settings, so the request for RGB has to come after
    // it and before decoding starts.
    info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    const int pw = int(info.output_width), ph = int(info.output_height);
    jpeg_start_decompress(&info);
    // Larger pictures lose their right and lower parts; smaller ones leave the rest of the buffer
    // as the caller filled it.
    const int rows = std::min(ph, h), cols = std::min(pw, w);
    for (int y = 0; y < rows; ++y) {
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&info, &row, 1);
        uint32_t* to = pixels + size_t(y) * w;
        for (int x = 0; x < cols; ++x)
            to[x] = 0xFF000000u | uint32_t(line[3 * x]) << 16 | uint32_t(line[3 * x + 1]) << 8 | line[3 * x + 2];
    }
    // Rows below the buffer are not decoded at all.
    if (rows == ph) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Damage that raises only warnings is decoded to the end but still counts as a failure.
    return error.warnings > 0 ? -1 : 0;
}

void show_drinks(const char* name) {
    std::string file = name ? name : "";
    if (file.size() >= 3) file.replace(file.size() - 3, 3, "jpg");
    // Opaque white first: it remains where the picture is missing, broken or smaller than the
    // screen.
    g_back.assign(size_t(kW) * kH, 0xFFFFFFFFu);
    const std::string path = "/mnt/vod_tarn/kx20/drinks/" + file;
    if (FILE* f = Fopen_Regular_File(path.c_str())) {
        if (show_jpeg(f, g_back.data(), kW, kH) != 0) printf("%s: not a whole picture\n", path.c_str());
        fclose(f);
    }
    put(0, 0, kW, kH, g_back.data(), kW);
    KX20_Set_Pip_Position(0, 0, 0, 0, 3);
}

void drinks_show32(int x, int y, const char* text) {
    if (!text) text = "";
    const int w = 16 * int(strlen(text));
    if (w > kStripW - 4) {
        printf("strings too long,nothing to show\n");
        return;
    }
    // The full strip must fit, however short the text, because the whole strip is replaced each
    // time. That is also how a shorter text wipes a longer one.
    if (g_back.size() != size_t(kW) * kH || x < 0 || y < 0 || x + kStripW > kW || y + kStripH > kH) return;
    // The renderer leaves the pixels without ink transparent: the text is laid
    // over the picture by its alpha.
    std::vector<uint32_t> strip(size_t(kStripW) * kStripH), back(strip.size());
    for (int r = 0; r < kStripH; ++r)
        memcpy(&back[size_t(r) * kStripW], &g_back[size_t(y + r) * kW + x], kStripW * 4);
    show_str32v_string(0xFFFFFF00u, 0xFF0000FFu, text, strip.data(), back.data(), kStripW);
    for (size_t i = 0; i < strip.size(); ++i) strip[i] = over(strip[i], back[i]);
    // Set after the blending, so the cursor column is solid.
    for (int r = 20; r < 28; ++r) strip[size_t(r) * kStripW + w + 3] = kCursorColour;
    put(x, y, kStripW, kStripH, strip.data(), kStripW);
}

// Takes away the tip only, at the place the current page chose for it.
void drinks_clean_show32() { restore(g_drinks_tip_x, g_drinks_tip_y, kStripW, kStripH); }

void show_cursor(int x, int y) { fill(x, y, 1, 8, kCursorColour); }
void clean_cursor(int x, int y) { restore(x, y, 1, 8); }
void show_input_status_bar(int y) { fill(kBarX, y, kBarW, kBarH, kBarColour); }
void clean_input_status_bar(int y) { restore(kBarX, y, kBarW, kBarH); }

// ---- Login page ----------------------------------------------------------------------
void init_drinks_main(int) {
    Screen_Enter(init_drinks_main);
    g_proc_drinks_flag = 1;
    show_drinks("main.pcx");
    // Set before clear_fields, which draws both fields and leaves the cursor in the focused one.
    g_drinks_input_index = 0;
    show_input_status_bar(kNumberBarY);
    clear_fields();
    g_drinks_tip_x = 250;
    g_drinks_tip_y = 201;
    g_drinks_tip_time_out = 0;
    if (!g_client_started) {
        g_client_started = true;
        init_udp_sock();
    }
}

void drinks_main_proc_mouse() {
    const int x = g_cur_mousex, y = g_cur_mousey;
    for (int i = 0; i < int(std::size(kItems)); ++i) {
        const Item& r = kItems[i];
        if (r.x0 < x && x < r.x1 && r.y0 < y && y < r.y1) {
            // The first match ends the search; a miss leaves the range flag and the index
            // unchanged.
            g_chang_mouse_flag = 1;
            g_item_range = 1;
            g_item_index = i;
            return;
        }
    }
}

void drinks_main_proc() {
    // The key is taken before the item is looked at, so it is used up here, and a pass that brings
    // one ignores the pointer.
    if (take_key() != 0 || g_item_range != 1) return;
    const int i = g_item_index;
    char* text = field(g_drinks_input_index);
    const size_t n = strlen(text);
    if (i >= 0 && i < kDigits) {
        if (n >= 4) return;
        // Items 0 to 8 are the digits 1 to 9, and item 9 is 0.
        text[n] = i < 9 ? char('1' + i) : '0';
        text[n + 1] = 0;
        draw_field(g_drinks_input_index);
    } else if (i == kDelete) {
        if (n == 0) return;
        text[n - 1] = 0;
        draw_field(g_drinks_input_index);
    } else if (i == kLogin) {
        log_in();
    } else if (i == kBack) {
        KX20_VGA_Init_Main(0);
    } else if (i == kCategories) {
        init_drinks_query(0);
    } else if (i == kFocusNumber || i == kFocusPassword) {
        focus(i - kFocusNumber);
    }
}

// ---- Category page -------------------------------------------------------------------
int recv_drinks_category() {
    const int n = recv_from(category_buffer, sizeof category_buffer, 1);
    g_categories = Drinks_Split_Categories(category_buffer, n);
    g_drinks_category_total_count = int(g_categories.size());
    // Rounded up: 14 categories make 2 pages, 15 make 3 and none make 0, which switches paging off
    // in drinks_query_proc.
    g_drinks_category_total_pages = (g_drinks_category_total_count + g_drinks_page_item - 1) / g_drinks_page_item;
    g_drinks_category_current_page = 0;
    return g_drinks_category_total_count;
}

void show_drinks_category(int page) {
    for (int r = 0; r < g_drinks_page_item; ++r) {
        const size_t k = size_t(page) * g_drinks_page_item + r;
        if (page >= 0 && k < g_categories.size()) {
            const std::string& c = g_categories[k];
            // The first five bytes of an entry are not shown. Twenty more are the longest text
            // drinks_show32 accepts.
            drinks_show32(kRowX, kRowY[r], c.size() > 5 ? c.substr(5, 20).c_str() : "");
        } else {
            // Rows past the last category get the picture back, which removes the text of a fuller
            // page.
            restore(kRowX, kRowY[r], kStripW, kStripH);
        }
    }
}

void init_drinks_query(int) {
    Screen_Enter(init_drinks_query);
    g_proc_drinks_flag = 1;
    show_drinks("chaxun.pcx");
    g_drinks_tip_x = 520;
    g_drinks_tip_y = 180;
    g_drinks_tip_time_out = 0;
    drain();
    char request[24];
    snprintf(request, sizeof request, "%s#0002#", g_RoomNO);
    send_to(request);
    if (recv_drinks_category() > 0) show_drinks_category(0);
    else show_tip(9);
}

void drinks_query_proc() {
    const int key = take_key();
    const int pages = g_drinks_category_total_pages;
    if (pages <= 0 || (key != 178 && key != 181)) return;
    // Going back is done by adding pages - 1, so the remainder is not taken of a negative number:
    // from page 0 of 3, (0 + 2) % 3 is page 2.
    const int step = key == 178 ? pages - 1 : 1;
    g_drinks_category_current_page = (g_drinks_category_current_page + step) % pages;
    show_drinks_category(g_drinks_category_current_page);
}

void drinks_query_proc_mouse() {
    static int touches;
    printf("kkkk=%d\n", ++touches);
}
