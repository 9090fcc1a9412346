#pragma once

#include "WordmereEngine/Cleanup/RepairResult.h"
#include "WordmereEngine/Cleanup/WordLookup.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Narrow repairs of a language model's output that passed the output guards, each comparing the output with
// the model's input and tagging every change: a space after the "@" of an address, a name spelled otherwise
// than the input spelled it, an ordinary word turned into a near-miss, a garbled word, a lower-case "i" and a
// doubled ordinal suffix.
//
// Words are the runs of an ASCII letter followed by ASCII letters and apostrophes (' and ’); lengths and edit
// distances count user-perceived characters. Distinct words are visited in the order they first occur.
namespace wordmere::OutputGuards {

// «name@ example.com» → «name@example.com»; tag "email_space_repair".
RepairResult emailSpaceRepair(std::string_view text);

// Proper nouns of the input enforced in the output: a different case («helsinki» → «Helsinki», tag
// "name_case:helsinki->Helsinki») or a close spelling («Helsinky», tag "name_fix:Helsinky->Helsinki").
RepairResult nameRepair(std::string_view input, std::string_view output);

// An output word that is no dictionary word but close to a word of the input becomes that word
// («quartely» → «quarterly», tag "word_fix:quartely->quarterly"). Off with an empty dictionary.
RepairResult wordRepair(std::string_view input, std::string_view output);
RepairResult wordRepair(std::string_view input, std::string_view output, const WordLookup& dictionary);

// An output word of five or more characters that is neither in the input nor in the dictionary becomes the
// one input word that resembles it; tag "garble_fix:…->…". Off with an empty dictionary.
RepairResult garbleRepair(std::string_view input, std::string_view output);
RepairResult garbleRepair(std::string_view input, std::string_view output, const WordLookup& dictionary);

// A lone «i» before whitespace, ",", ".", "!", "?", "'", ";", ":" or the end becomes «I»; tag "bare_i".
RepairResult bareIRepair(std::string_view text);

// «21stst» → «21st», «12thnd» → «12th»; tag "ordinal_fix".
RepairResult ordinalFix(std::string_view text);

// The capitalised words of the input that are not the first word of their sentence, are at least three
// characters long and are no common capitalised word («Monday», «Thanks»).
std::set<std::string> inputProperNouns(std::string_view input);
// The pieces of the text between the matches of the pattern; the whole text when it does not compile.
std::vector<std::string> splitRegex(std::string_view text, std::string_view pattern);

bool editLE1(std::string_view a, std::string_view b);
bool editLE2(std::string_view a, std::string_view b);
// Whether the text has an upper-case character and no lower-case one.
bool isAllCaps(std::string_view text);
std::int32_t commonPrefix(std::string_view a, std::string_view b);
// Whether the lower-case word, or its stem without one inflection suffix, is a dictionary word.
bool inDictInfl(std::string_view word, const WordLookup& dictionary);

} // namespace wordmere::OutputGuards
