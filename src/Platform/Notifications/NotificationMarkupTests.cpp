#include "Platform/Notifications/NotificationMarkup.h"

#include <gtest/gtest.h>

namespace tessary::platform {
namespace {

TEST(NotificationMarkupTest, EscapesMarkupCharacters)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "plain text", "plain text" },
        { "<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;" },
        { "<a href=\"x\">link</a>", "&lt;a href=&quot;x&quot;&gt;link&lt;/a&gt;" },
        { "Tom & Jerry's", "Tom &amp; Jerry&apos;s" },
        { "&amp;", "&amp;amp;" },
        { "Grüße ✓", "Grüße ✓" },
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(notificationMarkupEscaped(testCase.text), testCase.expected) << testCase.text;
    }
}

} // namespace
} // namespace tessary::platform
