#pragma once

#include <string>

namespace tessary {

class AppState;

// The models page's "Report issue": a bug-report draft naming what failed, ending where the user goes on
// typing, shown on the Report a bug page.
namespace ModelsBugReport {

std::string speechMessage(const std::string& failure);
std::string tierMessage(const std::string& tierName, const std::string& failure);
// Replaces the state's draft with a bug report of this message and opens the Report a bug page.
void file(AppState& state, std::string message);

} // namespace ModelsBugReport

} // namespace tessary
