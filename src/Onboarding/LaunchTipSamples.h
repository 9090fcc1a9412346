#pragma once

#include "Data/DictationEntry.h"

#include <QString>

#include <array>
#include <chrono>

namespace tessary {

// The sample texts of the tip demos. Every person named is made up.
namespace LaunchTipSamples {

// A short e-mail as dictated: lower case, unpunctuated, with fillers.
const QString& raw();
// The same e-mail polished.
const QString& clean();
// The grapheme clusters of raw(): what the selection sweep counts.
int rawClusterCount();
// The length in UTF-16 units of the first `clusters` grapheme clusters of `text`.
int clusterPrefixLength(const QString& text, int clusters);

// The three paragraphs of the meeting transcript.
const std::array<QString, 3>& meeting();

// The three history entries, newest first, on the day that starts at `dayStart`.
std::array<DictationEntry, 3> history(std::chrono::system_clock::time_point dayStart);

} // namespace LaunchTipSamples

} // namespace tessary
