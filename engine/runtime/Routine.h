/** @file Routine.h Routines: C++20 coroutines that a behaviour runs over several frames. */
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/runtime/AsyncOperation.h"

namespace engine {

using RoutineId = std::uint64_t;
inline constexpr RoutineId kNoRoutine = 0;

// What a suspended routine waits for. Conditions are kept as a plain function and a pointer into the
// awaiting coroutine's frame, so waiting allocates nothing.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledTime, UnscaledTime, Condition, Operation, Routine };
    Kind kind = Kind::NextFrame;
    double until = 0.0;
    bool (*condition)(const void*) = nullptr;
    const void* conditionContext = nullptr;
    std::shared_ptr<AsyncOperation> operation;
    RoutineId routine = kNoRoutine;
};

// Awaitables. Use them as `co_await NextFrame{};`, `co_await WaitSeconds{1.5f};`,
// `co_await WaitUntil([&] { return done; });`, `co_await WaitFor(loadOperation);`.
// Those that hold more than plain numbers are classes with constructors, taken by const reference: g++ 12
// destroys an aggregate temporary with a non-trivial member twice when it is the operand of co_await.
struct NextFrame {};
struct WaitSeconds {
    float seconds;
};
struct WaitSecondsUnscaled {
    float seconds;
};
// The condition must be trivially destructible (capture references and pointers, not owning values): g++ 12
// also destroys a closure temporary in a co_await operand twice.
template <class Condition>
class WaitUntil {
    static_assert(std::is_trivially_destructible_v<Condition>,
                  "WaitUntil conditions capture references or pointers only; keep owned values in the routine");

public:
    explicit WaitUntil(Condition until) : condition(std::move(until)) {}
    Condition condition;
};
class WaitFor {
public:
    explicit WaitFor(std::shared_ptr<AsyncOperation> waitedFor) : operation(std::move(waitedFor)) {}
    std::shared_ptr<AsyncOperation> operation;
};
struct WaitRoutine {
    RoutineId routine;
};

namespace detail {
// The clocks a wait measures against; set by the engine for the running game.
double ScaledClock();
double UnscaledClock();
} // namespace detail

// The return type of a routine. It is inert until handed to Behaviour::StartRoutine, which runs it at once
// up to its first wait; the scheduler resumes it from then on.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // The game's logic throws nothing; an exception escaping a routine is a programming error.
        void unhandled_exception() noexcept { std::terminate(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };

        Awaiter await_transform(NextFrame) {
            wait = RoutineWait{};
            return {};
        }
        Awaiter await_transform(WaitSeconds w) {
            wait = RoutineWait{};
            wait.kind = RoutineWait::Kind::ScaledTime;
            wait.until = detail::ScaledClock() + w.seconds;
            return {};
        }
        Awaiter await_transform(WaitSecondsUnscaled w) {
            wait = RoutineWait{};
            wait.kind = RoutineWait::Kind::UnscaledTime;
            wait.until = detail::UnscaledClock() + w.seconds;
            return {};
        }
        template <class Condition>
        struct ConditionAwaiter {
            Condition condition;
            promise_type* promise;
            bool await_ready() { return condition(); }
            void await_suspend(std::coroutine_handle<>) noexcept {
                promise->wait = RoutineWait{};
                promise->wait.kind = RoutineWait::Kind::Condition;
                promise->wait.condition = [](const void* context) {
                    return static_cast<bool>((*static_cast<const ConditionAwaiter*>(context)).condition());
                };
                promise->wait.conditionContext = this;
            }
            void await_resume() const noexcept {}
        };
        template <class Condition>
        ConditionAwaiter<Condition> await_transform(const WaitUntil<Condition>& w) {
            return ConditionAwaiter<Condition>{w.condition, this};
        }
        Awaiter await_transform(const WaitFor& w) {
            wait = RoutineWait{};
            wait.kind = RoutineWait::Kind::Operation;
            wait.operation = w.operation;
            return {};
        }
        Awaiter await_transform(WaitRoutine w) {
            wait = RoutineWait{};
            wait.kind = RoutineWait::Kind::Routine;
            wait.routine = w.routine;
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    std::coroutine_handle<promise_type> handle_;
};

} // namespace engine
