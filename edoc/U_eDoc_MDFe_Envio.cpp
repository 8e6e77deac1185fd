// The MDF-e send: each ticked manifest's TX2 text from the header and group queries, the manifests
// of one send posted to Manager eDoc as one batch, then every key of its answer consulted and its
// outcome applied to the manifest.
#include "edoc/SelecaoMDFe.h"
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QRegularExpression>

#include <functional>
#include <memory>

namespace {

// Reads the exception text as UTF-8 so accented messages reach the log and the rethrown exception
// intact.
QString textoErroEnvio(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The send's consult asks for the status code after the key, where the reader expects it, and
// the motive last: it may hold the delimiter.
const QString kCamposConsultaEnvio = QStringLiteral(
    "nprotenvio,chave,cstat,situacao,envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtEncerramento,nprotenc,motivo");
// nprotenvio … nprotenc and the motive: a line with fewer is not read.
const int kCamposConsultaMinimos = edoc::camposFixosConsulta(edoc::TipoDocumento::MDFe) + 1;

// The technical-note switches a group query names, 1 in force and 0 not.
struct Notas {
    // Kept as 0 or 1 rather than bool because abreTags binds them as integer parameters. They are
    // worked out per manifest, so two manifests of one lot may differ.
    int nt2021001 = 0, nt2021002 = 0, nt2022001 = 0;
};

// Shared opening of the group queries: closes, binds the manifest and the switches, then opens.
// Any other parameter a query has, such as the municipality or the payment, must be set by the
// caller beforehand, since the query is already open on return.
void abreTags(db::Query& q, double id_mdfe, const Notas& notas) {
    q.Close();
    q.ParamByName(QStringLiteral("ID_MDFE")).setAsFloat(id_mdfe);
    const std::pair<const char*, int> chaves[] = {
        {"NT_2021_001", notas.nt2021001}, {"NT_2021_002", notas.nt2021002}, {"NT_2022_001", notas.nt2022001}};
    // FindParam gives null for a switch the query's SQL does not name, and that switch is skipped.
    // A group query can therefore use none, some or all of the three without a change here.
    for (const auto& [nome, valor] : chaves)
        if (db::Param* p = q.Params().FindParam(QLatin1String(nome))) p->setAsInteger(valor);
    q.Open();
}

// One block per row, opened and closed by the group's keywords; `dentro` adds nested blocks of the row.
void incluirBlocos(QStringList& lista, db::Query& q, const char* chave, const QString& abre, const QString& fecha,
                   const std::function<void(db::Query&)>& dentro = {}) {
    // A query with no rows adds nothing, not even an empty pair of keywords, so optional groups
    // simply vanish from the text.
    for (q.First(); !q.Eof(); q.Next()) {
        lista << abre;
        edoc::incluirCamposTX2(lista, q, QLatin1String(chave));
        // Runs between the row's own fields and its closing keyword, which is what places the
        // nested blocks inside the parent. The cursor still stands on the parent row, so the
        // callback can read its fields for binding.
        if (dentro) dentro(q);
        lista << fecha;
    }
}

// Splits on runs of CR and LF, so either line ending works and blank lines disappear. Kept lines
// are returned untrimmed, leaving the position of their fields untouched.
QStringList linhasResposta(const QString& texto) {
    QStringList linhas;
    for (const QString& l : texto.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty()) linhas << l;
    return linhas;
}

// The text before the first delimiter, after dropping the first field unless `manterPrimeiro`.
QString chaveDaLinha(const QString& linha, const QString& sep, bool manterPrimeiro) {
    // With "|" as delimiter, "12|3525|100" gives "3525", or "12" when the first field is kept.
    // When the first field is to be dropped and there is no delimiter, the result is empty, which
    // the callers skip or report. The delimiter may be longer than one character.
    QString resto = linha;
    if (!manterPrimeiro) {
        const int i = resto.indexOf(sep);
        resto = i < 0 ? QString() : resto.mid(i + sep.size());
    }
    const int j = resto.indexOf(sep);
    return (j < 0 ? resto : resto.left(j)).trimmed();
}

}  // namespace

// ---- the send ----

void TF_eDoc::enviarMDFe(db::DataSet& selecao) {
    // Every selected manifest's loading list is checked; the numbers with pending notes go in one warning.
    consultas::Consulta pendentes(QStringLiteral("Q_MDFeNotasPendentes"), edoc_sql::mdfeNotasPendentes());
    pendentes.Open();
    QStringList numeros;
    for (pendentes.First(); !pendentes.Eof(); pendentes.Next()) {
        const QString n = pendentes.FieldByName(QStringLiteral("NUMERO_MDFE")).AsString();
        // The query can return a manifest once per pending note; its number is listed once in the
        // warning.
        if (!numeros.contains(n)) numeros << n;
    }
    if (!numeros.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Atenção! Não foi possível transmitir MDFe: Documento ") + numeros.join(QStringLiteral(", ")) +
                           QStringLiteral("\nPossui nota(s) em que a situação não está Autorizada, Cancelada ou Contingência."),
                       ui::mtWarning, ui::mbOK);
        // Raises the silent EAbort after the warning, so one manifest with pending notes stops the
        // whole send before anything is marked or posted.
        core::Abort();
    }
    edoc::sobreSelecaoMDFe(*this, selecao, false, [&] {
        // The return leaves only this callback. It comes before the progress text is cleared and
        // before a lot number is drawn, so a refused selection changes no manifest.
        if (!validarSelecaoMDFe(QStringLiteral("E"))) return;
        if (!selecao.IsEmpty()) consultarStatusMDFe();
        RichProgresso->Clear();
        TRetornoManager retorno;
        enviarLoteMDFe(selecao, retorno);
        exibirLog(QString(), ui::clBlack);
        // Reached only if enviarLoteMDFe returns normally; an exception from it skips this step
        // and leaves the callback.
        remarcarSelecaoMDFe(selecao);
    });
}

// Checks the selection for sending ('E') or resolving ('R'). The checks do not stop at the first
// failure: each shows its own warning and clears the result, so the user learns of all the
// problems in one attempt.
bool TF_eDoc::validarSelecaoMDFe(const QString& operacao) {
    bool valido = true;
    if (Q_MDFeSelecionado.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione um MDFe para prosseguir! "), ui::mtWarning, ui::mbOK);
        valido = false;
    }
    // Returns the manifests that block the operation, not the good ones. The ticked ids are read
    // from palun.clausula_in under key 1, so that table must be filled before the call. A manifest
    // in 'P' is returned for 'E' and not for 'R'; one in 'D' is the reverse.
    consultas::Consulta q(QStringLiteral("Q_ValidaSelecaoMDFe"), QStringLiteral("SELECT numero_mdfe, id_mdfe,"
                                   " SUBSTR(palun_nfe.descricao_situacao(situacao_mdfe), 1, 100) situacao FROM palun_fis.mdfe"
                                   " WHERE id_mdfe IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"
                                   "   AND ((:OPERACAO = 'E' AND situacao_mdfe <> 'D') OR (:OPERACAO = 'R' AND situacao_mdfe <> 'P'))"));
    q.ParamByName(QStringLiteral("OPERACAO")).setAsString(operacao);
    q.Open();
    // Each ticked manifest that blocks the operation, named in the log.
    for (q.First(); !q.Eof(); q.Next())
        exibirLog(QStringLiteral("MDFe ") + q.Fields(0).AsString() + QStringLiteral(" em ") + q.Fields(2).AsString().trimmed(), ui::clRed);
    // Tests whether the query had rows at all, not where its cursor is, so it still holds after
    // the loop above has run to the end.
    if (!q.IsEmpty()) {
        ui::MessageDlg(operacao == QLatin1String("E")
                           ? QStringLiteral("Atenção! Somente é permitido enviar MDFe em Digitação!\n"
                                            "Utilize o botão resolver caso tenha MDFe em Processamento.")
                           : QStringLiteral("Atenção! Somente é permitido resolver MDFe em Processamento!\n"
                                            "Utilize o botão enviar caso tenha MDFe em Digitação."),
                       ui::mtWarning, ui::mbOK);
        valido = false;
    }
    // Emission code 2 is contingency, which needs a written reason because setarFormaEmissaoMDFe
    // stores it with the manifest. Resolving does not set the emission type, so it is not asked
    // for there.
    if (operacao == QLatin1String("E") && formaEmissaoMDFe().codigo == 2 && retornaMotivoContingencia().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "), ui::mtWarning, ui::mbOK);
        valido = false;
    }
    return valido;
}

// Works in phases: check the keys, mark and write each manifest, post once, consult each returned
// key, apply each outcome. EAbort passes through unchanged; any other standard exception leaves as
// core::Exception with the same text. `retorno` is reused for each line applied, so afterwards it
// reflects the last one handled.
void TF_eDoc::enviarLoteMDFe(db::DataSet& selecao, TRetornoManager& retorno) {
    try {
        QString automatico;
        consultarNumeracaoAutomatica(QStringLiteral("MDFE"), automatico);
        if (automatico.trimmed() == QLatin1String("1"))
            throw core::Exception(QStringLiteral("Atenção! Operação não permitida!\n    O ducumento MDF-e está com numeração\n"
                                                 "      automática ativa no ManagerEdoc."));
        if (!Q_Parametros.Active()) abreParametros();
        const TFormaEmissao forma = formaEmissaoMDFe();
        // Falls back to "|" when no delimiter is configured; an empty one could not separate the
        // fields of the answers.
        const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;

        exibirLog(QStringLiteral("Montando lote de envio MDFe..."), ui::clBlack);
        // The format line appears once, at the head of the lot; the manifests' texts are appended
        // below it.
        QStringList lote{QStringLiteral("Formato=tx2")};
        // Drawn once before the loop, so all manifests of this send carry the same idLote.
        const double numeroLote = gerarNumeroLoteMDFe();
        TMDFe mdfe;
        // Every stored key is checked before anything is marked.
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const QString chave = selecao.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
            // An empty key is let through here; gerarTX2MDFe refuses the manifest later if the
            // header query still yields no well-formed key. A filled but invalid key stops the
            // send while no manifest has been changed.
            if (!chave.isEmpty() && !core::ChaveAcessoValida(chave))
                throw core::Exception(QStringLiteral("MDFe ") + selecao.FieldByName(QStringLiteral("NUMERO_MDFE")).AsString() +
                                      QStringLiteral(": Chave de acesso inválida: ") + chave.left(60));
        }
        // Marked by this lot and not posted yet: a manifest whose text fails puts every one back at once.
        QList<QPair<double, QString>> marcados;
        // Each marking below commits on its own, so there is no transaction to roll back. That is
        // why the marked manifests are remembered and put back explicitly.
        try {
            for (selecao.First(); !selecao.Eof(); selecao.Next()) {
                mdfe.id_mdfe = selecao.FieldByName(QStringLiteral("ID_MDFE")).AsInteger();
                // Recorded before the updates, so a manifest that fails halfway through its own
                // marking is also put back.
                marcados.append({double(mdfe.id_mdfe), selecao.FieldByName(QStringLiteral("NUMERO_MDFE")).AsString()});
                // The order of these three calls matters. The key takes the emission type only
                // while the manifest is in 'D', so this must precede the change to 'P', and the
                // text must come last because it reads the stored key.
                setarFormaEmissaoMDFe(mdfe);
                setarSituacaoMDFeProcessamento(mdfe.id_mdfe);
                gerarTX2MDFe(mdfe, numeroLote);
                lote << mdfe.MDFe;
                exibirLog(QStringLiteral("MDFe ") + marcados.last().second + QStringLiteral(" adicionado ao lote."), ui::clBlack);
            }
        } catch (...) {
            // Catches everything, EAbort included, so an abort also returns the manifests before
            // it is passed on.
            devolverDigitacao(edoc::TipoDocumento::MDFe, marcados);
            throw;
        }
        // Used only to label the log entries, and read before the selection is reopened.
        const QString numero = selecao.FieldByName(QStringLiteral("NUMERO_MDFE")).AsString();
        // The keys may have taken the emission type: the answers are located by the keys sent.
        if (auto* q = dynamic_cast<db::Query*>(&selecao)) {
            q->Close();
            q->Open();
        }

        exibirLog(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"), ui::clBlack);
        // The whole lot goes as one form field. From here on a failure no longer puts the
        // manifests back to typing: the lot may have been received, so they stay in 'P', the
        // situation the resolve operation accepts.
        const QString resposta =
            IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/mdfe/envia"), {{QStringLiteral("arquivo"), lote.join(QStringLiteral("\r\n"))}});
        // Logged before validaException, so an answer that it rejects is still on record. The text
        // is cut to 1800 characters.
        Registra_Log_Retorno(QStringLiteral("F_eDoc"), QStringLiteral("insert"),
                             QStringLiteral("Retorno MDFE - ") + numero + QStringLiteral(" - ") + resposta.left(1800).trimmed());
        validaException(resposta);

        // A contingency answer names the key first; any other line after its first field.
        QStringList consultas;
        for (const QString& linha : linhasResposta(resposta)) {
            const bool contingencia = linha.contains(QLatin1String("999")) || linha.toUpper().contains(QStringLiteral("CONTINGÊNCIA"));
            const QString chave = chaveDaLinha(linha, sep, contingencia);
            if (chave.isEmpty()) continue;
            // A line whose key field is not shaped like an access key, such as a plain message, is
            // logged and skipped rather than consulted.
            if (!core::FormatoChaveAcesso(chave)) {
                exibirLog(QStringLiteral("Linha de retorno ignorada: ") + linha.left(120), ui::clBlack);
                continue;
            }
            // The filter is percent-encoded because it contains its own "=". All consults are
            // gathered before any is applied, so a failed request here leaves every outcome
            // unapplied.
            consultas << linhasResposta(IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/consulta?Campos=") + kCamposConsultaEnvio +
                                                    QStringLiteral("&Filtro=") +
                                                    QString::fromLatin1(net::percentEncode(QStringLiteral("chave=") + chave))));
            Registra_Log_Retorno(QStringLiteral("F_eDoc"), QStringLiteral("insert"),
                                 QStringLiteral("Consulta MDFE - ") + numero + QStringLiteral(" - ") +
                                     consultas.join(QStringLiteral("\r\n")).left(1800).trimmed());
        }

        for (const QString& linha : consultas) {
            const QString chave = chaveDaLinha(linha, sep, false);
            // The query asks for 14 fields. A motive holding one delimiter splits into 15 and
            // still passes, hence a minimum rather than an exact count. Locate comes last and
            // moves the selection to the matching manifest, whose id and key are read just below.
            if (linha.split(sep).size() < kCamposConsultaMinimos || !core::FormatoChaveAcesso(chave) ||
                !selecao.Locate(QStringLiteral("CHAVE_ACESSO"), chave)) {
                exibirLog(QStringLiteral("Linha de retorno ignorada: ") + linha.left(120), ui::clBlack);
                continue;
            }
            const double id = selecao.FieldByName(QStringLiteral("ID_MDFE")).AsFloat();
            // Guarded line by line, so an error in one manifest's outcome is logged and the
            // remaining ones are still applied. Only an abort ends the loop.
            try {
                tratarRetornoEnvio(id, selecao.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(), retorno, false, forma.descricao, linha);
                aplicarRetornoMDFe(retorno, false);
                exibirResultadoMDFe(retorno);
            } catch (const core::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                // Sets the form's emission type on the manifest again after the failure. The key
                // itself is rewritten only if the manifest is back in 'D'. An error here is
                // dropped so that the original one is what gets logged.
                try {
                    TMDFe m;
                    m.id_mdfe = int(id);
                    setarFormaEmissaoMDFe(m);
                } catch (const std::exception&) {
                }
                exibirLog(textoErroEnvio(e), ui::clRed);
            }
        }
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(textoErroEnvio(e));
    }
}

double TF_eDoc::gerarNumeroLoteMDFe() { return ProximaSequencia(QStringLiteral("palun_fis.sq_mdfe_numero_lote")); }

// Stores the form's emission type on the manifest, with date and reason when it is contingency.
// Leaving contingency clears both, as nulls are bound in their place. Commits by itself.
void TF_eDoc::setarFormaEmissaoMDFe(TMDFe& mdfe) {
    const TFormaEmissao forma = formaEmissaoMDFe();
    const bool contingencia = forma.codigo == 2;
    // A manifest still in typing carries the form's emission type in its key (and so in its check digit).
    auto atual = consultas::Nova("Q_ChaveFormaMDFe",
                                 QStringLiteral("SELECT chave_acesso FROM palun_fis.mdfe WHERE id_mdfe = :ID_MDFE AND situacao_mdfe = 'D'"));
    atual->ParamByName(QStringLiteral("ID_MDFE")).setValue(mdfe.id_mdfe);
    atual->Open();
    // No row means the manifest is no longer in 'D'. The key is then left empty, fails the format
    // test below and is bound as null, and NVL keeps the stored one. A manifest already in process
    // thus never has its key changed here.
    const QString chave = atual->IsEmpty() ? QString() : core::ChaveComFormaEmissao(atual->Fields(0).AsString().trimmed(), int(forma.codigo));
    atual->Close();
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe m SET m.contingencia_data = :1, m.contingencia_justificativa = :2,"
                                " m.forma_emissao = :3, m.chave_acesso = NVL(:4, m.chave_acesso) WHERE m.id_mdfe = :5; COMMIT; END;"),
                 {contingencia ? core::VarFromDateTime(DataHoraServidor()) : core::Variant(),
                  contingencia ? core::Variant(retornaMotivoContingencia()) : core::Variant(), int(forma.codigo),
                  core::FormatoChaveAcesso(chave) ? core::Variant(chave) : core::Variant(), mdfe.id_mdfe},
                 QStringLiteral("Problemas ao setar a forma de Emissão do MDFe! "), false);
    mdfe.descricaoFormaEmissao = forma.descricao;
}

// Also records the database user as the one who transmitted. The commit is part of the block, so
// the mark survives a later failure unless it is undone explicitly.
void TF_eDoc::setarSituacaoMDFeProcessamento(double id_mdfe) {
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET situacao_mdfe = 'P', usuario_transmissao = TRIM(USER)"
                                " WHERE id_mdfe = :1; COMMIT; END;"),
                 {id_mdfe}, QStringLiteral("Problemas ao setar a MDFe em processamento"));
}

// ---- one manifest's text ----

void TF_eDoc::gerarTX2MDFe(TMDFe& mdfe, double lote) {
    if (!Q_Parametros.Active()) abreParametros();
    // Only the hash of the technical responsible travels; the CSRT stays in the settings.
    QString hash;
    // The hash is computed over the access key, so the key is read fresh from the table, after
    // setarFormaEmissaoMDFe may have changed it. When the setting is not "1" the hash stays empty.
    if (valorParametro("ENVIA_HASH_RESP_TECNICO") == QLatin1String("1")) {
        const core::Variant chave =
            db::selectValue(BaseDeDados().connection(), QStringLiteral("SELECT chave_acesso FROM palun_fis.mdfe WHERE id_mdfe = :1"), {mdfe.id_mdfe});
        hash = edoc::hashCSRTConfigurado(core::VarToStr(chave).trimmed());
    }
    const Notas notas{notaTecnica2021001Vigente(mdfe.id_mdfe) ? 1 : 0, notaTecnica2021002Vigente(mdfe.id_mdfe) ? 1 : 0,
                      notaTecnica2022001Vigente(mdfe.id_mdfe) ? 1 : 0};

    auto cabecalho = consultas::Nova("Q_TagsMDFe", edoc_sql::mdfeTags());
    // Must be bound before abreTags, which sets only the manifest and the switches and then opens
    // the query.
    cabecalho->ParamByName(QStringLiteral("HASHCSRT")).setAsString(hash);
    abreTags(*cabecalho, mdfe.id_mdfe, notas);
    const QString id = cabecalho->IsEmpty() ? QString() : cabecalho->FieldByName(QStringLiteral("ID_3")).AsString();
    // The id column holds the key behind the prefix "MDFe", so "MDFe3525..." becomes "3525...". A
    // missing row or prefix leaves the key empty and the next line refuses the manifest.
    mdfe.chave_acesso = id.startsWith(QLatin1String("MDFe")) ? id.mid(4) : QString();
    if (!core::FormatoChaveAcesso(mdfe.chave_acesso)) throw core::Exception(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));

    QStringList& l = mdfe.MDFe;
    // Assigning a new list discards the previous manifest's text, since the send reuses one TMDFe
    // for the whole lot. The number is rounded to an integer first: 1234567 as a double would be
    // written "1.23457e+06".
    l = QStringList{QStringLiteral("incluirenviMDFe"), QStringLiteral("idLote=") + QString::number(qRound64(lote)), QStringLiteral("versao=3.00")};
    edoc::incluirCamposTX2(l, *cabecalho, QStringLiteral("id_mdfe"));
    // The header block closes here; the groups that follow are written after it, not inside it.
    l << QStringLiteral("salvarenviMDFe");

    // Opens a fresh query for one group and appends its blocks to the manifest's text. The order
    // of the calls below is the order of the groups in the text.
    const auto grupo = [&](const char* nome, const QString& sql, const char* chave, const QString& abre, const QString& fecha,
                           const std::function<void(db::Query&)>& dentro = {}) {
        auto q = consultas::Nova(nome, sql);
        abreTags(*q, mdfe.id_mdfe, notas);
        incluirBlocos(l, *q, chave, abre, fecha, dentro);
    };
    grupo("Q_TagsMDFeMunicipioCarregamento", edoc_sql::mdfeTagsMunicipioCarregamento(), "id_mdfe", QStringLiteral("incluirinfMunCarrega"),
          QStringLiteral("salvarinfMunCarrega"));
    grupo("Q_TagsMDFePercurso", edoc_sql::mdfeTagsPercurso(), "id_mdfe_uf_percurso", QStringLiteral("incluirinfPercurso"), QStringLiteral("salvarinfPercurso"));
    struct Documentos {
        const char* nome;
        QString sql;
        const char* grupo;
    };
    // Layout 3.00 carries only electronic documents: paper CT and notes have no place in it.
    const Documentos documentos[] = {{"Q_TagsMDFeCTe", edoc_sql::mdfeTagsCTe(), "infCTe"},
                                     {"Q_TagsMDFeNFe", edoc_sql::mdfeTagsNFe(), "infNFe"}};
    // For each unloading municipality the text runs: opening keyword, its fields, its CT-e blocks,
    // its NF-e blocks, closing keyword. The document queries are narrowed by the row's
    // municipality code, so a document lands under its own place of unloading.
    grupo("Q_TagsMunicipioDescarga", edoc_sql::mdfeTagsMunicipioDescarga(), "id_mdfe", QStringLiteral("incluirinfMunDescarga"),
          QStringLiteral("salvarinfMunDescarga"), [&](db::Query& municipio) {
              for (const Documentos& d : documentos) {
                  auto q = consultas::Nova(d.nome, d.sql);
                  q->ParamByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE")).setValue(municipio.FieldByName(QStringLiteral("CMUNDESCARGA_46")).Value());
                  abreTags(*q, mdfe.id_mdfe, notas);
                  incluirBlocos(l, *q, "id_mdfe_documento", QStringLiteral("incluir") + QLatin1String(d.grupo), QStringLiteral("salvar") + QLatin1String(d.grupo));
              }
          });
    grupo("Q_TagsMDFeLacre", edoc_sql::mdfeTagsLacre(), "id_mdfe_lacre", QStringLiteral("incluirlacres"), QStringLiteral("salvarlacres"));
    grupo("Q_TagsMDFeModalRodoviario", edoc_sql::mdfeTagsModalRodoviario(), "id_mdfe", QStringLiteral("incluirRodo"), QStringLiteral("salvarRodo"));
    grupo("Q_TagsMDFeCiotRodoviario", edoc_sql::mdfeTagsCiotRodoviario(), "id_mdfe_ciot", QStringLiteral("INCLUIRINFCIOT"), QStringLiteral("SALVARINFCIOT"));
    grupo("Q_TagsMDFeCondutor", edoc_sql::mdfeTagsCondutor(), "id_mdfe_motorista", QStringLiteral("incluircondutor"), QStringLiteral("salvarcondutor"));
    grupo("Q_TagsMDFeReboque", edoc_sql::mdfeTagsReboque(), "ordem", QStringLiteral("incluirveicReboque"), QStringLiteral("salvarveicReboque"));
    grupo("Q_TagsMDFeValePedagio", edoc_sql::mdfeTagsValePedagio(), "id_mdfe_vale_pedagio", QStringLiteral("incluirdisp"), QStringLiteral("salvardisp"));
    grupo("Q_TagsMDFeContratante", edoc_sql::mdfeTagsContratante(), "id_mdfe_contratante", QStringLiteral("INCLUIRINFCONTRATANTE"),
          QStringLiteral("SALVARINFCONTRATANTE"));
    grupo("Q_TagsMDFeSeguro", edoc_sql::mdfeTagsSeguro(), "id_mdfe_seguro", QStringLiteral("incluirseg"), QStringLiteral("salvarseg"), [&](db::Query& seguro) {
        auto q = consultas::Nova("Q_TagsMDFeAverbacao", edoc_sql::mdfeTagsAverbacao());
        q->ParamByName(QStringLiteral("ID_MDFE_SEGURO")).setValue(seguro.FieldByName(QStringLiteral("ID_MDFE_SEGURO")).Value());
        // Opened directly instead of through abreTags, because this query is bound by the
        // insurance row and not by the manifest.
        q->Open();
        incluirBlocos(l, *q, "id_mdfe_seguro_averbacao", QStringLiteral("INCLUIRNAVER"), QStringLiteral("SALVARNAVER"));
    });
    // Each payment is followed by its own components and instalments, which the layout holds inside it.
    auto pagamentos = consultas::Nova("Q_TagsMDFeInfPag", edoc_sql::mdfeTagsInfPag());
    abreTags(*pagamentos, mdfe.id_mdfe, notas);
    // Written out instead of using `grupo`, whose callback would place the nested blocks before
    // the closing keyword. Here the payment is closed first and its parts follow it, so two
    // payments give payment 1, its parts, payment 2, its parts.
    for (pagamentos->First(); !pagamentos->Eof(); pagamentos->Next()) {
        l << QStringLiteral("incluirinfPag");
        edoc::incluirCamposTX2(l, *pagamentos, QStringLiteral("id_mdfe_pagamento_frete"));
        l << QStringLiteral("salvarinfPag");
        const core::Variant pagamento = pagamentos->FieldByName(QStringLiteral("ID_MDFE_PAGAMENTO_FRETE")).Value();
        const struct {
            const char *nome, *chave, *grupo;
            QString sql;
        } partes[] = {{"Q_TagsMDFeComp", "id_mdfe_componentes_pag_frete", "Comp", edoc_sql::mdfeTagsComp()},
                      {"Q_TagsMDFeInfPrazo", "id_mdfe_pagamento_prazo", "infPrazo", edoc_sql::mdfeTagsInfPrazo()}};
        for (const auto& parte : partes) {
            auto q = consultas::Nova(parte.nome, parte.sql);
            // Ties the parts to the current payment; abreTags then adds the manifest. Without it
            // the instalments of different payments could not be told apart.
            q->ParamByName(QStringLiteral("ID_MDFE_PAGAMENTO_FRETE")).setValue(pagamento);
            abreTags(*q, mdfe.id_mdfe, notas);
            incluirBlocos(l, *q, parte.chave, QStringLiteral("incluir") + QLatin1String(parte.grupo), QStringLiteral("salvar") + QLatin1String(parte.grupo));
        }
    }
    // Runs only when the text is complete; an exception in any group leaves the previously stored
    // copy as it was.
    gravarTX2MDFe(mdfe);
}

void TF_eDoc::gravarTX2MDFe(const TMDFe& mdfe) {
    // The copy is for reference only: a failure does not stop the send.
    try {
        // Stores this manifest's lines alone, without the lot's format line, and commits at once.
        db::execSql(BaseDeDados().connection(), QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET arquivo_tx2 = :1 WHERE id_mdfe = :2; COMMIT; END;"),
                    {mdfe.MDFe.join(QStringLiteral("\r\n")), mdfe.id_mdfe});
    } catch (const core::EAbort&) {
        // An abort is not treated as a failed copy: it goes up and stops the send.
        throw;
    } catch (const std::exception& e) {
        exibirLog(QStringLiteral("TX2 do MDFe não gravado: ") + textoErroEnvio(e), ui::clRed);
    }
}
