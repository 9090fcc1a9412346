#pragma once

namespace tessary {

// How text reaches the target application: by a clipboard paste or by synthetic keystrokes. Some targets
// are always pasted, whatever the user chose.
enum class InsertMethod { paste, type };

} // namespace tessary
