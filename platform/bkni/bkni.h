// Kernel interface of the platform: mutexes, events, sleeps and memory.
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef int BERR_Code;
#define BERR_SUCCESS 0
#define BERR_NOT_INITIALIZED 1
#define BERR_INVALID_PARAMETER 2
#define BERR_OUT_OF_SYSTEM_MEMORY 3
#define BERR_TIMEOUT 5
#define BERR_OS_ERROR 6

#define BKNI_INFINITE (-1)

typedef struct BKNI_MutexObj* BKNI_MutexHandle;
typedef struct BKNI_EventObj* BKNI_EventHandle;

BERR_Code BKNI_CreateMutex(BKNI_MutexHandle* mutex);
void BKNI_DestroyMutex(BKNI_MutexHandle mutex);
BERR_Code BKNI_AcquireMutex(BKNI_MutexHandle mutex);
// BERR_SUCCESS when taken, BERR_TIMEOUT when another thread holds it.
BERR_Code BKNI_TryAcquireMutex(BKNI_MutexHandle mutex);
void BKNI_ReleaseMutex(BKNI_MutexHandle mutex);

BERR_Code BKNI_CreateEvent(BKNI_EventHandle* event);
void BKNI_DestroyEvent(BKNI_EventHandle event);
void BKNI_SetEvent(BKNI_EventHandle event);
void BKNI_ResetEvent(BKNI_EventHandle event);
// Waits until the event is set (and clears it) or the timeout in ms passes.
BERR_Code BKNI_WaitForEvent(BKNI_EventHandle event, int timeout_ms);

// Sleep in ms (may yield), busy delay in us; both on the host clock.
BERR_Code BKNI_Sleep(unsigned ms);
void BKNI_Delay(unsigned us);

void* BKNI_Malloc(size_t size);
void BKNI_Free(void* mem);
void* BKNI_Memset(void* mem, int ch, size_t n);
void* BKNI_Memcpy(void* dst, const void* src, size_t n);
