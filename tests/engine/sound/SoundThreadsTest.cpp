/** @file SoundThreadsTest.cpp The game thread and the audio thread hammer the hand-over at the same time. */
// Runs in the engine tests, and again in a build of its own with ThreadSanitizer (tests/CMakeLists.txt),
// where any data race between the two threads fails the run. That build also counts every allocation and
// release made on the audio thread, which must be none.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioCommand.h"
#include "engine/runtime/Random.h"
#include "engine/sound/Mixer.h"
#include "engine/sound/SpscQueue.h"
#include "tests/support/EngineTest.h"

#ifdef KESTROVA_COUNT_AUDIO_ALLOCATIONS
namespace {
thread_local bool onAudioThread = false;
std::atomic<long> audioThreadAllocations{0};

void* Take(std::size_t size) {
    if (onAudioThread) {
        audioThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

void Give(void* memory) noexcept {
    if (onAudioThread && memory != nullptr) {
        audioThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    std::free(memory);
}
} // namespace

void* operator new(std::size_t size) {
    return Take(size);
}
void* operator new[](std::size_t size) {
    return Take(size);
}
void operator delete(void* memory) noexcept {
    Give(memory);
}
void operator delete[](void* memory) noexcept {
    Give(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    Give(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    Give(memory);
}
#endif

namespace {

using engine::AudioClip;
using engine::AudioCommand;
using engine::Mixer;
using Kind = engine::AudioCommand::Kind;

// Only what happens between the marks counts: the thread's own set-up and clean-up may allocate.
void MarkAudioThread(bool counting) {
#ifdef KESTROVA_COUNT_AUDIO_ALLOCATIONS
    onAudioThread = counting;
#else
    static_cast<void>(counting);
#endif
}

class SoundThreadsTest : public testing_support::EngineTest {};

TEST_F(SoundThreadsTest, TheQueueHandsEveryItemOverWholeAndInOrder) {
    // Wide items, so a slot read while it is written would show as a torn item.
    struct Item {
        std::uint64_t sequence = 0;
        std::array<std::uint64_t, 5> copies{};
    };
    constexpr std::uint64_t kItems = 200000;
    auto queue = std::make_unique<engine::SpscQueue<Item, 64>>();
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> wrong{0};

    std::thread consumer([&] {
        MarkAudioThread(true);
        std::uint64_t expected = 0;
        Item item;
        while (expected < kItems) {
            if (!queue->TryPop(item)) {
                std::this_thread::yield();
                continue;
            }
            bool whole = item.sequence == expected;
            for (std::uint64_t copy : item.copies) {
                whole = whole && copy == expected * 2654435761u;
            }
            wrong.fetch_add(whole ? 0 : 1, std::memory_order_relaxed);
            ++expected;
        }
        MarkAudioThread(false);
        received.store(expected);
    });
    for (std::uint64_t i = 0; i < kItems; ++i) {
        Item item;
        item.sequence = i;
        item.copies.fill(i * 2654435761u);
        while (!queue->TryPush(item)) {
            std::this_thread::yield();
        }
    }
    consumer.join();
    EXPECT_EQ(received.load(), kItems);
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_EQ(queue->SizeApprox(), 0u);
}

TEST_F(SoundThreadsTest, TheMixerRendersWhileTheGameThreadSubmitsAndDropsClips) {
    Mixer mixer(48000, 2);
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<long> badSamples{0};
#ifdef KESTROVA_COUNT_AUDIO_ALLOCATIONS
    audioThreadAllocations.store(0);
#endif

    std::thread audio([&] {
        std::vector<float> block(256 * 2);
        MarkAudioThread(true);
        while (!stop.load(std::memory_order_acquire)) {
            mixer.Render(block.data(), 256);
            for (float sample : block) {
                badSamples.fetch_add(std::isfinite(sample) && std::fabs(sample) <= 1.0f ? 0 : 1,
                                     std::memory_order_relaxed);
            }
            blocks.fetch_add(1, std::memory_order_release);
        }
        MarkAudioThread(false);
    });

    // The game side: plays of clips it lets go of at once, one-shots, every kind of change, and collections,
    // for many blocks of the audio side.
    engine::RandomGenerator chance(7);
    std::vector<std::weak_ptr<AudioClip>> made;
    constexpr std::uint64_t kSources = 40;
    int submitted = 0;
    while (submitted < 30000 || blocks.load(std::memory_order_acquire) < 300) {
        AudioCommand command;
        command.source = 1 + static_cast<std::uint64_t>(chance.Range(0, static_cast<int>(kSources)));
        command.kind = static_cast<Kind>(chance.Range(0, 9));
        command.volume = chance.Value();
        command.pitch = chance.Range(-3.0f, 3.0f);
        command.loop = chance.Range(0, 4) == 0;
        command.mute = chance.Range(0, 8) == 0;
        command.volumeScale = chance.Value();
        if (command.kind == Kind::Play || command.kind == Kind::PlayOneShot) {
            const auto frames = static_cast<std::size_t>(chance.Range(1, 3000));
            auto clip = AudioClip::FromSamples(
                "clip", chance.Range(1, 3), 22050,
                std::vector<std::int16_t>(frames * 2, static_cast<std::int16_t>(submitted)));
            made.push_back(clip);
            command.clip = std::move(clip);
        }
        mixer.Submit(command);
        ++submitted;
        if (submitted % 97 == 0) {
            mixer.CollectClips();
            EXPECT_LE(mixer.ActiveVoices(), Mixer::kVoices);
        }
    }

    // Everything stops; once the audio side has taken that in, every clip can go.
    for (std::uint64_t source = 1; source <= kSources; ++source) {
        AudioCommand command;
        command.kind = Kind::Stop;
        command.source = source;
        mixer.Submit(command);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mixer.HeldClips() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        mixer.CollectClips();
    }
    stop.store(true, std::memory_order_release);
    audio.join();

    mixer.CollectClips();
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(mixer.HeldClips(), 0);
    int alive = 0;
    for (const auto& clip : made) {
        alive += clip.expired() ? 0 : 1;
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(badSamples.load(), 0);
#ifdef KESTROVA_COUNT_AUDIO_ALLOCATIONS
    EXPECT_EQ(audioThreadAllocations.load(), 0) << "the audio thread allocated or freed memory";
#endif
}

} // namespace
