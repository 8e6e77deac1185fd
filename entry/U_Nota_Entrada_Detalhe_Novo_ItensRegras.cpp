// The rules an item must satisfy to be posted, and the item checks the item screen calls back.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

using namespace apoio_formulario;

namespace {

// Decides whether an entry item may be posted and fills its derived fields on the way. The handler
// of the post runs numbered steps in order; halfway through it hands over to
// BeforePostItemEntrada, and it asks Verifica_RateioItem about the cost distribution and
// ValidaAlmoxarifado about the warehouse. Item values, note values read through campo, and the
// controls and queries of the item screen are shared by these steps. A refusal leaves by an
// exception: a silent abort after a message, or, where the unattended feed is handled apart, one
// carrying this fixed text. existemItensCompostos stands alone and only queries the note's stored
// items.
const QString kMultiCTe = QStringLiteral("Multi CTe importado com inconsistências.");


// A refusal: under the unattended feed the fixed exception, otherwise the message, the focus on
// the control (when given) and the silent abort.
[[noreturn]] void recusa(bool desacompanhada, const QString& texto, ui::TMsgDlgType tipo, QWidget* foco = nullptr) {
    // The caller chooses per rule whether the feed is treated apart. With desacompanhada false,
    // the message path below is taken even while vImportacaoMultiCTe is set.
    if (desacompanhada && vImportacaoMultiCTe) throw core::Exception(kMultiCTe);
    // Recusa has to leave by throwing: returning from a function marked [[noreturn]] is undefined
    // behaviour. Callers rely on this and put no abort or return after recusa.
    Recusa(texto, tipo, foco);
}

// For codes and quantities inside messages, where the two-decimal money format of
// Verifica_RateioItem would add digits that mean nothing.
QString numeroGeral(double v) { return core::FloatToStr(v); }

// Shows the control's pages and focuses it, when the control can take the focus at all.
void focaNaTela(QWidget* controle) {
    // Callers abort right after this call. Without the catch, an error raised while focusing would
    // leave the method in place of that silent abort.
    try {
        FocaControle(controle);
    } catch (const core::Exception&) {
        // a locked control keeps the focus where it is; the post stops anyway
    }
}

}  // namespace

// The order of the steps matters. Each refusal throws, so later steps may count on the earlier
// ones having passed, and fields written before a refusal have already been changed in the record.
// Steps 13 to 22 see what BeforePostItemEntrada wrote in step 12; steps 2 to 11 see the values
// from before it.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaBeforePost(db::DataSet& d) {
    auto f = [&](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    // 1. a tick in the grid, the detail's own opening, an item without material
    const db::Field& selecionado = f("SELECIONADO");
    // A changed tick ends the handler at once, so a post that carries it gets neither the checks
    // nor the derived values. A null tick never takes this exit.
    if (!selecionado.IsNull() && core::VarToStr(selecionado.OldValue()) != core::VarToStr(selecionado.Value())) return;
    // With vSelecao set, or with no material, the record is posted as it stands. The rules below
    // can therefore take a material code for granted.
    if (vSelecao || f("CODIGO_MATERIAL").IsNull()) return;
    // The item screen must exist from here on. The exits above come first and do not touch it.
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    db::Query& cat = *tela.Q_Categoria;
    // A closed or empty category query reads as 0. A missing category thus counts as having
    // neither flag, and the stock quantity rule of step 2 stays in force instead of being waived.
    auto categoria = [&](const char* c) {
        return cat.Active() && !cat.IsEmpty() ? Numero(cat.FieldByName(QLatin1String(c))) : 0.0;
    };
    // 2. stock quantity
    if (Numero(f("QUANTIDADE_UND")) <= 0 && (Estoque != 0 || obriga_ordem_compra != 0 || contrato_despesa != 0) &&
        categoria("NOTA_COMPLEMENTO") == 0 && categoria("NOTA_TRANSFERENCIA_ICMS") == 0)
        recusa(true,
               QStringLiteral("Quantidade de estoque deve ser maior que ZERO!\rVerifique a quantidade de compra ou o fator de "
                              "conversão(Cadastro do Material) da unidade de medida informada!"),
               ui::mtError, tela.DBEdit13);
    // 3. Brazilian invoices
    if (Numero(campo(QStringLiteral("codigo_pais"))) == 55) {
        // The CFOP check is left out for the feed; the other checks of this block run for both. A
        // false answer from a validator ends the post with no message from this method.
        if (!vImportacaoMultiCTe && !validaCFOPEntrada(Numero(f("codigo_natureza_operacao")))) core::Abort();
        // The deferred ICMS percentage may lie from 0 to 100, both ends included: 100 passes,
        // 100.5 is refused here and -1 by the next test.
        if (Numero(f("ICMS_DIFERIDO")) > 100) {
            // This refusal uses the Recusa overload with a title and button flags, which the local
            // helper does not wrap, so the feed's exception has to be thrown by hand first.
            if (vImportacaoMultiCTe) throw core::Exception(kMultiCTe);
            Recusa(QStringLiteral("Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!"),
                   QStringLiteral("Atenção"), ui::MB_ICONERROR | ui::MB_OK, nullptr);
        }
        if (Numero(f("ICMS_DIFERIDO")) < 0) {
            if (vImportacaoMultiCTe) throw core::Exception(kMultiCTe);
            Recusa(QStringLiteral("Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!"),
                   QStringLiteral("Atenção"), ui::MB_ICONERROR | ui::MB_OK, nullptr);
        }
        // Read once and passed to both credit validators, so the credit base and the credit type
        // are judged against the same CFOP.
        const double cfop = Numero(f("codigo_natureza_operacao"));
        if (!validaBaseCreditoCFOP(tela.DBTextBaseCredito, cfop, Numero(f("codigo_base_credito")))) core::Abort();
        if (!validaTipoCreditoCFOP(tela.DBTextTipoCredito, cfop, Numero(f("codigo_tipo_credito")))) core::Abort();
        // The validators also receive the edit controls of the values that go with the code, which
        // ties this step to the item screen and not only to the record.
        if (!validaSituacaoTributariaICMS(f("CODIGO_SITUACAO_TRIBUTARIA").AsString(), true, tela.DBEdit4, NFE_transferenciaICMS,
                                          tela.DBEdit44, nullptr, campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsString(), 0))
            core::Abort();
        if (!validaSituacaoTributariaIPI(f("SITUACAO_TRIBUTARIA_IPI").AsString(), true, tela.DBEdit5, tela.DBEdit48, nullptr))
            core::Abort();
        if (!validaSituacaoTributariaPisCofins(f("SITUACAO_TRIBUTARIA_PIS").AsString(), true, tela.DBEditAliquotaPis,
                                               tela.DBEditValorPis, tela.DBEditAliquotaCofins, tela.DBEditValorCofins, nullptr,
                                               nullptr))
            core::Abort();
        if (!validaSituacaoPisCofinsPessoaFisica(f("SITUACAO_TRIBUTARIA_PIS").AsString(),
                                                 Numero(campo(QStringLiteral("codigo_fornecedor")))))
            core::Abort();
    }
    // 4-5. CIAP instalments, the asset
    if (!tela.validaSomaParcelaCIAPBem()) core::Abort();
    // Only a record being edited updates the data of an existing asset; in any other state, such
    // as an insert, the asset is generated. This runs after the instalment sum has been accepted,
    // and before the refusals of the later steps.
    if (d.State() == db::DataSetState::Edit)
        tela.atualizaDadosBemPatrimonio();
    else
        tela.GerarBem();
    // 6. clearance state
    if (f("UF_DESEMBARACO").AsString() == QLatin1String("EX")) {
        // The feed must leave before the dialog, since nobody would be there to close it.
        if (vImportacaoMultiCTe) throw core::Exception(kMultiCTe);
        ui::MessageDlg(QStringLiteral("UF do desembaraço deve ser diferente de EX!"), ui::mtWarning, ui::mbOK);
        // The page is brought forward before the focus is asked for, so that the user sees the
        // field the message speaks of.
        tela.PageControl1->setActivePage(tela.TS_Importacao);
        FocaSePuder(tela.DBEdit66);
        core::Abort();
    }
    // 7. unit cost and tax situation
    tela.Valor_Unitario(&tela);
    // The three situation codes are passed as they stand in the record at this point. The COFINS
    // code is not among them; step 12 copies it from the PIS code.
    tela.verifica_situacao(f("CODIGO_SITUACAO_TRIBUTARIA").AsString(), f("SITUACAO_TRIBUTARIA_IPI").AsString(),
                           f("SITUACAO_TRIBUTARIA_PIS").AsString(), false, {});
    // 8. the category's cost distribution
    auto cat2 = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ NVL(objeto_custo_item_nota_entrada,0) objeto_custo, NVL(importacao,0) importacao, "
                                  "NVL(ressarcimento_st,0) ressarcimento_st FROM palun_mat.categoria_nota_entrada "
                                  "WHERE sequencial_categoria_entrada = :categoria"),
                   {{QStringLiteral("categoria"), campo(QStringLiteral("sequencial_categoria_entrada")).Value()}});
    // Without a category row, steps 8 and 10 treat the category's flags as off. An item with
    // APLICACAO_DIRETA equal to 1 still has its distribution checked.
    const bool temCategoria = !cat2->IsEmpty();
    if (((temCategoria && Numero(cat2->FieldByName(QStringLiteral("objeto_custo"))) == 1) || Numero(f("APLICACAO_DIRETA")) == 1) &&
        !Verifica_RateioItem()) {
        // Reached only when Verifica_RateioItem answers false. The record is put into edit first
        // if it is in neither edit nor insert, so the user is left with one that can be corrected.
        if (d.State() != db::DataSetState::Edit && d.State() != db::DataSetState::Insert) d.Edit();
        core::Abort();
    }
    // 9. aggregate asset
    if (db::Field* agregado = d.FindField(QStringLiteral("CODIGO_AGREGADO"))) {
        // The outer test skips the step when the query has no such column. A null code empties the
        // description and the identifier too, so that they do not keep showing an asset that was
        // removed.
        if (agregado->IsNull()) {
            f("DESC_AGREGADO").setValue(QString());
            f("ID_AGREGADO").Clear();
        } else {
            // The query is closed before the parameter changes and then reopened, so the row read
            // belongs to the current code. If no asset is found, the description and identifier
            // stay as they were.
            tela.Q_Bem->Close();
            tela.Q_Bem->ParamByName(QStringLiteral("CODIGO_BEM")).setValue(agregado->Value());
            tela.Q_Bem->Open();
            if (!tela.Q_Bem->IsEmpty()) {
                f("DESC_AGREGADO").setValue(tela.Q_Bem->FieldByName(QStringLiteral("DESCRICAO")).Value());
                f("ID_AGREGADO").setValue(tela.Q_Bem->FieldByName(QStringLiteral("ID_BEM")).Value());
            }
        }
    }
    // 10. import data
    if (temCategoria && Numero(cat2->FieldByName(QStringLiteral("importacao"))) == 1)
        validaDadosImportacao();
    // 11. negative unit cost
    if (Numero(f("VALOR_UNITARIO")) < 0)
        recusa(true,
               QStringLiteral("O Custo Médio Unitário não pode ficar negativo!  Por favor, verifique se o o valor de desconto do "
                              "item não está maior que o Total de Produtos/Serviços!"),
               ui::mtWarning);
    // 12.
    BeforePostItemEntrada();
    // 13. return bulletin
    quebraPeso = 0;
    // quebraPeso outlives this call and is read again in step 16. Resetting it just above keeps
    // the value of an earlier item from switching off the box rule for this one, above all when no
    // bulletin is requested.
    if (solicita_boletim_ocorrencia == 1) {
        auto b = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ M.QUEBRA_PESO FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I, "
                                   "PALUN_VEN.BOLETIM_OCORRENCIA_DEV B, PALUN_VEN.PRODUTO P, PALUN_VEN.MOTIVO_DEVOLUCAO_VENDA M "
                                   "WHERE M.ID_MOTIVO_DEVOLUCAO_VENDA = I.ID_MOTIVO_DEVOLUCAO_VENDA "
                                   "AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                                   "AND B.ID_BOLETIM_OCORRENCIA_DEV = I.ID_BOLETIM_OCORRENCIA_DEV "
                                   "AND P.CODIGO_MATERIAL = :CODIGO_MATERIAL AND B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                    {{QStringLiteral("CODIGO_MATERIAL"), f("CODIGO_MATERIAL").Value()},
                     {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
        // No row means that no bulletin tied to this note lists a product of this material with a
        // return reason, because the joins need all of them.
        if (b->IsEmpty())
            recusa(true, QStringLiteral("O Material deverá pertencer ao Boletim de Ocorrência selecionado! "), ui::mtError);
        // Only the first row counts if the material appears more than once in the bulletin. A
        // non-zero value here exempts the item from the box quantity in step 16.
        quebraPeso = static_cast<int>(Numero(b->Fields(0)));
    }
    // 14. CIAP original value
    if (Numero(f("GERAR_CIAP_BEM")) != 1) {
        // Without a CIAP to generate, an original value typed earlier must not be stored. An item
        // that does generate one keeps its value when asset control is off.
        f("valor_original_ciap_bem").setValue(0);
    } else if (tela.controle_patrimonial == 1) {
        // The operation decides where the original value comes from: A and R copy the base value,
        // while T needs a value typed by the user. Other letters leave the field alone.
        const QChar op = tela.vOperacaoControlePatrimonial;
        if (op == QLatin1Char('A') || op == QLatin1Char('R')) {
            f("VALOR_ORIGINAL_CIAP_BEM").setValue(f("VALOR_BASE_CIAP_BEM").Value());
        } else if (op == QLatin1Char('T')) {
            if (Numero(f("VALOR_ORIGINAL_CIAP_BEM")) == 0)
                recusa(true, QStringLiteral("Por Favor Informe o Valor Original do CIAP!"), ui::mtError);
            // With 36 instalments, a base of 1000 and an original value of 1000, 36 is below 48
            // and 1000 >= 1000, so the item is refused; an original value of 1200 passes. From 48
            // instalments on, the two values are not compared.
            if (Numero(f("NUMERO_PARCELA_CIAP_BEM")) < 48 && Numero(f("VALOR_BASE_CIAP_BEM")) >= Numero(f("VALOR_ORIGINAL_CIAP_BEM"))) {
                // Cleared before the refusal, so a second attempt without a new value stops at the
                // test for zero above and asks for one.
                f("VALOR_ORIGINAL_CIAP_BEM").setValue(0);
                recusa(true,
                       QStringLiteral("O Valor Original do CIAP tem que ser maior que o Valor Base do Ciap, pois a Quantidade de "
                                      "Parcelas é menor que 48. Por Favor Verifique!"),
                       ui::mtError);
            }
        }
    }
    // 15. book observation
    if (Numero(f("IMPRIME_OBS_LIVROS")) == 1)
        for (const char* c : {"IMPRIME_OBS_CST_ICMS_NOTA", "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO",
                              "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_VALOR_ICMS"})
            if (f(c).AsString().isEmpty())
                recusa(false,
                       QStringLiteral("Após marcar a opção \"Imprime na OBS. dos Livros\" é obrigatório preencher os campos referente "
                                      "ao ICMS da nota do fornecedor!"),
                       ui::mtError);
    // 16. boxes
    if (quebraPeso == 0 && utilizaQuantidadeCaixa == 1) {
        // The box quantity is required by default. When vInformarQtdeAuxMovEstoque is 1, it is
        // required only if Q_ItemPedidoBO finds rows for this note.
        bool aplica = true;
        if (vInformarQtdeAuxMovEstoque == 1) {
            // Reopened on each post with the current note; otherwise the answer could come from
            // rows loaded for another one.
            Q_ItemPedidoBO->Close();
            Q_ItemPedidoBO->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
            Q_ItemPedidoBO->Open();
            aplica = !Q_ItemPedidoBO->IsEmpty();
        }
        // Zero and negative quantities are both refused. With a bulletin the text names the return
        // reason, because a weight-loss reason would have skipped this step.
        if (aplica && Numero(f("QUANTIDADE_CAIXA")) <= 0)
            recusa(false,
                   solicita_boletim_ocorrencia == 1
                       ? QStringLiteral("Não é permitido informar \"Quantidade Caixas / Peças\" igual a zero se o Motivo da Devolução "
                                        "informado neste Item do B.O. não estiver configurado como Quebra de Peso! ")
                       : QStringLiteral("A quantidade de \"Quantidade Caixas / Peças\" deve ser maior que zero!"),
                   ui::mtError);
    }
    // 17. warehouse
    const QString almoxarifado = ValidaAlmoxarifado(Numero(f("CODIGO_ALMOXARIFADO")),
                                                    Numero(F_Nota_Entrada_Novo->Q_Empresa->FieldByName(QStringLiteral("codigo_empresa"))),
                                                    Numero(f("CODIGO_MATERIAL")));
    // ValidaAlmoxarifado has already told the user why, so only the abort is left. An empty name
    // is its sole sign of refusal.
    if (almoxarifado.isEmpty()) core::Abort();
    f("NOME_ALMOXARIFADO").setValue(almoxarifado);
    // 18. intermediary
    const int intermediador = tela.rgTipoIntermediador->ItemIndex();
    // Only choices 1 and 2 need an intermediary. Any other index passes, including the -1 of a
    // group with nothing chosen.
    if ((intermediador == 1 || intermediador == 2) && f("IMPORT_ID_ENTIDADE_INTER").IsNull())
        recusa(false, QStringLiteral("Campo Intermediador não informado.(Aba Importação / Intermediador) \rPor favor, verifique!"),
               ui::mtWarning, tela.DBIntermediador);
    // 19. remittance
    if (vRealizaApontamentoRetornoNotaRemessa == 1) {
        // The remittance note is compulsory when the category reports returns against it, and a 0
        // counts as not filled in.
        if (Numero(f("SEQUENCIAL_NOTA_SAIDA")) == 0) {
            ui::MessageDlg(QStringLiteral("Operação não permitida! A Categoria Nota Entrada está configurada para Realizar apontamento de "
                                          "Retorno por Nota de Remessa, portanto, torna-se obrigatório o preenchimento da Nota Remessa!"),
                           ui::mtError, ui::mbOK);
            // The tolerant focus helper is used so that the abort on the next line is reached even
            // if the control cannot take the focus.
            focaNaTela(tela.edtNotaRemessa);
            core::Abort();
        }
    } else {
        // When the category does not report returns, a link left over from an earlier choice is
        // dropped.
        f("SEQUENCIAL_NOTA_SAIDA").Clear();
    }
    // 20. DIEF operation
    auto zeroNulo = [](const core::Variant& v) { return core::VarIsNull(v) ? QStringLiteral("0") : core::VarToStr(v); };
    // The DIEF operation is looked up again only if the CFOP changed and the operation did not, so
    // a value the user changed in the same edit wins. Say the CFOP goes from 1102 to 2102: an
    // operation still at 5 is replaced, one changed from 5 to 7 is kept. Null counts as 0, so
    // going from null to 0 is no change.
    if (zeroNulo(f("codigo_natureza_operacao").OldValue()) != zeroNulo(f("codigo_natureza_operacao").Value()) &&
        zeroNulo(f("operacao_st_dief").OldValue()) == zeroNulo(f("operacao_st_dief").Value()))
        f("operacao_st_dief").setValue(BuscaOperacaoDIEF(QStringLiteral("'DE','FE'"), Numero(f("CODIGO_NATUREZA_OPERACAO")),
                                                         Numero(f("valor_icms_st")) + Numero(f("valor_icms_st_retido"))));
    // 21. ICMS situation
    if (!f("CODIGO_SITUACAO_TRIBUTARIA").IsNull()) {
        // The lookup serves two tests: whether the code exists at all, and whether its situation
        // works with a reduced base.
        auto st = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ NVL(CODIGO_TIPO_REDUCAO,0) CODIGO_TIPO_REDUCAO FROM PALUN_FIS.Situacao_Tributaria "
                                    "WHERE CODIGO_SITUACAO_TRIBUTARIA = :CST"),
                     {{QStringLiteral("CST"), f("CODIGO_SITUACAO_TRIBUTARIA").AsString()}});
        if (st->IsEmpty()) recusa(true, QStringLiteral("Código Situação Tributária ICMS inválido!"), ui::mtError);
        // A reduction type above 0 makes the reduction rate compulsory. With type 1 and a rate of
        // 0 the post stops; with type 0 the rate may stay at 0.
        if (Numero(st->Fields(0)) > 0 && Numero(f("REDUCAO_ICMS")) == 0) {
            if (vImportacaoMultiCTe) throw core::Exception(kMultiCTe);
            ui::MessageDlg(QStringLiteral("Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a "
                                          "Aliquota de Redução."),
                           ui::mtError, ui::mbOK);
            focaNaTela(tela.DBEdit16);
            core::Abort();
        }
    }
    // 22. DIFAL double base
    if (campo(QStringLiteral("FORMA_CALCULO_DIFAL")).AsString() == QLatin1String("D") && Numero(f("DIFERENCIAL_ALIQUOTA")) > 0 &&
        Numero(f("ALIQUOTA_ICMS_INTERNO")) <= 0) {
        // Calculation form D needs the internal rate as soon as there is a differential. A
        // differential of 6 with an internal rate of 0 is refused; with an internal rate of 18 it
        // passes.
        if (vImportacaoMultiCTe) throw core::Exception(kMultiCTe);
        ui::MessageDlg(QStringLiteral("Atenção! Para Forma de Base Calculo Dupla é necessário Informar a Aliquota Interna referente ao "
                                      "Diferencial de Alíquota."),
                       ui::mtError, ui::mbOK);
        focaNaTela(tela.DBEdit37);
        core::Abort();
    }
}

// Called as step 12 of the handler, and an abort in here ends the whole post. It takes no argument
// and works on Q_Item_Entrada directly. Order counts inside it too: the brand identifier is
// resolved before the model, whose lookup is filtered by it, and the ICMS ST fields are checked
// before the ones that do not apply are cleared.
void TF_Nota_Entrada_Detalhe_Novo::BeforePostItemEntrada() {
    db::Query& d = *Q_Item_Entrada;
    auto f = [&](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    // The social-security withholding is stored never below zero.
    tela.ConfereRetencaoPrevidencia();
    // 1. stock quantity
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:MATERIAL,:QUANTIDADE,:UNIDADE) "
                               "QTDE FROM DUAL "),
                {{QStringLiteral("MATERIAL"), f("CODIGO_MATERIAL").Value()},
                 {QStringLiteral("QUANTIDADE"), f("QUANTIDADE_UND").Value()},
                 {QStringLiteral("UNIDADE"), f("UNIDADE_ENTRADA").Value()}});
    const double qtde = Numero(q->Fields(0));
    // A converted quantity above zero wins; otherwise the item's own QUANTIDADE_CONVERSAO is used.
    // If 10 units convert to 120, QUANTIDADE becomes 120; if the conversion gives 0, it takes what
    // QUANTIDADE_CONVERSAO holds.
    f("QUANTIDADE").setValue(qtde > 0 ? core::Variant(qtde) : f("QUANTIDADE_CONVERSAO").Value());
    // 2. lots
    if (f("UTILIZA_LOTE_VALIDADE").AsString() == QLatin1String("S") && d.State() == db::DataSetState::Edit && !tela.ClickAdiciona) {
        // Lots are compared only for an item under edit that uses them, and not while
        // ClickAdiciona is set. The total is reopened here so that lots changed since the last
        // look are counted.
        tela.Q_TotalLote->Close();
        tela.Q_TotalLote->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(f("SEQUENCIAL_ITEM_ENTRADA").Value());
        tela.Q_TotalLote->Open();
        // The comparison is exact, with no tolerance: 10 against a lot total of 9.999 counts as a
        // divergence.
        if (Numero(f("QUANTIDADE_UND")) != Numero(tela.Q_TotalLote->Fields(0))) {
            if (!vImportacaoMultiCTe) {
                ui::MessageDlg(QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"), ui::mtError, ui::mbOK);
                core::Abort();
            }
            // The unattended feed notes the inconsistency on its current document and goes on.
            TF_Nota_Entrada_Novo& lista = *F_Nota_Entrada_Novo;
            // With no current row in Q_MultiCTE, an empty variant goes to the log as the protocol,
            // since there is no record to read it from.
            lista.GravaLogErroMultiCTE(lista.Q_MultiCTE->Active() && !lista.Q_MultiCTE->IsEmpty()
                                           ? lista.Q_MultiCTE->FieldByName(QStringLiteral("PROTOCOLO_INTEGRACAO")).Value()
                                           : core::Variant(),
                                       kMultiCTe);
        }
    }
    // 3. brand and model
    if (db::Field* marca = d.FindField(QStringLiteral("CODIGO_MARCA_BEM")); marca && !marca->IsNull())
        f("ID_MARCA_BEM").setValue(BuscaCampo(QStringLiteral("PALUN_FIS.MARCA_BEM"), QStringLiteral("ID_MARCA_BEM"),
                                              QStringLiteral("CODIGO_MARCA_BEM"), {}, marca->Value()));
    // A model belongs to a brand: without the brand there is no model to find.
    if (db::Field* modelo = d.FindField(QStringLiteral("CODIGO_MODELO_BEM")); modelo && !modelo->IsNull())
        f("ID_MODELO_BEM").setValue(
            f("ID_MARCA_BEM").IsNull()
                ? core::Variant()
                : BuscaCampo(QStringLiteral("PALUN_FIS.MODELO_BEM"), QStringLiteral("ID_MODELO_BEM"), QStringLiteral("CODIGO_MODELO_BEM"),
                             QStringLiteral("ID_MARCA_BEM = ") + QString::number(static_cast<qint64>(Numero(f("ID_MARCA_BEM")))),
                             modelo->Value()));
    // 4. asset control
    if (tela.controle_patrimonial == 1 && Numero(f("gerar_ciap_bem")) == 0) f("valor_base_ciap_bem").setValue(0);
    // 5. ICMS ST, unless the category is reimbursed
    const double ressarcimento = core::VarToStr(BuscaCampo(QStringLiteral("palun_mat.categoria_nota_entrada"),
                                                           QStringLiteral("NVL(ressarcimento_st,0)"),
                                                           QStringLiteral("sequencial_categoria_entrada"), {},
                                                           campo(QStringLiteral("sequencial_categoria_entrada")).Value()))
                                     .toDouble();
    // Text that is not a number converts to 0, so a category without a usable flag falls under the
    // ST rules. A category marked as reimbursed skips the whole block and keeps its ST fields as
    // they are.
    if (ressarcimento == 0) {
        // This flag of the ICMS situation picks the branch below: at 1 the item's own ST fields
        // are compulsory, otherwise they are mostly zeroed and the retained ones are checked.
        const double st = core::VarToStr(BuscaCampo(QStringLiteral("palun_fis.situacao_tributaria"),
                                                    QStringLiteral("NVL(substituicao_tributaria,0)"),
                                                    QStringLiteral("codigo_situacao_tributaria"), {},
                                                    f("codigo_situacao_tributaria").AsString()))
                              .toDouble();
        // Stops at the first missing value, so the user is told about one field at a time, with
        // the ST page in front before the focus moves.
        auto exige = [&](const char* c, const char* texto, ui::DBEdit* edit) {
            if (Numero(f(c)) == 0) {
                ui::MessageDlg(QString::fromUtf8(texto), ui::mtError, ui::mbOK);
                tela.PageControl4->setActivePage(tela.TSICMSST);
                FocaSePuder(edit);
                core::Abort();
            }
        };
        if (st == 1) {
            exige("BASE_CALCULO_ICMS_ST", "Informe Base Calculo ICMS ST ", tela.DBEditBaseIcmsSt);
            exige("ALIQUOTA_ICMS_ST", "Informe Aliquota ICMS ST ", tela.DBEditAliquotaIcmsSt);
            exige("VALOR_ICMS_ST", "Informe Valor ICMS ST ", tela.DbEdtValorAproveitamentoICMSST);
            // The retained figures are cleared only after the three required values have passed,
            // so a refusal above does not wipe them.
            f("FORMATO_ICMS_ST_RETIDO").Clear();
            for (const char* c : {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"}) f(c).setValue(0);
        } else {
            // VALOR_ICMS_ST is left out of this list because it may still hold an amount; the next
            // lines decide on it according to the format.
            for (const char* c : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST"}) f(c).setValue(0);
            const QString formato = f("FORMATO_ICMS_ST_RETIDO").AsString();
            // Format 2 works with the retained fields alone, so the plain ST value is dropped. A
            // null value is also turned into 0 before the tests below.
            if (formato == QLatin1String("2") || f("VALOR_ICMS_ST").IsNull()) f("VALOR_ICMS_ST").setValue(0);
            // The three refusals of this branch send the focus to the format list, the choice that
            // decides which fields are needed.
            auto falha = [&](const QString& texto) {
                ui::MessageDlg(texto, ui::mtError, ui::mbOK);
                FocaSePuder(tela.DBLCBFormatoICMSST);
                core::Abort();
            };
            // A value of 50 with no format is refused here. The same 50 with format 2 was already
            // set to 0 above and goes on to the tests for the retained base, rate and value.
            if (Numero(f("VALOR_ICMS_ST")) > 0 && formato != QLatin1String("1") && formato != QLatin1String("2"))
                falha(QStringLiteral("Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de ICMS ST, é Obrigatório "
                                     "Informar o Formato!"));
            if (formato == QLatin1String("2") &&
                (Numero(f("BASE_CALCULO_ICMS_ST_RETIDO")) == 0 || Numero(f("ALIQUOTA_ICMS_ST_RETIDO")) == 0))
                falha(QStringLiteral("Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no Momento da Entrada no "
                                     "Estabecimento, é Obrigatório Informar Base de Calculo, Aliquota e Valor!"));
            // Both formats need the retained value. For format 2 this comes after the test of base
            // and rate, so those are asked for first.
            if ((formato == QLatin1String("1") || formato == QLatin1String("2")) && Numero(f("VALOR_ICMS_ST_RETIDO")) == 0)
                falha(QStringLiteral("Quando ICMS ST Sem Aproveitamento de Crédito e for informado o Formato, é Obrigatório Informar o "
                                     "valor de ICMS ST!"));
        }
    }
    // 6.
    f("SITUACAO_TRIBUTARIA_COFINS").setValue(f("SITUACAO_TRIBUTARIA_PIS").Value());
    // The credited rate is the one the PIS/COFINS values were computed with; nothing credited, 0.
    f("ALIQUOTA_PIS").setValue(Numero(f("CREDITA_PIS")) == 1 ? Numero(f("ALIQUOTA_PERCENTUAL_PIS")) : 0.0);
    // With CREDITA_COFINS at 1 and a percentage of 7.6, the stored rate is 7.6; with any other
    // flag value it is 0, whatever the percentage field holds.
    f("ALIQUOTA_COFINS").setValue(Numero(f("CREDITA_COFINS")) == 1 ? Numero(f("ALIQUOTA_PERCENTUAL_COFINS")) : 0.0);
    // With no ICMS highlighted on the invoice, the COFINS base follows the PIS base. Otherwise the
    // COFINS base keeps its own value.
    if (Numero(f("VALOR_ICMS_DESTACADO_NFE")) == 0) f("BASE_CALCULO_COFINS").setValue(f("BASE_CALCULO_PIS").Value());
}

// Compares the item with its stored cost distribution, first by value and then by service order
// quantity. A difference in value only warns and still returns true; false, which makes step 8
// abort, comes only from the quantity test at the end. A caller must not take true to mean that
// the values agree.
bool TF_Nota_Entrada_Detalhe_Novo::Verifica_RateioItem() {
    db::Query& d = *Q_Item_Entrada;
    auto f = [&](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    db::Query& oc = *tela.Q_Objeto_Custo_Empenho;
    // When the cost object query has a row, material, warehouse and note all come from it;
    // otherwise all three come from the item. They are never mixed, so the sum is taken over one
    // consistent key.
    const bool deOc = oc.Active() && !oc.IsEmpty();
    const core::Variant material = deOc ? oc.FieldByName(QStringLiteral("codigo_material")).Value() : f("codigo_material").Value();
    const core::Variant almox = deOc ? oc.FieldByName(QStringLiteral("codigo_almoxarifado")).Value() : f("codigo_almoxarifado").Value();
    const core::Variant nota = deOc ? oc.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value() : f("SEQUENCIAL_NOTA_ENTRADA").Value();
    // The sum is read from the table, so distribution rows not yet sent to the database do not
    // count. With no rows at all the total is 0.
    auto soma = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ NVL(SUM(VALOR),0) TOTAL, SUM(nvl(QUANTIDADE_OS_MANUTENCAO,0)) QUANTIDADE_OS_MANUTENCAO "
                                  "FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE CODIGO_MATERIAL = :M AND CODIGO_ALMOXARIFADO = :A "
                                  "AND SEQUENCIAL_NOTA_ENTRADA = :N"),
                   {{QStringLiteral("M"), material}, {QStringLiteral("A"), almox}, {QStringLiteral("N"), nota}});
    const QString formato = QStringLiteral("##,###,###,##0.00");
    // Both amounts are compared as text with two decimals, so differences smaller than what is
    // displayed, such as 99.998 against 100, do not raise the warning.
    const QString total = core::FormatFloat(formato, Numero(soma->Fields(0)));
    // An item without merchandise value has nothing to compare. It warns only when the cost object
    // query has a row, and leaves before the service order test.
    if (Numero(f("valor_mercadoria")) == 0) {
        if (deOc)
            ui::MessageDlg(QStringLiteral("O total do rateio custo ( ") + total + QStringLiteral(" ) não confere com o \r\nvalor da nota ( 0,00 ) !"),
                           ui::mtWarning, ui::mbOK);
        return true;
    }
    double valor = Numero(f("VALOR_TOTAL"));
    // The discount is taken off only if the note has a discount and its products plus services
    // exceed zero; if either fails, the item's share is left out.
    if (!(Numero(campo(QStringLiteral("Descontos"))) <= 0 ||
          Numero(campo(QStringLiteral("Total_produtos"))) + Numero(campo(QStringLiteral("valor_servico"))) <= 0))
        valor -= Numero(f("DESCONTO_NOTA"));
    valor += Numero(f("VALOR_FRETE")) + Numero(f("DESPESAS_ACESSORIAS"));
    // Retained ST is added only when there is no plain ST value. For a total of 1000, discount 50,
    // freight 30, expenses 20, ST 0 and retained ST 40, the result is 1000 - 50 + 30 + 20 + 40 =
    // 1040.
    if (Numero(f("VALOR_ICMS_ST")) <= 0) valor += Numero(f("VALOR_ICMS_ST_RETIDO"));
    // A VALOR_TOTAL of 0 gives an empty text, which cannot equal a formatted amount, so such an
    // item always ends in the warning below.
    const QString textoValor = Numero(f("VALOR_TOTAL")) != 0 ? core::FormatFloat(formato, valor) : QString();
    if (textoValor != total) {
        ui::MessageDlg(QStringLiteral("O total do rateio custo ( ") + total + QStringLiteral(" ) não confere com o \r\nvalor da nota ( ") +
                           textoValor + QStringLiteral(" ) !"),
                       ui::mtWarning, ui::mbOK);
        return true;
    }
    const double qtdOs = Numero(soma->Fields(1));
    // Any one of the three conditions is enough to pass: equal quantities, a note that does not
    // demand service orders, or status F. With 10 units against 8 in service orders, the flag at 1
    // and another status, the method goes on to refuse.
    if (Numero(f("QUANTIDADE_CONVERSAO")) == qtdOs || Numero(campo(QStringLiteral("EXIGE_OS_MNT_APLICACAO_DIRETA"))) != 1 ||
        situacao() == QLatin1String("F"))
        return true;
    ui::MessageDlg(QStringLiteral("A quantidade ( ") + numeroGeral(qtdOs) +
                       QStringLiteral(" ) da ordem de serviço na distribuição não confere com a \r\nquantidade do item ( ") +
                       numeroGeral(Numero(f("QUANTIDADE_CONVERSAO"))) + QStringLiteral(" ) ! Por Favor verifique!"),
                   ui::mtError, ui::mbOK);
    return false;
}

// Returns the warehouse name when company, material and warehouse belong together and the stock
// entry is active. Otherwise it shows the reason itself and returns an empty string, so callers
// need no message of their own.
QString TF_Nota_Entrada_Detalhe_Novo::ValidaAlmoxarifado(double codigo_almoxarifado, double codigo_empresa, double codigo_material) {
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG# 1707*/ A.Nome, A.Codigo_Almoxarifado, E.ativo FROM PALUN_MAT.v_Almoxarifado A, "
                               "palun_mat.estoque E WHERE codigo_empresa = :codigo_empresa AND A.codigo_almoxarifado = E.codigo_almoxarifado "
                               "AND E.codigo_material = :codigo_material AND A.codigo_almoxarifado = :codigo_almoxarifado"),
                {{QStringLiteral("codigo_empresa"), codigo_empresa},
                 {QStringLiteral("codigo_material"), codigo_material},
                 {QStringLiteral("codigo_almoxarifado"), codigo_almoxarifado}});
    // One query tests both links, so an empty result cannot tell whether the company or the
    // material failed; the message therefore names both.
    if (q->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: O almoxarifado ") + numeroGeral(codigo_almoxarifado) + QStringLiteral(" não pertence a empresa ") +
                           numeroGeral(codigo_empresa) + QStringLiteral(", ou não pertence ao material ") + numeroGeral(codigo_material) +
                           QStringLiteral("! Por favor, verifique! "),
                       ui::mtError, ui::mbOK);
        return {};
    }
    // Tested after the link, because only an existing stock entry can be inactive. The flag
    // belongs to the pair of warehouse and material, so the same warehouse may still serve other
    // materials.
    if (Numero(q->FieldByName(QStringLiteral("ativo"))) == 0) {
        ui::MessageDlg(QStringLiteral("Operação não permitida! Almoxarifado ") + numeroGeral(codigo_almoxarifado) +
                           QStringLiteral(" desativado para o Material ") + numeroGeral(codigo_material) +
                           QStringLiteral("! Verifique o cadastro de Materiais!"),
                       ui::mtError, ui::mbOK);
        return {};
    }
    return q->FieldByName(QStringLiteral("Nome")).AsString();
}

// True when at least one stored item of the note has a product marked for composition, or one with
// the mark at 0 or null that is the parent of some composition row. The rows themselves are not
// used, only whether there are any. Items not yet sent to the database are not seen.
bool TF_Nota_Entrada_Detalhe_Novo::existemItensCompostos() {
    return !consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ 1 FROM PALUN_MAT.ITEM_ENTRADA I, PALUN_VEN.PRODUTO P "
                              "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :nota AND P.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                              "AND (NVL(P.ROMANEIO_COMPOSICAO,0) = 1 OR (NVL(P.ROMANEIO_COMPOSICAO,0) = 0 AND EXISTS "
                              "(SELECT 1 FROM PALUN_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO_PAI = P.SEQUENCIAL_PRODUTO)))"),
               {{QStringLiteral("nota"), campo(QStringLiteral("sequencial_nota_entrada")).Value()}})
                ->IsEmpty();
}
