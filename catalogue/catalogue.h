// Song catalogue and settings store: the fixed-width records that are also the
// file formats, and the operations of the catalogue and the settings files.
#pragma once

#include <stddef.h>
#include <time.h>
#include <stdint.h>
#include <pthread.h>
#include <stdio.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/message_tables.h"
#include "catalogue/roman_input.h"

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

static_assert(offsetof(SongData, name) == 10 && offsetof(SongData, singer) == 30, "SongData text fields");
static_assert(offsetof(SongData, song_spelling) == 50 && offsetof(SongData, background) == 60, "SongData tail");
static_assert(offsetof(SongData, private_volume) == 63 && offsetof(SongData, crlf) == 66, "SongData flags");
static_assert(offsetof(SingerData, spelling) == 14, "SingerData spelling");
static_assert(offsetof(SetupData, VGA_BG) == 7 && offsetof(SetupData, Hot_Song_Num) == 16, "SetupData layout");
static_assert(offsetof(BasicSetting, peripheral_device) == 9 && offsetof(BasicSetting, TV_format) == 22,
              "BasicSetting layout");

// Line lengths of the list files, CR LF included.
#define SONG_TXT5_LEN 65    // song_kx20.txt: SongData bytes 3..67
#define SONG_TXT8_LEN 173   // song_kx20_8.txt
#define SINGER_TXT_LEN 17   // singer_kx20.txt: SingerData bytes 0..16

#define MAX_SONGS 100000
#define MAX_SINGERS 25000

extern SetupData g_SetupData;
extern BasicSetting g_basic_setting;
extern SongData* g_SongData;      // platform memory, MAX_SONGS records
extern SingerData* g_SingerData;  // platform memory, MAX_SINGERS records
extern uint8_t* g_StrokeData;
extern uint8_t* g_GBKToBIG5Index;
extern uint8_t* g_BIG5ToGBKIndex;

// ---------------------------------------------------------------------------
// Settings files under /mnt/vod_tarn, named with the serial number SN.
inline uint32_t Hot_Song_Num_Get(const SetupData& s) {
    return uint32_t(s.Hot_Song_Num[0]) | uint32_t(s.Hot_Song_Num[1]) << 8 | uint32_t(s.Hot_Song_Num[2]) << 16 |
           uint32_t(s.Hot_Song_Num[3]) << 24;
}
inline void Hot_Song_Num_Set(SetupData& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.Hot_Song_Num[i] = uint8_t(v >> (8 * i));
}

// Companion values of SetupData, edited as texts and numbers by the setup pages.
extern int max_volume;        // byte 11: '<', 'F', 'P'
extern int ir_type;           // byte 12
extern int ShowSongcount;     // byte 13
extern uint8_t use787;        // byte 14
extern char HS_Num[4];        // "%.3d" of bytes 16-19
extern char MP_Start[3];      // "%.2d" of byte 5
extern char MP_Delay[3];      // "%.2d" of byte 6
extern int VGA_TimeOut;       // ms, from byte 5 on save
extern int VGA_MP_Delay;      // ms, from byte 6 on save

extern int g_SystemVolume;    // 0..100, from volume<SN>.txt
extern std::atomic<int> g_org_volume;  // the volume to return to (main loop and player)

// Skins: skin index i uses /mnt/vod_tarn/kx20/img<VGA_BG[i]>.
extern uint8_t VGA_BG[128];
extern uint8_t g_VGA_BG_Count;
// MP3 background clips: their directory and up to 200 three-character names.
extern char g_mp3bg_path[256];
extern char g_mp3_save_name[600];
extern uint16_t g_mp3bg_count;

// Held while a reload puts a whole settings record in place; threads other than
// the main loop read the settings they need through Settings_Read_View.
extern std::mutex g_settings_lock;
struct Settings_View {
    char show_msg;  // SetupData VGA_ShowMsg
    uint8_t wifi_ap_mode, bg_video_clock;  // BasicSetting
    char play_list_24;                     // BasicSetting byte 6 (the next-song thread)
    uint8_t score_on;                      // byte 14 (the player's callbacks)
    char lowest_score;                     // byte 15 (the score animation)
};
Settings_View Settings_Read_View();
int Read_BasicSetting();
int Create_DefaultBasicSetting();
int Save_BasicSetting();
int Open_Setup();
int Save_Setup();
int Read_SystemVolume();
void QVReset_System_Setting();
int Read_DIR(const char* directory);
int Read_MP3Background();
void setup_BBE_Volume_control_dummy();

// Replaces a settings or list file whole: the bytes go to a temporary file in
// the same directory, are flushed to the disk, and the temporary file is renamed
// over the old one, so a power cut leaves the old file or the new one. The file
// gets the permission bits of mode. 0, or -1 with the old file untouched.
int Write_File_Atomic(const char* path, const void* data, size_t size, int mode = 0644);
// Writes all bytes to the descriptor; false on a failed or empty write.
bool Box_Write_All(int fd, const void* data, size_t size);
// The same for a file derived from others and made again at every boot (the
// pad copies): nothing is written when the file already holds these bytes,
// and it is not flushed to the disk (a lost copy is rebuilt at the next boot).
int Write_Derived_File(const char* path, const void* data, size_t size);
// Write_File_Atomic, skipped when the file already holds exactly these bytes
// (a setting saved again unchanged costs the disk nothing).
int Write_Changed_File(const char* path, const void* data, size_t size, int mode = 0644);
// The pieces of a text between separators: a final separator ends the last
// piece, an empty text has none.
std::vector<std::string> Split_Text(const std::string& text, char separator);

// ---------------------------------------------------------------------------
// Song and singer records and the catalogue list files.
bool is_song_no_head_0(const char* number);
bool song_no_legal(const void* record, int position);
// Upper-cases an ASCII or GBK text field in place; GBK pairs are never changed.
void string_to_upper(char* field, int width);
// Readers: records stored (at most n) or -1 when the file cannot be opened.
int read_song_txt_5(const char* path, SongData* out, int n);
int read_song_txt_8(const char* path, SongData* out, int n);
int read_song_txt(const char* path, SongData* out, int n);
int read_song_txt_reverse(const char* path, SongData* out, int n);
int read_song_txt_5_reverse(const char* path, SongData* out, int n);
// Converters between SongData, the 173-byte line and the 65-byte line.
void song_txt_8_2_medium(SongData* out, const char* line173);
void song_txt_8_5_medium(char* out65, const char* line173);
void song_txt_to_8(const SongData* in, char* out173);
void song_txt_r_to_8_medium(char* out173, const SongData* in);
void song_txt_R_5_medium(char* out65, const SongData* in);
// Writers: bytes (write_file) or records (write_song_txt_5) written, or -1.
int write_file(const char* path, const void* data, int length);
int write_song_txt_5(const char* path, const SongData* records, int count);
int be_song_no_sequential_5(const SongData* records, int count);
// Sorts records by a decimal key and drops repeated keys (the first in input
// order stays; a dropped record's first key byte becomes 0). New count.
int sort_song_no(void* records, int count, int record_length, int key_length, int key_offset);
// The same, -1 when there is no scratch memory (the records are then left as
// they were); sort_song_no gives the count unsorted in that case.
int sort_song_no_checked(void* records, int count, int record_length, int key_length, int key_offset);

// ---------------------------------------------------------------------------
// Disks and song media paths.
extern std::atomic<int8_t> g_MountCount;  // disks 1..g_MountCount hold songs
// Both read and changed only inside Get_MountCount, under its lock.
extern int check_partition;            // bytes of /proc/partitions at the last full scan
extern struct timespec mount_count_mtime;  // modification time of /tmp/mount_count seen last
// Wi-Fi module watch.
extern std::atomic<uint8_t> wlan_exist_flag;  // the module was present at the last look (the scroller reads it)
extern std::atomic<uint8_t> wlan0_mode;  // 0 wired, 1 bridged access point, 2 Wi-Fi client (the link thread writes it too)
extern std::atomic<uint8_t> thread_flag;  // request to the link-status thread: 2 link up, 3 back to wired
extern uint8_t wifi_Passwdflag_bak;
extern char HDD_VER[16];

#define SONG_PATH_MAX 64  // room for any path of get_song_path_by_no
// 0: the count from /tmp/mount_count; 1: recounts the partitions, mounting
// and unmounting to match. Callable from any thread; one call runs at a time.
int Get_MountCount(int mode);
void get_song_path_by_no(int disk, const char* number, char* out);
// The song file's path below a disk's root, without extension: "song/d/dd/ddddd"
// for a number beginning "000" (result 5), else "song/dd/dd/dd/dddddddd" (8).
int song_relative_path(const char* number, char* out, size_t size);
int make_dirent(const char* path, int mode);
int delete_match_file(const char* path);
// The same, leaving the file of the directory named keep (null: none).
int delete_match_file_except(const char* path, const char* keep);
int Read_HDD_Ver();

// ---------------------------------------------------------------------------
// Operations start-up and clean-up call, built by the catalogue modules.
int Open_Song();
int Open_Singer();
int Read_Message();
int Read_TopData(int mode);
int make_pad_NewAddSong_file();
int Open_99999();
int Read_PublicSetting();

// Appends the number of the playing play-list entry to the play log song<SN>_8.txt.
void QVRec_Song();
std::string Play_Log_Path();
// For a fold: moves the play log to `staged` (0), or finds no log (1); -1 when
// the rename fails. Takes turns with QVRec_Song.
int Play_Log_Stage(const char* staged);
// Gives a staged log its name back, unless plays made a new log meanwhile.
void Play_Log_Unstage(const char* staged);

// Public play (public<SN>_8.dat).
extern std::atomic<uint8_t> Multi_PublicPlayFlag;  // 1 while on (the next-song thread turns it off)
extern int Multi_PublicPlayVolume;                // 0..100
extern uint8_t MultiPlayList[1000];               // 100 entries of 10 bytes, under g_public_play_lock
extern std::mutex g_public_play_lock;             // the list is written and read (next-song thread) under it
extern uint8_t Multi_PublicPlay_FindSong_Flag[100];  // 1: the entry's song is in the catalogue
extern std::atomic<uint8_t> PublicPlay_Order;     // next public-play entry, 0..99 (the next-song thread steps it)

// ---------------------------------------------------------------------------
// The song catalogue: g_TotalSong records of g_SongData in cmp_song order.
extern int g_TotalSong;
extern uint16_t g_TotalNewAddSong;  // nothing sets it: stays 0
// Index of the first record whose number equals the 8 characters, or -1.
int search_song_by_no(const SongData* songs, int count, const char* number);
// The same by halving, for arrays ordered by number only.
int search_song_by_sorted_no(const SongData* songs, int count, const char* number);
// The numbers of records, sorted once, for many lookups: a list of 10,000
// numbers against a catalogue of 100000 songs.
class Song_Number_Set {
  public:
    Song_Number_Set(const SongData* songs, int count);
    // Whether a record's number equals the 8 characters.
    bool has(const char* number) const;

  private:
    // Each number's 8 bytes as one word: only equality is asked.
    std::vector<uint64_t> numbers_;
};
// Size of the file in bytes, or -1 when it is missing or cannot be opened.
long Get_File_Size_txt(const char* path);
int Read_NewAddSong();

// Sort order of songs, singers and top lists: qsort-style comparators over
// unsigned bytes.
int cmp_song(const void* a, const void* b);             // word count, then the 20 name bytes
int cmp_song_by_singer(const void* a, const void* b);   // the 10 singer bytes
int cmp_singer(const void* a, const void* b);           // SingerData name, ascending
int cmp_singer_invert(const void* a, const void* b);    // SingerData name, descending
int cmp_singer_no(const void* a, const void* b);        // SingerData code
int cmp_top(const void* a, const void* b);              // 19-byte play-count records, most played first
#define TOP_RECORD_LEN 19

// The singer catalogue: g_TotalSinger records of g_SingerData, the singers of
// singer_kx20.txt that have songs (file order), then those added from songs.
extern uint16_t g_TotalSinger;
#define SINGER_FILE_MAX 19000  // lines taken from singer_kx20.txt

// ---------------------------------------------------------------------------
// First-stroke index and the user's message.
// Row i (15 bytes): stroke classes '1'..'5' of the first ten name characters of
// song i and, in bytes 10-14, of the first five of singer i; 0 for none. Readers
// hold stroke_muex and read only rows below g_StrokeRows.
#define STROKE_ROW_LEN 15
extern int g_StrokeRows;
extern pthread_mutex_t stroke_muex;
// Guards the cloud songs the download thread merges into g_SongData; taken
// before stroke_muex.
extern pthread_mutex_t cloud_local_muex;
// Row i of the index, or null when the index has no such row (caller holds stroke_muex).
const uint8_t* Stroke_Row(int index);
int Get_SongStrokeData();
// The singer columns again after a singer load (the song columns stay); the
// whole index when there is none yet or its row count no longer fits.
int Get_SingerStrokeData();
// '0' + the class of a GBK code from the open sdic.dat, or 0 when the seek or read fails.
int Get_GBKStroke(uint16_t code, FILE* dictionary);
#define SDIC_FIRST_CODE 0x8140
// First-stroke class of every GBK character, '0'..'5', indexed by lead byte +
// 256 x trail byte (built from the stroke dictionary by tools/kx20-stroke).
extern const uint8_t g_stroke[65536];
// Five lines of at most 20 bytes, each terminated.
extern char Message[5][21];

// ---------------------------------------------------------------------------
// Song and singer query engine, and the paging of the lists it makes.
#include "catalogue/song_query.h"
#include "catalogue/list_pages.h"
// Top lists, public play, favourites, list-file editing.
#include "catalogue/list_files.h"
