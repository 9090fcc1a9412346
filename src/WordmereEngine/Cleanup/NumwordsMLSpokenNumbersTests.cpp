#include "WordmereEngine/Cleanup/NumwordsML.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"
#include "WordmereEngine/Cleanup/WordmerePipeline.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace wordmere {
namespace {

using namespace utf8_texts;

// One line of the table that tests/make_spoken_numbers.py writes: the values a sentence speaks in number
// words, and whether each of them must come out as digits.
struct SpokenNumberCase {
    std::string lang;
    std::vector<std::int64_t> values;
    bool must = false;
    std::string sentence;
};

std::vector<std::string> spokenNumberFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) {
        fields.push_back(field);
    }
    return fields;
}

std::vector<std::int64_t> spokenNumberValues(const std::string& field)
{
    std::vector<std::int64_t> values;
    std::istringstream stream(field);
    for (std::int64_t value = 0; stream >> value;) {
        values.push_back(value);
    }
    return values;
}

const std::vector<SpokenNumberCase>& spokenNumberCases()
{
    static const std::vector<SpokenNumberCase> cases = [] {
        std::vector<SpokenNumberCase> read;
        std::ifstream file(TESSARY_SPOKEN_NUMBERS);
        for (std::string line; std::getline(file, line);) {
            const std::vector<std::string> fields = spokenNumberFields(line);
            if (fields.size() == 4) {
                read.push_back({ fields[0], spokenNumberValues(fields[1]), fields[2] == "must", fields[3] });
            }
        }
        return read;
    }();
    return cases;
}

// The integers written in digits in a text, a group separator (space or full stop before three digits) read
// as part of its number: «1.234 €» holds 1234, «kl. 05:30» holds 5 and 30.
std::vector<std::int64_t> writtenNumbers(const std::string& text)
{
    static const std::optional<Regex> separator = Regex::compile(u"(?<=\\d)[ .](?=\\d{3}(?:\\D|$))");
    static const std::optional<Regex> digits = Regex::compile(u"\\d+");
    const icu::UnicodeString joined = RegexUtil::replaceTemplate(u(text), separator, u"");
    std::vector<std::int64_t> numbers;
    for (const RegexMatch& match : digits->allMatches(joined).value_or(std::vector<RegexMatch> {})) {
        numbers.push_back(std::stoll(utf8(match.text())));
    }
    return numbers;
}

bool spokenHolds(const SpokenNumberCase& c, std::int64_t number)
{
    return std::find(c.values.begin(), c.values.end(), number) != c.values.end();
}

// Every number of the output is one that the sentence speaks.
::testing::AssertionResult holdsOnlySpokenNumbers(const SpokenNumberCase& c, const std::string& output)
{
    for (std::int64_t number : writtenNumbers(output)) {
        if (!spokenHolds(c, number)) {
            return ::testing::AssertionFailure()
                << c.lang << ": «" << c.sentence << "» gives «" << output << "», which holds " << number;
        }
    }
    return ::testing::AssertionSuccess();
}

// The digitized sentences of the table, in its order, worked out once for the tests that read them.
const std::vector<std::string>& digitizedCases()
{
    static const std::vector<std::string> outputs = [] {
        std::vector<std::string> digitized;
        for (const SpokenNumberCase& c : spokenNumberCases()) {
            digitized.push_back(utf8(NumwordsML::digitizeNumbers(u(c.sentence), c.lang)));
        }
        return digitized;
    }();
    return outputs;
}

TEST(NumwordsMLSpokenNumbers, TheTableHoldsSentencesOfEveryLanguage)
{
    for (const char* lang : { "sv", "de", "es", "fr", "pt" }) {
        EXPECT_TRUE(std::any_of(spokenNumberCases().begin(), spokenNumberCases().end(),
            [lang](const SpokenNumberCase& c) { return c.lang == lang && !c.values.empty(); }))
            << lang;
    }
}

TEST(NumwordsMLSpokenNumbers, DigitizedSentencesHoldNoNumberButTheOneSpoken)
{
    for (std::size_t i = 0; i < spokenNumberCases().size(); ++i) {
        EXPECT_TRUE(holdsOnlySpokenNumbers(spokenNumberCases()[i], digitizedCases()[i]));
    }
}

TEST(NumwordsMLSpokenNumbers, WellFormedNumberWordsComeOutAsDigits)
{
    for (std::size_t i = 0; i < spokenNumberCases().size(); ++i) {
        const SpokenNumberCase& c = spokenNumberCases()[i];
        if (!c.must) {
            continue;
        }
        const std::string& output = digitizedCases()[i];
        const std::vector<std::int64_t> written = writtenNumbers(output);
        for (std::int64_t value : c.values) {
            EXPECT_NE(std::find(written.begin(), written.end(), value), written.end())
                << c.lang << ": «" << c.sentence << "» gives «" << output << "», without " << value;
        }
    }
}

TEST(NumwordsMLSpokenNumbers, DigitizingTwiceEqualsDigitizingOnce)
{
    for (std::size_t i = 0; i < spokenNumberCases().size(); ++i) {
        const SpokenNumberCase& c = spokenNumberCases()[i];
        const std::string& once = digitizedCases()[i];
        EXPECT_EQ(utf8(NumwordsML::digitizeNumbers(u(once), c.lang)), once)
            << c.lang << ": «" << c.sentence << "»";
    }
}

// The pipeline digitizes before and after the model and runs the shared passes between: none of them may
// write another number either.
TEST(NumwordsMLSpokenNumbers, ThePipelineWritesNoNumberButTheOneSpoken)
{
    const WordmerePipeline pipeline({});
    for (const SpokenNumberCase& c : spokenNumberCases()) {
        EXPECT_TRUE(holdsOnlySpokenNumbers(
            c, pipeline.deterministicOnly(c.sentence, TextCategory::other, TextStyle::casual, c.lang)));
    }
}

} // namespace
} // namespace wordmere
