#pragma once

#include "Polish/LanguageModel.h"
#include "Polish/ModelConfiguration.h"
#include "Polish/Tokenizer.h"

#include <memory>

namespace tessary {

// Everything a loaded model is used with: its configuration, the model and its tokenizer.
struct ModelContext {
    ModelConfiguration configuration;
    std::shared_ptr<LanguageModel> model;
    std::shared_ptr<Tokenizer> tokenizer;
};

} // namespace tessary
