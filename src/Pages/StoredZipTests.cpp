#include "Pages/ExportError.h"
#include "Pages/StoredZip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessary {
namespace {

std::uint32_t le(const std::string& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int index = size - 1; index >= 0; --index) {
        value = value << 8 | std::uint8_t(bytes.at(offset + std::size_t(index)));
    }
    return value;
}

// The fields of one header of the archive that the stored, undated, comment-free form fixes.
struct Header {
    std::uint32_t method;
    std::uint32_t flags;
    std::uint32_t time;
    std::uint32_t date;
    std::uint32_t crc;
    std::uint32_t compressedSize;
    std::uint32_t size;
    std::string name;
    std::uint32_t extraLength;
    std::uint32_t commentLength;
    std::uint32_t localOffset;
};

// Walks the archive from its end record: every central header, and the local header each points at.
struct Layout {
    std::vector<Header> local;
    std::vector<Header> central;
    std::uint32_t entries = 0;
    std::uint32_t archiveCommentLength = 0;
};

Layout layoutOf(const std::string& zip)
{
    Layout layout;
    auto end = zip.size() - 22;
    EXPECT_EQ(le(zip, end, 4), 0x06054B50u);
    layout.entries = le(zip, end + 10, 2);
    layout.archiveCommentLength = le(zip, end + 20, 2);
    auto offset = std::size_t(le(zip, end + 16, 4));
    for (std::uint32_t index = 0; index < layout.entries; ++index) {
        EXPECT_EQ(le(zip, offset, 4), 0x02014B50u);
        auto nameLength = le(zip, offset + 28, 2);
        Header central { le(zip, offset + 10, 2), le(zip, offset + 8, 2), le(zip, offset + 12, 2),
            le(zip, offset + 14, 2), le(zip, offset + 16, 4), le(zip, offset + 20, 4),
            le(zip, offset + 24, 4), zip.substr(offset + 46, nameLength), le(zip, offset + 30, 2),
            le(zip, offset + 32, 2), le(zip, offset + 42, 4) };
        offset += 46 + nameLength + central.extraLength + central.commentLength;
        auto local = std::size_t(central.localOffset);
        EXPECT_EQ(le(zip, local, 4), 0x04034B50u);
        layout.local.push_back({ le(zip, local + 8, 2), le(zip, local + 6, 2), le(zip, local + 10, 2),
            le(zip, local + 12, 2), le(zip, local + 14, 4), le(zip, local + 18, 4), le(zip, local + 22, 4),
            zip.substr(local + 30, le(zip, local + 26, 2)), le(zip, local + 28, 2), 0, central.localOffset });
        layout.central.push_back(central);
    }
    return layout;
}

std::string dataOf(const std::string& zip, const Header& local)
{
    return zip.substr(local.localOffset + 30 + local.name.size() + local.extraLength, local.size);
}

TEST(StoredZip, EntriesAreStoredInOrderWithTheFixedDateAndNoExtras)
{
    std::vector<StoredZip::Entry> entries { { "first.txt", "one" }, { "dir/second.xml", "<a/>" },
        { "third", std::string(1000, 'x') } };
    auto zip = StoredZip::archive(entries);
    auto layout = layoutOf(zip);

    ASSERT_EQ(layout.entries, 3u);
    EXPECT_EQ(layout.archiveCommentLength, 0u);
    std::uint32_t expectedOffset = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        SCOPED_TRACE(entries[index].name);
        for (const auto& header : { layout.local[index], layout.central[index] }) {
            EXPECT_EQ(header.name, entries[index].name);
            EXPECT_EQ(header.method, 0u);
            EXPECT_EQ(header.flags, 0u);
            EXPECT_EQ(header.time, StoredZip::dosTime);
            EXPECT_EQ(header.date, 0x5C21u);
            EXPECT_EQ(header.size, entries[index].data.size());
            EXPECT_EQ(header.compressedSize, entries[index].data.size());
            EXPECT_EQ(header.extraLength, 0u);
            EXPECT_EQ(header.commentLength, 0u);
        }
        EXPECT_EQ(layout.central[index].crc, layout.local[index].crc);
        // Local entries follow each other without data descriptors.
        EXPECT_EQ(layout.local[index].localOffset, expectedOffset);
        expectedOffset += 30 + std::uint32_t(entries[index].name.size() + entries[index].data.size());
        EXPECT_EQ(dataOf(zip, layout.local[index]), entries[index].data);
    }
}

TEST(StoredZip, CrcIsTheStandardOneAndZeroForNoData)
{
    auto layout = layoutOf(StoredZip::archive({ { "check", "123456789" }, { "empty", "" } }));
    ASSERT_EQ(layout.entries, 2u);
    EXPECT_EQ(layout.local[0].crc, 0xCBF43926u);
    EXPECT_EQ(layout.local[1].crc, 0u);
    EXPECT_EQ(layout.local[1].size, 0u);
    EXPECT_EQ(layout.local[1].compressedSize, 0u);
}

TEST(StoredZip, LongestNameFits)
{
    std::string zip;
    try {
        zip = StoredZip::archive({ { std::string(65535, 'n'), "data" } });
    } catch (const ExportError& error) {
        FAIL() << error.detail();
    }
    auto layout = layoutOf(zip);
    ASSERT_EQ(layout.entries, 1u);
    EXPECT_EQ(layout.local[0].name.size(), 65535u);
}

TEST(StoredZip, WhatTheClassicFormCannotHoldFailsWithAnError)
{
    struct Row {
        const char* label;
        std::vector<StoredZip::Entry> entries;
    };
    std::vector<Row> rows;
    rows.push_back({ "no entry", {} });
    rows.push_back({ "name of 65,536 bytes", { { std::string(65536, 'n'), "" } } });
    rows.push_back({ "65,535 entries", std::vector<StoredZip::Entry>(65535) });
    rows.push_back({ "duplicate names", { { "same", "a" }, { "same", "b" } } });
    for (std::size_t index = 0; index < rows[2].entries.size(); ++index) {
        rows[2].entries[index].name = std::to_string(index);
    }
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        try {
            StoredZip::archive(row.entries);
            ADD_FAILURE() << "no error";
        } catch (const ExportError& error) {
            EXPECT_EQ(error.errorCase(), ExportError::Case::packageWritingFailed);
            EXPECT_EQ(error.message(), "The DOCX package couldn't be written.");
            EXPECT_FALSE(error.detail().empty());
        }
    }
}

} // namespace
} // namespace tessary
