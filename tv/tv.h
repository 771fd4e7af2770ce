// TV on-screen interface: key dispatcher, OSD jobs and timers, marquee.
#pragma once

#include <stdint.h>

extern volatile int g_Marquee_Flag;
extern volatile int g_Marquee_exit;
extern uint8_t* g_nextsong_addr;
extern uint8_t* g_message_addr;

int Marquee_thread_create();
void TV_DrawLogoAnimation();
void QVCheck_Job();
void QVCheck_Timer();
void kx20_proc_ir();
// Carries the TV content to the second display after a drawing on the TV.
void Shwo_TVContentOnHDSurface();
void TV_FillSurface(int x, int y, int width, int height, uint32_t colour);
// Box from corner (x1, y1) inclusive to (x2, y2) exclusive on the TV surface.
void QVBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint32_t colour);

// Key dispatcher state and the key mailbox to the player.
extern volatile int TVMenu;
int SendIR(uint8_t key);
// Orders a song by its 8-digit number: mode 0 appends, 1 plays next.
// 1 added, -1 not in the catalogue, -2 the play list is full.
int QVSearch_Song(const char* number, int mode);

// Banners and labels of the OSD.
extern volatile uint8_t g_paused_flag;  // player paused
extern volatile uint8_t MuteFlag;       // mute on
void QVShow_Public();
void QVShow_Pause();
void QVShow_Mute();
// The item's information banner.
void QVShow_Info();
// TV side of every normal start of an item (player thread).
void QVProc_SongStart();
// A disc job is pending.
extern volatile uint8_t JOBFlag1;

// Marquee texts of the now-playing and next songs, after every play-list change.
void UpdateNextSongContent();
// The marquee's message strip from the five lines of Message, after they were read.
void UpdateMessageContent();
