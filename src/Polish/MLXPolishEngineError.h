#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

// Why the polish engine could not load a tier or run the model; message() is the complete description.
class MLXPolishEngineError : public std::runtime_error {
public:
    enum class Case { tierNotDeployed, loadFailed, contextOverflow, truncatedGeneration };

    // The tier's folder has no "config.json".
    static MLXPolishEngineError tierNotDeployed(const std::string& tier);
    // The runtime failed, no model is loaded, or a prompt mode has no usable prompt.
    static MLXPolishEngineError loadFailed(const std::string& message);
    // The prompt plus its token budget does not fit the model's context.
    static MLXPolishEngineError contextOverflow();
    // The model stopped before its natural end.
    static MLXPolishEngineError truncatedGeneration();

    Case errorCase() const { return case_; }
    // The tier identifier of tierNotDeployed, the message of loadFailed; empty otherwise.
    const std::string& payload() const { return payload_; }
    std::string message() const { return what(); }

private:
    MLXPolishEngineError(Case errorCase, std::string payload, const std::string& message);

    Case case_;
    std::string payload_;
};

} // namespace tessary
