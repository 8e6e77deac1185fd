/*
 * Prints the materials receipt of one invoice on a landscape page. Four queries share the
 * parameter sequencial_nota: the item query feeds the detail band and the invoice fields of the
 * title band through the pipeline Q_Recibo, while the other three are walked by code into header
 * labels. The constructor builds queries and bands, Abre opens the queries for an invoice, and the
 * header's handler fills the labels during the print, so Abre has to come first. ImprimeReciboNota
 * runs that sequence after a user confirmation and a print dialog.
 */
#include "items/U_Relatorio_Recibo_Nota.h"

#include "frame/U_Consultas.h"
#include "items/U_Relatorio_Colunas.h"

#include "frame/forms/U_Preview.h"
#include "items/U_Login_Confirmacao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/StdControls.h"

namespace {

// The invoice and supplier columns repeat on each item row, which is why the title band can read
// them from the same query as the detail. The joins are inner: an invoice without items gives no
// row, and then the header fields have nothing to read either.
const char* const kRecibo = R"SQL(SELECT /*PRG #1922*/ N.NOTA_ENTRADA, N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, N.DATA_ENTRADA,
       I.CODIGO_MATERIAL, M.NOME, I.UNIDADE_ENTRADA, I.QUANTIDADE_UND, I.QUANTIDADE_CONFERIDA
  FROM PALUN_MAT.ITEM_ENTRADA I
  JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA
  JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
  JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
 WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota
 ORDER BY M.NOME)SQL";

const char* const kOrdens = R"SQL(SELECT /*PRG #1922*/ ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM PALUN_MAT.ORDEM_COMPRA_ENTREGUE
 WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)SQL";

// The join reaches all the items of each delivered order, so DISTINCT keeps a user who placed ten
// of them from being listed ten times. Items without a user are left out.
const char* const kExecutor = R"SQL(SELECT /*PRG #1922*/ DISTINCT IC.USUARIO FROM PALUN_MAT.ITEM_COMPRA IC
  JOIN PALUN_MAT.ORDEM_COMPRA_ENTREGUE OE ON OE.ANO_ORDEM_COMPRA = IC.ANO_ORDEM_COMPRA
   AND OE.NUMERO_ORDEM_COMPRA = IC.NUMERO_ORDEM_COMPRA
 WHERE OE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota AND IC.USUARIO IS NOT NULL ORDER BY IC.USUARIO)SQL";

// The users of the order's level, special or normal by the order's kind.
const char* const kAutorizante = R"SQL(SELECT /*PRG #1922*/ DISTINCT U.USUARIO FROM (
  SELECT UE.USUARIO FROM PALUN_MAT.ORDEM_COMPRA_ENTREGUE OE
    JOIN PALUN_MAT.USUARIO_ALCADA_ESPECIAL UE
      ON UE.SEQUENCIAL_ALCADA = PALUN_MAT.SEQUENCIAL_ALCADA(OE.ANO_ORDEM_COMPRA, OE.NUMERO_ORDEM_COMPRA)
   WHERE OE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota
     AND PALUN_MAT.TIPO_ALCADA(OE.ANO_ORDEM_COMPRA, OE.NUMERO_ORDEM_COMPRA) = 'E'
  UNION
  SELECT UN.USUARIO FROM PALUN_MAT.ORDEM_COMPRA_ENTREGUE OE
    JOIN PALUN_MAT.USUARIO_ALCADA UN
      ON UN.SEQUENCIAL_ALCADA = PALUN_MAT.SEQUENCIAL_ALCADA(OE.ANO_ORDEM_COMPRA, OE.NUMERO_ORDEM_COMPRA)
   WHERE OE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota
     AND PALUN_MAT.TIPO_ALCADA(OE.ANO_ORDEM_COMPRA, OE.NUMERO_ORDEM_COMPRA) = 'N') U
 ORDER BY U.USUARIO)SQL";

}  // namespace

TF_Relatorio_Recibo_Nota::TF_Relatorio_Recibo_Nota() : TF_Relatorio_Default(QStringLiteral("F_Relatorio_Recibo_Nota")) {
    QRLabel1->caption = QStringLiteral("Recibo Materiais");
    paper.setOrientation(report::Orientation::Landscape);
    const char* const textos[] = {kRecibo, kOrdens, kExecutor, kAutorizante};
    const char* const nomes[] = {"Q_Recibo", "Q_Ordem_Compra", "Q_Executor", "Q_Autorizante"};
    // The two arrays and q_ run in parallel, and the named pointers are taken by index just below:
    // a query added or moved here must move in all of them.
    for (int i = 0; i < 4; ++i) {
        q_[i] = consultas::Nova(QLatin1String(nomes[i]), QString::fromUtf8(textos[i]));
    }
    Q_Recibo = q_[0].get(), Q_Ordem_Compra = q_[1].get(), Q_Executor = q_[2].get(), Q_Autorizante = q_[3].get();
    addPipeline(QStringLiteral("Q_Recibo"), *Q_Recibo);
    dataPipeline = QStringLiteral("Q_Recibo");

    // Positions are in millimetres. The last header line starts at 26 and is 5 high, so it ends at
    // 31, inside the band's 34.
    report::Band& cab = band(report::BandKind::Title);
    cab.height = 34;
    auto rotulo = [&cab](double x, double y, const QString& texto, double largura) -> report::Label& {
        auto& r = cab.add<report::Label>(QString(), texto);
        r.left = x, r.top = y, r.width = largura, r.height = 5;
        r.font.setBold(true);
        return r;
    };
    auto campo = [&cab](double x, double y, const char* coluna, double largura) -> report::DBText& {
        auto& t = cab.add<report::DBText>(QString(), QLatin1String(coluna));
        t.dataPipeline = QStringLiteral("Q_Recibo");
        t.left = x, t.top = y, t.width = largura, t.height = 5;
        return t;
    };
    rotulo(0, 2, QStringLiteral("Nota:"), 20);
    campo(20, 2, "NOTA_ENTRADA", 30);
    rotulo(60, 2, QStringLiteral("Fornecedor:"), 24);
    campo(84, 2, "CODIGO_FORNECEDOR", 14);
    rotulo(98, 2, QStringLiteral("-"), 4);
    campo(102, 2, "RAZAO_SOCIAL", 100);
    rotulo(205, 2, QStringLiteral("Dt. Entrada:"), 24);
    campo(229, 2, "DATA_ENTRADA", 30).displayFormat = QStringLiteral("dd/mm/yyyy");
    // Adds a bold title at the left and an empty label beside it, and returns the empty one so
    // that its text can be set once the data is known.
    auto linha = [&](double y, const QString& texto) -> report::Label* {
        rotulo(0, y, texto, 42);
        auto& v = cab.add<report::Label>(QString());
        v.left = 42, v.top = y, v.width = 220, v.height = 5;
        return &v;
    };
    QRLabelOrdemCompra = linha(8, QStringLiteral("O.C.:"));
    QRLabelAutorizante = linha(14, QStringLiteral("Autorizante Compra:"));
    QRLabelExecutor = linha(20, QStringLiteral("Executor Compra:"));
    QRLabelReceptor = linha(26, QStringLiteral("Receptor Compra:"));
    cab.BeforePrint = [this](report::Band&) { CabecalhoBeforePrint(); };

    report::Band& ch = band(report::BandKind::ColumnHeader);
    ch.height = 5;
    report::Band& det = band(report::BandKind::Detail);
    det.height = 5;
    // The widths add up to 255 mm, with the columns starting at 0, 25, 155, 175 and 215. None of
    // them is 0, so the helper's total is not needed.
    relatorio_colunas::colunas(ch, det, QStringLiteral("Q_Recibo"),
                               {{"Código", "CODIGO_MATERIAL", "", 25}, {"Material", "NOME", "", 130}, {"Und.", "UNIDADE_ENTRADA", "", 20},
                                {"Qtd. Nota", "QUANTIDADE_UND", "###,###,##0.00", 40, true},
                                {"Qtd. Conferida", "QUANTIDADE_CONFERIDA", "###,###,##0.00", 40, true}});
}

// Defined here, where db::Query is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete it.
TF_Relatorio_Recibo_Nota::~TF_Relatorio_Recibo_Nota() = default;

// Each query is closed before its parameter changes, so the same report can be opened again for
// another invoice. The key arrives as a double and is rounded to a whole number.
void TF_Relatorio_Recibo_Nota::Abre(double SequencialNota) {
    for (db::Query* q : {Q_Recibo, Q_Ordem_Compra, Q_Executor, Q_Autorizante}) {
        q->Close();
        q->ParamByName(QStringLiteral("sequencial_nota")).setAsInteger(qRound64(SequencialNota));
        q->Open();
    }
}

// Each query is walked from its first row, so printing again gives the same text. Each entry ends
// in "; ": orders 15 and 16 of 2023 give "15/2023; 16/2023; ", and no rows give an empty text. The
// receiver's label is left alone because ImprimeReciboNota sets it.
void TF_Relatorio_Recibo_Nota::CabecalhoBeforePrint() {
    QString ordens, autorizantes, executores;
    for (Q_Ordem_Compra->First(); !Q_Ordem_Compra->Eof(); Q_Ordem_Compra->Next())
        ordens += Q_Ordem_Compra->FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsString() + QLatin1Char('/') +
                  Q_Ordem_Compra->FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsString() + QStringLiteral("; ");
    for (Q_Autorizante->First(); !Q_Autorizante->Eof(); Q_Autorizante->Next())
        autorizantes += Q_Autorizante->Fields(0).AsString().trimmed() + QStringLiteral("; ");
    for (Q_Executor->First(); !Q_Executor->Eof(); Q_Executor->Next())
        executores += Q_Executor->Fields(0).AsString().trimmed() + QStringLiteral("; ");
    QRLabelOrdemCompra->caption = ordens;
    QRLabelAutorizante->caption = autorizantes;
    QRLabelExecutor->caption = executores;
}

// Nothing is printed unless the confirmation ends with conectou at 1 and the print dialog is
// accepted. The login form is held with a deleter that calls ui::Free, so it is released on the
// early returns too, and it stays alive until the receiver's name has been read from it.
void ImprimeReciboNota(QWidget* Owner, double SequencialNota) {
    std::unique_ptr<TF_Login_Confirmacao, void (*)(TF_Login_Confirmacao*)> login(ui::CreateForm<TF_Login_Confirmacao>(Owner),
                                                                              [](TF_Login_Confirmacao* f) { ui::Free(f); });
    login->Usuario->setEnabled(false);
    login->ShowModal();
    if (login->conectou != 1) return;
    TPrintDialog dialogo;
    if (!dialogo.Execute()) return;
    TF_Relatorio_Recibo_Nota recibo;
    for (report::Label* l : {recibo.QRLabelOrdemCompra, recibo.QRLabelAutorizante, recibo.QRLabelExecutor, recibo.QRLabelReceptor})
        l->caption.clear();
    recibo.Abre(SequencialNota);
    recibo.QRLabelReceptor->caption = login->current_user;
    recibo.printerName = dialogo.PrinterName;
    recibo.copies = dialogo.Copies;
    ImprimeRelatorio(recibo, false);
}
