// The public-play page (67) and the personal-message page (68) of the basic
// settings. Main thread only.
#pragma once

#include <stdint.h>

// The list page (1..20) of the public-play page.
extern volatile int g_PublicListPage;
// Redraws the five rows of list page `page`.
void Show_PublicSongList(int page);
// Writes the five lines as the personal-message file and reloads the marquee
// lines: 0, or -1 when the file could not be written (the marquee unchanged).
int Save_PersonalizedFile();
// The keys of pages 67 and 68 that those pages take: true when taken.
bool Public_Messages_Key(uint8_t key);
