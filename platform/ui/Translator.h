#pragma once
// A form's translator: its string table ("IDS_0" …) and the captions and hints of its
// components, each in the three languages of the dispatcher (1 Portuguese, 2 Spanish,
// 3 English). Following a dispatcher, it re-labels the form whenever the language changes.
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <map>

namespace ui {

class LangDispatcher;

class Translator : public QObject {
    Q_OBJECT
public:
    // owner is the form (or data module) whose components it labels.
    Translator(QObject* owner, const QString& name);

    // texts: Portuguese, Spanish, English (missing ones fall back to Portuguese).
    void addString(const QString& key, const QStringList& texts);
    void addCaption(const QString& component, const QStringList& texts);
    void addHint(const QString& component, const QStringList& texts);

    // The string in the active language; empty for an unknown key.
    QString GetText(const QString& key) const;
    QString GetTextOrDefault(const QString& key) const { return GetText(key); }

    int ActiveLanguage() const { return language_; }
    // Re-labels the owner's components.
    void setActiveLanguage(int language);

    LangDispatcher* langDispatcher() const { return dispatcher_; }
    // Follows the dispatcher's language from now on (and takes its current one).
    void setLangDispatcher(LangDispatcher* dispatcher);

private:
    QString pick(const QStringList& texts) const;
    void apply();

    QObject* owner_;
    QPointer<LangDispatcher> dispatcher_;
    int language_ = 1;
    std::map<QString, QStringList> strings_;
    std::map<QString, QStringList> captions_;
    std::map<QString, QStringList> hints_;
};

// Sets the caption of any of our components (form, control, menu item, tab sheet).
void setCaptionOf(QObject* component, const QString& caption);
void setHintOf(QObject* component, const QString& hint);

}  // namespace ui
