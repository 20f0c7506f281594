/** @file CountingAllocator.h Replaces the global operator new and delete with ones that count allocations.
 * Include it in exactly one source file of a benchmark executable (each benchmark source is its own executable). */
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_support {
// Every allocation through operator new in the process, since it started.
inline std::atomic<long long> allocationCount{0};
inline long long Allocations() { return allocationCount.load(std::memory_order_relaxed); }
} // namespace bench_support

// Out of line, or g++ sees malloc inside operator new meet operator delete and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench_support::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
