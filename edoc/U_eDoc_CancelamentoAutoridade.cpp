// Cancelling an authorised NF-e, NFS-e or CT-e at the authority through Manager eDoc: the
// database work runs in a transaction that is committed only when the manager reports the
// document cancelled, and rolled back otherwise (the document then stays in processing).
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

namespace edoc_cancelamento {

// Reads the text as UTF-8, which keeps the accents of the Portuguese messages when they are thrown
// again or shown.
QString erro(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A justification on one line: its line breaks as blanks.
QString umaLinha(const QString& texto) {
    // The blanks around a break go with it, so "Erro \r\n no valor" becomes "Erro no valor", and
    // two breaks in a row also give one blank. Being static, the expression is built once.
    static const QRegularExpression quebras(QStringLiteral("\\s*(\r\n|[\r\n])\\s*"));
    return QString(texto).replace(quebras, QStringLiteral(" ")).trimmed();
}

// The fields after the second delimiter.
QString mensagemRetorno(const QString& retorno, const QString& delimitador) {
    // Sections count from zero: "a|b|c|d" gives "c|d", with the later delimiters kept, and an
    // answer of fewer than three fields gives an empty text. The bar stands in when no delimiter
    // is configured.
    const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
    return retorno.section(sep, 2).trimmed();
}

// Turns an unset number into a database null: 0 goes as null, 57 as 57.
core::Variant nuloAbaixoDeUm(double v) { return v < 1 ? core::Variant() : core::Variant(v); }

// A number the session's database answers for one document; 0 when it answers nothing.
double numeroDoBanco(const QString& sql, double id) {
    const core::Variant v = db::selectValue(BaseDeDados().connection(), sql, {id});
    return core::VarIsNull(v) ? 0 : core::VarToFloat(v);
}

// The form's dataset opened again on the session's database for one document.
db::Query& reabre(db::Query& q, const QStringList& linhas, const char* parametro, double id) {
    // The dataset is closed before its SQL and parameter change. The reference returned is the
    // form's own dataset, not a copy, so a second call on the same one replaces the row that an
    // earlier caller is still reading.
    q.Close();
    consultas::Prepara(q, linhas);
    q.ParamByName(QLatin1String(parametro)).setAsFloat(id);
    q.Open();
    return q;
}

}  // namespace edoc_cancelamento

using namespace edoc_cancelamento;

// Called before the document's situation is touched, so a malformed key stops the cancellation
// with the document as it was.
void edoc::exigeChaveAcesso(const QString& chave) {
    if (!core::FormatoChaveAcesso(chave)) throw core::Exception(QStringLiteral("Chave de acesso inválida: ") + chave);
}

// ---- datasets ----

db::Query& TF_eDoc::abreCancelamento(double id_nota_fiscal) {
    // The cancellation date is the stored one or, failing that, the database's clock at the moment
    // of opening. cancelarNFeBanco later reads the date and the stored justification from this
    // same dataset, so it must stay on the note being cancelled.
    return reabre(Q_cancelamento,
                  {QStringLiteral("SELECT nf.chave_acesso, nf.id_nota_fiscal, nf.numero_documento, nf.serie, nf.situacao, nf.justificativa_cancelamento,"),
                   QStringLiteral("       nf.data_emissao, NVL(nf.data_cancelamento, SYSDATE) data_cancelamento_nfe, nf.codigo_empresa"),
                   QStringLiteral("  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal = :id_nota_fiscal")},
                  "id_nota_fiscal", id_nota_fiscal);
}

db::Query& TF_eDoc::abreCancelamentoCTe(double id_cte) {
    // The company is an inner join, so a CT-e without one yields no row; the state is a left join,
    // so a missing state only leaves the time zone empty.
    return reabre(Q_CancelamentoCTe,
                  {QStringLiteral("SELECT c.chave_acesso, c.id_cte, c.numero_documento, c.serie, c.situacao, palun.so_numero(e.cgc) cnpj,"),
                   QStringLiteral("       NVL(c.data_cancelamento, SYSDATE) data_cancelamento_cte, est.fuso_horario fuso"),
                   QStringLiteral("  FROM palun_fis.cte c"), QStringLiteral("  JOIN palun_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"),
                   QStringLiteral("  LEFT JOIN palun_mat.estado est ON est.uf = e.uf"), QStringLiteral(" WHERE c.id_cte = :id_cte")},
                  "id_cte", id_cte);
}

// ---- checks the cancellations make ----

bool TF_eDoc::existeMDFeVinculado(double id_cte, double id_nota_fiscal, QString& descricao) {
    // Serves both kinds of document: the caller passes 0 for the id it does not have, and the ">
    // 0" tests switch that half of the condition off. Situations 'D' and 'C' do not block. When
    // several manifests match, the description is that of the lowest id_mdfe; when none does,
    // descricao is left unchanged.
    auto q = consultas::Nova("Q_MDFeDocumentos",
                            QStringList{QStringLiteral("SELECT m.situacao_mdfe, SUBSTR(palun_nfe.descricao_situacao(m.situacao_mdfe), 1, 100) descricao_situacao"),
                                        QStringLiteral("  FROM palun_fis.mdfe_documento d JOIN palun_fis.mdfe m ON m.id_mdfe = d.id_mdfe"),
                                        QStringLiteral(" WHERE ((:id_cte > 0 AND d.id_cte = :id_cte) OR (:id_nota_fiscal > 0 AND d.id_nota_fiscal = :id_nota_fiscal))"),
                                        QStringLiteral("   AND m.situacao_mdfe NOT IN ('D', 'C')"),
                                        QStringLiteral(" ORDER BY m.id_mdfe")});
    q->ParamByName(QStringLiteral("id_cte")).setAsFloat(id_cte);
    q->ParamByName(QStringLiteral("id_nota_fiscal")).setAsFloat(id_nota_fiscal);
    q->Open();
    if (q->IsEmpty()) return false;
    descricao = q->FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString();
    return true;
}

// Adds up what was received on the titles linked to the CT-e. A partial receipt is enough: titles
// with 0 and 150 received give 150 and true. No linked title gives 0 and false.
bool TF_eDoc::possuiTituloRecebidoCTe(double id_cte) {
    return numeroDoBanco(QStringLiteral("SELECT NVL(SUM(NVL(t.valor_recebido, 0)), 0) FROM palun_fis.cte_titulo_receber ct"
                                        "  JOIN palun_fin.titulo_receber t ON t.sequencial_titulo_receber = ct.id_titulo_receber WHERE ct.id_cte = :1"),
                         id_cte) > 0;
}

// Reaches the occurrence through the order number: note, outbound note, items of the return
// occurrence. One item is enough for true. verificaSelecaoCancelamento calls it for each row, one
// query a note.
bool TF_eDoc::VerificaBO(double id_nota_fiscal) {
    return numeroDoBanco(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_saida n"
                                        "  JOIN palun_ven.boletim_ocorrencia_dev_item b ON b.sequencial_pedido = n.sequencial_pedido"
                                        " WHERE n.id_nota_fiscal = :1"),
                         id_nota_fiscal) > 0;
}

// ---- the database's part ----

void TF_eDoc::cancelarNFeBanco(double id_nota_fiscal) {
    // Expects Q_cancelamento open on this note and leaves the commit to the caller. A blank
    // justification is replaced by the stored one, or by the fixed text when that is blank too.
    // The choice is written back to vDadosCancelamento because the request cancelarNFe sends
    // afterwards must carry the text given to the database.
    if (vDadosCancelamento.justificativa.trimmed().isEmpty()) {
        const QString gravada = Q_cancelamento.FieldByName(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")).AsString().trimmed();
        vDadosCancelamento.justificativa = gravada.isEmpty() ? QStringLiteral("Erro na Digitação da Nota Fiscal") : gravada;
    }
    // The reception and the destination order: the row's own when the dialog listed several
    // documents with reader-shipped boxes, the dialog's otherwise; none when neither is set.
    const bool varios = F_eDocCancelamento && F_eDocCancelamento->vVariosDocumentosComLeitor;
    // A closed or exhausted dataset counts as 0, which escolha takes as not set. Otherwise the
    // value is that of the row where Q_NFeSelecionada stands at this moment.
    const auto daLinha = [this](const char* campo) -> double {
        if (!Q_NFeSelecionada.Active() || Q_NFeSelecionada.Eof()) return 0;
        return Q_NFeSelecionada.FieldByName(QLatin1String(campo)).AsFloat();
    };
    // There is no falling back from one source to the other. With 80 from the dialog and 57 on the
    // row, several documents give 57 and a single one 80; with 80 and 0, several documents give
    // null. Below 1 on both sides is null in either case.
    const auto escolha = [&](double pendente, const char* campo) {
        const double linha = daLinha(campo);
        if (pendente < 1 && linha < 1) return core::Variant();
        return varios ? nuloAbaixoDeUm(linha) : nuloAbaixoDeUm(pendente);
    };
    try {
        // The values fill :1 to :7 by position, so their order must follow the package's
        // parameters. The user is set in the same block, ahead of the cancellation.
        db::execSql(BaseDeDados().connection(),
                    QStringLiteral("BEGIN palun.pkg_palun.set_usuario(USER);"
                                   " palun_nfe.pkg_nota_fiscal.cancelar_nfe(:1, :2, :3, :4, :5, :6, :7); END;"),
                    {id_nota_fiscal, vDadosCancelamento.reimprime, umaLinha(vDadosCancelamento.justificativa),
                     Q_cancelamento.FieldByName(QStringLiteral("DATA_CANCELAMENTO_NFE")).Value(), vDadosCancelamento.motivo,
                     escolha(vDadosCancelamento.id_recepcao_produto, "ID_RECEPCAO_PRODUTO"),
                     escolha(vDadosCancelamento.sequencial_pedido_destino, "SEQUENCIAL_PEDIDO_DESTINO")});
    } catch (const core::EAbort&) {
        // Rethrown as it is: wrapped in core::Exception by the next handler, an abort would reach
        // cancelarFacade as an ordinary error and be logged in red.
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(erro(e));
    }
}

void TF_eDoc::cancelarCTeBanco(double id_cte, const core::Variant& data_cancelamento) {
    // Does not commit: cancelarCTe opens the transaction around this call and decides its end.
    db::execSql(BaseDeDados().connection(),
                QStringLiteral("BEGIN palun.pkg_palun.set_usuario(USER); palun_fis.pkg_cte.cancelar_cte(:1, :2, 'C'); END;"),
                {id_cte, data_cancelamento});
}

// ---- NF-e and NFS-e ----

TRetornoManager TF_eDoc::validaRetornoCancelamento(const QString& retorno, double id_nota, const QString& chave_acesso) {
    // Keeps the manager's text for the log only. Whether the note counts as cancelled comes from
    // the consult that follows, not from the wording of the answer.
    retornoCancelamento = mensagemRetorno(retorno, delimitador);
    return consultarNFe(chave_acesso, id_nota);
}

void TF_eDoc::cancelarNFe(const QString& chave_acesso, double id_nota_fiscal) {
    // Reads the note again instead of relying on the selection, whose situation may have changed
    // since it was loaded. The refusals below show a message and return without throwing, so
    // gerenciaCancelamento goes on to the next note.
    db::Query& nota = abreCancelamento(id_nota_fiscal);
    if (nota.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A")) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Autorizada\"!"), ui::mtWarning,
                       ui::mbOK);
        return;
    }
    QString situacaoMDFe;
    if (existeMDFeVinculado(0, id_nota_fiscal, situacaoMDFe)) {
        ui::MessageDlg(QStringLiteral("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que está com a situação \"") +
                           situacaoMDFe + QStringLiteral("\"!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // Nothing changes unless the user confirmed the cancellation.
    if (!vDadosCancelamento.cancelamento_nota) return;
    // The active tab, not the note, tells the two kinds apart, and the choice is kept for the
    // whole method.
    const bool nfse = abaNFSeAtiva();
    const QString chave = chave_acesso.trimmed();
    // An NFS-e request identifies the note by series, number and id, so no access key is demanded
    // for it.
    if (!nfse) edoc::exigeChaveAcesso(chave);
    // Placed ahead of the transaction below, whose rollback is meant to undo the cancellation and
    // not this mark.
    setarSituacaoNFeProcessamento(id_nota_fiscal);
    // Kept before the request goes: a cancellation that a Resolve finishes later, after the
    // program stopped, stores the justification that was sent.
    if (!vDadosCancelamento.justificativa.trimmed().isEmpty())
        executaBloco(QStringLiteral("BEGIN UPDATE palun_nfe.nota_fiscal SET justificativa_cancelamento = :1 WHERE id_nota_fiscal = :2; COMMIT; END;"),
                     {umaLinha(vDadosCancelamento.justificativa), id_nota_fiscal}, QStringLiteral("Problemas ao gravar a justificativa do cancelamento"));
    // A text left by an earlier document would otherwise hide the message built below for a note
    // that was not cancelled.
    retornoCancelamento.clear();
    exibirLog(QStringLiteral("Configurando Cancelamento..."), ui::clBlack);
    db::Database& base = BaseDeDados();
    try {
        // Joins a transaction that is already open instead of starting another; the Commit or
        // Rollback below then ends that one as a whole.
        if (!base.InTransaction()) base.StartTransaction();
        // The database goes first on purpose: if the package refuses the cancellation, its
        // exception leaves before anything is sent to the authority. The work stays uncommitted
        // until the answer is known.
        cancelarNFeBanco(id_nota_fiscal);
        if (!Q_Parametros.Active()) abreParametros();
        TRetornoManager resultado;
        exibirLog(QStringLiteral("Carregando dados Cancelamento..."), ui::clBlack);
        if (nfse) {
            const QString retorno = IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/nfse/cancela"),
                                                 {{QStringLiteral("NomeCidade"), valorParametro("CIDADE")},
                                                  {QStringLiteral("SerieRPS"), nota.FieldByName(QStringLiteral("SERIE")).AsString().trimmed()},
                                                  {QStringLiteral("NumRPS"), nota.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString().trimmed()},
                                                  {QStringLiteral("IDIntegracao"), QString::number(qRound64(id_nota_fiscal))},
                                                  {QStringLiteral("CNPJ"), valorParametro("CNPJ")},
                                                  {QStringLiteral("Grupo"), valorParametro("EDOC_GRUPO")}});
            exibirLog(QStringLiteral("Recebendo Retorno..."), ui::clBlack);
            // An exception from this check reaches the handlers below, which roll back the
            // package's work.
            validaException(retorno);
            // The manager's NFS-e answer holds no consult of its own: no exception is the cancellation.
            retornoCancelamento = QStringLiteral("Cancelamento de NFSe feito com sucesso!");
            // Filled in by hand so that the NFS-e passes the same test as the NF-e, whose result
            // comes from a consult.
            resultado.situacao = QStringLiteral("C");
        } else {
            const QString retorno = IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/nfe/cancela"),
                                                 {{QStringLiteral("ChaveNota"), chave},
                                                  {QStringLiteral("Justificativa"), umaLinha(vDadosCancelamento.justificativa)},
                                                  {QStringLiteral("CNPJ"), valorParametro("CNPJ")},
                                                  {QStringLiteral("Grupo"), valorParametro("EDOC_GRUPO")}});
            exibirLog(QStringLiteral("Recebendo Retorno..."), ui::clBlack);
            validaException(retorno);
            resultado = validaRetornoCancelamento(retorno, id_nota_fiscal, chave);
        }
        // Not being cancelled is no exception: the package's work is rolled back, the reason is
        // logged and the method returns normally, so the next note still gets its turn. The
        // manager's own text is preferred; only when it is empty is a message made from the note's
        // number and the consult's description.
        if (resultado.situacao != QLatin1String("C")) {
            base.Rollback();
            exibirLog(QString(), ui::clGreen);
            if (!nfse && retornoCancelamento.isEmpty())
                retornoCancelamento = QStringLiteral("NFe ") + nota.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                                      QStringLiteral(" não cancelada: ") + resultado.descricaoRetorno;
        } else {
            // Closes the package's work before the final details are written. A failure after this
            // point finds that transaction ended, so the handlers below can no longer undo the
            // cancellation.
            base.Commit();
            if (nfse) {
                // There is no consult result to store for an NFS-e, so the protocol is null and
                // the date is today at midnight: a cancellation at 14:35 is stored as 00:00.
                db::execSql(base.connection(),
                            QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'C', protocolo_cancelamento = NULL,"
                                           " data_cancelamento = TRUNC(SYSDATE) WHERE id_nota_fiscal = :1"),
                            {id_nota_fiscal});
                // The Commit above has already ended the transaction, so this update needs its
                // own.
                base.connection().commit();
            } else {
                // The final true says that cancelarNFeBanco has already run for this note; with
                // false the package would be called a second time.
                setarSituacaoNFeCancelada(id_nota_fiscal, chave, resultado.protocoloCancelamento, resultado.dataCancelamento, true);
                cancelarFaturamentoSupplierPay(id_nota_fiscal);
            }
            exibirLog(QString(), ui::clGreen);
        }
        exibirLog(retornoCancelamento, ui::clGreen);
        retornoCancelamento.clear();
    } catch (const core::EAbort&) {
        // The abort may come before or after the transaction was ended, hence the test.
        if (base.InTransaction()) base.Rollback();
        throw;
    } catch (const std::exception& e) {
        const QString mensagem = erro(e);
        if (base.InTransaction()) base.Rollback();
        // The parameters may be closed when the failure comes, and the choice of message needs
        // them; the company is taken from the note's own row.
        if (!Q_ParametrosVendas.Active()) abreParametrosVendas(nota.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
        // With NF-e in use the box only points to the progress field, where cancelarFacade writes
        // the text of the exception thrown below. Otherwise the box carries the error itself.
        if (Q_ParametrosVendas.FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() != 0)
            ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o cancelamento da NFe.\nVerifique a mensagem destacada em vermelho no campo \"Progresso\" !"),
                           ui::mtError, ui::mbOK);
        else
            ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o cancelamento da NFe.\nSegue abaixo o erro retornado.\n") + mensagem, ui::mtError,
                           ui::mbOK);
        // Leaving with an exception also ends the loop in gerenciaCancelamento, so the remaining
        // notes are not attempted.
        throw core::Exception(mensagem);
    }
}

// Writes the authority's side of the cancellation: XML, protocol, date and situation 'C'.
// canceladaNoBanco tells whether the package has already done the database's side; when it is
// false, that part runs here first, in the same transaction as the update.
void TF_eDoc::setarSituacaoNFeCancelada(double id_nota_fiscal, const QString& chave_acesso, const QString& numero_protocolo_cancelamento,
                                        const QString& data_cancelamento, bool canceladaNoBanco) {
    // cancelarNFeBanco reads the justification and the date from this dataset without checking
    // whose they are, so it is opened again unless it already stands on this very note.
    if (!Q_cancelamento.Active() || Q_cancelamento.IsEmpty() ||
        Q_cancelamento.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat() != id_nota_fiscal)
        abreCancelamento(id_nota_fiscal);
    QString xml;
    buscarXMLCancelamentoNFe(chave_acesso.trimmed(), xml);
    // A missing XML does not hold the cancellation back: it is reported in red, null is written in
    // its place, and the situation still becomes 'C'.
    if (xml.isEmpty()) exibirLog(QStringLiteral("XML de cancelamento da NFe não obtido do Manager eDoc."), ui::clRed);
    db::Database& base = BaseDeDados();
    try {
        if (!canceladaNoBanco) {
            if (!base.InTransaction()) base.StartTransaction();
            cancelarNFeBanco(id_nota_fiscal);
        }
        // An empty date travels as null; TO_DATE of null is null, so NVL keeps the date already in
        // the row. A text in another format makes the statement fail and goes to the handlers
        // below.
        const QString data = data_cancelamento.trimmed();
        db::execSql(base.connection(),
                    QStringLiteral("BEGIN ") +
                        edoc::comReplicacao(QStringLiteral(
                            "UPDATE palun_nfe.nota_fiscal SET xml_cancelamento = :1, protocolo_cancelamento = :2, situacao = 'C',"
                            " data_cancelamento = NVL(TO_DATE(:3, 'dd/MM/YYYY HH24:MI:ss'), data_cancelamento) WHERE id_nota_fiscal = :4")) +
                        QStringLiteral(" END;"),
                    {xml.isEmpty() ? core::Variant() : core::Variant(xml), numero_protocolo_cancelamento.trimmed(),
                     data.isEmpty() ? core::Variant() : core::Variant(data), id_nota_fiscal});
        if (base.InTransaction()) base.Commit();
    } catch (const core::EAbort&) {
        if (base.InTransaction()) base.Rollback();
        throw;
    } catch (const std::exception& e) {
        // Undoes the package's work too when it ran in this call, so the note is not left half
        // cancelled.
        if (base.InTransaction()) base.Rollback();
        throw core::Exception(erro(e));
    }
}

// ---- CT-e ----

void TF_eDoc::cancelarCTe(double id_cte) {
    // Follows the order of cancelarNFe: fresh read, refusals that only show a message, mark of
    // processing, package, request, commit. The difference is at the end, where a CT-e that was
    // not cancelled has to show itself by an exception.
    db::Query& cte = abreCancelamentoCTe(id_cte);
    if (cte.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A")) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!"), ui::mtWarning, ui::mbOK);
        return;
    }
    QString situacaoMDFe;
    // The 0 stands for the absent note and switches off that half of the query.
    if (existeMDFeVinculado(id_cte, 0, situacaoMDFe)) {
        ui::MessageDlg(QStringLiteral("Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a situação \"") + situacaoMDFe +
                           QStringLiteral("\"!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    if (possuiTituloRecebidoCTe(id_cte)) {
        ui::MessageDlg(QStringLiteral("Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor cancele a baixa do Titulo "
                                      "se quiser continuar o Cancelamento!\""),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // Stands before the first write, so an unconfirmed run changes nothing.
    if (!vDadosCancelamento.cancelamento_nota) return;
    // Any value other than 0 counts as issued outside the system. Such a CT-e is not sent to the
    // manager, so its key is not checked.
    const bool foraDoSistema = documentoEmitidoForaSistema(id_cte) != 0;
    const QString chave = cte.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
    if (!foraDoSistema) edoc::exigeChaveAcesso(chave);
    setarSituacaoCTeProcessamento(id_cte);
    retornoCancelamento.clear();
    // One text for the stored justification, the update of a CT-e issued outside and the request,
    // so the three cannot differ. Unlike cancelarNFeBanco, nothing here replaces a blank one.
    justificativaCancelamentoCTe = umaLinha(vDadosCancelamento.justificativa);
    // Kept before the request goes: a cancellation that a Resolve finishes later, after the
    // program stopped, keeps the justification that was sent.
    if (!foraDoSistema && !justificativaCancelamentoCTe.isEmpty())
        executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.cte SET justificativa_cancelamento = :1 WHERE id_cte = :2; COMMIT; END;"),
                     {justificativaCancelamentoCTe, id_cte}, QStringLiteral("Problemas ao gravar a justificativa do cancelamento"));
    exibirLog(QStringLiteral("Configurando Cancelamento..."), ui::clBlack);
    db::Database& base = BaseDeDados();
    try {
        if (!base.InTransaction()) base.StartTransaction();
        // The date was fixed when the dataset was opened, so the package and the update for a CT-e
        // issued outside receive the same moment even if the clock has moved on. As with the NF-e,
        // a refusal by the package comes before any request.
        cancelarCTeBanco(id_cte, cte.FieldByName(QStringLiteral("DATA_CANCELAMENTO_CTE")).Value());
        if (foraDoSistema) {
            // Issued outside the system: the authority knows nothing of it, so the database's
            // cancellation is the whole of it.
            db::execSql(base.connection(),
                        QStringLiteral("UPDATE palun_fis.cte SET situacao = 'C', justificativa_cancelamento = :1, usuario_cancelamento = TRIM(USER),"
                                       " data_cancelamento = :2 WHERE id_cte = :3"),
                        {justificativaCancelamentoCTe.isEmpty() ? core::Variant() : core::Variant(justificativaCancelamentoCTe),
                         cte.FieldByName(QStringLiteral("DATA_CANCELAMENTO_CTE")).Value(), id_cte});
            // Ends the work here: package call and update are committed together, and the return
            // keeps the method from reaching the request.
            base.Commit();
            exibirLog(QString(), ui::clGreen);
            exibirLog(QStringLiteral("CTe ") + cte.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                          QStringLiteral(" cancelado no sistema (emitido fora do sistema)."),
                      ui::clGreen);
            return;
        }
        if (!Q_Parametros.Active()) abreParametros();
        exibirLog(QStringLiteral("Carregando dados Cancelamento..."), ui::clBlack);
        // The CNPJ and the time zone come from the CT-e's own row, where the NF-e request takes
        // its CNPJ from the parameters; only the group is read from there in both.
        const QString retorno = IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/cte/cancela"),
                                             {{QStringLiteral("ChaveNota"), chave},
                                              {QStringLiteral("Justificativa"), justificativaCancelamentoCTe},
                                              {QStringLiteral("fuso"), cte.FieldByName(QStringLiteral("FUSO")).AsString().trimmed()},
                                              {QStringLiteral("CNPJ"), cte.FieldByName(QStringLiteral("CNPJ")).AsString().trimmed()},
                                              {QStringLiteral("Grupo"), valorParametro("EDOC_GRUPO")}});
        exibirLog(QStringLiteral("Recebendo Retorno..."), ui::clBlack);
        validaException(retorno);
        retornoCancelamento = mensagemRetorno(retorno, delimitador);
        // Its result is not tested and the commit follows directly, so only an exception, from
        // here or from validaException, keeps the package's work from being committed.
        validaRetornoCancelamentoCTe(retorno, id_cte);
        base.Commit();
        // Runs after the commit: a failure here is still shown and thrown, but the rollback below
        // no longer reaches the package's work.
        setarSituacaoCTeCancelado(id_cte, chave, QStringLiteral("N"));
        retornoCancelamento.clear();
    } catch (const core::EAbort&) {
        // An abort is silent: rollback if one is due, no message box, and the same exception goes
        // on.
        if (base.InTransaction()) base.Rollback();
        throw;
    } catch (const std::exception& e) {
        // The box only points to the progress field. The text gets there through the exception
        // thrown at the end, which stops the loop in gerenciaCancelamentoCTe, lets cancelarFacade
        // finish the selection and is then logged in red.
        const QString mensagem = erro(e);
        if (base.InTransaction()) base.Rollback();
        ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o cancelamento da CTe.\nVerifique a mensagem destacada em vermelho no campo \"Progresso\" !"),
                       ui::mtError, ui::mbOK);
        throw core::Exception(mensagem);
    }
}
