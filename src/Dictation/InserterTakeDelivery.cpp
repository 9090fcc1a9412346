#include "Dictation/InserterTakeDelivery.h"

namespace tessary {

InserterTakeDelivery::InserterTakeDelivery(
    TextInsertionCoordinator& inserter, ClipboardPasteInserter& paste, SelectionCopier& copier)
    : inserter_(inserter)
    , paste_(paste)
    , copier_(copier)
{
}

Async<void> InserterTakeDelivery::insert(std::string text, InsertMethod method, AppContext context)
{
    co_await inserter_.insert(std::move(text), method, std::move(context));
}

void InserterTakeDelivery::setOnDelivered(Delivered callback)
{
    paste_.onDelivered = std::move(callback);
}

void InserterTakeDelivery::setOnDeliveryDoubted(DeliveryDoubted callback)
{
    paste_.onDeliveryDoubted = std::move(callback);
}

Async<std::optional<std::string>> InserterTakeDelivery::copySelectedText(AppContext context)
{
    co_return co_await copier_.copySelectedText(std::move(context));
}

} // namespace tessary
