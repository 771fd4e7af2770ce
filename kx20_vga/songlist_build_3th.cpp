// Builders of the song list screens: which list of the query engine each
// screen shows, the few lists the engine has no search type for, and the order
// screen's view of the play list.
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "player/playlist.h"

int g_VGA_Current_Special_index;
uint16_t vga_3th_played_list[300];

namespace {

// Special page: a dance byte (query 9), a song type (query 7), the new songs,
// all songs or a singer-area scan.
struct Special_Entry {
    char kind;  // 'd' dance, 't' type, 'n' new songs, 'a' all songs, 'w' area scan
    char value;
};
constexpr Special_Entry kSpecial[20] = {
    {'d', '4'}, {'d', '3'}, {'t', '6'}, {'d', '7'}, {'t', '9'}, {'t', '4'}, {'d', '8'},
    {'d', '5'}, {'w', 0},   {'t', '2'}, {'d', '2'}, {'n', 0},   {'d', '6'}, {'t', '8'},
    {'n', 0},   {'t', '1'}, {'t', '5'}, {'d', '1'}, {'a', 0},   {'w', 1},
};

// Class options 1..12 of the song list: the language byte; 0 where the option is no language.
constexpr char kClassLanguage[13] = {0, '1', '2', '3', '4', '5', '6', 'e', '8', 0, '7', 'a', 'b'};
// Opera options 1..8: the song type.
constexpr char kOperaType[9] = {0, '1', '2', '4', '5', '6', '7', '8', '9'};

void special_songs(int words_count) {
    const int index = g_VGA_Current_Special_index;
    if (index < 0 || index >= 20) return;
    const Special_Entry e = kSpecial[index];
    switch (e.kind) {
        case 'd':
            g_VGA_Current_Dance = e.value;
            VGA_Make_SongList(9, words_count);
            break;
        case 't':
            g_VGA_Current_Songtype = e.value;
            VGA_Make_SongList(7, words_count);
            break;
        case 'n':
            g_current_search_type = 10;
            g_VGA_Current_Top = '6';
            VGA_Make_SongList(10, words_count);
            break;
        case 'a':
            VGA_Make_SongList(2, words_count);
            break;
        default:
            VGA_Make_SongList_3th_Special_wm(e.value, words_count);
            break;
    }
}

void class_songs(int words_count) {
    const int option = song.cur_class;
    if (option == 9) {
        VGA_Make_SongList_3th_Special_all_other(words_count, 0);
    } else if (option == 13) {
        VGA_Make_SongList(2, words_count);
    } else if (option >= 1 && option <= 12) {
        g_VGA_Current_Language = kClassLanguage[option];
        VGA_Make_SongList(3, words_count);
    }
}

void opera_songs(int words_count) {
    const int option = song.cur_class;
    if (option >= 1 && option <= 8) {
        g_VGA_Current_Songtype = kOperaType[option];
        VGA_Make_SongList(7, words_count);
    } else if (option == 9) {
        VGA_Make_SongList(15, words_count);
    }
}

void cloud_songs(int words_count) {
    const int category = g_current_cloud_category;
    if (category == 0) {
        VGA_Make_SongList(21, words_count);
    } else if (category >= 1 && category <= 6) {
        g_VGA_Current_Language = char('0' + category);
        VGA_Make_SongList(19, words_count);
    } else if (category == 7) {
        VGA_Make_SongList_3th_Special_all_dance(words_count, 1);
    } else if (category == 8) {
        g_VGA_Current_Songtype = '3';
        VGA_Make_SongList(20, words_count);
    } else if (category == 9) {
        VGA_Make_SongList_3th_Special_all_other(words_count, 1);
    } else {
        VGA_Make_SongList(17, words_count);
    }
}

uint8_t first_initial(const SongData& r) {
    const uint8_t c = uint8_t(r.song_spelling[0]);
    return c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c;
}

}  // namespace

// The engine computes the pages and the key masks of every list it builds,
// the scans included, so the builders leave both to it.
void VGA_Make_SongList_3th_Special(int type, int words_count) {
    switch (type) {
        case 5:
            class_songs(words_count);
            break;
        case 14:
            special_songs(words_count);
            break;
        case 15:
            opera_songs(words_count);
            break;
        case 18:
            cloud_songs(words_count);
            break;
        default:
            break;
    }
}

void VGA_Make_SongList_3th_Special_wm(int set, int words_count) {
    Query_Scan_Category(set == 0 ? Query_Category::kAreaEven : Query_Category::kAreaOdd, words_count, false);
}

void VGA_Make_SongList_3th_Special_all_dance(int words_count, int cloud) {
    Query_Scan_Category(Query_Category::kAllDance, words_count, cloud == 1);
}

void VGA_Make_SongList_3th_Special_all_other(int words_count, int cloud) {
    Query_Scan_Category(Query_Category::kAllOther, words_count, cloud == 1);
}

void VGA_Make_SongList_3th_proc(int words_count) {
    void (*screen)(int) = KX20_CUR_INIT_PROC;
    if (screen == VGA_3th_Init_Song) {
        VGA_Make_SongList_3th_Special(5, words_count);
    } else if (screen == vga_3th_tese_cmd) {
        VGA_Make_SongList_3th_Special(14, words_count);
    } else if (screen == VGA_3th_Init_FavorMovie) {
        g_VGA_Current_Songtype = '3';
        VGA_Make_SongList(7, words_count);
    } else if (screen == VGA_3th_Init_Favorxiqu) {
        VGA_Make_SongList_3th_Special(15, words_count);
    } else if (screen == VGA_3th_Init_NewSong) {
        g_VGA_Current_Top = ';';
        VGA_Make_SongList(10, words_count);
    } else if (screen == VGA_3th_Init_ServerSong) {
        VGA_Make_SongList_3th_Special(18, words_count);
    } else {
        VGA_Make_SongList(g_current_search_type, words_count);
    }
}

void VGA_Make_SongList_3th_Locked() {
    memset(vga_3th_played_list, 0, sizeof vga_3th_played_list);
    const uint8_t letter = uint8_t(order_song.letter);
    const bool filtered = order_song.letter > 0;
    int n = 0;
    if (order_song.state == 0) {
        // The ring in playing order; a full ring holds OrderSongCount entries
        // whose end meets their start.
        int slot = g_cur_point;
        const int entries = OrderSongCount;
        for (int k = 0; k < entries && slot >= 0 && slot < PLAY_LIST_SLOTS; ++k, slot = PlayList_Next(slot))
            if (!filtered || first_initial(g_Play_List[slot]) == letter) vga_3th_played_list[n++] = uint16_t(slot);
    } else if (order_song.state == 1) {
        int played = PlayedSong_Count;
        if (played > PLAYED_LIST_SIZE) played = PLAYED_LIST_SIZE;
        for (int k = 0; k < played; ++k)
            if (!filtered || first_initial(PlayedList[k]) == letter) vga_3th_played_list[n++] = uint16_t(k);
    } else {
        return;
    }
    order_song.count = n;
    order_song.pages = List_Page_Count(n, 6);
}

void VGA_Make_SongList_3th() {
    PlayList_Lock();
    VGA_Make_SongList_3th_Locked();
    PlayList_Unlock();
}
