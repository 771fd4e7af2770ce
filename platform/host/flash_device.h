// Drivers whose read and write carry requests: the program hands the driver a
// buffer that holds the request (an address, a command) and a length argument
// that is the driver's own, not the size of the buffer. On the box these are
// plain read() and write() on the device's descriptor; on the host the flash
// device /dev/brcm0 is a model over an image file at that box path.
#pragma once

#include <stddef.h>
#include <sys/types.h>

ssize_t Box_DeviceRead(int fd, void* request, size_t length);
ssize_t Box_DeviceWrite(int fd, const void* request, size_t length);
