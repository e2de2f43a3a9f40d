#pragma once
// Counts every heap allocation of the benchmark executable that includes
// this header (include it from exactly one file of each executable): it
// replaces the global operator new and delete and, outside AddressSanitizer
// builds (whose runtime owns malloc), malloc and its family too, so C code
// and libraries the game calls are counted as well.
//
// ZARNEL_BENCH_ALLOC_TRACE=N prints the call stack of the first N
// allocations made while g_traceAllocations is true (a benchmark sets it
// around the frames it measures), to stderr: the way to find which code
// allocates in a frame that should not.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

// Allocations so far; read it before and after the work to measure.
inline std::atomic<std::size_t> g_allocations{0};
// Set around measured work to trace its allocations (see above).
inline bool g_traceAllocations = false;

#if defined(__SANITIZE_ADDRESS__)
#define ZARNEL_COUNT_MALLOC 0
#else
#define ZARNEL_COUNT_MALLOC 1
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}
#endif

namespace {
void TraceAllocation(std::size_t size) noexcept {
    static thread_local bool inside = false;
    static long budget = [] {
        const char* n = std::getenv("ZARNEL_BENCH_ALLOC_TRACE");
        return n ? std::atol(n) : 0L;
    }();
    if (inside || budget <= 0) return;
    inside = true;
    --budget;
    void* frames[24];
    const int n = backtrace(frames, 24);
    char line[64];
    const int len = std::snprintf(line, sizeof line, "-- allocation of %zu bytes:\n", size);
    if (len > 0) (void)!write(STDERR_FILENO, line, static_cast<std::size_t>(len));
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    inside = false;
}

void Count(std::size_t size) noexcept {
    ++g_allocations;
    if (g_traceAllocations) TraceAllocation(size);
}

void* Allocate(std::size_t size) noexcept {
    Count(size);
#if ZARNEL_COUNT_MALLOC
    return __libc_malloc(size ? size : 1);
#else
    return std::malloc(size ? size : 1);
#endif
}
void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    Count(size);
    const std::size_t a = static_cast<std::size_t>(align);
#if ZARNEL_COUNT_MALLOC
    return __libc_memalign(a, size ? size : 1);
#else
    return std::aligned_alloc(a, (size + a - 1) / a * a);
#endif
}
void Release(void* p) noexcept {
#if ZARNEL_COUNT_MALLOC
    __libc_free(p);
#else
    std::free(p);
#endif
}
}  // namespace

#if ZARNEL_COUNT_MALLOC
// The C allocator, for every library of the process.
extern "C" {
[[gnu::noinline]] void* malloc(std::size_t size) {
    Count(size);
    return __libc_malloc(size);
}
[[gnu::noinline]] void* calloc(std::size_t n, std::size_t size) {
    Count(n * size);
    return __libc_calloc(n, size);
}
[[gnu::noinline]] void* realloc(void* p, std::size_t size) {
    Count(size);
    return __libc_realloc(p, size);
}
[[gnu::noinline]] void free(void* p) { __libc_free(p); }
[[gnu::noinline]] void* aligned_alloc(std::size_t align, std::size_t size) {
    Count(size);
    return __libc_memalign(align, size);
}
[[gnu::noinline]] void* memalign(std::size_t align, std::size_t size) {
    Count(size);
    return __libc_memalign(align, size);
}
[[gnu::noinline]] int posix_memalign(void** out, std::size_t align, std::size_t size) {
    Count(size);
    void* p = __libc_memalign(align, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif

// Every form of the global operator new counts, and every one pairs with
// the matching delete: a form left out would come from the runtime's own
// allocator and be freed by ours. Out of line, so the compiler never pairs
// an inlined malloc with an inlined free across a new-expression.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { Release(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { Release(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { Release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { Release(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
