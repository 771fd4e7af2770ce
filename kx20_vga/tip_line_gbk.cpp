// The breadcrumb tip line of the list screens and the song progress bar of
// the order page's video tab.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"

// Columns: simplified, traditional (the same GBK texts, drawn with the
// traditional fonts), English.
#define TIP3(c, e) c, c, e
// Builds caption lines from left to right: a piece of text is rendered into the shared text
// surface, blended onto g_surface_tbuf, and the pen position handed back so that the next piece
// can follow it. Captions come from flat tables with three language columns per entry, and a
// lookup out of range gives null, which draws nothing. VGA_3th_show_tip picks the pieces by kind
// from the selection globals, so those must be set before the call. Draw_Song_Progress works apart
// from this: it remembers the second and title it drew last and repaints when they change or when
// g_update_playsong_flag forces it.
const char* const song_name_tip_list[14 * 3] = {
    TIP3("歌名点歌", "Title"),    TIP3("国语", "Chinese"),     TIP3("粤语", "Cantonese"),
    TIP3("闽南语", "Hokkien"),    TIP3("英语", "English"),     TIP3("日语", "Japanese"),
    TIP3("韩语", "Korean"),       TIP3("越南语", "Vietnamese"), TIP3("柬埔寨", "Cambodian"),
    TIP3("其它", "Other"),        TIP3("泰语", "Thai"),        TIP3("印尼语", "Indonesian"),
    TIP3("马来语", "Malay"),      TIP3("印度语", "Indian"),
};
const char* const facier_string[6 * 3] = {
    TIP3("舞曲精华", "Dance"),  TIP3("电影精选", "Movie"),   TIP3("歌曲类别", "Feature"),
    TIP3("发烧友点歌", "Facier"), TIP3("新歌点歌", "New Songs"), TIP3("云端", "Cloud"),
};
const char* const singer_list_tip_list[9 * 3] = {
    TIP3("歌星点歌", "Singers"),     TIP3("大陆男星", "C.N Male"),    TIP3("大陆女星", "C.N Female"),
    TIP3("港台男星", "HK.TW Male"),  TIP3("港台女星", "HK.TW Female"), TIP3("海外男星", "Foreign Male"),
    TIP3("海外女星", "Foreign Female"), TIP3("团体歌星", "Groups"),    TIP3("全部歌星", "All Singers"),
};
const char* const tese_string[21 * 3] = {
    TIP3("特色一", "Special 1"),   TIP3("特色二", "Special 2"),   TIP3("特色三", "Special 3"),
    TIP3("特色四", "Special 4"),   TIP3("特色五", "Special 5"),   TIP3("特色六", "Special 6"),
    TIP3("特色七", "Special 7"),   TIP3("特色八", "Special 8"),   TIP3("特色九", "Special 9"),
    TIP3("特色十", "Special 10"),  TIP3("特色十一", "Special 11"), TIP3("特色十二", "Special 12"),
    TIP3("特色十三", "Special 13"), TIP3("特色十四", "Special 14"), TIP3("特色十五", "Special 15"),
    TIP3("特色十六", "Special 16"), TIP3("特色十七", "Special 17"), TIP3("特色十八", "Special 18"),
    TIP3("特色十九", "Special 19"), TIP3("特色二十", "Special 20"), TIP3("特色点歌", "Special"),
};
// Entries are looked up by position, so the null triples hold places. Removing one would shift
// those behind it, such as entry 12, the singer label that tip kind 6 asks for.
const char* const VGA_3th_other_string[kOtherStrings * 3] = {
    TIP3("歌曲已满", "songs full"), TIP3(nullptr, nullptr),
    // The order list's time and state line.
    TIP3("您共演唱了", "Have sung "), TIP3("首歌曲", " songs"), TIP3("您还没有点播歌曲", "No ordered songs."),
    TIP3(nullptr, nullptr), TIP3(nullptr, nullptr), TIP3(nullptr, nullptr),
    // The favourites' tips: already there, added, full.
    TIP3("已在收藏夹", "collected"), TIP3("已收藏", "collected"), TIP3("收藏夹已满", "Collection full"),
    TIP3(nullptr, nullptr),
    TIP3("歌星：", "Singer: "),
    TIP3(nullptr, nullptr), TIP3(nullptr, nullptr), TIP3(nullptr, nullptr), TIP3(nullptr, nullptr),
    TIP3(nullptr, nullptr), TIP3(nullptr, nullptr), TIP3(nullptr, nullptr), TIP3(nullptr, nullptr),
    TIP3(nullptr, nullptr), TIP3(nullptr, nullptr),
    // The download queue's tips.
    TIP3("下载曲目已满", "download songs full"), TIP3("已在下载列表", "Already in Download list"),
};
#undef TIP3
// Character set for the singer's name in the singer tip. The value '6' is passed on to the text
// renderer, anything else counts as '1', and drawing the tip sets it back to '1'.
char g_VGA_NSingerLang = '1';
// Index into the first 20 entries of tese_string; -1 means nothing is chosen and the tip stops
// after its label.
int g_current_tese_item = -1;
int g_current_top_index;
// Row of song_name_tip_list shown behind the cloud label, so the initial 1 reads "Chinese".
int g_current_cloud_category = 1;
int g_facier_kind;  // 0 dance, 1 movie, 2 feature

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlue = 0xff0000ff, kBlack = 0xff000000;

bool german() { return g_SetupData.Language == '3'; }

// The column of the interface language; German takes the Chinese twin.
const char* tip(const char* const* table, int entries, int entry) {
    // Callers subtract '0' or '1' from state characters without checking them, so the index may be
    // negative or too large. Null is a valid answer here because part() then leaves the pen where
    // it is.
    if (entry < 0 || entry >= entries) return nullptr;
    const int column = g_Language_Index >= 0 && g_Language_Index <= 2 ? g_Language_Index : 0;
    return table[entry * 3 + column];
}
}  // namespace

const char* VGA_3th_Table_Text(const char* const* table, int entries, int entry) { return tip(table, entries, entry); }

namespace {
// The English column, drawn in the Latin font in the German interface.
const char* latin(const char* const* table, int entries, int entry) {
    return entry >= 0 && entry < entries ? table[entry * 3 + 2] : nullptr;
}

// Erases a strip by copying the same rectangle from a saved picture. This changes g_surface_tbuf
// alone; the caller still has to call update_disp.
void restore(VGA_Surface& from, int x, int y, int w, int h) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &from.surface, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), nullptr, 0,
                     0, 0, 0, &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

// Blends the text surface's (w x 32) text scaled to height h at (x, y), at most
// max_w wide; returns the drawn width.
int blend_text(int w, int x, int y, int h, int max_w = 1 << 30) {
    if (!g_text_scratch || w <= 0) return 0;
    // The text surface is 32 rows high, so the width shrinks with the height: 160 pixels of text
    // at height 24 come out 120 wide.
    int out_w = std::min(w * h / 32, max_w);
    out_w = std::min(out_w, 1280 - x);
    if (out_w <= 0) return 0;
    // The source width is worked back from the clipped output width, so long text is cut off
    // instead of squeezed. Text 400 wide at height 24 would need 300; with max_w 260 it reads 346
    // source pixels and keeps its proportions.
    const int src_w = out_w * 32 / h;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(src_w), 32, &g_surface_tbuf,
                     int16_t(x), int16_t(y), uint16_t(out_w), uint16_t(h), &g_surface_tbuf, int16_t(x), int16_t(y),
                     uint16_t(out_w), uint16_t(h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    return out_w;
}

// One part of the tip line; returns the pen after it.
int part(int x, int y, const char* text, uint32_t edge = kBlue, int h = 24, char charset = '1',
         int max_w = 1 << 30) {
    if (!text || !*text) return x;
    // The renderer reuses one text surface, so the piece must be blended before the next one is
    // rendered.
    const int w = str_to_buf(32, text, kWhite, edge, charset);
    return x + blend_text(w, x, y, h, max_w);
}

// A part in the Latin font (German interface).
int latin_part(int x, int y, const char* text, uint32_t edge = kBlue, int h = 24) {
    if (!text || !*text || !g_text_scratch) return x;
    str_to_buf(0, "", kWhite, edge, '1');  // clears the text surface
    const int w = Foreign_str_to_buf(0, kWhite, edge, text, 0, g_text_scratch->surface);
    return x + blend_text(w, x, y, h);
}

// Label, ">" and a name: Chinese/English from the tables, in German the two
// parts in the Latin font, the second 26 pixels after the first.
int crumb(int x, int y, const char* const* t1, int n1, int e1, const char* const* t2, int n2, int e2,
          uint32_t edge = kBlue) {
    // The German branch separates the two parts by a gap and draws no ">". In both branches a null
    // t2 leaves just the first label.
    if (german()) {
        int pen = latin_part(x, y, latin(t1, n1, e1), edge);
        if (t2) pen = latin_part(pen + 26, y, latin(t2, n2, e2), edge);
        return pen;
    }
    int pen = part(x, y, tip(t1, n1, e1), edge);
    if (t2) {
        pen = part(pen, y, ">", edge);
        pen = part(pen, y, tip(t2, n2, e2), edge);
    }
    return pen;
}

// Drops the first two bytes of a menu text. Null and strings shorter than two bytes come back
// unchanged, so the pointer never passes the terminator.
const char* skip2(const char* s) { return s && strlen(s) >= 2 ? s + 2 : s; }

const char* dance_name() {
    // '1' to '8' select DanceMenu entries 0 to 7; any other character gives null and no name is
    // drawn.
    const int d = g_VGA_Current_Dance - '1';
    return d >= 0 && d < 8 ? skip2(DanceMenu[d]) : nullptr;
}

}  // namespace

void VGA_3th_show_tip(int kind) {
    switch (kind) {
    case 0:
        restore(g_tmp_tbuf[0], 26, 76, 288, 24);
        if (KX20_CUR_PROC_MOUSE == VGA_3th_XiQu_Proc) {
            int pen = crumb(26, 76, facier_string, 6, 3, facier_string, 6, 2);
            // The song type characters start at '1' and their texts at entry 27, so '3' reads
            // entry 29. Values up to '0' fall back to 27.
            const int c = 27 + (g_VGA_Current_Songtype > '0' ? g_VGA_Current_Songtype - '1' : 0);
            if (c >= 27 && c < 204 && g_VGA_String_Tip[c]) {
                // strncpy writes no terminator when the source has four bytes or more; the zeroed
                // fifth byte ends the string. Four bytes are two GBK characters.
                char four[5] = {};
                strncpy(four, g_VGA_String_Tip[c], 4);
                pen = part(pen, 76, ">");
                part(pen, 76, four);
            }
        } else {
            // The language character is the table row: '0' is the title entry, '3' Hokkien, and
            // the characters ':' to '=' reach rows 10 to 13.
            crumb(26, 76, song_name_tip_list, 14, 0, song_name_tip_list, 14, g_VGA_Current_Language - '0');
        }
        break;
    case 1:
        norvo_VGA_3th_show_tip_singer(g_VGA_Current_Singer_Type - '0', Rect_3th{26, 76, 320, 24});
        break;
    case 2: {
        int pen = part(26, 76, tip(tese_string, 21, 20));
        // Entry 20 of the table is the label itself, so the item range ends at 19.
        if (g_current_tese_item >= 0 && g_current_tese_item < 20) {
            pen = part(pen, 76, ">");
            part(pen, 76, tip(tese_string, 21, g_current_tese_item));
        }
        break;
    }
    case 3:
        part(26, 76, tip(facier_string, 6, 4));
        break;
    case 4: {
        const int label = g_facier_kind == 1 ? 1 : g_facier_kind == 2 ? 2 : 0;
        int pen = crumb(26, 76, facier_string, 6, 3, facier_string, 6, label);
        if (label == 0) {
            pen = part(pen, 76, ">");
            // The dance name varies in length, so its strip is cleared first, starting at the pen
            // and ending at the screen edge at the latest. The same 260 limits the text, which
            // keeps it inside the cleared strip.
            restore(g_tmp_tbuf[0], pen, 76, std::min(260, 1280 - pen), 24);
            part(pen, 76, dance_name(), kBlue, 24, '1', 260);
            // The width is counted from column 26: with the pen at 200 the update covers 434
            // pixels, label and name together.
            update_disp(26, 76, std::min(pen + 260, 1280) - 26, 24);
        }
        break;
    }
    case 5: {
        restore(g_tmp_tbuf[2], 16, 56, 352, 24);
        int pen = part(16, 56, skip2(MainMenu1[8]));
        pen = part(pen, 56, ">");
        const int t = g_current_top_index >= 0 && g_current_top_index < 12 ? g_current_top_index : 0;
        part(pen, 56, skip2(TOP_3th[t]));
        break;
    }
    case 6: {
        // The singer field is read as 10 raw bytes; the zeroed eleventh byte terminates it.
        char name[11] = {};
        memcpy(name, g_VGA_NSinger, 10);
        remove_str_space(name);
        const int pen = part(60, 76, tip(VGA_3th_other_string, 13, 12));
        part(pen, 76, name);
        update_disp(60, 76, 320, 24);
        break;
    }
    case 7: {
        restore(g_tmp_tbuf[0], 26, 76, 336, 24);
        int pen = part(26, 76, tip(facier_string, 6, 0));
        pen = part(pen, 76, ">");
        part(pen, 76, dance_name());
        update_disp(26, 76, 260, 24);
        break;
    }
    case 14:
        restore(g_tmp_tbuf[0], 60, 76, 200, 24);
        crumb(60, 76, facier_string, 6, 5, song_name_tip_list, 14, g_current_cloud_category, 0);
        update_disp(60, 76, 500, 24);
        break;
    default: break;
    }
}

void norvo_VGA_3th_show_tip_singer(int category, Rect_3th rect) {
    restore(g_tmp_tbuf[0], rect.x, rect.y, rect.w, rect.h);
    const int h = rect.h;
    int first_w = 0, pen = rect.x;
    if (german()) {
        pen = latin_part(pen, rect.y, latin(singer_list_tip_list, 9, 0), kBlue, h);
        // German takes the category from SingerMenu, where categories 1 to 10 are entries 0 to 9.
        // Category 0 gives null, so nothing follows the label.
        const char* menu = category >= 1 && category <= 10 ? SingerMenu[category - 1] : nullptr;
        pen = latin_part(pen + 26, rect.y, skip2(menu), kBlue, h);
        first_w = pen - rect.x;
    } else {
        pen = part(pen, rect.y, tip(singer_list_tip_list, 9, 0), kBlue, h);
        pen = part(pen, rect.y, ">", kBlue, h);
        pen = part(pen, rect.y, tip(singer_list_tip_list, 9, category), kBlue, h);
        first_w = pen - rect.x;
    }
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Singer_Song_Proc) {
        char name[11] = {};
        memcpy(name, g_VGA_NSinger, 10);
        remove_str_space(name);
        // The singer's name does not start at the pen but at a position scaled from the width so
        // far: a first part 160 wide gives 145 + 24, so ">" starts 169 pixels from the left of the
        // rectangle.
        int at = rect.x + first_w * 29 / 32 + 24;
        at = part(at, rect.y, ">", kBlue, h);
        part(at, rect.y, name, kBlue, h, g_VGA_NSingerLang == '6' ? '6' : '1');
    }
    // The reset happens on every call, even when no name was drawn, so a caller wanting '6' must
    // set it again before each tip.
    g_VGA_NSingerLang = '1';
    update_disp(rect.x, rect.y, rect.w, rect.h);
}
void VGA_3th_show_tip_singer(int category, Rect_3th rect) { norvo_VGA_3th_show_tip_singer(category, rect); }

// ---- Song progress bar -----------------------------------------------------------
void Draw_Song_Progress() {
    // Starting at -1 makes second 0 differ from the last drawn one, so a new song's first call
    // paints.
    static int tmp_sec = -1;
    static char name[21];
    // Leaving here does not clear g_update_playsong_flag, so a forced repaint stays pending until
    // the video tab is showing again.
    if (KX20_CUR_PROC_MOUSE != VGA_3th_Order_Proc || order_song.state != 2 || g_pip_status == 2) return;
    const bool forced = g_update_playsong_flag != 0;
    const int played = int(g_SongPlaySec.load());
    // A pause or an unchanged second needs no work, but a forced repaint goes through even while
    // paused.
    if ((g_paused_flag || played == tmp_sec) && !forced) return;
    tmp_sec = played;
    const int total = int(g_SongTotalSec.load());
    // The product is taken in 64 bits so that it cannot overflow. Second 90 of 240 gives 37
    // percent; an unknown total of 0 gives 0, and playing past the total stays at 100.
    const int p = total == 0 ? 0 : std::min(100, int(int64_t(played) * 100 / total));
    VGA_Surface& base = order_song.image5[2];  // the video tab's picture
    const int ox = order_song.x, oy = order_song.y;
    const int x = ox + MTV_progress_r.x, y = oy + MTV_progress_r.y;
    // Erases a piece of the tab by copying it from the tab's picture. Positions are relative to
    // the picture, and the tab's origin is added for the screen.
    auto from_base = [&](int rx, int ry, int w, int h) {
        if (base.surface)
            KX20_Graphics2Dx(__FILE__, __LINE__, &base.surface, int16_t(rx), int16_t(ry), uint16_t(w), uint16_t(h),
                             nullptr, 0, 0, 0, 0, &g_surface_tbuf, int16_t(ox + rx), int16_t(oy + ry), uint16_t(w),
                             uint16_t(h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    };
    // Bar.
    from_base(MTV_progress_r.x, MTV_progress_r.y, 337 - 25, 44);
    if (p > 0 && MTV_progress_s.surface) {
        // Source and target are cut by the same percentage, so the bar is uncovered and not
        // squeezed: at 37 percent, 124 of 337 source columns fill 115 of 312 on screen.
        const int w = p * 312 / 100;
        if (w > 0)
            KX20_Graphics2Dx(__FILE__, __LINE__, &MTV_progress_s.surface, 0, 0, uint16_t(std::max(1, p * 337 / 100)),
                             44, &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w), 20, &g_surface_tbuf, int16_t(x),
                             int16_t(y), uint16_t(w), 20, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
    // Title.
    char title[21] = {};
    if (OrderSongCount > 0) {
        // A current position outside the play list leaves the title empty.
        const int cur = g_cur_point;
        if (cur >= 0 && cur < PLAY_LIST_SLOTS) memcpy(title, g_Play_List[cur].name, 20);
    } else {
        snprintf(title, sizeof title, "%s", g_Language_Index == 0 && msg[15] ? msg[15] : "Public");
    }
    // Comparing all 21 bytes works because title is zeroed before it is filled, so no stray bytes
    // follow a short name.
    if (forced || memcmp(title, name, sizeof name) != 0) {
        memcpy(name, title, sizeof name);
        from_base(45, 23, 320, 32);
        char shown[21];
        memcpy(shown, title, sizeof shown);
        remove_str_space(shown);
        const int w = str_to_buf(32, shown, kWhite, kBlack, '1');
        const int dw = std::min(w, 320);
        if (dw > 0 && g_text_scratch)
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(dw), 32, &g_surface_tbuf,
                             int16_t(ox + 45 + (320 - dw) / 2), int16_t(oy + 23), uint16_t(dw), 32, &g_surface_tbuf,
                             int16_t(ox + 45 + (320 - dw) / 2), int16_t(oy + 23), uint16_t(dw), 32, KX20_COLOUR_BLEND,
                             KX20_ALPHA_KEEP_DEST);
        update_disp(ox + 45, oy + 23, 320, 32);
    }
    // Time.
    char clock[16];
    // Minutes are not split into hours: second 125 shows as 2:05 and second 3725 as 62:05.
    snprintf(clock, sizeof clock, "%d:%02d", tmp_sec / 60, tmp_sec % 60);
    from_base(MTV_progress_r.x + 312, MTV_progress_r.y - 4, 72, 32);
    const int tw = str_to_buf(32, clock, 0xffffff00, kBlack, '1');
    // The clock is drawn at three quarters of its size, 24 rows high, and centred in 72 columns:
    // text 80 wide becomes 60 and starts 6 pixels in.
    const int sw = std::min(tw * 3 / 4, 72);
    if (sw > 0 && g_text_scratch)
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(sw * 4 / 3), 32, &g_surface_tbuf,
                         int16_t(x + 312 + (72 - sw) / 2), int16_t(y - 4 + 4), uint16_t(sw), 24, &g_surface_tbuf,
                         int16_t(x + 312 + (72 - sw) / 2), int16_t(y - 4 + 4), uint16_t(sw), 24, KX20_COLOUR_BLEND,
                         KX20_ALPHA_KEEP_DEST);
    // One update covers bar and clock, which lie side by side.
    update_disp(x, y - 8, 312 + 72, 32);
    g_update_playsong_flag = 0;
}
