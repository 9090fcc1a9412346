#pragma once

#include "App/InsertMethod.h"
#include "Foundation/Async.h"
#include "Insertion/AppContext.h"

#include <functional>
#include <optional>
#include <string>

namespace tessary {

// Where a finished text leaves the dictation: delivery into the target, the paste's delivery feedback, and
// the copy of a target's selection. Main thread only.
class TakeDelivery {
public:
    using Delivered = std::function<void()>;
    using DeliveryDoubted = std::function<void(const std::string&)>;

    virtual ~TakeDelivery() = default;

    // Delivers the text into the context's target; throws TextInsertionError when it cannot.
    virtual Async<void> insert(std::string text, InsertMethod method, AppContext context) = 0;
    // Called right after a paste shortcut was posted; empty clears it.
    virtual void setOnDelivered(Delivered callback) = 0;
    // Called with the text when a paste is found not to have arrived, possibly after insert() returned.
    virtual void setOnDeliveryDoubted(DeliveryDoubted callback) = 0;
    // The target's selection copied through the clipboard, none when nothing was copied; throws
    // TextInsertionError when the copy cannot be completed.
    virtual Async<std::optional<std::string>> copySelectedText(AppContext context) = 0;
};

} // namespace tessary
