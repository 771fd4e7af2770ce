// Labels of the advert group page: simplified, traditional, English.
#include "kx20_vga/pages_3th.h"

const char* const VGA_3th_Ad_string[4 * 3] = {
    "广告一", "廣告一", "Advert 1", "广告二", "廣告二", "Advert 2",
    "广告三", "廣告三", "Advert 3", "广告四", "廣告四", "Advert 4",
};
