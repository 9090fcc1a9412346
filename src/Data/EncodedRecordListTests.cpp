#include "Data/EncodedRecordList.h"
#include "Data/SessionRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tessary {
namespace {

// Histories whose records differ in every way a record can: unicode, escapes and line breaks in the texts,
// optional keys present and absent, stars, raw-born entries, fractional durations and millisecond dates.
std::vector<SessionRecord> variedRecords(int count)
{
    static const std::vector<std::string> texts = { "Send the budget to Ana.", "Grüße aus Köln — “quoted” ✓",
        "line one\nline two\ttabbed \\ \"escaped\"", "", "emoji 🎉 and CJK 漢字", "um so yeah" };
    std::vector<SessionRecord> records;
    auto start = std::chrono::system_clock::time_point(std::chrono::milliseconds(1772719629123));
    for (int i = 0; i < count; ++i) {
        SessionRecord record;
        record.id = QUuid::createUuid();
        record.date = start - std::chrono::milliseconds(i * 60'007);
        record.durationSec = 0.25 * (i % 41);
        record.polished = texts[std::size_t(i) % texts.size()];
        record.raw = i % 3 == 0 ? record.polished : "um " + record.polished;
        record.wordCount = i % 13;
        record.starred = i % 7 == 0;
        record.isRawBorn = i % 5 == 0;
        if (i % 2 == 0) {
            record.storageID = "2026-03-05_14-07-39_" + std::to_string(i);
        }
        if (i % 4 == 1) {
            record.polishPath = "modelRan";
        }
        if (i % 9 == 2) {
            record.source = "selection";
        }
        records.push_back(std::move(record));
    }
    return records;
}

class EncodedRecordListHistories : public ::testing::TestWithParam<int> { };

TEST_P(EncodedRecordListHistories, EncodesExactlyAsTheWholeDocumentDump)
{
    auto records = variedRecords(GetParam());
    EncodedRecordList<SessionRecord> encoded;
    EXPECT_EQ(encoded.encode(sharedEach(records)), nlohmann::json(records).dump(2));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EncodedRecordListHistories, ::testing::Values(0, 1, 2, 10000));

TEST(EncodedRecordList, AfterChangesTheTextStillMatchesAFreshDump)
{
    auto records = variedRecords(50);
    EncodedRecordList<SessionRecord> encoded;
    encoded.encode(sharedEach(records));
    records[3].starred = !records[3].starred;
    records[10].polished = "changed in place";
    records.erase(records.begin() + 20);
    records.insert(records.begin(), variedRecords(1).front());
    records.push_back(records[5]);
    EXPECT_EQ(encoded.encode(sharedEach(records)), nlohmann::json(records).dump(2));
    EXPECT_EQ(encoded.encode({}), "[]");
    EXPECT_EQ(encoded.encode(sharedEach(records)), nlohmann::json(records).dump(2));
}

// A record that counts how often it is encoded.
struct CountedRecord {
    QUuid id = QUuid::createUuid();
    std::string text;
    friend bool operator==(const CountedRecord&, const CountedRecord&) = default;
};

int countedEncodings = 0;

void to_json(nlohmann::json& json, const CountedRecord& record)
{
    ++countedEncodings;
    json = { { "text", record.text } };
}

TEST(EncodedRecordList, EncodesOnlyRecordsThatChangedOrAreNew)
{
    std::vector<CountedRecord> records(100);
    EncodedRecordList<CountedRecord> encoded;
    countedEncodings = 0;
    encoded.encode(sharedEach(records));
    ASSERT_EQ(countedEncodings, 100);

    countedEncodings = 0;
    records[40].text = "edited";
    records.insert(records.begin(), CountedRecord { .text = "new" });
    auto text = encoded.encode(sharedEach(records));
    EXPECT_EQ(countedEncodings, 2);

    EXPECT_EQ(text, nlohmann::json(records).dump(2));
    countedEncodings = 0;
    // A record removed and then added back is encoded again: only the last call's records are kept.
    auto removed = records.back();
    records.pop_back();
    encoded.encode(sharedEach(records));
    records.push_back(removed);
    auto readded = encoded.encode(sharedEach(records));
    EXPECT_EQ(countedEncodings, 1);
    EXPECT_EQ(readded, nlohmann::json(records).dump(2));
}

TEST(EncodedRecordList, TwoRecordsUnderOneIdentifierAreEachEncodedByContent)
{
    CountedRecord first { .text = "first" };
    CountedRecord second { .id = first.id, .text = "second" };
    std::vector<CountedRecord> records { first, second };
    EncodedRecordList<CountedRecord> encoded;
    encoded.encode(sharedEach(records));
    std::swap(records[0], records[1]);
    EXPECT_EQ(encoded.encode(sharedEach(records)), nlohmann::json(records).dump(2));
}

// A record that counts how often it is compared.
struct ComparedRecord {
    QUuid id = QUuid::createUuid();
    std::string text;
    friend bool operator==(const ComparedRecord& left, const ComparedRecord& right)
    {
        ++comparisons;
        return left.id == right.id && left.text == right.text;
    }
    static inline int comparisons = 0;
};

void to_json(nlohmann::json& json, const ComparedRecord& record)
{
    json = { { "text", record.text } };
}

TEST(EncodedRecordList, TheSameSharedRecordHandedAgainIsNotCompared)
{
    auto records = sharedEach(std::vector<ComparedRecord>(3));
    EncodedRecordList<ComparedRecord> encoded;
    auto first = encoded.encode(records);
    ComparedRecord::comparisons = 0;
    EXPECT_EQ(encoded.encode(records), first);
    EXPECT_EQ(ComparedRecord::comparisons, 0);

    // An equal copy is compared once, and its text is kept.
    records[1] = std::make_shared<const ComparedRecord>(*records[1]);
    EXPECT_EQ(encoded.encode(records), first);
    EXPECT_EQ(ComparedRecord::comparisons, 1);
}

TEST(EncodedRecordList, InvalidTextThrowsAndLeavesTheCacheUsable)
{
    auto records = variedRecords(3);
    EncodedRecordList<SessionRecord> encoded;
    encoded.encode(sharedEach(records));
    auto broken = records;
    broken[1].raw = "\xff\xfe not UTF-8";
    EXPECT_THROW(encoded.encode(sharedEach(broken)), nlohmann::json::type_error);
    EXPECT_EQ(encoded.encode(sharedEach(records)), nlohmann::json(records).dump(2));
    // A new record whose encoding throws leaves an empty slot under its identifier, filled by the next call.
    auto added = records;
    added.push_back(variedRecords(1).front());
    auto brokenNew = added;
    brokenNew.back().raw = "\xff not UTF-8";
    EXPECT_THROW(encoded.encode(sharedEach(brokenNew)), nlohmann::json::type_error);
    EXPECT_EQ(encoded.encode(sharedEach(added)), nlohmann::json(added).dump(2));
}

} // namespace
} // namespace tessary
