#pragma once

#include "Foundation/Async.h"

#include <boost/asio/any_completion_handler.hpp>

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace tessary {

// Lets one holder at a time have a download scope; waiters get it in the order they asked. A release hands
// the scope straight to the oldest waiter, so no newcomer can take it in between. Waiting never times out
// and is not ended by a cancellation.
class ScopeGate {
public:
    Async<void> acquire(std::string scope);
    void release(const std::string& scope);

    // The gate every downloader of the process shares.
    static ScopeGate& shared();

private:
    using Waiter = boost::asio::any_completion_handler<void()>;

    std::mutex mutex_;
    std::set<std::string> busy_;
    std::map<std::string, std::deque<Waiter>> waiters_;
};

} // namespace tessary
