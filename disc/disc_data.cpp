// The disc mode's playback state.
#include "disc/disc.h"

volatile int8_t g_DVD_Mode;
volatile int copy_disc_flag;
volatile int CD_Flag;
int8_t g_DVD_Trick_Mode;
int8_t g_DVD_RepeatMode;
uint32_t g_DVD_cur_Timebase;
uint32_t g_DVD_cell_end_time;
uint32_t g_DVD_prev_sec;
int g_DVD_cur_cell, CurrentCell, CurrentSector;
int32_t CellSector[MAX_DISC_CELLS][2];
VobEntry strvob[MAX_VOB_FILES];
int vob_no, vob_num;
SpuEntry spu_data[SPU_RING];
uint8_t spu_diaplay_index, spu_save_index, spu_clear_index;
char subtitle_Language[8][16];
int subtitle_no;
