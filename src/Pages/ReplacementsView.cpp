#include "Pages/ReplacementsView.h"

#include "App/AppState.h"
#include "Components/Binding.h"
#include "Components/KitText.h"
#include "Components/ToyButton.h"
#include "Components/WMTextField.h"
#include "Data/ReplacementStore.h"
#include "Foundation/Strings.h"
#include "Pages/LibraryListCard.h"
#include "Pages/LibraryRowStack.h"
#include "Pages/ReplacementRowView.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

ReplacementsView::ReplacementsView(
    FrameTicker& ticker, AppState& state, ReplacementStore& store, QWidget* parent)
    : KitContainer(parent)
    , state_(state)
    , store_(store)
    , ticker_(ticker)
    , empty_(new KitText(QStringLiteral("No replacements yet. For example, say \u201Cmy LinkedIn\u201D "
                                        "\u2192 paste your profile link."),
          Typography::font(Typography::Family::inter, 12, Typography::regular, 0.2), Theme::muted(),
          KitText::Lines::wrap))
    , rows_(new LibraryRowStack(ticker))
{
    auto list = LibraryListCard::build(*new QVBoxLayout(this), state_, QStringLiteral("Replacements"),
        QStringLiteral("Say a trigger phrase, type the expansion."), empty_, rows_);
    triggerField_ = new WMTextField(ticker, QStringLiteral("Say this\u2026"),
        Binding<QString>::of(this, &ReplacementsView::trigger, &ReplacementsView::setTrigger,
            &ReplacementsView::triggerChanged),
        [] {});
    expansionField_ = new WMTextField(ticker, QStringLiteral("Type this \u2014 text, a link, anything"),
        Binding<QString>::of(this, &ReplacementsView::expansion, &ReplacementsView::setExpansion,
            &ReplacementsView::expansionChanged),
        [this] { add(); });
    addButton_ = new ToyButton(ticker, QStringLiteral("Add"), ToyButtonKind::primary);
    connect(addButton_, &QAbstractButton::clicked, this, &ReplacementsView::add);
    auto* arrow = new KitText(QStringLiteral("\u2192"),
        Typography::font(Typography::Family::inter, 13, Typography::regular), Theme::muted());
    list.addRow->addWidget(triggerField_, 1, Qt::AlignVCenter);
    list.addRow->addWidget(arrow, 0, Qt::AlignVCenter);
    list.addRow->addWidget(expansionField_, 1, Qt::AlignVCenter);
    list.addRow->addWidget(addButton_, 0, Qt::AlignVCenter);

    connect(&store_, &ReplacementStore::rowsChanged, this, &ReplacementsView::showRows);
    connect(&store_, &ReplacementStore::rowsChanged, list.emptyHolder,
        [this, emptyHolder = list.emptyHolder] { emptyHolder->setVisible(store_.rows().empty()); });
    list.emptyHolder->setVisible(store_.rows().empty());
    showRows();
}

void ReplacementsView::setTrigger(QString trigger)
{
    if (trigger == trigger_) {
        return;
    }
    trigger_ = std::move(trigger);
    Q_EMIT triggerChanged();
}

void ReplacementsView::setExpansion(QString expansion)
{
    if (expansion == expansion_) {
        return;
    }
    expansion_ = std::move(expansion);
    Q_EMIT expansionChanged();
}

void ReplacementsView::add()
{
    std::string trigger = trimmed(trigger_.toStdString());
    if (trigger.empty()) {
        return;
    }
    std::vector<ReplacementRow> rows = store_.rows();
    rows.push_back(ReplacementRow { QUuid::createUuid(), trigger, trimmed(expansion_.toStdString()), true });
    store_.setRows(std::move(rows));
    setTrigger(QString());
    setExpansion(QString());
    state_.showToast("Added");
}

void ReplacementsView::toggle(const ReplacementRow& row)
{
    std::vector<ReplacementRow> rows = store_.rows();
    auto found = std::find_if(
        rows.begin(), rows.end(), [&row](const ReplacementRow& stored) { return stored.id == row.id; });
    if (found == rows.end()) {
        return;
    }
    found->enabled = !found->enabled;
    store_.setRows(std::move(rows));
}

void ReplacementsView::requestDelete(const ReplacementRow& row)
{
    state_.setConfirm(ConfirmRequest { QUuid::createUuid(), "Remove \u201C" + row.trigger + "\u201D?",
        "You can always add it back later.", "Remove", ToyButtonKind::danger,
        [&store = store_, &state = state_, id = row.id] {
            store.remove(id);
            state.showToast("Removed");
        } });
}

const ReplacementRow* ReplacementsView::stored(const QUuid& id) const
{
    const std::vector<ReplacementRow>& rows = store_.rows();
    auto found
        = std::find_if(rows.begin(), rows.end(), [&id](const ReplacementRow& row) { return row.id == id; });
    return found == rows.end() ? nullptr : &*found;
}

void ReplacementsView::showRows()
{
    const std::vector<ReplacementRow>& rows = store_.rows();
    std::vector<QUuid> ids;
    for (const ReplacementRow& row : rows) {
        ids.push_back(row.id);
    }
    auto isLast = [&rows](std::size_t index) { return index + 1 == rows.size(); };
    rows_->place(
        ids,
        [&](std::size_t index) {
            QUuid id = rows[index].id;
            auto* view = new ReplacementRowView(
                ticker_,
                [this, id] {
                    if (const ReplacementRow* row = stored(id)) {
                        toggle(*row);
                    }
                },
                [this, id] {
                    if (const ReplacementRow* row = stored(id)) {
                        requestDelete(*row);
                    }
                });
            view->setRow(rows[index], isLast(index));
            return view;
        },
        [&](QWidget* widget, std::size_t index) {
            static_cast<ReplacementRowView*>(widget)->setRow(rows[index], isLast(index));
        });
}

} // namespace tessary
