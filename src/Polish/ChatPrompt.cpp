#include "Polish/ChatPrompt.h"

#include "Foundation/Strings.h"
#include "Polish/Tokenizer.h"

namespace tessary {

std::string ChatPrompt::prefixText(std::string_view systemPrompt)
{
    std::string text(systemOpener);
    text += systemPrompt;
    text += userOpener;
    return text;
}

ChatPrompt ChatPrompt::encode(
    const Tokenizer& tokenizer, std::string_view systemPrompt, std::string_view text)
{
    ChatPrompt prompt;
    prompt.prefix = prefixText(trimmed(systemPrompt));
    prompt.prefixIDs = tokenizer.encode(prompt.prefix, false);
    prompt.ids = prompt.prefixIDs;
    auto user = tokenizer.encodePlain(trimmed(text));
    auto opener = tokenizer.encode(assistantOpener, false);
    prompt.ids.insert(prompt.ids.end(), user.begin(), user.end());
    prompt.ids.insert(prompt.ids.end(), opener.begin(), opener.end());
    return prompt;
}

} // namespace tessary
