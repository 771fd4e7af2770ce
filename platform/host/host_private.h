// Between the modules of the host layer only.
#pragma once

// Registers the mount, ntfs-3g and umount simulators (mount.cpp); the shell
// hook calls it once, before the first command or registration.
void Host_Mount_Install();
