#pragma once

#include "App/Permission.h"
#include "Dictation/DictationDiagnostics.h"
#include "Platform/Tray/MenuModel.h"

#include <functional>
#include <string_view>
#include <vector>

namespace tessary {

// What the blocker rows do when chosen, and whether a grant's repair rows are shown.
struct BlockerRowActions {
    std::function<void()> resumeOnboarding;
    std::function<void()> fixMicrophone;
    std::function<void()> fixAccessibility;
    std::function<void()> rearmHotkeys;
    std::function<void()> openModels;
    std::function<void(Permission)> repair;
    std::function<bool(Permission)> offersRepair;
};

// The tray menu's blocker section: the heading, then for every blocker its fix row, its indented detail
// row and, for a grant still off after its fix, the repair rows.
platform::MenuModel blockerSection(const std::vector<DictationDiagnostics::Blocker>& blockers,
    std::string_view headline, const BlockerRowActions& actions);

} // namespace tessary
