#include "Pages/VocabularyView.h"

#include "App/AppState.h"
#include "Components/Binding.h"
#include "Components/KitText.h"
#include "Components/ToyButton.h"
#include "Components/WMTextField.h"
#include "Data/VocabStore.h"
#include "Foundation/Clock.h"
#include "Foundation/Strings.h"
#include "Pages/LibraryListCard.h"
#include "Pages/LibraryRowStack.h"
#include "Pages/VocabRowView.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tessary {

namespace {

icu::UnicodeString vocabularyFolded(std::string_view word)
{
    icu::UnicodeString text
        = icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<std::int32_t>(word.size())));
    text.foldCase(U_FOLD_CASE_DEFAULT);
    // One spelling typed in composed or decomposed form is one word.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* compose = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status)) {
        icu::UnicodeString composed = compose->normalize(text, status);
        if (U_SUCCESS(status)) {
            return composed;
        }
    }
    return text;
}

} // namespace

VocabularyView::VocabularyView(
    FrameTicker& ticker, AppState& state, VocabStore& store, Clock& clock, QWidget* parent)
    : KitContainer(parent)
    , state_(state)
    , store_(store)
    , clock_(clock)
    , ticker_(ticker)
    , empty_(new KitText(QStringLiteral("Add names and terms you want Tessary to spell correctly."),
          Typography::font(Typography::Family::inter, 12, Typography::regular, 0.2), Theme::muted(),
          KitText::Lines::wrap))
    , rows_(new LibraryRowStack(ticker))
{
    auto list = LibraryListCard::build(*new QVBoxLayout(this), state_, QStringLiteral("Vocabulary"),
        QStringLiteral("Names and words the models should always get right."), empty_, rows_);
    field_ = new WMTextField(ticker, QStringLiteral("Add a name or term"),
        Binding<QString>::of(
            this, &VocabularyView::draft, &VocabularyView::setDraft, &VocabularyView::draftChanged),
        [this] { add(); });
    addButton_ = new ToyButton(ticker, QStringLiteral("Add"), ToyButtonKind::primary);
    connect(addButton_, &QAbstractButton::clicked, this, &VocabularyView::add);
    list.addRow->addWidget(field_, 1, Qt::AlignVCenter);
    list.addRow->addWidget(addButton_, 0, Qt::AlignVCenter);

    connect(&store_, &VocabStore::rowsChanged, this, &VocabularyView::showRows);
    connect(&store_, &VocabStore::rowsChanged, list.emptyHolder,
        [this, emptyHolder = list.emptyHolder] { emptyHolder->setVisible(store_.rows().empty()); });
    list.emptyHolder->setVisible(store_.rows().empty());
    showRows();
}

bool VocabularyView::sameWord(std::string_view a, std::string_view b)
{
    return vocabularyFolded(a) == vocabularyFolded(b);
}

void VocabularyView::setDraft(QString draft)
{
    if (draft == draft_) {
        return;
    }
    draft_ = std::move(draft);
    Q_EMIT draftChanged();
}

void VocabularyView::add()
{
    std::string word = trimmed(draft_.toStdString());
    if (word.empty()) {
        return;
    }
    for (const VocabRow& row : store_.rows()) {
        if (sameWord(row.word, word)) {
            setDraft(QString());
            state_.showToast("Already in your vocabulary");
            return;
        }
    }
    std::vector<VocabRow> rows = store_.rows();
    rows.push_back(VocabRow { QUuid::createUuid(), word, clock_.wallNow(), {} });
    store_.setRows(std::move(rows));
    setDraft(QString());
    state_.actions().addVocabulary(word);
}

void VocabularyView::requestDelete(const VocabRow& row)
{
    state_.setConfirm(ConfirmRequest { QUuid::createUuid(), "Remove \u201C" + row.word + "\u201D?",
        "You can always add it back later.", "Remove", ToyButtonKind::danger,
        [&store = store_, &state = state_, id = row.id] {
            store.remove(id);
            state.actions().removeVocabulary(id);
        } });
}

void VocabularyView::requestDeleteOf(const QUuid& id)
{
    const std::vector<VocabRow>& rows = store_.rows();
    auto found = std::find_if(rows.begin(), rows.end(), [&id](const VocabRow& row) { return row.id == id; });
    if (found != rows.end()) {
        requestDelete(*found);
    }
}

void VocabularyView::showRows()
{
    const std::vector<VocabRow>& rows = store_.rows();
    std::vector<QUuid> ids;
    for (const VocabRow& row : rows) {
        ids.push_back(row.id);
    }
    auto now = clock_.wallNow();
    auto isLast = [&rows](std::size_t index) { return index + 1 == rows.size(); };
    rows_->place(
        ids,
        [&](std::size_t index) {
            auto* view = new VocabRowView(ticker_, [this, id = rows[index].id] { requestDeleteOf(id); });
            view->setRow(rows[index], isLast(index), now);
            return view;
        },
        [&](QWidget* widget, std::size_t index) {
            static_cast<VocabRowView*>(widget)->setRow(rows[index], isLast(index), now);
        });
}

} // namespace tessary
