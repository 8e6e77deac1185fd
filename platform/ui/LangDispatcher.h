#pragma once
// The language dispatcher: one active language for every translated form.
#include <QObject>
#include <QStringList>

namespace ui {

class LangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LangDispatcher(QObject* parent = nullptr);

    // "Portuguese", "Spanish", "English"
    const QStringList& Languages() const { return languages_; }

    // 1-based; values outside 1..count are refused with EConvertError.
    int ActiveLanguage() const { return active_; }
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    QStringList languages_;
    int active_ = 1;
};

}  // namespace ui
