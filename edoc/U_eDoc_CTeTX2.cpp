// The CT-e as TX2 text for Manager eDoc in its three layouts (4.00, 3.00 and the oldest), the
// checks made before a CT-e goes out, and the send: one lot for the older layouts, one request
// per CT-e for 4.00, each followed by its consult.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QRegularExpression>

#include <memory>

namespace {

// Every row of the query as one group framed by "incluir" and "salvar" with the group's name.
void incluirGrupos(QStringList& lista, db::Query& q, const QString& grupo, const char* chave) {
    // An empty query adds nothing, not even the frame, so optional groups need no check in the
    // callers. The query must already be open with its parameters set.
    for (q.First(); !q.Eof(); q.Next()) {
        lista << QStringLiteral("incluir") + grupo;
        edoc::incluirCamposTX2(lista, q, QLatin1String(chave));
        lista << QStringLiteral("salvar") + grupo;
    }
}

// The layouts before 4.00 write vehicles and drivers as groups of their own.
bool layoutAntigo(const QString& versao) { return versao != QLatin1String("3.00") && versao != QLatin1String("4.00"); }

// Reads what() as UTF-8, so accented message text reaches the log intact.
QString textoFalha(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// Tells whether a state code is in the list, in either letter case. The codes stand end to end in
// one string, so a match counts only at an even offset, where a code begins: "MG" is found at 2
// and passes, while "PM" is found at 1, across "SP" and "MG", and fails.
bool edoc::ufValida(const QString& uf) {
    static const QString kUfs = QStringLiteral("SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPFNACRRRO");
    // A blank state passes: this checks the spelling of the code, not whether it was filled in.
    if (uf.isEmpty()) return true;
    const QString u = uf.toUpper();
    // The search resumes one character after an odd match, because the same two letters may still
    // stand at an even offset further on.
    for (int i = kUfs.indexOf(u); i >= 0; i = kUfs.indexOf(u, i + 1))
        if (i % 2 == 0) return true;
    return false;
}

// ---- the text of one CT-e ----

void TF_eDoc::montarTX2CTe(TCTe& CTe) {
    // The list is replaced rather than extended and the key is emptied, so building again into the
    // same TCTe leaves no trace of the earlier text.
    CTe.CTe = QStringList{QStringLiteral("incluirCTe")};
    CTe.chave_acesso.clear();
    if (!Q_Parametros.Active()) abreParametros();

    // Reads the key as it stands now. setarFormaEmissaoCTe may rewrite it, which is why
    // prepararCTe calls that first; the hash below is computed from this value and would not match
    // a key changed later.
    auto chave = consultas::Nova("Q_ChaveCTe", QStringLiteral("SELECT chave_acesso, versao_modal FROM palun_fis.cte WHERE id_cte = :ID_CTE"));
    chave->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    chave->Open();
    // A missing row gives an empty version, which layoutAntigo counts as the oldest layout.
    const QString versao = chave->IsEmpty() ? QString() : chave->Fields(1).AsString().trimmed();
    // Only the hash travels; the CSRT stays in the settings.
    QString hash;
    // Unless the parameter is exactly "1" the hash stays empty, and the header query still
    // receives it as a parameter.
    if (valorParametro("ENVIA_HASH_RESP_TECNICO") == QLatin1String("1")) {
        hash = edoc::hashCSRTConfigurado(chave->IsEmpty() ? QString() : chave->Fields(0).AsString().trimmed());
    }

    auto tags = consultas::Nova("Q_TagsCTe", edoc_sql::tx2CabecalhoCTe());
    tags->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    tags->ParamByName(QStringLiteral("HASHCSRT")).setAsString(hash);
    tags->Open();
    const QString id = tags->IsEmpty() ? QString() : tags->FieldByName(QStringLiteral("ID_3")).AsString();
    // ID_3 carries a three-character prefix before the key, so the 44 characters after it are
    // taken. The callers use this value, not the stored column, to consult the CT-e.
    CTe.chave_acesso = id.mid(3, 44);
    // Stops before any group is built or the copy is stored. The CT-e is already marked as in
    // processing by then, so the callers catch the exception and hand it to devolverDigitacao.
    if (!core::FormatoChaveAcesso(CTe.chave_acesso)) throw core::Exception(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    edoc::incluirCamposTX2(CTe.CTe, *tags, QStringLiteral("id_cte"));
    tags->Close();
    CTe.CTe << QStringLiteral("salvarCTe");

    // Each step appends its groups to the same list, so the order of these calls is the order of
    // the text. Insurance and toll vouchers are written for the oldest layout alone; the steps
    // called without a condition look at the layout themselves where it matters.
    montarTX2CTeDocumentos(CTe);
    montarTX2CTeComponentes(CTe);
    montarTX2CTeCarga(CTe);
    if (layoutAntigo(versao)) montarTX2CTeSeguro(CTe);
    montarTX2CTeDocAnterior(CTe);
    montarTX2CTeMultimodal(CTe);
    montarTX2CTeComplemento(CTe);
    if (layoutAntigo(versao)) montarTX2CTeValePedagio(CTe);
    montarTX2CTeVeiculos(CTe);
    montarTX2CTeMotoristas(CTe);
    incluirEmailTX2CTe(CTe);
    // Storing comes last so that the saved copy holds the whole text, with the e-mail line.
    gravarTX2CTe(CTe);
}

// Writes the documents carried in two passes: first the invoices, whose group depends on the row,
// then the other documents, which share one group name.
void TF_eDoc::montarTX2CTeDocumentos(TCTe& CTe) {
    auto q = consultas::Nova("Q_TagsCTeDocumentos", edoc_sql::tx2CTeDocumentos());
    q->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        // MOD_605 decides the group row by row: null means the row goes out as InfNFe, a value
        // means InfNF. One CT-e can therefore mix both.
        const QString grupo = q->FieldByName(QStringLiteral("MOD_605")).IsNull() ? QStringLiteral("InfNFe") : QStringLiteral("InfNF");
        CTe.CTe << QStringLiteral("incluir") + grupo;
        edoc::incluirCamposTX2(CTe.CTe, *q, QStringLiteral("id_cte_documento"));
        CTe.CTe << QStringLiteral("salvar") + grupo;
    }
    auto outros = consultas::Nova("Q_TagsCTeOutros", edoc_sql::tx2CTeOutros());
    outros->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    outros->Open();
    incluirGrupos(CTe.CTe, *outros, QStringLiteral("InfOutros"), "id_cte_documento");
}

// Writes one Comp group for each component of the service price, in the order the query returns
// them; a CT-e without components gets none.
void TF_eDoc::montarTX2CTeComponentes(TCTe& CTe) {
    auto q = consultas::Nova("Q_TagsCTeComponentes", edoc_sql::tx2CTeComponentes());
    q->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    q->Open();
    incluirGrupos(CTe.CTe, *q, QStringLiteral("Comp"), "id_cte_servico_componente");
}

// Writes one infQ group for each cargo row of the CT-e.
void TF_eDoc::montarTX2CTeCarga(TCTe& CTe) {
    auto q = consultas::Nova("Q_TagsCTeCarga", edoc_sql::tx2CTeCarga());
    q->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    q->Open();
    incluirGrupos(CTe.CTe, *q, QStringLiteral("infQ"), "id_cte_carga");
}

// Writes one seg group for each insurance row. montarTX2CTe calls it only for the oldest layout.
void TF_eDoc::montarTX2CTeSeguro(TCTe& CTe) {
    auto q = consultas::Nova("Q_TagsCTeSeguro", edoc_sql::tx2CTeSeguro());
    q->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    q->Open();
    incluirGrupos(CTe.CTe, *q, QStringLiteral("seg"), "id_cte_seguro");
}

// Writes the previous documents as one emiDocAnt group: the issuer's fields first, then one
// idDocAntEle for each key. Nothing is written until both keys and issuer are known, so the early
// returns never leave a group open.
void TF_eDoc::montarTX2CTeDocAnterior(TCTe& CTe) {
    // The issuer's role comes from the trip order when that order has previous documents of its
    // own, otherwise from the CT-e. The LEFT JOIN keeps a CT-e without a trip order in the result.
    auto cte = consultas::Nova("Q_CTeAnterior",
                        QStringLiteral("SELECT c.tipo_servico, CASE WHEN c.id_cte_viagem_pedido IS NOT NULL AND EXISTS ("
                                       "  SELECT 1 FROM palun_fis.viagem_pedido_docanterior vd WHERE vd.id_cte_viagem_pedido = c.id_cte_viagem_pedido)"
                                       " THEN vp.emissor_doc_anterior_papel ELSE c.emissor_doc_anterior_papel END papel"
                                       "  FROM palun_fis.cte c LEFT JOIN palun_fis.cte_viagem_pedido vp ON vp.id_cte_viagem_pedido = c.id_cte_viagem_pedido"
                                       " WHERE c.id_cte = :ID_CTE"));
    cte->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    cte->Open();
    if (cte->IsEmpty()) return;
    const int servico = int(cte->Fields(0).AsInteger());
    // Service types 3 and 4 have no emiDocAnt group. For type 4 the same keys go out through
    // montarTX2CTeMultimodal instead.
    if (servico == 3 || servico == 4) return;
    auto chaves = consultas::Nova("Q_ChavesAnteriores", edoc_sql::tx2CTeChavesAnteriores());
    chaves->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    chaves->Open();
    if (chaves->IsEmpty()) return;
    const bool temPapel = !cte->Fields(1).IsNull();
    // A null role becomes -1, outside 0 to 4, so it cannot be mistaken for role 0. The three
    // branches below are: a known role, an unknown role, and no role at all.
    const int papel = temPapel ? int(cte->Fields(1).AsInteger()) : -1;
    std::unique_ptr<db::Query> emissor;
    if (papel >= 0 && papel <= 4) {
        emissor = consultas::Nova("Q_EmissorAnterior", edoc_sql::tx2CTeEmissorAnterior());
        emissor->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
        emissor->ParamByName(QStringLiteral("PAPEL")).setValue(papel);
    } else if (temPapel) {
        // A role outside the five: only the CNPJ the key holds.
        emissor = consultas::Nova("Q_EmissorAnterior", QStringLiteral("SELECT :CNPJ CNPJ_284, 0 id_cte FROM dual"));
        // In the 44-digit key the first six digits are the state (2) and the year and month (4),
        // so the CNPJ is the 14 digits from offset 6. The query has just been opened and not
        // moved, so this is the first key.
        emissor->ParamByName(QStringLiteral("CNPJ")).setAsString(chaves->Fields(0).AsString().mid(6, 14));
    } else {
        // Without a role the issuer is looked up by the CNPJ in the first key. Unlike the fixed
        // row of the branch above, this lookup can come back empty.
        emissor = consultas::Nova("Q_EmissorAnterior", edoc_sql::tx2CTeEmissorPorCnpj());
        emissor->ParamByName(QStringLiteral("CNPJ")).setAsString(chaves->Fields(0).AsString().mid(6, 14));
    }
    emissor->Open();
    // Without an issuer the keys are left out too, since they can only stand inside its group.
    if (emissor->IsEmpty()) return;
    CTe.CTe << QStringLiteral("incluiremiDocAnt");
    edoc::incluirCamposTX2(CTe.CTe, *emissor, QStringLiteral("id_cte"));
    // All keys go under the one issuer found above, even though only the first key may have served
    // to find it.
    for (chaves->First(); !chaves->Eof(); chaves->Next())
        CTe.CTe << QStringLiteral("incluiridDocAntEle") << QStringLiteral("chCTe_1410=") + chaves->Fields(0).AsString().trimmed()
                << QStringLiteral("salvaridDocAntEle");
    CTe.CTe << QStringLiteral("salvaremiDocAnt");
}

// Counterpart of montarTX2CTeDocAnterior for service type 4: the same query of previous keys, but
// each key in an infCTeMultimodal group of its own and no issuer.
void TF_eDoc::montarTX2CTeMultimodal(TCTe& CTe) {
    auto servico = consultas::Nova("Q_ServicoCTe", QStringLiteral("SELECT tipo_servico FROM palun_fis.cte WHERE id_cte = :ID_CTE"));
    servico->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    servico->Open();
    if (servico->IsEmpty() || servico->Fields(0).AsInteger() != 4) return;
    auto chaves = consultas::Nova("Q_ChavesMultimodal", edoc_sql::tx2CTeChavesAnteriores());
    chaves->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    chaves->Open();
    for (chaves->First(); !chaves->Eof(); chaves->Next())
        CTe.CTe << QStringLiteral("incluirinfCTeMultimodal") << QStringLiteral("ChCTeMultimodal_1415=") + chaves->Fields(0).AsString().trimmed()
                << QStringLiteral("salvarinfCTeMultimodal");
}

// Writes one infCTeComp group for each complement and, outside layout 4.00, the components of that
// complement right after it.
void TF_eDoc::montarTX2CTeComplemento(TCTe& CTe) {
    auto versao = consultas::Nova("Q_VersaoCTe", QStringLiteral("SELECT versao_modal FROM palun_fis.cte WHERE id_cte = :ID_CTE"));
    versao->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    versao->Open();
    // The 4.00 complement names only the CT-e it completes: its components have no place there.
    const bool componentes = versao->IsEmpty() || versao->Fields(0).AsString().trimmed() != QLatin1String("4.00");
    versao->Close();
    auto q = consultas::Nova("Q_TagsCTeComplemento", edoc_sql::tx2CTeComplemento());
    q->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        CTe.CTe << QStringLiteral("incluirinfCTeComp");
        edoc::incluirCamposTX2(CTe.CTe, *q, QStringLiteral("id"));
        CTe.CTe << QStringLiteral("salvarinfCTeComp");
        const double id = q->FieldByName(QStringLiteral("ID")).AsFloat();
        // Must run inside the loop: the compComp groups carry no link to their complement here, so
        // following its group directly is what ties them to it. A complement without a positive id
        // has no components to look up.
        if (id > 0 && componentes) montarTX2CTeComplementoComponentes(id, CTe);
    }
}

// Appends one compComp group for each component. It filters by the complement's id, not by the
// CT-e's.
void TF_eDoc::montarTX2CTeComplementoComponentes(double id_cte_complemento, TCTe& CTe) {
    auto q = consultas::Nova("Q_TagsCTeCompComp", edoc_sql::tx2CTeComplementoComponentes());
    q->ParamByName(QStringLiteral("ID_COMPLEMENTO")).setValue(id_cte_complemento);
    q->Open();
    incluirGrupos(CTe.CTe, *q, QStringLiteral("compComp"), "id_cte_complemento_componente");
}

// Writes one valePed group for each toll voucher. montarTX2CTe calls it only for the oldest
// layout.
void TF_eDoc::montarTX2CTeValePedagio(TCTe& CTe) {
    auto q = consultas::Nova("Q_TagsCTeValePedagio", edoc_sql::tx2CTeValePedagio());
    q->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    q->Open();
    incluirGrupos(CTe.CTe, *q, QStringLiteral("valePed"), "id_cte_vale_pedagio");
}

namespace {

// The vehicles or drivers: groups of their own in the oldest layout, observations in the others.
void gruposVeiculoMotorista(TCTe& CTe, const char* nome, const QString& sql, const char* grupoAntigo, const char* chave) {
    auto versao = consultas::Nova("Q_VersaoCTe", QStringLiteral("SELECT versao_modal FROM palun_fis.cte WHERE id_cte = :ID_CTE"));
    versao->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    versao->Open();
    // A CT-e that is not found counts as the oldest layout, the same reading montarTX2CTe makes of
    // an empty version.
    const bool antigo = layoutAntigo(versao->IsEmpty() ? QString() : versao->Fields(0).AsString().trimmed());
    auto q = consultas::Nova(nome, sql);
    q->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    // OBS tells the query which form to return: 0 for the fields of a vehicle or driver group, 1
    // for observations.
    q->ParamByName(QStringLiteral("OBS")).setValue(antigo ? 0 : 1);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        // The group name follows the row, not the layout flag: a filled XCAMPO_89 marks an
        // observation, a null one marks a row for the old group.
        const QString grupo = q->FieldByName(QStringLiteral("XCAMPO_89")).IsNull() ? QLatin1String(grupoAntigo) : QStringLiteral("ObsCont");
        CTe.CTe << QStringLiteral("incluir") + grupo;
        edoc::incluirCamposTX2(CTe.CTe, *q, QLatin1String(chave));
        CTe.CTe << QStringLiteral("salvar") + grupo;
    }
}

}  // namespace

// In the oldest layout the vehicles go out as "veic" groups.
void TF_eDoc::montarTX2CTeVeiculos(TCTe& CTe) { gruposVeiculoMotorista(CTe, "Q_TagsCTeVeiculos", edoc_sql::tx2CTeVeiculos(), "veic", "id_cte_veiculo"); }

// In the oldest layout the drivers go out as "moto" groups.
void TF_eDoc::montarTX2CTeMotoristas(TCTe& CTe) { gruposVeiculoMotorista(CTe, "Q_TagsCTeMotoristas", edoc_sql::tx2CTeMotoristas(), "moto", "id_cte_motorista"); }

// Gathers the addresses of the parties into one closing line. A party without an e-mail is only
// reported in red, with its id and name so the user can find the record; the CT-e still goes out.
void TF_eDoc::incluirEmailTX2CTe(TCTe& rCTe) {
    auto q = consultas::Nova("Q_EnvEmail", edoc_sql::cteEmails());
    q->ParamByName(QStringLiteral("ID_CTE")).setValue(rCTe.id_cte);
    q->Open();
    QStringList enderecos;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString email = q->FieldByName(QStringLiteral("EMAIL")).AsString().trimmed();
        if (!email.isEmpty()) {
            // The party's name is passed in lower case along with the address, while the log
            // messages below show it as stored.
            enderecos << edoc::emailTX2(email, q->FieldByName(QStringLiteral("PARTE")).AsString().trimmed().toLower());
            continue;
        }
        const QString parte = q->FieldByName(QStringLiteral("PARTE")).AsString();
        exibirLog(QStringLiteral("Email não enviado ao ") + parte, ui::clRed);
        exibirLog(QStringLiteral("Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\""), ui::clRed);
        exibirLog(parte + QStringLiteral(": ") + q->FieldByName(QStringLiteral("ID_ENTIDADE")).AsString() + QStringLiteral(" - ") +
                      q->FieldByName(QStringLiteral("NOME")).AsString(),
                  ui::clRed);
    }
    // The line is written even when no party has an address; it then ends at the equals sign.
    rCTe.CTe << QStringLiteral("emaildestinatario=") + enderecos.join(QLatin1Char(','));
}

// Keeps a copy of the text in the CT-e row, joined with the same CRLF line breaks the send uses.
void TF_eDoc::gravarTX2CTe(const TCTe& CTe) {
    try {
        db::execSql(BaseDeDados().connection(), QStringLiteral("UPDATE palun_fis.cte SET arquivo_tx2 = :1 WHERE id_cte = :2"),
                    {CTe.CTe.join(QStringLiteral("\r\n")), CTe.id_cte});
        // Commits at once, so the copy stays even if the post that follows fails. Other changes
        // pending on this connection are committed with it.
        BaseDeDados().connection().commit();
    } catch (const core::EAbort&) {
        // An abort is the one exception that still leaves this method.
        throw;
    } catch (const std::exception&) {
        // The stored copy never stops the send.
    }
}

// ---- checks before sending ----

bool TF_eDoc::validarCamposTX2CTe(const QString& texto, double id_cte) {
    bool valido = true;
    // Every failed check goes through here. The first one also logs an empty line, to set this
    // CT-e's messages apart from the previous ones. The checks carry on afterwards, so the user
    // sees all the problems in one go.
    auto falha = [&](const QString& motivo) {
        if (valido) exibirLog(QString(), ui::clRed);
        valido = false;
        exibirLog(QStringLiteral("ERRO TAG CTe ") + texto + motivo, ui::clRed);
    };
    auto veiculos = consultas::Nova("Q_TagsCTeVeiculos", edoc_sql::tx2CTeVeiculos());
    veiculos->ParamByName(QStringLiteral("ID_CTE")).setValue(id_cte);
    // Asks for the group form whatever the layout, because the checks below read the vehicle's own
    // fields, such as plate and capacity.
    veiculos->ParamByName(QStringLiteral("OBS")).setValue(0);
    veiculos->Open();
    if (veiculos->IsEmpty()) exibirLog(QStringLiteral("ERRO CTE: ") + texto + QStringLiteral(". É necessário informar um veículo."), ui::clBlack);
    for (veiculos->First(); !veiculos->Eof(); veiculos->Next()) {
        const QString placa = veiculos->FieldByName(QStringLiteral("PLACA_334")).AsString();
        // The limit is on the characters of the text, not on the weight: "999999" passes and
        // "1000000" fails.
        if (veiculos->FieldByName(QStringLiteral("CAPKG_336")).AsString().size() > 6)
            falha(QStringLiteral(".O campo Capacidade (KG) do Veículo ") + placa + QStringLiteral(" ultrapassou 6 caracteres."));
        if (!edoc::ufValida(veiculos->FieldByName(QStringLiteral("UF_342")).AsString()))
            falha(QStringLiteral(".O campo UF Placa do Veículo ") + placa + QStringLiteral(" está incorreto."));
        if (!edoc::ufValida(veiculos->FieldByName(QStringLiteral("UF_349")).AsString()))
            falha(QStringLiteral(".O campo UF do Proprietário do Veículo ") + placa + QStringLiteral(" está incorreto."));
    }
    auto tags = consultas::Nova("Q_TagsCTe", edoc_sql::tx2CabecalhoCTe());
    tags->ParamByName(QStringLiteral("ID_CTE")).setValue(id_cte);
    tags->ParamByName(QStringLiteral("HASHCSRT")).setAsString(QString());
    tags->Open();
    if (tags->IsEmpty()) return valido;
    // The key goes out as it is stored: one of another shape or with a wrong check digit is never posted.
    const QString chave = tags->FieldByName(QStringLiteral("ID_3")).AsString().mid(3);
    // Only the first 60 characters are logged, so a malformed value cannot flood the message.
    if (!core::ChaveAcessoValida(chave)) falha(QStringLiteral(". Chave de acesso inválida: ") + chave.left(60));
    const QString base = QStringLiteral(".O campo Base de Cálculo ICMS deverá ser preenchido.");
    const QString aliquota = QStringLiteral(".O campo Alíquota ICMS deverá ser preenchido.");
    const QString valor = QStringLiteral(".O campo Valor Imposto ICMS deverá ser preenchido.");
    struct Grupo {
        const char* cst;
        std::vector<std::pair<const char*, const QString*>> campos;
    };
    const QString reducao = QStringLiteral(".O campo Alíquota Redução ICMS deverá ser preenchido.");
    // Each entry names a CST field and the fields that must be filled when that CST is present,
    // each with its message. Covering another tax group takes one more line here, as long as the
    // header query returns its columns.
    const Grupo grupos[] = {
        {"CST_609", {{"VBC_610", &base}, {"PICMS_611", &aliquota}, {"VICMS_612", &valor}}},
        {"CST_613", {{"PREDBC_614", &reducao}, {"VBC_615", &base}, {"PICMS_616", &aliquota}, {"VICMS_617", &valor}}},
        {"CST_619", {{"VBCSTRET_620", &base}, {"VICMSSTRET_621", &valor}, {"PICMSSTRET_622", &aliquota}}},
    };
    for (const Grupo& g : grupos) {
        // A null CST means the CT-e does not use that tax group, so its empty fields are no error.
        if (tags->FieldByName(QLatin1String(g.cst)).IsNull()) continue;
        for (const auto& [campo, motivo] : g.campos) {
            const QString v = tags->FieldByName(QLatin1String(campo)).AsString().trimmed();
            // For the reduction, "0.00" counts as not filled in. The other fields accept it: a
            // VBC_615 of "0.00" passes, a PREDBC_614 of "0.00" fails.
            const bool semReducao = QLatin1String(campo) == QLatin1String("PREDBC_614") && v == QLatin1String("0.00");
            if (v.isEmpty() || semReducao) falha(*motivo);
        }
    }
    return valido;
}

// ---- send ----

void TF_eDoc::setarFormaEmissaoCTe(TCTe& CTe) {
    // Writes the current emission type to the CT-e and, while it is still in typing, moves its key
    // to that type. Later steps read the key back from the table, so this has to come before the
    // text is built.
    const TFormaEmissao forma = retornaFormaEmissaoCTe();
    const QString motivo = retornaMotivoContingencia();
    // A CT-e still in typing carries the form's emission type in its key, with the key's check digit.
    auto atual = consultas::Nova("Q_ChaveFormaCTe", QStringLiteral("SELECT chave_acesso FROM palun_fis.cte WHERE id_cte = :ID_CTE AND situacao = 'D'"));
    atual->ParamByName(QStringLiteral("ID_CTE")).setValue(CTe.id_cte);
    atual->Open();
    // The query returns a row only for status 'D'. For any other status the key stays empty here
    // and the stored one is left alone.
    const QString chave = atual->IsEmpty() ? QString() : core::ChaveComFormaEmissao(atual->Fields(0).AsString().trimmed(), int(forma.codigo));
    atual->Close();
    // Also false when the stored key was blank or malformed, so a bad result never overwrites the
    // column.
    const bool novaChave = core::FormatoChaveAcesso(chave);
    // The block commits by itself. A CASE without ELSE gives null, so any type other than 5 clears
    // the contingency date and reason left from an earlier attempt. NVL keeps the stored key and
    // digit when nulls are passed. The check digit is the key's last character: a key ending in 7
    // stores 7.
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.cte SET forma_emissao = :1,"
                                " contingencia_data = CASE WHEN :1 = 5 THEN SYSDATE END,"
                                " contingencia_justificativa = CASE WHEN :1 = 5 THEN :2 END,"
                                " chave_acesso = NVL(:3, chave_acesso), chave_acesso_dv = NVL(:4, chave_acesso_dv) WHERE id_cte = :5; COMMIT; END;"),
                 {int(forma.codigo), motivo.isEmpty() ? core::Variant() : core::Variant(motivo), novaChave ? core::Variant(chave) : core::Variant(),
                  novaChave ? core::Variant(chave.right(1).toInt()) : core::Variant(), CTe.id_cte},
                 QStringLiteral("Problemas ao setar a forma de Emissão do CTe! "), false);
    CTe.descricaoFormaEmissao = forma.descricao;
}

void TF_eDoc::prepararCTe(db::DataSet& selecao, TCTe& cte) {
    // The order matters. The emission type comes first, because it changes the key only while the
    // CT-e is in typing; marking it as in processing comes next; the text comes last, built from
    // the final key.
    cte.id_cte = int(selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger());
    setarFormaEmissaoCTe(cte);
    setarSituacaoCTeProcessamento(cte.id_cte);
    montarTX2CTe(cte);
}

double TF_eDoc::montarLoteEnvioCTe(QStringList& Lista) {
    // The number comes from the sequence on every call, so a lot that ends up empty still uses one
    // up.
    const double lote = ProximaSequencia(QStringLiteral("PALUN_FIS.SQ_CTE_NUMERO_LOTE"));
    // Layout 4.00 has no lot envelope, so for it the list stays as it came in. In the others
    // qRound64 makes the number print as an integer; QString::number on the double would turn
    // 1234567 into 1.23457e+06.
    const QString versao = valorParametro("VERSAO_CTE_MODAL").trimmed();
    if (versao != QLatin1String("4.00"))
        Lista << QStringLiteral("incluirenviCTe") << QStringLiteral("idLote=") + QString::number(qRound64(lote))
              << QStringLiteral("versao=") + versao << QStringLiteral("salvarenviCTe");
    return lote;
}

void TF_eDoc::enviarLoteCTe(db::DataSet& Selecao, TRetornoManager& Retorno) {
    try {
        QString automatico;
        consultarNumeracaoAutomatica(QStringLiteral("CTE"), automatico);
        if (automatico.trimmed() == QLatin1String("1"))
            throw core::Exception(QStringLiteral("Atenção! Operação não permitida!\n    O ducumento CT-e está com numeração\n      automática ativa no ManagerEdoc."));
        if (!Q_Parametros.Active()) abreParametros();
        const TFormaEmissao forma = retornaFormaEmissaoCTe();
        // The separator splits the fields of each returned line; "|" applies when none is
        // configured.
        const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;

        if (valorParametro("VERSAO_CTE_MODAL").trimmed() != QLatin1String("4.00")) {
            exibirLog(QStringLiteral("Montando lote de envio CTe..."), ui::clBlack);
            QStringList lista;
            const double lote = montarLoteEnvioCTe(lista);
            lista << QStringLiteral("Formato=tx2");
            int adicionados = 0;
            // Marked by this lot and not posted yet: a build that fails puts every one back at once.
            QList<QPair<double, QString>> marcados;
            try {
                for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
                    const QString numero = Selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
                    // A CT-e that fails the checks is left out, still unmarked, and the rest of
                    // the lot goes on.
                    if (!validarCamposTX2CTe(numero, Selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat())) continue;
                    TCTe cte;
                    // Noted before prepararCTe runs, so that a CT-e failing halfway through it is
                    // put back as well.
                    marcados.append({Selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat(), numero});
                    prepararCTe(Selecao, cte);
                    lista << cte.CTe;
                    ++adicionados;
                    exibirLog(QStringLiteral("CTe ") + numero + QStringLiteral(" adicionado ao lote."), ui::clBlack);
                }
            } catch (...) {
                // Nothing has been posted at this point, so every CT-e marked so far can return to
                // typing. The exception then goes on and ends the send.
                devolverDigitacao(edoc::TipoDocumento::CTe, marcados);
                throw;
            }
            if (adicionados == 0) {
                exibirLog(QStringLiteral("Nenhum CTe adicionado ao lote."), ui::clBlack);
                return;
            }
            exibirLog(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"), ui::clBlack);
            validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/cte/envia"), {{QStringLiteral("arquivo"), lista.join(QStringLiteral("\r\n"))}}));
            // The order of Campos matters: the key is the second field, and the loop below reads
            // it from position 1.
            const QString retorno = IdHTTP1.get(
                QStringLiteral("/ManagerAPIWeb/cte/consulta?Campos=nprotenvio,chave,cstat,situacao,envemail,emailtomador,dtCancelamento,"
                               "dtAutorizacao,nct,serie,nprotcanc,xmotivo&Visao=TspdCTe&Filtro=") +
                QString::fromLatin1(net::percentEncode(QStringLiteral("lote=") + QString::number(qRound64(lote)))));
            validaException(retorno);
            db::Query* selecao = dynamic_cast<db::Query*>(&Selecao);
            // Building the texts may have changed keys in the table, and the lines below are
            // matched by key. Reopening loads the current ones. A data set that is not a query is
            // left as it is.
            if (selecao) {
                selecao->Close();
                selecao->Open();
            }
            for (const QString& linha : retorno.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
                const QStringList campos = linha.split(sep);
                const QString chave = campos.value(1).trimmed();
                // A line is skipped when it has too few fields, when its second field is not
                // shaped like a key, or when that key is not in the selection. Locate comes last
                // because it also moves Selecao to the row the id is read from.
                if (campos.size() < edoc::camposFixosConsulta(edoc::TipoDocumento::CTe) + 1 || !core::FormatoChaveAcesso(chave) || !Selecao.Locate(QStringLiteral("CHAVE_ACESSO"), chave)) {
                    exibirLog(QStringLiteral("Linha de retorno ignorada: ") + linha.left(120), ui::clBlack);
                    continue;
                }
                const double id = Selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat();
                // Each line has its own try, so one CT-e whose return fails does not keep the
                // others from being handled.
                try {
                    tratarRetornoEnvio(id, chave, Retorno, false, forma.descricao, linha);
                    processarRetornoCTe(Retorno, false);
                    exibirRetornoCTe(Retorno);
                } catch (const core::EAbort&) {
                    throw;
                } catch (const std::exception& e) {
                    // A second failure here is swallowed so that the log shows the first one,
                    // which explains the problem.
                    try {
                        TCTe cte;
                        cte.id_cte = int(id);
                        setarFormaEmissaoCTe(cte);
                    } catch (const std::exception&) {
                    }
                    exibirLog(textoFalha(e), ui::clRed);
                }
            }
            return;
        }

        // 4.00: one request per CT-e, in the grid's order.
        ui::DBGrid& grade = PageControl1->ActivePage() == TabSheetViagem ? *cxGridDBTViagem : *cxGridDBTCTeAvulso;
        // Grid and query must belong to the same tab, since the order of the numbers is read from
        // both together.
        db::Query& lista = PageControl1->ActivePage() == TabSheetViagem ? Q_Viagem : Q_Cte;
        for (const core::Variant& numero : edoc::chavesNaOrdem(grade, lista, "NUMERO_DOCUMENTO")) {
            // The numbers come from the whole list of the tab; those outside the selection are
            // passed over here.
            if (!Selecao.Locate(QStringLiteral("NUMERO_DOCUMENTO"), numero)) continue;
            const QString n = Selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
            const double id = Selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat();
            QString chave = Selecao.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
            // A CT-e failing the checks is not posted; the checks logged why.
            if (!validarCamposTX2CTe(chave, id)) continue;
            QStringList texto{QStringLiteral("Formato=tx2")};
            TCTe cte;
            try {
                prepararCTe(Selecao, cte);
            } catch (...) {
                // Only this CT-e goes back to typing: the ones before it were already posted.
                devolverDigitacao(edoc::TipoDocumento::CTe, {{id, n}});
                throw;
            }
            texto << cte.CTe;
            // From here on the key is the one in the text just built, because prepararCTe may have
            // changed the one read from the selection.
            chave = cte.chave_acesso;
            exibirLog(QStringLiteral("CTe ") + n + QStringLiteral(" enviado a SEFAZ."), ui::clBlack);
            exibirLog(QStringLiteral("CTe ") + n + QStringLiteral(" aguardando retorno da SEFAZ"), ui::clBlack);
            validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/cte/envia"), {{QStringLiteral("arquivo"), texto.join(QStringLiteral("\r\n"))}}));
            // The consult follows each post and overwrites Retorno, so after the loop the caller
            // holds the result of the last CT-e consulted.
            Retorno = consultarCTe(chave, id);
            Retorno.descricaoFormaEmissao = forma.descricao;
            if (Retorno.situacao != QLatin1String("A")) continue;
            try {
                processarRetornoCTe(Retorno, false);
                exibirRetornoCTe(Retorno);
                exibirLog(QString(), ui::clBlack);
            } catch (const core::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                try {
                    setarFormaEmissaoCTe(cte);
                } catch (const std::exception&) {
                }
                exibirLog(textoFalha(e), ui::clRed);
            }
        }
    } catch (const core::EAbort&) {
        // An abort goes up unchanged, while other errors are rethrown as core::Exception carrying
        // only their text.
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(textoFalha(e));
    }
}

void TF_eDoc::enviarCTe(db::DataSet& Selecao) {
    // Nothing is cleared or sent when the selection is refused.
    if (!validarSelecaoCTe(QStringLiteral("E"))) return;
    // The send is passed to transmiteCTe as a function, so the progress text is cleared only when
    // transmiteCTe runs it.
    transmiteCTe(Selecao, [&] {
        RichProgresso->Clear();
        TRetornoManager retorno;
        enviarLoteCTe(Selecao, retorno);
        exibirLog(QString(), ui::clBlack);
    });
}
