#include "Pages/LibraryPages.h"

#include "Components/PageFactory.h"
#include "Pages/HistoryView.h"
#include "Pages/HomeView.h"
#include "Pages/ReplacementsView.h"
#include "Pages/VocabularyView.h"

namespace tessary {

void LibraryPages::install(
    PageFactory& pages, VocabStore& vocabulary, ReplacementStore& replacements, AudioExtractor& extractor)
{
    pages.setBuilder(Pane::home, [&extractor](const PageInputs& inputs) {
        return std::make_unique<HomeView>(inputs.ticker, inputs.state, inputs.clock, extractor);
    });
    pages.setBuilder(Pane::history, [&extractor](const PageInputs& inputs) {
        return std::make_unique<HistoryView>(inputs.ticker, inputs.state, inputs.clock, extractor);
    });
    pages.setBuilder(Pane::vocabulary, [&vocabulary](const PageInputs& inputs) {
        return std::make_unique<VocabularyView>(inputs.ticker, inputs.state, vocabulary, inputs.clock);
    });
    pages.setBuilder(Pane::replacements, [&replacements](const PageInputs& inputs) {
        return std::make_unique<ReplacementsView>(inputs.ticker, inputs.state, replacements);
    });
}

} // namespace tessary
