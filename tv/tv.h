// TV on-screen interface: key dispatcher, OSD jobs and timers, marquee.
#pragma once

#include <stdint.h>

#include <atomic>
#include <time.h>

#include "host_port.h"
#include "player/bbe.h"

// Both raise the marquee's notice: its thread sleeps on it between passes.
extern Host_Watched<int> g_Marquee_Flag;
extern Host_Watched<int> g_Marquee_exit;
extern std::atomic<uint8_t*> g_nextsong_addr;  // strip pixels, null until the marquee thread made them
extern std::atomic<uint8_t*> g_message_addr;

int Marquee_thread_create();
void TV_DrawLogoAnimation();
void QVCheck_Job();
void QVCheck_Timer();
void kx20_proc_ir();

// ---- OSD primitives (TV surface 720 x 480). Refused rectangles draw nothing.
#include "nexus_surface.h"
extern NEXUS_SurfaceHandle TV_original_OSD;  // the one backup of TV_save_OSD
extern std::atomic<int> g_pip_mode_back;  // video-window mode before the full-screen mirror (any drawing thread)
bool TV_Rect_Ok(int x, int y, int w, int h);
bool TV_Box_Ok(int x1, int y1, int x2, int y2);
void TV_FillSurface(int x, int y, int width, int height, uint32_t colour);
// Box from corner (x1, y1) inclusive to (x2, y2) exclusive on the TV surface.
void QVBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint32_t colour);
// The same box without the second-display refresh.
void QVBox_vol(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint32_t colour);
// Outline of columns x 24 by rows x 46 pixels, 3 thick; the bottom edge lies below.
void TV_DrawRectangle(int x, int y, int columns, int rows, uint32_t colour);
// Input cursor under a 48-px (wide) or 32-px character cell.
void QVCursor(int x, int y, uint32_t colour, int wide);
// The narrow cursor alone: a 16 x 4 bar under the cell at (x, y).
void QVCursor(int x, int y, uint32_t colour);
void TV_save_OSD(int x, int y, int width, int height);
void TV_restore_OSD(int x, int y, int width, int height);

// Preview window (435, 123, 216 x 162): the picture of video decoder 0, once a
// turn while a preview plays. g_preview_surface is made on first use.
extern NEXUS_SurfaceHandle g_preview_surface;
void TV_Preview_Window();

// Key dispatcher state and the key mailbox to the player.
extern std::atomic<int> TVMenu;
int SendIR(uint8_t key);
// Orders a song by its 8-digit number: mode 0 appends, 1 plays next; cut is
// the play list's cut rule (PLAYLIST_CUT_*), 0 for none.
// 1 added, -1 not in the catalogue, -2 the play list is full.
int QVSearch_Song(const char* number, int mode, int cut = 0);

// Banners and labels of the OSD.
extern std::atomic<uint8_t> g_paused_flag;  // player paused
extern std::atomic<uint8_t> MuteFlag;      // mute on
void QVShow_Public();
void QVShow_Pause();
void QVShow_Mute();
// The item's information banner.
void QVShow_Info();
// TV side of every normal start of an item (player thread).
void QVProc_SongStart();
// A disc job is pending.
extern std::atomic<uint8_t> JOBFlag1;

// Marquee texts of the now-playing and next songs, after every play-list change.
void UpdateNextSongContent();
// The marquee's message strip from the five lines of Message, after they were read.
void UpdateMessageContent();

// ---- OSD state shared by the dispatcher, the pages and the jobs.
// The banners also run on the player thread (song start, vocal change): the
// flags they read are atomic.
extern std::atomic<int> MainMenu_Flag;            // a TV page is open (TVMenu says which)
extern std::atomic<uint8_t> Show_BBE_SetupMenu_Flag;
extern std::atomic<int> QV_Info_Flag;             // the info line (y 30..64) is shown
extern std::atomic<uint8_t> JOBStep1, JOBFlagEC, JOBStepEC;
extern std::atomic<int> Clean_Sec, Clean_SecEC;   // ms
extern std::atomic<int> g_ECMessage_Width;        // proportional service label drawn last, 0 none
extern std::atomic<int> Enter_Count;              // digits typed
extern char Enter_NO[12];
extern volatile uint8_t SongNOInputted;
extern volatile int Insert_Flag, NLanguage;
// Marquee control of the band the marquee thread owns.
void Start_Marquee();
// The next-song text after a list edit; the marquee restarts unless a TV menu,
// the BBE menu or the info line covers it.
void Refresh_Next_Song_Text();
void Stop_Marquee();
void Restart_Marquee();

// Language byte above '2': texts through the proportional font.
bool TV_Proportional();
// Every message text when the language byte is '3' (nothing for the others):
// the proportional font at a position corrected for the page drawn, by the
// caller's pointer into the message tables; the information line (msg entry 8
// at 63, 32) gets the playing song's tone and the vocal channel. The caller's
// file, line and function go to the log.
void Show_System_Message(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text, int size,
                         const char* file, int line, const char* function);
// Arms the close of everything (3) or of the info line (1) after ms.
void TV_Arm_Job(int flag, int ms);
// No page open: page and number entry state cleared, the page-close job dropped.
void TV_Reset_Page_State();
// The same, keeping the list's language (the ordered list's Return).
void TV_Close_Page_State();
// Redraws the public-play, service, pause and mute labels as the flags say.
void TV_Redraw_Labels();

// ---- Banners and notices.
void QVShow_Enter(int kind);  // 0 ordered, 1 not found, 2 play next
void TVShow_Service_Message();
void QVShow_Volume();
void QVShow_Message();
void TVShow_Playing_Message();

// ---- Song-number entry.
extern volatile int set_service_flag;
extern volatile time_t flag_service_timeout;
extern int F9_Count;
extern volatile int IPage;
// Service access code (8 digits) and random-play code (5 digits): box settings,
// owner-only files, with built-in defaults when absent. Never printed.
inline constexpr char kServiceCodeFile[] = "/etc/kx20/service_code";
inline constexpr char kRandomPlayCodeFile[] = "/etc/kx20/random_play_code";
extern char g_Service_Code[9];
extern char g_Random_Play_Code[6];
// 0 both from their files, 1 a default applies.
int Read_Service_Codes();
void Proc_NOInput(uint8_t key);
// Empties the typed number (count, digits, the entry-shown flag).
void TV_Clear_Number_Entry();
// Service action "002": BBE defaults, and only the playing song kept.
void TV_Sound_Reset();

// ---- Ordered-list page (TVMenu 7).
extern volatile int SongCLimit, InqueryPoint, InqueryPointI;
// Cuts text to at most max bytes so that it never ends in a lead byte.
int check_string_length(char* text, int unit, int max);
void TVShow_InqueryList(int mode);  // 0 IPage, 1 next, 2 previous, other: as it is
// After another editor changed the list: the ordered-list page, when on show,
// loses its selection and is drawn again.
void TV_Refresh_Inquery_Page();
void Proc_TVInquery(uint8_t key);
void TV_ProcInqueryDel(int redraw);
void TV_ProcInqueryInsert();

// ---- Key dispatcher.
extern const uint8_t pc_key[10];
extern volatile int Mic1_Value;
// Karaoke effect levels 0..8 (Mic1_Value and the effect values of player/bbe.h).
enum { Effect_Mic, Effect_Treble, Effect_Bass, Effect_Echo, Effect_Delay };
extern const char* const Sound_Level_Texts[9];  // "-4" .. "+４"
// One level up or down (held at 0 and 8), the change sent to the front-panel
// controller, the level shown on the TV; false, with nothing changed or shown,
// while the level is outside 0..8.
bool Sound_Level_Step(int effect, bool up);
// The green notice box (470, 110) of an amplifier or key-light step with its text at
// (text_x, 113), cleared by the OSD job after 5 s.
void Show_Sound_Tip(int box_width, int text_x, const char* text);
extern volatile int64_t Multi_PublicPlayFlag_timeout;
extern volatile int InputTimer;
int kx20_change_to_pc(int code);
// Volume ramps of the three outputs in steps of 5, 2 ms apart.
void TV_Volume_Ramp_Down(int from);
// The output levels (volume / 5) a ramp sets, the last one twice; returns the count.
int TV_Ramp_Levels(int from, int to, int* levels, int max);
void TV_Volume_Ramp_Up(int to);
void BBE_Mute_On_Fade_Out_dummy_at_key_pause();
void BBE_Mute_On_Fade_Out_dummy_at_key_mute();
void BBE_Mute_Off_Fade_In_dummy_at_key_pause();
void BBE_Mute_Off_Fade_In_dummy_at_key_volume_up_down();
void BBE_Mute_Off_Fade_In_dummy_at_key_mute();
void BBE_Volume_Up_dummy();
void BBE_Volume_Down_dummy();

// ---- Pages of later modules the dispatcher routes to.
// The key handler of the TV page shown (TVMenu).
void TV_Page_Handler(uint8_t key);
void TVShow_MainMenu();
void TVShow_SingerMenu();
void TVShow_SpareMenu();
void TVShow_LanguageMenu();
void TVShow_SongTypeMenu();
void TVShow_DanceMenu();
void TVShow_Password();
void Proc_SetupPassword(uint8_t key);
void Proc_BBE_Setup(uint8_t key);
void Proc_SmartDelete_Key(uint8_t key);
void Proc_TVMainMenuInput(uint8_t key);
void Proc_TVSingerMenuInput(uint8_t key);
void Proc_TVSpareMenu(uint8_t key);
void Proc_TVLanguageMenuInput(uint8_t key);
void Proc_TVSongTypeMenu(uint8_t key);
void Proc_TVDanceMenu(uint8_t key);
void Proc_TvMyLove(uint8_t key);
void Proc_TVSingerList(uint8_t key);
void Proc_TVWSpare(uint8_t key);
void Proc_TVQSpare(uint8_t key);
void Proc_TVChineseMenu(uint8_t key);
void Proc_TVEnglishMenu(uint8_t key);
void Proc_TVKoreaMenu(uint8_t key);
void Proc_TVOtherLanguage(uint8_t key);
void Proc_TVMyLoveList(uint8_t key);
void Proc_TVSongList(uint8_t key);

// ---- Song-selection pages: the page tree, the list builders, the song list,
// the category menus and the singer lists.
#include "catalogue/catalogue.h"
// Filters the builders read; the menus set them and they stay set while a list
// is open, so Return and chunk reloads rebuild the same list.
extern char NSinger[11];               // 10 name bytes, NUL bytes as blanks, byte 10 NUL
extern volatile char ChineseMenu_Type;  // word count '1'..'9' ('0' all), letter 'A'..'Z' ('[' all), Korean cell 0..13
extern volatile char NSongTypeMenu, NDanceMenu;
extern volatile int QSpare;            // key group 0..8 of the first-letter page
extern char TV_SpellInput[21];         // typed initials, or typed strokes as two-byte glyphs
extern volatile int EPos;              // cell under the cursor of the letter grids
// One chunk of 16 pages (96 rows) of the current list. Bytes 66-67 of a song
// entry hold the low 16 bits of its catalogue index; g_SongListIndex keeps the
// whole index (-1 for a history entry), checked against the number before use.
#define TV_CHUNK 96
#define TV_ROWS 6
extern SongData g_SongList[TV_CHUNK];
extern int g_SongListIndex[TV_CHUNK];
extern volatile int SongListCount, SongAPage, SongNPage, SongTPage;
extern char SingerList[TV_CHUNK][11];
extern volatile int SingerListCount, SingerAPage, SingerNPage, SingerTPage, SingerCLimit;
extern const char QKeyTable[9][6];
extern const uint8_t StrokeTable[5][2];
// type 1 singer, 2 spelling / first letter / strokes by TVMenu, 3 language,
// 4 song type, 5 dance, 8 songs marked for deletion, 9 the delete history.
void Make_SongList(int type, char ch);
void Make_SingerList(int menu);
void Make_SingerListSpare();
// Delete-picking mode: the pages serve the setup menu's smart-delete page.
bool TV_DeletePicking();
// The catalogue record of a list entry (checked against its number), or -1.
int TV_SongList_Catalogue_Index(int entry);

// Song list page (TVMenu 100..599).
extern volatile int MyLove_Collect, TVMenu_Tmp;
extern std::atomic<int64_t> TVSelectSongTime;  // ms of the last order or collect message
void TVShow_SongList(int type);  // 0 redraw, 1 next page, 2 previous page
// The list type that rebuilds the current list page, 0 for none.
int TV_SongList_Type();

// Category menus and singer lists.
void TVShow_ChineseMenu();
void TVShow_OtherLanguage();
void TVShow_SingerList(int category, int type);  // type 0 redraw, 1 next, 2 previous
// The notice of an empty list; swallows the first key within about 300 ms.
void TV_Show_NoData(const char* text, bool singer);
// The wait of a notice: up to 300 polls of the input 1 ms apart; the key that
// ends it is swallowed.
void TV_Notice_Wait();
// QR picture of the main menu's panel: a surface and its size, or none (0 x 0).
NEXUS_SurfaceHandle get_qr_surface(int* width, int* height);
// A QR code of text at level L, each module 3 x 3 pixels (dark 0xFF000000 on
// 0xFFFFFFFF): a surface and its size, or none (0 x 0) when no code can be made
// or it needs a version above max_version (0: no limit). kBytes encodes the text
// as 8-bit bytes, kLibraryChoice lets the encoder pick the modes.
enum class Qr_Modes { kBytes, kLibraryChoice };
NEXUS_SurfaceHandle qr_module_surface(const char* text, Qr_Modes modes, int max_version, int* width, int* height);
// The text both QR codes carry: "S/N:<serial> IP:<address> S".
void qr_box_text(char* out, size_t size);
// Pages of the input, letter-grid and favourites modules.
void TVShow_WSpare();
void TVShow_QSpare();
void TVShow_EnglishMenu();
void TVShow_KoreaMenu();
void TVShow_Mylove();
void TVShow_MyLoveList(int type);
void TVShow_MyLove_Collect(int flag);
extern volatile uint8_t g_registration_flag;  // a favourites member is logged in
// Input pages: the typed field (10 letters or 10 two-byte strokes), the
// cursor cell (letter index, or byte index of the next stroke) and the mode
// (0 song names, 1 singers, kept while the page is left).
extern char WInput[21];
extern volatile int NInput_Point;
// The typed field, its cursor cell and the multi-tap state cleared.
void TV_Reset_Input();
extern volatile uint8_t WSpare_Mode;
// The multi-tap letter of a digit key at step NStep; the step moves on.
char QVABC_Input(uint8_t key);
// Favourites: the login page's typed member number and choice, the list page
// shown and its choices (Log Off, play next, delete).
extern char MyLove_NO[12];
extern volatile int MyLove_Count, MyLove_Mode;
extern volatile int LovePage, LogOff_Mode, TVMenu_Love_Inquery, TVMenu_Love_Del;
void Proc_MyLove_NOInput(uint8_t key);
void TVShow_Mylove_Enter(int flag);
void Read_MyLove_List();
void TVShow_Mylove_Logout(int flag);
// The favourites files of the logged-in member, written as the touch side does.
int KX20_TV_Collection_Save();
void KX20_TV_Del_Collection_List(uint8_t key);
// Setup password page: the stored password (6 digits) and the digits typed.
extern char Private_Password[7];
// Private_Password from password<SN>.dat; a missing or damaged file (not six
// digits first) is made anew from the factory password.
void Read_Private_Password();
// The same without making the file: a missing or damaged one gives the factory password.
void Read_Private_Password_Or_Default();
extern char IPass_NO[7];
extern int IPass_Count;
