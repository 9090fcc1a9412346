#pragma once

#include "Foundation/Async.h"
#include "Insertion/AppContext.h"

#include <cstdint>
#include <string>

namespace tessary {

// A way of delivering text into a target: by typed keys or by a clipboard paste. Runs on the main thread.
class TextInserter {
public:
    virtual ~TextInserter() = default;

    // Delivers `text` into the target of `context`, replacing `replacingSelectionOfLength` UTF-16 units of
    // the captured selection (0 at a caret). Throws TextInsertionError, or CancellationError.
    virtual Async<void> insert(std::string text, AppContext context, std::int64_t replacingSelectionOfLength)
        = 0;
};

} // namespace tessary
