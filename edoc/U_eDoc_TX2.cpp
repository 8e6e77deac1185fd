// The NF-e as TX2 text for Manager eDoc: the document's groups in the manager's order, its items,
// the e-mail lines and the batch number.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/StdControls.h"

#include <QSet>

#include <memory>

namespace {

// Closing first lets one query object be run again with another value. It binds a single
// parameter, so queries that need more, such as the items, the payments and the header, set theirs
// by hand before Open.
void abre(db::Query& q, const char* parametro, const core::Variant& valor) {
    q.Close();
    q.ParamByName(QLatin1String(parametro)).setValue(valor);
    q.Open();
}

// Every row of the query as one "INCLUIRPARTE=" block of the group.
void incluirPartes(QStringList& lista, db::Query& q, const QString& grupo, const QString& chave = QStringLiteral("chave")) {
    // First rewinds the query, so a caller may already have walked the rows, as the payment check
    // does. A query without rows adds nothing, not even an empty group. chave is passed on as it
    // is to incluirCamposTX2, and the payment callers name another column there.
    for (q.First(); !q.Eof(); q.Next()) {
        lista << QStringLiteral("INCLUIRPARTE=") + grupo;
        edoc::incluirCamposTX2(lista, q, chave);
        lista << QStringLiteral("SALVARPARTE=") + grupo;
    }
}

// Shared by two failures in montarTX2NFe: the note has no preparation row, or the key cut from
// ID_A03 does not pass the format check.
const QString kChaveInvalida = QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!");

}  // namespace

// The edoc:: qualifier is what reaches the free function; without it the member would find its own
// name and call itself without end.
void TF_eDoc::incluirCamposTX2(QStringList& lista, db::DataSet& query, const QString& chave) { edoc::incluirCamposTX2(lista, query, chave); }

// Applies to issuers who are natural persons; for the others any series passes, even a blank one.
// Both ends of the range are accepted: "920" and " 969 " pass, "919" and "970" raise. Text that is
// not a whole number, the empty string included, fails the conversion and is refused as well.
void TF_eDoc::validarSerieEmitente(const QString& serie, bool pessoaFisica) {
    if (!pessoaFisica) return;
    bool ok = false;
    const int n = serie.trimmed().toInt(&ok);
    if (!ok || n < 920 || n > 969)
        throw core::Exception(QStringLiteral("Atenção! Série ") + serie +
                              QStringLiteral(" não permitida para emitente Pessoa Física. Para este tipo de emitente utilize série entre 920 e 969"));
}

// Runs for tpNF 0 and returns at once for other values, without logging or querying. The query
// looks for the bad case: a note of origin 'ES' whose category does not update stock and has no
// reversal movement type. A null atualiza_estoque_entrada counts as 'S', so such a category
// passes.
void TF_eDoc::validarCategoriaEntrada(int tpNF, int id_nota) {
    if (tpNF != 0) return;
    exibirLog(QStringLiteral("Validando Categoria da Nota de Entrada"), ui::clBlack);
    auto q = consultas::Nova("Q_CategoriaEntrada",
                      QStringLiteral("SELECT c.sequencial_categoria_entrada, c.descricao FROM palun_nfe.nota_fiscal nf"
                                     "  JOIN palun_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = nf.categoria"
                                     " WHERE nf.id_nota_fiscal = :ID_NOTA AND nf.origem = 'ES'"
                                     "   AND NVL(c.atualiza_estoque_entrada, 'S') = 'N' AND c.codigo_tipo_mov_estorno IS NULL"));
    abre(*q, "ID_NOTA", id_nota);
    // A row here means refusal, and its two columns, the category's code and description, complete
    // the message. The closing log line is reached only when the check passes.
    if (!q->IsEmpty())
        throw core::Exception(QStringLiteral("Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação de Estorno(Saída) "
                                             "na Categoria da Nota!\nCategoria de Entrada: ") +
                              q->Fields(0).AsString() + QLatin1Char('-') + q->Fields(1).AsString());
    exibirLog(QStringLiteral("Categoria da Nota de Entrada Validada!!"), ui::clBlack);
}

// The item query and the payment dates both depend on this code, so a null or blank value is
// replaced by "55" and the callers need no test of their own.
QString TF_eDoc::modeloDocumentoNota(int id_nota) {
    const core::Variant v = db::selectValue(BaseDeDados().connection(),
                                            QStringLiteral("SELECT m.codigo FROM palun_nfe.nota_fiscal nf"
                                                           "  JOIN palun_fis.modelo_documento_efd m ON m.id_modelo_documento_efd = nf.id_modelo_documento_efd"
                                                           " WHERE nf.id_nota_fiscal = :1"),
                                            {id_nota});
    const QString modelo = core::VarIsNull(v) ? QString() : v.toString().trimmed();
    return modelo.isEmpty() ? QStringLiteral("55") : modelo;
}

double TF_eDoc::gerarNumeroLote(QStringList& lista) {
    const double lote = ProximaSequencia(QStringLiteral("PALUN_NFE.SQ_NUMERO_LOTE"));
    // The sequence value arrives as a double. Printing it directly would switch to exponent form
    // from seven digits on, 1234567 becoming "1.23457e+06", so it is rounded to a 64-bit integer
    // first.
    lista << QStringLiteral("NumLote=") + QString::number(qRound64(lote));
    return lote;
}

// ---- header groups ----

void TF_eDoc::incluirReferenciadasTX2(QStringList& lista, int id_nota) {
    // The nine sources in the manager's order.
    const std::pair<const char*, QString> fontes[] = {
        {"Q_TagsNFeRefComplemento", edoc_sql::tx2RefComplemento()},
        {"Q_nfRef_Exportacao_indireta", edoc_sql::tx2RefExportacaoIndireta()},
        {"Q_TagsNFeRefDevolucao", edoc_sql::tx2RefDevolucao()},
        {"Q_TagsNFeRefEntradaDocumentos", edoc_sql::tx2RefEntradaDocumentos()},
        {"Q_TagsNFeRefSaidaDocumentos", edoc_sql::tx2RefSaidaDocumentos()},
        {"Q_TagsNFeRefECF", edoc_sql::tx2RefECF()},
        {"Q_TagsNFeRefCupom", edoc_sql::tx2RefCupom()},
        {"Q_TagsNFeRefNotasProdutor", edoc_sql::tx2RefNotasProdutor()},
        {"Q_TagsNFeRefDevolucaoExportIndireta", edoc_sql::tx2RefDevolucaoExportIndireta()},
    };
    // Each source is opened for the note in turn and its rows become Nref groups. The order of the
    // array is therefore the order of the groups in the document, and a source without rows leaves
    // no trace. A new source needs a query that takes ID_NOTA.
    for (const auto& [nome, sql] : fontes) {
        auto q = consultas::Nova(nome, sql);
        abre(*q, "ID_NOTA", id_nota);
        incluirPartes(lista, *q, QStringLiteral("Nref"));
    }
}

// The invoice total decides whether there is any billing: without its row the instalments are not
// even queried. Otherwise the total takes the first block and each instalment a block of its own,
// so a note with three instalments yields four INCLUIRCOBRANCA blocks.
void TF_eDoc::incluirCobrancaTX2(QStringList& lista, int id_nota) {
    auto total = consultas::Nova("Q_TagsNFeFatura", edoc_sql::tx2FaturaTotal());
    abre(*total, "ID_NOTA", id_nota);
    if (total->IsEmpty()) return;
    lista << QStringLiteral("INCLUIRCOBRANCA");
    edoc::incluirCamposTX2(lista, *total, QStringLiteral("chave"));
    lista << QStringLiteral("SALVARCOBRANCA");
    auto parcelas = consultas::Nova("Q_TagsNFeDuplicatas", edoc_sql::tx2Fatura());
    abre(*parcelas, "ID_NOTA", id_nota);
    for (parcelas->First(); !parcelas->Eof(); parcelas->Next()) {
        lista << QStringLiteral("INCLUIRCOBRANCA");
        edoc::incluirCamposTX2(lista, *parcelas, QStringLiteral("chave"));
        lista << QStringLiteral("SALVARCOBRANCA");
    }
}

// The export fields go straight among the header's, with no opening or closing line, so this must
// run while the header is being written. Only the row the query opens on is used, and a note
// without one adds nothing.
void TF_eDoc::incluirExportacaoTX2(QStringList& lista, int id_nota) {
    auto q = consultas::Nova("Q_TagsNFeExportacao", edoc_sql::tx2Exportacao());
    abre(*q, "ID_NOTA", id_nota);
    if (!q->IsEmpty()) edoc::incluirCamposTX2(lista, *q, QStringLiteral("id_nota"));
}

// Same shape as the export fields: one row, no group lines around it. montarTX2NFe calls this for
// the first header row only, which keeps the observations from being repeated.
void TF_eDoc::incluirObsContTX2(QStringList& lista, int id_nota) {
    auto q = consultas::Nova("Q_TagsNFeObsCont", edoc_sql::tx2ObsCont());
    abre(*q, "ID_NOTA", id_nota);
    if (!q->IsEmpty()) edoc::incluirCamposTX2(lista, *q, QStringLiteral("id_nota"));
}

// One AUTXML part for each row returned, and none when the note has no one authorised.
void TF_eDoc::incluirAutXMLTX2(QStringList& lista, int id_nota) {
    auto q = consultas::Nova("Q_TagsNFeAutorizaXML", edoc_sql::tx2AutXML());
    abre(*q, "ID_NOTA", id_nota);
    incluirPartes(lista, *q, QStringLiteral("AUTXML"));
}

// ---- items ----

void TF_eDoc::incluirItensTX2(QStringList& lista, int id_nota) {
    // The item query takes the company as a parameter, so it is read from the note beforehand.
    const core::Variant empresa =
        db::selectValue(BaseDeDados().connection(), QStringLiteral("SELECT codigo_empresa FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {id_nota});
    auto itens = consultas::Nova("Q_TagsNFeItem", edoc_sql::tx2Itens());
    itens->ParamByName(QStringLiteral("ID_NOTA")).setValue(id_nota);
    itens->ParamByName(QStringLiteral("EMPRESA")).setValue(empresa);
    itens->ParamByName(QStringLiteral("MODELO_DOC")).setAsString(modeloDocumentoNota(id_nota));
    itens->ParamByName(QStringLiteral("AMBIENTE")).setAsString(QStringLiteral("P"));
    itens->Open();
    // The items with an import declaration, asked once for the note.
    QSet<qint64> comDI;
    {
        // Collecting the ids up front spares a declaration query for each item that has none. An
        // item counts when its linked entry item has a numero_di; items without an entry item drop
        // out in the join.
        auto q = consultas::Nova("Q_ItensDI", QStringLiteral("SELECT i.id_item_nota FROM palun_nfe.item_nota i"
                                                      "  JOIN palun_mat.item_entrada ie ON ie.sequencial_item_entrada = i.sequencial_item_entrada"
                                                      " WHERE i.id_nota_fiscal = :ID_NOTA AND ie.numero_di IS NOT NULL"));
        abre(*q, "ID_NOTA", id_nota);
        for (q->First(); !q->Eof(); q->Next()) comDI.insert(q->Fields(0).AsInteger());
    }
    for (itens->First(); !itens->Eof(); itens->Next()) {
        const int id_item = int(itens->FieldByName(QStringLiteral("id_item_nota")).AsInteger());
        lista << QStringLiteral("INCLUIRITEM");
        edoc::incluirCamposTX2(lista, *itens, QStringLiteral("id_item_nota"));
        // The fuel call must stay on the left of the &&, because it writes its own groups and has
        // to run for every item. When it finds rows it has already dealt with the declaration and
        // returns true, so the DI is not written again here. An item without fuel rows gets its DI
        // only if it is in comDI.
        if (!incluirOrigemCombustivelTX2(lista, id_item) && comDI.contains(id_item)) incluirDITX2(lista, id_item);
        // Comes after the declaration and before SALVARITEM, so the export detail still belongs to
        // this item.
        incluirDetExportTX2(lista, id_item);
        lista << QStringLiteral("SALVARITEM");
    }
}

// Called from the item loop and from the fuel groups. It writes a single DI group from the row the
// query opens on, and nothing at all when the item has no declaration.
void TF_eDoc::incluirDITX2(QStringList& lista, int id_item) {
    auto q = consultas::Nova("Q_TagsNFeItemDI", edoc_sql::tx2DI());
    abre(*q, "ID_ITEM", id_item);
    if (q->IsEmpty()) return;
    lista << QStringLiteral("INCLUIRPARTE=DI");
    edoc::incluirCamposTX2(lista, *q, QStringLiteral("chave"));
    // The additions are nested, so they have to be written before SALVARPARTE=DI closes the group
    // they belong to.
    incluirAdicoesTX2(lista, id_item);
    lista << QStringLiteral("SALVARPARTE=DI");
}

// The additions are looked up by item and not by declaration row, so all that the query returns
// for the item land inside the one DI group the caller has open.
void TF_eDoc::incluirAdicoesTX2(QStringList& lista, int id_item) {
    auto q = consultas::Nova("Q_TagsNFeItemAdicao", edoc_sql::tx2Adicoes());
    abre(*q, "ID_ITEM", id_item);
    incluirPartes(lista, *q, QStringLiteral("ADI"));
}

// Combines two independent facts about the item, the drawback act and the indirect exports. With
// neither, nothing is written. With an act alone, one detExport holds just nDraw_I51. With two
// indirect export rows there are two detExport groups, each with its ExportInd inside and the act,
// if there is one, repeated in both.
void TF_eDoc::incluirDetExportTX2(QStringList& lista, int id_item) {
    auto drawback = consultas::Nova("Q_buscaDrawBack", edoc_sql::tx2DrawBack());
    abre(*drawback, "ID_ITEM", id_item);
    // A missing row and a blank act are treated alike: ato stays empty and no nDraw_I51 line is
    // written.
    const QString ato = drawback->IsEmpty() ? QString() : drawback->Fields(0).AsString().trimmed();
    // Opens the group and leaves it open; each caller adds its own SALVARPARTE=detExport, after
    // ExportInd where there is one.
    auto abreGrupo = [&] {
        lista << QStringLiteral("INCLUIRPARTE=detExport");
        if (!ato.isEmpty()) lista << edoc::linhaTX2(QStringLiteral("nDraw_I51"), ato);
    };
    auto q = consultas::Nova("Q_DetExportIndireta", edoc_sql::tx2DetExportIndireta());
    abre(*q, "ID_ITEM", id_item);
    if (q->IsEmpty()) {
        if (!ato.isEmpty()) {
            abreGrupo();
            lista << QStringLiteral("SALVARPARTE=detExport");
        }
        return;
    }
    for (q->First(); !q->Eof(); q->Next()) {
        abreGrupo();
        lista << QStringLiteral("INCLUIRPARTE=ExportInd");
        edoc::incluirCamposTX2(lista, *q, QStringLiteral("chave"));
        // The inner group closes before the outer one; swapping the two lines would break the
        // nesting.
        lista << QStringLiteral("SALVARPARTE=ExportInd") << QStringLiteral("SALVARPARTE=detExport");
    }
}

// Writes the LA18 groups with the item's declaration after them. The result tells incluirItensTX2
// whether there were rows, and so whether the declaration was handled here.
bool TF_eDoc::incluirOrigemCombustivelTX2(QStringList& lista, int id_item) {
    auto q = consultas::Nova("Q_TagsNFeItemIndicadorOrigemCombustivel", edoc_sql::tx2OrigemCombustivel());
    abre(*q, "ID_ITEM", id_item);
    for (q->First(); !q->Eof(); q->Next()) {
        lista << QStringLiteral("INCLUIRPARTE=LA18");
        edoc::incluirCamposTX2(lista, *q, QStringLiteral("chave"));
        lista << QStringLiteral("SALVARPARTE=LA18");
        incluirDITX2(lista, id_item);
    }
    return !q->IsEmpty();
}

// ---- payment and intermediary ----

void TF_eDoc::incluirPagamentoTX2(QStringList& lista, int id_nota, const QString& ambiente) {
    // The intermediary was declared when the list holds indIntermed_B25c = 1.
    int linhaIntermediador = -1;
    // The scan keeps both the value and the position of the line, since the line may have to be
    // removed further down. The prefix "indIntermed_B25c=" has 17 characters, so mid(17) is the
    // text after the equals sign. If the line occurred twice the last one would count, and -1
    // means there is none.
    bool enviou = false;
    for (int i = 0; i < lista.size(); ++i)
        if (lista.at(i).startsWith(QLatin1String("indIntermed_B25c="), Qt::CaseInsensitive)) {
            linhaIntermediador = i;
            enviou = lista.at(i).mid(17).trimmed() == QLatin1String("1");
        }
    db::Connection& c = BaseDeDados().connection();
    const QString modelo = modeloDocumentoNota(id_nota);
    const double empresa = empresaNotaFiscal(id_nota);
    // Asks the database when a version of technical note 2020.006 takes effect for this company,
    // model and environment. The answer may be null, so each use tests for that before converting
    // it to a date.
    auto vigencia = [&](double versao) {
        return db::selectValue(c, QStringLiteral("SELECT palun_pdv.DataVigenciaNotaTecnica('2020.006', :1, :2, :3, :4) FROM DUAL"),
                               {empresa, modelo, versao, ambiente});
    };
    const core::Variant d = vigencia(1.0);
    const core::TDateTime agora = DataHoraServidor();
    const core::TDateTime inicio2021 = core::EncodeDate(2021, 1, 1);
    // Three conditions: there is a date, it is later than 1 January 2021, and the server clock has
    // reached it. A date of exactly 01/01/2021 00:00 does not count as in force. The card branch
    // and the code check compare with the date alone, without this floor.
    const bool emVigor = !core::VarIsNull(d) && core::VarToDateTime(d) > inicio2021 && agora >= core::VarToDateTime(d);
    // Without a card payment the intermediary's line goes while its note is not in force.
    const bool enviouDeclarado = enviou;
    if (!emVigor) enviou = false;
    // Gives the 1 or 0 the payment queries take as a parameter; a version without a date counts as
    // not in force.
    auto vigente = [&](double versao) {
        const core::Variant v = vigencia(versao);
        return !core::VarIsNull(v) && core::VarToDateTime(v) <= agora ? 1 : 0;
    };
    const QString cnpjIntermediador = cnpjIntermediadorNFe(id_nota), perfil = identificacaoPerfilNFe(id_nota);
    // Both payment queries take the same five parameters, so they are bound here once. The query
    // comes back open and is owned by the caller.
    auto abrePagamento = [&](const char* nome, const QString& sql, bool comIntermediador) {
        auto q = consultas::Nova(nome, sql);
        q->ParamByName(QStringLiteral("ID_NOTA")).setValue(id_nota);
        q->ParamByName(QStringLiteral("ENVIOU_B25C")).setValue(comIntermediador ? 1 : 0);
        q->ParamByName(QStringLiteral("CNPJ_INTERMED")).setAsString(cnpjIntermediador);
        q->ParamByName(QStringLiteral("VIGENTE_110")).setValue(vigente(1.10));
        q->ParamByName(QStringLiteral("VIGENTE_120")).setValue(vigente(1.20));
        q->Open();
        return q;
    };
    // Codes 16 to 19 are refused before the note's date: the note goes back to typing.
    auto recusaCodigosNovos = [&](db::Query& q) {
        // Reads the payment code from column 0, so both payment queries must keep it first. It
        // runs before any YA group is written and leaves the cursor at the end; incluirPartes
        // rewinds it afterwards.
        for (q.First(); !q.Eof(); q.Next()) {
            const QString forma = q.Fields(0).AsString().trimmed();
            // Without a date the four codes are refused too, and the message then shows an empty
            // date. Once the server clock reaches the date they pass like the other codes.
            if ((forma == QLatin1String("16") || forma == QLatin1String("17") || forma == QLatin1String("18") || forma == QLatin1String("19")) &&
                (core::VarIsNull(d) || agora < core::VarToDateTime(d))) {
                const QString data =
                    core::VarIsNull(d) ? QString() : core::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), core::VarToDateTime(d));
                exibirLog(QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia ") + data +
                              QStringLiteral(" para o ambiente de ") + ambiente + QStringLiteral("."),
                          ui::clRed);
                // The note's status is changed before the exception leaves the method. EAbort is
                // raised without a text, so the log line above is where the user learns the
                // reason.
                db::execSql(c, QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = :1"), {id_nota});
                throw core::EAbort();
            }
        }
    };
    auto incluirIntermediador = [&](bool comIntermediador) {
        // The group needs all three: an intermediary that was declared and applies, a document of
        // type 1 and a CNPJ. The profile is optional and only adds its line inside the group.
        if (!comIntermediador || tipoDocumentoNota(id_nota) != 1 || cnpjIntermediador.isEmpty()) return;
        lista << QStringLiteral("INCLUIRPARTE=YB") << edoc::linhaTX2(QStringLiteral("CNPJ_YB02"), cnpjIntermediador);
        if (!perfil.isEmpty()) lista << edoc::linhaTX2(QStringLiteral("idCadIntTran_YB03"), perfil);
        lista << QStringLiteral("SALVARPARTE=YB");
    };

    // Paid by card: one group per card payment; the intermediary only once its note is in force.
    auto cartao = abrePagamento("Q_TagsNFePagamentoCartao", edoc_sql::tx2PagamentoCartao(), enviouDeclarado);
    if (!cartao->IsEmpty()) {
        recusaCodigosNovos(*cartao);
        incluirPartes(lista, *cartao, QStringLiteral("YA"), QStringLiteral("id_historico"));
        // The groups are written in any case; the date decides only about the intermediary. It is
        // tested again because enviouDeclarado ignores it.
        incluirIntermediador(enviouDeclarado && !core::VarIsNull(d) && agora >= core::VarToDateTime(d));
        return;
    }
    // The index is still right because nothing has been inserted or removed since the scan. The
    // removal goes together with enviou being false, so the document shows neither the indicator
    // nor the YB group.
    if (!emVigor && linhaIntermediador >= 0) lista.removeAt(linhaIntermediador);
    auto q = abrePagamento("Q_ParteNFe", edoc_sql::tx2Pagamento(), enviou);
    recusaCodigosNovos(*q);
    incluirPartes(lista, *q, QStringLiteral("YA"), QStringLiteral("id_nota"));
    incluirIntermediador(enviou);
}

// ---- e-mail lines ----

void TF_eDoc::buscarEmailsNFe(int id_nota, QString& destinatario, QString& transportadora, const QString& separador) {
    // Rows marked 'D' go to the recipient and those with any other mark to the carrier, in query
    // order. A side without rows ends as an empty string, which incluirEmails tests for. The
    // separator differs by document: comma for the NF-e, semicolon for the NFS-e.
    auto q = consultas::Nova("Q_EmailsNFe", edoc_sql::tx2Emails());
    abre(*q, "ID_NOTA", id_nota);
    QStringList d, t;
    for (q->First(); !q->Eof(); q->Next()) (q->Fields(0).AsString() == QLatin1String("D") ? d : t) << q->Fields(1).AsString().trimmed();
    destinatario = d.join(separador);
    transportadora = t.join(separador);
}

namespace {

// With both addresses the recipient gets EmailDestinatario and the carrier EmailCCo. With only
// one, that one becomes EmailDestinatario even if it is the carrier's. The tests look at what
// emailTX2 returns and not at the raw text. False means no line was added, and the callers then
// leave out subject and body too.
bool incluirEmails(QStringList& lista, const QString& destinatario_, const QString& transportadora_) {
    const QString destinatario = edoc::emailTX2(destinatario_, QStringLiteral("destinatário"));
    const QString transportadora = edoc::emailTX2(transportadora_, QStringLiteral("transportador"));
    if (!destinatario.isEmpty() && !transportadora.isEmpty()) {
        lista << QStringLiteral("EmailDestinatario=") + destinatario << QStringLiteral("EmailCCo=") + transportadora;
    } else if (!destinatario.isEmpty() || !transportadora.isEmpty()) {
        lista << QStringLiteral("EmailDestinatario=") + (destinatario.isEmpty() ? transportadora : destinatario);
    } else {
        return false;
    }
    return true;
}

}  // namespace

QString TF_eDoc::numeroNota(int id_nota) {
    return db::selectValue(BaseDeDados().connection(), QStringLiteral("SELECT numero_documento FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"),
                           {id_nota})
        .toString();
}

// The subject and body follow only when an address was written, so a note without e-mails gets
// none of these lines. The NF-e also asks for the PDF to be attached, which the service note's
// version does not.
void TF_eDoc::incluirEmailTX2NFe(TNFe& nfe) {
    QString destinatario, transportadora;
    buscarEmailsNFe(nfe.id_nota, destinatario, transportadora, QStringLiteral(","));
    if (!incluirEmails(nfe.NFe, destinatario, transportadora)) return;
    nfe.NFe << edoc::linhaTX2(QStringLiteral("Assunto"), QStringLiteral("NOTA FISCAL ELETRÔNICA : ") + numeroNota(nfe.id_nota))
            << QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ") << QStringLiteral("AnexaPDF=1");
}

// Differs from the NF-e version in the separator, the wording and the missing AnexaPDF line.
void TF_eDoc::incluirEmailTX2NFSe(TNFe& nfe) {
    QString destinatario, transportadora;
    buscarEmailsNFe(nfe.id_nota, destinatario, transportadora, QStringLiteral(";"));
    if (!incluirEmails(nfe.NFe, destinatario, transportadora)) return;
    nfe.NFe << edoc::linhaTX2(QStringLiteral("Assunto"), QStringLiteral("NOTA FISCAL DE SERVICO ELETRONICA : ") + numeroNota(nfe.id_nota))
            << QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ");
}

// ---- the document ----

QString TF_eDoc::ambienteNotaTecnica() const {
    // Only the first letter of the label counts, in upper case: "Homologação" gives "H". A blank
    // label is taken as "P".
    const QString rotulo = lblAmbiente->Caption().trimmed();
    return rotulo.isEmpty() ? QStringLiteral("P") : rotulo.left(1).toUpper();
}

// Expects nfe.id_nota to be set and fills the other two fields. The steps append to one list, so
// the order of the calls is the order of the document. Any check that raises leaves before
// gravarTX2NotaFiscal, so the list may be half built but is not handed on for saving.
void TF_eDoc::montarTX2NFe(TNFe& nfe) {
    // Starting from a new list and an empty key lets the same TNFe be built again without
    // leftovers. INCLUIR is closed by the SALVAR line at the end.
    nfe.NFe = QStringList{QStringLiteral("INCLUIR")};
    nfe.chave_acesso.clear();
    const QString ambiente = ambienteNotaTecnica();

    // The columns are read by position below: 0 layout version, 1 transport flag, 2 hash setting,
    // 3 whether note 2020.005 is in force, 4 access key, 5 person type. A change in the order must
    // be carried into those reads. The left joins keep the note when its company has no parameter
    // rows, and both flags then become 0.
    auto prepara = consultas::Nova("Q_PreparaTX2",
                            QStringLiteral("SELECT pv.versao_xml_nfe, NVL(pv.nao_enviar_transp_op_intermun, 0), NVL(p.envia_hash_resp_tecnico, 0),"
                                           " CASE WHEN ") +
                                edoc_sql::tx2::vigente("2020.005", "1.20", QStringLiteral("nf.codigo_empresa"), QStringLiteral("NVL(nf.modelo, '55')"),
                                                       QStringLiteral(":AMBIENTE")) +
                                QStringLiteral(" THEN 1 ELSE 0 END, nf.chave_acesso, e.tipo_pessoa"
                                               "  FROM palun_nfe.nota_fiscal nf"
                                               "  JOIN palun_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa"
                                               "  LEFT JOIN palun_nfe.parametros p ON p.codigo_empresa = nf.codigo_empresa"
                                               "  LEFT JOIN palun_ven.parametros pv ON pv.codigo_empresa = nf.codigo_empresa"
                                               " WHERE nf.id_nota_fiscal = :ID_NOTA"));
    prepara->ParamByName(QStringLiteral("ID_NOTA")).setValue(nfe.id_nota);
    prepara->ParamByName(QStringLiteral("AMBIENTE")).setAsString(ambiente);
    prepara->Open();
    if (prepara->IsEmpty()) throw core::Exception(kChaveInvalida);
    // Looks at the first character only: "3.10" is refused, "4.00" passes, and so does a company
    // with no version set.
    if (prepara->Fields(0).AsString().trimmed().startsWith(QLatin1Char('3')))
        throw core::Exception(QStringLiteral("Atenção! Layout 3.10 da NF-e não suportado por este sistema."));
    const int naoEnviaTransp = int(prepara->Fields(1).AsInteger());
    const bool pessoaFisica = prepara->Fields(5).AsString() == QLatin1String("F");

    // The hash of the technical responsible: only the hash travels, the CSRT stays in the settings.
    QString hash;
    // Both are needed, the company's setting and the technical note in force. Otherwise the hash
    // stays empty and is still bound to the header query.
    if (prepara->Fields(2).AsInteger() == 1 && prepara->Fields(3).AsInteger() == 1) {
        hash = edoc::hashCSRTConfigurado(prepara->Fields(4).AsString().trimmed());
    }

    // MAX over 1 and 0 gives 1 as soon as one item has a listed CST. The header query takes these
    // two flags for the note as a whole, so the items are scanned before it is opened.
    auto situacoes = consultas::Nova("Q_SituacoesItens",
                              QStringLiteral("SELECT MAX(CASE WHEN cst_icms = '900' THEN 1 ELSE 0 END),"
                                             " MAX(CASE WHEN cst_icms IN ('002', '015', '053') THEN 1 ELSE 0 END)"
                                             "  FROM palun_nfe.item_nota WHERE id_nota_fiscal = :ID_NOTA"));
    abre(*situacoes, "ID_NOTA", nfe.id_nota);
    const int existeCST900 = int(situacoes->Fields(0).AsInteger());
    const int existeCSTMonofasica = int(situacoes->Fields(1).AsInteger());

    const QString impressora = impressoraEDoc();

    auto tags = consultas::Nova("Q_TagsNFe", edoc_sql::tx2Cabecalho());
    tags->ParamByName(QStringLiteral("ID_NOTA")).setValue(nfe.id_nota);
    tags->ParamByName(QStringLiteral("EXISTECST900")).setValue(existeCST900);
    tags->ParamByName(QStringLiteral("EXISTECSTMONOFASICA")).setValue(existeCSTMonofasica);
    tags->ParamByName(QStringLiteral("IMPRESSORA")).setAsString(impressora);
    tags->ParamByName(QStringLiteral("NAO_ENVIA_TRANSP")).setValue(naoEnviaTransp);
    tags->ParamByName(QStringLiteral("AMBIENTE")).setAsString(ambiente);
    tags->ParamByName(QStringLiteral("HASHCSRT")).setAsString(hash);
    tags->Open();
    const QString id = tags->IsEmpty() ? QString() : tags->FieldByName(QStringLiteral("ID_A03")).AsString();
    // ID_A03 is a three-character prefix followed by the 44-digit key, "NFe" plus the digits, so
    // the copy starts at position 3. Without a header row the key is empty.
    nfe.chave_acesso = id.mid(3, 44);
    if (!core::FormatoChaveAcesso(nfe.chave_acesso)) throw core::Exception(kChaveInvalida);

    // Both validations come before the row's fields, so a refused note stops before its header is
    // written. The groups that follow belong to the header and must come before the first
    // INCLUIRITEM.
    for (tags->First(); !tags->Eof(); tags->Next()) {
        validarCategoriaEntrada(int(tags->FieldByName(QStringLiteral("TPNF_B11")).AsInteger()), nfe.id_nota);
        validarSerieEmitente(tags->FieldByName(QStringLiteral("SERIE_B07")).AsString(), pessoaFisica);
        edoc::incluirCamposTX2(nfe.NFe, *tags, QStringLiteral("id_nota"));
        incluirReferenciadasTX2(nfe.NFe, nfe.id_nota);
        incluirCobrancaTX2(nfe.NFe, nfe.id_nota);
        incluirExportacaoTX2(nfe.NFe, nfe.id_nota);
        if (tags->RecNo() == 1) incluirObsContTX2(nfe.NFe, nfe.id_nota);
        incluirAutXMLTX2(nfe.NFe, nfe.id_nota);
    }
    tags->Close();
    incluirItensTX2(nfe.NFe, nfe.id_nota);
    // Has to follow the header, because it searches the list built so far for the intermediary
    // indicator and may take that line out.
    incluirPagamentoTX2(nfe.NFe, nfe.id_nota, ambiente);
    incluirEmailTX2NFe(nfe);
    nfe.NFe << QStringLiteral("SALVAR");

    gravarTX2NotaFiscal(nfe, QStringLiteral("NFe"));
}
