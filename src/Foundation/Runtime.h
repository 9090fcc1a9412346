#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <memory>
#include <thread>

namespace tessary {

// The process-wide execution resources: the worker pool under every actor's strand, and one thread that
// runs the timers of SteadyClock.
class Runtime {
public:
    static Runtime& shared();

    boost::asio::any_io_executor poolExecutor();
    boost::asio::thread_pool& pool() { return pool_; }
    boost::asio::io_context& timerContext() { return timers_; }

    ~Runtime();

private:
    Runtime();

    boost::asio::thread_pool pool_;
    boost::asio::io_context timers_;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> timerWork_;
    std::thread timerThread_;
};

} // namespace tessary
