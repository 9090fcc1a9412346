#include "Foundation/Task.h"

namespace tessary::detail {

Async<void> waitFor(std::shared_ptr<WaiterList> list)
{
    // Operands of co_await are kept in named variables: g++ 12 may destroy temporaries there twice.
    auto initiation = [list](auto handler) { list->add(WaiterList::Handler(std::move(handler))); };
    co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void(std::exception_ptr)>(
        std::move(initiation), boost::asio::use_awaitable);
}

} // namespace tessary::detail
