#include "Data/JSONFileStoreError.h"

namespace tessary {

JSONFileStoreError::JSONFileStoreError(Case kind, const std::string& description)
    : std::runtime_error(description)
    , kind_(kind)
{
}

bool JSONFileStoreError::isKeyFailure() const
{
    return kind_ == Case::keyUnavailable || kind_ == Case::awaitingKey || kind_ == Case::cannotOpen;
}

std::string JSONFileStoreError::message() const
{
    switch (kind_) {
    case Case::keyUnavailable:
    case Case::awaitingKey:
        return "Couldn't save — the keyring is locked or unavailable";
    case Case::cannotOpen:
        return "Couldn't save — a saved file can't be opened with the keyring's key";
    case Case::unreadable:
        return "Couldn't save — a saved file can't be read";
    case Case::sealingFailed:
    case Case::encodingFailed:
    case Case::fileSystem:
        break;
    }
    return "Couldn't save — check disk space";
}

} // namespace tessary
