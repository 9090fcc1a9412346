#include "WordmereEngine/Cleanup/WordListDiagnostic.h"

namespace wordmere {

std::string WordListDiagnostic::message() const
{
    if (!problem.empty()) {
        return list + ": empty: " + problem;
    }
    return list + ": " + std::to_string(count) + " words from " + path;
}

} // namespace wordmere
