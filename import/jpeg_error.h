// The error exit every JPEG decoder of the box uses: libjpeg's own one ends the
// program, this one prints the library's message and jumps back to the point
// the decoder set, which then destroys the decompressor.
#pragma once

#include <setjmp.h>
#include <stdio.h>

#include <jpeglib.h>

struct Jpeg_Error {
    jpeg_error_mgr mgr;  // first: libjpeg hands the manager's address back
    jmp_buf back;
    int warnings;  // corrupt-data warnings (the library invents the missing data)
};

// Installs the exit and the warning count into info's error manager.
void Jpeg_Error_Setup(jpeg_decompress_struct* info, Jpeg_Error* error);
void my_error_exit(j_common_ptr info);
