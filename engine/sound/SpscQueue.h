/** @file SpscQueue.h A fixed-size lock-free queue from exactly one producer thread to one consumer thread. */
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace engine {

// The hand-over between the game thread and the audio thread: neither side ever waits for the other, takes a
// lock or allocates. Each index is written by one side only; the release store of an index publishes the
// slot written before it, and the acquire load on the other side sees that slot whole.
//
// Each side also keeps a private copy of the other side's index and reloads the shared one only when its copy
// says the queue is full (producer) or empty (consumer), so in the common case a call touches no cache line
// that the other thread writes.
template <class T, std::size_t Capacity> class SpscQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

public:
    static constexpr std::size_t kCapacity = Capacity;

    // Producer only. False, and nothing stored, when the queue is full.
    bool TryPush(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - headCache_ == Capacity) {
            headCache_ = head_.load(std::memory_order_acquire);
            if (tail - headCache_ == Capacity) {
                return false;
            }
        }
        slots_[tail & kMask] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer only. False, and `out` untouched, when the queue is empty.
    bool TryPop(T& out) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tailCache_) {
            tailCache_ = tail_.load(std::memory_order_acquire);
            if (head == tailCache_) {
                return false;
            }
        }
        out = std::move(slots_[head & kMask]);
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Either side; only a snapshot, since the other side may move on at once.
    std::size_t SizeApprox() const {
        return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
    }

private:
    static constexpr std::size_t kMask = Capacity - 1;
    static constexpr std::size_t kLine = 64;

    // Consumer's line: its index and its copy of the producer's.
    alignas(kLine) std::atomic<std::size_t> head_{0};
    std::size_t tailCache_ = 0;
    // Producer's line.
    alignas(kLine) std::atomic<std::size_t> tail_{0};
    std::size_t headCache_ = 0;
    alignas(kLine) std::array<T, Capacity> slots_{};
};

} // namespace engine
