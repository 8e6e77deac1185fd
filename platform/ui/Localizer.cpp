/*
 * Parses a sectioned text file into language names and matching text maps, then answers lookups
 * from the selected map. Loading fills local lists and replaces the members only after the whole
 * read succeeded, so a failed load keeps the old texts. The names and maps grow together, so one
 * index serves both.
 */
#include "platform/ui/Localizer.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QTextStream>

namespace ui {

Localizer::Localizer(QObject* parent) : QObject(parent) {}

void Localizer::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw core::Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(fileName, file.errorString()));
    QStringList languages;
    std::vector<std::map<QString, QString>> texts;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages << line.mid(1, line.size() - 2).trimmed();
            texts.emplace_back();
            continue;
        }
        const auto eq = line.indexOf(QLatin1Char('='));
        // Drops a line with no identifier, such as "=abc", and entries ahead of the first section.
        // A repeated identifier keeps its last text.
        if (eq <= 0 || texts.empty()) continue;
        texts.back()[line.left(eq).trimmed()] = line.mid(eq + 1);
    }
    if (file.error() != QFileDevice::NoError)
        throw core::Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(fileName, file.errorString()));
    languages_ = languages;
    texts_ = std::move(texts);
    // The selection survives a reload by position, not by name: index 2 stays with three languages
    // but falls to -1 with two.
    if (index_ >= languages_.size()) index_ = -1;
    emit changed();
}

void Localizer::setLanguageIndex(int index) {
    index_ = (index >= 0 && index < languages_.size()) ? index : -1;
    emit changed();
}

void Localizer::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    emit changed();
}

QString Localizer::translate(const QString& identifier, const QString& builtIn) const {
    if (!active_ || index_ < 0) return builtIn;
    const auto& map = texts_[static_cast<size_t>(index_)];
    auto it = map.find(identifier);
    return it == map.end() ? builtIn : it->second;
}

}  // namespace ui
