/*
 * Keeps texts by key and by component name and writes the ones for the active language into the
 * owner's components. A language change, direct or from the dispatcher, goes through
 * setActiveLanguage to apply, which finds components by object name and hands them to setCaptionOf
 * and setHintOf.
 */
#include "platform/ui/Translator.h"

#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/LangDispatcher.h"
#include "platform/ui/Menus.h"

namespace ui {

Translator::Translator(QObject* owner, const QString& name) : QObject(owner), owner_(owner) { setObjectName(name); }

void Translator::addString(const QString& key, const QStringList& texts) { strings_[key] = texts; }

void Translator::addCaption(const QString& component, const QStringList& texts) {
    captions_[component] = texts;
    // In language 1 the texts are just stored, and the component keeps its present caption until
    // the next apply.
    if (language_ != 1) apply();
}

void Translator::addHint(const QString& component, const QStringList& texts) {
    hints_[component] = texts;
    if (language_ != 1) apply();
}

QString Translator::pick(const QStringList& texts) const {
    // Languages count from 1, list positions from 0. Language 3 with two texts gives position 2,
    // which is past the end, so the first text is used.
    const auto i = qsizetype(language_ - 1);
    if (i >= 0 && i < texts.size() && !texts[i].isEmpty()) return texts[i];
    return texts.isEmpty() ? QString() : texts.first();
}

QString Translator::GetText(const QString& key) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? QString() : pick(it->second);
}

void Translator::setActiveLanguage(int language) {
    if (language < 1 || language > 3) language = 1;
    language_ = language;
    apply();
}

void Translator::setLangDispatcher(LangDispatcher* dispatcher) {
    // Without this, the previous dispatcher would go on changing the language.
    if (dispatcher_) disconnect(dispatcher_, nullptr, this, nullptr);
    dispatcher_ = dispatcher;
    // Passing null stops following and leaves the current language in place.
    if (!dispatcher) return;
    connect(dispatcher, &LangDispatcher::languageChanged, this, [this](int language) { setActiveLanguage(language); });
    setActiveLanguage(dispatcher->ActiveLanguage());
}

void Translator::apply() {
    auto find = [this](const QString& name) -> QObject* {
        // findChild searches descendants only, so the owner's own name is tested first.
        if (owner_->objectName() == name) return owner_;
        return owner_->findChild<QObject*>(name);
    };
    for (const auto& [name, texts] : captions_)
        if (QObject* c = find(name)) setCaptionOf(c, pick(texts));
    for (const auto& [name, texts] : hints_)
        if (QObject* c = find(name)) setHintOf(c, pick(texts));
}

void setCaptionOf(QObject* component, const QString& caption) {
    if (auto* f = qobject_cast<Form*>(component)) f->setCaption(caption);
    else if (auto* m = qobject_cast<MenuItem*>(component)) m->setCaption(caption);
    else if (auto* w = qobject_cast<QWidget*>(component); w && dynamic_cast<Control*>(w))
        dynamic_cast<Control*>(w)->setCaption(caption);
    else if (w) w->setWindowTitle(caption);
}

void setHintOf(QObject* component, const QString& hint) {
    if (auto* m = qobject_cast<MenuItem*>(component)) m->setHint(hint);
    else if (auto* w = qobject_cast<QWidget*>(component)) w->setToolTip(hint);
}

}  // namespace ui
