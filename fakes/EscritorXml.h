#pragma once
// XML written and checked by an official schema, for the fakes of the fiscal authorities: the
// content model (order, nesting, choices, repeats, attributes, the wildcard slots) is read from
// the XSD files, and a document is written from named fields, each with the path of its group;
// the values go where the schema puts an element or attribute of that name (case aside), in the
// schema's order. A field the schema has no place for is an error of the writer. The validation
// answers libxml2's first message.
#include <QString>
#include <QStringList>

#include <memory>

namespace fakes {

class EscritorXml {
public:
    // The root element `nomeRaiz` of the named complex type `tipoRaiz` (empty: the element as the
    // file declares it) of the schema file `arquivoEsquema` and the files it includes; `ns` the
    // namespace written on the root.
    EscritorXml(const QString& arquivoEsquema, const QString& tipoRaiz, const QString& nomeRaiz, const QString& ns);
    ~EscritorXml();
    EscritorXml(const EscritorXml&) = delete;
    EscritorXml& operator=(const EscritorXml&) = delete;
    bool pronto() const;  // false: the schema could not be read

    // A group of the document opens and closes: a repeated element met inside it is a new one.
    void abre();
    void fecha();
    // One value: its element or attribute `nome`, the key it came as (for the messages), the path
    // of its group from the root (without the root); from `inicioGrupo` on, the repeated elements
    // of the path belong to the open group, before it to the groups around it, or to the last one
    // written when none of those is open (-1: all to the open one).
    void campo(const QString& nome, const QString& chave, const QStringList& caminho, const QString& valor, int inicioGrupo = -1);
    // XML text placed as it stands in the wildcard slot of the element at `caminho`.
    void anexa(const QStringList& caminho, const QString& xml);
    QString xml();
    QStringList erros() const;  // fields without a place, repeated attributes

    // The schema's first message about `xml`, empty when it is valid.
    static QString valida(const QString& xml, const QString& arquivoEsquema);

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};

}  // namespace fakes
