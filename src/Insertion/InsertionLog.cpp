#include "Insertion/InsertionLog.h"

#include <fmt/format.h>

namespace tessary {

const Logger& insertionLog()
{
    static const Logger log("wordmere", "dictation");
    return log;
}

std::string joinedRoles(const std::vector<std::string>& roleDescriptor)
{
    return fmt::format("{}", fmt::join(roleDescriptor, "+"));
}

} // namespace tessary
