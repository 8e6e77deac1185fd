#pragma once
// The localiser of the grid and editor texts: an INI file with one section per
// language, in file order, each holding "identifier=translated text" lines.
#include <QObject>
#include <QStringList>

#include <map>
#include <vector>

namespace ui {

class Localizer : public QObject {
    Q_OBJECT
public:
    explicit Localizer(QObject* parent = nullptr);

    // Raises core::Exception when the file cannot be read.
    void LoadFromFile(const QString& fileName);
    const QStringList& Languages() const { return languages_; }

    // 0-based index into Languages(); -1 when none is selected.
    int LanguageIndex() const { return index_; }
    void setLanguageIndex(int index);

    bool Active() const { return active_; }
    void setActive(bool active);

    // The active language's text for the identifier, or the built-in text.
    QString translate(const QString& identifier, const QString& builtIn) const;

signals:
    void changed();

private:
    QStringList languages_;
    std::vector<std::map<QString, QString>> texts_;
    int index_ = -1;
    bool active_ = false;
};

}  // namespace ui
