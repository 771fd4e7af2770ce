// The TV category menus: main menu (with the phone-app QR panel), singer,
// spelling, language, word-count, other-language, song-type and dance menus,
// and the singer lists. A digit picks an entry, Return goes to the parent.
// While the pages serve the smart-delete picker they are drawn inside the
// setup panel instead.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "import/import.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/pages.h"
#include "tv/tv.h"
#include "vga/vga.h"

using namespace tvpages;

namespace {

constexpr char kQrFrame[] = "%s/kx20/img_norvo/qr_code_base.pcx";
constexpr int kFrameW = 121, kFrameH = 115;

bool picker() { return TV_DeletePicking(); }

// The frame of every menu page, with its title (null: none).
void frame(const char* title) {
    Stop_Marquee();
    if (picker()) {
        QVBox(80, 123, 640, 335, kSetup);
        QVBox(330, 75, 640, 118, kSetup);
        if (title) Text(330, 83, kYellow, kBlack, title);
        return;
    }
    TV_FillSurface(0, 0, 720, 480, 0);
    TV_FillSurface(60, 30, 400, 270, kPanel);
    if (title) Text(160, 40, kRed, kWhite, title);
}

// One entry, cut to `cut` bytes for the fixed-width fonts (0: whole).
void entry(int x, int y, const char* text, int cut) {
    if (!text) return;
    if (TV_Proportional() || cut <= 0) {
        Text(x, y, kBlue, kWhite, text);
        return;
    }
    char buf[40];
    snprintf(buf, sizeof buf, "%.*s", cut, text);
    check_string_length(buf, 0, cut);
    show_str32(uint16_t(x), uint16_t(y), kBlue, kWhite, buf);
}

// Two columns of four entries, and an optional ninth below.
struct Columns {
    int x1, x2, y, step;
};

void two_columns(const char* const* table, int first, const Columns& c, int cut) {
    for (int i = 0; i < 4; ++i) entry(c.x1, c.y + c.step * i, table[first + i], cut);
    for (int i = 0; i < 4; ++i) entry(c.x2, c.y + c.step * i, table[first + 4 + i], cut);
}

void reset_number_entry() {
    IPage = 0;
    Enter_Count = 0;
    Enter_NO[0] = 0;
    SongNOInputted = 0;
}

// The phone-app panel: the QR code placed in its frame picture, blended onto
// the OSD. False when the frame picture cannot be read.
bool qr_panel() {
    char path[128];
    snprintf(path, sizeof path, kQrFrame, "/mnt/vod_tarn");
    FILE* f = Fopen_Regular_File(path);
    if (!f) return false;
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
    cs.width = kFrameW;
    cs.height = kFrameH;
    NEXUS_SurfaceHandle picture = NEXUS_Surface_Create(&cs);
    bool ok = picture != nullptr;
    if (ok) {
        NEXUS_SurfaceMemory mem;
        NEXUS_Surface_GetMemory(picture, &mem);
        for (int y = 0; y < kFrameH && ok; ++y)
            ok = fread(static_cast<uint8_t*>(mem.buffer) + size_t(y) * mem.pitch, 4, kFrameW, f) == size_t(kFrameW);
        NEXUS_Surface_Flush(picture);
    }
    fclose(f);
    if (!ok) {
        if (picture) NEXUS_Surface_Destroy(picture);
        return false;
    }
    int w = 0, h = 0;
    NEXUS_SurfaceHandle code = get_qr_surface(&w, &h);
    if (code) {
        if (w > 0 && h > 0 && w <= 77 && h <= 77)
            KX20_Graphics2Dx(__FILE__, __LINE__, &code, 0, 0, uint16_t(w), uint16_t(h), nullptr, 0, 0, 0, 0, &picture,
                             int16_t((77 - w) / 2 + 21), int16_t((77 - h) / 2 + 11), uint16_t(w), uint16_t(h),
                             KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        NEXUS_Surface_Destroy(code);
    }
    KX20_Graphics2Dx(__FILE__, __LINE__, &picture, 0, 0, kFrameW, kFrameH, &g_surface_TV, 61, 188, 68, 76,
                     &g_surface_TV, 61, 188, 68, 76, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    NEXUS_Surface_Destroy(picture);
    NEXUS_Surface_Flush(g_surface_TV);
    Shwo_TVContentOnHDSurface();
    return true;
}

// A built song list opens as page `code`; without songs the notice shows and
// the menu stays.
bool open_song_list(int code) {
    if (SongListCount > 0) {
        TVMenu = code;
        TVShow_SongList(0);
        return true;
    }
    if (picker())
        QVDelete_Show_NoListMsg(0);
    else
        TV_Show_NoData(msg[14], false);
    return false;
}

bool build(int type, char sub) {
    SongAPage = 0;
    ChineseMenu_Type = sub;
    Make_SongList(type, sub);
    return SongListCount > 0;
}

void close_menus() {
    MainMenu_Flag = 0;
    TVMenu = 0;
    IPage = 0;
    Enter_Count = 0;
    Enter_NO[0] = 0;
    SongNOInputted = 0;
    JOBFlag1 = 0;
    JOBStep1 = 0;
    if (SetupPageFlag == 0) {
        TV_FillSurface(0, 0, 720, 480, 0);
        TV_Redraw_Labels();
    }
    Start_Marquee();
}

// Main menu Return on the smart-delete picker: marked songs not yet deleted are
// confirmed first.
void picker_return() {
    if (delete_list_select == 0 || new_delete_process != 0) {
        QVDelete_Show_Menu();
        return;
    }
    QVBox(80, 335, 640, 374, kRed);
    Text(200, 339, kWhite, kBlack, SMARTDELETESONG_MSG[62]);
    QVBox(80, 375, 640, 415, kYellow);
    Text(152, 379, kWhite, kBlack, SMARTDELETESONG_MSG[63]);
    Box_IR = 0;
    uint8_t key = 0;
    while (!key) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
        key = Box_IR.exchange(0);
        if (!key) Host_SleepMs(1);
    }
    if (key == KEY_RETURN) {
        QVDelete_Show_Menu();
        return;
    }
    QVDelete_Show_SelectCount();
    QVBox(80, 375, 640, 415, kYellow);
    Text(128, 379, kWhite, kBlack, SMARTDELETESONG_MSG[53]);
}

// ---- Singer lists -----------------------------------------------------------
void singer_rebuild() {
    if (TVMenu == 24 || TVMenu == 25)
        Make_SingerListSpare();
    else
        Make_SingerList(TVMenu - 10);
}

int singer_category() {
    int m = TVMenu;
    return m >= 11 && m <= 18 ? m - 10 : 0;
}

}  // namespace

void TV_Notice_Wait() {
    Box_IR = 0;
    for (int i = 0; i < 300; ++i) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
        if (Box_IR) break;
        Host_SleepMs(1);
    }
    Box_IR = 0;  // the key that ended the notice does nothing else
}

void TV_Show_NoData(const char* text, bool singer) {
    if (!text) text = "";
    int w = 170;
    if (TV_Proportional() && singer) w = Get_String_Length(0, text) + 10;
    if (w > 720 - 130) w = 720 - 130;
    TV_save_OSD(130, 150, w, 32);
    TV_FillSurface(130, 150, w, 32, kRed);
    Text(135, 150, kWhite, kBlack, text);
    TV_Notice_Wait();
    TV_restore_OSD(130, 150, w, 32);
}

// ---- Drawing ----------------------------------------------------------------
void TVShow_MainMenu() {
    Show_BBE_SetupMenu_Flag = 0;
    if (picker()) {
        frame(SMARTDELETESONG_MSG[51]);
        int x = 360 - 8 * int(MainMenu1[0] ? strlen(MainMenu1[0]) : 0);
        for (int i = 0; i < 6; ++i) entry(x, 123 + 36 * i, MainMenu1[i], 0);
        reset_number_entry();
        return;
    }
    frame(nullptr);
    // Without its frame picture the panel goes without the QR code; the menu
    // itself is still shown.
    if (!qr_panel()) printf("Can't open the QR panel picture\n");
    for (int i = 0; i < 7; ++i) entry(130, 44 + 36 * i, MainMenu1[i], 0);
    reset_number_entry();
}

void TVShow_SingerMenu() {
    frame(Title(MainMenu1[0]));
    const bool p = picker();
    const int x1 = p ? 180 : 90, x2 = p ? 322 : 232, y = p ? 150 : 85;
    const bool english = g_SetupData.Language == '2';
    for (int i = 0; i < 4; ++i) {
        entry(x1, y + 36 * i, SingerMenu[i], 8);
        int cut = 8;
        if (!english && (i == 3 || (p && i == 2))) cut = 6;
        entry(x2, y + 36 * i, SingerMenu[4 + i], cut);
    }
}

void TVShow_SpareMenu() {
    frame(Title(MainMenu1[1]));
    const bool p = picker();
    entry(p ? 220 : 125, p ? 185 : 134, SpareMenu[0], 0);
    entry(p ? 220 : 125, p ? 235 : 176, SpareMenu[1], 0);
}

void TVShow_LanguageMenu() {
    frame(Title(MainMenu1[2]));
    const bool p = picker();
    two_columns(LangMenu, 0, p ? Columns{160, 325, 140, 36} : Columns{75, 240, 85, 37}, 10);
    entry(p ? 240 : 145, p ? 284 : 233, LangMenu[11], 10);
}

void TVShow_ChineseMenu() {
    const int i = TVMenu - 31;
    frame(Title(i >= 0 && i < 3 ? LangMenu[i] : nullptr));
    const bool p = picker();
    two_columns(ChineseMenu, 0, p ? Columns{180, 325, 140, 36} : Columns{85, 230, 90, 40}, 16);
    entry(p ? 250 : 140, p ? 284 : 245, ChineseMenu[8], 16);
}

void TVShow_OtherLanguage() {
    frame(Title(LangMenu[11]));
    const bool p = picker();
    for (int i = 0; i < 3; ++i) entry(p ? 250 : 144, (p ? 170 : 120) + (p ? 40 : 37) * i, LangMenu[8 + i], 16);
}

void TVShow_SongTypeMenu() {
    frame(Title(MainMenu1[3]));
    const bool p = picker();
    two_columns(SongTypeMenu, 0, p ? Columns{160, 330, 150, 36} : Columns{75, 243, 108, 37}, 16);
    entry(p ? 245 : 146, p ? 294 : 256, SongTypeMenu[8], 16);
}

void TVShow_DanceMenu() {
    frame(Title(MainMenu1[4]));
    const bool p = picker();
    two_columns(DanceMenu, 0, p ? Columns{180, 320, 150, 36} : Columns{90, 230, 120, 37}, 8);
}

void TVShow_SingerList(int category, int type) {
    Stop_Marquee();
    MovePage(type, SingerNPage, SingerAPage, SingerTPage, singer_rebuild);
    SingerCLimit = RowsOnPage(SingerListCount, SingerNPage, SingerTPage);

    const bool spare = TVMenu == 24 || TVMenu == 25;
    const char* title = spare ? TV_SpellInput
                              : Title(category >= 1 && category <= 8 ? SingerMenu[category - 1] : SingerMenu[9]);
    char pages[24];
    snprintf(pages, sizeof pages, "%d/%d", SingerNPage + 1, SingerTPage);
    const bool p = picker();
    if (p) {
        QVBox(80, 123, 640, 335, kSetup);
        QVBox(330, 75, 640, 118, kSetup);
        char buf[24];
        snprintf(buf, sizeof buf, "%.*s", TV_Proportional() ? 20 : (category == 7 || category == 8) ? 4 : 6, title);
        check_string_length(buf, 0, 20);
        if (spare) show_str32(330, 83, kYellow, kBlack, buf);
        else Text(330, 83, kYellow, kBlack, buf);
        show_str32(uint16_t(640 - 16 * int(strlen(pages))), 83, kBlue, kWhite, pages);
    } else {
        TV_FillSurface(60, 30, 400, 270, kPanel);
        if (spare) show_str32(160, 40, kRed, kWhite, title);
        else Text(160, 40, kRed, kWhite, title);
        show_str32(330, 43, kBlue, kWhite, pages);
    }
    for (int d = 1; d <= SingerCLimit; ++d) {
        int e = SingerNPage * TV_ROWS + d - 1 - SingerAPage * TV_CHUNK;
        if (e < 0 || e >= TV_CHUNK) continue;
        char row[24];
        snprintf(row, sizeof row, "%d.%.10s", d, SingerList[e]);
        check_string_length(row + 2, 0, 10);
        if (p)
            show_str32(250, uint16_t(127 + 35 * (d - 1)), kBlue, kWhite, row);
        else
            show_str32(90, uint16_t(70 + 35 * (d - 1)), kBlue, kWhite, row);
    }
}

// ---- Keys -------------------------------------------------------------------
void Proc_TVMainMenuInput(uint8_t key) {
    Stop_Marquee();
    switch (key) {
        case '1': TVMenu = 1; TVShow_SingerMenu(); break;
        case '2': TVMenu = 2; TVShow_SpareMenu(); break;
        case '3': TVMenu = 3; TVShow_LanguageMenu(); break;
        case '4': TVMenu = 4; TVShow_SongTypeMenu(); break;
        case '5': TVMenu = 5; TVShow_DanceMenu(); break;
        case '6': TVMenu = 23; TVShow_WSpare(); break;
        case '7':
            if (g_registration_flag == 1) {
                TVMenu = 80;
                TVShow_MyLoveList(0);
            } else {
                TVMenu = 8;
                TVShow_Mylove();
            }
            break;
        case KEY_RETURN:
            if (picker())
                picker_return();
            else
                close_menus();
            break;
        default: break;
    }
}

void Proc_TVSingerMenuInput(uint8_t key) {
    Stop_Marquee();
    if (key >= '1' && key <= '8') {
        const int d = key - '0';
        SingerAPage = 0;
        SingerTPage = 0;
        SingerNPage = 0;
        Make_SingerList(d);
        if (SingerListCount > 0) {
            TVMenu = 10 + d;
            TVShow_SingerList(d, 0);
            return;
        }
        if (picker())
            QVDelete_Show_NoListMsg(1);
        else
            TV_Show_NoData(msg[13], true);
        TVShow_SingerMenu();
    } else if (key == KEY_RETURN) {
        TVMenu = 0;
        TVShow_MainMenu();
    }
}

void Proc_TVSpareMenu(uint8_t key) {
    Stop_Marquee();
    if (key == '1') {
        TVMenu = 21;
        TVShow_WSpare();
    } else if (key == '2') {
        TVMenu = 22;
        TVShow_QSpare();
    } else if (key == KEY_RETURN) {
        TVMenu = 0;
        TVShow_MainMenu();
    }
}

void Proc_TVLanguageMenuInput(uint8_t key) {
    Stop_Marquee();
    switch (key) {
        case '1': case '2': case '3':
            NLanguage = key;
            TVMenu = 30 + (key - '0');
            TVShow_ChineseMenu();
            break;
        case '4':
            NLanguage = '4';
            EPos = 26;
            if (build(3, '[')) {
                TVMenu = 34;
                TVShow_EnglishMenu();
            } else {
                open_song_list(0);  // the notice
            }
            break;
        case '5': case '7': case '8':
            NLanguage = key == '7' ? 'E' : key;
            build(3, '0');
            open_song_list(300 + 10 * (key - '0'));
            break;
        case '6':
            NLanguage = '6';
            if (build(3, '0')) {
                TVMenu = 36;
                TVShow_KoreaMenu();
            } else {
                open_song_list(0);
            }
            break;
        case '9':
            NLanguage = '9';
            TVMenu = 39;
            TVShow_OtherLanguage();
            break;
        case '0':
            NLanguage = '0';
            build(3, '0');
            open_song_list(0);
            break;
        case KEY_RETURN:
            TVMenu = 0;
            NLanguage = 0;
            TVShow_MainMenu();
            break;
        default: break;
    }
}

void Proc_TVChineseMenu(uint8_t key) {
    Stop_Marquee();
    if (key >= '1' && key <= '9') {
        build(3, char(key));
        open_song_list(TVMenu * 10 + (key - '0'));
    } else if (key == KEY_RETURN) {
        TVMenu = TVMenu / 10;
        TVShow_LanguageMenu();
    }
}

void Proc_TVOtherLanguage(uint8_t key) {
    Stop_Marquee();
    if (key == '1') {
        NLanguage = '7';
        build(3, '0');
        if (!open_song_list(TVMenu * 10)) NLanguage = '9';
    } else if (key == '2' || key == '3') {
        NLanguage = key == '2' ? 'A' : 'B';
        EPos = 26;
        if (build(3, key == '2' ? '[' : '0')) {
            TVMenu = 34;
            TVShow_EnglishMenu();
        } else {
            open_song_list(0);
            NLanguage = '9';
        }
    } else if (key == KEY_RETURN) {
        TVMenu = TVMenu / 10;
        NLanguage = 0;
        TVShow_LanguageMenu();
    }
}

// Song-type and dance menus: digit d (up to last) sets the filter, builds the
// list type and opens page base + 10 d; Return goes to the main menu.
static void category_menu(uint8_t key, char last, volatile char& filter, int type, int base) {
    Stop_Marquee();
    if (key >= '1' && key <= last) {
        filter = char(key);
        build(type, '0');
        open_song_list(base + 10 * (key - '0'));
    } else if (key == KEY_RETURN) {
        TVMenu = 0;
        TVShow_MainMenu();
    }
}

void Proc_TVSongTypeMenu(uint8_t key) { category_menu(key, '9', NSongTypeMenu, 4, 400); }

void Proc_TVDanceMenu(uint8_t key) { category_menu(key, '8', NDanceMenu, 5, 500); }

void Proc_TVSingerList(uint8_t key) {
    Stop_Marquee();
    const int category = singer_category();
    if (key == KEY_PAGE_UP) {
        TVShow_SingerList(category, 1);
    } else if (key == KEY_PAGE_DOWN) {
        TVShow_SingerList(category, 2);
    } else if (key >= '1' && key <= '6') {
        const int d = key - '0';
        const int e = SingerNPage * TV_ROWS + d - 1 - SingerAPage * TV_CHUNK;
        if (d > SingerCLimit || e < 0 || e >= TV_CHUNK) return;
        for (int i = 0; i < 10; ++i) NSinger[i] = SingerList[e][i] ? SingerList[e][i] : ' ';
        NSinger[10] = 0;
        SongAPage = 0;
        Make_SongList(1, char(ChineseMenu_Type));
        open_song_list(TVMenu * 10 + 1);
    } else if (key == KEY_RETURN) {
        if (TVMenu == 24 || TVMenu == 25) {
            TVMenu = TVMenu == 24 ? 21 : 23;
            TVShow_WSpare();
        } else {
            TVMenu = TVMenu / 10;
            TVShow_SingerMenu();
        }
    }
}
