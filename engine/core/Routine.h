#pragma once
// Routine: a timed routine written as a C++20 coroutine.
//
//   Routine BasicLevelController::SetupStart() {
//       ...
//       co_await WaitForSeconds(1.f);   // seconds of game time
//       ...
//   }
//   StartRoutine(SetupStart());
//
// A Routine is lazy: nothing runs until a component starts it; then it runs
// at once up to its first wait, and the engine resumes it (frame step 5)
// after each wait is over. Every co_await waits at least until the next
// frame, even on a routine or tween that has already finished, so the flow
// never re-enters itself within one frame.
//
// Lifetime: a routine belongs to the component that started it and stops
// when that component is destroyed or its object deactivated, or by
// StopRoutine. A routine also remembers every engine object its code runs
// on: a member routine's own object (C++ hands the promise the implicit
// object parameter) and every parameter that is an engine Object, by
// reference or pointer. It stops when any of them is destroyed, whoever runs
// it, and is not started at all when one is already gone, so a coroutine
// never runs into a destroyed object. An exception escaping a routine is
// logged with the object's name and ends that routine only.
#include <array>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

// Handle of a started routine; stays valid (and reads as finished) after the
// routine ended.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return slot == 0; }
    // True while the routine exists and has not finished or been stopped.
    bool IsRunning() const;
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class WaitKind : std::uint8_t { None, NextFrame, GameSeconds, RealSeconds, Predicate, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;               // GameSeconds / RealSeconds: clock value to reach
    std::function<bool()> predicate;  // Predicate: resume once it returns true
    RoutineHandle routine;            // Routine: resume once it is no longer running
    std::int64_t frame = 0;           // frame of suspension; resume only in a later frame
};

class Routine {
public:
    struct promise_type {
        // Engine objects a routine may name among its parameters; more is a
        // compile error, not a silent gap.
        static constexpr std::size_t kMaxObjects = 4;

        promise_type() = default;
        // Member routines hand the promise their object first; every
        // parameter that is an engine Object (by reference or by pointer)
        // is remembered, so the routine ends with any of them.
        template <typename... Args>
        explicit promise_type(const Args&... args) {
            static_assert((std::size_t{IsObjectParam<Args>()} + ... + 0) <= kMaxObjects,
                          "a routine names more engine objects than it can watch");
            (Remember(args), ...);
        }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // The objects the routine's code runs on; it must not resume once one is gone.
        std::array<ObjectId, kMaxObjects> objects{};
        std::uint8_t objectCount = 0;
        WaitState wait;

    private:
        template <typename T>
        static constexpr bool IsObjectParam() {
            using U = std::remove_cvref_t<T>;
            if constexpr (std::is_pointer_v<U>)
                return std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<U>>>;
            else
                return std::is_base_of_v<Object, U>;
        }
        template <typename T>
        void Remember(const T& arg) {
            if constexpr (IsObjectParam<T>()) {
                const Object* object = nullptr;
                if constexpr (std::is_pointer_v<std::remove_cvref_t<T>>)
                    object = arg;
                else
                    object = &static_cast<const Object&>(arg);
                if (object) objects[objectCount++] = object->Id();
            }
        }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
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
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {
std::int64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();

struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        state.frame = CurrentFrame();
        h.promise().wait = std::move(state);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of game time (follows the global time scale). 0 s waits one frame.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
    detail::WaitAwaiter a;
    a.state.kind = WaitKind::GameSeconds;
    a.state.until = detail::CurrentGameTime() + seconds;
    return a;
}
// Seconds of real time (ignores the time scale and pauses).
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    detail::WaitAwaiter a;
    a.state.kind = WaitKind::RealSeconds;
    a.state.until = detail::CurrentRealTime() + seconds;
    return a;
}
inline detail::WaitAwaiter NextFrame() {
    detail::WaitAwaiter a;
    a.state.kind = WaitKind::NextFrame;
    return a;
}
// Resumes in the first later frame in which `predicate` returns true.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    detail::WaitAwaiter a;
    a.state.kind = WaitKind::Predicate;
    a.state.predicate = std::move(predicate);
    return a;
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}
// Waits until a started routine has ended (finished or stopped).
inline detail::WaitAwaiter WaitForRoutine(RoutineHandle routine) {
    detail::WaitAwaiter a;
    a.state.kind = WaitKind::Routine;
    a.state.routine = routine;
    return a;
}
inline detail::WaitAwaiter operator co_await(RoutineHandle routine) { return WaitForRoutine(routine); }

}  // namespace engine
