// Small socket steps the network clients share.
#pragma once

#include <stddef.h>

// A receive or send time-out (SO_RCVTIMEO / SO_SNDTIMEO) of whole seconds.
void Net_Set_Timeout(int fd, int option, int seconds);
// Sends until all bytes are out or a send fails (an interrupted send is
// retried; no SIGPIPE): the count sent.
size_t Net_Send_All(int fd, const void* data, size_t size);
// A non-blocking UDP socket bound to the box's port (as the host maps it) on
// every address; shared: SO_REUSEADDR. -1 with errno when a step fails.
int Net_Udp_Socket(int port, bool shared);
