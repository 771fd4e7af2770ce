// The query engine behind every song and singer list of both touch interfaces:
// the inputs a screen sets, the engine calls, and the results and key masks it
// leaves for the screen to page through.
#pragma once

#include <pthread.h>
#include <stdint.h>

struct SongData;

// ---------------------------------------------------------------------------
// Inputs. The screens set these before each call; the engine reads them and
// writes back only g_VGA_Current_Language (type 3 upper-cases it) and
// g_VGA_Bihua_Input (cut to the strokes typed).
extern int g_vga_navigation_flag;     // 0 characters, 1 strokes, 2 pinyin, 3 word count, 4 number
extern char g_VGA_Spare_Input[21];    // the typed text; two glyph bytes per stroke in stroke mode
extern char g_VGA_Bihua_Input[11];    // stroke classes '1'..'5' typed
// The inputs whose result the list shows (a search panel's last accepted input).
extern char g_VGA_Spare_Input_Bak[21];
extern char g_VGA_Bihua_Input_Bak[11];
extern char g_VGA_NSinger[11];        // type 1: the 10 singer bytes
extern char g_VGA_Current_Language;   // types 3 and 19
extern char g_VGA_Current_Songtype;   // types 7 and 20
extern char g_VGA_Current_Dance;      // type 9; '9' is every dance
extern char g_VGA_Current_Top;        // type 10: '1'..'8' a list file, ';' the new songs of all disks
extern int g_current_search_type;     // the screen's own search type (Korean key mask)
extern int g_words_count;             // the word-count choice the screens pass
extern char g_VGA_Current_Singer_Type;  // singer query: '1'..'8'

// ---------------------------------------------------------------------------
// Results.
#define SEARCH_RESULT_MAX 100000
#define SINGER_RESULT_MAX 25000
#define SONGS_PER_PAGE 9
#define SINGERS_PER_PAGE_CLASSIC 8
extern SongData* g_SongBuffer;        // the array the song result indexes
extern int search_song_result[SEARCH_RESULT_MAX];
extern int VGA_SongListCount;
extern int VGA_SongTPage;
extern int VGA_Current_Page;
extern int search_singer_result[SINGER_RESULT_MAX];
extern int VGA_SingerListCount;
extern int VGA_SingerTPage;
extern int VGA_SingerCurrent_Page;
// Key masks: bit k lights key k of the panel of that input kind.
extern uint32_t g_spare_mask_bit;     // letters 'a'+k
extern uint32_t g_bihua_mask_bit;     // stroke classes '1'+k
extern uint32_t g_words_mask_bit;     // word counts k+1, bit 7 eight or more
extern uint32_t g_number_mask_bit;    // digits
extern uint32_t g_korea_mask_bit;     // syllables of korea_word
extern uint32_t g_tmp_mask_bit;       // the mask of the empty input, restored when the input is cleared
// Every letter, stroke and word-count key enabled, no empty-input mask: a panel opening.
void Query_Reset_Key_Masks();

// The one lock over the result globals: a query replaces them under it, and a
// thread that reads a page beside the main loop takes it.
extern pthread_mutex_t g_query_result_muex;

// The first syllable of each key of the Korean key panel (EUC-KR); 14 used.
#define KOREA_KEYS 14
extern const uint8_t korea_word[15][2];

// ---------------------------------------------------------------------------
// Sources outside the catalogue.
#define TOP_LIST_MAX 1000
#define COLLECTION_MAX 210
// List files of the top-list codes '1'..'8' in /mnt/vod_tarn.
extern const char* const top_string_8[8];
extern SongData VGA_Collection_Song_List[COLLECTION_MAX];  // the logged-in member's favourites
extern int g_collection_song_count;

// ---------------------------------------------------------------------------
void VGA_Make_SongList(int searchtype, int words_count);
// Lists no search type covers, built by the same rules, pages and masks: the
// records of the catalogue (cloud: the cloud songs) by singer area (even or
// odd areas, '9' in both), with any dance, or of another language without a dance.
enum class Query_Category { kAreaEven, kAreaOdd, kAllDance, kAllOther };
void Query_Scan_Category(Query_Category category, int words_count, bool cloud);
void VGA_Make_SingerList(int unused);

// The sources' loaders the engine runs. Search type 10: fills
// g_SongData_For_Top_Or_Other with the list of the code (';' the new songs of
// all disks, newest first) and gives the count.
int Query_Load_Top_Or_New(char code);
// Cloud types 17 and 21 (load true) and 19, 20: the cloud buffer, loaded on
// first use, and its record count. The caller holds cloud_buffer_muex.
SongData* Query_Cloud_Source(bool load, int* count);
