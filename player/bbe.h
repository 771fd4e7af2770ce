// BBE sound processing and the karaoke effect levels: the two settings files
// in /mnt/vod_tarn, their live values, and the BBE page of the TV.
#pragma once

#include <stdint.h>

#include <atomic>

// BBE.dat, 12 bytes little-endian.
#pragma pack(push, 1)
struct BBE_Information {
    uint8_t switch_flag;   // BBE_Switch_Flag when written
    char default_flag;     // '0' factory values, '1' the operator's
    uint8_t surround;      // as Surround_Sound
    uint8_t reserved;
    int32_t bass;          // -7..7
    int32_t treble;        // -7..7
};
// audio_effect.dat, 6 signed bytes, each 0..15.
struct AudioEffect_Information {
    int8_t mic1, mic2, surround, bass, treble, delay;
};
#pragma pack(pop)
static_assert(sizeof(BBE_Information) == 12, "BBE.dat is 12 bytes");
static_assert(sizeof(AudioEffect_Information) == 6, "audio_effect.dat is 6 bytes");

extern BBE_Information g_BBE_Infomation;         // the record as loaded (and last saved)
extern AudioEffect_Information g_AudioEffect_Infomation;

// Live values (main loop).
extern uint8_t BBE_Switch_Flag;     // 1 BBE on
extern char BBE_Default_Value;      // '0' factory values, '1' operator values
extern uint8_t Surround_Sound;      // 0 off, 1 effect 1, other effect 2
extern int Bass_Value, Treble_Value;
extern int Mic2_Value, Surroud_Effect_Value, Bass_Effect_Value, Treble_Effect_Value, Delay_Effect_Value;
// Mic1_Value is the microphone level of the TV keys (tv.h).

int Read_BBESetting();
// all 1: every field; 0: only the switch. Nothing is written with factory values.
int Save_BBESetting(int all);
int Read_AudioEffect_Setting();
int Save_AudioEffect_Setting();
// Hook for sending a whole BBE setting to the front panel; sends nothing.
void Send_BBE_Setup(int surround, int bass, int treble, int a, int b);

// Operator's karaoke sound file (audio<SN>.dat): overrides the levels when present.
void Load_KARAOKE_Audio_Value();

// ---- The BBE page on the TV (Show_BBE_SetupMenu_Flag and Proc_BBE_Setup: tv.h).
extern std::atomic<int> SetupCount;  // selected row 1..5
int Show_BBE_SetupMenu();
// Row drawers: one label or value of the page in the given colour.
void TVShow_BBE_ON_OFF(uint32_t colour);
void TVShow_BBE_Default(uint32_t colour);
void TVShow_BBE_DefaultMsg(uint32_t colour);
void TVShow_BBE_Surround(uint32_t colour);
void TVShow_BBE_SoundEffect(uint32_t colour);
void TVShow_BBE_ON(uint32_t colour);
// Label, number and bar of the bass / treble row; wide_zero draws the zero cell 20 px wide.
void TVShow_BBE_Low(uint32_t colour);
void TVShow_BBE_High(uint32_t colour, int wide_zero = 0);
// Level byte of the front panel's bass and treble commands.
uint8_t BBE_Level_Byte(int level);
