/*
 * Replaces the global operator new and delete with malloc and free, and notes the largest size
 * requested while a watch is alive. The flag and the maximum are shared by the whole program, so
 * other threads' allocations count too and a second watch resets the first.
 */
#include "GhostAllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

void* Allocate(std::size_t size) {
    if (watching.load(std::memory_order_relaxed)) {
        std::size_t seen = largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen with the current maximum, so the loop ends once a size at
        // least as large is stored.
        while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    // malloc(0) may return null, which would be taken for exhausted memory.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace zephrin::ghosttest {

AllocationWatch::AllocationWatch() {
    largest.store(0);
    watching.store(true);
}

AllocationWatch::~AllocationWatch() {
    watching.store(false);
}

std::size_t AllocationWatch::Largest() const {
    return largest.load();
}

}  // namespace zephrin::ghosttest
