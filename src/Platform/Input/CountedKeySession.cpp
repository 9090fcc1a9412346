#include "Platform/Input/CountedKeySession.h"

#include <utility>

namespace tessary::platform {

CountedKeySession::CountedKeySession(
    std::shared_ptr<SyntheticSessionCount> count, std::unique_ptr<SyntheticKeySession> session)
    : count_(std::move(count))
    , session_(std::move(session))
{
    count_->opened();
}

CountedKeySession::~CountedKeySession()
{
    session_.reset();
    count_->closed();
}

} // namespace tessary::platform
