#pragma once
// BlockPool: small blocks of memory kept for reuse, in free lists by size,
// one set per thread. Objects that come and go every frame and are made
// with new (coroutine frames, tween bindings) take their memory here, so
// once one of a size has gone, the next of that size allocates nothing.
//
// Sizes in steps of 64 bytes up to 4 KiB share a list; larger blocks go to
// the heap and back. A block must be freed with the size it was allocated
// with (what sized operator delete hands over). Blocks are never returned
// to the heap before their thread ends; a thread keeps as many of a size as
// it once had in use at the same time.
#include <cstddef>

namespace engine::BlockPool {

void* Allocate(std::size_t size);
void Free(void* block, std::size_t size) noexcept;

}  // namespace engine::BlockPool
