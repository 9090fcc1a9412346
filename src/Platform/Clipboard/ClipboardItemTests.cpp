#include "Platform/Clipboard/ClipboardItem.h"
#include "Platform/Clipboard/ClipboardTextTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary::platform {
namespace {

TEST(ClipboardItemTests, PromisedTextIsProducedForEachReadUnderEveryTextType)
{
    ClipboardItem item;
    item.setData("app.tessary.paste-transaction", "TOKEN");
    int requests = 0;
    ClipboardRequestor seen;
    item.promiseText([&](const ClipboardRequestor& requestor) {
        ++requests;
        seen = requestor;
        return std::string("hello");
    });
    EXPECT_EQ(requests, 0) << "nothing is produced before someone reads";

    const ClipboardRequestor reader { 42, 4242 };
    ClipboardSnapshot content = item.contentFor(reader);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(seen, reader);
    ASSERT_EQ(content.representations.size(), 1 + clipboardTextTypes.size());
    EXPECT_EQ(content.representations[0].data, "TOKEN");
    for (std::size_t index = 0; index < clipboardTextTypes.size(); ++index) {
        EXPECT_EQ(content.representations[index + 1].type, clipboardTextTypes[index]);
        EXPECT_EQ(content.representations[index + 1].data, "hello");
    }
}

TEST(ClipboardItemTests, ItemFromSnapshotOffersExactlyTheSnapshot)
{
    ClipboardSnapshot snapshot { { { "UTF8_STRING", "a", {}, 8 },
        { "image/png", std::string("\x89PNG\0\xff", 6), {}, 8 },
        { "x-special", std::string(8, '\1'), "INTEGER", 32 } } };
    ClipboardItem item = ClipboardItem::fromSnapshot(snapshot);
    EXPECT_FALSE(item.promisesText());
    EXPECT_EQ(item.contentFor({}), snapshot);
}

TEST(ClipboardItemTests, SettingATypeAgainReplacesIt)
{
    ClipboardItem item;
    item.setData("text/html", "<b>old</b>");
    item.setData("text/html", "<b>new</b>");
    ASSERT_EQ(item.representations().size(), 1u);
    EXPECT_EQ(item.find("text/html")->data, "<b>new</b>");
    EXPECT_EQ(item.find("text/rtf"), nullptr);
}

} // namespace
} // namespace tessary::platform
