#pragma once
// Timed routines as C++20 coroutines. A routine belongs to a component (Component::StartRoutine)
// and stops when that component is disabled or destroyed.
//
//   engine::Routine Blink(Image& img) {
//       co_await engine::WaitSeconds(0.5);   // game time: frozen while the time scale is 0
//       co_await engine::WaitRealtime(1.0);  // real time
//       co_await engine::NextFrame();
//       auto loaded = [&] { return img.IsLoaded(); };
//       co_await engine::Until(loaded);
//       co_await OtherRoutine();             // runs a nested routine to its end
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// Shared by every nested frame of one started routine: what it waits for and whom to resume.
struct RoutineState {
    enum class Wait { None, NextFrame, EndOfFrame, GameTime, RealTime, Until };
    Wait wait = Wait::None;
    double until = 0;
    long long setFrame = 0;
    std::function<bool()> predicate;
    std::coroutine_handle<> current;
    bool done = false;
};

// [[nodiscard]]: a routine that is made and dropped never runs; start it or await it.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(handle_type h) noexcept {
            auto& p = h.promise();
            if (p.parent) {
                p.state->current = p.parent;
                return p.parent;
            }
            if (p.state) p.state->done = true;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    // Awaiting a routine from another runs it nested, to its end.
    struct Awaiter {
        handle_type child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(handle_type parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().parent = parent;
            parent.promise().state->current = child;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };

    Routine() = default;
    explicit Routine(handle_type h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }
    handle_type Handle() const { return handle_; }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    handle_type handle_;
};

namespace detail {
double GameTimeNow();
double RealTimeNow();
long long FrameNow();
inline void Park(RoutineState::Wait wait, double until, std::coroutine_handle<Routine::promise_type> h) {
    auto* s = h.promise().state;
    s->wait = wait;
    s->until = until;
    s->setFrame = FrameNow();
    s->current = h;
}
}  // namespace detail

struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::Park(RoutineState::Wait::GameTime, detail::GameTimeNow() + seconds, h);
    }
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::Park(RoutineState::Wait::RealTime, detail::RealTimeNow() + seconds, h);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::Park(RoutineState::Wait::NextFrame, 0, h);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::Park(RoutineState::Wait::EndOfFrame, 0, h);
    }
    void await_resume() const noexcept {}
};

// g++ 12 destroys a capturing lambda written inside a co_await expression twice. Name the lambda
// first and await it by name:  auto done = [op] { return op->isDone; };  co_await Until(done);
// (lambdas without captures are safe either way).
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::Park(RoutineState::Wait::Until, 0, h);
        h.promise().state->predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
