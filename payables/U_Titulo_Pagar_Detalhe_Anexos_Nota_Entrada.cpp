/*
 * Lists in one read-only grid the attachments of a purchase invoice and of the payable titles tied
 * to it, and opens the one clicked. Consulta gives both kinds the same columns, with TIPO telling
 * which table a row came from and ID_ANEXO its key there. The list carries no file contents: a
 * click hands those two values to AbreAnexo, which reads the bytes of that single file, writes
 * them to a temporary file and opens it. The grid has rows once SEQUENCIAL_NOTA_ENTRADA has a
 * value and the query is open.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada* F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada = nullptr;

namespace anexos_nota_entrada {

// The first branch takes the invoice's own attachments; the other three reach titles by the
// invoice number on the title, by VENCIMENTOS_NOTA and by the ACERTO tables. UNION ALL keeps
// duplicates, so the second branch's NOT EXISTS tests leave out what the later two would find: it
// gives nothing once the invoice has a VENCIMENTOS_NOTA row, and skips a title present in
// ACERTO_FORMA_PAGAMENTO. All branches must keep the same seven columns in the same order.
QString Consulta() {
    return QStringLiteral(
        "SELECT 'N' TIPO, 'Nota Entrada' ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_NOTA_ENTRADA_ANEXOS, A.SEQUENCIAL_NOTA_ENTRADA, "
        "A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO FROM PALUN_MAT.NOTA_ENTRADA_ANEXOS A WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "UNION ALL "
        "SELECT 'T' TIPO, 'Título' || ' - ' || TP.NUMERO_TITULO ORIGEM, TA.DESCRICAO, TA.NOME_ARQUIVO, NULL ID_NOTA_ENTRADA_ANEXOS, "
        "NULL SEQUENCIAL_NOTA_ENTRADA, TA.ID_TITULO_PAGAR_ANEXOS ID_ANEXO FROM PALUN_FIN.TITULO_PAGAR TP, PALUN_FIN.TITULO_PAGAR_ANEXOS TA "
        "WHERE TA.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR AND TP.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA VN WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) "
        "AND NOT EXISTS (SELECT 1 FROM PALUN_PEC.ACERTO_FORMA_PAGAMENTO AFP WHERE AFP.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) "
        "UNION ALL "
        "SELECT 'T' TIPO, 'Título' || ' - ' || TP.NUMERO_TITULO ORIGEM, TA.DESCRICAO, TA.NOME_ARQUIVO, NULL ID_NOTA_ENTRADA_ANEXOS, "
        "NULL SEQUENCIAL_NOTA_ENTRADA, TA.ID_TITULO_PAGAR_ANEXOS ID_ANEXO FROM PALUN_MAT.VENCIMENTOS_NOTA VN, PALUN_FIN.TITULO_PAGAR TP, "
        "PALUN_FIN.TITULO_PAGAR_ANEXOS TA WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "AND TP.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR AND TA.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR "
        "UNION ALL "
        "SELECT 'T' TIPO, 'Título' || ' - ' || TP.NUMERO_TITULO ORIGEM, TA.DESCRICAO, TA.NOME_ARQUIVO, NULL ID_NOTA_ENTRADA_ANEXOS, "
        "NULL SEQUENCIAL_NOTA_ENTRADA, TA.ID_TITULO_PAGAR_ANEXOS ID_ANEXO FROM PALUN_PEC.ACERTO A, PALUN_PEC.ACERTO_NOTA_FISCAL ANF, "
        "PALUN_PEC.ACERTO_FORMA_PAGAMENTO AFP, PALUN_FIN.TITULO_PAGAR TP, PALUN_FIN.TITULO_PAGAR_ANEXOS TA "
        "WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND ANF.ID_ACERTO = A.ID_ACERTO AND AFP.ID_ACERTO = A.ID_ACERTO "
        "AND TP.SEQUENCIAL_TITULO_PAGAR = AFP.SEQUENCIAL_TITULO_PAGAR AND TA.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR");
}

// The key alone does not identify a file, since the two tables are numbered separately: "N" with
// 57 reads row 57 of NOTA_ENTRADA_ANEXOS, while "T" with 57 reads row 57 of TITULO_PAGAR_ANEXOS.
// Any tipo other than "N" is treated as a title's. The result is false when the row is not found
// or the file does not open.
bool AbreAnexo(const QString& tipo, const QVariant& id) {
    consultas::Consulta q(tipo == QLatin1String("N")
                        ? QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM PALUN_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :ID_ANEXO")
                        : QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM PALUN_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :ID_ANEXO"));
    q.ParamByName(QStringLiteral("ID_ANEXO")).setValue(id);
    q.Open();
    // The row may have been deleted since the list was loaded.
    if (q.IsEmpty()) return false;
    // Only the name part of the stored name, in the session's private folder.
    const QString caminho =
        GravaArquivoTemporario(q.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString(), q.FieldByName(QStringLiteral("ARQUIVO")).AsBytes());
    return AbreArquivo(caminho);
}

}  // namespace anexos_nota_entrada

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* owner)
    : TF_Single_Form(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada")) {
    setCaption(QStringLiteral("Titulo Pagar Detalhe Anexos Nota Entrada"));
    Q_NotaEntradaAnexos = consultas::Cria(q_, QStringLiteral("Q_NotaEntradaAnexos"), anexos_nota_entrada::Consulta());
    ds_ = std::make_unique<db::DataSource>(QStringLiteral("DS_NotaEntradaAnexos"), Q_NotaEntradaAnexos);
    // ds_ owns the data source; this public pointer only refers to it and must not be deleted.
    DS_NotaEntradaAnexos = ds_.get();
    cxGridAnexosNota = new ui::DBGrid(this, QStringLiteral("cxGridAnexosNota"));
    cxGridAnexosNota->setDataSource(DS_NotaEntradaAnexos);
    cxGridAnexosNota->setReadOnly(true);
    cxGridAnexosNota->addColumn(QStringLiteral("ORIGEM"), QStringLiteral("Origem"), 160);
    cxGridAnexosNota->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320).setKind(ui::ColumnKind::Memo);
    ui::GridColumn& arquivo = cxGridAnexosNota->addColumn(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 220);
    arquivo.setKind(ui::ColumnKind::Hyperlink);
    // The column argument is ignored because the handler takes its values from the query's current
    // row.
    arquivo.OnHyperlinkClick = [this](ui::GridColumn&) { NOME_ARQUIVOPropertiesStartClick(); };
    Corpo->addWidget(cxGridAnexosNota, 1);
    resize(760, 340);
}

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada() {
    // Leaves the global alone when it already refers to another instance.
    if (F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada == this) F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada = nullptr;
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::NOME_ARQUIVOPropertiesStartClick() {
    db::Query& linha = *Q_NotaEntradaAnexos;
    // With a closed or empty query there is no current row to read TIPO and ID_ANEXO from.
    if (!linha.Active() || linha.IsEmpty()) return;
    // TIPO and ID_ANEXO must come from the same row, as together they choose the table and the
    // record. A false result, whatever its cause, ends in the one message naming the file.
    if (!anexos_nota_entrada::AbreAnexo(linha.FieldByName(QStringLiteral("TIPO")).AsString(),
                                        linha.FieldByName(QStringLiteral("ID_ANEXO")).Value()))
        ui::MessageDlg(QStringLiteral("Não foi possível abrir o arquivo ") + linha.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString()
                           + QStringLiteral("."),
                       ui::mtError, ui::mbOK);
}
