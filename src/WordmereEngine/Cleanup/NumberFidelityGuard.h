#pragma once

#include "WordmereEngine/UnicodeStringHash.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

// Whether a model's output holds numbers that its input does not account for. English inputs are read for
// every value they can stand for (digits, number words, ordinals, «and a half», decades and spoken years);
// other languages are compared by their integers of three or more digits. Pure functions, safe on any thread.
namespace wordmere::NumberFidelityGuard {

// Lower-case English words and their values.
using NumberWordValues = std::unordered_map<icu::UnicodeString, std::int64_t, UnicodeStringHash>;

// «one» to «twenty», the tens, «hundred», «thousand» and «million»; no «zero».
const NumberWordValues& wordVal();
// «first» to «twentieth», and «thirtieth».
const NumberWordValues& ordVal();
// «twenties» to «nineties».
const NumberWordValues& decades();

// The numbers of the output that the input does not account for, each as written in the output (a comma
// after it included), in output order, one entry per occurrence. The minutes of a clock time («10:30») are
// not checked.
std::vector<icu::UnicodeString> suspectNumbers(
    const icu::UnicodeString& input, const icu::UnicodeString& output);

// True exactly when the output has no suspect number.
bool checkNumbers(const icu::UnicodeString& input, const icu::UnicodeString& output);

// Every value an English text can be read as: its numbers in digits, both parts of a clock time, and the
// values of its runs of number words. A value that is not finite is left out.
std::set<double> inputValues(const icu::UnicodeString& text);

// The integers of a text in another language, written in digits or spoken (read by NumwordsML), thousands
// separators removed. A number too long for 64 bits is left out.
std::set<std::int64_t> valueSetML(const icu::UnicodeString& text, std::string_view lang);

// The first integer of three or more digits in the output that the input lacks; nothing when there is none.
// Shorter numbers, and numbers too long for 64 bits, are never reported.
std::optional<icu::UnicodeString> numberFidelityML(
    const icu::UnicodeString& input, const icu::UnicodeString& output, std::string_view lang);

} // namespace wordmere::NumberFidelityGuard
