// The TV marquee: a thread of its own scrolls one strip across the band
// (170, 30) .. (689, 61) one pixel every 20 ms. The texts are rendered once
// into off-screen strips; the thread only copies windows of a strip.
#pragma once

#include <stdint.h>

#include <atomic>
#include <mutex>

#include "nexus_surface.h"

// g_Marquee_Flag: 0 stopped, 1 run, 2 stop asked (the thread answers 0),
// 3 thread being created, 4 and 5 the song start's loading notice before the
// thread has started. Declared in tv/tv.h with g_Marquee_exit.
extern std::atomic<int> g_Marquee_Mode;     // 0 off, 1 songs, 2 message, 3 both alternately
extern std::atomic<int> g_Marquee_point;    // 1..519 entering, 520 + n leaving by n pixels
extern std::atomic<int> g_Marquee_Surface;  // strip on the band: 0 songs, 1 message, 2 handwriting
extern std::atomic<int> g_nextsong_length, g_message_length, g_handwrite_length;  // 16-px cells
extern std::atomic<int> handwrite_show_count;  // handwriting passes still to run
extern std::atomic<int> g_hw_msg_show_count;   // passes given to a new handwritten text

constexpr int kMarqueeStripWidth = 1760, kHandWriteStripWidth = 800, kMarqueeHeight = 32;
constexpr int kBandX = 170, kBandY = 30, kBandWidth = 520;

// The strips; made by the marquee thread, none before it has started.
extern NEXUS_SurfaceHandle g_NextSongSurface, g_MessageSurface, g_HandWriteSurface;

// Second display's scroller input: byte 0 kind (0 none, 1 GBK, 2 Korean,
// 3 handwritten message), bytes 1..20 the text, byte 21 zero. These and
// g_HWMsg_Input are read and written under g_marquee_text_lock.
extern char g_current_play_string[22], g_next_play_string[22];
extern char g_HWMsg_Input[256];
extern std::mutex g_marquee_text_lock;
// Set to 1 when the scroller texts changed; the scroller clears it.
extern std::atomic<int> g_need_update_vga_msg;

void* MarqueeThread(void*);
void UpdateHandWriteContent();
// Text into a strip from a 16-px cell on, 32-px GBK (Big5 glyphs for the
// languages '1' and '2'); cells past the strip's width are not drawn.
void Fill_Marquee_Message(int cell, uint32_t fg, uint32_t bg, const char* text, NEXUS_SurfaceHandle surface);
// The same with the Korean font into pixels of rows of 1760.
void Fill_Korea_Marquee_Message(int cell, uint32_t fg, uint32_t bg, const char* text, uint32_t* pixels);
// Proportional Latin text at (x, 0) of a strip, for the language byte '3' only.
void Fill_Foreign_Message(int x, uint32_t fg, uint32_t bg, const char* text, NEXUS_SurfaceHandle surface);

// One step of a pass: the strip's columns k .. k + w - 1 onto the band at x,
// the one-pixel column at clear_x cleared (none when negative), and the
// second display's copy refreshed. Each step is shown to the host as the
// point "marquee step" (x, k, w), while the strip's pixels are held.
void Marquee_Step(NEXUS_SurfaceHandle* strip, int k, int w, int x, int clear_x);
