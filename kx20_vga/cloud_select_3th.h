// Cloud songs on the touch screen: a song that lies only on the cloud server
// is queued for download instead of being ordered, from any song list or from
// the cells of the cloud-songs screen (each cell carries a small button that
// queues its song ahead of the others); the cloud search switches between song
// names and singers; a finished download leaves the cloud-songs list.
#pragma once

#include "catalogue/catalogue.h"
#include "kx20_vga/draw_3th.h"

// Queues entry `index` of the list shown; priority non-zero puts it at index 1
// (index 0 with an empty queue). A full queue or a song already queued shows
// its tip and changes nothing; a record whose number is not 8 digits is refused.
void KX20_VGA_Server_Select_Song_3th(int index, int priority);
// Per-turn touch handling of the cloud-songs screen's cells.
void Song_select_cloud_proc();
// Strip icon 5 of the cloud-songs screen: the cloud search by song name (0) or
// by singer (1), and its selector drawn in the new state.
void VGA_3th_Cloud_Search_Change();
// A song the download thread finished, handed over on the main loop: it leaves
// the cloud-songs list, and the song screens are asked to rebuild their lists.
void VGA_3th_Down_Update_Show(const SongData* record);

// ---- The cloud-songs screen's pack (cloud_down) as these touches use it ---------
// A cell's background, normal and pressed (K1); the queue-first button, its
// rectangle relative to the cell's corner (Q7) and its two pictures; the
// search-type selector, one rectangle per type (Q3 song name, Q4 singer) with
// the picture of that type; the second selector field (K2), one picture per type.
struct Cloud_Cell_Look {
    VGA_Surface *normal, *pressed;
    Rect_3th background;  // the background pictures' size
    Rect_3th button;      // relative to the cell
    VGA_Surface *button_normal, *button_pressed;
};
Cloud_Cell_Look VGA_3th_Cloud_Cell_Look();
// Where the selector shows type t (0 or 1), its picture; the second field and its picture for t.
Rect_3th VGA_3th_Cloud_Selector_Rect(int type);
VGA_Surface* VGA_3th_Cloud_Selector_Picture(int type);
Rect_3th VGA_3th_Cloud_Field_Rect();
VGA_Surface* VGA_3th_Cloud_Field_Picture(int type);
// The strip's icon 5: both selector rectangles.
Rect_3th VGA_3th_Cloud_Search_Icon_Rect();

// ---- The flight of a queued cell to the download-list button --------------------
struct Cloud_Flight {
    Rect_3th start;          // the cell grown by 10 and 5 on each side
    int x, y, w, h;          // the target point and size
    int steps;               // 0: no flight
};
Cloud_Flight VGA_3th_Cloud_Flight_Plan(Rect_3th cell, Rect_3th button);
