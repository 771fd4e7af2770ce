// Small socket steps the network clients share.
#pragma once

#include <stddef.h>

// A receive or send time-out (SO_RCVTIMEO / SO_SNDTIMEO) of whole seconds.
void Net_Set_Timeout(int fd, int option, int seconds);
// Sends until all bytes are out or a send fails (an interrupted send is
// retried; no SIGPIPE): the count sent.
size_t Net_Send_All(int fd, const void* data, size_t size);
