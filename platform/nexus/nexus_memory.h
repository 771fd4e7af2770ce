// Platform memory: allocations from the main heap and the heap's status.
#pragma once

#include "nexus_types.h"

typedef struct NEXUS_MemoryAllocationSettings {
    NEXUS_HeapHandle heap;  // null: the main heap
    size_t alignment;
} NEXUS_MemoryAllocationSettings;

typedef struct NEXUS_MemoryStatus {
    unsigned size;  // bytes of the heap
    unsigned free;  // bytes not allocated
} NEXUS_MemoryStatus;

void NEXUS_Memory_GetDefaultAllocationSettings(NEXUS_MemoryAllocationSettings* settings);
NEXUS_Error NEXUS_Memory_Allocate(size_t size, const NEXUS_MemoryAllocationSettings* settings, void** memory);
void NEXUS_Memory_Free(void* memory);
NEXUS_Error NEXUS_Heap_GetStatus(NEXUS_HeapHandle heap, NEXUS_MemoryStatus* status);
