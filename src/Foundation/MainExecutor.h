#pragma once

#include <boost/asio/execution.hpp>
#include <boost/asio/execution_context.hpp>

#include <memory>
#include <utility>

namespace tessary {

namespace detail {
struct MainJob {
    virtual ~MainJob() = default;
    virtual void run() = 0;
};

template <typename F> struct MainJobOf final : MainJob {
    explicit MainJobOf(F&& f)
        : function(std::move(f))
    {
    }
    void run() override { function(); }
    F function;
};

// Posts a job onto the Qt event loop of the application's main thread. Thread-safe.
void postToMainLoop(std::unique_ptr<MainJob> job);
bool onMainThread();
boost::asio::execution_context& mainContext();
} // namespace detail

// An asio executor that runs work on the Qt main thread, one job per event-loop turn, in posting order.
class MainExecutor {
public:
    template <typename F> void execute(F&& f) const
    {
        using Function = std::decay_t<F>;
        detail::postToMainLoop(std::make_unique<detail::MainJobOf<Function>>(Function(std::forward<F>(f))));
    }

    boost::asio::execution_context& query(boost::asio::execution::context_t) const noexcept
    {
        return detail::mainContext();
    }

    static constexpr boost::asio::execution::blocking_t::never_t query(
        boost::asio::execution::blocking_t) noexcept
    {
        return boost::asio::execution::blocking.never;
    }

    MainExecutor require(boost::asio::execution::blocking_t::never_t) const noexcept { return *this; }

    friend bool operator==(const MainExecutor&, const MainExecutor&) noexcept { return true; }
    friend bool operator!=(const MainExecutor&, const MainExecutor&) noexcept { return false; }
};

inline MainExecutor mainExecutor()
{
    return {};
}

// True on the thread of the Qt application object.
inline bool isMainThread()
{
    return detail::onMainThread();
}

} // namespace tessary
