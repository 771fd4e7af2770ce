// The first-stroke index of the song and singer names, built from the stroke
// dictionary sdic.dat, and the user's own marquee message.
#include <string.h>
#include <sys/time.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "nexus_memory.h"
#include "tv/tv.h"

// Row i serves two unrelated names: bytes 0 to 9 hold the classes of song i, bytes 10 to 14 those
// of singer i. A zero byte means no class.
uint8_t* g_StrokeData;
int g_StrokeRows;
pthread_mutex_t stroke_muex = PTHREAD_MUTEX_INITIALIZER;
char Message[5][21];
static_assert(sizeof Message == 105, "Message is five lines of 21 bytes");

namespace {

const char kDictionary[] = "/mnt/vod_tarn/font/sdic.dat";
constexpr long kMessageBytesMax = 64 * 1024;

// The dictionary read whole: one lookup per character without a seek each.
struct Dictionary {
    uint8_t* bytes = nullptr;
    long size = 0;
    ~Dictionary() { delete[] bytes; }
    // What Get_GBKStroke answers for the code.
    uint8_t lookup(uint16_t code) const {
        // Signed arithmetic, so a code below the first one turns negative and gets 0, which stays
        // distinct from class '0'.
        long at = long(code) - SDIC_FIRST_CODE;
        if (at < 0 || at >= size) return 0;
        return uint8_t('0' + bytes[at]);
    }
};

bool read_dictionary(FILE* f, Dictionary& d) {
    if (fseek(f, 0, SEEK_END) != 0) return false;
    long size = ftell(f);
    if (size < 0 || fseek(f, 0, SEEK_SET) != 0) return false;
    // The extra byte keeps the allocation non-empty; size then takes the bytes really read, so
    // lookup never reaches past a short read.
    d.bytes = new uint8_t[size_t(size) + 1];
    d.size = long(fread(d.bytes, 1, size_t(size), f));
    return true;
}

// Classes of the leading double-byte characters of a name field, at most
// `chars` of them; stops at the first single-byte character.
void fill_classes(const Dictionary& d, const char* field, int chars, uint8_t* out) {
    for (int k = 0; k < chars; ++k) {
        uint8_t lead = uint8_t(field[2 * k]);
        // The remaining bytes of out stay as they were, which is why callers clear the rows first.
        if (lead < 0x80) break;
        out[k] = d.lookup(uint16_t(lead << 8 | uint8_t(field[2 * k + 1])));
    }
}

// The classes of the first songs and singers into the index (held under
// stroke_muex, rows cleared); -1 when the dictionary cannot be opened.
int fill_from_dictionary(int songs, int singers) {
    FILE* f = Fopen_Regular_File(kDictionary);
    if (!f) {
        KX20_LOG(2, "Can't open %s", kDictionary);
        return -1;
    }
    Dictionary d;
    if (read_dictionary(f, d)) {
        for (int i = 0; i < songs; ++i) {
            const SongData& s = g_SongData[i];
            if (s.language == '6') continue;  // Korean names carry no strokes
            fill_classes(d, s.name, 10, g_StrokeData + size_t(i) * STROKE_ROW_LEN);
        }
        // Singer i shares row i with song i, behind the ten song bytes.
        for (int i = 0; i < singers; ++i)
            fill_classes(d, g_SingerData[i].name, 5, g_StrokeData + size_t(i) * STROKE_ROW_LEN + 10);
    }
    fclose(f);
    return 0;
}

void release_index() {
    if (g_StrokeData) NEXUS_Memory_Free(g_StrokeData);
    g_StrokeData = nullptr;
    g_StrokeRows = 0;
}

}  // namespace

// Takes no lock, and a rebuild frees the rows, so the caller needs stroke_muex for as long as it
// reads the returned pointer.
const uint8_t* Stroke_Row(int index) {
    if (!g_StrokeData || index < 0 || index >= g_StrokeRows) return nullptr;
    return g_StrokeData + size_t(index) * STROKE_ROW_LEN;
}

int Get_GBKStroke(uint16_t code, FILE* dictionary) {
    if (!dictionary || fseek(dictionary, long(code) - SDIC_FIRST_CODE, SEEK_SET) != 0) {
        printf("Get_GBKStroke --- fseek\n");
        return 0;
    }
    uint8_t c;
    if (fread(&c, 1, 1, dictionary) != 1) {
        printf("Get_GBKStroke --- fread\n");
        return 0;
    }
    return '0' + c;
}

// Refreshes the singer bytes in place while the row count still fits. With 300 songs, going from
// 40 to 45 singers keeps 300 rows; 301 singers would need a full rebuild.
int Get_SingerStrokeData() {
    pthread_mutex_lock(&stroke_muex);
    const int singers = g_SingerData ? int(g_TotalSinger) : 0;
    const int songs = g_SongData ? g_TotalSong : 0;
    if (!g_StrokeData || g_StrokeRows != (songs > singers ? songs : singers)) {
        // Get_SongStrokeData locks the same non-recursive mutex, so holding it here would
        // deadlock.
        pthread_mutex_unlock(&stroke_muex);
        return Get_SongStrokeData();
    }
    // Without clearing, a name now shorter would keep classes of the earlier one. The song bytes
    // are left alone, and passing 0 songs below keeps them so.
    for (int i = 0; i < g_StrokeRows; ++i) memset(g_StrokeData + size_t(i) * STROKE_ROW_LEN + 10, 0, 5);
    const int rc = fill_from_dictionary(0, singers);
    pthread_mutex_unlock(&stroke_muex);
    return rc;
}

int Get_SongStrokeData() {
    struct timeval start;
    Host_GetTimeOfDay(&start);
    pthread_mutex_lock(&stroke_muex);
    release_index();
    const int songs = g_SongData ? g_TotalSong : 0;
    const int singers = g_SingerData ? int(g_TotalSinger) : 0;
    const int rows = songs > singers ? songs : singers;
    // With no rows the index stays null, yet the dictionary is still opened, so a missing one
    // gives -1 even for an empty catalogue.
    if (rows > 0) {
        void* p = nullptr;
        NEXUS_Memory_Allocate(size_t(rows) * STROKE_ROW_LEN, nullptr, &p);
        if (!p) {
            BDBG_P_AssertFailed("g_StrokeData", __FILE__, __LINE__);
            pthread_mutex_unlock(&stroke_muex);
            return -1;
        }
        g_StrokeData = static_cast<uint8_t*>(p);
        g_StrokeRows = rows;
        memset(g_StrokeData, 0, size_t(rows) * STROKE_ROW_LEN);
    }

    if (fill_from_dictionary(songs, singers) != 0) {
        pthread_mutex_unlock(&stroke_muex);
        return -1;
    }

    struct timeval end;
    Host_GetTimeOfDay(&end);
    // From 10 s 900000 us to 12 s 150000 us makes 1250000 us, logged as 1.25.
    long us = (end.tv_sec - start.tv_sec) * 1000000L + (end.tv_usec - start.tv_usec);
    KX20_LOG(3, "Get %d Stroke => %d.%2.2ld seconds", rows, int(us / 1000000), (us % 1000000) / 10000);
    pthread_mutex_unlock(&stroke_muex);
    return 0;
}

// Prefers the file named after SN and falls back to the common one. With neither, it returns -1
// and Message keeps its lines.
int Read_Message() {
    char path[64];
    snprintf(path, sizeof path, "/mnt/vod_tarn/personalized%s.txt", SN);
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("No %s found\n", path);
        snprintf(path, sizeof path, "/mnt/vod_tarn/message.txt");
        f = Fopen_Regular_File(path);
        if (!f) {
            printf("No %s found\n", path);
            return -1;
        }
    }
    memset(Message, 0, sizeof Message);
    int line = 0, length = 0;
    // Five short lines: a huge file without line ends is not read to its end.
    long taken = 0;
    // The limits are tested before fgetc, so no byte is read once five lines are full; skipped
    // bytes count towards the limit too.
    for (int c; line < 5 && taken++ < kMessageBytesMax && (c = fgetc(f)) != EOF;) {
        if (c == '\r') continue;
        if (c == '\n') {
            Message[line][length] = 0;
            ++line;
            length = 0;
            continue;
        }
        // Byte 21 is kept for the terminator; the rest of a longer line is dropped up to its line
        // end.
        if (length < 20) Message[line][length++] = char(c);
    }
    // Ends a last line that has no line end; after five full lines the index would lie outside
    // Message.
    if (line < 5) Message[line][length] = 0;
    fclose(f);
    Box_sync();
    UpdateMessageContent();
    return 1;
}
