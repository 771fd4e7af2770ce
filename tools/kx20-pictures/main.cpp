// Writes the box's raw pictures into a box root:
//   kx20-pictures ROOT [logo] [pointers] [backgrounds] [screens] [qr] [keys] [songpics] [classic] [dance] [record]   (none named: all but classic, dance and record)
#include <stdio.h>
#include <string.h>

#include "host.h"
#include "pictures.h"

// The root is set before any writer runs, because the writers name their files by box paths that
// are resolved under it. Exit status is 0 when all went well, 1 when the root is refused or a
// write fails, and 2 for bad arguments.
int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: kx20-pictures ROOT [logo] [pointers] [backgrounds] [screens] [qr] [songpics] [classic] [dance] [record]\n");
        return 2;
    }
    if (Box_SetRoot(argv[1]) != 0) {
        fprintf(stderr, "kx20-pictures: cannot use %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    if (argc == 2) ok = kx20pictures::WriteAll();
    for (int i = 2; i < argc; ++i) {
        // Each writer stands left of && so that it still runs after an earlier set has failed;
        // with ok first, the rest would be skipped.
        if (!strcmp(argv[i], "logo")) ok = kx20pictures::WriteLogo() && ok;
        else if (!strcmp(argv[i], "pointers")) ok = kx20pictures::WritePointers() && ok;
        else if (!strcmp(argv[i], "backgrounds")) ok = kx20pictures::WriteBackgrounds() && ok;
        else if (!strcmp(argv[i], "screens")) ok = kx20pictures::WriteScreens() && ok;
        else if (!strcmp(argv[i], "qr")) ok = kx20pictures::WriteQrFrame() && ok;
        else if (!strcmp(argv[i], "keys")) ok = kx20pictures::WriteKeyPictures() && ok;
        else if (!strcmp(argv[i], "songpics")) ok = kx20pictures::WriteSongPictures({1, 2, 3, 4, 5}) && ok;
        else if (!strcmp(argv[i], "classic")) ok = kx20pictures::WriteClassicSkin(1) && kx20pictures::WriteClassicSkin(2) && kx20pictures::WriteClassicSingerPhotos(17) && ok;
        else if (!strcmp(argv[i], "dance")) ok = kx20pictures::WriteDanceAnimation() && ok;
        else if (!strcmp(argv[i], "record")) ok = kx20pictures::WriteRecordPictures() && ok;
        else {
            // Sets named before the unknown word are already on disk by now.
            fprintf(stderr, "kx20-pictures: unknown picture set %s\n", argv[i]);
            return 2;
        }
    }
    return ok ? 0 : 1;
}
