// Drivers whose read and write carry requests: the program hands the driver a
// buffer that holds the request (an address, a command) and a length argument
// that is the driver's own, not the size of the buffer. On the box these are
// plain read() and write() on the device's descriptor; on the host the flash
// device /dev/brcm0 is a model over an image file at that box path.
#pragma once

#include <stddef.h>
#include <sys/types.h>

// Request conventions of the flash driver /dev/brcm0: a read names its address
// in the buffer's first 4 bytes (little-endian); an erase is the mark then the
// address, with the length argument choosing the block; a program is the
// address then one page of data, with the page size as the length argument.
#define BRCM_ERASE_MARK "\x0A\x05\x05\x0A"
#define BRCM_ERASE_64K 0xD800u  // length argument: the 64 KB block at the address
#define BRCM_ERASE_8K 8192u     // length argument: the 8 KB block at the address
#define BRCM_PAGE 256u
#define BRCM_VERSION_LENGTH 10u  // an all-zero read of this length answers the version text

ssize_t Box_DeviceRead(int fd, void* request, size_t length);
ssize_t Box_DeviceWrite(int fd, const void* request, size_t length);
