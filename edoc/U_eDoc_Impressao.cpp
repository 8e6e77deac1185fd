// Print and preview of the manager's documents: the manager prints on its own printers or names
// the PDF of each document, which is downloaded, merged and opened or printed. What the manager
// cannot render (neither authorised nor issued in contingency) goes to the screen's check reports.
// Every reply is tested before it is used; a refused document is logged in red and not counted.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_Relatorios.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Bars.h"
#include "platform/ui/StdControls.h"
#include "frame/U_Consultas.h"

#include <QFile>

namespace {

QString campo(db::DataSet& q, const char* nome) { return q.FieldByName(QLatin1String(nome)).AsString(); }
// Trims and percent-encodes a value for the query string. A printer name with a blank, an & or an
// accent thus stays one parameter value instead of breaking the request apart.
QString cod(const QString& v) { return QString::fromLatin1(net::percentEncode(v.trimmed())); }

// Authorised, or issued in a contingency form.
bool imprimivelNFe(db::DataSet& q) { return campo(q, "SITUACAO") == QLatin1String("A") || q.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() != 1; }

const QString kNenhumSelecionado = QStringLiteral("Nenhum Documento Selecionado para ser Impresso!");

// The first mm is the month and the second, right after hh, the minutes. The prefix Danfe gives
// Danfe, fourteen digits and .pdf, so merges made at different seconds do not share a name.
QString nomeMesclado(const char* prefixo) {
    return QLatin1String(prefixo) + core::FormatDateTime(QStringLiteral("ddmmyyyyhhmmss"), core::Now()) + QStringLiteral(".pdf");
}

// The rows of a selection once per document (a CT-e comes once per freight letter).
template <class F>
void porDocumento(db::DataSet& q, const char* chave, F&& f) {
    // The callback gets no argument: it reads the current row of q, so it must not move the
    // cursor. Rows with ids 7, 7 and 9 call it twice, for 7 and for 9. A return inside the
    // callback ends that document only, and the loop goes on with the next row.
    QList<qint64> vistos;
    for (q.First(); !q.Eof(); q.Next()) {
        const qint64 id = q.FieldByName(QLatin1String(chave)).AsInteger();
        if (vistos.contains(id)) continue;
        vistos << id;
        f();
    }
}

// Closes a print run with one message. With nothing printed the refusal text is shown; with 2
// printed and 1 refused it gets the extra sentence about the others; with 2 printed and none
// refused the plain success message appears.
void avisoImpressao(int impressos, const QStringList& recusados) {
    const QString aviso = QStringLiteral("Os Documentos ") + recusados.join(QStringLiteral(", ")) +
                          QStringLiteral(" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
    if (impressos == 0)
        ui::MessageDlg(aviso, ui::mtWarning, ui::mbOK);
    else if (!recusados.isEmpty())
        ui::MessageDlg(aviso + QStringLiteral("\nOS outros Documentos Selecionados foram impressos!"), ui::mtWarning, ui::mbOK);
    else
        ui::MessageDlg(QStringLiteral("Documentos impressos na impressora padrão!"), ui::mtInformation, ui::mbOK);
}

// Serves both the NF-e and the NFS-e check report, see criaImpressao. The rows come from key 5, so
// the caller has to clear and fill that key before it opens the query. The date is turned into
// text here and prints as it comes.
const char* const kSqlDanfeConferencia =
    "SELECT v.id_nota_fiscal, v.numero_documento, v.serie, v.situacao, v.chave_acesso, v.natureza_operacao,"
    "       TO_CHAR(v.data_emissao, 'DD/MM/YYYY') data_emissao, v.nome_dest, v.cnpj_cpf_dest, v.logradouro_dest, v.municipio_dest,"
    "       v.uf_dest, v.valor_total, v.total_produtos, v.valor_icms, v.base_calculo_icms, v.nome_transportadora,"
    "       e.razao_social nome_emitente, e.cgc cnpj_emitente"
    "  FROM palun_nfe.vw_nfe2 v"
    "  JOIN palun_fis.empresa e ON e.codigo_empresa = v.codigo_empresa"
    " WHERE v.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 5)"
    " ORDER BY v.numero_documento";

// Takes one note at a time: reabreDaNota binds :id_nota_fiscal from the note being printed and
// reopens the query.
const char* const kSqlDanfeConferenciaItem =
    "SELECT i.codigo_produto, i.descricao, i.ncm, i.cfop, i.unidade_medida, i.quantidade, i.valor_unitario, i.total_item"
    "  FROM palun_nfe.vw_item_nfe2 i WHERE i.id_nota_fiscal = :id_nota_fiscal ORDER BY i.id_item_nota";

// Instalments of zero are left out, so a note without any positive amount prints an empty list.
// Sorting uses the real due date and not its text, which would put 02/12 before 15/01.
const char* const kSqlDanfeConferenciaFatura =
    "SELECT f.ndup, TO_CHAR(f.data_vencimento, 'DD/MM/YYYY') vencimento, f.vdup"
    "  FROM palun_nfe.vw_fatura2 f WHERE f.id_nota_fiscal = :id_nota_fiscal AND f.vdup > 0 ORDER BY f.data_vencimento, f.id_fatura_nota";

// The CT-e of key 5 (manual 0) or key 25 (manual 1) with the amounts the check DACTE shows.
const char* const kSqlDacteConferencia =
    "SELECT c.id_cte, c.serie, c.numero_documento, c.chave_acesso, c.situacao, TO_CHAR(c.data_emissao, 'DD/MM/YYYY') data_emissao,"
    "       c.cfop, c.cfop_descricao, c.cidade_ini_xmun || ' - ' || c.cidade_ini_uf origem, c.cidade_fim_xmun || ' - ' || c.cidade_fim_uf destino,"
    "       rem.nome remetente, dst.nome destinatario, c.produto_predominante,"
    "       c.icms_base_calculo, c.icms_aliquota, c.icms_aliquota_reducao, c.icms_valor, c.valor_total_carga,"
    "       c.ctesub_valor_documento, c.valor_prestacao_serv_receber, c.valor_prestacao_servico_total,"
    "       e.razao_social nome_emitente, e.cgc cnpj_emitente"
    "  FROM palun_fis.cte c"
    "  JOIN palun_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"
    "  LEFT JOIN palun_ven.entidade rem ON rem.id_entidade = c.remetente_id_entidade"
    "  LEFT JOIN palun_ven.entidade dst ON dst.id_entidade = c.destinatario_id_entidade"
    " WHERE c.id_cte IN (SELECT numero FROM palun.clausula_in WHERE chave = CASE WHEN :manual = 1 THEN 25 ELSE 5 END)"
    " ORDER BY c.serie, c.numero_documento";

// The CT-e's documents: an NF-e by its key (its number is in the key), another note by series and number.
const char* const kSqlDacteDocumentos =
    "SELECT CASE WHEN d.nfe_chave_acesso IS NOT NULL THEN 'NFe' ELSE 'NF' END tipo,"
    "       CASE WHEN d.nfe_chave_acesso IS NOT NULL"
    "            THEN 'CHAVE: ' || d.nfe_chave_acesso || ' NF ' || SUBSTR(d.nfe_chave_acesso, 26, 9)"
    "            ELSE d.serie || '/' || TO_CHAR(d.numero) END documento,"
    "       d.nfe_chave_acesso, d.retirada_razao_social descricao, d.retirada_cnpj cnpj"
    "  FROM palun_fis.cte_documento d WHERE d.id_cte = :id_cte ORDER BY d.id_cte_documento";

// The service components by material, then the tariff: their sum per tonne (unit 01) or per unit (02).
const char* const kSqlDacteServicos =
    "SELECT m.nome descricao, sc.valor, 1 ordem"
    "  FROM palun_fis.cte_servico_componente sc"
    "  JOIN palun_fis.cte_componente_transporte ct ON ct.id_cte_componente_transporte = sc.id_cte_componente_transporte"
    "  LEFT JOIN palun_mat.material m ON m.codigo_material = ct.codigo_material"
    " WHERE sc.id_cte = :id_cte"
    " UNION ALL "
    "SELECT 'TARIFA' descricao,"
    "       CASE WHEN COALESCE(MAX(cg.quantidade), 0) = 0 THEN 0"
    "            WHEN MAX(cg.codigo_unidade_medida) = '01'"
    "              THEN ROUND((SELECT COALESCE(SUM(s.valor), 0) FROM palun_fis.cte_servico_componente s WHERE s.id_cte = :id_cte) / (MAX(cg.quantidade) / 1000), 2)"
    "            WHEN MAX(cg.codigo_unidade_medida) = '02'"
    "              THEN ROUND((SELECT COALESCE(SUM(s.valor), 0) FROM palun_fis.cte_servico_componente s WHERE s.id_cte = :id_cte) / MAX(cg.quantidade), 2)"
    "            ELSE 0 END valor, 2 ordem"
    "  FROM palun_fis.cte_carga cg WHERE cg.id_cte = :id_cte AND cg.codigo_unidade_medida IN ('01', '02')"
    " ORDER BY 3, 1";

// The CT-e's vehicles: a trailer has no wheel set of its own (00).
const char* const kSqlDacteTransportador =
    "SELECT CASE WHEN v.tipo_rodado = '00' THEN 'Reboque' ELSE 'Tração' END tipo_veiculo,"
    "       CASE v.tipo_rodado WHEN '00' THEN 'Não Aplicável' WHEN '01' THEN 'Truck' WHEN '02' THEN 'Toco'"
    "            WHEN '03' THEN 'Cavalo Mecânico' WHEN '04' THEN 'VAN' WHEN '05' THEN 'Utilitário' WHEN '06' THEN 'Outros' END tipo_rodado,"
    "       v.placa_veiculo, v.uf, v.proprietario_rntrc rntrc_proprietario"
    "  FROM palun_fis.cte_veiculo v WHERE v.id_cte = :id_cte"
    " ORDER BY 1 DESC, 3, 4, 5";


}  // namespace

// ---- dispatch ----

void TF_eDoc::btnImprimeClick(QObject*) { imprimeFacade(); }
void TF_eDoc::btnPreviewClick(QObject*) { previewFacade(); }

// Three routes: the reduced form prints the received document, the CT-e and MDF-e tabs print
// through the manager, and the NF-e and NFS-e tabs use either a merged PDF or the manager. Only
// the first and the last catch exceptions here; the CT-e and MDF-e route lets them reach the
// caller.
void TF_eDoc::imprimeFacade() {
    if (formaReduzida()) {
        vTipo = QStringLiteral("Imprimir");
        try {
            // Reads vTipo, set just above. An abort is swallowed because the method has already
            // logged the refusal before it aborts; other exceptions are logged here.
            tratarDocumentoImportado();
        } catch (const core::EAbort&) {
        } catch (const std::exception& e) {
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
        }
        return;
    }
    // Read once, so that the query, the column names and the request of the whole run belong to
    // the same tab.
    const bool mdfe = abaMDFeAtiva();
    if (mdfe || abaCTeAtiva()) {
        // A reply with an exception ends the print and reaches the screen's handler.
        const BotoesDesligados desligados(this);
        db::Query& selecao = mdfe ? selecionarMDFe() : selecionarCTe();
        if (selecao.IsEmpty()) {
            ui::MessageDlg(kNenhumSelecionado, ui::mtWarning, ui::mbOK);
            // Ends the run as a silent exception. This branch has no handler of its own, so the
            // abort leaves the method, whereas the NF-e branch simply returns in the same case.
            core::Abort();
        }
        QStringList recusados;
        int impressos = 0;
        const QString impressora = cod(impressoraEDoc());
        // The two queries name the id column differently, and the wrong name would not be found in
        // the other one. Repeated rows of one document send a single print request.
        porDocumento(selecao, mdfe ? "ID_MDFE" : "ID_CTE", [&] {
            const QString situacao = campo(selecao, mdfe ? "SITUACAO_MDFE" : "SITUACAO");
            const bool contingencia = selecao.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() != 1;
            // The two kinds differ in status E: with FORMA_EMISSAO 1 an MDF-e in E is printed and
            // a CT-e in E is refused. Any FORMA_EMISSAO other than 1 makes a document printable
            // whatever its status.
            const bool imprimivel = mdfe ? (situacao == QLatin1String("E") || situacao == QLatin1String("A") || situacao == QLatin1String("C") || contingencia)
                                         : (situacao == QLatin1String("A") || situacao == QLatin1String("C") || contingencia);
            if (!imprimivel) {
                recusados << campo(selecao, mdfe ? "NUMERO_MDFE" : "NUMERO_DOCUMENTO");
                return;
            }
            const QString chave = cod(campo(selecao, "CHAVE_ACESSO"));
            // The CT-e always goes to the manager's default printer.
            const QString caminho = mdfe ? QStringLiteral("/ManagerAPIWeb/mdfe/imprime?ChaveNota=") + chave + QStringLiteral("&Impressora=") + impressora +
                                               QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0")
                                         : QStringLiteral("/ManagerAPIWeb/cte/imprime?ChaveNota=") + chave +
                                               QStringLiteral("&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1");
            // Raises the count only when the reply passes. An exception here leaves the loop, so
            // the documents after it are not sent and the closing message does not appear.
            validaException(IdHTTP1.get(caminho));
            ++impressos;
        });
        avisoImpressao(impressos, recusados);
        return;
    }

    // NF-e and NFS-e: each document's outcome goes to the log; errors are logged, never silent.
    LimpaClausulaIn(5);
    {
        // The block gives the guard its extent: it ends after the handlers below, so the error
        // lines are logged while it is still in force.
        const BotoesDesligados desligados(this);
        try {
            const bool nfse = abaNFSeAtiva();
            db::Query& selecao = nfse ? selecionarNFSe() : selecionarNFe();
            if (selecao.IsEmpty()) {
                ui::MessageDlg(kNenhumSelecionado, ui::mtWarning, ui::mbOK);
                return;
            }
            configurarUnidadeTributadaImpressao();
            // Needed before the test below, which reads the current row. Both loops that follow
            // start from this row as well and do not call First themselves.
            selecao.First();
            QStringList recusados;
            int impressos = 0;
            // The first row decides for the whole selection whether the notes are merged into one
            // PDF or printed one by one by the manager.
            if (selecao.FieldByName(QStringLiteral("IMPRIME_DOCUMENTO_PDF")).AsInteger() != 0) {
                QStringList arquivos;
                for (; !selecao.Eof(); selecao.Next()) {
                    // Notes the manager cannot render are set aside under key 5, the key from
                    // which Q_DanfeConferencia takes its rows. They never enter the list of files.
                    if (!imprimivelNFe(selecao)) {
                        InsereClausulaIn(5, selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
                        continue;
                    }
                    // A failed download is logged by the method itself and adds no file, so the
                    // loop goes on and the other notes are still printed.
                    baixarPDFDocumento(selecao, nfse, arquivos);
                }
                if (!arquivos.isEmpty()) {
                    // All the files go to the printer as a single job. When it is refused, the
                    // exception skips the count and the closing message, and the handler at the
                    // end logs the text in red.
                    if (!ImprimeArquivo(MesclaPDF(arquivos, nomeMesclado("Danfe"))))
                        throw core::Exception(QStringLiteral("Os documentos não foram impressos: a impressora padrão recusou o arquivo."));
                    // Counts files, not rows: five printable notes with one failed download give
                    // 4.
                    impressos = int(arquivos.size());
                }
            } else {
                const QString impressora = cod(impressoraEDoc());
                for (; !selecao.Eof(); selecao.Next()) {
                    const QString numero = campo(selecao, "NUMERO_DOCUMENTO");
                    if (!imprimivelNFe(selecao)) {
                        // A cancelled note with NFE_TARJA_CANCELADA 1 goes to key 5 for the check
                        // report and not to the list of refused numbers. Any other note that
                        // cannot be rendered is reported by its number.
                        if (campo(selecao, "SITUACAO") == QLatin1String("C") && selecao.FieldByName(QStringLiteral("NFE_TARJA_CANCELADA")).AsInteger() == 1) {
                            InsereClausulaIn(5, selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
                            ++impressos;
                        } else {
                            recusados << numero;
                        }
                        continue;
                    }
                    const QString chave = cod(campo(selecao, "CHAVE_ACESSO"));
                    const QString impressao = QStringLiteral("&Impressora=") + impressora + QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0");
                    // An NFS-e is identified by city, RPS number and series besides its key, an
                    // NF-e by the key alone. The printer part is common to both, so a change to it
                    // reaches both requests.
                    const QString caminho = nfse ? QStringLiteral("/ManagerAPIWeb/nfse/imprime?NomeCidade=") + cod(valorParametro("CIDADE")) +
                                                       QStringLiteral("&NumRPS=") + cod(numero) + QStringLiteral("&SerieRPS=") + cod(campo(selecao, "SERIE")) +
                                                       QStringLiteral("&ChaveNota=") + chave + impressao
                                                 : QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=") + chave + impressao;
                    const QString retorno = IdHTTP1.get(caminho);
                    // The reply is tested by hand instead of with validaException: one refused
                    // note is logged with its number and the loop continues, where a throw would
                    // leave the remaining notes unprinted.
                    if (edoc::contemExcecao(retorno)) {
                        exibirLog(QStringLiteral("Documento ") + numero + QStringLiteral(" não foi impresso: ") + edoc::textoExcecao(retorno, delimitador),
                                  ui::clRed);
                        continue;
                    }
                    ++impressos;
                }
            }
            avisoImpressao(impressos, recusados);
            selecao.Last();
            if (campo(selecao, "SITUACAO") == QLatin1String("C") && selecao.FieldByName(QStringLiteral("NFE_TARJA_CANCELADA")).AsInteger() == 1) {
                // The query may still be open from an earlier run. Closing it first makes Open
                // read key 5 as it is now.
                Q_DanfeConferencia.Close();
                Q_DanfeConferencia.Open();
                if (!Q_DanfeConferencia.IsEmpty()) {
                    // The report object is kept between runs together with its captions, so the
                    // words must be set each time. Otherwise a copy could carry the watermark of
                    // the last preview.
                    marcaDaguaConferencia(QStringLiteral("Documento"), QStringLiteral(" "), QStringLiteral("Cancelado"));
                    report::Report& r = relatorioConferencia(false);
                    // previewNotas sets the same kept report to the screen, so the device has to
                    // be chosen again before every run.
                    r.device = report::Device::Printer;
                    ImprimeRelatorio(r, false);
                }
            }
        } catch (const core::EAbort&) {
        } catch (const std::exception& e) {
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
        }
    }
}

// Sends the preview to the method of the active tab. The reduced form is tested first, since it
// works on the received document and not on a tab's selection; NF-e is what remains when no other
// test holds. An abort ends quietly because its reason has already been shown; other exceptions go
// to the log in red.
void TF_eDoc::previewFacade() {
    try {
        if (formaReduzida()) {
            vTipo = QStringLiteral("Visualizar");
            tratarDocumentoImportado();
        } else if (abaCTeAtiva()) {
            previewCTe();
        } else if (abaMDFeAtiva()) {
            previewMDFe();
        } else if (abaNFSeAtiva()) {
            previewNFSe();
        } else {
            previewNFe();
        }
    } catch (const core::EAbort&) {
    } catch (const std::exception& e) {
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// ---- downloads ----

// The PDF the manager names for the current row into the temporary folder; a refusal, an address
// that is not the manager's or a body that is no PDF is logged in red and the file left out.
bool TF_eDoc::baixarPDFDocumento(db::DataSet& q, bool nfse, QStringList& arquivos, bool cte) {
    // Both are read before the try, so the number is at hand for the error line whatever step
    // fails.
    const QString numero = campo(q, "NUMERO_DOCUMENTO");
    const QString chave = campo(q, "CHAVE_ACESSO").trimmed();
    try {
        const QString caminho = cte ? QStringLiteral("/ManagerAPIWeb/cte/imprime?ChaveNota=") + cod(chave) + QStringLiteral("&url=1")
                                : nfse ? QStringLiteral("/ManagerAPIWeb/nfse/imprime?NomeCidade=") + cod(valorParametro("CIDADE")) + QStringLiteral("&NumRPS=") +
                                             cod(numero) + QStringLiteral("&SerieRPS=") + cod(campo(q, "SERIE")) + QStringLiteral("&ChaveNota=") + cod(chave) +
                                             QStringLiteral("&url=1")
                                       : QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=") + cod(chave) + QStringLiteral("&url=1&ModoImpressao=PDF");
        // With url=1 the reply is not the document but the address of its PDF. It is trimmed
        // because it is passed on as an address.
        const QString retorno = IdHTTP1.get(caminho).trimmed();
        // Must come before the download: an error text would otherwise be taken for an address.
        // Its exception ends in the handler below, which adds the document number.
        validaException(retorno);
        // An NFS-e file is named after its number and the others after the access key. The name
        // passes through NomeArquivoSeguro because it is built from a database value.
        const QString arquivo = GetNomeDiretorioTemp() + NomeArquivoSeguro(nfse ? numero : chave) + QStringLiteral(".pdf");
        IdHTTP1.baixarPDF(retorno, arquivo);
        // Added only after the download has returned, so the list given to MesclaPDF holds
        // finished files alone. On failure the caller's list is unchanged.
        arquivos << arquivo;
        return true;
    } catch (const core::EAbort&) {
        // This handler has to stand before the one for std::exception, so that an abort ends the
        // caller's whole run instead of being logged as one failed file.
        throw;
    } catch (const std::exception& e) {
        exibirLog(QStringLiteral("Documento ") + numero + QStringLiteral(" não pôde ser baixado: ") + QString::fromUtf8(e.what()), ui::clRed);
        return false;
    }
}

// ---- previews ----

void TF_eDoc::previewNFe() { previewNotas(false); }
void TF_eDoc::previewNFSe() { previewNotas(true); }

// Works in two stages. The first downloads the notes the manager can render, merges and opens
// them, and puts the others under key 5. The second shows those others in the check report. The
// pointer selecao links the stages: it is set to null when the first one fails, and then the
// second does not run.
void TF_eDoc::previewNotas(bool nfse) {
    LimpaClausulaIn(5);
    db::Query* selecao = nullptr;
    {
        const BotoesDesligados desligados(this);
        try {
            selecao = nfse ? &selecionarNFSe() : &selecionarNFe();
            // selecionarNFSe has already run at this point; its query is then replaced by
            // Q_NFSeSelecionada, which is reopened so that it reflects the present selection.
            if (nfse) {
                Q_NFSeSelecionada.Close();
                Q_NFSeSelecionada.Open();
                selecao = &Q_NFSeSelecionada;
            }
            if (selecao->IsEmpty()) {
                ui::MessageDlg(kNenhumSelecionado, ui::mtWarning, ui::mbOK);
                return;
            }
            if (!nfse) {
                configurarUnidadeTributadaImpressao();
                exibirLog(QStringLiteral("Buscando documentos eletrônicos..."), ui::clBlack);
            }
            sDanfes.clear();
            for (selecao->First(); !selecao->Eof(); selecao->Next()) {
                // The same test as in printing: authorised, or FORMA_EMISSAO other than 1. A
                // cancelled note with FORMA_EMISSAO 1 therefore goes to key 5 and is dealt with in
                // the second stage.
                if (!imprimivelNFe(*selecao)) {
                    InsereClausulaIn(5, selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
                    continue;
                }
                if (!nfse) exibirLog(QStringLiteral("Realizando download da NF-e ") + campo(*selecao, "NUMERO_DOCUMENTO") + QStringLiteral(" ..."), ui::clBlack);
                baixarPDFDocumento(*selecao, nfse, sDanfes);
                // Lets the log lines be painted between downloads, which would otherwise hold the
                // screen until the last one ends.
                ui::Application::instance().processMessages();
            }
            if (!sDanfes.isEmpty()) {
                if (!nfse) exibirLog(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."), ui::clBlack);
                // One merged file is opened, so ten notes do not open ten windows. If no download
                // succeeded, the list is empty and nothing is opened.
                AbreArquivoOuRecusa(MesclaPDF(sDanfes, nomeMesclado("Danfe")));
            }
        } catch (const core::EAbort&) {
            selecao = nullptr;
        } catch (const std::exception& e) {
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
            selecao = nullptr;
        }
        // The list is a field and outlives the call; emptying it here keeps the files of this run
        // from lingering until the next one.
        sDanfes.clear();
    }
    if (!selecao) return;
    db::Query& conferencia = nfse ? Q_DanfeConferenciaNFSe : Q_DanfeConferencia;
    conferencia.Close();
    conferencia.Open();
    // No rows means there is nothing to check on screen, as when every selected note was
    // downloaded above.
    if (conferencia.IsEmpty()) return;
    selecao->Last();
    const bool cancelada = campo(nfse ? conferencia : *selecao, "SITUACAO") == QLatin1String("C");
    // The check query has no NFE_TARJA_CANCELADA column, so the flag comes from the selection,
    // which was moved to its last row for this. The abort after the message is swallowed by
    // previewFacade.
    if (cancelada && selecao->FieldByName(QStringLiteral("NFE_TARJA_CANCELADA")).AsInteger() == 0) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    // Only the NF-e report is built with the watermark labels. Both cases set all three words,
    // because the kept report still holds those of the previous run.
    if (!nfse) {
        if (cancelada)
            marcaDaguaConferencia(QStringLiteral("Documento"), QStringLiteral(" "), QStringLiteral("Cancelado"));
        else
            marcaDaguaConferencia(QStringLiteral("Documento"), QStringLiteral("para"), QStringLiteral("Conferência"));
    }
    report::Report& r = relatorioConferencia(nfse);
    r.device = report::Device::Screen;
    // A second guard, since the first one ended with its block; this one lasts while the preview
    // is open.
    const BotoesDesligados desligados(this);
    ExecutaPreview(r);
}

void TF_eDoc::previewCTe() {
    // Two keys are used: 5 for the CT-e to be checked and 25 for the manual ones. Both are emptied
    // first, so that ids of an earlier preview do not come back.
    LimpaClausulaIn(5);
    LimpaClausulaIn(25);
    contadorFolhasDACTE = 0;
    // The flags conferencia and manuais record whether a key received any id, which spares opening
    // a report for an empty key. The flag valido turns false on an empty selection, an abort or an
    // error and stops the method before the reports.
    bool conferencia = false, manuais = false, valido = true;
    {
        const BotoesDesligados desligados(this);
        try {
            db::Query& selecao = selecionarCTe();
            if (selecao.IsEmpty()) {
                ui::MessageDlg(kNenhumSelecionado, ui::mtWarning, ui::mbOK);
                valido = false;
            } else {
                QStringList arquivos;
                porDocumento(selecao, "ID_CTE", [&] {
                    const QString situacao = campo(selecao, "SITUACAO");
                    // The first test wins: a manual CT-e in status A or C, or with FORMA_EMISSAO
                    // 5, is downloaded like the others. Only what is left is split into manual and
                    // check documents.
                    if (situacao == QLatin1String("A") || situacao == QLatin1String("C") || selecao.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 5) {
                        baixarPDFDocumento(selecao, false, arquivos, true);
                    } else if (selecao.FieldByName(QStringLiteral("DOCUMENTO_MANUAL")).AsInteger() != 0) {
                        InsereClausulaIn(25, selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat());
                        manuais = true;
                    } else {
                        InsereClausulaIn(5, selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat());
                        conferencia = true;
                    }
                });
                if (!arquivos.isEmpty()) AbreArquivoOuRecusa(MesclaPDF(arquivos, nomeMesclado("Dactes")));
            }
        } catch (const core::EAbort&) {
            valido = false;
        } catch (const std::exception& e) {
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
            valido = false;
        }
        contadorFolhasDACTE = 0;
    }
    if (!valido) return;
    // The check report comes first and the manual one after it. They cannot be prepared together,
    // as both read Q_DacteConferencia, which holds the rows of one key at a time.
    for (const bool manual : {false, true}) {
        if (!(manual ? manuais : conferencia)) continue;
        Q_DacteConferencia.Close();
        // The parameter picks the key inside the SQL: 1 reads key 25 and 0 reads key 5. It is
        // bound while the query is closed, so that Open uses the new value.
        Q_DacteConferencia.ParamByName(QStringLiteral("manual")).setAsInteger(manual ? 1 : 0);
        Q_DacteConferencia.Open();
        if (Q_DacteConferencia.IsEmpty()) continue;
        report::Report& r = relatorioDacte(manual);
        r.device = report::Device::Screen;
        const BotoesDesligados desligados(this);
        // ppHeaderBand1BeforePrint raises this counter for each CT-e it prints. Without the reset
        // the manual report would go on from the number where the check report stopped.
        contadorFolhasDACTE = 0;
        ExecutaPreview(r);
        contadorFolhasDACTE = 0;
    }
}

// ---- the received document of an imported invoice ----

void TF_eDoc::tratarDocumentoImportado() {
    // Handles the current row of Q_NotasDestinadas in the way vTipo says: Exportar, Visualizar or
    // Imprimir. The caller must set vTipo first, and its handlers deal with the exceptions thrown
    // here. Export is the same for every kind of document and is finished before the kind is
    // looked at.
    RichProgresso->Clear();
    const QString especie = campo(Q_NotasDestinadas, "ESPECIE").trimmed().toUpper();
    const QString numero = campo(Q_NotasDestinadas, "NOTA_ENTRADA");
    const QString chave = campo(Q_NotasDestinadas, "CHAVE_ACESSO_NFE").trimmed();
    if (vTipo == QLatin1String("Exportar")) {
        Q_XMLMDeExportados.Close();
        Q_XMLMDeExportados.ParamByName(QStringLiteral("chave")).setAsString(chave);
        Q_XMLMDeExportados.Open();
        // The query leaves out rows without XML and sorts by descending id, so the first row is
        // the latest stored file for this key. No row is an ordinary outcome: it is logged and
        // nothing is thrown.
        if (Q_XMLMDeExportados.IsEmpty()) {
            exibirLog(QStringLiteral("Documento eletrônico ainda não disponibilizado pela Sefaz..."), ui::clRed);
            return;
        }
        ui::FileRequest pedido;
        pedido.title = QStringLiteral("SalvarXMLDFe");
        pedido.filter = QStringLiteral("Xml Files (.xml)|.xml");
        pedido.fileName = NomeArquivoSeguro(campo(Q_XMLMDeExportados, "ARQUIVO_ZIP_NOME")) + QStringLiteral(".xml");
        pedido.defaultExt = QStringLiteral("xml");
        QString arquivo;
        // Cancelling the dialog ends the export without a message and before any file is touched.
        if (!ui::dialogs().SaveFile(pedido, arquivo) || arquivo.isEmpty()) return;
        QFile f(arquivo);
        // Truncate replaces the content of a file that already exists. A path that cannot be
        // opened is reported with the system's own reason through the caller's handler.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
        f.write(campo(Q_XMLMDeExportados, "ARQUIVO_XML").toUtf8());
        f.close();
        exibirLog(QStringLiteral("Documento eletrônico salvo na pasta selecionada..."), ui::clGreen);
        return;
    }
    // Two turns, NF-e and then CT-e, of which at most one matches. ESPECIE was trimmed and put in
    // upper case, so " nfe " counts as NFE. Any other kind passes both turns without a request to
    // the manager.
    for (const bool cte : {false, true}) {
        if (especie != (cte ? QLatin1String("CTE") : QLatin1String("NFE"))) continue;
        exibirLog(QStringLiteral("Buscando documento eletrônico..."), ui::clBlack);
        exibirLog((cte ? QStringLiteral("Realizando download da CT-e ") : QStringLiteral("Realizando download da NF-e ")) + numero + QStringLiteral(" ..."),
                  ui::clBlack);
        const QString tipo = cte ? QStringLiteral("cte") : QStringLiteral("nfe");
        QString retorno;
        if (vTipo == QLatin1String("Visualizar")) {
            // The reply is tested before anything is fetched from the address it names.
            retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/") + tipo + QStringLiteral("/imprime?ChaveNota=") + cod(chave) +
                                  (cte ? QStringLiteral("&url=1") : QStringLiteral("&url=1&ModoImpressao=PDF")))
                          .trimmed();
            if (edoc::contemExcecao(retorno)) {
                exibirLog(retorno, ui::clRed);
                // The reply is already in the log, so an abort is used: the handlers in
                // imprimeFacade and previewFacade swallow it, and the text is not logged twice.
                core::Abort();
            }
            const QString arquivo = GetNomeDiretorioTemp() + NomeArquivoSeguro(chave) + QStringLiteral(".pdf");
            IdHTTP1.baixarPDF(retorno, arquivo);
            exibirLog(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."), ui::clGreen);
            // The single file also goes through MesclaPDF, which gives it the same sort of
            // time-stamped name as the merged previews.
            AbreArquivoOuRecusa(MesclaPDF({arquivo}, nomeMesclado(cte ? "Dactes" : "Danfe")));
        } else if (vTipo == QLatin1String("Imprimir")) {
            // The CT-e request leaves the printer empty, while the NF-e request names the one from
            // impressoraEDoc. The success message comes only after the reply has been tested.
            retorno = IdHTTP1.get(cte ? QStringLiteral("/ManagerAPIWeb/cte/imprime?ChaveNota=") + cod(chave) +
                                            QStringLiteral("&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1")
                                      : QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=") + cod(chave) + QStringLiteral("&Impressora=") +
                                            cod(impressoraEDoc()) + QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0"));
            if (edoc::contemExcecao(retorno)) {
                exibirLog(retorno, ui::clRed);
                core::Abort();
            }
            ui::MessageDlg(QStringLiteral("Documento impresso na impressora padrão!"), ui::mtInformation, ui::mbOK);
        }
    }
}

// ---- check reports ----

void TF_eDoc::marcaDaguaConferencia(const QString& a, const QString& b, const QString& c) {
    // Builds the NF-e report if this is its first use, so callers may set the watermark before
    // they ask for the report. The NFS-e report has no such labels and is not touched.
    report::Report& r = relatorioConferencia(false);
    const QString textos[] = {a, b, c};
    const char* nomes[] = {"ppLabel75", "ppLabel76", "ppLabel77"};
    // The texts and the label names are matched by position. A label that is not found is passed
    // over.
    for (int i = 0; i < 3; ++i)
        if (auto* l = r.find<report::Label>(QLatin1String(nomes[i]))) l->caption = textos[i];
}

// Builds the check report on first use and returns the same object afterwards. Whatever a run
// changes on it, such as the device and the watermark, stays until it is changed again. The two
// reports have separate owners and separate note queries but share the item and instalment
// queries.
report::Report& TF_eDoc::relatorioConferencia(bool nfse) {
    std::unique_ptr<report::Report>& alvo = nfse ? RelatorioNFSe : Relatorio;
    if (alvo) return *alvo;
    db::Query& notas = nfse ? Q_DanfeConferenciaNFSe : Q_DanfeConferencia;
    report::Report& r = edoc::novoRelatorio(alvo, nfse ? QStringLiteral("RelatorioNFSe") : QStringLiteral("Relatorio"),
                                            QStringLiteral("ppDBPipeline1"), notas);
    report::Band& d = r.band(report::BandKind::Detail);
    d.height = 95;
    // Each note starts on a page of its own, as the detail band is printed once for every row of
    // the query.
    d.newPage = true;
    // The watermark first, so that the document's texts print over it.
    if (!nfse) {
        const char* nomes[] = {"ppLabel75", "ppLabel76", "ppLabel77"};
        const char* palavras[] = {"Documento", "para", "Conferência"};
        // The three words stand 25 apart: tops at 20, 45 and 70. The names must stay the same as
        // those in marcaDaguaConferencia, which finds the labels by name to change their captions.
        for (int i = 0; i < 3; ++i) {
            auto& l = edoc::rotulo(d, QLatin1String(nomes[i]), QString::fromUtf8(palavras[i]), 20, 20 + i * 25, 170);
            l.height = 25;
            l.font.setPointSize(80);
            l.color = QColor(211, 211, 211);
        }
    }
    auto& logo = d.add<report::Image>(nfse ? QStringLiteral("ppImage5") : QStringLiteral("ppImage3"));
    logo.width = 30, logo.height = 15;
    auto& titulo = edoc::rotulo(d, QStringLiteral("ppTitulo"), nfse ? QStringLiteral("NFS-e - DOCUMENTO PARA CONFERÊNCIA") : QStringLiteral("DANFE - DOCUMENTO PARA CONFERÊNCIA"),
                          35, 0, 150);
    titulo.font.setBold(true);
    edoc::campo(d, QStringLiteral("ppEmitente"), QStringLiteral("NOME_EMITENTE"), 35, 6, 110);
    edoc::campo(d, QStringLiteral("ppCnpjEmitente"), QStringLiteral("CNPJ_EMITENTE"), 150, 6, 40);
    edoc::rotulo(d, QStringLiteral("ppLblNumero"), QStringLiteral("Nº"), 0, 18, 10);
    edoc::campo(d, QStringLiteral("ppNumero"), QStringLiteral("NUMERO_DOCUMENTO"), 10, 18, 30);
    edoc::rotulo(d, QStringLiteral("ppLblSerie"), QStringLiteral("Série"), 45, 18, 12);
    edoc::campo(d, QStringLiteral("ppSerie"), QStringLiteral("SERIE"), 58, 18, 15);
    edoc::rotulo(d, QStringLiteral("ppLblEmissao"), QStringLiteral("Emissão"), 80, 18, 18);
    edoc::campo(d, QStringLiteral("ppEmissao"), QStringLiteral("DATA_EMISSAO"), 98, 18, 25);
    edoc::campo(d, QStringLiteral("ppChave"), QStringLiteral("CHAVE_ACESSO"), 0, 24, 120);
    edoc::campo(d, QStringLiteral("ppNatureza"), QStringLiteral("NATUREZA_OPERACAO"), 0, 30, 120);
    edoc::rotulo(d, QStringLiteral("ppLblDest"), QStringLiteral("DESTINATÁRIO"), 0, 38, 40).font.setBold(true);
    edoc::campo(d, QStringLiteral("ppDest"), QStringLiteral("NOME_DEST"), 0, 44, 110);
    edoc::campo(d, QStringLiteral("ppCnpjDest"), QStringLiteral("CNPJ_CPF_DEST"), 115, 44, 40);
    edoc::campo(d, QStringLiteral("ppEndDest"), QStringLiteral("LOGRADOURO_DEST"), 0, 50, 110);
    edoc::campo(d, QStringLiteral("ppMunDest"), QStringLiteral("MUNICIPIO_DEST"), 115, 50, 50);
    edoc::rotulo(d, QStringLiteral("ppLblTotal"), QStringLiteral("Valor Total"), 120, 58, 30);
    auto& total = edoc::campo(d, QStringLiteral("ppTotal"), QStringLiteral("VALOR_TOTAL"), 150, 58, 35);
    // Groups thousands and keeps two decimals, so zero prints as a zero amount and not as a blank.
    total.displayFormat = QStringLiteral("#,0.00");
    // The items and the instalments of the note in two inner reports.
    report::Band& di = edoc::subRelatorio(d, QStringLiteral("ppSubItens"), QStringLiteral("ppDBItens"), Q_DanfeConferenciaItem, 66);
    // The pipeline name is given for each inner field, so that it reads the item query; the fields
    // of the outer band above leave it out and belong to the note.
    edoc::campo(di, QStringLiteral("ppItCodigo"), QStringLiteral("CODIGO_PRODUTO"), 0, 0, 25, QStringLiteral("ppDBItens"));
    edoc::campo(di, QStringLiteral("ppItDescricao"), QStringLiteral("DESCRICAO"), 26, 0, 80, QStringLiteral("ppDBItens"));
    edoc::campo(di, QStringLiteral("ppItUnidade"), QStringLiteral("UNIDADE_MEDIDA"), 107, 0, 12, QStringLiteral("ppDBItens"));
    edoc::campo(di, QStringLiteral("ppItQuantidade"), QStringLiteral("QUANTIDADE"), 120, 0, 22, QStringLiteral("ppDBItens")).displayFormat = QStringLiteral("#,0.000");
    edoc::campo(di, QStringLiteral("ppItTotal"), QStringLiteral("TOTAL_ITEM"), 150, 0, 35, QStringLiteral("ppDBItens")).displayFormat = QStringLiteral("#,0.00");
    report::Band& df = edoc::subRelatorio(d, QStringLiteral("ppSubFaturas"), QStringLiteral("ppDBFaturas"), Q_DanfeConferenciaFatura, 80);
    edoc::campo(df, QStringLiteral("ppFatNumero"), QStringLiteral("NDUP"), 0, 0, 30, QStringLiteral("ppDBFaturas"));
    edoc::campo(df, QStringLiteral("ppFatVencimento"), QStringLiteral("VENCIMENTO"), 35, 0, 30, QStringLiteral("ppDBFaturas"));
    edoc::campo(df, QStringLiteral("ppFatValor"), QStringLiteral("VDUP"), 70, 0, 30, QStringLiteral("ppDBFaturas")).displayFormat = QStringLiteral("#,0.00");
    // Runs before each note is printed and brings the inner queries to that note; without it the
    // inner reports would show the rows of another note or none. The captured notas refers to the
    // query itself and not to a local of this method, so the stored handler can go on using it.
    d.BeforePrint = [this, nfse, &notas](report::Band& b) {
        // For the NFS-e the same work is split over two handlers: the first reopens the
        // instalments and the second the items, both from Q_DanfeConferenciaNFSe.
        if (nfse) {
            ppGroupHeaderBand9BeforePrint(b);
            ppDetailBand19BeforePrint(b);
            return;
        }
        reabreDaNota(Q_DanfeConferenciaItem, notas);
        reabreDaNota(Q_DanfeConferenciaFatura, notas);
    };
    r.BeforePrint = [this, nfse](report::Report& rel) {
        if (nfse)
            RelatorioNFSeBeforePrint(rel);
        else
            ppRelatorioBeforePrint(rel);
    };
    return r;
}

// Builds the check or the manual report on first use and keeps each in its own pointer. The layout
// is shared and only the title, the logo and the names of the report and its band differ. Both
// read Q_DacteConferencia, so the caller must open it with the matching parameter before showing
// either.
report::Report& TF_eDoc::relatorioDacte(bool manual) {
    std::unique_ptr<report::Report>& alvo = manual ? ppRCT : DacteConferencia;
    if (alvo) return *alvo;
    report::Report& r = edoc::novoRelatorio(alvo, manual ? QStringLiteral("ppRCT") : QStringLiteral("DacteConferencia"),
                                            QStringLiteral("ppDBDacte"), Q_DacteConferencia);
    report::Band& h = r.band(report::BandKind::Detail);
    h.height = 110;
    h.newPage = true;
    auto& logo = h.add<report::Image>(manual ? QStringLiteral("ppImage4") : QStringLiteral("ppImage2"));
    logo.width = 30, logo.height = 15;
    edoc::rotulo(h, QStringLiteral("ppTituloDacte"), manual ? QStringLiteral("CONHECIMENTO DE TRANSPORTE - MANUAL") : QStringLiteral("DACTE - DOCUMENTO PARA CONFERÊNCIA"),
           35, 0, 130)
        .font.setBold(true);
    // The text is only a start value; ppHeaderBand1BeforePrint finds the label by this name and
    // rewrites it for each CT-e.
    edoc::rotulo(h, QStringLiteral("ppFolha"), QStringLiteral("1/1"), 170, 0, 20);
    edoc::campo(h, QStringLiteral("ppDacteEmitente"), QStringLiteral("NOME_EMITENTE"), 35, 6, 110);
    edoc::rotulo(h, QStringLiteral("ppDacteLblNumero"), QStringLiteral("Nº"), 0, 18, 10);
    edoc::campo(h, QStringLiteral("ppDacteNumero"), QStringLiteral("NUMERO_DOCUMENTO"), 10, 18, 30);
    edoc::campo(h, QStringLiteral("ppDacteSerie"), QStringLiteral("SERIE"), 45, 18, 15);
    edoc::campo(h, QStringLiteral("ppDacteEmissao"), QStringLiteral("DATA_EMISSAO"), 65, 18, 25);
    edoc::campo(h, QStringLiteral("ppDacteChave"), QStringLiteral("CHAVE_ACESSO"), 95, 18, 95);
    edoc::campo(h, QStringLiteral("ppDacteOrigem"), QStringLiteral("ORIGEM"), 0, 24, 90);
    edoc::campo(h, QStringLiteral("ppDacteDestino"), QStringLiteral("DESTINO"), 95, 24, 90);
    edoc::campo(h, QStringLiteral("ppDacteRemetente"), QStringLiteral("REMETENTE"), 0, 30, 90);
    edoc::campo(h, QStringLiteral("ppDacteDestinatario"), QStringLiteral("DESTINATARIO"), 95, 30, 90);
    edoc::campo(h, QStringLiteral("ppDacteProduto"), QStringLiteral("PRODUTO_PREDOMINANTE"), 0, 36, 90);
    const std::pair<const char*, const char*> valores[] = {{"VALOR_TOTAL_CARGA", "Valor Carga"},       {"ICMS_BASE_CALCULO", "Base ICMS"},
                                                           {"ICMS_ALIQUOTA", "Alíq. ICMS"},           {"ICMS_VALOR", "Valor ICMS"},
                                                           {"VALOR_PRESTACAO_SERV_RECEBER", "A Receber"}, {"VALOR_PRESTACAO_SERVICO_TOTAL", "Total Serviço"}};
    // Lays the six amounts out in two rows of three: i % 3 gives the column and i / 3 the row. For
    // i = 4 the label stands at 63, 54 and its value 30 further right, at 93, 54. A seventh amount
    // would also need the loop limit raised.
    for (int i = 0; i < 6; ++i) {
        edoc::rotulo(h, QStringLiteral("ppDacteLbl%1").arg(i), QString::fromUtf8(valores[i].second), (i % 3) * 63, 44 + (i / 3) * 10, 30);
        edoc::campo(h, QStringLiteral("ppDacte%1").arg(QLatin1String(valores[i].first)), QLatin1String(valores[i].first), (i % 3) * 63 + 30, 44 + (i / 3) * 10, 30);
    }
    // The CT-e's documents and services in two inner reports.
    report::Band& dd = edoc::subRelatorio(h, QStringLiteral("ppSubDocumentos"), QStringLiteral("ppDBDocumentos"), Q_DacteDocumentos, 66);
    edoc::campo(dd, QStringLiteral("ppDocTipo"), QStringLiteral("TIPO"), 0, 0, 12, QStringLiteral("ppDBDocumentos"));
    edoc::campo(dd, QStringLiteral("ppDocChave"), QStringLiteral("DOCUMENTO"), 14, 0, 150, QStringLiteral("ppDBDocumentos"));
    edoc::campo(dd, QStringLiteral("ppDocDescricao"), QStringLiteral("DESCRICAO"), 14, 0, 100, QStringLiteral("ppDBDocumentos"));
    edoc::campo(dd, QStringLiteral("ppDocCnpj"), QStringLiteral("CNPJ"), 120, 0, 50, QStringLiteral("ppDBDocumentos"));
    dd.BeforePrint = [this](report::Band& b) {
        // A document with an NF-e key shows the key; the others their description and CNPJ.
        const bool temChave = !Q_DacteDocumentos.FieldByName(QStringLiteral("NFE_CHAVE_ACESSO")).AsString().trimmed().isEmpty();
        // The key and the description share the same place in the band, so just one of them may be
        // visible. Both states are set for every row, because the fields keep the value given for
        // the row before. The three names must match the fields created above, as the results are
        // used without a null test.
        b.find(QStringLiteral("ppDocChave"))->visible = temChave;
        b.find(QStringLiteral("ppDocDescricao"))->visible = !temChave;
        b.find(QStringLiteral("ppDocCnpj"))->visible = !temChave;
    };
    report::Band& ds = edoc::subRelatorio(h, QStringLiteral("ppSubServicos"), QStringLiteral("ppDBServicos"), Q_DacteServicos, 82);
    edoc::campo(ds, QStringLiteral("ppServDescricao"), QStringLiteral("DESCRICAO"), 0, 0, 80, QStringLiteral("ppDBServicos"));
    edoc::campo(ds, QStringLiteral("ppServValor"), QStringLiteral("VALOR"), 85, 0, 30, QStringLiteral("ppDBServicos")).displayFormat = QStringLiteral("#,0.00");
    // The carrier's vehicles.
    const std::pair<const char*, const char*> veiculos[] = {{"TIPO_VEICULO", "Tipo"}, {"TIPO_RODADO", "Rodado"}, {"PLACA_VEICULO", "Placa"},
                                                            {"UF", "UF"}, {"RNTRC_PROPRIETARIO", "RNTRC"}};
    // Left edges shared by the headings and the fields below them, which keeps the two in line.
    // The UF column is only 15 wide, from 105 to 120, so index 3 gets a width of 12 where the
    // others get 28.
    const double colunas[] = {0, 30, 75, 105, 120};
    edoc::rotulo(h, QStringLiteral("ppLblTransportador"), QStringLiteral("VEÍCULOS"), 0, 92, 60).font.setBold(true);
    for (int i = 0; i < 5; ++i)
        edoc::rotulo(h, QStringLiteral("ppLblVeiculo%1").arg(i), QString::fromUtf8(veiculos[i].second), colunas[i], 97, i == 3 ? 12 : 28);
    report::Band& dv = edoc::subRelatorio(h, QStringLiteral("ppSubTransportador"), QStringLiteral("ppDBTransportador"), Q_DacteTransportador, 102);
    for (int i = 0; i < 5; ++i)
        edoc::campo(dv, QStringLiteral("ppVeic%1").arg(QLatin1String(veiculos[i].first)), QLatin1String(veiculos[i].first), colunas[i], 0,
                    i == 3 ? 12 : 28, QStringLiteral("ppDBTransportador"));
    h.name = manual ? QStringLiteral("ppDetailBand15") : QStringLiteral("ppDetailBand4");
    // The captured r is the report held by alvo, not a local copy, and the handler is stored in
    // one of its own bands. The queries have to be reopened here, before the inner reports of this
    // CT-e are printed.
    h.BeforePrint = [this, &r](report::Band& b) {
        ppHeaderBand1BeforePrint(r);
        ppDetailBand4BeforePrint(b);
    };
    r.BeforePrint = [this, manual](report::Report& rel) {
        if (manual)
            ppRCTBeforePrint(rel);
        else
            DacteConferenciaBeforePrint(rel);
    };
    return r;
}

// Moves a detail query to the current note. It is closed first so that the new parameter takes
// effect on Open. The query must have a parameter named id_nota_fiscal, and notas must stand on
// the row being printed.
void TF_eDoc::reabreDaNota(db::Query& q, db::DataSet& notas) {
    q.Close();
    q.ParamByName(QStringLiteral("id_nota_fiscal")).setValue(notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
    q.Open();
}

// Instalments of the current NFS-e; the band itself is not used.
void TF_eDoc::ppGroupHeaderBand9BeforePrint(report::Band&) { reabreDaNota(Q_DanfeConferenciaFatura, Q_DanfeConferenciaNFSe); }
void TF_eDoc::ppDetailBand19BeforePrint(report::Band&) { reabreDaNota(Q_DanfeConferenciaItem, Q_DanfeConferenciaNFSe); }

// The CT-e's documents and services for the current row, and the sheet count.
void TF_eDoc::ppHeaderBand1BeforePrint(report::Report& Relatorio) {
    // Both queries take the id of the CT-e now being printed. They are closed and opened again for
    // each row, as their results belong to one CT-e only.
    for (db::Query* q : {&Q_DacteDocumentos, &Q_DacteServicos}) {
        q->Close();
        q->ParamByName(QStringLiteral("id_cte")).setValue(Q_DacteConferencia.FieldByName(QStringLiteral("ID_CTE")).Value());
        q->Open();
    }
    ++contadorFolhasDACTE;
    if (auto* folha = Relatorio.find<report::Label>(QStringLiteral("ppFolha"))) folha->caption = QStringLiteral("1/%1").arg(contadorFolhasDACTE);
}

void TF_eDoc::Q_DacteConferenciaAfterOpen(db::DataSet& DataSet) {
    // Runs after each open through the AfterOpen handler set in criaImpressao, so the format is in
    // place before the report reads the amounts. Every name listed must be a column of the CT-e
    // query; one removed from the SQL has to leave this list too.
    for (const char* nome : {"ICMS_BASE_CALCULO", "ICMS_ALIQUOTA", "ICMS_ALIQUOTA_REDUCAO", "ICMS_VALOR", "VALOR_TOTAL_CARGA", "CTESUB_VALOR_DOCUMENTO",
                             "VALOR_PRESTACAO_SERV_RECEBER", "VALOR_PRESTACAO_SERVICO_TOTAL"})
        DataSet.FieldByName(QLatin1String(nome)).setDisplayFormat(QStringLiteral("#,0.00"));
}

// Prepares the queries and connects the buttons, so it has to run before the first print or
// preview. It should run once only: the export button's handler wraps the one already there, and a
// second run would wrap it again.
void TF_eDoc::criaImpressao() {
    // Pairs each query with its SQL. The NF-e and NFS-e check queries get the same text but stay
    // separate objects, so each report keeps its own rows and position.
    const std::pair<db::Query*, const char*> consultas[] = {
        {&Q_DanfeConferencia, kSqlDanfeConferencia},   {&Q_DanfeConferenciaItem, kSqlDanfeConferenciaItem},
        {&Q_DanfeConferenciaFatura, kSqlDanfeConferenciaFatura}, {&Q_DanfeConferenciaNFSe, kSqlDanfeConferencia},
        {&Q_DacteConferencia, kSqlDacteConferencia},   {&Q_DacteDocumentos, kSqlDacteDocumentos},
        {&Q_DacteServicos, kSqlDacteServicos},         {&Q_DacteTransportador, kSqlDacteTransportador},
        {&Q_XMLMDeExportados, "SELECT x.arquivo_xml, x.arquivo_zip_nome FROM palun_fis.mde_xmlnfe x"
                              " WHERE x.chave = :chave AND x.arquivo_xml IS NOT NULL ORDER BY x.id_mde_xmlnfe DESC"},
    };
    for (const auto& [q, sql] : consultas) {
        // The SQL is decoded as UTF-8 because some of it holds accented text that is printed, such
        // as the vehicle types.
        consultas::Prepara(*q, QString::fromUtf8(sql));
    }
    Q_DacteConferencia.AfterOpen = [this](db::DataSet& d) { Q_DacteConferenciaAfterOpen(d); };
    btnImprime->OnClick = [this](QObject* s) { btnImprimeClick(s); };
    btnPreview->OnClick = [this](QObject* s) { btnPreviewClick(s); };
    // The handler present at this moment is copied into the lambda before the new one replaces it.
    // Whoever sets the normal export handler must therefore do so before this method runs.
    btnExporta->OnClick = [this, anterior = btnExporta->OnClick](QObject* s) {
        // On the full form the click goes on to the earlier handler, if there was one. Only the
        // reduced form exports the received document directly.
        if (!formaReduzida()) {
            if (anterior) anterior(s);
            return;
        }
        vTipo = QStringLiteral("Exportar");
        try {
            tratarDocumentoImportado();
        } catch (const core::EAbort&) {
        } catch (const std::exception& e) {
            exibirLog(QString(), ui::clRed);
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
        }
    };
}
