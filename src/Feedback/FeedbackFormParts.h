#pragma once

class QHBoxLayout;
class QWidget;

namespace tessary {

class FeedbackModel;
class FrameTicker;
class KitText;
class SegControl;
class WMTextField;

// The controls that the feedback window's form and the Report-a-bug page share, each bound to a model.
namespace FeedbackFormParts {

// The made-up address that the e-mail field shows while it is empty.
inline constexpr const char* emailPlaceholder = "alex@example.com";

// "Feedback" and "Bug report", bound to the model's kind.
SegControl* kindSwitch(FrameTicker& ticker, FeedbackModel& model);
// The muted label over the e-mail field.
KitText* emailLabel();
// The optional reply address, bound to the model's e-mail; Return does nothing.
WMTextField* emailField(FrameTicker& ticker, FeedbackModel& model);
// A fixed-height gap of a column.
QWidget* gap(int height);
// The form's last row: the status line taking the width, then the send button.
QHBoxLayout* sendRow(QWidget* status, QWidget* send);

} // namespace FeedbackFormParts

} // namespace tessary
