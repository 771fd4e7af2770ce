// A stdio file as the media probe's reader.
#pragma once

#include <stdio.h>

typedef struct bfile_io_read* bfile_io_read_t;

// The file stays the caller's: it is read and positioned, never closed.
bfile_io_read_t bfile_stdio_read_attach(FILE* file);
void bfile_stdio_read_detach(bfile_io_read_t fd);
