#include "Maker/TierDownloads.h"

namespace tessary {

TierDownloads::~TierDownloads() = default;

} // namespace tessary
