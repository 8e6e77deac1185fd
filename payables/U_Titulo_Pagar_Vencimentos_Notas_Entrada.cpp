/*
 * Shows, in a read-only grid, the payable titles that belong to one purchase invoice. The
 * constructor builds the chain from query to data source to grid but opens nothing. Each showing
 * of the form binds the invoice key and opens the query again, so the key has to be set before the
 * form is shown.
 */
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include "frame/U_Consultas.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"

TF_Titulo_Pagar_Vencimentos_Notas_Entrada* F_Titulo_Pagar_Vencimentos_Notas_Entrada = nullptr;

namespace {

// The NOT EXISTS looks at due-date rows of any invoice: a title linked to this invoice but named
// by another invoice's row is listed under that other one. EXISTS, unlike a join, keeps a title on
// one line even if several rows name it. An ORIGEM outside the DECODE list comes out null, and the
// LEFT JOIN keeps titles that have no kind.
const QString kVencimentos = QStringLiteral(
    "SELECT /* PRG #7927 */ DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos', 'D', 'Outras Despesas',\n"
    "              'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento') ORIGEM,\n"
    "       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE, T.NUMERO_TITULO, T.DATA_EMISSAO,\n"
    "       T.DATA_VENCIMENTO, T.VALOR, PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_ABERTO,\n"
    "       PALUN_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDADO\n"
    "  FROM PALUN_FIN.TITULO_PAGAR T\n"
    "  LEFT JOIN PALUN_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
    " WHERE (T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "        AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))\n"
    "    OR EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA V\n"
    "                WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    " ORDER BY T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR");

}  // namespace

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada")) {
    setCaption(QStringLiteral("Vencimentos da Nota de Entrada"));
    Q_VencimentosNotaEntrada = consultas::Cria(q_, QStringLiteral("Q_VencimentosNotaEntrada"), kVencimentos);
    // The money format is applied after every open, through the fields of the dataset just opened.
    Q_VencimentosNotaEntrada->AfterOpen = [](db::DataSet& d) {
        for (const char* c : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"}) d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral(",0.00"));
    };
    // ds_ is declared after q_, so it is destroyed first and does not outlive the query it points
    // to.
    ds_ = std::make_unique<db::DataSource>(QStringLiteral("DS_VencimentosNotaEntrada"), Q_VencimentosNotaEntrada);
    DS_VencimentosNotaEntrada = ds_.get();
    cxGridVencimentos = new ui::DBGrid(this, QStringLiteral("cxGridVencimentos"));
    cxGridVencimentos->setDataSource(DS_VencimentosNotaEntrada);
    cxGridVencimentos->setReadOnly(true);
    const std::pair<const char*, const char*> colunas[] = {
        {"ORIGEM", "Origem"},          {"SEQUENCIAL_TITULO_PAGAR", "Chave"}, {"CODIGO_ESPECIE", "Espécie"},
        {"NUMERO_TITULO", "Número Título"}, {"DATA_EMISSAO", "Emissão"},     {"DATA_VENCIMENTO", "Vencimento"},
        {"VALOR", "Valor"},            {"VALOR_ABERTO", "Aberto"},           {"VALOR_LIQUIDADO", "Liquidado"}};
    // Only ORIGEM begins with O, so it alone gets the width of 130; a new column whose field
    // begins with O would get it too.
    for (const auto& [c, t] : colunas) cxGridVencimentos->addColumn(QLatin1String(c), QString::fromUtf8(t), c[0] == 'O' ? 130 : 90);
    Corpo->addWidget(cxGridVencimentos, 1);
    resize(860, 360);
}

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() {
    // Another instance may be the one registered, so the global is cleared only when it points to
    // this form.
    if (F_Titulo_Pagar_Vencimentos_Notas_Entrada == this) F_Titulo_Pagar_Vencimentos_Notas_Entrada = nullptr;
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Closing first lets a form shown again with another key run the query anew instead of keeping
    // the earlier rows.
    Q_VencimentosNotaEntrada->Close();
    Q_VencimentosNotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(pb_Sequencial_Nota_Entrada);
    Q_VencimentosNotaEntrada->Open();
}
