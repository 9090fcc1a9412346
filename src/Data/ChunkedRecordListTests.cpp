#include "Data/ChunkedRecordList.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tessary {
namespace {

struct Numbered {
    int number = 0;

    friend bool operator==(const Numbered&, const Numbered&) = default;
};

using List = ChunkedRecordList<Numbered>;
using Model = SharedRecords<Numbered>;

std::shared_ptr<const Numbered> numbered(int number)
{
    return std::make_shared<const Numbered>(Numbered { number });
}

Model counting(int count)
{
    Model records;
    for (int number = 0; number < count; ++number) {
        records.push_back(numbered(number));
    }
    return records;
}

std::vector<int> numbers(const Model& records)
{
    std::vector<int> numbers;
    for (const auto& record : records) {
        numbers.push_back(record->number);
    }
    return numbers;
}

// The splice found by walking both lists record by record from each end, the way it reads by hand.
List::Splice spliceByHand(const Model& earlier, const Model& later)
{
    auto shorter = std::min(earlier.size(), later.size());
    std::size_t head = 0;
    while (head < shorter && *earlier[head] == *later[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < shorter - head && *earlier[earlier.size() - 1 - tail] == *later[later.size() - 1 - tail]) {
        ++tail;
    }
    return { head, earlier.size() - head - tail, later.size() - tail };
}

// One change made to the list and to a plain vector alike, chosen at random: most of them additions at the
// front, as takes come in, the others anywhere. Numbers are drawn from a few, so that equal records abound.
void changeBoth(List& list, Model& model, std::mt19937& generator, int numbersDrawn)
{
    auto record = numbered(int(generator() % unsigned(numbersDrawn)));
    auto anywhere = model.empty() ? 0 : std::size_t(generator() % model.size());
    switch (model.empty() ? 0 : generator() % 6) {
    case 0:
    case 1:
    case 2:
        list.insert(0, record);
        model.insert(model.begin(), record);
        break;
    case 3: {
        auto at = std::size_t(generator() % (model.size() + 1));
        list.insert(at, record);
        model.insert(model.begin() + std::ptrdiff_t(at), record);
        break;
    }
    case 4:
        list.replace(anywhere, record);
        model[anywhere] = record;
        break;
    default:
        list.erase(anywhere);
        model.erase(model.begin() + std::ptrdiff_t(anywhere));
        break;
    }
}

TEST(ChunkedRecordList, HoldsTheRecordsInOrderThroughEveryKindOfChange)
{
    for (int start : { 0, 1, 255, 256, 257, 1000 }) {
        std::mt19937 generator { unsigned(start) };
        Model model = counting(start);
        List list(model);
        for (int step = 0; step < 1500; ++step) {
            changeBoth(list, model, generator, 1 << 20);
            ASSERT_EQ(list.size(), model.size()) << start << " step " << step;
            ASSERT_EQ(list.empty(), model.empty());
        }
        EXPECT_EQ(list.flattened(), model) << start;
        for (std::size_t index = 0; index < model.size(); index += 7) {
            EXPECT_EQ(list[index], model[index]) << start << " at " << index;
        }
        auto from = model.size() / 3;
        auto to = model.size() - model.size() / 4;
        EXPECT_EQ(list.slice(from, to),
            Model(model.begin() + std::ptrdiff_t(from), model.begin() + std::ptrdiff_t(to)));
    }
}

TEST(ChunkedRecordList, ACopyKeepsItsRecordsWhileTheOriginalChanges)
{
    auto records = counting(600);
    List list(records);
    auto copy = list;
    for (int number = 0; number < 300; ++number) {
        list.insert(0, numbered(-number));
    }
    list.replace(400, numbered(-1000));
    list.erase(899);
    list.erase(0);
    EXPECT_EQ(copy.flattened(), records);
    EXPECT_EQ(list.size(), 898u);
}

TEST(ChunkedRecordList, SpliceFromAnEarlierCopyKeepsTheLongestSharedEnds)
{
    struct Case {
        const char* name;
        std::function<void(List&)> change;
        List::Splice splice;
    };
    const Case cases[] = {
        { "unchanged", [](List&) {}, { 600, 0, 600 } },
        { "one added at the front", [](List& list) { list.insert(0, numbered(-1)); }, { 0, 0, 1 } },
        { "one added at the end", [](List& list) { list.insert(600, numbered(-1)); }, { 600, 0, 601 } },
        { "one added where two chunks meet", [](List& list) { list.insert(256, numbered(-1)); },
            { 256, 0, 257 } },
        { "one replaced", [](List& list) { list.replace(10, numbered(-1)); }, { 10, 1, 11 } },
        { "one replaced by an equal record", [](List& list) { list.replace(300, numbered(300)); },
            { 600, 0, 600 } },
        { "the first removed", [](List& list) { list.erase(0); }, { 0, 1, 0 } },
        { "the last removed", [](List& list) { list.erase(599); }, { 599, 1, 599 } },
        { "more added at the front than a chunk holds",
            [](List& list) {
                for (int number = 0; number < 300; ++number) {
                    list.insert(0, numbered(-number - 1));
                }
            },
            { 0, 0, 300 } },
        { "one added at the front and one changed far behind",
            [](List& list) {
                list.insert(0, numbered(-1));
                list.replace(500, numbered(-2));
            },
            { 0, 500, 501 } },
        { "emptied",
            [](List& list) {
                while (!list.empty()) {
                    list.erase(0);
                }
            },
            { 0, 600, 0 } },
    };
    for (const auto& test : cases) {
        List earlier(counting(600));
        auto later = earlier;
        test.change(later);
        EXPECT_EQ(later.spliceFrom(earlier), test.splice) << test.name;
    }
    EXPECT_EQ(List(counting(3)).spliceFrom(List()), (List::Splice { 0, 0, 3 }));

    // A record added at the end of the first chunk, equal to the two that open the second: the starts share
    // a run into the second chunk, which the ends share whole, so the ends may claim only part of it.
    auto records = counting(600);
    records[256] = numbered(-5);
    records[257] = numbered(-5);
    List earlier(records);
    auto later = earlier;
    later.insert(256, numbered(-5));
    EXPECT_EQ(later.spliceFrom(earlier), (List::Splice { 258, 0, 259 }));
}

// Many records equal to one another, so that the two ends could claim the same records and a chunk shared
// at the end reaches back into the run the starts share.
TEST(ChunkedRecordList, SpliceFromAnEarlierCopyTurnsItIntoTheLaterOne)
{
    for (int numbersDrawn : { 1, 2, 5, 1 << 20 }) {
        std::mt19937 generator { unsigned(numbersDrawn) };
        Model model;
        for (int number = 0; number < 700; ++number) {
            model.push_back(numbered(int(generator() % unsigned(numbersDrawn))));
        }
        List list(model);
        for (int round = 0; round < 200; ++round) {
            auto earlier = list;
            auto earlierModel = model;
            for (auto changes = generator() % 4; changes-- > 0;) {
                changeBoth(list, model, generator, numbersDrawn);
            }
            auto splice = list.spliceFrom(earlier);
            ASSERT_EQ(splice, spliceByHand(earlierModel, model)) << numbersDrawn << " round " << round;
            auto spliced = earlierModel;
            spliced.erase(spliced.begin() + std::ptrdiff_t(splice.at),
                spliced.begin() + std::ptrdiff_t(splice.at + splice.removed));
            auto put = list.slice(splice.at, splice.putEnd);
            spliced.insert(spliced.begin() + std::ptrdiff_t(splice.at), put.begin(), put.end());
            ASSERT_EQ(numbers(spliced), numbers(model)) << numbersDrawn << " round " << round;
        }
    }
}

} // namespace
} // namespace tessary
