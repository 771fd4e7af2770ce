// Romanisation dictionary lookup and the candidate page of the Chinese spelling
// input. Compiled to GBK (the labels and arrows are GBK texts).
#include "catalogue/roman_input.h"

#include <stdio.h>
#include <string.h>

#include "bkni.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "import/import.h"

FILE* g_ROMAN_FILE;
uint8_t roman_flag;
char eng_input[7];
uint8_t eng_input_count;
int roman_sec;
char roman_word_temp[ROMAN_WORD_MAX][2];
int roman_word_total;
int roman_word_page;
int roman_word_nowpage;
uint8_t select_word;

const char* const TV_NUMBER[10] = {"① ", "② ", "③ ", "④ ", "⑤ ", "⑥ ", "⑦ ", "⑧ ", "⑨ ", "◎ "};

namespace {

const char kBaseDir[] = "/mnt/vod_tarn";
const char kFontDir[] = "font";
const char kArrowNext[] = "→";
const char kArrowBack[] = "←";
constexpr uint32_t kInk = 0xFFFFFF00;
constexpr uint32_t kEdge = 0xFF000000;

// A refused seek: waits up to 300 ms for a key and drops it, then fails.
int seek_failed() {
    for (int i = 0; i < 300; ++i) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        if (Box_IR) {
            Box_IR = 0;
            break;
        }
        BKNI_Sleep(1);
    }
    return -1;
}

}  // namespace

int Roman_ReadDic() {
    if (g_ROMAN_FILE) {
        fclose(g_ROMAN_FILE);
        g_ROMAN_FILE = nullptr;
    }
    char path[64];
    snprintf(path, sizeof path, "%s/%s/dic.txt", kBaseDir, kFontDir);
    g_ROMAN_FILE = Fopen_Regular_File(path);
    roman_flag = 1;
    return g_ROMAN_FILE ? 0 : -1;
}

void QVRoman_Initial() {
    memset(eng_input, 0, sizeof eng_input);
    eng_input_count = 0;
    roman_sec = 0;
    roman_word_total = 0;
    roman_word_page = 0;
    roman_word_nowpage = 0;
}

int QVRoman_find_word(const char* syllable) {
    roman_word_total = 0;
    roman_word_page = 0;
    roman_word_nowpage = 0;
    if (!syllable) return -1;
    int j = 0;
    while (j < ROMAN_SYLLABLES && strcmp(syllable, ROMAN_TABLE[j]) != 0) ++j;
    if (j == ROMAN_SYLLABLES || !g_ROMAN_FILE) return -1;

    if (fseek(g_ROMAN_FILE, long(j) * ROMAN_RECORD_BYTES, SEEK_SET) != 0) return seek_failed();
    uint8_t record[ROMAN_RECORD_BYTES];
    if (fread(record, 1, sizeof record, g_ROMAN_FILE) != sizeof record) return -1;
    int count = record[0] << 8 | record[1];
    int start = record[2] << 8 | record[3];
    if (count > ROMAN_WORD_MAX) count = ROMAN_WORD_MAX;
    if (fseek(g_ROMAN_FILE, ROMAN_CHARACTERS_AT + 2L * start, SEEK_SET) != 0) return seek_failed();
    // The total is what was read: a short file never leaves unread slots to page through.
    roman_word_total = int(fread(roman_word_temp, 2, size_t(count), g_ROMAN_FILE));
    return roman_word_total > 0 ? 0 : -1;
}

int Roman_Page_Items(int page, RomanPageItem* items, int* words) {
    int first = page * ROMAN_PAGE_WORDS;
    int n = page < 0 ? 0 : roman_word_total - first;
    if (n > ROMAN_PAGE_WORDS) n = ROMAN_PAGE_WORDS;
    if (n < 0) n = 0;
    *words = n;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        RomanPageItem& c = items[k++];
        memcpy(c.word, roman_word_temp[first + i], 2);
        c.word[2] = 0;
        c.text = c.word;
        c.x = 155 + 40 * i;
        c.y = 350;
        items[k++] = RomanPageItem{TV_NUMBER[i], {}, 155 + 40 * i, 315};
    }
    if (n == 0) return 0;
    if (first + n < roman_word_total) items[k++] = RomanPageItem{kArrowNext, {}, 155 + 40 * n, 350};
    if (page >= 1) items[k++] = RomanPageItem{kArrowBack, {}, 115, 350};
    return k;
}

void Chinese_Roman_Page(int page) {
    if (!roman_flag) return;
    RomanPageItem items[ROMAN_PAGE_ITEMS_MAX];
    int words = 0;
    int k = Roman_Page_Items(page, items, &words);
    select_word = uint8_t(words);
    Record_Detail_Restore_OSD(115, 315, 416, 70);
    for (int i = 0; i < k; ++i) show_str32(uint16_t(items[i].x), uint16_t(items[i].y), kInk, kEdge, items[i].text);
}

int Analysis_Find_Index(int offset) {
    char path[64];
    snprintf(path, sizeof path, "%s/%s/new_tab.txt", kBaseDir, kFontDir);
    FILE* f = Fopen_Regular_File(path);
    if (!f) return -1;
    int value = -1;
    if (offset >= 0 && fseek(f, offset, SEEK_SET) == 0) {
        int c = fgetc(f);
        if (c != EOF) value = c;
    }
    fclose(f);
    return value;
}
