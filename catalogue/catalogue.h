// Song catalogue and settings store: the fixed-width records that are also the
// file formats, and the operations of the catalogue and the settings files.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#pragma pack(push, 1)
// One song, 68 bytes, blank padded, never zero terminated.
struct SongData {
    char number[8];          // 0-7  ASCII digits; "000" + 5 digits for a 5-digit song
    char mode;               // 8    audio mode letter
    char language;           // 9
    char name[20];           // 10-29
    char singer[10];         // 30-39
    char singer_category;    // 40
    char singer_spelling[5]; // 41-45
    char word_count;         // 46   '1'..'9', ':' for ten or more
    char singer_kind;        // 47   'M', 'F', other
    char dance;              // 48
    char song_type;          // 49
    char song_spelling[10];  // 50-59
    char background[3];      // 60-62 [2] == 'S': cloud only
    uint8_t private_volume;  // 63   0..100, 0x20 none
    uint8_t flag;            // 64   smart-delete bits 0x10, 0x20
    uint8_t flag2;           // 65
    char crlf[2];            // 66-67
};
static_assert(sizeof(SongData) == 68, "SongData is 68 bytes");

// One singer in memory, 21 bytes.
struct SingerData {
    char code[4];            // 0-3  first character is the category
    char name[10];           // 4-13
    char spelling[5];        // 14-18
    char crlf[2];            // 19-20
};
static_assert(sizeof(SingerData) == 21, "SingerData is 21 bytes");

// setup<SN>.dat, 20 bytes.
struct SetupData {
    char Language;           // 0 '0'..'3'
    char Beverage_Flag;      // 1
    char Play99999_Flag;     // 2 '1' while the 99999 list plays
    char VGA_ShowMsg;        // 3
    char VGA_MonitorProtect; // 4
    uint8_t VGA_MP_STime;    // 5 minutes
    uint8_t VGA_MP_Delay;    // 6 seconds
    uint8_t VGA_BG;          // 7 skin index; 2 = third-generation touch interface
    char VolumeControl;      // 8
    char ChangeIR;           // 9
    char Bill_Flag;          // 10
    char max_volume;         // 11
    uint8_t ir_type;         // 12
    uint8_t ShowSongcount;   // 13
    uint8_t Define_787;      // 14
    uint8_t byte15;          // 15
    uint8_t Hot_Song_Num[4]; // 16-19 unsigned 32-bit little endian
};
static_assert(sizeof(SetupData) == 20, "SetupData is 20 bytes");

// basicsetting<SN>.dat, 25 bytes.
struct BasicSetting {
    char system_language;        // 0
    char controler;              // 1
    char SingerPixFlag;          // 2
    char Audio_EffectFlag;       // 3
    char Audio_EffectRecordFlag; // 4
    char next_song_message;      // 5
    char play_list_24;           // 6 '1': 24 entries, no public play
    char byte7;                  // 7
    char song_volume_mode;       // 8
    char peripheral_device;      // 9
    char amplifier_volume;       // 10
    uint8_t input_device;        // 11
    uint8_t basic_choice;        // 12
    uint8_t personal_message;    // 13
    uint8_t score_on;            // 14
    char lowest_score;           // 15
    uint8_t wifi_password_flag;  // 16
    uint8_t byte17;              // 17
    uint8_t classic_main_mode;   // 18
    uint8_t wifi_ap_mode;        // 19
    uint8_t bg_video_clock;      // 20
    uint8_t bg_video_choice;     // 21
    uint8_t TV_format;           // 22 0..5
    uint8_t byte23;              // 23
    uint8_t cloud_songs;         // 24
};
static_assert(sizeof(BasicSetting) == 25, "BasicSetting is 25 bytes");
#pragma pack(pop)

#define MAX_SONGS 100000
#define MAX_SINGERS 25000

extern SetupData g_SetupData;
extern BasicSetting g_basic_setting;
// Skin index (byte 7 of SetupData) -> number N of the picture folder img<N>.
extern uint8_t VGA_BG[128];
extern SongData* g_SongData;      // platform memory, MAX_SONGS records
extern SingerData* g_SingerData;  // platform memory, MAX_SINGERS records
extern uint8_t* g_StrokeData;
extern uint8_t* g_GBKToBIG5Index;
extern uint8_t* g_BIG5ToGBKIndex;

// Operations start-up and clean-up call.
int Read_BasicSetting();
int Open_Setup();
void Change_Message();
int Open_Song();
int Open_Singer();
int Read_Message();
int Read_DIR(const char* directory);
int Get_MountCount(int mode);
void Read_HDD_Ver();
int Roman_ReadDic();
extern FILE* g_ROMAN_FILE;
int Read_TopData(int mode);
int make_pad_NewAddSong_file();
int Open_99999();
int Read_PublicSetting();

// Public play: 1 while on.
extern uint8_t Multi_PublicPlayFlag;
int Read_SystemVolume();
