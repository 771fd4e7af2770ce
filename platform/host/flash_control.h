// Test and tool control of the host's flash model (platform/host/flash_model.cpp).
// The box program never includes this header.
//
// The model stands for the flash driver behind /dev/brcm0. Its flash is the
// image file at that box path (no file: the open fails). Requests, each on a
// descriptor opened on the image:
//   read     buffer: address (32-bit little-endian) in the first 4 bytes;
//            answers `length` bytes of flash from the start of the buffer. A
//            read of 10 bytes whose request bytes are all zero answers the
//            driver's version text instead.
//   erase    write of 0A 05 05 0A + address; length 0xD800 erases the 64 KB
//            block at the address, 8192 the 8 KB block at it (the MAC record's);
//            the address must be aligned to the block. Erased bytes are 0xFF.
//   program  write of address + 256 data bytes with length 256, the address
//            aligned to 256; programming only clears bits (flash AND data).
// A request that is malformed or reaches past the image fails with EINVAL. A
// request succeeds with the length argument as its result.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

enum Host_FlashKind { Host_FlashRead, Host_FlashErase, Host_FlashProgram, Host_FlashVersion };

struct Host_FlashRequest {
    Host_FlashKind kind;
    uint32_t address;
    size_t length;  // the length argument
    bool failed;
};

// The box path of the flash device and its image.
const char* Host_FlashDevicePath();
// The driver's answer to the version request (10 bytes).
extern const char kHost_FlashVersionText[11];
// Writes a blank image (every byte 0xFF) of the size at the device path; 0 or -1.
int Host_Flash_MakeImage(size_t size);
// The whole image as it is now ("" when there is none).
std::string Host_Flash_Image();

// Every request served since the last clear, in order (failed ones marked).
std::vector<Host_FlashRequest> Host_Flash_Requests();
void Host_Flash_ClearRequests();

// From the (after + 1)-th request of the kind on, every one fails with the errno
// value; silent: it reports success but changes (or reads) nothing. An error of
// 0 removes the fault of the kind.
void Host_Flash_SetFault(Host_FlashKind kind, unsigned after, int error, bool silent = false);
void Host_Flash_ClearFaults();

// Called after every request, outside the model's lock (a test takes a
// screenshot part-way through a write); an empty function removes it.
void Host_Flash_OnRequest(std::function<void(const Host_FlashRequest&)> hook);
