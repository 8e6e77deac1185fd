// The cargo insurance of the CT-e registered with the insurer ("Averbar Seguro"): the selected
// CT-e and the pending registrations of cancelled ones, the insurer's answer stored on the CT-e's
// insurance, its trip orders and the manifests that carry it.
#include "edoc/U_eDoc.h"

#include "edoc/U_AverbacaoSeguro.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/PageControl.h"

#include <QBoxLayout>

namespace {

QString textoErro(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void TF_eDoc::criaBotoesAverbacao() {
    btnAverbarSeguro = new ui::SpeedButton(TabSheetCTe, QStringLiteral("btnAverbarSeguro"), QStringLiteral("Averbar Seguro"));
    btnAverbarSeguroManual = new ui::SpeedButton(TabSheetViagem, QStringLiteral("btnAverbarSeguroManual"), QStringLiteral("Averbar Seguro"));
    for (auto [aba, botao] : {std::pair{TabSheetCTe, btnAverbarSeguro}, std::pair{TabSheetViagem, btnAverbarSeguroManual}}) {
        botao->OnClick = [this](QObject* s) { btnAverbarSeguroClick(s); };
        auto* barra = new QHBoxLayout;
        barra->addWidget(botao);
        barra->addStretch(1);
        static_cast<QVBoxLayout*>(aba->layout())->addLayout(barra);
    }
}

void TF_eDoc::btnAverbarSeguroClick(QObject*) {
    if (FSemControle) {
        ui::MessageDlg(QStringLiteral("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle."), ui::mtWarning,
                       ui::mbOK);
        core::Abort();
    }
    RichProgresso->Clear();
    exibirLog(QStringLiteral("Iniciando processo de Averbação Seguro CTe..."), ui::clBlack);
    try {
        averbarSeguroCTe(selecionarCTe());
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Nothing is dropped: the list comes back and the failure is shown.
        reselecionarDocumentos(Q_CTeSelecionado);
        exibirLog(textoErro(e), ui::clRed);
    }
}

void TF_eDoc::averbarSeguroCTe(db::Query& Selecao) {
    // The pending pass reuses the selection's query: the user's ticks are kept aside to mark them again.
    QList<double> marcados;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) marcados << Selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat();
    const auto remarca = [&] {
        LimpaClausulaIn(1);
        for (double id : marcados) InsereClausulaIn(1, id);
        Q_CTeSelecionado.Close();
        Q_CTeSelecionado.Open();
        reselecionarDocumentos(Q_CTeSelecionado);
    };
    try {
        if (!marcados.isEmpty()) consultarStatusCTe();
        processarAverbacoes(Selecao);
        processarAverbacoes(selecionarCTeAverbacaoPendente());
        remarca();
    } catch (const core::EAbort&) {
        remarca();
        throw;
    } catch (const std::exception& e) {
        remarca();
        exibirLog(textoErro(e), ui::clRed);
    }
}

db::Query& TF_eDoc::selecionarCTeAverbacaoPendente() {
    auto pendentes = consultas::Nova(
        "Q_CtePendenteAverbacaoSeguro",
        {QStringLiteral("SELECT c.id_cte"),
         QStringLiteral("  FROM palun_fis.cte c"),
         QStringLiteral("  JOIN palun_fis.cte_seguro s ON s.id_cte_seguro = (SELECT MIN(x.id_cte_seguro) FROM palun_fis.cte_seguro x"),
         QStringLiteral("                                                      WHERE x.id_cte = c.id_cte)"),
         QStringLiteral("  JOIN palun_fis.seguradora g ON g.id_seguradora = s.id_seguradora"),
         QStringLiteral(" WHERE c.situacao = 'C'"),
         QStringLiteral("   AND s.responsavel_seguro = 4"),
         QStringLiteral("   AND COALESCE(s.situacao_averbacao, 'P') = 'P'"),
         QStringLiteral("   AND s.xml_retorno_averbacao IS NOT NULL"),
         QStringLiteral("   AND COALESCE(g.bo_enviar_averbacao_pendente, 0) = 1"),
         QStringLiteral("   AND ABS(TRUNC(SYSDATE) - TRUNC(c.data_emissao)) <= COALESCE(g.numero_dia_envio, 0)"),
         QStringLiteral(" ORDER BY c.id_cte")});
    pendentes->Open();
    LimpaClausulaIn(1);
    for (pendentes->First(); !pendentes->Eof(); pendentes->Next()) InsereClausulaIn(1, pendentes->Fields(0).AsFloat());
    Q_CTeSelecionado.Close();
    Q_CTeSelecionado.Open();
    return Q_CTeSelecionado;
}

void TF_eDoc::processarAverbacoes(db::DataSet& Lista) {
    for (Lista.First(); !Lista.Eof(); Lista.Next()) {
        const bool cancelamento = Lista.FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("C");
        const QString operacao = cancelamento ? QStringLiteral("Cancelamento Averbação") : QStringLiteral("Averbado");
        const double id_cte = Lista.FieldByName(QStringLiteral("ID_CTE")).AsFloat();
        // A CT-e is registered once: one whose registration is stored is not sent again.
        if (!cancelamento) {
            const QString registrada = core::VarToStr(db::selectValue(
                BaseDeDados().connection(),
                QStringLiteral("SELECT MIN(numero_averbacao) FROM palun_fis.cte_seguro WHERE id_cte = :1 AND responsavel_seguro = 4"
                               " AND situacao_averbacao = 'A' AND numero_averbacao IS NOT NULL"),
                {id_cte}));
            if (!registrada.trimmed().isEmpty()) {
                exibirLog(QString(), ui::clGreen);
                exibirLog(QStringLiteral("Averbação Seguro. CTe ") + Lista.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                              QStringLiteral(" já averbado. Protocolo Averbação: ") + registrada.trimmed(),
                          ui::clGreen);
                continue;
            }
        }
        const TXMLAverbacao r = AverbarCTe(cancelamento, id_cte);
        // "Already registered" with its protocol, for a registration not stored (the program stopped
        // after the insurer took it): that registration is stored now. Otherwise it is only told.
        if (r.CodigoErro == QLatin1String("001") && (cancelamento || r.ProtocoloAverbacao.trimmed().isEmpty())) {
            exibirLog(QString(), ui::clRed);
            exibirLog(QStringLiteral("Averbação Seguro. CTe ") + r.NumDoc + QStringLiteral(". Erro: ") + r.CodigoErro + QStringLiteral(" | ") +
                          r.DescCompletaErro,
                      ui::clRed);
            continue;
        }
        switch (r.tipoRetorno) {
        case trAverbado:
        case trTeste: {
            if (r.ProtocoloAverbacao.trimmed().isEmpty()) {
                // A success without its number would be a registration nobody can show.
                exibirLog(QString(), ui::clRed);
                gravarRetornoAverbacao(r, cancelamento, id_cte, true);
                exibirLog(QStringLiteral("Averbação Seguro. CTe ") + r.NumDoc + QStringLiteral(" sem Protocolo Averbação no retorno da seguradora; "
                                                                                          "a averbação continua pendente."),
                          ui::clRed);
                break;
            }
            exibirLog(QString(), ui::clGreen);
            gravarRetornoAverbacao(r, cancelamento, id_cte);
            const QString texto = r.tipoRetorno == trTeste ? QStringLiteral(" Averbado") : QStringLiteral(" ") + operacao;
            exibirLog(QStringLiteral("Averbação Seguro. CTe ") + r.NumDoc + texto + QStringLiteral(" com Sucesso! Protocolo Averbação: ") +
                          r.ProtocoloAverbacao,
                      ui::clGreen);
            break;
        }
        case trErroAverbacao:
            exibirLog(QString(), ui::clRed);
            gravarRetornoAverbacao(r, cancelamento, id_cte);
            exibirLog(QStringLiteral("Averbação Seguro. CTe ") + Lista.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                          QStringLiteral(". Erro: ") + r.CodigoErro + QStringLiteral(" | ") + r.DescCompletaErro,
                      ui::clRed);
            break;
        case trNaoUtilizaWebService:
        case trNaoPossuiSeguradora:
            break;
        }
    }
}

void TF_eDoc::gravarRetornoAverbacao(const TXMLAverbacao& Retorno, bool Cancelamento, double IdCte, bool semProtocolo) {
    const bool sucesso = !semProtocolo && (Retorno.tipoRetorno == trAverbado || Retorno.tipoRetorno == trTeste);
    db::Connection& c = BaseDeDados().connection();
    if (!sucesso) {
        db::execSql(c, QStringLiteral("UPDATE palun_fis.cte_seguro SET situacao_averbacao = 'P' WHERE id_cte = :1"), {IdCte});
        if (!BaseDeDados().InTransaction()) c.commit();
        return;
    }
    const QString quando = !Retorno.DataAverbacao.trimmed().isEmpty()
                               ? Retorno.DataAverbacao.trimmed() + QStringLiteral(" ") + Retorno.HoraAverbacao.trimmed()
                               : core::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), DataHoraServidor());
    const QString protocolo = Retorno.ProtocoloAverbacao.trimmed();
    // The MDF-e insurance rows of the manifests that carry the CT-e.
    const auto seguroMDFe = [](const char* parametro) {
        return QStringLiteral("SELECT ms.id_mdfe_seguro FROM palun_fis.mdfe_seguro ms"
                              " WHERE ms.id_mdfe IN (SELECT md.id_mdfe FROM palun_fis.mdfe_documento md WHERE md.id_cte = ") +
               QLatin1String(parametro) + QStringLiteral(")");
    };
    db::Database& base = BaseDeDados();
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        if (!Cancelamento) {
            db::execSql(c, QStringLiteral("UPDATE palun_fis.cte_seguro SET origem_averbacao = 'A', xml_retorno_averbacao = :1, numero_averbacao = :2,"
                                          " usuario_averbacao = TRIM(USER), data_averbacao = TO_DATE(:3, 'DD/MM/YYYY HH24:MI:SS'),"
                                          " situacao_averbacao = 'A' WHERE id_cte = :4"),
                        {Retorno.XML, protocolo, quando, IdCte});
            db::execSql(c, QStringLiteral("UPDATE palun_fis.cte_viagem_pedido_seguro SET numero_averbacao = :1"
                                          " WHERE id_cte_viagem_pedido IN (SELECT vp.id_cte_viagem_pedido FROM palun_fis.cte_viagem_pedido vp"
                                          "                                 WHERE vp.id_cte = :2)"
                                          "   AND id_seguradora IN (SELECT s.id_seguradora FROM palun_fis.cte_seguro s WHERE s.id_cte = :3)"),
                        {protocolo, IdCte, IdCte});
            const db::Variant seguro = db::selectValue(
                c, QStringLiteral("SELECT MIN(id_mdfe_seguro) FROM (") + seguroMDFe(":1") +
                       QStringLiteral(") t WHERE NOT EXISTS (SELECT 1 FROM palun_fis.mdfe_seguro_averbacao a"
                                      " WHERE a.id_mdfe_seguro = t.id_mdfe_seguro AND a.numero_averbacao = :2)"),
                {IdCte, protocolo});
            if (!seguro.isNull()) {
                auto insere = consultas::Nova("Q_insereAverbacao",
                                             {QStringLiteral("INSERT INTO palun_fis.mdfe_seguro_averbacao (id_mdfe_seguro_averbacao, id_mdfe_seguro,"
                                                             " numero_averbacao) VALUES (palun_fis.sq_mdfe_seguro_averbacao.NEXTVAL,"
                                                             " :ID_MDFE_SEGURO, :NUMERO_AVERBACAO)")});
                insere->ParamByName(QStringLiteral("ID_MDFE_SEGURO")).setValue(seguro);
                insere->ParamByName(QStringLiteral("NUMERO_AVERBACAO")).setAsString(protocolo);
                insere->ExecSQL();
            }
        } else {
            db::execSql(c, QStringLiteral("UPDATE palun_fis.cte_seguro SET xml_retorno_cancelamento = :1, numero_averbacao = :2,"
                                          " usuario_cancelamento = TRIM(USER), data_cancelamento = TO_DATE(:3, 'DD/MM/YYYY HH24:MI:SS'),"
                                          " situacao_averbacao = 'C' WHERE id_cte = :4"),
                        {Retorno.XML, protocolo, quando, IdCte});
            const db::Variant averbacao = db::selectValue(
                c, QStringLiteral("SELECT MIN(a.id_mdfe_seguro_averbacao) FROM palun_fis.mdfe_seguro_averbacao a WHERE a.numero_averbacao = :1"
                                  " AND a.id_mdfe_seguro IN (") + seguroMDFe(":2") + QStringLiteral(")"),
                {protocolo, IdCte});
            if (!averbacao.isNull()) {
                auto exclui = consultas::Nova("Q_ExcluiAverbacao", {QStringLiteral("DELETE FROM palun_fis.mdfe_seguro_averbacao"
                                                                                  " WHERE id_mdfe_seguro_averbacao = :ID")});
                exclui->ParamByName(QStringLiteral("ID")).setValue(averbacao);
                exclui->ExecSQL();
            }
        }
        if (propria) base.Commit();
    } catch (...) {
        if (propria && base.InTransaction()) base.Rollback();
        throw;
    }
}
