// The download thread: finds the cloud server, fetches the server's song list
// and new-song list, then works the download queue off head first, putting
// each finished song into its disk's list files and the catalogue.
#pragma once

#include <stdint.h>

struct SongData;

// The thread's body (started by main, never ends): Ftp_Thread_Start, then
// Ftp_Thread_Turn for ever.
void* Ftp_thread_run(void* argument);

// The start sequence, in order; returns once a cloud server is known (asking
// the directory, else /mnt/vod_tarn/ip_port.txt, every 10 s until one answers).
void Ftp_Thread_Start();
// One turn of the thread's loop: at most one list or song job. With nothing
// to do it waits for a change of the queue or of the flags.
void Ftp_Thread_Turn();
// Printed before each 10 s pause while no cloud server is found.
extern const char kNoCloudServerLine[];

// Moves the finished song's records from the difference list into the list
// files of the target disk, NewAddSong_8.txt and the pad lists. A number the
// difference list does not hold goes in from `queued` (the queue's record), so
// no downloaded file is left out of the lists. 0 done; 1 when the difference
// list cannot be read or its replacement cannot be made (nothing changed).
int ftp_download_complete_update(const char* number, const SongData* queued);
// Appends the finished song (the copy the job took of slot 0) to the completed list.
void ftp_Download_Complete_Order(const SongData& record);
// Makes the finished song a local catalogue song: with "Show Cloud" on, its
// record among the catalogue's cloud tail loses the cloud mark; otherwise the
// record is appended while the catalogue has room.
void Ftp_Song_To_Local(const SongData* record);
// Appends the bytes to the file (made when missing) and flushes it: the bytes
// written or -1 (printed).
int write_file_add(const char* path, const void* bytes, int length);

// Lists of a song disk the finished songs join, and the pad's copies.
constexpr char kCloudServerFile[] = "/mnt/vod_tarn/ip_port.txt";
constexpr char kPadSongList[] = "/mnt/vod_tarn/pad_song_kx20.txt";
constexpr char kPadNewAddSong[] = "/mnt/vod_tarn/pad_NewAddSong.txt";
