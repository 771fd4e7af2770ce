// The pad file service: a TCP service on port 7779 through which the pad
// fetches the box's list files and stores its own files, one command per
// connection, up to three connections at a time, served by one box thread.
//
// What it reaches is fixed here: a get serves only the files of
// Pad_Served_Files in kPadListFolder; a put or an append writes only a plain
// file name (no '/', no "..", no leading '.') in the upload folder, never
// through a link. Settings, passwords, the Wi-Fi files and scripts are in none
// of these places.
#pragma once

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#include <atomic>

inline constexpr int kPadServicePort = 7779;

// The command a client sends first (PadServiceCommand): i32 little-endian total
// length as sent (264 for a put or append without data), i32 command, the path
// (put and append at byte 8, get at byte 16, 256 bytes, NUL-ended or ended by
// its field), then the first data bytes of a put or append from byte 264.
inline constexpr size_t kPadCommandSize = 272;
inline constexpr size_t kPadPutHeaderSize = 264;
inline constexpr size_t kPadPutPathAt = 8;
inline constexpr size_t kPadGetPathAt = 16;
inline constexpr int32_t kPadGet = 10000;
inline constexpr int32_t kPadPut = 10004;
inline constexpr int32_t kPadAppend = 10007;
inline constexpr int kPadSlots = 3;
inline constexpr size_t kPadChunk = 4096;

// The folder of the lists the pad fetches, and the lists. Entry n - 1 is the
// file whose size the remote asks for with number n, 1 to kPadSizedFiles; the
// pad copy of the new-song list follows. The remote's size query reads the same
// table, so the two never disagree on what the pad may fetch.
inline constexpr char kPadListFolder[] = "/mnt/vod_tarn";
inline constexpr const char* Pad_Served_Files[] = {
    "pad_song_kx20.txt",     "song_kx20.txt",      "kx20_download_list.txt", "pad_singer_kx20.txt",
    "singer_kx20.txt",       "kx20_cloud_complete_list.txt", "song_kx20_diff_app.txt", "NewAddSong.txt",
    "top.txt",               "top1.txt",           "top2.txt",               "top3.txt",
    "top4.txt",              "top5.txt",           "top6.txt",               "top7.txt",
    "pad_NewAddSong.txt",
};
inline constexpr int kPadServedFiles = int(sizeof Pad_Served_Files / sizeof Pad_Served_Files[0]);
inline constexpr int kPadSizedFiles = 16;

// Box setting: the folder of the pad's puts and appends (first line, an
// absolute box path under /mnt). A missing or unusable setting gives the
// default, a folder of its own beside the lists (the lists' folder also holds
// the password and Wi-Fi files, so it is never the upload folder).
inline constexpr char kPadUploadFolderFile[] = "/etc/kx20/pad_upload_folder";
inline constexpr char kPadDefaultUploadFolder[] = "/mnt/vod_tarn/pad_upload";

// Times. Every wait of the service thread lasts at most kPadWaitMs of real
// time (clean-up's bound is real time) and is followed by a safe point. In box
// milliseconds: a command must be complete this long after its connection
// became readable; a connection that sends nothing, or a transfer that does
// not move, is dropped after the idle time.
inline constexpr uint32_t kPadWaitMs = 1000;
inline constexpr uint32_t kPadHeaderMs = 2000;
inline constexpr uint32_t kPadIdleMs = 10000;

// Service state (the listening socket, the thread, 1 while the service runs).
extern int sockFd;
extern pthread_t threadId;
extern std::atomic<int> runflag;

// Starts the service on the box port (through Box_Port): listens with a
// backlog of 3 and starts do_work. Failures are printed; the service stays off.
void in_single_inpad_service(int port);
// The service thread; the argument is the listening socket.
void* do_work(void* listening_socket);
// Stops the service and waits for its thread: 0 when it ended (or never ran),
// -1 when it had not ended after the idle time.
int out_single_inpad_service();

// ---- The command ---------------------------------------------------------------
struct PadCommand {
    int32_t length;   // as sent
    int32_t command;  // kPadGet, kPadPut, kPadAppend or anything else
    char path[257];   // the command's path, NUL-ended
};

// Bytes the command needs before it is complete, from the `got` bytes read so
// far: the length field when it lies between 8 and 272, else 272.
size_t Pad_Header_Wanted(const uint8_t* cmd, size_t got);
// Reads the command from a connection into cmd (kPadCommandSize bytes, cleared
// here) until it is complete, the client closes, an error, or time_out_ms box
// milliseconds pass. Bytes read, 0 when the client closed before sending any,
// -1 on an error before any byte.
int Pad_Read_Header(int fd, uint8_t* cmd, uint32_t time_out_ms);
// The command's fields from the bytes read; false with fewer than 8 bytes.
bool Pad_Parse_Command(const uint8_t* cmd, size_t got, PadCommand* out);

// Index into Pad_Served_Files of a get path ("song_kx20.txt" or
// "/mnt/vod_tarn/song_kx20.txt", exactly), or -1.
int Pad_Served_File(const char* path);
// True for a file name a put or an append may use: 1 to 255 printable
// characters without '/', '\\' or "..", not starting with '.'.
bool Pad_Plain_Name(const char* name);
// The upload folder in force (the setting, or the default).
void Pad_Upload_Folder(char* out, size_t size);
