#pragma once

#include "App/RawValueEnum.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace tessary {

// How text reaches the target application: by a clipboard paste or by synthetic keystrokes. Some targets
// are always pasted, whatever the user chose.
enum class InsertMethod { paste, type };

// The texts of the insert methods are stored in the settings and shown as labels.
template <> struct RawValues<InsertMethod> {
    static constexpr std::array<std::pair<InsertMethod, std::string_view>, 2> cases { {
        { InsertMethod::paste, "Paste" },
        { InsertMethod::type, "Type" },
    } };
};

// Encoded as its text; decoding any other text is an error.
void to_json(nlohmann::json& json, InsertMethod value);
void from_json(const nlohmann::json& json, InsertMethod& value);

} // namespace tessary
