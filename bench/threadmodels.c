/* Models of reading and scanning a file on one thread or on two, to measure whether a second
 * thread pays on this machine: `threadmodels MODE FILE`, MODE one of
 *   one        one thread reads each 256 KiB piece, searches it for 00 00 01 and then looks at
 *              the bytes of every start code found, in order (as Gopscan's counters do);
 *   reader     a second thread reads the pieces ahead into a ring of two, the first searches
 *              and looks at them;
 *   alternate  each thread reads and searches every other piece in its own buffers, and the
 *              first looks at the start codes of all pieces in order (the other's across cores).
 * Prints a checksum of what was looked at, the same in every mode. Linux only (pread, futex). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <immintrin.h>
#include <linux/futex.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { piece = 262144, slots = 2, overlap = 8, most = piece / 3 + 2 };

struct slot {
    unsigned char *bytes; /* the piece and `overlap` bytes after it */
    ssize_t got;
    int count;
    int *found;
};

static int input;
static int alternate; /* the worker reads every other piece, else every piece */
static struct slot ring[slots];
static _Atomic uint32_t produced, consumed;
static _Atomic int stopped; /* the first thread is done: a worker waiting for room ends */

static void wait_change(_Atomic uint32_t *value, uint32_t old)
{
    for (int i = 0; i < 200; ++i) {
        if (atomic_load_explicit(value, memory_order_acquire) != old)
            return;
        _mm_pause();
    }
    while (atomic_load_explicit(value, memory_order_acquire) == old)
        syscall(SYS_futex, value, FUTEX_WAIT_PRIVATE, old, NULL, NULL, 0);
}

static void advance(_Atomic uint32_t *value)
{
    atomic_fetch_add_explicit(value, 1, memory_order_release);
    syscall(SYS_futex, value, FUTEX_WAKE_PRIVATE, 1, NULL, NULL, 0);
}

/* The start codes beginning in the piece: 00 01 pairs by 32-byte vectors, then the zero before. */
__attribute__((target("avx2"))) static int search(const unsigned char *d, ssize_t got, int *found)
{
    /* Start codes that begin in the piece; their last two bytes may lie in the overlap. */
    const ssize_t end = got > piece + 2 ? piece + 2 : got;
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi8(1);
    int count = 0;
    ssize_t i = 0;
    for (; i + 35 <= end; i += 32) {
        const __m256i a = _mm256_loadu_si256((const __m256i *)(d + i + 1));
        const __m256i b = _mm256_loadu_si256((const __m256i *)(d + i + 2));
        uint32_t mask = (uint32_t)_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, zero), _mm256_cmpeq_epi8(b, one)));
        for (; mask != 0; mask &= mask - 1) {
            const int at = (int)i + __builtin_ctz(mask);
            if (d[at] == 0)
                found[count++] = at;
        }
    }
    for (; i + 3 <= end; ++i)
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1)
            found[count++] = (int)i;
    return count;
}

static void fill(struct slot *s, off_t index)
{
    s->got = pread(input, s->bytes, piece + overlap, index * piece);
    s->count = s->got > 0 ? search(s->bytes, s->got, s->found) : 0;
}

/* Looks at the 8 bytes from each start code, as an examination of its unit's header would. */
static uint64_t look(const struct slot *s, uint64_t sum)
{
    for (int i = 0; i < s->count; ++i) {
        uint64_t v;
        memcpy(&v, s->bytes + s->found[i], sizeof v);
        sum += (v >> 24) & 0x1f;
        if (((v >> 24) & 0x1f) == 5)
            sum ^= v;
    }
    return sum;
}

static void make(struct slot *s)
{
    s->bytes = aligned_alloc(4096, piece + 4096);
    s->found = malloc(sizeof(int) * most);
    if (s->bytes == NULL || s->found == NULL)
        exit(1);
}

/* The worker's pieces: every other one from the second, or every one. */
static void *worker(void *unused)
{
    (void)unused;
    for (uint32_t n = 0;; ++n) {
        uint32_t seen;
        while (n - (seen = atomic_load_explicit(&consumed, memory_order_acquire)) >= slots) {
            if (atomic_load(&stopped))
                return NULL;
            wait_change(&consumed, seen);
        }
        struct slot *s = &ring[n % slots];
        if (alternate) {
            fill(s, 2 * (off_t)n + 1);
        } else {
            s->got = pread(input, s->bytes, piece + overlap, (off_t)n * piece);
        }
        advance(&produced);
        if (s->got <= piece)
            return NULL;
    }
}

/* Waits for the worker's n-th piece. */
static struct slot *next_of_worker(uint32_t n)
{
    uint32_t seen;
    while ((seen = atomic_load_explicit(&produced, memory_order_acquire)) == n)
        wait_change(&produced, seen);
    return &ring[n % slots];
}

int main(int argc, char **argv)
{
    if (argc != 3 || (input = open(argv[2], O_RDONLY)) < 0)
        return 1;
    const char *mode = argv[1];
    struct slot own;
    make(&own);
    for (int i = 0; i < slots; ++i)
        make(&ring[i]);
    uint64_t sum = 0;
    pthread_t thread;
    if (strcmp(mode, "one") == 0) {
        for (off_t index = 0;; ++index) {
            fill(&own, index);
            sum = look(&own, sum);
            if (own.got <= piece)
                break;
        }
    } else if (strcmp(mode, "reader") == 0) {
        pthread_create(&thread, NULL, worker, NULL);
        for (uint32_t n = 0;; ++n) {
            struct slot *s = next_of_worker(n);
            s->count = s->got > 0 ? search(s->bytes, s->got, s->found) : 0;
            sum = look(s, sum);
            const int last = s->got <= piece;
            advance(&consumed);
            if (last)
                break;
        }
        pthread_join(thread, NULL);
    } else if (strcmp(mode, "alternate") == 0) {
        alternate = 1;
        pthread_create(&thread, NULL, worker, NULL);
        for (uint32_t n = 0;; ++n) {
            fill(&own, 2 * (off_t)n);
            sum = look(&own, sum);
            if (own.got <= piece)
                break;
            struct slot *s = next_of_worker(n);
            sum = look(s, sum);
            const int last = s->got <= piece;
            advance(&consumed);
            if (last)
                break;
        }
        /* The worker may be ahead, past the end or waiting for room. */
        atomic_store(&stopped, 1);
        advance(&consumed);
        pthread_join(thread, NULL);
    } else {
        return 1;
    }
    printf("%llu\n", (unsigned long long)sum);
    return 0;
}
