#include "WordmereEngine/Cleanup/FixedRegex.h"

#include <mutex>

namespace wordmere {

namespace {

struct FailureLog {
    std::mutex mutex;
    std::vector<icu::UnicodeString> patterns;
};

FailureLog& failureLog()
{
    static FailureLog log;
    return log;
}

} // namespace

FixedRegex::FixedRegex(const icu::UnicodeString& pattern, RegexOptions options)
    : regex_(Regex::compile(pattern, options))
{
    if (!regex_) {
        FailureLog& log = failureLog();
        const std::lock_guard lock(log.mutex);
        log.patterns.push_back(pattern);
    }
}

std::vector<icu::UnicodeString> FixedRegex::failures()
{
    FailureLog& log = failureLog();
    const std::lock_guard lock(log.mutex);
    return log.patterns;
}

} // namespace wordmere
