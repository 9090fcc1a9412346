#pragma once

#include "App/InsertMethod.h"
#include "Foundation/Async.h"
#include "Insertion/AppContext.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/TextInserter.h"

#include <cstdint>
#include <string>

namespace tessary {

// The single door through which a finished text leaves the application. At delivery it checks that the
// application where the dictation started is still in front (and, when the delivery must replace a
// selection, that the selection is exactly as captured), spaces the text at the edges of a caret and hands
// it to the paste or the keystroke inserter. Web content, Electron applications and the opaque target are
// always pasted; a window target whose terminal has no clipboard paste key is always typed into.
// Field-level checks are the inserters' own. Keeps no state between calls; main thread only.
class TextInsertionCoordinator {
public:
    TextInsertionCoordinator(InsertionVerifier& verifier, TextInserter& paste, TextInserter& type);

    // Delivers `text` into `context`'s target by `method` where the target allows it. Throws
    // TextInsertionError (targetUnavailable from its own checks) and passes on whatever the inserter throws.
    Async<void> insert(std::string text, InsertMethod method, AppContext context);

private:
    void checkTarget(const AppContext& context);
    bool typesInto(InsertMethod method, const AppContext& context);
    static std::int64_t replacedSelectionLength(const AppContext& context);
    static std::string adjustedForCaret(std::string text, const AppContext& context);

    InsertionVerifier& verifier_;
    TextInserter& paste_;
    TextInserter& type_;
};

} // namespace tessary
