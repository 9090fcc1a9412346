#include "Pages/ModelsBugReport.h"

#include "App/AppState.h"

namespace tessary::ModelsBugReport {

std::string speechMessage(const std::string& failure)
{
    return "Speech model download issue\nError: " + failure + "\nWhat I was doing: ";
}

std::string tierMessage(const std::string& tierName, const std::string& failure)
{
    return "Model download issue: " + tierName + "\nError: " + failure + "\nWhat I was doing: ";
}

void file(AppState& state, std::string message)
{
    FeedbackModel& draft = state.bugReportDraft();
    draft.setKindIndex(1);
    draft.setMessage(std::move(message));
    state.setPane(Pane::reportBug);
}

} // namespace tessary::ModelsBugReport
