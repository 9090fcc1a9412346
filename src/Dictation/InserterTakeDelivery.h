#pragma once

#include "Dictation/TakeDelivery.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/SelectionCopier.h"
#include "Insertion/TextInsertionCoordinator.h"

namespace tessary {

// Delivery through the text-insertion coordinator, the paste inserter's feedback and the selection copier.
class InserterTakeDelivery final : public TakeDelivery {
public:
    // Each must outlive this binding.
    InserterTakeDelivery(
        TextInsertionCoordinator& inserter, ClipboardPasteInserter& paste, SelectionCopier& copier);

    Async<void> insert(std::string text, InsertMethod method, AppContext context) override;
    void setOnDelivered(Delivered callback) override;
    void setOnDeliveryDoubted(DeliveryDoubted callback) override;
    Async<std::optional<std::string>> copySelectedText(AppContext context) override;

private:
    TextInsertionCoordinator& inserter_;
    ClipboardPasteInserter& paste_;
    SelectionCopier& copier_;
};

} // namespace tessary
