#include "Dictation/DownloadManagerSpeechWarmUp.h"

namespace tessary {

DownloadManagerSpeechWarmUp::DownloadManagerSpeechWarmUp(ModelDownloadManager& manager)
    : manager_(manager)
{
}

Async<void> DownloadManagerSpeechWarmUp::warmUpForUse()
{
    co_await manager_.warmUpForUse();
}

} // namespace tessary
