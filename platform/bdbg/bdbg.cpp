/*
 * Prints a failed assertion to stderr, tolerating null strings, and returns.
 */
#include "bdbg.h"

#include <stdio.h>

void BDBG_P_AssertFailed(const char* expr, const char* file, unsigned line) {
    fprintf(stderr, "!!! assertion '%s' failed at %s:%u\n", expr ? expr : "", file ? file : "?", line);
    fflush(stderr);
}
