#pragma once

#include "Foundation/Async.h"
#include "Foundation/Completion.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/SerialExecutor.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>

namespace tessary {

namespace detail {

template <typename T> struct AsyncTraits : std::false_type {
    using Value = T;
};
template <typename T, typename E> struct AsyncTraits<boost::asio::awaitable<T, E>> : std::true_type {
    using Value = T;
};

// What a piece of work produces: an Async<T> itself, a callable returning Async<T>, or a plain callable.
template <typename Work> struct WorkTraits {
    using Result = std::invoke_result_t<Work&>;
    static constexpr bool returnsAsync = AsyncTraits<Result>::value;
    using Value = typename AsyncTraits<Result>::Value;
};
template <typename T, typename E> struct WorkTraits<boost::asio::awaitable<T, E>> {
    using Value = T;
};

template <typename Work> using WorkValue = typename WorkTraits<Work>::Value;

template <typename Work> Async<WorkValue<Work>> runWork(Work& work)
{
    using Value = WorkValue<Work>;
    if constexpr (AsyncTraits<Work>::value) {
        if constexpr (std::is_void_v<Value>) {
            co_await std::move(work);
        } else {
            co_return co_await std::move(work);
        }
    } else if constexpr (WorkTraits<Work>::returnsAsync) {
        if constexpr (std::is_void_v<Value>) {
            co_await work();
        } else {
            co_return co_await work();
        }
    } else {
        if constexpr (std::is_void_v<Value>) {
            work();
        } else {
            co_return work();
        }
    }
}

// Runs work with cooperative cancellation: asio's implicit throw at every co_await is switched off, and an
// operation aborted by cancellation surfaces as CancellationError. The work object lives in this frame.
template <typename Work> Async<WorkValue<Work>> guarded(Work work)
{
    co_await boost::asio::this_coro::throw_if_cancelled(false);
    try {
        if constexpr (std::is_void_v<WorkValue<Work>>) {
            co_await runWork(work);
        } else {
            co_return co_await runWork(work);
        }
    } catch (const boost::system::system_error& error) {
        if (error.code() == boost::asio::error::operation_aborted) {
            throw CancellationError();
        }
        throw;
    }
}

template <typename T> using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Handlers waiting for one event. A waiter whose own task is cancelled leaves with CancellationError.
class WaiterList : public std::enable_shared_from_this<WaiterList> {
public:
    using Handler = boost::asio::any_completion_handler<void(std::exception_ptr)>;

    // Adds a waiter, or completes it at once when the event has already happened.
    void add(Handler handler)
    {
        std::unique_lock lock(mutex_);
        if (done_) {
            lock.unlock();
            complete(std::move(handler), std::exception_ptr());
            return;
        }
        auto id = nextID_++;
        auto slot = boost::asio::get_associated_cancellation_slot(handler);
        waiters_.emplace(id, std::move(handler));
        if (slot.is_connected()) {
            slot.assign([weak = weak_from_this(), id](boost::asio::cancellation_type) {
                if (auto self = weak.lock()) {
                    self->leave(id);
                }
            });
        }
    }

    // Marks the event as happened and wakes every waiter.
    void release()
    {
        std::map<std::uint64_t, Handler> waiters;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            waiters.swap(waiters_);
        }
        for (auto& [id, handler] : waiters) {
            complete(std::move(handler), std::exception_ptr());
        }
    }

    bool isDone() const
    {
        std::lock_guard lock(mutex_);
        return done_;
    }

private:
    void leave(std::uint64_t id)
    {
        std::unique_lock lock(mutex_);
        auto found = waiters_.find(id);
        if (found == waiters_.end()) {
            return;
        }
        auto handler = std::move(found->second);
        waiters_.erase(found);
        lock.unlock();
        complete(std::move(handler), std::make_exception_ptr(CancellationError()));
    }

    mutable std::mutex mutex_;
    bool done_ = false;
    std::uint64_t nextID_ = 0;
    std::map<std::uint64_t, Handler> waiters_;
};

// Waits until the list is released (or the waiting task is cancelled). Out of line, as every coroutine that
// is not a template: g++ emits an inline one in every translation unit that sees it.
Async<void> waitFor(std::shared_ptr<WaiterList> list);

// The executor a spawned task runs on. A task on the bare pool gets a strand of its own: its steps may run on
// any pool thread, and Task::cancel() must reach it between two steps, never beside one.
inline boost::asio::any_io_executor taskExecutor(boost::asio::any_io_executor executor)
{
    if (executor.target<boost::asio::thread_pool::executor_type>() != nullptr) {
        return boost::asio::make_strand(executor);
    }
    return executor;
}

} // namespace detail

// A piece of work started detached with spawn(). Copies share the same task.
template <typename T = void> class Task {
public:
    Task() = default;

    // Asks the task to stop: its sleeps wake with CancellationError and checkCancellation() throws.
    void cancel() const
    {
        if (!state_) {
            return;
        }
        state_->cancelRequested = true;
        boost::asio::post(state_->executor, [state = state_] {
            if (state->finished->isDone()) {
                return;
            }
            state->signal.emit(boost::asio::cancellation_type::terminal);
            // The emit may hand the cancellation on to the task's executor with a pointer into the signal, so
            // the state is kept until that hand-off has run.
            boost::asio::post(state->executor, [state] {});
        });
    }

    bool isFinished() const { return state_ && state_->finished->isDone(); }
    bool isCancelRequested() const { return state_ && state_->cancelRequested; }
    bool isValid() const { return state_ != nullptr; }

    // Waits for the task and returns its result, or rethrows its error.
    Async<T> value() const { return valueOf(state_); }

    // Waits for the task to end, whatever its outcome.
    Async<void> join() const { return detail::waitFor(state_->finished); }

    // The error the task ended with, if any (only meaningful once finished).
    std::exception_ptr error() const { return state_ ? state_->error : nullptr; }

    // The result of a finished task without waiting; rethrows its error. Only call once isFinished().
    T get() const
    {
        if (state_->error) {
            std::rethrow_exception(state_->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return *state_->value;
        }
    }

private:
    struct State;

    static Async<T> valueOf(std::shared_ptr<State> state)
    {
        co_await detail::waitFor(state->finished);
        if (state->error) {
            std::rethrow_exception(state->error);
        }
        if constexpr (!std::is_void_v<T>) {
            co_return *state->value;
        }
    }

    struct State {
        explicit State(boost::asio::any_io_executor ex)
            : executor(std::move(ex))
        {
        }
        boost::asio::any_io_executor executor;
        boost::asio::cancellation_signal signal;
        std::atomic<bool> cancelRequested { false };
        std::shared_ptr<detail::WaiterList> finished = std::make_shared<detail::WaiterList>();
        std::exception_ptr error;
        std::optional<detail::Stored<T>> value;
    };

    explicit Task(std::shared_ptr<State> state)
        : state_(std::move(state))
    {
    }

    // Starts the work detached. The completion handler depends on T alone, so asio's spawning code is
    // instantiated once for each result type, not once for each piece of work.
    static std::shared_ptr<State> start(boost::asio::any_io_executor executor, Async<T> work)
    {
        auto state = std::make_shared<State>(std::move(executor));
        auto slot = state->signal.slot();
        if constexpr (std::is_void_v<T>) {
            boost::asio::co_spawn(state->executor, std::move(work),
                boost::asio::bind_cancellation_slot(slot, [state](std::exception_ptr error) {
                    state->error = error;
                    state->finished->release();
                }));
        } else {
            boost::asio::co_spawn(state->executor, std::move(work),
                boost::asio::bind_cancellation_slot(slot, [state](std::exception_ptr error, T value) {
                    state->error = error;
                    if (!error) {
                        state->value.emplace(std::move(value));
                    }
                    state->finished->release();
                }));
        }
        return state;
    }

    template <typename Executor, typename Work>
    friend auto spawn(const Executor& executor, Work work) -> Task<detail::WorkValue<Work>>;

    std::shared_ptr<State> state_;
};

// Starts work detached on an executor (a SerialExecutor's, mainExecutor(), the pool) and returns its handle.
// Work is an Async<T>, or a callable returning Async<T> or a plain value; a callable is kept alive until
// done.
template <typename Executor, typename Work>
auto spawn(const Executor& executor, Work work) -> Task<detail::WorkValue<Work>>
{
    using Value = detail::WorkValue<Work>;
    return Task<Value>(Task<Value>::start(detail::taskExecutor(executor), detail::guarded(std::move(work))));
}

template <typename Work> auto spawn(const SerialExecutor& serial, Work work)
{
    return spawn(serial.executor(), std::move(work));
}

namespace detail {

// How a spawned Async<T> completes.
template <typename T> struct Outcome {
    using Signature = void(std::exception_ptr, T);
};
template <> struct Outcome<void> {
    using Signature = void(std::exception_ptr);
};

// Starts work on the target and completes the caller's handler with its outcome. The work is bound to a
// signal of our own, not to the caller's: asio would hand the caller's cancellation on to the target in a job
// holding a bare pointer into a signal that dies with the caller's handler, and the work's return may destroy
// it before that job runs. Our signal is kept by the job that emits it on the target and by one queued behind
// it there, which outlasts any job that emit queues in turn.
struct StartOn {
    boost::asio::any_io_executor target;

    template <typename Handler, typename T> void operator()(Handler handler, Async<T> work) const
    {
        auto callerSlot = boost::asio::get_associated_cancellation_slot(handler);
        if (!callerSlot.is_connected()) {
            boost::asio::co_spawn(target, std::move(work), std::move(handler));
            return;
        }
        auto forwarded = std::make_shared<boost::asio::cancellation_signal>();
        callerSlot.assign([forwarded, target = target](boost::asio::cancellation_type type) {
            boost::asio::dispatch(target, [forwarded, target, type] {
                forwarded->emit(type);
                boost::asio::post(target, [forwarded] {});
            });
        });
        boost::asio::co_spawn(target, std::move(work),
            boost::asio::bind_cancellation_slot(forwarded->slot(), std::move(handler)));
    }
};

} // namespace detail

namespace detail {

// The coroutine of runOn, made once for each result type: the work arrives already guarded.
template <typename T> Async<T> runGuardedOn(boost::asio::any_io_executor executor, Async<T> work)
{
    // Named, not temporaries of the co_await: g++ 12 destroys such temporaries twice.
    StartOn start { taskExecutor(std::move(executor)) };
    co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&,
        typename Outcome<T>::Signature>(start, boost::asio::use_awaitable, std::move(work));
}

} // namespace detail

// Runs work on another executor and resumes the caller on its own when the work is done. Cancellation of
// the caller reaches the work; its result or error comes back unchanged. Work for the bare pool runs on a
// strand of its own, so that the cancellation reaches it between two steps.
template <typename Executor, typename Work> Async<detail::WorkValue<Work>> runOn(Executor executor, Work work)
{
    return detail::runGuardedOn(boost::asio::any_io_executor(executor), detail::guarded(std::move(work)));
}

// An actor's operation enters its serial context: co_await enter(executor_, [this]() -> Async<T> { ... }).
template <typename Work> Async<detail::WorkValue<Work>> enter(const SerialExecutor& serial, Work work)
{
    return runOn(serial.executor(), std::move(work));
}

// Runs work on the Qt main thread: co_await onMain([&] { status.apply(phase); }).
template <typename Work> Async<detail::WorkValue<Work>> onMain(Work work)
{
    return runOn(mainExecutor(), std::move(work));
}

} // namespace tessary
