// Stable key sort of fixed-size records. The key of every record is read once,
// in record order, as big-endian 64-bit words. A most-significant-digit radix
// sort orders an index by those words byte by byte (one counting pass per
// level, small groups by insertion), so only the index moves; Sort_Records
// then moves every record once to its place by following the cycles of the
// permutation.
#include "catalogue/record_sort.h"

#include <stdint.h>
#include <string.h>

#include "bdbg.h"
#include "nexus_memory.h"

namespace {

struct Entry {
    uint64_t word;   // the key word being sorted on
    uint32_t index;  // the record
};

constexpr int kMaxKey = 64;
constexpr int kSmall = 24;  // groups up to this size are ordered by insertion

struct Sorter {
    int words;             // key words per record
    const uint64_t* keys;  // keys[record * words + w]
    Entry* tmp;            // room for the scatter of one group

    uint64_t key(uint32_t record, int w) const { return keys[size_t(record) * size_t(words) + size_t(w)]; }

    // Entries of one group agree on the words before w and on the bytes of
    // word w above the current byte: compare the rest of the key.
    bool less(const Entry& x, const Entry& y, int w) const {
        if (x.word != y.word) return x.word < y.word;
        for (int k = w + 1; k < words; ++k) {
            uint64_t a = key(x.index, k), b = key(y.index, k);
            if (a != b) return a < b;
        }
        return false;
    }

    void insertion(Entry* a, int n, int w) const {
        for (int i = 1; i < n; ++i) {
            Entry e = a[i];
            int j = i;
            for (; j > 0 && less(e, a[j - 1], w); --j) a[j] = a[j - 1];
            a[j] = e;
        }
    }

    // Orders a[0..n), which agree on everything above byte `byte` of word w.
    void sort(Entry* a, int n, int w, int byte) {
        for (;;) {
            if (n <= 1) return;
            if (n <= kSmall) {
                insertion(a, n, w);
                return;
            }
            if (byte == 8) {
                // The whole word ties: go on with the next one.
                if (++w >= words) return;
                for (int i = 0; i < n; ++i) a[i].word = key(a[i].index, w);
                byte = 0;
            }
            const int shift = 56 - 8 * byte;
            uint32_t count[256] = {};
            for (int i = 0; i < n; ++i) ++count[(a[i].word >> shift) & 0xFF];
            if (count[(a[0].word >> shift) & 0xFF] == uint32_t(n)) {
                ++byte;  // one value for all: nothing moves at this byte
                continue;
            }
            uint32_t start[256];
            uint32_t sum = 0;
            for (int v = 0; v < 256; ++v) {
                start[v] = sum;
                sum += count[v];
            }
            for (int i = 0; i < n; ++i) tmp[start[(a[i].word >> shift) & 0xFF]++] = a[i];
            memcpy(a, tmp, size_t(n) * sizeof(Entry));
            for (int v = 0, at = 0; v < 256; at += int(count[v]), ++v)
                if (count[v] > 1) sort(a + at, int(count[v]), w, byte + 1);
            return;
        }
    }
};

bool valid(int count, int size, const SortKey* keys, int nkeys, int* length) {
    int total = 0;
    for (int k = 0; k < nkeys; ++k) {
        if (keys[k].offset < 0 || keys[k].length <= 0 || keys[k].offset + keys[k].length > size) return false;
        total += keys[k].length;
    }
    *length = total;
    return count >= 0 && size > 0 && total > 0 && total <= kMaxKey;
}

size_t scratch_bytes(int count, int words) {
    return 2 * size_t(count) * sizeof(Entry) + size_t(count) * size_t(words) * sizeof(uint64_t);
}

// The sorted order into order[0..count); scratch holds scratch_bytes.
void sort_index(const uint8_t* base, int count, int size, const SortKey* ranges, int nranges, int length,
                bool descending, void* scratch, Entry*& out) {
    const int words = (length + 7) / 8;
    Entry* a = static_cast<Entry*>(scratch);
    Entry* tmp = a + count;
    uint64_t* keys = reinterpret_cast<uint64_t*>(tmp + count);
    uint8_t buffer[kMaxKey + 8];
    for (int i = 0; i < count; ++i) {
        const uint8_t* r = base + size_t(i) * size_t(size);
        memset(buffer, 0, sizeof buffer);
        int n = 0;
        for (int k = 0; k < nranges; ++k) {
            memcpy(buffer + n, r + ranges[k].offset, size_t(ranges[k].length));
            n += ranges[k].length;
        }
        if (descending)
            for (int j = 0; j < n; ++j) buffer[j] = uint8_t(~buffer[j]);
        for (int w = 0; w < words; ++w) {
            uint64_t v;
            memcpy(&v, buffer + 8 * w, 8);
            keys[size_t(i) * size_t(words) + size_t(w)] = __builtin_bswap64(v);
        }
        a[i] = {keys[size_t(i) * size_t(words)], uint32_t(i)};
    }
    Sorter s{words, keys, tmp};
    s.sort(a, count, 0, 0);
    out = a;
}

void* take_scratch(size_t bytes) {
    void* p = nullptr;
    NEXUS_Memory_Allocate(bytes, nullptr, &p);
    if (!p) BDBG_P_AssertFailed("scratch", __FILE__, __LINE__);
    return p;
}

// Position p receives record order[p].index; each record is copied once.
template <int kSize>
void permute(uint8_t* base, Entry* order, int count, int size_at_run_time, uint8_t* spare) {
    const size_t size = kSize > 0 ? size_t(kSize) : size_t(size_at_run_time);
    auto record = [&](uint32_t i) { return base + size_t(i) * size; };
    for (int p = 0; p < count; ++p) {
        if (order[p].index == uint32_t(p) || order[p].index == UINT32_MAX) continue;
        memcpy(spare, record(uint32_t(p)), size);
        uint32_t at = uint32_t(p);
        for (;;) {
            uint32_t from = order[at].index;
            order[at].index = UINT32_MAX;
            if (from == uint32_t(p)) {
                memcpy(record(at), spare, size);
                break;
            }
            memcpy(record(at), record(from), size);
            at = from;
        }
    }
}

// The records in order into out, then back over the array.
template <int kSize>
void gather(uint8_t* base, const Entry* order, int count, int size_at_run_time, uint8_t* out) {
    const size_t size = kSize > 0 ? size_t(kSize) : size_t(size_at_run_time);
    for (int p = 0; p < count; ++p) memcpy(out + size_t(p) * size, base + size_t(order[p].index) * size, size);
    memcpy(base, out, size_t(count) * size);
}

}  // namespace

int Sort_Index(const void* records, int count, int size, const SortKey* keys, int nkeys, bool descending,
               uint32_t* order) {
    int length = 0;
    if (count == 0) return 0;
    if (!records || !order || !valid(count, size, keys, nkeys, &length)) return -1;
    void* scratch = take_scratch(scratch_bytes(count, (length + 7) / 8));
    if (!scratch) return -1;
    Entry* sorted = nullptr;
    sort_index(static_cast<const uint8_t*>(records), count, size, keys, nkeys, length, descending, scratch, sorted);
    for (int i = 0; i < count; ++i) order[i] = sorted[i].index;
    NEXUS_Memory_Free(scratch);
    return 0;
}

int Sort_Records(void* records, int count, int size, const SortKey* keys, int nkeys, bool descending) {
    int length = 0;
    if (count == 0 || count == 1) return 0;
    if (!records || !valid(count, size, keys, nkeys, &length)) return -1;
    const size_t work = scratch_bytes(count, (length + 7) / 8);
    void* scratch = take_scratch(work + size_t(size));
    if (!scratch) return -1;
    uint8_t* base = static_cast<uint8_t*>(records);
    uint8_t* spare = static_cast<uint8_t*>(scratch) + work;
    Entry* sorted = nullptr;
    sort_index(base, count, size, keys, nkeys, length, descending, scratch, sorted);
    // With room for a second copy the records are gathered in order and copied
    // back, which reads and writes memory in far fewer scattered places than
    // following the cycles; without it, the cycles in place.
    void* copy = nullptr;
    NEXUS_Memory_Allocate(size_t(count) * size_t(size), nullptr, &copy);
    if (copy) {
        if (size == 68) gather<68>(base, sorted, count, size, static_cast<uint8_t*>(copy));
        else gather<0>(base, sorted, count, size, static_cast<uint8_t*>(copy));
        NEXUS_Memory_Free(copy);
    } else if (size == 68) permute<68>(base, sorted, count, size, spare);
    else if (size == 21) permute<21>(base, sorted, count, size, spare);
    else permute<0>(base, sorted, count, size, spare);
    NEXUS_Memory_Free(scratch);
    return 0;
}
