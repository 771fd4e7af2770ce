// Optical disc.
#pragma once

#include <stdint.h>

extern volatile int8_t g_DVD_Mode;
extern volatile int copy_disc_flag;  // a disc import copies
void CDROM_Stop();
extern volatile int CD_Flag;         // 2: a disc title is read through its file
// The disc mode's key handler: leaves 77 (eject) or 127 (stop) in the player's mailbox, or clears it.
void Proc_DVDModeIR(uint8_t key);
void Change_PreviewSong();
// Raw sector payloads into buffer; the bytes copied go to *count. 1, 2 at the end of a title, 0 on a read error.
int copy_disc(uint8_t* buffer, int size, int* count);
void eject_cdrom();
// Reads the disc in the drive: 1 a DVD was played, -1 files to browse, else no usable disc.
int DVD_Mode_Entry();
