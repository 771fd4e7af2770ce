// Boot flash maintenance through the flash driver's device /dev/brcm0: image
// writes of kernel, boot logo and boot loader, the MAC record, the driver's
// version text. Flash_MAC_set, Flash_MAC_get and Get_BCM_Driver_VER are
// declared in core_services.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#define FLASH_SIZE 0x1000000u  // the board's flash chip, 16 MB
#define FLASH_LOADER_ADDRESS 0x000000u
#define FLASH_MAC_ADDRESS 0x080000u
#define FLASH_LOGO_ADDRESS 0x090000u
#define FLASH_KERNEL_ADDRESS 0x190000u
#define FLASH_TEST_ADDRESS 0x088000u

// Largest image of each area: up to the start of the next one.
#define FLASH_LOADER_AREA (FLASH_MAC_ADDRESS - FLASH_LOADER_ADDRESS)
#define FLASH_LOGO_AREA (FLASH_KERNEL_ADDRESS - FLASH_LOGO_ADDRESS)
#define FLASH_KERNEL_AREA (FLASH_SIZE - FLASH_KERNEL_ADDRESS)

// The driver's version text: 10 bytes and a terminator.
extern char BCM_Driver_VER[11];

// Write an image file into its area. The image must fit the area and match
// the SHA-256 of its checksum file "<path>.sha256" (sha256sum's line form);
// it is written block by block with the title and percentage on the TV and
// read back. 0 when the area reads back equal to the file, else -1.
int Flash_kernel_update(const char* path);
int Flash_Logo_update(const char* path);
int Flash_CFE_update(const char* path);
// The checksum an image must match: the 64 hex digits (lower case) that start
// the first line of "<path>.sha256", followed by the end of the line or a
// blank; empty, with the reason printed, when the file is missing or not in
// that form.
std::string Flash_Image_Checksum(const char* path);

// Bench routines, not called: size bytes of page `page` of the area at
// FLASH_TEST_ADDRESS; 100 bytes of a serial descriptor never opened.
int Flash_Test_Read(uint8_t* buffer, size_t size, int page);
void Flash_test();
