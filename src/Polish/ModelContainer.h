#pragma once

#include "Foundation/ExclusiveAccess.h"
#include "Foundation/SerialExecutor.h"
#include "Foundation/Task.h"
#include "Polish/ModelContext.h"

#include <type_traits>
#include <utility>

namespace tessary {

// A loaded model with its configuration and tokenizer. Every use goes through perform(), which runs one
// operation at a time on the container's own serial context.
class ModelContainer {
    template <typename Operation> struct Bound {
        Operation operation;
        ModelContext& context;
        auto operator()() { return operation(context); }
    };

    struct Releaser {
        ExclusiveAccess& access;
        ~Releaser() { access.release(); }
    };

public:
    explicit ModelContainer(ModelContext context)
        : context_(std::move(context))
        , executor_("model-container")
    {
    }

    const ModelConfiguration& configuration() const { return context_.configuration; }

    // Runs `operation(context)` (returning Async<T> or a plain value) once every earlier operation has ended,
    // and returns its result or passes its failure on. The caller resumes on its own executor.
    template <typename Operation>
    auto perform(Operation operation) -> Async<detail::WorkValue<Bound<Operation>>>
    {
        co_await access_.acquire();
        Releaser releaser { access_ };
        Bound<Operation> bound { std::move(operation), context_ };
        if constexpr (std::is_void_v<detail::WorkValue<Bound<Operation>>>) {
            co_await runOn(executor_.executor(), std::move(bound));
        } else {
            co_return co_await runOn(executor_.executor(), std::move(bound));
        }
    }

private:
    ModelContext context_;
    SerialExecutor executor_;
    ExclusiveAccess access_;
};

} // namespace tessary
