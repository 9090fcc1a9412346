#include "Pages/CategoryStyleCard.h"

#include "Components/SegControl.h"
#include "Components/SettingsRow.h"
#include "Theme/ThemeMetrics.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace tessary {

namespace {

QString categoryCardText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList categoryCardItems(const std::vector<WritingStyle>& options)
{
    QStringList items;
    for (WritingStyle style : options) {
        items.append(categoryCardText(rawValue(style)));
    }
    return items;
}

QMargins categoryCardPadding()
{
    using M = Theme::Metrics;
    return { static_cast<int>(M::cardPadH), static_cast<int>(M::cardPadV), static_cast<int>(M::cardPadH),
        static_cast<int>(M::cardPadV) };
}

} // namespace

CategoryStyleCard::CategoryStyleCard(FrameTicker& ticker, const AppState& state, AppCategory category,
    WritingStyle selection, std::function<void(WritingStyle)> onSelect, std::vector<WritingStyle> options,
    QWidget* parent)
    : ToyCard(categoryCardPadding(), 0, parent)
    , category_(category)
    , selection_(selection)
    , onSelect_(std::move(onSelect))
    , options_(std::move(options))
{
    // Writing the binding changes no selection: the card shows what the state holds. The write only
    // tells which segment was picked, since the control reports the selection it reads back.
    Binding<int> segment { [this] { return selectedSegment(); },
        [this](int index) { pickedSegment_ = index; },
        [this](QObject* context, std::function<void()> changed) {
            return connect(this, &CategoryStyleCard::selectionChanged, context, std::move(changed));
        } };
    segments_ = new SegControl(ticker, categoryCardItems(options_), std::move(segment), [this](int) {
        std::optional<int> picked = std::exchange(pickedSegment_, std::nullopt);
        if (picked && *picked >= 0 && *picked < static_cast<int>(options_.size())) {
            onSelect_(options_[static_cast<std::size_t>(*picked)]);
        }
    });
    row_ = new SettingsRow(state, categoryCardText(rawValue(category_)), subLine(category_), true, segments_);
    addContent(row_);
}

void CategoryStyleCard::setSelection(WritingStyle selection)
{
    if (selection == selection_) {
        return;
    }
    selection_ = selection;
    Q_EMIT selectionChanged();
}

int CategoryStyleCard::selectedSegment() const
{
    auto found = std::find(options_.begin(), options_.end(), selection_);
    return found == options_.end() ? 0 : static_cast<int>(found - options_.begin());
}

QString CategoryStyleCard::subLine(AppCategory category)
{
    switch (category) {
    case AppCategory::messaging:
        return QString::fromUtf8("Messages · WhatsApp · Telegram · Signal · Discord · Slack");
    case AppCategory::mail:
        return QString::fromUtf8("Mail · Outlook · Spark");
    case AppCategory::docs:
        return QString::fromUtf8("Pages · Word · Notion · Obsidian · Notes");
    case AppCategory::social:
        return QString::fromUtf8("X · Threads · Bluesky");
    }
    return {};
}

} // namespace tessary
