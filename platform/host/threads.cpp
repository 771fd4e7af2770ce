#include <errno.h>
#include <sched.h>

#include "host.h"

int Host_CreateThread(pthread_t* out, void* (*body)(void*), void* arg, bool realtime_rr) {
    pthread_t dummy;
    if (!out) out = &dummy;
    if (realtime_rr) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        struct sched_param sp{};
        sp.sched_priority = sched_get_priority_min(SCHED_RR);
        pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(&attr, SCHED_RR);
        pthread_attr_setschedparam(&attr, &sp);
        int rc = pthread_create(out, &attr, body, arg);
        pthread_attr_destroy(&attr);
        if (rc == 0) {
            pthread_detach(*out);
            return 0;
        }
        // Not permitted here (no CAP_SYS_NICE, container limits): default policy.
    }
    int rc = pthread_create(out, nullptr, body, arg);
    if (rc == 0) pthread_detach(*out);
    return rc;
}
