#pragma once

#include <QString>
#include <QWidget>

namespace tessary {

class OnboardingWrappedText;

// One example rule under the replacements card, for reading only: the quoted phrase in a fixed column, an
// arrow, and the replacement wrapping over as many lines as it needs.
class ReplacementExample final : public QWidget {
    Q_OBJECT

public:
    static constexpr int triggerColumn = 135;
    static constexpr int spacing = 10;

    ReplacementExample(const QString& trigger, const QString& expansion, QWidget* parent = nullptr);

    OnboardingWrappedText* trigger() const { return trigger_; }
    OnboardingWrappedText* expansion() const { return expansion_; }

private:
    OnboardingWrappedText* trigger_;
    OnboardingWrappedText* expansion_;
};

} // namespace tessary
