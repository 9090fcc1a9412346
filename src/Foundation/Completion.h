#pragma once

#include "Foundation/Runtime.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/prefer.hpp>

#include <tuple>
#include <utility>

namespace tessary::detail {

// Completes a stored handler on its own executor (where its coroutine lives), never inline.
template <typename Signature, typename... Args>
void complete(boost::asio::any_completion_handler<Signature> handler, Args&&... args)
{
    auto executor
        = boost::asio::prefer(boost::asio::get_associated_executor(handler, Runtime::shared().poolExecutor()),
            boost::asio::execution::blocking.never);
    executor.execute([handler = std::move(handler),
                         arguments = std::make_tuple(std::forward<Args>(args)...)]() mutable {
        std::apply([&](auto&&... values) { std::move(handler)(std::move(values)...); }, std::move(arguments));
    });
}

} // namespace tessary::detail
