// The download queue file and the difference list a finished song is taken
// out of, on arbitrary bytes, cut at the first "#@#". The queue keeps the
// numbered whole records in file order, at most 1000, byte for byte, and the
// reading writes nothing; the completed list built from them holds them in
// order, in memory and in its file. Finishing a song takes every record of
// its number out of the difference list (the other whole records stay in
// order) into the list files, or the queue's record when it has none.
#include <stdio.h>
#include <string.h>

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "fuzz_support.h"
#include "network/cloud_merge.h"
#include "network/download_queue.h"
#include "network/download_thread.h"
#include "network/hard_disk.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

constexpr size_t kRecord = sizeof(SongData);
const char kAdded[] = "/mnt/net1/vod_tarn/NewAddSong_8.txt";

void set_up() {
    boxtest::UseMemoryRoot("download-lists-fuzz");
    make_dirent("/mnt/net1/vod_tarn", 0755);
    hard_msg.target_disk = 1;
}

void check_queue(std::string_view file) {
    fuzz::WriteBoxFile(kDownloadListPath, file);
    std::string want;
    size_t kept = 0;
    for (size_t at = 0; at + kRecord <= file.size() && kept < kDownQueueSlots; at += kRecord) {
        if (!fuzz::Digits8(file.data() + at)) continue;
        want.append(file.substr(at, kRecord));
        ++kept;
    }
    const int n = Down_Queue_Load_File();
    Check(n == int(kept) && FtpDownSongCount.load() == kept, "not the numbered whole records");
    std::vector<SongData> rows(kDownQueueSlots);
    Check(Down_Queue_Copy(0, rows.data(), kDownQueueSlots) == n, "a copy of another count");
    Check(memcmp(rows.data(), want.data(), want.size()) == 0, "a record not as the file holds it");
    Check(fuzz::ReadBoxFile(kDownloadListPath) == file, "reading the queue wrote its file");

    Box_unlink(kCloudCompleteListPath);
    {
        DownQueueLock lock;
        FtpDownCompleteCount = 0;
    }
    for (int i = 0; i < n; ++i) Down_Complete_Append(rows[size_t(i)]);
    Check(fuzz::ReadBoxFile(kCloudCompleteListPath) == want, "the completed list file is not the songs in order");
    SongData newest;
    Check(Down_Complete_Newest(n, &newest) == false, "a completed song past the count");
    if (n > 0) {
        Check(Down_Complete_Newest(0, &newest) && memcmp(&newest, &rows[size_t(n - 1)], kRecord) == 0,
              "the newest is not the last finished");
    }
}

void check_finished(std::string_view diff) {
    fuzz::WriteBoxFile(CLOUD_DIFF_LIST, diff);
    for (const char* f : {kAdded, kPadSongList, kPadNewAddSong, "/mnt/net1/vod_tarn/song_kx20.txt",
                          "/mnt/net1/vod_tarn/song_kx20_8.txt"})
        Box_unlink(f);
    SongData queued;
    memset(&queued, 'q', sizeof queued);
    const std::string number = diff.size() >= 8 ? std::string(diff.substr(0, 8)) : std::string("12345678");
    memcpy(queued.number, number.data(), 8);
    queued.background[2] = 'S';
    std::string kept, taken;
    for (size_t at = 0; at + kRecord <= diff.size(); at += kRecord) {
        const std::string_view record = diff.substr(at, kRecord);
        (record.substr(0, 8) == number ? taken : kept).append(record);
    }
    if (taken.empty()) {
        queued.background[2] = ' ';
        taken.assign(reinterpret_cast<const char*>(&queued), kRecord);
        queued.background[2] = 'S';
    }
    Check(ftp_download_complete_update(number.c_str(), &queued) == 0, "the update failed");
    Check(fuzz::ReadBoxFile(CLOUD_DIFF_LIST) == kept, "the difference list is not the other songs");
    Check(fuzz::ReadBoxFile(kAdded) == taken, "the new-song list is not the song's records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    const auto parts = fuzz::Cut(fuzz::Bytes(data, size), 2);
    check_queue(parts[0]);
    check_finished(parts[1]);
    return 0;
}
