#include "engine/core/BlockPool.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZARNEL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZARNEL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZARNEL_POISON(p, n) ((void)(p), (void)(n))
#define ZARNEL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::BlockPool {
namespace {
// Size classes in steps of 64 bytes up to 4 KiB; a larger block goes to the
// heap and back. Each list is linked through its free blocks.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;

struct Pools {
    std::array<void*, kClasses> free{};
    bool alive = true;
    ~Pools() {
        alive = false;
        for (std::size_t c = 0; c < free.size(); ++c) {
            void*& head = free[c];
            while (head) {
                ZARNEL_UNPOISON(head, (c + 1) * kStep);
                void* next = *static_cast<void**>(head);
                ::operator delete(head);
                head = next;
            }
        }
    }
};
thread_local Pools t_pools;

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }
}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) return ::operator new(size);
    void*& head = t_pools.free[c - 1];
    if (void* block = head) {
        ZARNEL_UNPOISON(block, c * kStep);
        head = *static_cast<void**>(block);
        return block;
    }
    return ::operator new(c* kStep);
}

void Free(void* block, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses || !t_pools.alive) {
        ::operator delete(block);
        return;
    }
    void*& head = t_pools.free[c - 1];
    *static_cast<void**>(block) = head;
    head = block;
    // A pooled block is nobody's: AddressSanitizer reports a late use.
    ZARNEL_POISON(block, c * kStep);
}

}  // namespace engine::BlockPool
