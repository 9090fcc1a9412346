#include "Foundation/Runtime.h"

#include <algorithm>

namespace tessary {

namespace {
unsigned poolSize()
{
    return std::max(2u, std::thread::hardware_concurrency());
}
} // namespace

Runtime& Runtime::shared()
{
    static Runtime runtime;
    return runtime;
}

Runtime::Runtime()
    : pool_(poolSize())
    , timerWork_(std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
          timers_.get_executor()))
    , timerThread_([this] { timers_.run(); })
{
}

Runtime::~Runtime()
{
    timerWork_.reset();
    timers_.stop();
    timerThread_.join();
    pool_.stop();
    pool_.join();
}

boost::asio::any_io_executor Runtime::poolExecutor()
{
    return pool_.get_executor();
}

} // namespace tessary
