// Debug interface of the platform: the assertion report.
#pragma once

// Prints the failed expression with its source position; the program goes on.
void BDBG_P_AssertFailed(const char* expr, const char* file, unsigned line);

#define BDBG_ASSERT(expr) \
    do { \
        if (!(expr)) BDBG_P_AssertFailed(#expr, __FILE__, __LINE__); \
    } while (0)
