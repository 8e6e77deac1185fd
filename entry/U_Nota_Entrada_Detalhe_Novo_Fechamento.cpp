// Closing and reopening an invoice: the server's validation and the situation it gives, the
// refusals of a reopening, the save of the new situation and the reclassification notice the
// save's commit hook sends.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Situacao.h"
#include "frame/forms/ApoioFormulario.h"

#include "entry/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "integrations/rest/Webhooks_API_Reclassificacao.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

namespace {

using consultas::Abre;
using consultas::Executa;

// The exact text, ampersand included, that ativaDesativaTela gives b_conferir_nota while the
// invoice can be closed. b_conferir_notaClick compares the caption with it to choose between
// closing and reopening, so the two texts must change together: any difference turns every click
// into a reopening.
const QString kFecharNota = QStringLiteral("&Fechar Nota");

// A setting that is NULL counts as off, and so does any value other than 1. The null test comes
// first so that toInt is not asked of a null value.
bool configuracaoIgualA1(const QString& coluna) {
    const core::Variant v = BuscaConfiguracao(coluna);
    return !core::VarIsNull(v) && v.toInt() == 1;
}

// The return lots of the invoice's occurrence bulletins, listed under scratch key 80.
const QString kLotesDevolucao = QStringLiteral(
    "SELECT L.ID_LOTE_DEVOLUCAO\n"
    "FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B\n"
    ",    PALUN_MAT.NOTA_SAIDA             NS\n"
    ",    PALUN_VEN.LOTE_DEVOLUCAO         L\n"
    "WHERE NS.SEQUENCIAL_PEDIDO        = B.SEQUENCIAL_PEDIDO\n"
    "AND L.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
    "AND B.SEQUENCIAL_NOTA_ENTRADA   = :SEQUENCIAL_NOTA_ENTRADA");

// Returns false without touching key 80 when the invoice has no return lots, so the key may still
// hold an earlier list. marcaLotesDevolucao may therefore run only after this method returned
// true.
bool listaLotesDevolucao(const core::Variant& nota) {
    auto q = Abre(kLotesDevolucao, {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
    if (q->IsEmpty()) return false;
    LimpaClausulaIn(80);
    for (q->First(); !q->Eof(); q->Next()) InsereClausulaIn(80, q->Fields(0).Value());
    return true;
}

// Receives no lot numbers: it updates whatever listaLotesDevolucao left under key 80, so nothing
// may refill that key between the two calls. With fim true it stamps date and user, with false it
// clears both. The blocks hold no COMMIT, which leaves the marks to the transaction of the caller.
void marcaLotesDevolucao(bool fim) {
    Executa(fim ? QStringLiteral("BEGIN\nUPDATE PALUN_VEN.LOTE_DEVOLUCAO\nSET DATA_FIM_PROCESSO    = SYSDATE\n"
                                 ",USUARIO_FIM_PROCESSO = USER\nWHERE ID_LOTE_DEVOLUCAO IN (SELECT NUMERO FROM "
                                 "PALUN.CLAUSULA_IN WHERE CHAVE = 80);\nEND;")
                : QStringLiteral("BEGIN\nUPDATE PALUN_VEN.LOTE_DEVOLUCAO\nSET DATA_FIM_PROCESSO    = NULL\n"
                                 ",USUARIO_FIM_PROCESSO = NULL\nWHERE ID_LOTE_DEVOLUCAO IN (SELECT NUMERO FROM "
                                 "PALUN.CLAUSULA_IN WHERE CHAVE = 80);\nEND;"),
            {});
}

}  // namespace

// Prepares the queries and handlers of the closing without opening either query. Q_Compra is
// opened by Verifica_Divergencia and Q_ParametrosFinanceiro by the reopening branch, each after
// setting its own parameters.
void TF_Nota_Entrada_Detalhe_Novo::criaFechamento() {
    // The two halves of the UNION ALL exclude each other through :console, so just one of them
    // gives rows. With 0 the divergences of the invoice are listed whether or not an occurrence
    // item is linked to them; with 1 those that have a linked item are left out. ORDER BY 5 sorts
    // by id_nota_entrada_divergencia, so the column order of both halves matters.
    Q_Compra = consultas::Nova(QString(), QStringLiteral(
        "SELECT dv.DESCRICAO OCORRENCIA, dv.VALOR_A, dv.VALOR_B, dv.TIPO, dv.id_nota_entrada_divergencia,\n"
        "CASE WHEN n.situacao IN ('F','C','R') THEN 'R' ELSE 'P' END Situacao, n.situacao Situacao_Nota,\n"
        "it.id_nota_entrada_ocorr_item\n"
        "FROM PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA dv\n"
        "JOIN PALUN_MAT.NOTA_ENTRADA n ON n.sequencial_nota_entrada = dv.sequencial_nota_entrada\n"
        "LEFT JOIN palun_mat.nota_entrada_ocorr_item it ON it.id_nota_entrada_divergencia = dv.id_nota_entrada_divergencia\n"
        "WHERE dv.sequencial_nota_entrada = :sequencial_nota_entrada AND :console = 0\n"
        "UNION ALL\n"
        "SELECT dv.DESCRICAO OCORRENCIA, dv.VALOR_A, dv.VALOR_B, dv.TIPO, dv.id_nota_entrada_divergencia,\n"
        "CASE WHEN n.situacao IN ('F','C','R') THEN 'R' WHEN it.situacao = 'A' THEN 'R' ELSE 'P' END Situacao,\n"
        "n.situacao Situacao_Nota, it.id_nota_entrada_ocorr_item\n"
        "FROM PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA dv\n"
        "JOIN PALUN_MAT.NOTA_ENTRADA n ON n.sequencial_nota_entrada = dv.sequencial_nota_entrada\n"
        "LEFT JOIN palun_mat.nota_entrada_ocorr_item it ON it.id_nota_entrada_divergencia = dv.id_nota_entrada_divergencia\n"
        "WHERE dv.sequencial_nota_entrada = :sequencial_nota_entrada AND :console = 1\n"
        "AND it.id_nota_entrada_divergencia IS NULL\n"
        "ORDER BY 5"));
    // Sets :console at each opening, so the callers bind only sequencial_nota_entrada and a
    // changed company parameter takes effect the next time the query opens. The company is that of
    // the current invoice row.
    Q_Compra->BeforeOpen = [this](db::DataSet&) {
        int console = 0;
        auto p = Abre(QStringLiteral("SELECT NVL(UTILIZA_CONSOLE_DIVERGENCIA,0) FROM PALUN_MAT.NOTA_ENTRADA_PARAMETROS "
                                     "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                      {{QStringLiteral("CODIGO_EMPRESA"), campo(QStringLiteral("CODIGO_EMPRESA")).Value()}});
        // A company without a parameter row keeps console at 0. The value is then reduced to 0 or
        // 1, because any other number would match neither half of the query and leave the grid
        // empty.
        if (!p->IsEmpty()) console = int(p->Fields(0).AsInteger());
        Q_Compra->ParamByName(QStringLiteral("console")).setAsInteger(console == 1 ? 1 : 0);
    };
    // The data source takes a plain pointer to the query, so Q_Compra has to be created before it,
    // and the grid is built on both.
    DS_Compra = std::make_unique<db::DataSource>(QStringLiteral("DS_Compra"), Q_Compra.get());
    MontaGradeDivergencias(*grd_Conferencia, *DS_Compra, *Q_Compra);

    // data_vencimento is the entry date plus the minimum number of days, NULL counting as 0: an
    // entry on 10 March with 5 days gives 15 March. Both parameters are bound in the reopening
    // branch, just before the query is opened.
    Q_ParametrosFinanceiro = consultas::Nova(QString(), QStringLiteral(
        "SELECT /*PRG #1754*/ p.dias_minimo_vencimento,\n"
        ":data_entrada + nvl(p.dias_minimo_vencimento,0) data_vencimento ,\n"
        "p.aprova_titulo_fechamento_nota,\n"
        "P.Permite_Aprovacao_Criador\n"
        "FROM palun_fin.parametros p\n"
        "WHERE p.codigo_empresa = :codigo_empresa"));

    // The button and the menu item share one handler, which ignores its sender and reads the
    // caption of the button. The menu caption has no ampersand and could not stand in for it.
    b_conferir_nota->OnClick = [this](QObject* s) { b_conferir_notaClick(s); };
    FecharNota1->OnClick = [this](QObject* s) { b_conferir_notaClick(s); };
}

// ---- the operation ----

void TF_Nota_Entrada_Detalhe_Novo::b_conferir_notaClick(QObject*) {
    // A. Start.
    Tipo_Operacao = QStringLiteral("N");
    // With "N" in both flags enviaReclassificacaoWebhook returns at once, so the save made in step
    // D sends no notice. Only a closing that reaches F or a completed reopening sets them for the
    // save in step G.
    EnviaWebHooks = QStringLiteral("N");
    // During an XML import the invoice number is taken from SequenceNotaEntradaImportacao and not
    // from the row. Verifica_Divergencia, verificaInventarioFinalizado and
    // enviaReclassificacaoWebhook make the same choice and must keep agreeing with this one.
    const core::Variant sequencial =
        vNotaImportadaXML ? core::Variant(SequenceNotaEntradaImportacao) : campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Read once and kept for the whole operation, since ativaDesativaTela may change the caption
    // at the end.
    const bool fechar = b_conferir_nota->Caption() == kFecharNota;
    const QString especie = campo(QStringLiteral("ESPECIE")).AsString().toUpper();
    const QString chave = campo(QStringLiteral("CHAVE_ACESSO_NFE")).AsString().trimmed();
    const core::Variant empresa = campo(QStringLiteral("CODIGO_EMPRESA")).Value();

    // B. The key's situation at the fiscal authority, and the recipient's manifest.
    if (fechar && configuracaoIgualA1(QStringLiteral("valida_situacao_ne_fechamento")) && especie == QLatin1String("NFE") &&
        !chave.isEmpty()) {
        auto s = Abre(QStringLiteral("SELECT palun_fis.pkg_mde.fn_situacao_chave(:pn_cod_empresa, :pv_tipo_consulta,:pv_chave) "
                                     "vv_retorno FROM DUAL"),
                      {{QStringLiteral("pn_cod_empresa"), empresa},
                       {QStringLiteral("pv_tipo_consulta"), especie},
                       {QStringLiteral("pv_chave"), chave}});
        const QString retorno = s->Fields(0).AsString();
        if (!retorno.contains(QLatin1String("AUTORIZADA"))) {
            // The situation shown to the user is what follows the last bar. From "A|B|CANCELADA"
            // the bar is found at index 3 and mid(4) gives "CANCELADA". Without a bar lastIndexOf
            // returns -1 and the message ends with an empty situation.
            const int barra = retorno.lastIndexOf(QLatin1Char('|'));
            const QString situacaoSefaz = barra < 0 ? QString() : retorno.mid(barra + 1);
            const QString mensagem = QStringLiteral("Nota de Entrada ") + campo(QStringLiteral("NOTA_ENTRADA")).AsString() +
                                     QStringLiteral(", Chave de Acesso ") + chave +
                                     QStringLiteral(" não pode ser fechada, pois encontra-se com a situação na sefaz de: ") +
                                     situacaoSefaz + QStringLiteral("!");
            // An import gets the reason as an exception that its caller can handle, instead of
            // going through Recusa with a dialog type.
            if (vNotaImportadaXML) throw core::Exception(mensagem);
            Recusa(mensagem, ui::mtError, nullptr);
        }
        // Event 1 is searched in the history first, so a key that already has it is not manifested
        // a second time.
        auto h = Abre(QStringLiteral("select historico_manifesto.* from palun_nfe.historico_manifesto  where evento = 1 and "
                                     "chave_acesso = :chave"),
                      {{QStringLiteral("chave"), chave}});
        // On the screen the block commits, so the manifest stays recorded even if a later step
        // refuses the closing, and anything else pending in the session is committed with it. In
        // an import the COMMIT is left out, because it would end the transaction the import may
        // have open.
        if (h->IsEmpty())
            Executa(QStringLiteral("Begin\n   Palun_fis.pkg_mde.manifesto_mde_individual(:pv_manifesto_tipo, :pv_tipo_consulta,:pv_chave, "
                                   ":pv_codigo_empresa, :pv_justificativa);\n") +
                        (vNotaImportadaXML ? QString() : QStringLiteral("COMMIT;\n")) + QStringLiteral("END;"),
                    {{QStringLiteral("pv_manifesto_tipo"), QStringLiteral("1")},
                     {QStringLiteral("pv_tipo_consulta"), especie},
                     {QStringLiteral("pv_chave"), chave},
                     {QStringLiteral("pv_codigo_empresa"), empresa},
                     {QStringLiteral("pv_justificativa"), QString()}});
    }

    // C. The weight a return's physical reception lost beyond the tolerance.
    if (fechar && GroupBox6->isVisibleTo(this)) verificaQuebraPesoDevolucao(sequencial);

    // D. Refusals of both.
    if (!campo(QStringLiteral("IMPORTACAO_KALVETOR_API")).IsNull())
        Recusa(QStringLiteral("Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o "
                              "cadastro de Manutenção Nota Entrada! "), ui::mtError, nullptr);
    verificaRegraFinanceira();
    if (!vNotaImportadaXML && campo(QStringLiteral("DATA_EMISSAO")).IsNull())
        Recusa(QStringLiteral("Data de Emissão deve ser preenchida! "), ui::mtError, nullptr);
    // Pending edits are stored before the checks, because the SQL and server packages below read
    // the tables and not the screen: an entry date just typed would otherwise be missed by the
    // inventory check. The row then goes back to edit mode for the fields written further on.
    if (emEdicao()) {
        Grava();
        lista().Edit();
    }
    // Runs before the loop below can set IMPORTADA to 0, so the choice follows the value the
    // invoice had when the operation began.
    if (campo(QStringLiteral("IMPORTADA")).AsInteger() == 1) b_gera_tributacao->Click();
    if (campo(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A"))
        Recusa(QStringLiteral("Essa Nota de Entrada foi gerada automaticamente pelo sistema e não poderá ser reaberta. Por favor "
                              "Verifique."),
               ui::mtWarning, nullptr);
    {
        // Follows the links from the entry to its return invoices and on to their electronic
        // documents. There may be several rows, and an invoice without linked returns gives none
        // and skips the loop.
        auto d = Abre(QStringLiteral("SELECT nfe.situacao situacao_devolucao\nFROM palun_mat.entrada_nota_devolucao e,\n"
                                     "palun_mat.nota_devolucao ne,\npalun_mat.nota_saida ns,\npalun_nfe.nota_fiscal nfe\n"
                                     "WHERE e.sequencial_nota_entrada = :seq_nota_entrada\n"
                                     "AND ne.id_nota_devolucao = e.id_nota_devolucao\n"
                                     "AND ne.sequencial_nota_saida = ns.sequencial_nota_saida\n"
                                     "AND ns.id_nota_fiscal = nfe.id_nota_fiscal"),
                      {{QStringLiteral("seq_nota_entrada"), sequencial}});
        // A linked return whose situation is not C blocks the reopening of an invoice in F, but
        // does not hold a closing. One in C sets IMPORTADA to 0 instead, after which
        // ativaDesativaTela treats the invoice as typed and Verifica_Divergencia skips the average
        // cost update.
        for (d->First(); !d->Eof(); d->Next()) {
            const bool cancelada = d->Fields(0).AsString() == QLatin1String("C");
            if (!cancelada && situacao() == QLatin1String("F"))
                Recusa(QStringLiteral("Atenção! Não é possivel reabrir a Nota, pois a mesma esta vinculada a uma Nota de Devolução. "
                                      "\r\nPor favor, verifique!"), ui::mtError, nullptr);
            if (cancelada) {
                if (!emEdicao()) lista().Edit();
                campo(QStringLiteral("IMPORTADA")).setAsInteger(0);
            }
        }
    }
    // The return lots are marked inside the save's transaction (G), so that a refusal or a
    // failed save leaves them as they were.
    const bool comLotes = listaLotesDevolucao(sequencial);

    // Under the save-and-close the row already holds what its validation found, never stored.
    const QList<core::Variant>* antes = situacao_nota::Guarda::Ativa();
    // Has to be taken before either branch below writes SITUACAO, since step G puts these values
    // back when the save fails.
    const QList<core::Variant> guardada = antes ? *antes : situacao_nota::Atual(lista());

    if (fechar) {
        // E. Closing.
        if (verificaInventarioFinalizado(QStringLiteral("Fechar"))) core::Abort();
        // Closing is a request, not a result: this call leaves SITUACAO at D, V or F in the row,
        // and the save in step G stores whichever it was.
        Verifica_Divergencia();
        // "I" alone sends nothing. EnviaWebHooks is still "N" when the validation ended in D or V,
        // so only a closing that reached F is notified.
        Tipo_Operacao = QStringLiteral("I");
    } else {
        // F. Reopening.
        if (verificaInventarioFinalizado(QStringLiteral("Reabrir"))) core::Abort();
        // Both checks precede the first write of the reopening, so an abort here leaves titles and
        // receptions as they were. Each check has already shown its own message, which is why the
        // abort carries none.
        if (verificaApuracaoFechada(sequencial)) core::Abort();
        // The counterpart of the CONCATENA_ITENS_OBS_TITULO call that Verifica_Divergencia makes
        // on closing. Both run between the same enabling and disabling of the replication mode.
        Executa(QStringLiteral("BEGIN\n PALUN.PKG_RPL.ENABLE_REPLICATION_MODE; \n"
                               " PALUN_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO(:SEQUENCIAL_NOTA);\n"
                               " PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; \nEND;"),
                {{QStringLiteral("SEQUENCIAL_NOTA"), sequencial}});
        Executa(QStringLiteral("BEGIN\n UPDATE PALUN_VEN.RECEPCAO_PRODUTO\nSET DATA_FIM_PROCESSO    = NULL\n"
                               ",USUARIO_FIM_PROCESSO = NULL\n WHERE NUMERO_NOTA_ENTRADA = :NOTA_ENTRADA\n"
                               "AND SERIE               = :SERIE;\n PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; \nEND;"),
                {{QStringLiteral("NOTA_ENTRADA"), campo(QStringLiteral("NOTA_ENTRADA")).Value()},
                 {QStringLiteral("SERIE"), campo(QStringLiteral("SERIE")).Value()}});
        // verificaAprovacaoTitulos reads this query without opening it, so it must be opened here
        // first. Closing it before binding makes it run again for the company and entry date of
        // this invoice.
        Q_ParametrosFinanceiro->Close();
        Q_ParametrosFinanceiro->ParamByName(QStringLiteral("codigo_empresa")).setValue(empresa);
        Q_ParametrosFinanceiro->ParamByName(QStringLiteral("data_entrada")).setValue(campo(QStringLiteral("DATA_ENTRADA")).Value());
        Q_ParametrosFinanceiro->Open();
        const QString origem = campo(QStringLiteral("ORIGEM")).AsString();
        // Titles are checked only with the setting on and for origins M, D and R; an invoice of
        // another origin reopens whatever the approval of its titles.
        if (configuracaoIgualA1(QStringLiteral("aprovacao_pagamento")) &&
            (origem == QLatin1String("M") || origem == QLatin1String("D") || origem == QLatin1String("R")))
            verificaAprovacaoTitulos(sequencial);
        if (!emEdicao()) lista().Edit();
        campo(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("A"));
        campo(QStringLiteral("DESCRICAO_SITUACAO")).setAsString(QStringLiteral("Aberta"));
        // The user, date and justification of a divergence write-off belong to the closing being
        // undone, so the reopened invoice does not keep them.
        for (const char* c : {"USUARIO_BAIXA_DIVERGENCIA", "DATA_BAIXA_DIVERGENCIA", "JUSTIFICATIVA_BAIXA_DIVERGEN"})
            campo(QLatin1String(c)).Clear();
        // Set only after all the refusals of the reopening have passed, so that the save in step G
        // is the one that sends the "D" notice.
        Tipo_Operacao = QStringLiteral("D");
        EnviaWebHooks = QStringLiteral("S");
    }

    // G. The save, with the return lots marked in its transaction.
    try {
        // A transaction is started only if none is open, so under a caller that already has one
        // the marks and the save join it.
        db::Database& base = lista().database();
        if (!base.InTransaction()) base.StartTransaction();
        // A failure while marking the lots happens before Grava is reached, so the save's own
        // rollback cannot cover it and the transaction is ended here.
        try {
            // fechar is passed as fim: closing stamps the end of the lots' process and reopening
            // clears it.
            if (comLotes) marcaLotesDevolucao(fechar);
        } catch (...) {
            if (base.InTransaction()) base.Rollback();
            throw;
        }
        Grava();
        lista().Edit();
    } catch (...) {
        // Kept as an exception_ptr because other exceptions are thrown and caught before it leaves
        // this block. The rethrow at the end gives the caller the original error with its original
        // type.
        const std::exception_ptr erro = std::current_exception();
        if (!emEdicao()) lista().Edit();
        situacao_nota::Restaura(lista(), guardada);
        // Must be reset before the second save below, which would otherwise send a notice for a
        // closing or reopening that did not take place.
        EnviaWebHooks = QStringLiteral("N");
        // A refusal was told already and would only be told again; any other failure stores
        // the invoice back in its previous situation.
        bool recusada = false;
        // Thrown again only to sort it by type: EAbort marks a refusal and anything else a real
        // failure. Both handlers swallow it, and the error itself leaves through the last rethrow.
        try {
            std::rethrow_exception(erro);
        } catch (const core::EAbort&) {
            recusada = true;
        } catch (...) {
        }
        // The first error is the one the user must see: a failure of this second save (rolled
        // back by the save frame) does not take its place.
        if (!recusada) {
            try {
                Grava();
            } catch (...) {
            }
            if (!emEdicao()) lista().Edit();
        }
        std::rethrow_exception(erro);
    }

    // I. After the save.
    abreRecepcaoFisica();
    // Read from the row after the save, because a closing may have ended in any of three
    // situations. V gives travada false, so the screen stays editable and the button still offers
    // to close; F locks the screen and offers to reopen. O locks it too, yet ativaDesativaTela
    // keeps the closing caption for that one.
    const QString sit = situacao();
    const bool travada = sit == QLatin1String("F") || sit == QLatin1String("C") || sit == QLatin1String("R") || sit == QLatin1String("O");
    ativaDesativaTela(!travada);
    if (!travada) VerificaPropriedadeRural();
    // No page change occurs when the cost tab is already showing, so its handler is called by
    // hand, after the titles have been read again.
    if (PageControl1->ActivePage() == TabSheetCusto) {
        reabre(*Q_Titulo_Pagar);
        PageControl1Change(PageControl1);
    }
    controlaBotoesTitulosPagar();
    // Must stay after ativaDesativaTela, which enables this button only for V and while b_reabrir
    // is disabled. The later assignment wins, so after this operation D enables it as well.
    b_baixar->setEnabled(sit == QLatin1String("D") || sit == QLatin1String("V"));
    atualizaPainelSefaz();
    AplicaRegrasTransporte();
}

// ---- H. the server's validation and the situation it gives ----

void TF_Nota_Entrada_Detalhe_Novo::Verifica_Divergencia() {
    const core::Variant sequencial =
        vNotaImportadaXML ? core::Variant(SequenceNotaEntradaImportacao) : campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Comes before the counts, which are to reflect this validation and not an earlier one. The
    // package works on stored data, and that is why the caller saves pending edits beforehand.
    Executa(QStringLiteral("BEGIN\n PALUN_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA);\nEND;"),
            {{QStringLiteral("SEQUENCIAL_NOTA"), sequencial}});
    Executa(QStringLiteral("BEGIN\n PALUN.PKG_RPL.ENABLE_REPLICATION_MODE; \n"
                           " PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(:SEQUENCIAL_NOTA);\n"
                           " PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; \nEND;"),
            {{QStringLiteral("SEQUENCIAL_NOTA"), sequencial}});
    // Counts the divergences of one type still pending. Rows with SITUACAO R are left out, and so
    // are those with NULL, as the comparison with 'R' is then not true. The type is placed
    // directly into the SQL text, which suits the two fixed letters passed below but not typed
    // input.
    auto contagem = [&sequencial](const char* tipo) {
        auto q = Abre(QStringLiteral("SELECT /*PRG #1754*/ COUNT(*) TOTAL\nFROM PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA\n"
                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\nAND TIPO = '%1' \nAND SITUACAO <> 'R' ")
                          .arg(QLatin1String(tipo)),
                      {{QStringLiteral("SEQUENCIAL_NOTA"), sequencial}});
        return q->Fields(0).AsInteger();
    };
    const qint64 obrigatorias = contagem("O");
    const qint64 advertencias = contagem("A");

    // The cost update runs only for imported invoices, and its failure does not stop the closing:
    // it merely keeps the invoice from reaching F. With no divergences at all and a failed update
    // the result is V.
    bool custoFalhou = false;
    if (campo(QStringLiteral("IMPORTADA")).AsInteger() == 1) {
        try {
            atualizaDadosCustoMedioUnitario();
        } catch (...) {
            custoFalhou = true;  // counts as a warning
        }
    }
    if (!emEdicao()) lista().Edit();
    // The order of the tests sets the priority, mandatory divergences first. Counts of 2 and 3
    // give D, 0 and 1 give V, and 0 and 0 with the cost updated give F. The values are only in the
    // row until the caller saves.
    if (obrigatorias > 0) {
        campo(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("D"));
        campo(QStringLiteral("DESCRICAO_SITUACAO")).setAsString(QStringLiteral("DIVERGÊNCIAS"));
    } else if (advertencias > 0 || custoFalhou) {
        campo(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("V"));
        campo(QStringLiteral("DESCRICAO_SITUACAO")).setAsString(QStringLiteral("ADVERTÊNCIAS"));
    } else {
        campo(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("F"));
        campo(QStringLiteral("DESCRICAO_SITUACAO")).setAsString(QStringLiteral("FECHADA"));
        Q_Compra->Close();
        Q_Compra->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencial);
        Q_Compra->Open();
        // F is the only outcome of a validation that asks for the notice.
        EnviaWebHooks = QStringLiteral("S");
    }
    if (obrigatorias > 0 || advertencias > 0 || custoFalhou) {
        // An import shows no window and only raises encontrouDivergencia for its caller. On the
        // screen the window's query is loaded first, and ShowModal holds the closing until the
        // user leaves it.
        if (vNotaImportadaXML) {
            encontrouDivergencia = true;
        } else if (F_Consulta_Divergencia_Detalhe_Novo) {
            db::Query& q = *F_Consulta_Divergencia_Detalhe_Novo->Q_Compra;
            q.Close();
            q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(sequencial);
            q.Open();
            F_Consulta_Divergencia_Detalhe_Novo->ShowModal();
        }
        // Opened again only after the window has closed, so the grid shows the divergences as they
        // stand by then.
        Q_Compra->Close();
        Q_Compra->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencial);
        Q_Compra->Open();
    }
    const QString sit = situacao();
    b_baixar->setEnabled(sit == QLatin1String("V") && !b_reabrir->isEnabled());
    BaixarDivergncias1->setEnabled(sit == QLatin1String("V"));
    ReabrirDivergncias1->setEnabled(false);
}

// ---- C. the weight check of a return's physical reception ----

void TF_Nota_Entrada_Detalhe_Novo::verificaQuebraPesoDevolucao(const core::Variant& sequencial) {
    reabreParametros();
    const double limite = Q_Parametros->FieldByName(QStringLiteral("LIMITE_QUEBRA_PESO")).AsFloat();
    auto b = Abre(QStringLiteral("SELECT B.GERA_RECEPCAO_FISICA,\nM.QUEBRA_PESO\nFROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B,\n"
                                 "PALUN_VEN.MOTIVO_DEVOLUCAO_VENDA M\n"
                                 "WHERE B.CODIGO_MOTIVO_DEVOLUCAO_VENDA = M.CODIGO_MOTIVO_DEVOLUCAO_VENDA\n"
                                 "AND B.SEQUENCIAL_NOTA_ENTRADA       = :SEQUENCIAL_NOTA"),
                  {{QStringLiteral("SEQUENCIAL_NOTA"), sequencial}});
    // The emptiness test comes first so that no field is read from an empty result. The check goes
    // on only for a bulletin without physical reception whose reason allows for weight loss, and
    // with a positive limit: 0, 1 and 2.5 continue, while 0, 1 and 0 return. The limit serves here
    // only as a switch, as the differences come from the server function.
    if (b->IsEmpty() || b->Fields(0).AsInteger() != 0 || b->Fields(1).AsInteger() != 1 || limite <= 0) return;
    const bool diferenca = !Abre(QStringLiteral("SELECT 1\nFROM TABLE(PALUN_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:SEQUENCIAL_NOTA)) PPL\n"
                                                "WHERE PPL.DIFERENCA_AJUSTE_MANUAL >= 1"),
                                 {{QStringLiteral("SEQUENCIAL_NOTA"), sequencial}})
                                ->IsEmpty();
    if (!diferenca) return;
    // An import goes on with the closing and only records the divergence, while the screen refuses
    // it.
    if (vNotaImportadaXML) {
        encontrouDivergencia = true;
        return;
    }
    Recusa(QStringLiteral("Existe divergência, por favor verificar na aba conferência, detalhes da recepção física (Diferença)!"), ui::mtError, nullptr);
}

// ---- J. a finalized inventory that already counted the invoice's materials ----

bool TF_Nota_Entrada_Detalhe_Novo::verificaInventarioFinalizado(const QString& Operacao) {
    // Reopening is stricter than closing. With a base date of 10 March, an entry of 10 March may
    // be closed (not earlier) but not reopened (not later). Without base dates the end of the
    // count decides. If it ended on 10 March at 17:00, an invoice entered and created that day at
    // 08:00 cannot be reopened, having existed before the count ended, while one created at 18:00
    // can.
    QString regraData;
    if (Operacao == QLatin1String("Fechar"))
        regraData = QStringLiteral(
            "AND ((P.UTILIZA_DATA_BASE_INVENTARIO = 1 AND NE.DATA_ENTRADA < TRUNC(I.DATA_BASE_ESTOQUE))\n"
            "  OR (P.UTILIZA_DATA_BASE_INVENTARIO = 0 AND NE.DATA_ENTRADA  < TRUNC(I.DATA_FIM_CONTAGEM)))\n");
    else if (Operacao == QLatin1String("Reabrir"))
        regraData = QStringLiteral(
            "AND ((P.UTILIZA_DATA_BASE_INVENTARIO = 1 AND NE.DATA_ENTRADA <= I.DATA_BASE_ESTOQUE)\n"
            "  OR (P.UTILIZA_DATA_BASE_INVENTARIO = 0 AND NE.DATA_ENTRADA < TRUNC(I.DATA_FIM_CONTAGEM))\n"
            "  OR (P.UTILIZA_DATA_BASE_INVENTARIO = 0 AND NE.DATA_ENTRADA = TRUNC(NE.DATA_CRIACAO)\n"
            "      AND NE.DATA_CRIACAO <= I.DATA_FIM_CONTAGEM))\n");
    else
        return false;
    const core::Variant sequencial =
        vNotaImportadaXML ? core::Variant(SequenceNotaEntradaImportacao) : campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Reads the stored invoice, so an entry date changed on the screen counts only once saved.
    // Only categories with ATUALIZA_ESTOQUE_ENTRADA 'N' and inventories in situation 2 are
    // considered, and a material without a product row finds no inventory. DISTINCT is needed
    // because several items may lead to the same inventory.
    auto q = Abre(QStringLiteral("SELECT DISTINCT I.ID_INVENTARIO\n"
                                 "FROM PALUN_MAT.NOTA_ENTRADA NE, PALUN_MAT.ITEM_ENTRADA IE, PALUN_VEN.PRODUTO PR,\n"
                                 "PALUN_MAT.MATERIAL MA, PALUN_PCP.INVENTARIO_PRODUTO IP, PALUN_PCP.INVENTARIO I,\n"
                                 "PALUN_MAT.ALMOXARIFADO AL, PALUN_MAT.CATEGORIA_NOTA_ENTRADA CN, PALUN_PCP.PARAMETROS P\n"
                                 "WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
                                 "AND PR.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
                                 "AND MA.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
                                 "AND IP.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO\n"
                                 "AND I.ID_INVENTARIO = IP.ID_INVENTARIO\n"
                                 "AND AL.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
                                 "AND P.CODIGO_EMPRESA = AL.CODIGO_EMPRESA\n"
                                 "AND AL.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"
                                 "AND CN.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                                 "AND NE.SEQUENCIAL_NOTA_ENTRADA = :P_SEQUENCIAL_NOTA_ENTRADA\n"
                                 "AND CN.ATUALIZA_ESTOQUE_ENTRADA = 'N'\n"
                                 "AND I.SITUACAO                 = 2\n") +
                      regraData + QStringLiteral("ORDER BY I.ID_INVENTARIO"),
                  {{QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), sequencial}});
    if (q->IsEmpty()) return false;
    // Names only the inventory with the lowest number, even if several apply. Operacao goes into
    // the sentence as it is, so its two accepted values are both a key and visible text.
    ui::MessageDlg(QStringLiteral("Atenção! Não é possível ") + Operacao + QStringLiteral(" a Nota pois existe o Inventário ") +
                       q->Fields(0).AsString() + QStringLiteral(" finalizado com data posterior a data de Entrada da Nota."),
                   ui::mtError, ui::mbOK);
    // True means blocked: the message has been shown and the caller only has to abort.
    return true;
}

// ---- K. a closed tax assessment of the invoice's period ----

bool TF_Nota_Entrada_Detalhe_Novo::verificaApuracaoFechada(const core::Variant& SequencialNota) {
    // Two counts selected from DUAL always give exactly one row, so the fields below are read
    // without testing for an empty result. BETWEEN includes both ends of the period, and an
    // assessment without a closing date does not count.
    auto q = Abre(QStringLiteral(
                      "SELECT (SELECT COUNT(*) FROM PALUN_FIS.V_NOTA_ENTRADA_ICMS V, PALUN_FIS.APURACAO_ICMS A\n"
                      "        WHERE V.SEQUENCIAL_NOTA_ENTRADA = :N AND A.CODIGO_EMPRESA = V.CODIGO_EMPRESA\n"
                      "          AND V.DATA_ENTRADA BETWEEN A.DATA_INICIAL AND A.DATA_FINAL\n"
                      "          AND A.DATA_FECHAMENTO IS NOT NULL) APURACAO_ICMS_IPI,\n"
                      "       (SELECT COUNT(*) FROM PALUN_FIS.V_NOTA_ENTRADA_PIS_COFINS V, PALUN_FIS.APURACAO_PIS_COFINS A\n"
                      "        WHERE V.SEQUENCIAL_NOTA_ENTRADA = :N AND A.CODIGO_EMPRESA = V.CODIGO_EMPRESA\n"
                      "          AND V.DATA_ENTRADA BETWEEN A.DATA_INICIAL AND A.DATA_FINAL\n"
                      "          AND A.DATA_FECHAMENTO IS NOT NULL) APURACAO_PIS_COFINS\n"
                      "FROM DUAL"),
                  {{QStringLiteral("N"), SequencialNota}});
    const bool icms = q->FieldByName(QStringLiteral("APURACAO_ICMS_IPI")).AsInteger() > 0;
    const bool pis = q->FieldByName(QStringLiteral("APURACAO_PIS_COFINS")).AsInteger() > 0;
    QString mensagem;
    // The case of both must be tested first, or the ICMS branch would take it and the user would
    // learn of the PIS/COFINS assessment only on the next attempt.
    if (icms && pis)
        mensagem = QStringLiteral("Não é possível reabrir a nota porque as Apurações ICMS/IPI e PIS/COFINS deste período já estão "
                                  "fechadas. Por favor, reabra as apurações para prosseguir com a reabertura da Nota!");
    else if (icms)
        mensagem = QStringLiteral("Não é possível reabrir a nota porque a Apuração ICMS/IPI deste período já está fechada. Por favor, "
                                  "reabra a apuração para prosseguir com a reabertura da Nota!");
    else if (pis)
        mensagem = QStringLiteral("Não é possível reabrir a nota porque a Apuração PIS/COFINS deste período já está fechada. Por "
                                  "favor, reabra a apuração para prosseguir com a reabertura da Nota!");
    else
        return false;
    ui::MessageDlg(mensagem, ui::mtError, ui::mbOK);
    return true;
}

// ---- D.2 the financial rule of a return ----

void TF_Nota_Entrada_Detalhe_Novo::verificaRegraFinanceira() {
    // Passes silently when there is no occurrence bulletin or the rule's group is hidden, as the
    // user could not choose a rule then. isVisibleTo asks whether the group would show if the form
    // did, so a form not on screen does not by itself skip the check.
    if (!possuiBoletimOcorrencia() || !GRB_RegraFinanceira->isVisibleTo(this)) return;
    if (campo(QStringLiteral("REGRA_FINANCEIRA_DEVOLUCAO")).IsNull())
        Recusa(QStringLiteral("Atenção! Para continuar escolha a Regra Financeira na aba Dados!"), ui::mtWarning, nullptr);
}

// ---- F.7 payment approval of the invoice's titles ----

void TF_Nota_Entrada_Detalhe_Novo::verificaAprovacaoTitulos(const core::Variant& sequencial) {
    // Key 10 is emptied before it is filled, because both approval queries below find the titles
    // through it and leftovers from another invoice would be judged as well.
    LimpaClausulaIn(10);
    // The first half takes the titles linked through the due dates of the invoice. The second
    // takes those that point directly to the invoice, but only when it has no due dates at all, so
    // the two sources are never mixed.
    auto t = Abre(QStringLiteral(
                      "SELECT t.sequencial_titulo_pagar, t.sequencial_especie_titulo, nvl(e.Necessita_Aprovacao,0) Necessita_Aprovacao\n"
                      "FROM palun_fin.titulo_pagar t LEFT JOIN palun_fin.especie_titulo e\n"
                      "  ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n"
                      "JOIN palun_mat.vencimentos_nota v ON t.sequencial_titulo_pagar = v.sequencial_titulo_pagar\n"
                      "WHERE v.sequencial_nota_entrada = :seq\n"
                      "AND t.situacao_aprovacao <> 'C'\n"
                      "AND t.origem             NOT IN ('A', 'T')\n"
                      "UNION\n"
                      "SELECT t.sequencial_titulo_pagar, t.sequencial_especie_titulo, nvl(e.Necessita_Aprovacao,0) Necessita_Aprovacao\n"
                      "FROM palun_fin.titulo_pagar t LEFT JOIN palun_fin.especie_titulo e\n"
                      "  ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n"
                      "WHERE t.sequencial_nota_entrada = :seq\n"
                      "AND NOT EXISTS (SELECT 1 FROM palun_mat.vencimentos_nota v WHERE v.sequencial_nota_entrada = :seq)\n"
                      "AND t.situacao_aprovacao <> 'C'\n"
                      "AND t.origem             NOT IN ('A', 'T')"),
                  {{QStringLiteral("seq"), sequencial}});
    if (t->IsEmpty()) return;
    bool necessita = false;
    // One title of a kind that needs approval is enough to set necessita for the whole invoice.
    for (t->First(); !t->Eof(); t->Next()) {
        InsereClausulaIn(10, t->FieldByName(QStringLiteral("sequencial_titulo_pagar")).Value());
        if (t->FieldByName(QStringLiteral("Necessita_Aprovacao")).AsInteger() == 1) necessita = true;
    }
    // Likewise a single listed title in V or A makes the invoice count as approved.
    const bool aprovado = !Abre(QStringLiteral("SELECT t.sequencial_titulo_pagar \nFROM palun_fin.titulo_pagar t \n"
                                               "WHERE t.situacao_aprovacao IN ('V','A') \n"
                                               "AND EXISTS (SELECT 1 FROM PALUN.CLAUSULA_IN WHERE CHAVE = 10 AND NUMERO = "
                                               "T.SEQUENCIAL_TITULO_PAGAR)"),
                                {})
                               ->IsEmpty();
    const QString mensagem = QStringLiteral(
        "Os títulos a pagar dessa nota já passaram por aprovação financeira! Por favor efetue o cancelamento da aprovação para "
        "depois reabrir a nota!");
    db::Query& p = *Q_ParametrosFinanceiro;
    // A company without a parameter row behaves as if both options were 0, which leaves the first
    // refusal below in force.
    const bool vazio = p.IsEmpty();
    const int aprovaFechamento = vazio ? 0 : int(p.FieldByName(QStringLiteral("aprova_titulo_fechamento_nota")).AsInteger());
    const int criador = vazio ? 0 : int(p.FieldByName(QStringLiteral("Permite_Aprovacao_Criador")).AsInteger());
    // With approved titles and aprovaFechamento 0, the reopening is refused when criador is 0 and
    // no title needs approval. When criador is 1 and some title needs it, the refusal depends on
    // the query below. Other combinations pass, such as aprovaFechamento 1.
    if (aprovaFechamento == 0 && criador == 0 && !necessita && aprovado) Recusa(mensagem, ui::mtError, nullptr);
    if (aprovaFechamento == 0 && criador == 1 && necessita && aprovado) {
        // Looks for the connected database user among the approvers of type V or A for the kinds
        // of the listed titles. USER is the session's account, so the test relies on each person
        // connecting with their own. A match for one title is enough to allow the reopening.
        auto h = Abre(QStringLiteral(" SELECT /*DB#376*/ h.tipo\n"
                                     "FROM palun_fin.titulo_pagar t, palun_fin.especie_titulo e, palun_ger.tipo_alcada ta,\n"
                                     "palun_ger.alcada a, palun_ger.alcada_hierarquia h, palun_rh.funcionario f\n"
                                     "WHERE t.sequencial_especie_titulo = e.sequencial_especie_titulo\n"
                                     "AND e.id_tipo_alcada = ta.id_tipo_alcada\n"
                                     "AND ta.id_tipo_alcada = a.id_tipo_alcada\n"
                                     "AND a.id_alcada = h.id_alcada\n"
                                     "AND h.codigo_funcionario = f.codigo_funcionario\n"
                                     "AND f.username = USER\n"
                                     "AND h.tipo IN ('V','A')\n"
                                     "AND EXISTS (SELECT 1 FROM PALUN.CLAUSULA_IN WHERE CHAVE = 10 AND NUMERO = T.SEQUENCIAL_TITULO_PAGAR)"),
                      {});
        if (h->IsEmpty()) Recusa(mensagem, ui::mtError, nullptr);
    }
}

// ---- L. the reclassification notice, inside the save's transaction ----

bool TF_Nota_Entrada_Detalhe_Novo::possuiItemComposto(const core::Variant& SequencialNota) {
    // Every join is an inner one, so a composite item counts only if its materials, products,
    // stock entry and item type all exist. Where one link is lacking the result is false and no
    // notice is sent.
    return !Abre(QStringLiteral("select 1\n"
                                "from palun_mat.nota_entrada ne, palun_mat.item_entrada_composto i, palun_mat.item_entrada ie,\n"
                                "palun_mat.material material_nota, palun_mat.material material_entrada,\n"
                                "palun_mat.conta_corrente_estoque cc, palun_fis.tipo_item_efd tie,\n"
                                "palun_ven.produto produto_nota, palun_ven.produto produto_entrada\n"
                                "where i.sequencial_item_entrada = ie.sequencial_item_entrada\n"
                                "and i.codigo_material = material_entrada.codigo_material\n"
                                "and ie.codigo_material = material_nota.codigo_material\n"
                                "and cc.sequencial_material = i.sequencial_estoque\n"
                                "and produto_nota.codigo_material = material_nota.codigo_material\n"
                                "and produto_entrada.codigo_material = material_entrada.codigo_material\n"
                                "and i.sequencial_nota_entrada = ne.sequencial_nota_entrada\n"
                                "and material_entrada.id_tipo_item_efd = tie.id_tipo_item_efd\n"
                                "and ne.sequencial_nota_entrada = :sequencial_nota"),
                 {{QStringLiteral("sequencial_nota"), SequencialNota}})
                ->IsEmpty();
}

// Each condition that does not hold ends the method quietly, the flags first and the database
// query last, so an ordinary save costs almost nothing. A reopening arrives with "D" and "S" and
// goes on; a closing that stopped at V arrives with "I" and "N" and does not.
void TF_Nota_Entrada_Detalhe_Novo::enviaReclassificacaoWebhook(bool Exclusao) {
    if (Exclusao) return;
    if (Tipo_Operacao != QLatin1String("I") && Tipo_Operacao != QLatin1String("D")) return;
    if (EnviaWebHooks != QLatin1String("S")) return;
    if (!RecursoIntegracaoConfigurado(QStringLiteral("KalvetorWebhooks"), QStringLiteral("Reclassificacao"))) return;
    const core::Variant sequencial =
        vNotaImportadaXML ? core::Variant(SequenceNotaEntradaImportacao) : campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    if (!possuiItemComposto(sequencial)) return;
    try {
        TReclassificacao cliente;
        // The 'f' format with no decimals writes the number in plain digits: 1234567 becomes
        // "1234567", where the default format would give "1.23457e+06".
        const QString resultado = cliente.Post_Reclassificacao(QString::number(core::VarToFloat(sequencial), 'f', 0), Tipo_Operacao,
                                                               QStringLiteral("NF"), QStringLiteral("N"));
        // Any reply other than exactly "OK" is a failure, and the reply itself becomes the error
        // text.
        if (resultado != QLatin1String("OK")) throw core::Exception(resultado);
        // Cleared only after success, so that a later save of the same invoice does not repeat the
        // notice.
        EnviaWebHooks = QStringLiteral("N");
    } catch (const std::exception& e) {
        // The error must leave this method so that the save fails with it. As it is not an EAbort,
        // step G restores the previous situation and saves again, by then with EnviaWebHooks at
        // "N", so this second save does not call the service.
        throw core::Exception(QStringLiteral("Erro ao comunicar com o WebHooks ") + QString::fromUtf8(e.what()));
    }
}
