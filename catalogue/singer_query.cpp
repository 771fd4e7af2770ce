// The singer query: the singers of the chosen type whose name or initials
// begin with what was typed, their pages and the pinyin and stroke key masks.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/query_match.h"
#include "kx20_vga/kx20_vga.h"

char g_VGA_Current_Singer_Type;
int search_singer_result[SINGER_RESULT_MAX];
int VGA_SingerListCount;
int VGA_SingerTPage;
int VGA_SingerCurrent_Page;

namespace {

constexpr int kName = 4, kNameWidth = 10, kInitials = 14, kInitialsWidth = 5, kRowSinger = 10;

using query_match::same_bytes;

// Singer categories of a type: each digit with its letter form (digit + 0x41).
void type_categories(char type, bool accept[256]) {
    memset(accept, 0, 256);
    auto both = [accept](int digit) {
        accept[digit] = true;
        if (digit + 0x41 < 256) accept[digit + 0x41] = true;
    };
    switch (type) {
        case '8': memset(accept, 1, 256); break;
        case '3': both('3'); both('5'); break;
        case '4': both('4'); both('6'); break;
        case '5': both('7'); break;
        case '6': both('8'); break;
        case '7': both('9'); break;
        default: both(uint8_t(type)); break;
    }
}

template <class Rule>
int scan(const bool accept[256], const Rule& rule) {
    int count = g_SingerData ? int(g_TotalSinger) : 0;
    if (count > SINGER_RESULT_MAX) count = SINGER_RESULT_MAX;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* r = reinterpret_cast<const uint8_t*>(&g_SingerData[i]);
        if (accept[r[0]] && rule(i, r)) search_singer_result[n++] = i;
    }
    return n;
}

int list_singers(int L) {
    bool accept[256];
    type_categories(g_VGA_Current_Singer_Type, accept);
    const uint8_t* input = reinterpret_cast<const uint8_t*>(g_VGA_Spare_Input);
    if (L == 0) return scan(accept, [](int, const uint8_t*) { return true; });
    switch (g_vga_navigation_flag) {
        case 2:
            if (L > kInitialsWidth) return 0;
            return scan(accept,
                        [&](int, const uint8_t* r) { return query_match::same_folded(r + kInitials, input, L); });
        case 0:
            if (L > kNameWidth) return 0;
            return scan(accept, [&](int, const uint8_t* r) { return same_bytes(r + kName, input, L); });
        case 1: {
            // A row holds five singer strokes; more never match.
            const int n = L / 2;
            if (n > 5) return 0;
            pthread_mutex_lock(&stroke_muex);
            const uint8_t* index = g_StrokeData;
            const int rows = index ? g_StrokeRows : 0;
            int listed = scan(accept, [&](int i, const uint8_t*) {
                return i < rows && same_bytes(index + size_t(i) * STROKE_ROW_LEN + kRowSinger,
                                              reinterpret_cast<const uint8_t*>(g_VGA_Bihua_Input), n);
            });
            pthread_mutex_unlock(&stroke_muex);
            return listed;
        }
        default:
            return 0;
    }
}

void singer_masks(int L) {
    const int count = VGA_SingerListCount;
    if (g_vga_navigation_flag == 2) {
        if (L > kInitialsWidth) return;
        uint32_t bits = 0;
        if (L < kInitialsWidth)
            for (int j = 0; j < count; ++j)
                bits |= query_match::letter_bit(uint8_t(g_SingerData[search_singer_result[j]].spelling[L]));
        g_spare_mask_bit = bits;
    } else if (g_vga_navigation_flag == 1) {
        uint32_t bits = 0;
        if (L < kNameWidth)
            for (int j = 0; j < count; ++j) {
                // The pair may run one byte past the name, still inside the record.
                const uint8_t* r = reinterpret_cast<const uint8_t*>(&g_SingerData[search_singer_result[j]]);
                uint8_t lead = r[kName + L];
                if (lead < 0x80) continue;
                bits |= query_match::stroke_bit(g_stroke[lead + 256 * r[kName + L + 1]]);
            }
        g_bihua_mask_bit = bits;
    }
}

}  // namespace

void VGA_Make_SingerList(int) {
    printf("[%s] __FILE__=%s,__LINE__=%d\n", __func__, __FILE__, __LINE__);
    pthread_mutex_lock(&g_query_result_muex);
    VGA_SingerListCount = 0;
    const int L = int(strnlen(g_VGA_Spare_Input, sizeof g_VGA_Spare_Input));
    VGA_SingerListCount = list_singers(L);
    const int count = VGA_SingerListCount;
    printf("%s(%d): VGA_SingerListCount=%d\n", __func__, __LINE__, count);

    // Third-generation pages hold the layout's tiles; a layout without tiles has no pages.
    const int size = g_SetupData.VGA_BG == 2 ? singer.tiles : SINGERS_PER_PAGE_CLASSIC;
    VGA_SingerTPage = List_Page_Count(count, size);
    VGA_SingerCurrent_Page = 0;
    singer_masks(L);
    pthread_mutex_unlock(&g_query_result_muex);

    if (g_old_light_index != -1) KX20_Show_Light_Ico(g_vga_navigation_flag, -2);
}
