#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "host.h"
#include "nexus_host.h"
#include "nexus_internal.h"
#include "nexus_link_internal.h"
#include "nexus_media_internal.h"
#include "nexus_memory.h"
#include "nexus_platform.h"

struct NEXUS_Heap {
    size_t size = 256u << 20;
    size_t used = 0;
    struct Block {
        size_t size;
        bool mapped;  // a mapping of its own, given back with munmap
    };
    std::map<void*, Block> blocks;
};

namespace {

std::mutex g_mutex;
bool g_initialised = false;
NEXUS_Heap* g_main_heap = nullptr;
// Hashed: the loops read a few registers every turn.
std::unordered_map<uint32_t, uint32_t>* g_registers = nullptr;
std::vector<std::pair<uint32_t, uint32_t>>* g_register_writes = nullptr;

NEXUS_Heap* main_heap_locked() {
    if (!g_main_heap) {
        g_main_heap = new NEXUS_Heap;
        if (const char* env = getenv("KX20_HEAP_SIZE")) g_main_heap->size = strtoull(env, nullptr, 0);
    }
    return g_main_heap;
}

void registers_locked() {
    if (!g_registers) {
        g_registers = new std::unordered_map<uint32_t, uint32_t>;
        g_register_writes = new std::vector<std::pair<uint32_t, uint32_t>>;
        (*g_registers)[0x406644] = 0x2000000;  // board buttons: bit 25 high while the eject button is up
    }
}

}  // namespace

void NEXUS_Platform_GetDefaultSettings(NEXUS_PlatformSettings* settings) {
    if (settings) memset(settings, 0, sizeof *settings);
}

NEXUS_Error NEXUS_Platform_Init(const NEXUS_PlatformSettings*) {
    std::lock_guard<std::mutex> lock(g_mutex);
    main_heap_locked();
    g_initialised = true;
    return NEXUS_SUCCESS;
}

void NEXUS_Platform_Uninit(void) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_initialised = false;
}

void NEXUS_Platform_GetConfiguration(NEXUS_PlatformConfiguration* config) {
    if (!config) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    memset(config, 0, sizeof *config);
    config->heap[0] = main_heap_locked();
    NexusHost_FillVideoOutputs(config);
    if (g_initialised)
        for (unsigned i = 0; i < NEXUS_NUM_I2C_CHANNELS; ++i) config->i2c[i] = NexusI2c_PlatformHandle(i);
    NexusMedia_FillPlatformOutputs(config);
}

bool NexusHost_PlatformInitialised() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_initialised;
}

void NexusHost_SetHeapSize(size_t bytes) {
    std::lock_guard<std::mutex> lock(g_mutex);
    main_heap_locked()->size = bytes;
}

void NEXUS_Memory_GetDefaultAllocationSettings(NEXUS_MemoryAllocationSettings* settings) {
    if (settings) memset(settings, 0, sizeof *settings);
}

namespace {

// Cleared blocks of a megabyte and more (page and screen surfaces) are fresh
// anonymous mappings: the kernel gives them zeroed, page by page as they are first
// touched, so a page made at start-up costs nothing until it is drawn and is never
// cleared twice. Smaller blocks come from the heap, whose freed blocks are reused
// without new page faults, and are cleared here. Under AddressSanitizer every block
// comes from its allocator, which checks the bounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMappedFrom = SIZE_MAX;
#else
constexpr size_t kMappedFrom = 1u << 20;
#endif

// Mappings given back are kept, up to this much, for the next block of the same
// size: a screen that frees its pictures on leaving and makes them again on
// opening then clears pages it has, without a page fault for each.
constexpr size_t kSpareMax = 32u << 20;
std::multimap<size_t, void*> g_spare;  // under g_mutex
size_t g_spare_bytes = 0;

void* take_spare_locked(size_t size) {
    auto it = g_spare.find(size);
    if (it == g_spare.end()) return nullptr;
    void* p = it->second;
    g_spare.erase(it);
    g_spare_bytes -= size;
    memset(p, 0, size);
    return p;
}

void give_back_locked(void* p, size_t size) {
    if (g_spare_bytes + size <= kSpareMax) {
        g_spare.emplace(size, p);
        g_spare_bytes += size;
    } else {
        munmap(p, size);
    }
}

NEXUS_Error allocate(size_t size, const NEXUS_MemoryAllocationSettings* settings, bool cleared, void** memory) {
    if (!memory) return NEXUS_INVALID_PARAMETER;
    *memory = nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    NEXUS_Heap* heap = settings && settings->heap ? settings->heap : main_heap_locked();
    if (size == 0 || size > heap->size - heap->used) return NEXUS_OUT_OF_DEVICE_MEMORY;
    size_t align = settings && settings->alignment > 16 ? settings->alignment : 16;
    void* p = nullptr;
    const bool mapped = cleared && size >= kMappedFrom && align <= 4096;
    if (mapped) {
        p = take_spare_locked(size);
        if (!p) p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return NEXUS_OUT_OF_SYSTEM_MEMORY;
    } else {
        p = aligned_alloc(align, (size + align - 1) / align * align);
        if (!p) return NEXUS_OUT_OF_SYSTEM_MEMORY;
        if (cleared) memset(p, 0, size);
    }
    heap->blocks[p] = {size, mapped};
    heap->used += size;
    *memory = p;
    return NEXUS_SUCCESS;
}

}  // namespace

NEXUS_Error NEXUS_Memory_Allocate(size_t size, const NEXUS_MemoryAllocationSettings* settings, void** memory) {
    return allocate(size, settings, false, memory);
}

NEXUS_Error NexusHost_AllocateCleared(size_t size, const NEXUS_MemoryAllocationSettings* settings, void** memory) {
    return allocate(size, settings, true, memory);
}

void NEXUS_Memory_Free(void* memory) {
    if (!memory) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    NEXUS_Heap* heap = main_heap_locked();
    auto it = heap->blocks.find(memory);
    if (it == heap->blocks.end()) {
        fprintf(stderr, "nexus: NEXUS_Memory_Free of unknown block %p\n", memory);
        return;
    }
    const NEXUS_Heap::Block b = it->second;
    heap->used -= b.size;
    heap->blocks.erase(it);
    if (b.mapped) give_back_locked(memory, b.size);
    else free(memory);
}

NEXUS_Error NEXUS_Heap_GetStatus(NEXUS_HeapHandle heap, NEXUS_MemoryStatus* status) {
    if (!heap || !status) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_mutex);
    status->size = unsigned(heap->size);
    status->free = unsigned(heap->size - heap->used);
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Platform_ReadRegister(uint32_t address, uint32_t* value) {
    if (!value) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_mutex);
    registers_locked();
    auto it = g_registers->find(address);
    *value = it == g_registers->end() ? 0 : it->second;
    return NEXUS_SUCCESS;
}

void NEXUS_Platform_WriteRegister(uint32_t address, uint32_t value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    registers_locked();
    (*g_registers)[address] = value;
    g_register_writes->push_back({address, value});
}

std::vector<std::pair<uint32_t, uint32_t>> NexusHost_RegisterWrites() {
    std::lock_guard<std::mutex> lock(g_mutex);
    registers_locked();
    return *g_register_writes;
}

void NexusHost_ClearRegisterWrites() {
    std::lock_guard<std::mutex> lock(g_mutex);
    registers_locked();
    g_register_writes->clear();
}

void NexusHost_SetRegister(uint32_t address, uint32_t value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    registers_locked();
    (*g_registers)[address] = value;
}
