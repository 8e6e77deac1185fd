#pragma once
// A word-processor model (DOCX or ODT) held in memory: its "<<NOME>>" placeholders are
// replaced in the body, the headers and the footers, and the filled file is saved.
#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

namespace office {

class ModeloDocumento {
public:
    enum class Formato { Docx, Odt };

    // Raises core::Exception("Modelo não é um documento DOCX/ODT válido.") when the bytes are
    // not a zip of one of the two formats (a legacy ".doc", a damaged file, an XML part with a DTD).
    static ModeloDocumento abre(const QByteArray& bytes);
    static QString mensagemInvalido();

    ModeloDocumento(ModeloDocumento&&) noexcept;
    ModeloDocumento& operator=(ModeloDocumento&&) noexcept;
    ~ModeloDocumento();

    Formato formato() const;
    // ".docx" or ".odt".
    QString extensao() const;

    // Keys are placeholder names without the brackets, matched in upper case. Adjacent runs of
    // equal formatting are merged first, so a placeholder split over them is found. Values are
    // written as text (escaped); their line breaks become the format's own breaks. A name with
    // blanks is no placeholder; a placeholder without a value stays as it is.
    // Answers how many placeholders were replaced.
    int substitui(const std::map<QString, QString>& valores);

    // The whole file as it stands, and the same written to a path (raises when it cannot be).
    QByteArray bytes() const;
    void salva(const QString& caminho) const;

    // The text of one part of the package ("word/document.xml", "content.xml"); empty when absent.
    QByteArray parte(const QString& nome) const;

private:
    struct Dados;
    explicit ModeloDocumento(std::unique_ptr<Dados> dados);
    std::unique_ptr<Dados> d_;
};

}  // namespace office
