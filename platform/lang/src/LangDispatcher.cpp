#include "platform/lang/LangDispatcher.h"

#include <stdexcept>

namespace nubra::lang {

void LangDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > languageCount()) throw std::out_of_range("Idioma inexistente: " + std::to_string(language));
    active_ = language;
}

} // namespace nubra::lang
