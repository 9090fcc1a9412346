#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

// Why the JSON file store could not write (or open) a document. what() is the description for the log;
// message() is the sentence shown to the user when a save fails.
class JSONFileStoreError : public std::runtime_error {
public:
    enum class Case {
        keyUnavailable, // no data key: the keyring is locked, refused access, or no Secret Service runs
        awaitingKey, // the file could not be read earlier in this run for want of the key and is kept
        cannotOpen, // a sealed file does not open with the current key: another key or a damaged box
        sealingFailed, // the encryption itself failed
        encodingFailed, // the value does not encode as JSON
        fileSystem, // the folder or file could not be written
        unreadable, // the file exists but cannot be read (access, I/O, not a regular file, too large)
    };

    JSONFileStoreError(Case kind, const std::string& description);

    Case kind() const { return kind_; }
    // The keyring or its key is the cause, not the disk.
    bool isKeyFailure() const;
    std::string message() const;

private:
    Case kind_;
};

} // namespace tessary
