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
//
// While g_attributeAllocations is true each allocation is also counted
// against the shared object that asked for it, on any thread: the first
// caller outside the C and C++ runtimes (whose own functions, strdup or a
// string's growth, allocate for their callers), so the game's own code (the
// executable) is told apart from the GL driver, SDL or OpenAL.
// AllocationsByLibrary() reads the counts.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Allocations so far; read it before and after the work to measure.
inline std::atomic<std::size_t> g_allocations{0};
// Set around measured work to trace its allocations (see above).
inline bool g_traceAllocations = false;
// Set around measured work to count its allocations by library (see above).
inline std::atomic<bool> g_attributeAllocations{false};

struct LibraryAllocations {
    std::atomic<const void*> base{nullptr};  // where the object is loaded: its identity
    char path[160] = {};                     // the loader's name for it (a copy: a closed library's goes)
    std::atomic<std::size_t> count{0};
};
inline constexpr int kMaxLibraries = 64;
inline LibraryAllocations g_libraryAllocations[kMaxLibraries];
// With g_attributeAllocations: the object whose allocations the trace shows
// (null: every allocation's).
inline const void* g_traceObject = nullptr;

// Where this executable is loaded: its row of g_libraryAllocations is the
// game's own code (the engine and the game are linked in).
inline const void* ExecutableBase() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&ExecutableBase), &info);
    return info.dli_fbase;
}
// Allocations counted against this executable so far.
inline std::size_t ExecutableAllocations() {
    for (const LibraryAllocations& l : g_libraryAllocations)
        if (l.base.load() == ExecutableBase()) return l.count.load();
    return 0;
}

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

// The runtimes that allocate on behalf of their callers.
bool IsRuntime(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    for (const char* prefix : {"libc.so", "libstdc++.so", "libgcc_s.so", "libm.so", "ld-linux"})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

void CountAgainst(const Dl_info& info) noexcept {
    for (LibraryAllocations& lib : g_libraryAllocations) {
        const void* base = lib.base.load(std::memory_order_acquire);
        if (!base) {
            const void* expected = nullptr;
            if (lib.base.compare_exchange_strong(expected, info.dli_fbase)) {
                std::strncpy(lib.path, info.dli_fname ? info.dli_fname : "", sizeof lib.path - 1);
                base = info.dli_fbase;
            } else {
                base = expected;
            }
        }
        if (base == info.dli_fbase) {
            ++lib.count;
            return;
        }
    }
}

void Attribute(void* caller, std::size_t size) noexcept {
    static thread_local bool inside = false;
    if (inside) return;
    inside = true;
    Dl_info info{};
    if (dladdr(caller, &info) && info.dli_fname && IsRuntime(info.dli_fname)) {
        // Up the stack from the runtime's function to the first caller outside the runtimes.
        void* frames[48];
        const int n = backtrace(frames, 48);
        int i = 0;
        while (i < n && frames[i] != caller) ++i;
        for (++i; i < n; ++i) {
            Dl_info up{};
            if (dladdr(frames[i], &up) && up.dli_fname && !IsRuntime(up.dli_fname)) {
                info = up;
                break;
            }
        }
    }
    if (info.dli_fbase) CountAgainst(info);
    inside = false;
    if (g_traceAllocations && (!g_traceObject || info.dli_fbase == g_traceObject)) TraceAllocation(size);
}

void Count(std::size_t size, void* caller) noexcept {
    ++g_allocations;
    if (g_attributeAllocations.load(std::memory_order_relaxed))
        Attribute(caller, size);
    else if (g_traceAllocations)
        TraceAllocation(size);
}

void* Allocate(std::size_t size, void* caller) noexcept {
    Count(size, caller);
#if ZARNEL_COUNT_MALLOC
    return __libc_malloc(size ? size : 1);
#else
    return std::malloc(size ? size : 1);
#endif
}
void* AllocateAligned(std::size_t size, std::align_val_t align, void* caller) noexcept {
    Count(size, caller);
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
    Count(size, __builtin_return_address(0));
    return __libc_malloc(size);
}
[[gnu::noinline]] void* calloc(std::size_t n, std::size_t size) {
    Count(n * size, __builtin_return_address(0));
    return __libc_calloc(n, size);
}
[[gnu::noinline]] void* realloc(void* p, std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_realloc(p, size);
}
[[gnu::noinline]] void free(void* p) { __libc_free(p); }
[[gnu::noinline]] void* aligned_alloc(std::size_t align, std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_memalign(align, size);
}
[[gnu::noinline]] void* memalign(std::size_t align, std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_memalign(align, size);
}
[[gnu::noinline]] int posix_memalign(void** out, std::size_t align, std::size_t size) {
    Count(size, __builtin_return_address(0));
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
    if (void* p = Allocate(size, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    if (void* p = Allocate(size, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, __builtin_return_address(0));
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, __builtin_return_address(0));
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align, __builtin_return_address(0));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align, __builtin_return_address(0));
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
