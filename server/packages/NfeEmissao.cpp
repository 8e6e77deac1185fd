// What the staging of the company's own NF-e reads on the server:
//   PALUN.CODIGO_UF_IBGE(uf)                 the state's two-digit IBGE code; null for an unknown state.
//   PALUN.COMPLETAR_IE(ie, uf, pessoa)       the state registration's digits; "ISENTO" when it is blank
//                                            or says so, except for a natural person ("F"): null.
//   PALUN_MAT.CHAVE_ACESSO_NFE(seq, tipo)    the 44-digit access key of the public layout (state, year
//                                            and month of issue, issuer's CNPJ, the entry category's
//                                            model or 55, series, number,
//                                            emission 1, the sequential as code, modulo-11 digit) of an
//                                            entry note ("E", "EG": the company issues it) or an exit
//                                            note ("S"); null when the note is unknown.
//   PALUN_MAT.DIGITO_CHAVE(digitos)          the modulo-11 check digit of a key's first 43 digits.
//   PALUN_MAT.CONCATENA_CFOP_ENTRADA(seq)    the distinct operation names of the note's items, in
//                                            item order, joined by "/".
//   PALUN_FIS.BASE_ICMS_SUBSTITUICAO_ENTR, PALUN_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(seq)
//                                            the sums of the items' ST base and ST value (0 without).
//   PALUN_MAT.PKG_NOTA_ENTRADA.BUSCA_INSCRICAO(id)  the state registration of the company of the
//                                            invoice staged as that NF-e record; null without one.
//   PALUN_NFE.CHAVE_ACESSO_CONTINGENCIA(id)  the 36 digits of the second bar code of an NF-e printed in
//                                            contingency (FS-DA): state, emission form, the addressee's
//                                            CNPJ or CPF, the total in cents, own ICMS and ST ICMS (1 with,
//                                            2 without), the day of issue, modulo-11 digit; null when the
//                                            note or its key is unknown.
//   PALUN_MAT.TIPO_ALCADA(ano, numero), PALUN_MAT.SEQUENCIAL_ALCADA(ano, numero)
//                                            the approval kind ('N', 'E') and level of a purchase order.
#include "server/packages/Packages.h"
#include "server/packages/ChaveNfe.h"
#include "platform/core/DocumentoFiscal.h"

#include "platform/core/Format.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

namespace {

struct Uf {
    const char* sigla;
    int codigo;
};
const Uf kUfs[] = {{"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
                   {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
                   {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};

int codigoUf(const QString& sigla) {
    for (const Uf& u : kUfs)
        if (sigla.trimmed().compare(QLatin1String(u.sigla), Qt::CaseInsensitive) == 0) return u.codigo;
    return 0;
}

QString digitos(const QString& texto) {
    QString d;
    for (QChar c : texto)
        if (c.isDigit()) d += c;
    return d;
}

QString zeros(const QString& texto, int tamanho) { return texto.right(tamanho).rightJustified(tamanho, QLatin1Char('0')); }

Variant somaItens(CallContext& cc, const char* coluna, const Variant& seq) {
    return db::selectValue(cc.connection,
                           QStringLiteral("SELECT NVL(SUM(%1), 0) FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1")
                               .arg(QLatin1String(coluna)),
                           {seq});
}

// The key's eight-digit code from the sequential, never the note's own number nor a sequence the
// authority refuses (one digit repeated, eight ascending digits): then another, the same each time.
QString codigoNumerico(qint64 sequencial, qint64 numero) {
    static const QStringList recusados = {QStringLiteral("12345678"), QStringLiteral("23456789"), QStringLiteral("34567890"),
                                          QStringLiteral("45678901"), QStringLiteral("56789012"), QStringLiteral("67890123"),
                                          QStringLiteral("78901234"), QStringLiteral("89012345"), QStringLiteral("90123456"),
                                          QStringLiteral("01234567")};
    qint64 codigo = sequencial % 100000000;
    auto recusado = [&](qint64 c) {
        const QString t = zeros(QString::number(c), 8);
        return c == numero || t.count(t[0]) == 8 || recusados.contains(t);
    };
    while (recusado(codigo)) codigo = (codigo * 7 + 13579) % 100000000;
    return zeros(QString::number(codigo), 8);
}

}  // namespace

QChar digitoChaveNfe(const QString& chave43) { return core::DigitoChaveAcesso(chave43); }

QString chaveComFormaEmissao(const QString& chave, int forma) { return core::ChaveComFormaEmissao(chave, forma); }

QString dataHoraNaUf(const QString& dataHora, int codigoUf) {
    // Acre five hours behind UTC; Amazonas, Rondônia, Roraima and both Mato Grosso four; the others three.
    const char* fuso = codigoUf == 12 ? "-05:00" : (codigoUf == 11 || codigoUf == 13 || codigoUf == 14 || codigoUf == 50 || codigoUf == 51) ? "-04:00" : "-03:00";
    return dataHora.trimmed().replace(QLatin1Char(' '), QLatin1Char('T')) + QLatin1String(fuso);
}

void registerNfeEmissao(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_NFE.CHAVE_ACESSO_CONTINGENCIA"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        auto st = cc.connection.prepare(QStringLiteral(
            "SELECT nf.chave_acesso, nf.forma_emissao, e.cpf_cnpj, NVL(nf.valor_total, 0), NVL(nf.valor_icms, 0), NVL(nf.valor_icms_st, 0),"
            "       TO_CHAR(nf.data_emissao, 'DD')"
            "  FROM palun_nfe.nota_fiscal nf LEFT JOIN palun_ven.entidade e ON e.id_entidade = nf.id_entidade_dest"
            " WHERE nf.id_nota_fiscal = :1"));
        st->bind(0, a[0]);
        st->execute();
        if (!st->fetch()) return {};
        const QString chave = digitos(st->value(0).toString());
        if (chave.size() != 44) return {};
        const qint64 centavos = qRound64(core::VarToFloat(st->value(3)) * 100);
        const QString d = chave.left(2) + zeros(QString::number(core::VarToInt(st->value(1))), 1) + zeros(digitos(st->value(2).toString()), 14) +
                    zeros(QString::number(centavos), 14) + (core::VarToFloat(st->value(4)) > 0 ? QLatin1Char('1') : QLatin1Char('2')) +
                    (core::VarToFloat(st->value(5)) > 0 ? QLatin1Char('1') : QLatin1Char('2')) + zeros(st->value(6).toString(), 2);
        return d + digitoChaveNfe(d);
    });
    r.addFunction(QStringLiteral("PALUN.CODIGO_UF_IBGE"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        const int c = core::VarIsNull(a[0]) ? 0 : codigoUf(a[0].toString());
        return c ? Variant(c) : Variant();
    });
    r.addFunction(QStringLiteral("PALUN.COMPLETAR_IE"), 3, [](CallContext&, const QList<Variant>& a) -> Variant {
        const QString ie = core::VarIsNull(a[0]) ? QString() : a[0].toString().trimmed();
        const QString pessoa = core::VarIsNull(a[2]) ? QString() : a[2].toString().trimmed().toUpper();
        const QString d = digitos(ie);
        if (d.isEmpty() || ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
            return pessoa == QLatin1String("F") ? Variant() : Variant(QStringLiteral("ISENTO"));
        return d;
    });
    r.addFunction(QStringLiteral("PALUN_MAT.CHAVE_ACESSO_NFE"), 2, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        const QString tipo = core::VarIsNull(a[1]) ? QString() : a[1].toString().trimmed().toUpper();
        const bool saida = tipo == QLatin1String("S");
        const QString sql = saida ? QStringLiteral(
                                        "SELECT E.UF, N.DATA_EMISSAO, E.CGC, '55', N.SERIE, N.NOTA_SAIDA FROM PALUN_MAT.NOTA_SAIDA N "
                                        "JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA WHERE N.SEQUENCIAL_NOTA_SAIDA = :1")
                                  : QStringLiteral(
                                        "SELECT E.UF, N.DATA_EMISSAO, E.CGC, NVL(M.CODIGO, '55'), N.SERIE, N.NOTA_ENTRADA "
                                        "FROM PALUN_MAT.NOTA_ENTRADA N JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                                        "LEFT JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                                        "LEFT JOIN PALUN_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD "
                                        "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1");
        auto st = cc.connection.prepare(sql);
        st->bind(0, a[0]);
        st->execute();
        if (!st->fetch()) return {};
        const core::TDateTime emissao = core::VarIsNull(st->value(1)) ? core::TDateTime() : core::VarToDateTime(st->value(1));
        QString modelo = digitos(core::VarToStr(st->value(3)));
        if (modelo.size() != 2) modelo = QStringLiteral("55");
        QString serie = digitos(core::VarToStr(st->value(4)));
        if (serie.isEmpty()) serie = QStringLiteral("1");
        const qint64 seq = qRound64(core::VarToFloat(a[0]));
        const qint64 numero = qRound64(core::VarToFloat(st->value(5)));
        const QString chave = zeros(QString::number(codigoUf(core::VarToStr(st->value(0)))), 2) +
                              core::FormatDateTime(QStringLiteral("YYMM"), emissao) + zeros(digitos(core::VarToStr(st->value(2))), 14) +
                              modelo + zeros(serie, 3) + zeros(QString::number(numero), 9) + QStringLiteral("1") + codigoNumerico(seq, numero);
        return chave + digitoChaveNfe(chave);
    });
    r.addFunction(QStringLiteral("PALUN_MAT.DIGITO_CHAVE"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return {};
        return QString(digitoChaveNfe(a[0].toString()));
    });
    r.addFunction(QStringLiteral("PALUN_MAT.CONCATENA_CFOP_ENTRADA"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        auto st = cc.connection.prepare(QStringLiteral(
            "SELECT NVL(O.NOME, O.DESCRICAO) FROM PALUN_MAT.ITEM_ENTRADA I JOIN PALUN_MAT.NATUREZA_OPERACAO O "
            "ON O.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO WHERE I.SEQUENCIAL_NOTA_ENTRADA = :1 "
            "ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"));
        st->bind(0, a[0]);
        st->execute();
        QStringList nomes;
        while (st->fetch()) {
            const QString n = core::VarToStr(st->value(0)).trimmed();
            if (!n.isEmpty() && !nomes.contains(n)) nomes << n;
        }
        return nomes.isEmpty() ? Variant() : Variant(nomes.join(QLatin1Char('/')));
    });
    r.addFunction(QStringLiteral("PALUN_FIS.BASE_ICMS_SUBSTITUICAO_ENTR"), 1,
                  [](CallContext& cc, const QList<Variant>& a) { return somaItens(cc, "BASE_CALCULO_ICMS_ST", a[0]); });
    r.addFunction(QStringLiteral("PALUN_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR"), 1,
                  [](CallContext& cc, const QList<Variant>& a) { return somaItens(cc, "VALOR_ICMS_ST", a[0]); });
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.BUSCA_INSCRICAO"), 1, [](CallContext& cc, const QList<Variant>& a) {
        return db::selectValue(cc.connection,
                               QStringLiteral("SELECT MAX(E.INSCRICAO_ESTADUAL) FROM PALUN_MAT.NOTA_ENTRADA N JOIN PALUN_FIS.EMPRESA E "
                                              "ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA WHERE N.ID_NOTA_FISCAL = :1"),
                               {a[0]});
    });
    for (const auto& [nome, coluna] : {std::pair{"PALUN_MAT.TIPO_ALCADA", "TIPO_ALCADA"},
                                       std::pair{"PALUN_MAT.SEQUENCIAL_ALCADA", "SEQUENCIAL_ALCADA"}}) {
        const QString sql = QStringLiteral("SELECT MAX(%1) FROM PALUN_MAT.ORDEM_COMPRA WHERE ANO_ORDEM_COMPRA = :1 "
                                           "AND NUMERO_ORDEM_COMPRA = :2")
                                .arg(QLatin1String(coluna));
        r.addFunction(QLatin1String(nome), 2, [sql](CallContext& cc, const QList<Variant>& a) {
            return db::selectValue(cc.connection, sql, {a[0], a[1]});
        });
    }
}

}  // namespace server::packages
