// The sound-control pop-up: sixteen buttons that send the learned amplifier
// codes through the front-panel controller, six level bars, and a password
// pad that unlocks the amplifier buttons for one opening.
#pragma once

#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

constexpr int kSoundButtons = 16, kSoundAreas = 22, kSoundPadKeys = 13;
constexpr Rect_3th g_sound_base_rect = {614, 54, 629, 494};

// sound_base.pcx: areas 0..15 the buttons, 16..21 the bars; the image of each button.
extern Rect_3th g_sound_d[kSoundAreas];
extern int g_vol_icon_index[kSoundButtons];
extern VGA_Surface g_sound_base;
// sound_icon.pcx: the six image sizes and the marker's; six normal images,
// then six highlighted; the two bar markers.
extern Rect_3th g_sound_icon_rect[7];
extern VGA_Surface g_sound_icon[12];
extern VGA_Surface g_sound_bar_b, g_sound_bar_r;
// sound_pw_icon.pcx: keys 0..9 the digits, 10 confirm, 11 clear, 12 close the
// pad; 13 normal key images, then 13 pressed; the pad.
extern Rect_3th pw_icon_rect[kSoundPadKeys];
extern Rect_3th pw_base_rect;
extern VGA_Surface g_sound_pw_icon[2 * kSoundPadKeys];
extern VGA_Surface g_sound_pw_base;

// State of the opening: unlocked by the right password, the pad shown, the panel page.
extern int soundCTL_Pw_flag, soundCTL_Pw_enable, cur_vol_cntl_scr;

// The pad's mark of a typed digit and its wrong-password text outside English.
extern const char Sound_Pad_Dot[];
extern const char Sound_Pad_Wrong[];

enum Sound_Pack { kSoundBasePack, kSoundIconPack, kSoundPwPack };
// 0 loads (true when read), 1 frees.
bool vga_3th_read_sound_pack(Sound_Pack pack, int mode);

void VGA_3th_SoundCTL_proc();
int VGA_3th_SoundCTL_surface(int mode);
void VGA_3th_read_vol_cntl_base(int page);
// Loads the pad pack and the password; false when the pad pack is missing.
bool VGA_3th_SoundCTL_Pw_Read();
void VGA_3th_SoundCTL_Pw(int key);
void VGA_3th_SoundCTL_Pw_esc(int mode);
void VGA_3th_vol_cntl_amp_proc(int button);
void VGA_3th_Sound_Level(int bar, int side);
