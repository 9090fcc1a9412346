#include "Gallery/Gallery.h"
#include "support/TemporaryFolder.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tessary {
namespace {

bool isOneColour(const QImage& image)
{
    QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

TEST(GalleryProgram, WritesEveryItemAsAPictureOfItsSize)
{
    testing::TemporaryFolder folder("tessary-gallery");
    QString out = QString::fromStdString((folder.path() / "pictures").string());
    QProcess gallery;
    gallery.start(QStringLiteral(TESSARY_BINARY_DIR "/tessary-gallery"), { out });
    ASSERT_TRUE(gallery.waitForFinished(120000));
    ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();

    Gallery all = Gallery::withAllItems();
    const auto& items = all.items();
    ASSERT_FALSE(items.empty());
    for (const GalleryItem& item : items) {
        QImage image(out + "/" + QString::fromStdString(item.name) + ".png");
        ASSERT_FALSE(image.isNull()) << item.name;
        EXPECT_EQ(image.size(), item.size) << item.name;
        EXPECT_FALSE(isOneColour(image)) << item.name;
    }
}

TEST(GalleryProgram, WithoutAFolderItSaysHowToUseIt)
{
    QProcess gallery;
    gallery.start(QStringLiteral(TESSARY_BINARY_DIR "/tessary-gallery"), {});
    ASSERT_TRUE(gallery.waitForFinished(60000));
    EXPECT_EQ(gallery.exitCode(), 2);
    EXPECT_TRUE(gallery.readAllStandardError().startsWith("usage: tessary-gallery OUTDIR"));
}

TEST(GalleryItems, NamesAreUnique)
{
    std::set<std::string> names;
    Gallery all = Gallery::withAllItems();
    for (const auto& item : all.items()) {
        EXPECT_TRUE(names.insert(item.name).second) << item.name;
    }
}

} // namespace
} // namespace tessary
