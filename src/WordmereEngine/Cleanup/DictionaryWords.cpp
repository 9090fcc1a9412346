#include "WordmereEngine/Cleanup/DictionaryWords.h"

#include "WordmereEngine/Cleanup/WordResources.h"

namespace wordmere {

const DictionaryWords& DictionaryWords::shared()
{
    static const DictionaryWords instance(WordResources::englishWords());
    return instance;
}

} // namespace wordmere
