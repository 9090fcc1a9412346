#pragma once

#include "Data/DictationEntry.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

class QTextDocument;

namespace tessary {

// What a dictation row shows of its entry, derived afresh from it on every draw: the text block's layout,
// the meta line and the flip control's texts.
namespace DictationRowText {

inline const QColor diffAdd { 6, 118, 71 };
inline const QColor diffDel { 180, 35, 24 };

struct StateText {
    QString text;
    QColor color;
};

struct FlipTexts {
    QString help;
    QString accessibilityLabel;
};

// The cleanup model did not run for the take.
bool modelSkipped(const DictationEntry& entry);
bool isSelectionTake(const DictationEntry& entry);

// The text block laid out at `width`: the clean text, the raw text, the word diff or the before/after view.
std::unique_ptr<QTextDocument> textBlock(const DictationEntry& entry, double width);

// "HH:mm · N WORDS · " and "TEXT · " for a selection take, before the state text.
QString metaText(const DictationEntry& entry);
StateText stateText(const DictationEntry& entry);
// The meta line's tooltip; empty unless the model was skipped.
QString metaHelp(const DictationEntry& entry);

// The flip's help and label; none for a raw-born entry whose texts are equal.
std::optional<FlipTexts> flipTexts(const DictationEntry& entry);

} // namespace DictationRowText

} // namespace tessary
