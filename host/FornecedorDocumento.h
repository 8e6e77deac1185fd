#pragma once
// The ERP's supplier register as the demo stands it in: the emitter of a supplier's NF-e added
// to it (palun-host --cadastra-fornecedor, scripts/fornecedor-nfe.sh), so that the import finds
// the supplier by the document's own CNPJ or CPF.
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>

namespace host {

// The emitter as the NF-e names it (emit and enderEmit); texts as the document writes them.
struct EmitenteDocumento {
    QString documento;  // the CNPJ, or the CPF, digits only
    bool pessoaFisica = false;
    QString nome, fantasia, inscricaoEstadual, endereco, numero, complemento, bairro, cidade, cep, fone;
    QString uf;  // "EX" for an emitter abroad
    int codigoCidade = 0;
    bool simplesNacional = false;
};

// The emitter of an NF-e (nfeProc or a bare NFe). Raises std::runtime_error with a Portuguese text
// when the text is not an NF-e or names no valid CNPJ or CPF for its emitter.
EmitenteDocumento emitenteDoDocumento(const QByteArray& xml);
// The same, read from a file of at most a few megabytes.
EmitenteDocumento emitenteDoArquivo(const QString& arquivo);

struct FornecedorCadastrado {
    double codigo = 0;  // CODIGO_FORNECEDOR
    bool novo = false;  // false: the register already had it, and nothing was written
};

// Adds the emitter to PALUN_VEN.ENTIDADE (unless an entity has its CPF_CNPJ) and PALUN_MAT.FORNECEDOR,
// in one transaction; every value bound.
FornecedorCadastrado cadastraFornecedor(db::Connection& c, const EmitenteDocumento& e);

}  // namespace host
