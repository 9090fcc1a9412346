#include "Insertion/InsertionVerifier.h"

namespace tessary {

InsertionVerifier::InsertionVerifier(
    platform::AccessibilityClient& accessibility, platform::Workspace& workspace)
    : accessibility_(accessibility)
    , reader_(accessibility)
    , classifier_(accessibility, reader_)
    , locator_(accessibility, workspace, classifier_)
    , capture_(accessibility, locator_, reader_, classifier_)
    , matcher_(accessibility, locator_, reader_, classifier_)
    , continuity_(accessibility, locator_, matcher_, reader_, classifier_)
    , readback_(matcher_, reader_, classifier_)
    , selection_(accessibility, locator_, matcher_, reader_, classifier_, continuity_)
    , manualAccessibility_(accessibility)
    , treeLog_(accessibility, reader_)
{
}

bool InsertionVerifier::isFrontmost(std::int32_t processID)
{
    if (processID < 1) {
        return false;
    }
    auto frontmost = locator_.frontmostApplication();
    return frontmost && frontmost->processID == processID;
}

} // namespace tessary
