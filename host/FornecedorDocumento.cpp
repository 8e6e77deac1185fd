/*
 * Reads the issuer from an NF-e XML file and registers it as a supplier. emitenteDoArquivo checks
 * the file and passes its bytes to emitenteDoDocumento, which validates the issuer and fills an
 * EmitenteDocumento, raising std::runtime_error with a message for the user when something
 * essential is missing. cadastraFornecedor then takes that record, looks for the tax number in the
 * database and inserts only what is not there yet. The reader leaves optional fields empty or
 * zero, and the insert turns these into nulls.
 */
#include "host/FornecedorDocumento.h"

#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Variant.h"
#include "platform/xml/XmlDocument.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace host {

namespace leitura_emitente {

// 5242880 bytes; a file of exactly this size is still accepted.
constexpr qint64 kTamanhoMaximo = 5 * 1024 * 1024;

[[noreturn]] void recusa(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

xml::TXMLNode* filho(xml::TXMLNode* no, const char* nome) {
    // A null parent gives a null child, so lookups can be chained and only the final result needs
    // testing.
    return no ? no->ChildNodes().FindNode(QString::fromLatin1(nome)) : nullptr;
}

QString texto(xml::TXMLNode* no, const char* nome) {
    xml::TXMLNode* f = filho(no, nome);
    // A missing element, or one that is not plain text, reads as an empty string; callers cannot
    // tell these cases from an empty element.
    return f && f->IsTextElement() ? f->Text().trimmed() : QString();
}

// Drops punctuation, so "01310-100" becomes "01310100".
QString digitos(const QString& t) {
    QString r;
    for (const QChar ch : t)
        if (ch.isDigit()) r += ch;
    return r;
}

// At most `n` characters, as the register's column holds them.
db::Variant corta(const QString& t, int n) {
    // Empty text becomes an empty Variant instead of an empty string.
    if (t.isEmpty()) return {};
    return t.left(n);
}

}  // namespace leitura_emitente


EmitenteDocumento emitenteDoDocumento(const QByteArray& bytes) {
    xml::TXMLDocument d;
    d.SetOptions(0);
    try {
        d.LoadFromXML(bytes);
        d.SetActive(true);
    } catch (const std::exception& e) {
        leitura_emitente::recusa(QStringLiteral("O arquivo não é um XML legível: %1").arg(QString::fromUtf8(e.what())));
    }
    xml::TXMLNode* raiz = d.DocumentElement();
    // The invoice may be the root itself or a direct child of it, as in nfeProc/NFe. With no root,
    // or no NFe, the null passes through the lookups below and ends in the refusal.
    xml::TXMLNode* nfe = raiz && raiz->LocalName() == QLatin1String("NFe") ? raiz : leitura_emitente::filho(raiz, "NFe");
    xml::TXMLNode* emitente = leitura_emitente::filho(leitura_emitente::filho(nfe, "infNFe"), "emit");
    if (!emitente) leitura_emitente::recusa(QStringLiteral("O arquivo não é uma NF-e (nfeProc ou NFe com o emitente em infNFe/emit)."));
    EmitenteDocumento e;
    const QString cnpj = leitura_emitente::digitos(leitura_emitente::texto(emitente, "CNPJ"));
    const QString cpf = leitura_emitente::digitos(leitura_emitente::texto(emitente, "CPF"));
    // The CNPJ takes precedence: the CPF is considered only when the CNPJ has no digits. An
    // invalid CNPJ is refused and does not fall back to the CPF.
    if (!cnpj.isEmpty()) {
        if (!core::CnpjValido(cnpj)) leitura_emitente::recusa(QStringLiteral("O CNPJ do emitente (%1) não é válido.").arg(cnpj));
        e.documento = cnpj;
    } else if (!cpf.isEmpty()) {
        if (!core::CpfValido(cpf)) leitura_emitente::recusa(QStringLiteral("O CPF do emitente (%1) não é válido.").arg(cpf));
        e.documento = cpf;
        e.pessoaFisica = true;
    } else {
        leitura_emitente::recusa(QStringLiteral("A NF-e não traz o CNPJ nem o CPF do emitente."));
    }
    e.nome = leitura_emitente::texto(emitente, "xNome");
    if (e.nome.isEmpty()) leitura_emitente::recusa(QStringLiteral("A NF-e não traz o nome do emitente (xNome)."));
    e.fantasia = leitura_emitente::texto(emitente, "xFant");
    e.inscricaoEstadual = leitura_emitente::texto(emitente, "IE");
    // CRT 1 and 4: Simples Nacional (4 the individual micro-entrepreneur).
    const QString crt = leitura_emitente::texto(emitente, "CRT");
    e.simplesNacional = crt == QLatin1String("1") || crt == QLatin1String("4");
    // Without enderEmit every address field reads as empty, and the state check at the end refuses
    // the document.
    xml::TXMLNode* ender = leitura_emitente::filho(emitente, "enderEmit");
    e.endereco = leitura_emitente::texto(ender, "xLgr");
    e.numero = leitura_emitente::texto(ender, "nro");
    e.complemento = leitura_emitente::texto(ender, "xCpl");
    e.bairro = leitura_emitente::texto(ender, "xBairro");
    e.cidade = leitura_emitente::texto(ender, "xMun");
    e.cep = leitura_emitente::digitos(leitura_emitente::texto(ender, "CEP"));
    e.fone = leitura_emitente::digitos(leitura_emitente::texto(ender, "fone"));
    // Missing or non-numeric text gives 0, which cadastraFornecedor stores as null.
    e.codigoCidade = leitura_emitente::texto(ender, "cMun").toInt();
    e.uf = leitura_emitente::texto(ender, "UF").toUpper();
    // Abroad: a country other than Brazil, or the state "EX".
    const QString pais = leitura_emitente::texto(ender, "cPais");
    // An absent country counts as Brazil unless the state already says "EX". For a foreign issuer
    // the state is overwritten and the city code cleared, whatever the document carried.
    if (e.uf == QLatin1String("EX") || (!pais.isEmpty() && pais != QLatin1String("1058") && pais != QLatin1String("01058"))) {
        e.uf = QStringLiteral("EX");
        e.codigoCidade = 0;
    }
    // Comes after the foreign case, so an issuer abroad with no state passes as "EX". Only the
    // length is tested, not whether the state exists.
    if (e.uf.size() != 2) leitura_emitente::recusa(QStringLiteral("A NF-e não traz a UF do emitente (enderEmit/UF)."));
    return e;
}

EmitenteDocumento emitenteDoArquivo(const QString& arquivo) {
    const QFileInfo info(arquivo);
    if (!info.isFile()) leitura_emitente::recusa(QStringLiteral("O arquivo não existe: %1").arg(arquivo));
    // The size is tested before reading, so an oversized file is never brought into memory. The
    // message rounds up: one byte over the limit shows as 5121 KB against 5120 KB.
    if (info.size() > leitura_emitente::kTamanhoMaximo)
        leitura_emitente::recusa(QStringLiteral("O arquivo %1 tem %2 KB, mais que os %3 KB de um XML de NF-e.")
                   .arg(arquivo)
                   .arg((info.size() + 1023) / 1024)
                   .arg(leitura_emitente::kTamanhoMaximo / 1024));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) leitura_emitente::recusa(QStringLiteral("Não foi possível ler o arquivo %1").arg(arquivo));
    return emitenteDoDocumento(f.readAll());
}

// Three outcomes: a supplier with this document already exists and its code is returned; only the
// entity exists and a supplier is attached to it; or neither exists and both are created. The
// reader must have filled the record first, since the document and the name are used here without
// further checks.
FornecedorCadastrado cadastraFornecedor(db::Connection& c, const EmitenteDocumento& e) {
    FornecedorCadastrado r;
    // MIN yields one row even when nothing matches, with null meaning none; if several suppliers
    // share the document, the lowest code wins. The document holds digits only, so it is compared
    // with cpf_cnpj in that form.
    const db::Variant existente = db::selectValue(
        c, QStringLiteral("SELECT MIN(f.codigo_fornecedor) FROM palun_mat.fornecedor f JOIN palun_ven.entidade e "
                          "ON e.id_entidade = f.id_entidade WHERE e.cpf_cnpj = :1"),
        {e.documento});
    if (!core::VarIsNull(existente)) {
        r.codigo = core::VarToFloat(existente);
        // An existing supplier is returned as it is; its name and address are not updated from the
        // invoice.
        return r;
    }
    const QString tipo = e.pessoaFisica ? QStringLiteral("F") : QStringLiteral("J");
    // The entity and the supplier are written in one transaction, so a failure on the second
    // insert leaves no new entity without its supplier.
    c.startTransaction();
    try {
        // The entity may be registered already without being a supplier; it is then reused, and
        // its data stays unchanged.
        db::Variant entidade = db::selectValue(c, QStringLiteral("SELECT MIN(id_entidade) FROM palun_ven.entidade WHERE cpf_cnpj = :1"),
                                               {e.documento});
        if (core::VarIsNull(entidade)) {
            // The key is drawn before the insert because the supplier row below needs it as its
            // id_entidade.
            entidade = db::selectValue(c, QStringLiteral("SELECT palun_ven.seq_entidade.NEXTVAL FROM dual"));
            db::execSql(c,
                        QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, tipo_entidade, "
                                       "simples_nacional, inscricao_estadual, endereco, numero, complemento, bairro, cep, cidade, uf, fone, "
                                       "codigo_ibge_cidade) VALUES (:1, :2, :3, :4, 1, :5, :6, :7, :8, :9, :10, :11, :12, :13, :14, :15, :16)"),
                        {entidade, e.nome.left(100), tipo, e.documento, e.pessoaFisica ? QStringLiteral("F") : QStringLiteral("N"),
                         e.simplesNacional ? 1 : 0, leitura_emitente::corta(e.inscricaoEstadual, 20), leitura_emitente::corta(e.endereco, 100), leitura_emitente::corta(e.numero, 10),
                         leitura_emitente::corta(e.complemento, 60), leitura_emitente::corta(e.bairro, 60), leitura_emitente::corta(e.cep, 8), leitura_emitente::corta(e.cidade, 60), e.uf, leitura_emitente::corta(e.fone, 20),
                         e.codigoCidade > 0 ? db::Variant(e.codigoCidade) : db::Variant()});
            r.novo = true;
        }
        const db::Variant codigo = db::selectValue(c, QStringLiteral("SELECT palun_mat.seq_fornecedor.NEXTVAL FROM dual"));
        db::execSql(c,
                    QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, nome_fantasia, cgc, "
                                   "tipo_pessoa, endereco, numero, bairro, cep, cidade, uf, fone) "
                                   "VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, :11, :12, :13)"),
                    {codigo, entidade, e.nome.left(100), leitura_emitente::corta(e.fantasia, 60), e.documento, tipo, leitura_emitente::corta(e.endereco, 100),
                     leitura_emitente::corta(e.numero, 10), leitura_emitente::corta(e.bairro, 60), leitura_emitente::corta(e.cep, 8), leitura_emitente::corta(e.cidade, 60), e.uf, leitura_emitente::corta(e.fone, 20)});
        // The result is filled only after the commit, so a code is returned only for a supplier
        // that was really stored.
        c.commit();
        r.codigo = core::VarToFloat(codigo);
        r.novo = true;
    } catch (...) {
        // Undoes both inserts and passes the original error on to the caller. Numbers already
        // drawn from the sequences are not given back, so gaps in the codes are normal.
        c.rollback();
        throw;
    }
    return r;
}

}  // namespace host
