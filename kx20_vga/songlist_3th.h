// Song lists of the third-generation touch interface: the builders of each
// list screen's list, the page drawing and paging, the list screens, ordering
// a song and the song preview.
#pragma once

#include <stdint.h>

#include "kx20_vga/draw_3th.h"
#include "kx20_vga/kx20_vga.h"

// ---- Builders --------------------------------------------------------------------
// Chosen entry of the special page (0..19).
extern int g_VGA_Current_Special_index;
// Order screen's view: slot numbers of the ordered tab, indexes of PlayedList for the played tab.
extern uint16_t vga_3th_played_list[300];
// Rebuilds the list of the screen shown after its search input changed.
void VGA_Make_SongList_3th_proc(int words_count);
// List of a category menu: 5 song list, 14 special songs, 15 opera songs, 18 cloud songs.
void VGA_Make_SongList_3th_Special(int type, int words_count);
void VGA_Make_SongList_3th_Special_wm(int set, int words_count);
void VGA_Make_SongList_3th_Special_all_dance(int words_count, int cloud);
void VGA_Make_SongList_3th_Special_all_other(int words_count, int cloud);
// The order screen's view; the caller holds the play-list lock.
void VGA_Make_SongList_3th_Locked();

// ---- Screens the builders tell apart by their Init ---------------------------------
void VGA_3th_Init_Song(int mode);
void norvo_VGA_3th_Init_Song(int mode);
void VGA_3th_Init_NewSong(int mode);
void vga_3th_tese_cmd(int mode);
void VGA_3th_Init_FavorMovie(int mode);
void VGA_3th_Init_Favorxiqu(int mode);

