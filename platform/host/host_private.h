// Between the modules of the host layer only.
#pragma once

// Registers the mount, ntfs-3g and umount simulators (mount.cpp); the shell
// hook calls it once, before the first command or registration.
void Host_Mount_Install();

// A wait of a box thread (sleep, event, blocking read) is a safe point: between
// the two calls the thread counts as stopped, and it stops for good on the way
// out when clean-up asked for it meanwhile (threads.cpp).
void Host_Wait_Begin();
void Host_Wait_End();
