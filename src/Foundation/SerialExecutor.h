#pragma once

#include "Foundation/Runtime.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/strand.hpp>

#include <string>

namespace tessary {

// The serial context of an actor: a strand over the shared pool. Operations of one actor never run at the
// same time; while one awaits, another may run (re-entry at suspension points).
class SerialExecutor {
public:
    explicit SerialExecutor(std::string label = {})
        : strand_(boost::asio::make_strand(Runtime::shared().pool()))
        , label_(std::move(label))
    {
    }

    boost::asio::any_io_executor executor() const { return strand_; }
    const std::string& label() const { return label_; }
    bool runningInThisThread() const { return strand_.running_in_this_thread(); }

private:
    boost::asio::strand<boost::asio::thread_pool::executor_type> strand_;
    std::string label_;
};

} // namespace tessary
