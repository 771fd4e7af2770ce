// The disc mode's playback state and the disc's tables.
#include "disc/disc.h"

// Gives the variables declared extern in disc.h their one definition, so the disc mode, the import
// and the player's feeder share the same objects. No code runs here: with static storage, whatever
// has no initialiser starts at zero, so the tables and the subtitle queue begin empty.
std::atomic<int8_t> g_DVD_Mode;
volatile int copy_disc_flag;
volatile int CD_Flag;
int8_t g_DVD_Trick_Mode;
int8_t g_DVD_RepeatMode;
uint32_t g_DVD_cur_Timebase;
uint32_t g_DVD_cell_end_time;
uint32_t g_DVD_prev_sec;
int g_DVD_cur_cell, CurrentCell, CurrentSector;
int32_t CellSector[MAX_DISC_CELLS][2];
int32_t Cell[MAX_DISC_CELLS][2];
int CellCount;
uint32_t inneroffset;
VobEntry strvob[MAX_VOB_FILES], strifo[MAX_VOB_FILES];
int vob_no, vob_num, ifo_num, file_num;
TitleMapEntry tmaps[DISC_SONGS];
int tmaps_index;
int64_t cdfsize[DISC_SONGS];
uint8_t cdpos[DISC_SONGS];
int ricount;
// Starts at -1, not 0, because 0 is a valid descriptor.
std::atomic<int> DiscDevice{-1};
std::atomic<int> cdrom_tray_open{0};
volatile int record_disc_first_mode;
uint8_t sectorbuffer[2352];
volatile uint8_t disc_recording;
FILE* fvob[MAX_VOB_FILES];
SpuUnit spu_data[SPU_QUEUE];
uint8_t spu_diaplay_index, spu_save_index, spu_clear_index;
uint8_t subtitle_count, subtitle_no;
uint8_t subtitle_ID[MAX_SUBTITLES];
char subtitle_Language[MAX_SUBTITLES][20];
uint8_t Subpicture_Palette[16][3];
uint16_t TV_picture_line = 480;
uint8_t pack_parser_reset;
uint8_t spu_buffer[SPU_BUFFER];
