#pragma once

#include <QObject>

namespace tessary {

// The store of file transcriptions, owned by the application state. Lives on the main thread.
class TranscriptStore : public QObject {
    Q_OBJECT

public:
    explicit TranscriptStore(QObject* parent = nullptr);
};

} // namespace tessary
