/*
 * Builds INSERT statements that put payable titles and their approval rows straight into the
 * PALUN_FIN tables, over the caller's connection and with no commit of its own.
 */
#include "tests/support/TitulosPagar.h"

#include "platform/core/Variant.h"

#include <QList>
#include <QStringList>

namespace testing_support {

double grava(db::Connection& c, const TituloPagar& t) {
    QStringList colunas;
    QList<core::Variant> valores;
    // Each call appends to both lists, so a column and its value share an index; adding to one
    // list alone would shift every later value.
    auto poe = [&](const char* coluna, const core::Variant& valor) {
        colunas << QLatin1String(coluna);
        valores << valor;
    };
    // An empty date leaves its column out of the INSERT altogether instead of binding a null.
    auto data = [&](const char* coluna, const std::optional<core::TDateTime>& d) {
        if (d) poe(coluna, core::VarFromDateTime(*d));
    };
    poe("SEQUENCIAL_TITULO_PAGAR", t.sequencial);
    poe("CODIGO_EMPRESA", t.empresa);
    poe("CODIGO_EMPRESA_LOCAL", t.local);
    if (t.fornecedor) poe("CODIGO_FORNECEDOR", *t.fornecedor);
    poe("NUMERO_TITULO", t.numero);
    poe("VALOR", t.valor);
    data("DATA_EMISSAO", t.emissao);
    data("DATA_VENCIMENTO_ORIGINAL", t.vencimento);
    // One field fills both due dates, so the struct cannot describe a title whose due date was
    // moved.
    data("DATA_VENCIMENTO", t.vencimento);
    data("DATA_BAIXA", t.baixa);
    poe("SEQUENCIAL_ESPECIE_TITULO", t.especie);
    poe("ORIGEM", t.origem);
    poe("CODIGO_INDICE", t.indice);
    poe("SITUACAO_APROVACAO", t.situacao);
    poe("USUARIO_CRIACAO", t.usuarioCriacao);
    poe("NUMERO_TITULO_BANCO", t.numeroBanco);
    poe("MODALIDADE_PAGAMENTO", QStringLiteral("00"));
    if (t.notaEntrada) poe("SEQUENCIAL_NOTA_ENTRADA", *t.notaEntrada);
    QStringList marcas;
    // Markers count from 1: three columns give ":1, :2, :3", matching the order of valores.
    for (int i = 1; i <= int(colunas.size()); ++i) marcas << QStringLiteral(":%1").arg(i);
    db::execSql(c, QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR (%1) VALUES (%2)")
                       .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                valores);
    return t.sequencial;
}

// The statement does not touch SITUACAO_APROVACAO; a test that needs both sets situacao through
// grava.
void aprova(db::Connection& c, double titulo, const QString& tipo) {
    db::execSql(c, QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, "
                                  "TIPO, USUARIO, DATA) VALUES (PALUN_FIN.SQ_TITULO_PAGAR_APROVACAO.NEXTVAL, :1, :2, 'PALUN', SYSDATE)"),
                {titulo, tipo});
}

}  // namespace testing_support
