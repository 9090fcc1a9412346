#include "Data/TranscriptStore.h"

namespace tessary {

TranscriptStore::TranscriptStore(QObject* parent)
    : QObject(parent)
{
}

} // namespace tessary
