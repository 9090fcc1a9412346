#pragma once

#include "Foundation/Async.h"
#include "Foundation/Completion.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace tessary {

// An unbounded channel of events with one consumer at a time. Copies share the same stream. Sending never
// blocks and is safe from any thread; next() yields the events in sending order, then nullopt once finished.
template <typename T> class AsyncStream {
public:
    AsyncStream()
        : state_(std::make_shared<State>())
    {
    }

    // Appends an event; ignored after finish().
    void send(T value) const
    {
        std::unique_lock lock(state_->mutex);
        if (state_->finished) {
            return;
        }
        if (state_->waiter) {
            auto waiter = std::move(*state_->waiter);
            state_->waiter.reset();
            lock.unlock();
            detail::complete(std::move(waiter), std::exception_ptr(), std::optional<T>(std::move(value)));
            return;
        }
        state_->buffer.push_back(std::move(value));
    }

    // Ends the stream: buffered events are still delivered, then next() yields nullopt.
    void finish() const
    {
        std::unique_lock lock(state_->mutex);
        state_->finished = true;
        if (state_->waiter) {
            auto waiter = std::move(*state_->waiter);
            state_->waiter.reset();
            lock.unlock();
            detail::complete(std::move(waiter), std::exception_ptr(), std::optional<T>());
        }
    }

    // The next event, or nullopt when the stream has finished. Throws CancellationError when the waiting
    // task is cancelled; the stream itself stays usable.
    Async<std::optional<T>> next() const
    {
        return boost::asio::async_initiate<const boost::asio::use_awaitable_t<>,
            void(std::exception_ptr, std::optional<T>)>(
            [state = state_](auto handler) { wait(state, Handler(std::move(handler))); },
            boost::asio::use_awaitable);
    }

    std::size_t bufferedCount() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->buffer.size();
    }

private:
    using Handler = boost::asio::any_completion_handler<void(std::exception_ptr, std::optional<T>)>;

    struct State {
        std::mutex mutex;
        std::deque<T> buffer;
        bool finished = false;
        std::optional<Handler> waiter;
        std::uint64_t waitID = 0;
    };

    static void wait(const std::shared_ptr<State>& state, Handler handler)
    {
        std::unique_lock lock(state->mutex);
        if (!state->buffer.empty() || state->finished) {
            std::optional<T> value;
            if (!state->buffer.empty()) {
                value.emplace(std::move(state->buffer.front()));
                state->buffer.pop_front();
            }
            lock.unlock();
            detail::complete(std::move(handler), std::exception_ptr(), std::move(value));
            return;
        }
        auto slot = boost::asio::get_associated_cancellation_slot(handler);
        auto id = ++state->waitID;
        state->waiter.emplace(std::move(handler));
        if (slot.is_connected()) {
            slot.assign([weak = std::weak_ptr<State>(state), id](boost::asio::cancellation_type) {
                auto state = weak.lock();
                if (!state) {
                    return;
                }
                std::unique_lock lock(state->mutex);
                if (!state->waiter || state->waitID != id) {
                    return;
                }
                auto waiter = std::move(*state->waiter);
                state->waiter.reset();
                lock.unlock();
                detail::complete(
                    std::move(waiter), std::make_exception_ptr(CancellationError()), std::optional<T>());
            });
        }
    }

    std::shared_ptr<State> state_;
};

} // namespace tessary
