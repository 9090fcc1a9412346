#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SegmentedModelDelivery.h"
#include "Platform/Http/UrlLoadingError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessary {
namespace {

using SegmentError = SegmentedArtifactDownload::SegmentError;
using UrlCode = platform::UrlLoadingError::Code;

TEST(SegmentedModelDeliveryCopy, EveryFailureGetsItsSentence)
{
    struct Case {
        std::exception_ptr error;
        std::string sentence;
    };
    const std::string interrupted = "Connection interrupted \u2014 press Retry to resume the download";
    const Case cases[] = {
        { std::make_exception_ptr(platform::UrlLoadingError(UrlCode::timedOut)),
            "Connection timed out \u2014 press Retry to resume the download" },
        { std::make_exception_ptr(platform::UrlLoadingError(UrlCode::networkConnectionLost)), interrupted },
        { std::make_exception_ptr(platform::UrlLoadingError(UrlCode::notConnectedToInternet)), interrupted },
        { std::make_exception_ptr(platform::UrlLoadingError(UrlCode::cannotConnectToHost)), interrupted },
        { std::make_exception_ptr(platform::UrlLoadingError(UrlCode::cannotFindHost)), interrupted },
        { std::make_exception_ptr(platform::UrlLoadingError(UrlCode::dnsLookupFailed)), interrupted },
        { std::make_exception_ptr(platform::UrlLoadingError(UrlCode::secureConnectionFailed)),
            platform::UrlLoadingError::sentence(UrlCode::secureConnectionFailed) },
        { std::make_exception_ptr(SegmentError::badStatus(503)),
            "Model server unavailable \u2014 press Retry to continue where it stopped" },
        { std::make_exception_ptr(SegmentError::badStatus(429)),
            "Model server unavailable \u2014 press Retry to continue where it stopped" },
        { std::make_exception_ptr(SegmentError::badStatus(403)), "Server returned 403" },
        { std::make_exception_ptr(SegmentError::shortRead(1, 5, 10)),
            "Connection interrupted \u2014 press Retry to continue where it stopped" },
        { std::make_exception_ptr(SegmentError::insufficientDisk(1 << 30)),
            SegmentError::insufficientDisk(1 << 30).what() },
        { std::make_exception_ptr(SegmentError::rangeNotHonored()), "Server didn't honor the range request" },
        { std::make_exception_ptr(std::runtime_error("disk on fire")), "disk on fire" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SegmentedModelDelivery::failureCopy(c.error), c.sentence);
    }
}

} // namespace
} // namespace tessary
