// The system's random source: /dev/urandom of the system itself (not of the box
// root: it is a device, not a box file). A seed (KX20_RANDOM_SEED, or
// Host_SeedRandom) replaces it with a fixed sequence, so that a test knows the
// bytes a box draws.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

#include "host_control.h"
#include "host_port.h"

namespace {

std::mutex g_random_mutex;
bool g_read_env;      // under g_random_mutex
bool g_seeded;        // under g_random_mutex
uint64_t g_state;     // under g_random_mutex

// splitmix64: a short, well-mixed fixed sequence from any seed.
uint64_t next_locked() {
    uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void read_env_locked() {
    if (g_read_env) return;
    g_read_env = true;
    const char* env = getenv("KX20_RANDOM_SEED");
    if (!env || !*env) return;
    char* end = nullptr;
    const unsigned long long seed = strtoull(env, &end, 10);
    if (end && *end == 0) {
        g_seeded = true;
        g_state = seed;
    }
}

int read_system(uint8_t* out, size_t size) {
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    size_t n = 0;
    while (n < size) {
        ssize_t r = read(fd, out + n, size - n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        n += size_t(r);
    }
    close(fd);
    return n == size ? 0 : -1;
}

}  // namespace

int Host_RandomBytes(void* out, size_t size) {
    uint8_t* p = static_cast<uint8_t*>(out);
    {
        std::lock_guard<std::mutex> lock(g_random_mutex);
        read_env_locked();
        if (g_seeded) {
            for (size_t i = 0; i < size; i += 8) {
                const uint64_t v = next_locked();
                memcpy(p + i, &v, size - i < 8 ? size - i : 8);
            }
            return 0;
        }
    }
    return read_system(p, size);
}

void Host_SeedRandom(bool seeded, uint64_t seed) {
    std::lock_guard<std::mutex> lock(g_random_mutex);
    g_read_env = true;
    g_seeded = seeded;
    g_state = seed;
}
