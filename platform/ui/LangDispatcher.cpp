/*
 * Keeps one active language, counted from 1, out of a fixed list. A refused or repeated value
 * changes nothing and emits no signal.
 */
#include "platform/ui/LangDispatcher.h"

#include "platform/core/Exceptions.h"

namespace ui {

LangDispatcher::LangDispatcher(QObject* parent)
    : QObject(parent),
      languages_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")} {}

void LangDispatcher::setActiveLanguage(int language) {
    if (language < 1 || language > languages_.size())
        throw core::EConvertError(QStringLiteral("Idioma inválido: %1").arg(language));
    if (language == active_) return;
    active_ = language;
    emit languageChanged(language);
}

}  // namespace ui
