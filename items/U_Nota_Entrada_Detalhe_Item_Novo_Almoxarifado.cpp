// The item's warehouse, its direct application and the shipment note it returns.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/NotaDoItem.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

using namespace apoio_formulario;

namespace {

// Exit notes of storage shipments to the invoice's supplier that hold the item's material.
const char* const kNotasRemessa =
    "FROM PALUN_MAT.NOTA_SAIDA NS, PALUN_VEN.PEDIDO PE, PALUN_VEN.CATEGORIA_PEDIDO CP, PALUN_FIN.CLIENTE C, "
    "PALUN_MAT.FORNECEDOR F, PALUN_VEN.ITEM_SAIDA_PRODUTO ISP, PALUN_VEN.PRODUTO P "
    "WHERE NS.SITUACAO = 'I' AND PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
    "AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = PE.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.REMESSA_ARMAZENAGEM = 1 "
    "AND C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE AND C.ID_ENTIDADE = F.ID_ENTIDADE AND F.CODIGO_FORNECEDOR = :FORNECEDOR "
    "AND ISP.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND P.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO "
    "AND P.CODIGO_MATERIAL = :MATERIAL";

}  // namespace

// Lists the invoice company's warehouses that have an active stock record for the item's material,
// so the material must already be filled in for the search to find anything. The chosen code then
// goes through DBEdit11Exit, the same check that a typed code gets.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_almoxarifadoClick(QObject*) {
    if (!b_almoxarifado->isEnabled()) return;
    const core::Variant v = PesquisaGlobal(
        QStringLiteral("SELECT /*PRG #1757*/ A.NOME \"Nome\", A.CODIGO_ALMOXARIFADO \"Código\" FROM PALUN_MAT.V_ALMOXARIFADO A, "
                       "PALUN_MAT.ESTOQUE E WHERE A.CODIGO_EMPRESA = :EMPRESA AND E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO "
                       "AND E.CODIGO_MATERIAL = :MATERIAL AND E.ATIVO = 1 ORDER BY A.NOME"),
        2, false,
        {{QStringLiteral("EMPRESA"), campoNota(QStringLiteral("CODIGO_EMPRESA")).Value()},
         {QStringLiteral("MATERIAL"), campo(QStringLiteral("CODIGO_MATERIAL")).Value()}});
    // A null result leaves the item as it was, including the warehouse already entered.
    if (core::VarIsNull(v)) return;
    campo(QStringLiteral("CODIGO_ALMOXARIFADO")).setValue(v);
    // Setting the field does not look up the name here, so the exit handler is called by hand to
    // validate the code and fill NOME_ALMOXARIFADO.
    DBEdit11Exit(DBEdit11);
}

// Checks the warehouse code against company and material through ValidaAlmoxarifado and stores the
// name it returns. It does nothing while the edit is disabled or read-only or the item is not
// being edited, because it writes to the item's fields.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit11Exit(QObject*) {
    if (!DBEdit11->isEnabled() || DBEdit11->ReadOnly() || !itemEmEdicao()) return;
    // While the item is being inserted the company comes from the invoice header; afterwards the
    // item's own CODIGO_EMPRESA is used.
    const core::Variant empresa = item().State() == db::DataSetState::Insert ? campoNota(QStringLiteral("CODIGO_EMPRESA")).Value()
                                                                             : campo(QStringLiteral("CODIGO_EMPRESA")).Value();
    QString nome;
    // A code that is not above zero skips the lookup, and the empty name is still written below,
    // so a cleared code does not keep the name of the previous warehouse.
    if (Numero(campo(QStringLiteral("CODIGO_ALMOXARIFADO"))) > 0) {
        nome = nota_do_item::Detalhe()->ValidaAlmoxarifado(Numero(campo(QStringLiteral("CODIGO_ALMOXARIFADO"))),
                                                                core::VarToStr(empresa).toDouble(),
                                                                Numero(campo(QStringLiteral("CODIGO_MATERIAL"))));
        // An empty name means the warehouse was not accepted. Focus returns to the edit and Abort
        // stops the caller too, before the name field is touched.
        if (nome.isEmpty()) {
            FocaSePuder(DBEdit11);
            core::Abort();
        }
    }
    campo(QStringLiteral("NOME_ALMOXARIFADO")).setValue(nome);
}

// Compares the item's warehouse with the one recorded in the reception row found for the same
// company, supplier, invoice number, series and material. It returns true when they agree or there
// is nothing to compare; a mismatch does not return false but ends in Abort, so callers must
// expect to be interrupted.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ValidaNotaAlmoxarifado() {
    if (campo(QStringLiteral("CODIGO_MATERIAL")).IsNull()) return true;
    // The query object is reused between calls, so it is closed before the parameters change and
    // reopened to fetch rows for the new values.
    Q_ValidaNotaAlmoxarifado->Close();
    Q_ValidaNotaAlmoxarifado->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(campoNota(QStringLiteral("CODIGO_EMPRESA")).Value());
    Q_ValidaNotaAlmoxarifado->ParamByName(QStringLiteral("ENTIDADE")).setValue(campoNota(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    Q_ValidaNotaAlmoxarifado->ParamByName(QStringLiteral("NOTA_ENTRADA")).setAsString(campoNota(QStringLiteral("NOTA_ENTRADA")).AsString());
    Q_ValidaNotaAlmoxarifado->ParamByName(QStringLiteral("SERIE")).setAsString(campoNota(QStringLiteral("SERIE")).AsString());
    // The first reception row of this item's own material decides (not the invoice's first row).
    Q_ValidaNotaAlmoxarifado->ParamByName(QStringLiteral("CODIGO_MATERIAL")).setValue(campo(QStringLiteral("CODIGO_MATERIAL")).Value());
    Q_ValidaNotaAlmoxarifado->Open();
    // Without a reception row there is no warehouse to agree with, and the item passes.
    if (Q_ValidaNotaAlmoxarifado->IsEmpty()) return true;
    db::Query& r = *Q_ValidaNotaAlmoxarifado;
    // The codes are compared as numbers: item warehouse 12 against reception warehouse 12 passes,
    // while 15 against 12 shows both in the message and aborts.
    if (Numero(campo(QStringLiteral("CODIGO_ALMOXARIFADO"))) == Numero(r.FieldByName(QStringLiteral("ALMOXARIFADO_RECEPCAO"))))
        return true;
    ui::MessageDlg(QStringLiteral("O Almoxarifado: %1 - %2 está Divergente do Almoxarifado %3 - %4 Informado nos Itens da Nota: %5 "
                                  "Série: %6 Emitida Dia: %7 Por Favor, Verifique o Almoxarifado!")
                       .arg(campo(QStringLiteral("CODIGO_ALMOXARIFADO")).AsString(), campo(QStringLiteral("NOME_ALMOXARIFADO")).AsString(),
                            r.FieldByName(QStringLiteral("ALMOXARIFADO_RECEPCAO")).AsString(),
                            r.FieldByName(QStringLiteral("NOME_ALMOXARIFADO")).AsString(), r.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString(),
                            r.FieldByName(QStringLiteral("SERIE")).AsString(),
                            core::DateToStr(r.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime())),
                   ui::mtError, ui::mbOK);
    core::Abort();
}

// Applies a change of the direct application option to the financial distribution tab, the details
// memo and the stored cost rows. The guard ignores clicks raised while the form is hidden, Novo is
// set or the item is not being edited, since this path can delete data.
void TF_Nota_Entrada_Detalhe_Item_Novo::cbTipoAplicacaoClick(QObject*) {
    if (!isVisible() || Novo || !itemEmEdicao()) return;
    // Existing distributions depend on the option, so it is set back to 1 and the handler aborts
    // before anything is hidden or deleted.
    if (!Q_Objeto_Custo_Empenho->IsEmpty()) {
        campo(QStringLiteral("APLICACAO_DIRETA")).setValue(1);
        ui::MessageDlg(QStringLiteral("Não é possível desabilitar esta opção, pois existe uma ou mais distribuições financeiras "
                                      "relacionadas !"),
                       ui::mtError, ui::mbOK);
        core::Abort();
    }
    // This call may change APLICACAO_DIRETA, so the field is read only afterwards. For a product
    // of type P with the option at 1, it is reset to 0 and marcado becomes false.
    VerificaAplicacaoDireta();
    const bool marcado = Numero(campo(QStringLiteral("APLICACAO_DIRETA"))) == 1;
    // Either the category or the option is enough to show the tab. When the category is the
    // reason, the memo keeps its current state.
    if (categoriaLigada("objeto_custo_item_nota_entrada") || marcado) {
        TabSheet2->setTabVisible(true);
        if (!categoriaLigada("objeto_custo_item_nota_entrada")) HabilitaComCor(DBMemoDetalhes, true);
    } else {
        TabSheet2->setTabVisible(false);
        DBMemoDetalhes->setEnabled(false);
        DBMemoDetalhes->setColor(ui::clBtnFace);
        // The three key values are those currently in the item. The block commits by itself, so
        // cancelling the item edit later does not bring the rows back.
        auto q = consultas::Nova(QString(), QStringLiteral("BEGIN DELETE FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "
                                         ":SEQUENCIAL_NOTA_ENTRADA AND CODIGO_MATERIAL = :CODIGO_MATERIAL AND CODIGO_ALMOXARIFADO = "
                                         ":CODIGO_ALMOXARIFADO; COMMIT; END;"));
        for (const char* c : {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO"})
            q->ParamByName(QLatin1String(c)).setValue(campo(QLatin1String(c)).Value());
        q->ExecSQL();
        // Reopened to reload the rows after the delete, because the check at the top of this
        // handler relies on this dataset being current.
        Q_Objeto_Custo_Empenho->Close();
        Q_Objeto_Custo_Empenho->Open();
    }
    AjustaForm();
}

// Brings the direct application option in line with the material's registration. Type P may not
// use it, type M may be forced to use it, and other types are left alone. It reports a refusal
// without aborting, so the caller carries on with the corrected field.
void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaAplicacaoDireta() {
    if (campo(QStringLiteral("CODIGO_MATERIAL")).IsNull()) return;
    auto m = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(APLICACAO_DIRETA,0) APLICACAO_DIRETA, TIPO_MATERIAL FROM PALUN_MAT.MATERIAL "
                                 "WHERE CODIGO_MATERIAL = :CODIGO"),
                  {{QStringLiteral("CODIGO"), campo(QStringLiteral("CODIGO_MATERIAL")).Value()}});
    if (m->IsEmpty()) return;
    const QString tipo = m->FieldByName(QStringLiteral("TIPO_MATERIAL")).AsString();
    if (tipo == QLatin1String("P") && Numero(campo(QStringLiteral("APLICACAO_DIRETA"))) == 1) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO! Não é possível selecionar a opção Aplicação Direta pois se trata de um produto e "
                                      "Aplicação Direta somente é permitido para Material e Serviço. Por favor verifique."),
                       ui::mtError, ui::mbOK);
        // The field is written only while the item is being edited; otherwise the message is all
        // that happens.
        if (itemEmEdicao()) campo(QStringLiteral("APLICACAO_DIRETA")).setValue(0);
        return;
    }
    // The material's default is applied only if no approved purchase order item delivered with
    // this invoice covers it. If one does, both the option and the checkbox stay as they are.
    if (tipo == QLatin1String("M") && itemEmEdicao() &&
        !MaterialOrdemCompraEntregue(Numero(campo(QStringLiteral("CODIGO_MATERIAL"))),
                                     Numero(campoNota(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))))) {
        // A material registered for direct application sets the option and locks the checkbox. The
        // other branch unlocks it again, which matters when the user switches from such a material
        // to another.
        if (Numero(m->FieldByName(QStringLiteral("APLICACAO_DIRETA"))) == 1) {
            campo(QStringLiteral("APLICACAO_DIRETA")).setValue(1);
            cbTipoAplicacao->setEnabled(false);
        } else {
            cbTipoAplicacao->setEnabled(true);
        }
    }
}

// True when at least one approved purchase order item for the material belongs to an order
// delivered with the given invoice. Only the existence of a row counts, not quantities.
bool TF_Nota_Entrada_Detalhe_Item_Novo::MaterialOrdemCompraEntregue(double CodigoMaterial, double SequencialNotaEntrada) {
    return !consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ 1 FROM PALUN_MAT.V_ORDEM_COMPRA_ENTREGUE OC, PALUN_MAT.ITEM_COMPRA IC "
                                "WHERE IC.SEQUENCIAL_ORDEM_COMPRA = OC.SEQUENCIAL_ORDEM_COMPRA AND IC.APROVADO = 1 "
                                "AND IC.CODIGO_MATERIAL = :MATERIAL AND OC.SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                 {{QStringLiteral("MATERIAL"), CodigoMaterial}, {QStringLiteral("NOTA"), SequencialNotaEntrada}})
                ->IsEmpty();
}

// Group and family must both match the fuel settings of the invoice's company. A company without a
// settings row, or with either setting null, gives false.
bool TF_Nota_Entrada_Detalhe_Item_Novo::MaterialFamiliaCombustivel() {
    return !consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ 1 FROM PALUN_MAT.MATERIAL M, PALUN_FRO.PARAMETRO_EMPRESA PE "
                                "WHERE M.CODIGO_MATERIAL = :MATERIAL AND PE.CODIGO_EMPRESA = :EMPRESA "
                                "AND M.CODIGO_GRUPO = PE.CODIGO_GRUPO_COMBUSTIVEL AND M.CODIGO_FAMILIA = PE.CODIGO_FAMILIA_COMBUSTIVEL"),
                 {{QStringLiteral("MATERIAL"), campo(QStringLiteral("CODIGO_MATERIAL")).Value()},
                  {QStringLiteral("EMPRESA"), campoNota(QStringLiteral("CODIGO_EMPRESA")).Value()}})
                ->IsEmpty();
}

// Locks three value edits while the invoice has an occurrence report. Unless
// solicitarBoletimOcorrencia returns 1, the edits keep whatever state they had.
void TF_Nota_Entrada_Detalhe_Item_Novo::verificaBoletimNotaEntrada() {
    if (nota_do_item::Detalhe()->solicitarBoletimOcorrencia() != 1) return;
    const bool temBoletim =
        !consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ 1 FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
              {{QStringLiteral("NOTA"), campoNota(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}})
             ->IsEmpty();
    if (temBoletim)
        ui::MessageDlg(QStringLiteral("Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado na "
                                      "Nota de Entrada "),
                       ui::mtWarning, ui::mbOK);
    // Runs in both cases, so edits locked by an earlier call are enabled again once no report
    // exists.
    for (ui::DBEdit* e : {DBEdit13, DBEdit3, DBEdit14}) HabilitaComCor(e, !temBoletim);
}

// The product table is joined twice through the material, so the count is of pairs. With 3
// products of which 2 have a box quantity of 1 and the material's unit, the result is 3 x 2 = 6;
// with none qualifying it is 0. Being a count, the query returns a row even when nothing matches.
double TF_Nota_Entrada_Detalhe_Item_Novo::QuantidadeProdutosCaixaUnitaria() {
    return Numero(consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ count(pr.sequencial_produto) \"Produto\" FROM palun_mat.material M, "
                                      "palun_ven.produto PR, palun_ven.produto P WHERE m.codigo_unidade_medida = p.codigo_unidade_medida "
                                      "AND p.quantidade_caixa = 1 AND m.codigo_material = pr.codigo_material "
                                      "AND pr.codigo_material = p.codigo_material AND pr.codigo_material = :p_codigo_material"),
                       {{QStringLiteral("p_codigo_material"), campo(QStringLiteral("CODIGO_MATERIAL")).Value()}})
                      ->Fields(0));
}

// Copies every matching grid row under a new key from the sequence and links it to
// SEQUENCIAL_ITEM_ENTRADA, which must therefore be set beforehand. No matching order means no rows
// and no error. Rows already stored are not looked for, so call it once per item.
void TF_Nota_Entrada_Detalhe_Item_Novo::Verifica_Insercao_Automatica() {
    // The size grids of the purchase-order items of the material delivered with this invoice;
    // stored with the caller's transaction.
    consultas::Executa(QStringLiteral("INSERT INTO palun_mat.item_entrada_grade (id_item_entrada_grade, sequencial_item_entrada, t1, t2, t3, "
                           "t4, t5, t6, t7, t8, t9, t10, destino, tipo) "
                           "SELECT palun_mat.sq_item_entrada_grade.nextval, :item, g.t1, g.t2, g.t3, g.t4, g.t5, g.t6, g.t7, g.t8, "
                           "g.t9, g.t10, g.destino, g.tipo FROM palun_mat.item_compra_grade g, palun_mat.item_compra ic, "
                           "palun_mat.ordem_compra_entregue oce WHERE g.id_item_compra = ic.id_item_compra "
                           "AND ic.sequencial_ordem_compra = oce.sequencial_ordem_compra "
                           "AND oce.sequencial_nota_entrada = :nota AND ic.codigo_material = :material"),
            {{QStringLiteral("item"), campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value()},
             {QStringLiteral("nota"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
             {QStringLiteral("material"), campo(QStringLiteral("CODIGO_MATERIAL")).Value()}});
}

// Lets the user pick a shipment note from the same set of notes that edtNotaRemessaExit searches,
// as both build their SQL on kNotasRemessa.
void TF_Nota_Entrada_Detalhe_Item_Novo::btnNotaRemessaClick(QObject*) {
    if (!btnNotaRemessa->isEnabled()) return;
    FocaSePuder(edtNotaRemessa);
    // This search receives finished SQL text, so the two codes are written into it in place of the
    // parameters. The cast to an integer matters: QString::number on a double keeps six digits,
    // turning 1234567 into 1.23457e+06.
    const core::Variant v = F_PesquisaGlobal2->Open(
        QString(QStringLiteral("SELECT DISTINCT NS.NOTA_SAIDA \"Nota Saída\", NS.DATA_SAIDA \"Data Saída\" ") + QLatin1String(kNotasRemessa))
            .replace(QLatin1String(":FORNECEDOR"), QString::number(static_cast<qint64>(Numero(campoNota(QStringLiteral("CODIGO_FORNECEDOR"))))))
            .replace(QLatin1String(":MATERIAL"), QString::number(static_cast<qint64>(Numero(campo(QStringLiteral("CODIGO_MATERIAL")))))),
        1, 1, 0, pgWordSearch);
    if (core::VarIsNull(v)) return;
    // The exit handler reads the note number from the edit and not from the field, so the text has
    // to be set before it is called.
    edtNotaRemessa->setText(core::VarToStr(v));
    campo(QStringLiteral("NOTA_REMESSA")).setValue(v);
    edtNotaRemessaExit(edtNotaRemessa);
}

// Turns the note number in the edit into the SEQUENCIAL_NOTA_SAIDA link of the item. An empty edit
// removes the link without a message; an unknown number removes it, tells the user and aborts.
void TF_Nota_Entrada_Detalhe_Item_Novo::edtNotaRemessaExit(QObject*) {
    if (!itemEmEdicao()) return;
    const QString texto = edtNotaRemessa->Text().trimmed();
    if (texto.isEmpty()) {
        campo(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).Clear();
        return;
    }
    // MIN settles on one note when several share the number: sequences 410 and 388 give 388. It
    // also collapses the repeats the joins produce when a note holds several lines of the
    // material.
    auto q = consultas::Abre(QStringLiteral("SELECT MIN(NS.SEQUENCIAL_NOTA_SAIDA) ") + QLatin1String(kNotasRemessa) +
                      QStringLiteral(" AND NS.NOTA_SAIDA = :NOTA_SAIDA"),
                  {{QStringLiteral("FORNECEDOR"), campoNota(QStringLiteral("CODIGO_FORNECEDOR")).Value()},
                   {QStringLiteral("MATERIAL"), campo(QStringLiteral("CODIGO_MATERIAL")).Value()},
                   {QStringLiteral("NOTA_SAIDA"), texto}});
    // MIN without matching rows still returns one row holding null, so the null test is the one
    // that detects an unknown note.
    if (q->IsEmpty() || q->Fields(0).IsNull()) {
        ui::MessageDlg(QStringLiteral("Atenção! Nota Remessa não localizada. Por favor verifique."), ui::mtInformation, ui::mbOK);
        campo(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).Clear();
        core::Abort();
    }
    campo(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).setValue(q->Fields(0).Value());
}
