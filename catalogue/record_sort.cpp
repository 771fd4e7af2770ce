// Stable key sort of fixed-size records: the first eight key bytes go into one
// 64-bit word per record, which a least-significant-digit radix sort orders;
// records whose words tie are ordered on the rest of the key; then every record
// is moved once to its place by following the cycles of the permutation.
#include "catalogue/record_sort.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "bdbg.h"
#include "nexus_memory.h"

namespace {

struct Entry {
    uint64_t prefix;
    uint32_t index;
};

constexpr int kMaxKey = 64;

// The key bytes of a record, complemented for a descending order.
int gather_key(const uint8_t* record, const SortKey* keys, int nkeys, bool descending, uint8_t* out) {
    int n = 0;
    for (int k = 0; k < nkeys; ++k) {
        memcpy(out + n, record + keys[k].offset, size_t(keys[k].length));
        n += keys[k].length;
    }
    if (descending)
        for (int i = 0; i < n; ++i) out[i] = uint8_t(~out[i]);
    return n;
}

}  // namespace

int Sort_Records(void* records, int count, int size, const SortKey* keys, int nkeys, bool descending) {
    if (!records || count <= 1 || size <= 0) return 0;
    int key_length = 0;
    for (int k = 0; k < nkeys; ++k) {
        if (keys[k].offset < 0 || keys[k].length <= 0 || keys[k].offset + keys[k].length > size) return -1;
        key_length += keys[k].length;
    }
    if (key_length == 0 || key_length > kMaxKey) return -1;

    uint8_t* base = static_cast<uint8_t*>(records);
    auto record = [&](uint32_t i) { return base + size_t(i) * size_t(size); };

    const size_t entries_bytes = size_t(count) * sizeof(Entry);
    void* scratch = nullptr;
    NEXUS_Memory_Allocate(2 * entries_bytes + size_t(size), nullptr, &scratch);
    if (!scratch) {
        BDBG_P_AssertFailed("scratch", __FILE__, __LINE__);
        return -1;
    }
    Entry* a = static_cast<Entry*>(scratch);
    Entry* b = a + count;
    uint8_t* spare = reinterpret_cast<uint8_t*>(b + count);

    // Words and the histograms of all eight digit positions in one pass.
    uint32_t histogram[8][256] = {};
    uint8_t key[kMaxKey];
    for (int i = 0; i < count; ++i) {
        gather_key(record(uint32_t(i)), keys, nkeys, descending, key);
        uint64_t w = 0;
        for (int j = 0; j < 8; ++j) w = w << 8 | (j < key_length ? key[j] : 0);
        a[i] = {w, uint32_t(i)};
        for (int d = 0; d < 8; ++d) ++histogram[d][(w >> (8 * d)) & 0xFF];
    }

    // One stable counting pass per digit, least significant first; a digit
    // that all records share is skipped.
    for (int d = 0; d < 8; ++d) {
        uint32_t* h = histogram[d];
        if (h[(a[0].prefix >> (8 * d)) & 0xFF] == uint32_t(count)) continue;
        uint32_t start[256];
        uint32_t sum = 0;
        for (int v = 0; v < 256; ++v) {
            start[v] = sum;
            sum += h[v];
        }
        for (int i = 0; i < count; ++i) b[start[(a[i].prefix >> (8 * d)) & 0xFF]++] = a[i];
        std::swap(a, b);
    }

    // Ties of the first eight bytes: the rest of the key decides, stably.
    if (key_length > 8) {
        uint8_t kx[kMaxKey], ky[kMaxKey];
        auto rest_less = [&](const Entry& x, const Entry& y) {
            gather_key(record(x.index), keys, nkeys, descending, kx);
            gather_key(record(y.index), keys, nkeys, descending, ky);
            return memcmp(kx + 8, ky + 8, size_t(key_length - 8)) < 0;
        };
        for (int i = 0; i < count;) {
            int j = i + 1;
            while (j < count && a[j].prefix == a[i].prefix) ++j;
            if (j - i > 1) std::stable_sort(a + i, a + j, rest_less);
            i = j;
        }
    }

    // Position p receives record a[p].index; each record is copied once.
    for (int p = 0; p < count; ++p) {
        if (a[p].index == uint32_t(p) || a[p].index == UINT32_MAX) continue;
        memcpy(spare, record(uint32_t(p)), size_t(size));
        uint32_t at = uint32_t(p);
        for (;;) {
            uint32_t from = a[at].index;
            a[at].index = UINT32_MAX;
            if (from == uint32_t(p)) {
                memcpy(record(at), spare, size_t(size));
                break;
            }
            memcpy(record(at), record(from), size_t(size));
            at = from;
        }
    }
    NEXUS_Memory_Free(scratch);
    return 0;
}
