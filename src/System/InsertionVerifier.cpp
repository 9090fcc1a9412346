#include "System/InsertionVerifier.h"

namespace tessary {

InsertionVerifier::InsertionVerifier(
    platform::AccessibilityClient& accessibility, platform::Workspace& workspace)
    : reader_(accessibility)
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

} // namespace tessary
