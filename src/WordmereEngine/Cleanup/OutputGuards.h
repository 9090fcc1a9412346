#pragma once

#include "WordmereEngine/Cleanup/GuardResult.h"
#include "WordmereEngine/Cleanup/NegationScan.h"
#include "WordmereEngine/Cleanup/PolarityFlip.h"
#include "WordmereEngine/CleanupLevel.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <cstdint>
#include <string>
#include <string_view>

// The checks between the language model and the caller. When a check finds the output damaged (a number,
// negation, length, repetition, currency sign or code fence the input does not account for), the caller's
// fallback text comes back exactly as given with one fallback tag; otherwise the output comes back with the
// narrow repairs of OutputRepairs.h applied. English ("en" exactly) gets every check, any other language the
// language-neutral ones. Pure functions, safe on any thread.
//
// Word tokens are the runs of an ASCII letter followed by ASCII letters and apostrophes (' and ’),
// lower-cased.
namespace wordmere::OutputGuards {

// The full guard run. An empty output for an input that is not blank is lost text in every language and at
// every level, and falls back as a truncation. The category is accepted and not consulted.
GuardResult applyGuards(std::string_view modelInput, std::string_view modelOutput, TextCategory category,
    TextStyle style, std::string_view fallback, CleanupLevel cleanup, std::string_view lang);

// applyGuards for English, the text alone.
std::string apply(std::string_view modelInput, std::string_view modelOutput, TextCategory category,
    TextStyle style, std::string_view fallback, CleanupLevel cleanup);

NegationScan negatedVerbs(std::string_view text);

// The first watched word («need», «send», «ready», …), in the watch list's order, that both texts hold and
// that is negated in one and not in the other.
PolarityFlip polarityFlip(std::string_view input, std::string_view output);

// Whether an output is suspiciously shorter than an input of more than eleven space-separated words, by the
// cleanup level and whether the input corrects itself («scratch that», «I mean», …).
bool truncationSuspect(std::string_view input, std::string_view output, CleanupLevel cleanup);

// Whether the output repeats a block of n tokens that the input does not repeat.
bool duplicateBlock(std::string_view input, std::string_view output, std::int32_t n);

} // namespace wordmere::OutputGuards
