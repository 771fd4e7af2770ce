#include "import/jpeg_error.h"

namespace {
// Warnings are counted, not printed: a damaged stream gives one a row.
void count_warning(j_common_ptr info, int level) {
    if (level < 0) ++reinterpret_cast<Jpeg_Error*>(info->err)->warnings;
}
}  // namespace

void my_error_exit(j_common_ptr info) {
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<Jpeg_Error*>(info->err)->back, 1);
}

void Jpeg_Error_Setup(jpeg_decompress_struct* info, Jpeg_Error* error) {
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = my_error_exit;
    error->mgr.emit_message = count_warning;
    error->warnings = 0;
}
