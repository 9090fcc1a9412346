#pragma once

#include "Data/RecordingLayout.h"

namespace tessary {

// Once per launch, empties the texts of diagnostics written before every record was redacted: ledger lines
// are rewritten redacted (lines that do not decode are dropped), and meta files that still hold a transcript
// are rewritten redacted. Failures leave the file as it was.
namespace LegacyDiagnosticsRedactor {

void redact(const RecordingLayout& layout);

} // namespace LegacyDiagnosticsRedactor

} // namespace tessary
