// Stable sort of fixed-size records by byte ranges of a key, for the big
// catalogue arrays: the order is the one the comparators of sort_order.cpp
// give, reached with a radix pass over an index instead of a comparison sort.
#pragma once

#include <stdint.h>

struct SortKey {
    int offset;
    int length;
};

// Sorts count records of size bytes by the key ranges taken in turn, compared
// as unsigned bytes, ascending or descending. Records of equal keys keep their
// order. Scratch comes from platform memory; 0, or -1 when there is none (the
// records are then left as they were).
int Sort_Records(void* records, int count, int size, const SortKey* keys, int nkeys, bool descending = false);
// The same order as record indexes into order (count entries); the records stay.
int Sort_Index(const void* records, int count, int size, const SortKey* keys, int nkeys, bool descending,
               uint32_t* order);

// The orders of the catalogue arrays.
inline int Sort_Songs_Catalogue(void* songs, int count) {
    static const SortKey k[] = {{46, 1}, {10, 20}};
    return Sort_Records(songs, count, 68, k, 2);
}
// Catalogue order with the number as the last key: the order the stable
// catalogue sort gives a list ordered by number.
inline int Sort_Songs_Catalogue_By_Number(void* songs, int count) {
    static const SortKey k[] = {{46, 1}, {10, 20}, {0, 8}};
    return Sort_Records(songs, count, 68, k, 3);
}
inline int Index_Songs_By_Singer(const void* songs, int count, uint32_t* order) {
    static const SortKey k[] = {{30, 10}};
    return Sort_Index(songs, count, 68, k, 1, false, order);
}
inline int Sort_Singers_By_Name(void* singers, int count, bool descending = false) {
    static const SortKey k[] = {{4, 10}};
    return Sort_Records(singers, count, 21, k, 1, descending);
}
inline int Sort_Singers_By_Code(void* singers, int count) {
    static const SortKey k[] = {{0, 4}};
    return Sort_Records(singers, count, 21, k, 1);
}
