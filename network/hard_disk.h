// The song disks' figures the download thread keeps for the download pages,
// the machine information page and the phone/pad remote.
#pragma once

#include <stdint.h>

#include <atomic>

// Written by the download thread, read by the main thread without a lock.
struct HardDiskMsg {
    std::atomic<int32_t> total_gib{0};     // size of the system disks
    std::atomic<int32_t> free_mib{0};      // their free space
    std::atomic<int32_t> free_percent{0};
    std::atomic<int32_t> songs{0};         // songs on the disks, cloud-only songs not counted
    std::atomic<int8_t> target_disk{0};    // N of /mnt/net<N> that takes downloads, 0 none
};
extern HardDiskMsg hard_msg;
