// Chinese spelling input of the song-record pages: typed pinyin syllables are
// looked up in the romanisation dictionary /mnt/vod_tarn/font/dic.txt and the
// candidate characters are offered on the TV, eight a page.
//
// dic.txt, big-endian: 417 records of 4 bytes (count, start index; u16 each),
// record j for ROMAN_TABLE[j], then the GBK characters, 2 bytes each; syllable j
// owns the characters start .. start + count - 1.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "catalogue/roman_table.h"

constexpr int ROMAN_RECORD_BYTES = 4;
constexpr int ROMAN_CHARACTERS_AT = ROMAN_SYLLABLES * ROMAN_RECORD_BYTES;  // 1668
constexpr int ROMAN_WORD_MAX = 1024;  // candidates kept of one syllable
constexpr int ROMAN_PAGE_WORDS = 8;

// Input state shared with the record pages.
extern FILE* g_ROMAN_FILE;       // the dictionary, open while the box runs (null when missing)
extern uint8_t roman_flag;       // 1 once Roman_ReadDic ran; the pages ignore spelling keys before
extern char eng_input[7];        // the typed syllable, lowercase, at most 6 letters
extern uint8_t eng_input_count;  // letters typed
extern int roman_sec;            // set by the pages while they redraw the input field; -1 none pending
extern char roman_word_temp[ROMAN_WORD_MAX][2];  // candidates of the last lookup, in file order
extern int roman_word_total;     // candidates read and kept by the last lookup
extern int roman_word_page;      // candidate pages, (total + 7) / 8, set by the caller
extern int roman_word_nowpage;   // page shown, from 0
extern uint8_t select_word;      // candidates on the page shown
// Candidate labels: circled digits 1 to 9 and a bullseye, each with one blank.
extern const char* const TV_NUMBER[10];

// Opens the dictionary (closing one still open) and sets roman_flag whether or
// not it opened. 0 when it opened, -1 when it is missing.
int Roman_ReadDic();
// Clears the typed syllable and the candidate counts.
void QVRoman_Initial();
// Loads the candidates of a syllable (exact and case-sensitive). 0 when at least
// one candidate was read, -1 when the syllable is not in ROMAN_TABLE, has no
// characters, or the dictionary is missing or cannot be read. roman_word_total
// is the number of characters actually read (at most ROMAN_WORD_MAX).
int QVRoman_find_word(const char* syllable);
// Draws candidate page `page` (from 0) on the TV and sets select_word.
void Chinese_Roman_Page(int page);
// The byte at `offset` of /mnt/vod_tarn/font/new_tab.txt (the spelling letter of
// a GB2312 character at lead x 94 + trail - 16703), or -1 when the file cannot
// be opened or holds no such byte. Opened and closed at every call.
int Analysis_Find_Index(int offset);

// What Chinese_Roman_Page draws for a page: candidates at y 350, their labels
// at y 315, the arrows to further pages.
struct RomanPageItem {
    const char* text;  // points into `word` for a candidate
    char word[3];
    int x, y;
};
constexpr int ROMAN_PAGE_ITEMS_MAX = 2 * ROMAN_PAGE_WORDS + 2;
// Fills items (room for ROMAN_PAGE_ITEMS_MAX) for page `page` of the loaded
// candidates and returns how many; *words gets the candidates on the page
// (0 for a page past the last).
int Roman_Page_Items(int page, RomanPageItem* items, int* words);
