#include "Speech/TarArchiveCheck.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(TarArchiveCheck, FindsMembersThatLeaveTheFolder)
{
    struct Case {
        const char* line;
        std::optional<std::string> unsafe;
    };
    const Case cases[] = {
        { "drwxr-xr-x 0/0 0 2026-01-01 00:00 model/", std::nullopt },
        { "-rw-r--r-- 0/0 12 2026-01-01 00:00 model/file name.bin", std::nullopt },
        { "-rw-r--r-- 0/0 12 2026-01-01 00:00 ../x", "../x" },
        { "-rw-r--r-- 0/0 12 2026-01-01 00:00 model/../../x", "model/../../x" },
        { "-rw-r--r-- 0/0 12 2026-01-01 00:00 /etc/passwd", "/etc/passwd" },
        { "lrwxrwxrwx 0/0 0 2026-01-01 00:00 model/link -> other.bin", std::nullopt },
        { "lrwxrwxrwx 0/0 0 2026-01-01 00:00 model/link -> ../model/other.bin", std::nullopt },
        { "lrwxrwxrwx 0/0 0 2026-01-01 00:00 model/link -> ../../etc", "model/link" },
        { "lrwxrwxrwx 0/0 0 2026-01-01 00:00 model/link -> /etc/passwd", "model/link" },
        { "hrw-r--r-- 0/0 0 2026-01-01 00:00 model/copy link to model/file", std::nullopt },
        { "hrw-r--r-- 0/0 0 2026-01-01 00:00 model/copy link to ../outside", "model/copy" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TarArchiveCheck::unsafeMemberOf(c.line), c.unsafe) << c.line;
    }
}

} // namespace
} // namespace tessary
