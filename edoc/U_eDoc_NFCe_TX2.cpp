// The coupon's TX2 text: the header and totals groups, the items, the payments with the
// intermediary, the printer and e-mail lines, and the copy kept in the coupon.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_NFCe_SQL.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Control.h"
#include "platform/ui/StdControls.h"

#include <memory>

namespace {

// A query on the point of sale's connection, or on Data_Base.
std::unique_ptr<db::Query> consulta(const char* nome, const QString& sql, bool pdv = true) {
    // With pdv false the query comes from consultas::Nova; otherwise it is bound here to
    // DBXConnection. Both ways hand back a closed query that the caller owns, so parameters are
    // set before Open.
    if (!pdv) return consultas::Nova(QLatin1String(nome), sql);
    Global_Library();
    auto q = std::make_unique<db::Query>(QLatin1String(nome));
    q->setDatabaseName(QStringLiteral("DBXConnection"));
    q->SQL().setText(sql);
    return q;
}

// Binds by name, so the order of the calls does not matter, but the name has to match the one in
// the SQL text.
void parametro(db::Query& q, const char* nome, const core::Variant& valor) { q.ParamByName(QLatin1String(nome)).setValue(valor); }

// Writes one INCLUIRPARTE/SALVARPARTE block per row, both lines carrying the group's name. Two
// payment rows with grupo "YA" give two complete YA blocks one after the other; an empty query
// adds nothing.
void partes(QStringList& lista, db::Query& q, const QString& grupo) {
    for (q.First(); !q.Eof(); q.Next()) {
        lista << QStringLiteral("INCLUIRPARTE=") + grupo;
        edoc::incluirCamposTX2(lista, q);
        lista << QStringLiteral("SALVARPARTE=") + grupo;
    }
}

}  // namespace

// ---- the point of sale's parameters and the environment ----

QString TF_eDoc::parametroNFCe(const char* coluna) {
    // A closed or empty parameter query gives an empty string, not an error. Callers compare the
    // result with values such as "3.10", "4.00" or "E", so a point of sale without parameters just
    // skips those optional parts.
    if (!Q_Parametros_NFCe_DBE.Active() || Q_Parametros_NFCe_DBE.IsEmpty()) return {};
    return Q_Parametros_NFCe_DBE.FieldByName(QLatin1String(coluna)).AsString();
}

// The join is an inner one: a coupon whose id_modelo_documento is null or unknown yields no row,
// and so no model code.
QString TF_eDoc::modeloDocumentoCupom(double idCupom) {
    return core::VarToStr(db::selectValue(Global_Library().conexao(),
                                          QStringLiteral("SELECT m.codigo FROM palun_pdv.cupom c JOIN palun_pdv.modelo_documento_efd m"
                                                         " ON m.id_modelo_documento = c.id_modelo_documento WHERE c.id_cupom = :1"),
                                          {idCupom}));
}

// ---- the text ----

void TF_eDoc::montarTX2NFCe(TNFCe& nfce, ui::RichLog* mmFita) {
    // The environment already on the screen spares a request; the Manager is asked for its status
    // only when the label is blank.
    QString ambiente = lblAmbiente->Caption().trimmed();
    if (ambiente.isEmpty()) ambiente = ValidarStatusNFCe(IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfce/status"))).Ambiente;
    // The queries take one letter: "Produção" becomes "P", "Homologação" becomes "H", and an
    // environment that stays unknown counts as "P".
    const QString letra = ambiente.isEmpty() ? QStringLiteral("P") : ambiente.left(1);
    // The list is rebuilt from nothing, so calling this again for the same coupon does not double
    // the text. INCLUIR has to be its first line, and the payments step relies on index 0 not
    // being a header field.
    nfce.NFCe.clear();
    nfce.NFCe << QStringLiteral("INCLUIR");
    const double empresa = empresaCupom(nfce.id_NFCe);
    const QString modelo = modeloDocumentoCupom(nfce.id_NFCe);
    const QString versaoNFCe = parametroNFCe("VERSAO_XML_NFCE");
    const QString versaoNFe = parametroNFCe("VERSAO_XML");

    auto cst900 = consulta("Q_existeCST900_NFCe", edoc_sql::nfce::existeCST900());
    parametro(*cst900, "P_ID_CUPOM", nfce.id_NFCe);
    cst900->Open();
    // The test is on null, not on the value: whatever EXISTE holds, a non-null field turns into
    // PEXISTECST900 = 1 for the totals.
    const bool temCst900 = !cst900->FieldByName(QStringLiteral("EXISTE")).IsNull();

    auto cabecalho = consulta("Q_TagsNFCe", edoc_sql::nfce::tagsCabecalho());
    parametro(*cabecalho, "P_ID_CUPOM", nfce.id_NFCe);
    // The prefix serves twice: as the PTIPO_ENVIO parameter and as the length to cut from ID_A03
    // further down, so the two uses must stay in step.
    const QString prefixo = nfce.TipoEnvio == TeNFE ? QStringLiteral("NFE") : QStringLiteral("NFCE");
    parametro(*cabecalho, "PTIPO_ENVIO", prefixo);
    parametro(*cabecalho, "PVERSAO_XML", versaoNFCe);
    parametro(*cabecalho, "PVERSAO_XML_NFE", versaoNFe);
    parametro(*cabecalho, "AMBIENTE", letra);
    parametro(*cabecalho, "EMPRESA", empresa);
    parametro(*cabecalho, "MODELO_DOC", modelo);
    cabecalho->Open();
    // ID_A03 is the prefix followed by the access key. For "NFCE" the first 4 characters are
    // skipped, for "NFE" the first 3, and the next 44 are kept as the key.
    nfce.chave_acesso = cabecalho->FieldByName(QStringLiteral("ID_A03")).AsString().mid(prefixo.size(), 44);

    auto totais = consulta("Q_TagsNFCe_Soma_Totais", edoc_sql::nfce::tagsTotais());
    parametro(*totais, "P_ID_CUPOM", nfce.id_NFCe);
    parametro(*totais, "PVERSAO_XML_NFE", versaoNFe);
    parametro(*totais, "PEXISTECST900", temCst900 ? 1 : 0);
    totais->Open();
    // Stays null unless the NF-e layout is 3.10, which is why the last step tests the pointer
    // before asking whether the query is empty.
    std::unique_ptr<db::Query> extra;
    if (versaoNFe == QLatin1String("3.10")) {
        extra = consulta("Q_TagsNFCeExtra", edoc_sql::nfce::tagsExtra());
        parametro(*extra, "P_ID_CUPOM", nfce.id_NFCe);
        extra->Open();
    }
    // From here the order of the calls is the order of the text: header, totals, items, payments,
    // printer, e-mail, SALVAR. The header must come before the payments, which search the list for
    // the field indIntermed_B25c.
    edoc::incluirCamposTX2(nfce.NFCe, *cabecalho);
    if (!totais->IsEmpty()) edoc::incluirCamposTX2(nfce.NFCe, *totais);
    incluirItensTX2NFCe(nfce.NFCe, mmFita, nfce.id_NFCe);
    // An NFC-e carries its payments in any layout; an NF-e does so only when its own layout is
    // 4.00.
    if (nfce.TipoEnvio == teNFCE || versaoNFe == QLatin1String("4.00")) incluirPagamentosTX2NFCe(nfce.NFCe, nfce.id_NFCe, mmFita);
    const QString impressora = parametroNFCe("NFCE_IMPRESSORA");
    // Three conditions together: an NFC-e, print form "E" and a configured printer name. Without
    // the last one the text would carry an empty Impressora line.
    if (nfce.TipoEnvio == teNFCE && parametroNFCe("FORMA_IMPRESSAO") == QLatin1String("E") && !impressora.isEmpty())
        nfce.NFCe << QStringLiteral("Impressora=") + impressora;
    incluirEmailTX2NFCe(nfce.NFCe, mmFita, nfce.TipoEnvio, nfce.id_NFCe);
    nfce.NFCe << QStringLiteral("SALVAR");
    // The extra fields of layout 3.10 are appended after SALVAR, outside the INCLUIR block.
    if (extra && !extra->IsEmpty()) edoc::incluirCamposTX2(nfce.NFCe, *extra);
}

// Each row becomes its own INCLUIRITEM/SALVARITEM block, in the order the query returns them. A
// coupon without items adds no lines.
void TF_eDoc::incluirItensTX2NFCe(QStringList& lista, ui::RichLog*, double idCupom) {
    auto itens = consulta("Q_TagsNFCeItem", edoc_sql::nfce::tagsItens());
    parametro(*itens, "P_ID_CUPOM", idCupom);
    itens->Open();
    for (itens->First(); !itens->Eof(); itens->Next()) {
        lista << QStringLiteral("INCLUIRITEM");
        edoc::incluirCamposTX2(lista, *itens);
        lista << QStringLiteral("SALVARITEM");
    }
}

void TF_eDoc::incluirPagamentosTX2NFCe(QStringList& lista, double idCupom, ui::RichLog* mmFita) {
    // The intermediary was declared when the header wrote indIntermed_B25c = 1.
    int linhaIntermediador = -1;
    // Kept as the text "0" or "1" because it is bound as ENVIOU_B25C in two queries; it also
    // decides at the end whether the YB group is written.
    QString enviou = QStringLiteral("0");
    for (int i = 0; i < lista.size(); ++i)
        if (lista.at(i).startsWith(QLatin1String("indIntermed_B25c="), Qt::CaseInsensitive)) {
            linhaIntermediador = i;
            bool ok = false;
            // 17 is the length of "indIntermed_B25c=", so "indIntermed_B25c=1" leaves "1". Text
            // that is not a number, or a number other than 1, counts as "0".
            enviou = lista.at(i).mid(17).trimmed().toInt(&ok) == 1 && ok ? QStringLiteral("1") : QStringLiteral("0");
        }
    const double categoria = categoriaCupom(idCupom);
    QString ambiente = lblAmbiente->Caption().trimmed();
    if (ambiente.isEmpty()) ambiente = ValidarStatusNFCe(IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfce/status"))).Ambiente;
    const QString letra = ambiente.isEmpty() ? QStringLiteral("P") : ambiente.left(1);
    const double empresa = empresaCupom(idCupom);
    const QString modelo = modeloDocumentoCupom(idCupom);
    const core::TDateTime vigencia = dataVigenciaNotaTecnicaPDV(QStringLiteral("2020.006"), modelo, letra, 1.00, empresa);
    // The note is in force when its date lies after 1 January 2021 and the server's clock has
    // reached it. A date on or before that day counts as not in force, however old it is.
    const bool emVigor = vigencia > core::EncodeDate(2021, 1, 1) && !(DataHoraServidor() < vigencia);
    // Before the note is in force the header's indicator is taken out again, and the flag drops to
    // "0" with it so that the payment query and the YB group agree with the text.
    if (!emVigor && linhaIntermediador > 0) {
        lista.removeAt(linhaIntermediador);
        enviou = QStringLiteral("0");
    }
    const QString cnpjIntermediador = cnpjIntermediadorCupom(categoria);
    auto pagamentos = consulta("Q_ParteNFCe", edoc_sql::nfce::partePagamentos());
    parametro(*pagamentos, "P_ID_CUPOM", idCupom);
    parametro(*pagamentos, "PVERSAO_XML", parametroNFCe("VERSAO_XML_NFCE"));
    parametro(*pagamentos, "ENVIOU_B25C", enviou);
    parametro(*pagamentos, "CNPJ_INTERMED", cnpjIntermediador);
    parametro(*pagamentos, "EMPRESA", empresa);
    parametro(*pagamentos, "MODELO_DOC", modelo);
    parametro(*pagamentos, "AMBIENTE", letra);
    pagamentos->Open();
    // Codes 16 to 19 only from the note's date; a later row is not looked at.
    if (!pagamentos->IsEmpty()) {
        static const QStringList kCodigosNovos = {QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("19")};
        const QString codigo = pagamentos->FieldByName(QStringLiteral("tPag_YA02")).AsString().trimmed();
        if (kCodigosNovos.contains(codigo) && DataHoraServidor() < vigencia) {
            // The reason is logged before the abort because the handlers of this form rethrow
            // EAbort without writing anything.
            RegistrarLogNFCe(QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia ") +
                                 core::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), vigencia) + QStringLiteral(" para o ambiente de ") +
                                 ambiente + QStringLiteral("."),
                             mmFita, idCupom, ui::clRed);
            throw core::EAbort();
        }
    }
    auto intermediador = consulta("Q_Parte_YB", edoc_sql::nfce::parteIntermediador(), false);
    // The same flag and intermediary number as in the payment query, so both groups describe one
    // intermediary.
    parametro(*intermediador, "ENVIOU_B25C", enviou);
    parametro(*intermediador, "CNPJ_INTERMED", cnpjIntermediador);
    parametro(*intermediador, "ID_PERFIL", identificacaoPerfilCupom(categoria));
    intermediador->Open();
    // The YA payments go in first. YB follows only if the header still declares an intermediary
    // and the query found one.
    partes(lista, *pagamentos, QStringLiteral("YA"));
    if (enviou == QLatin1String("1") && !intermediador->IsEmpty()) partes(lista, *intermediador, QStringLiteral("YB"));
}

void TF_eDoc::incluirEmailTX2NFCe(QStringList& lista, ui::RichLog*, TTipoEnvioNFCe TipoEnvio, double idCupom) {
    const QString email =
        core::VarToStr(db::selectValue(Global_Library().conexao(), QStringLiteral("SELECT email FROM palun_pdv.cupom WHERE id_cupom = :1"), {idCupom}));
    // Without an address none of the mail lines are written, neither subject nor attachment. The
    // trim is for this test alone; the address goes out as stored.
    if (email.trimmed().isEmpty()) return;
    lista << QStringLiteral("EmailDestinatario=") + email;
    if (TipoEnvio == TeNFE)
        lista << QStringLiteral("Assunto= Você recebeu uma NF-e!") << QStringLiteral("Texto=Segue em anexo o XML e o PDF da NF-e");
    else
        lista << QStringLiteral("Assunto= Você recebeu uma NFC-e!") << QStringLiteral("Texto=Segue em anexo o XML e o PDF da NFC-e");
    lista << QStringLiteral("AnexaPDF=1");
}

void TF_eDoc::gravarTX2NFCe(double idCupom, const QString& texto, ui::RichLog* mmFita) {
    // Stored as text, unconverted; a failed store is said and the send goes on.
    try {
        // The COMMIT travels in the same block as the UPDATE, so the text is kept even if the send
        // later fails. It also ends whatever transaction is open on this connection.
        db::execSql(Global_Library().conexao(), QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET txt2 = :1 WHERE id_cupom = :2; COMMIT; END;"),
                    {texto, idCupom});
    } catch (const core::EAbort&) {
        // An abort must go on to the caller; the handler below would turn it into a log line and
        // let the send continue.
        throw;
    } catch (const std::exception& e) {
        RegistrarLogNFCe(QStringLiteral("   Não foi possível gravar o TX2 do cupom: ") + QString::fromUtf8(e.what()), mmFita, idCupom, ui::clRed);
    }
}
