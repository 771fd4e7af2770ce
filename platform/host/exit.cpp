// The end of the process. A sanitizer report decides the exit status: the
// thread that reports ends the process itself, so Host_Exit must not cut it short.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "host.h"

namespace {
std::atomic<bool> g_sanitizer_report{false};
}

extern "C" {
// Present only in builds with the sanitizers; weak so that others link.
int __asan_report_present() __attribute__((weak));
void __tsan_init() __attribute__((weak));

// Every sanitizer (address, undefined behaviour, thread) ends a report with
// its summary line through this hook; the default prints the line.
void __sanitizer_report_error_summary(const char* summary) {
    g_sanitizer_report.store(true);
    if (summary) {
        ssize_t n = write(2, summary, strlen(summary));
        n = write(2, "\n", 1);
        (void)n;
    }
}
}

void Host_Exit(int status) {
    fflush(nullptr);
    bool reported = g_sanitizer_report.load() || (__asan_report_present && __asan_report_present() != 0);
    if (reported) {
        // A thread-sanitizer report does not end the process by default.
        if (&__tsan_init) _exit(66);
        // Address and undefined-behaviour reports end it with their own status
        // once printed; should that not happen, still fail.
        for (int i = 0; i < 5000; ++i) {
            struct timespec ts{0, 1000000L};
            nanosleep(&ts, nullptr);
        }
        _exit(1);
    }
    _exit(status & 0xff);
}
