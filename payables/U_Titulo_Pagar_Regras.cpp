// Rules of the payable title as its query's handlers: the defaults of a new title and the checks
// and completions of a post, whoever edits the row.
#include "payables/U_Titulo_Pagar.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

namespace {

db::Field& campo(db::DataSet& d, const char* nome) { return d.FieldByName(QLatin1String(nome)); }

// Null counts as 0, so callers that test for 0 treat "not filled" and "zero" alike.
double numero(const db::Variant& v) { return core::VarIsNull(v) ? 0 : core::VarToFloat(v); }

// Null on one side alone is a change, null on both sides is not, and two filled values are
// compared as text. Old null and new 7 gives true; old 7 and new 7 gives false.
bool valorMudou(const db::Field& f) {
    const db::Variant antigo = f.OldValue();
    if (core::VarIsNull(antigo) != f.IsNull()) return true;
    return !f.IsNull() && core::VarToStr(antigo) != f.AsString();
}

// The message, then the post stops without a further word.
[[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo, QWidget* foco = nullptr) {
    ui::MessageDlg(texto, tipo, ui::mbOK);
    // Focus goes only to a control that can take it; a refusal may arise while the detail is
    // hidden or the field is locked.
    if (foco && foco->isVisible() && foco->isEnabled()) FocaControle(foco);
    core::Abort();
}

}  // namespace

// Ties the rules to the query itself, so an insert, edit, post or delete runs them whether it
// starts in the list or in the detail. It has to run before the first row is edited, or that row
// skips the rules.
void TF_Titulo_Pagar::registraRegras() {
    Q_TituloPagar->AfterInsert = [this](db::DataSet& d) { Q_TituloPagarAfterInsert(d); };
    Q_TituloPagar->BeforePost = [this](db::DataSet& d) { Q_TituloPagarBeforePost(d); };
    Q_TituloPagar->AfterPost = [this](db::DataSet& d) { Q_TituloPagarAfterPost(d); };
    Q_TituloPagar->AfterEdit = [this](db::DataSet& d) { Q_TituloPagarAfterEdit(d); };
    Q_TituloPagar->BeforeDelete = [this](db::DataSet& d) { Q_TituloPagarBeforeDelete(d); };
}

// Fills a new row in layers: general defaults first, then the data of an open purchase invoice
// over them, and the issue date last. A default moved below dadosDaNota would overwrite what came
// from the invoice.
void TF_Titulo_Pagar::Q_TituloPagarAfterInsert(db::DataSet& d) {
    // The key is drawn at insert and not at post, because BeforePost already uses it to look up
    // the description and the occurrences.
    campo(d, "SEQUENCIAL_TITULO_PAGAR").setAsFloat(ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_TITULO_PAGAR")));
    const db::Variant escolhida = Combo_Empresa->KeyValue();
    const double sessao = numero(EmpresaAtual());
    // The company chosen in the list's filter wins; with none chosen, or 0, the session's company
    // is used. Filter empty and session 3 gives 3; filter 5 and session 3 gives 5.
    const double empresa = numero(escolhida) != 0 ? numero(escolhida) : sessao;
    campo(d, "CODIGO_EMPRESA").setAsFloat(empresa);
    campo(d, "RAZAO_SOCIAL_EMPRESA").setValue(BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                                         QStringLiteral("CODIGO_EMPRESA"), {}, empresa));
    const db::Variant local = BuscaCampo(QStringLiteral("PALUN_FIN.PARAMETROS"), QStringLiteral("CODIGO_EMPRESA_LOCAL_TIT_PAGAR"),
                                         QStringLiteral("CODIGO_EMPRESA"), {}, sessao);
    // The collection place comes from the session company's parameters, not from the company
    // chosen above. Only a null parameter falls back to the session's company; a stored 0 is kept
    // as it is.
    const double empresaLocal = core::VarIsNull(local) ? sessao : numero(local);
    campo(d, "CODIGO_EMPRESA_LOCAL").setAsFloat(empresaLocal);
    campo(d, "RAZAO_SOCIAL_LOCAL").setValue(BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                                       QStringLiteral("CODIGO_EMPRESA"), {}, empresaLocal));
    campo(d, "CODIGO_USUARIO").setAsFloat(CodigoUsuarioBanco());
    // "D" is the origin that habilitarDataEmissao looks for, so the issue-date window applies to
    // these titles; dadosDaNota changes it to "M" and takes the title out of that rule.
    campo(d, "ORIGEM").setAsString(QStringLiteral("D"));
    campo(d, "USUARIO_CRIACAO").setAsString(UsuarioBanco());
    campo(d, "MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("00"));
    for (const char* c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA",
                          "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO",
                          "VALOR_FECHAMENTO_CAMBIO"})
        campo(d, c).setAsFloat(0);
    campo(d, "TIPO_DESCONTO").setAsString(QStringLiteral("P"));
    // Must agree with the "P" above, since AjustaTipoDesconto derives the type again from this
    // text at each post.
    campo(d, "DESC_TIPO_DESCONTO").setAsString(QStringLiteral("%"));

    // Species: "DUP", then "TIT", then any other, among those allowed to the user.
    auto especie = consultas::Abre(QStringLiteral(
        "SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM PALUN_FIN.ESPECIE_TITULO E\n"
        " WHERE EXISTS (SELECT 1 FROM PALUN_FIN.ESPECIE_TITULO_USUARIO U\n"
        "                WHERE U.SEQUENCIAL_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)\n"
        " ORDER BY CASE E.CODIGO_ESPECIE WHEN 'DUP' THEN 0 WHEN 'TIT' THEN 1 ELSE 2 END, E.SEQUENCIAL_ESPECIE_TITULO"),
        {{QStringLiteral("USUARIO"), UsuarioBanco().trimmed().toUpper()}});
    // The query sorts by preference, so its first row is the default: a user allowed "TIT" and
    // some other species gets "TIT". With no species allowed, the three fields get no default
    // here.
    if (!especie->IsEmpty()) {
        campo(d, "SEQUENCIAL_ESPECIE_TITULO").setValue(especie->Fields(0).Value());
        campo(d, "CODIGO_ESPECIE").setValue(especie->Fields(1).Value());
        campo(d, "DESCRICAO_ESPECIE_TITULO").setValue(especie->Fields(2).Value());
    }
    const db::Variant indice = BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"),
                                          QStringLiteral("CODIGO_EMPRESA"), {}, empresa);
    campo(d, "CODIGO_INDICE").setValue(indice);
    // Without an index there is nothing to look up, and the description is set to null along with
    // the code.
    campo(d, "DESCRICAO_INDICE").setValue(core::VarIsNull(indice) ? db::Variant()
                                          : BuscaCampo(QStringLiteral("PALUN_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                                                       QStringLiteral("CODIGO_INDICE"), {}, indice));
    const QString formato = campo(d, "VALOR").DisplayFormat();
    // These amounts borrow the display format of VALOR, so a change of format there reaches them
    // on the next insert.
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"}) campo(d, c).setDisplayFormat(formato);
    dadosDaNota(d);
    campo(d, "DATA_EMISSAO").setAsDateTime(core::Date());
}

// Does nothing unless the purchase-invoice detail is open on a row. Otherwise it turns the new
// title into one of that invoice, replacing the company, origin, value, number and species set by
// AfterInsert.
void TF_Titulo_Pagar::dadosDaNota(db::DataSet& d) {
    if (!F_Nota_Entrada_Detalhe_Novo || !F_Nota_Entrada_Detalhe_Novo->MainTable) return;
    db::DataSet& nota = *F_Nota_Entrada_Detalhe_Novo->MainTable;
    if (!nota.Active() || nota.IsEmpty()) return;
    auto daNota = [&nota](const char* nome) -> db::Field& { return nota.FieldByName(QLatin1String(nome)); };
    campo(d, "SEQUENCIAL_NOTA_ENTRADA").setValue(daNota("SEQUENCIAL_NOTA_ENTRADA").Value());
    campo(d, "CODIGO_EMPRESA").setValue(daNota("CODIGO_EMPRESA").Value());
    // The invoice names either a supplier or a client; the client is used only when there is no
    // supplier.
    if (!daNota("CODIGO_FORNECEDOR").IsNull()) campo(d, "CODIGO_FORNECEDOR").setValue(daNota("CODIGO_FORNECEDOR").Value());
    else campo(d, "CODIGO_CLIENTE").setValue(daNota("CODIGO_CLIENTE").Value());
    campo(d, "ORIGEM").setAsString(QStringLiteral("M"));
    campo(d, "VALOR").setValue(daNota("VALOR_TOTAL").Value());
    campo(d, "NUMERO_TITULO").setAsString(daNota("NOTA_ENTRADA").AsString());
    // The bank number is written as a whole number. Going through qint64 matters: QString::number
    // on the double itself would turn 1234567 into 1.23457e+06.
    campo(d, "NUMERO_TITULO_BANCO").setAsString(QString::number(qint64(daNota("NOTA_ENTRADA").AsFloat())));
    // The species: the entry category's, the materials parameters' default, the invoice's own.
    auto especie = consultas::Abre(QStringLiteral(
        "SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM PALUN_MAT.CATEGORIA_NOTA_ENTRADA C\n"
        " INNER JOIN PALUN_FIN.ESPECIE_TITULO E ON E.CODIGO_ESPECIE = C.CODIGO_ESPECIE_TITULO\n"
        " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA\n"
        "UNION ALL\n"
        "SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM PALUN_MAT.PARAMETRO_MATERIAIS P\n"
        " INNER JOIN PALUN_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_DEFAULT\n"
        " WHERE P.CODIGO_EMPRESA = :EMPRESA"),
        {{QStringLiteral("CATEGORIA"), daNota("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}, {QStringLiteral("EMPRESA"), daNota("CODIGO_EMPRESA").Value()}});
    if (especie->IsEmpty()) {
        // The invoice's own species, with its code and description: the save finds the key again
        // from the code.
        especie = consultas::Abre(QStringLiteral("SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM PALUN_FIN.ESPECIE_TITULO E\n"
                                          " WHERE E.CODIGO_ESPECIE = :ESPECIE"),
                           {{QStringLiteral("ESPECIE"), daNota("ESPECIE").Value()}});
    }
    // When neither query finds a species, the default chosen by AfterInsert stays in the row.
    if (!especie->IsEmpty()) {
        campo(d, "SEQUENCIAL_ESPECIE_TITULO").setValue(especie->Fields(0).Value());
        campo(d, "CODIGO_ESPECIE").setValue(especie->Fields(1).Value());
        campo(d, "DESCRICAO_ESPECIE_TITULO").setValue(especie->Fields(2).Value());
    }
    // The name has to be filled with the code: BeforePost reads a null supplier name as a supplier
    // that does not exist and refuses the row.
    campo(d, "RAZAO_SOCIAL_FORNECEDOR").setValue(BuscaCampo(QStringLiteral("PALUN_MAT.Fornecedor"), QStringLiteral("Razao_Social"),
                                                            QStringLiteral("CODIGO_FORNECEDOR"), {}, campo(d, "CODIGO_FORNECEDOR").Value()));
}

// The user picks the visible text and the stored code follows it: "%" gives "P", anything else
// gives "V". BeforePost calls it, so the code agrees with the text on saving.
void TF_Titulo_Pagar::AjustaTipoDesconto() {
    db::DataSet& d = *Q_TituloPagar;
    campo(d, "TIPO_DESCONTO").setAsString(campo(d, "DESC_TIPO_DESCONTO").AsString() == QLatin1String("%") ? QStringLiteral("P")
                                                                                                          : QStringLiteral("V"));
}

// A missing parameter gives 0, which switches the issue-date rule off. The cast drops a fraction,
// so 2.9 counts as 2 days and 0.5 as none, and the value has to fit in 16 bits.
int TF_Titulo_Pagar::DiasEmissaoTituloAvulso() {
    const db::Variant v = BuscaCampo(QStringLiteral("PALUN_FIS.PARAMETRO_CONTABIL"), QStringLiteral("VALOR_N"), QStringLiteral("NOME"),
                                     {}, QStringLiteral("p$dias_emissao_titulo_avulso"));
    return static_cast<qint16>(numero(v));
}

// The rule concerns a title being inserted with an origin starting with "D" while the parameter is
// above 0. Editing a stored title is outside it, so old issue dates do not block later changes.
bool TF_Titulo_Pagar::habilitarDataEmissao(db::DataSet& d) {
    return d.State() == db::DataSetState::Insert && campo(d, "ORIGEM").AsString().startsWith(QLatin1Char('D'))
           && DiasEmissaoTituloAvulso() > 0;
}

// Returns true when the rule does not apply or the date lies in the window from today minus n to
// today, both ends included. With n = 5 on the 20th, the 15th to the 20th pass and the 14th and
// 21st are refused. On false the message has already been shown.
bool TF_Titulo_Pagar::ValidaDataEmissao(db::DataSet& d) {
    if (!habilitarDataEmissao(d)) return true;
    const int n = DiasEmissaoTituloAvulso();
    const core::TDateTime hoje = core::Date();
    const core::TDateTime inicio = hoje - n;
    const db::Variant emissao = campo(d, "DATA_EMISSAO").Value();
    // A null issue date skips this block and ends in the refusal below, so under this rule the
    // date is required.
    if (!core::VarIsNull(emissao)) {
        // The time of day is cut off, otherwise a date of today with an hour in it would lie after
        // "hoje" and be refused.
        const core::TDateTime dia = core::VarToDateTime(emissao).datePart();
        if (dia >= inicio && dia <= hoje) {
            // An accepted date is locked in the detail, if one is open, so it cannot be changed
            // after the check.
            if (F_Titulo_Pagar_Detalhe) {
                F_Titulo_Pagar_Detalhe->DBDateEdit1->setEnabled(false);
                F_Titulo_Pagar_Detalhe->DBDateEdit1->setColor(ui::clBtnFace);
            }
            return true;
        }
    }
    const QString formato = core::DefaultFormatSettings().ShortDateFormat;
    ui::MessageBox(QStringLiteral("Data de Emissão não permitida!\n Informe uma data entre ") + core::FormatDateTime(formato, inicio)
                       + QStringLiteral(" e ") + core::FormatDateTime(formato, hoje),
                   QStringLiteral("Atenção"), ui::MB_ICONWARNING | ui::MB_OK);
    return false;
}

// Completes the row and checks it step by step; the first refusal throws and stops the post, while
// values already filled in by earlier steps stay in the row being edited. The detail form may be
// absent, hence the null tests wherever a control is to be focused.
void TF_Titulo_Pagar::Q_TituloPagarBeforePost(db::DataSet& d) {
    TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
    if (campo(d, "MODALIDADE_PAGAMENTO").IsNull()) campo(d, "MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("00"));
    if (campo(d, "RAZAO_SOCIAL_FORNECEDOR").IsNull()) recusa(QStringLiteral("Fornecedor inexistente ou inativo!"), ui::mtError);

    const QString especieNaoPermitida = QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!");
    // A species code with no row is refused as a species not allowed, not left to a bare conversion error.
    const db::Variant especie = BuscaCampo(QStringLiteral("PALUN_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                                           QStringLiteral("CODIGO_ESPECIE"), {}, campo(d, "CODIGO_ESPECIE").AsString());
    if (core::VarIsNull(especie)) recusa(especieNaoPermitida, ui::mtError, detalhe ? detalhe->DBEdit15 : nullptr);
    // The key is derived from the typed code on each post, so a key left over from another species
    // cannot be saved. The check of the user's right further down uses this same value.
    campo(d, "SEQUENCIAL_ESPECIE_TITULO").setValue(especie);

    const QString descricao = db::selectValue(Q_TituloPagar->database().connection(),
                                              QStringLiteral("SELECT PALUN_FIN.DESCRICAO_TITULO(:1) FROM DUAL"),
                                              {campo(d, "SEQUENCIAL_TITULO_PAGAR").Value()})
                                  .toString();
    // The description comes from a database function and is cut to its first 40 characters. An
    // empty result leaves FAVORECIDO as it was.
    if (!descricao.isEmpty()) campo(d, "FAVORECIDO").setAsString(descricao.left(40));

    if (campo(d, "ORIGEM").AsString() == QLatin1String("C")) {
        // For origin "C" the document field carries an enrolment number. The enrolment must lead,
        // through its series and course, to the title's company, and must have a contracting
        // person; failing either gives the same message.
        const qint64 matricula = core::VarToInt(campo(d, "DOCUMENTO").Value());
        auto m = consultas::Abre(QStringLiteral("SELECT 1 FROM palun_acad.matricula M, palun_acad.serie S, palun_acad.curso C\n"
                                         " WHERE M.Id_Serie = S.Id_Serie AND S.ID_CURSO = C.Id_Curso AND C.Codigo_Empresa = :EMPRESA\n"
                                         "   AND M.id_matricula = :MATRICULA AND M.id_pessoa_contratante IS NOT NULL"),
                          {{QStringLiteral("EMPRESA"), campo(d, "CODIGO_EMPRESA").Value()}, {QStringLiteral("MATRICULA"), matricula}});
        if (m->IsEmpty()) recusa(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"), ui::mtError);
    }

    // The due-date limit is checked only when the detail is open with cost rows loaded; a post
    // without them does not meet it.
    if (detalhe && detalhe->Q_Custo_Titulo_Pagar->Active() && !detalhe->Q_Custo_Titulo_Pagar->IsEmpty()) {
        const db::Variant dias = BuscaCampo(QStringLiteral("PALUN_FIN.PARAMETROS"), QStringLiteral("dias_vencimento_futuro_pagar"),
                                            QStringLiteral("CODIGO_EMPRESA"), {}, campo(d, "CODIGO_EMPRESA_LOCAL").Value());
        const double n = numero(dias);
        // A limit of null or 0 means no limit, and the limit itself is allowed. With n = 30 and
        // issue on 1 January, 31 January is 30 days and passes, 1 February is 31 and is refused.
        if (n > 0 && !campo(d, "DATA_VENCIMENTO").IsNull() && !campo(d, "DATA_EMISSAO").IsNull()
            && campo(d, "DATA_VENCIMENTO").AsDateTime().datePart() - campo(d, "DATA_EMISSAO").AsDateTime().datePart() > n)
            recusa(QStringLiteral("Data vencimento maior que ") + core::FloatToStr(n) + QStringLiteral(" dias!"), ui::mtInformation);
    }

    auto fornecedor = consultas::Abre(QStringLiteral("SELECT SITUACAO, ID_ENTIDADE FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :C"),
                               {{QStringLiteral("C"), campo(d, "CODIGO_FORNECEDOR").Value()}});
    if (!fornecedor->IsEmpty()) {
        if (fornecedor->Fields(0).AsString() == QLatin1String("I"))
            recusa(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"), ui::mtError);
        // Second test of the supplier: its own status may be active while the entity it is linked
        // to is not. A supplier without an entity skips it.
        if (!fornecedor->Fields(1).IsNull() && EntidadeAtiva(fornecedor->Fields(1).AsFloat()) == 0)
            recusa(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                   ui::mtError);
    }

    // A title of origin "T" needs a contract unless it is tied to an exchange contract by either
    // of the two fields. Null and 0 both count as "not informed".
    if (campo(d, "ORIGEM").AsString() == QLatin1String("T") && campo(d, "CONTRATO_CAMBIO").AsFloat() == 0
        && numero(campo(d, "ID_CONTRATO_CAMBIO").Value()) == 0) {
        if (numero(campo(d, "ID_CONTRATO").Value()) == 0) recusa(QStringLiteral("É necessário informar o contrato !"), ui::mtWarning);
        // The contract must be of one of the three listed types. NVL lets a contract with no
        // supplier match the title's supplier, so only a contract held by a different supplier is
        // refused on that ground.
        auto contrato = consultas::Abre(QStringLiteral("SELECT 1 FROM PALUN_FIN.contrato C, PALUN_FIN.tipo_contrato T\n"
                                                " WHERE C.id_tipo_contrato = T.id_tipo_contrato AND T.tipo IN ('FO','DP','CG')\n"
                                                "   AND C.id_contrato = :CONTRATO AND NVL(C.codigo_fornecedor, :FORNECEDOR) = :FORNECEDOR"),
                                 {{QStringLiteral("CONTRATO"), campo(d, "ID_CONTRATO").Value()},
                                  {QStringLiteral("FORNECEDOR"), campo(d, "CODIGO_FORNECEDOR").Value()}});
        if (contrato->IsEmpty()) recusa(QStringLiteral("Este contrato não pertence a este fornecedor !"), ui::mtWarning);
    }

    // Reopened for this title because the query may still hold the rows of another one. The rebate
    // is taken from its row, or 0 when there is none, so an amount typed into ABATIMENTO does not
    // survive the post.
    Q_Ocorrencias->Close();
    Q_Ocorrencias->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(campo(d, "SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Ocorrencias->Open();
    const double abatimento = Q_Ocorrencias->IsEmpty() ? 0 : Q_Ocorrencias->FieldByName(QStringLiteral("VALOR")).AsFloat();
    if (campo(d, "ABATIMENTO").AsFloat() != abatimento) campo(d, "ABATIMENTO").setAsFloat(abatimento);

    // A company is allowed when the query returns a row for it. Both calls share one query, so the
    // answer has to be taken before the next company is asked.
    auto permitida = [this](const db::Variant& empresa) {
        Q_ValidaEmpresa->Close();
        Q_ValidaEmpresa->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
        Q_ValidaEmpresa->Open();
        return !Q_ValidaEmpresa->IsEmpty();
    };
    if (!permitida(campo(d, "CODIGO_EMPRESA").Value()))
        recusa(QStringLiteral("Empresa não permitida para este usuário! "), ui::mtError);
    if (!permitida(campo(d, "CODIGO_EMPRESA_LOCAL").Value()))
        recusa(QStringLiteral("Local de Cobrança não permitido para este usuário! "), ui::mtError);

    if (campo(d, "DESCONTO").AsFloat() != 0 && campo(d, "DATA_DESCONTO").IsNull())
        recusa(QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. "
                              "Por favor, verifique!"),
               ui::mtError, detalhe ? detalhe->DBDateEdit4 : nullptr);

    // The species exists, as tested above; here it must also be granted to the user. The name is
    // trimmed and put in upper case just as in AfterInsert, so a default offered there is found
    // here too.
    auto direito = consultas::Abre(QStringLiteral("SELECT 1 FROM PALUN_FIN.ESPECIE_TITULO_USUARIO WHERE SEQUENCIAL_ESPECIE_TITULO = :E "
                                           "AND USUARIO = :U"),
                            {{QStringLiteral("E"), especie}, {QStringLiteral("U"), UsuarioBanco().trimmed().toUpper()}});
    if (direito->IsEmpty()) recusa(especieNaoPermitida, ui::mtError, detalhe ? detalhe->DBEdit15 : nullptr);

    AjustaTipoDesconto();
    // ValidaDataEmissao has already told the user why, so the post is stopped without a second
    // message.
    if (!ValidaDataEmissao(d)) core::Abort();

    // The bank account follows the beneficiary: with no beneficiary it is cleared, so an account
    // of a former one does not stay on the title.
    if (campo(d, "CODIGO_FAVORECIDO").AsFloat() <= 0) campo(d, "ID_CONTA_CORRENTE_ENTIDADE").Clear();
    else {
        auto conta = consultas::Abre(QStringLiteral(
            "SELECT MIN(CCE.ID_CONTA_CORRENTE_ENTIDADE) FROM PALUN_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
            " INNER JOIN PALUN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE\n"
            " WHERE F.CODIGO_FORNECEDOR = :FAVORECIDO"),
            {{QStringLiteral("FAVORECIDO"), campo(d, "CODIGO_FAVORECIDO").Value()}});
        // MIN returns one row even when nothing matches, so the field can be read without an empty
        // test and becomes null for a beneficiary with no account. With accounts 12 and 40, 12 is
        // taken.
        campo(d, "ID_CONTA_CORRENTE_ENTIDADE").setValue(conta->Fields(0).Value());
        // A changed beneficiary is refused on an approved title. The approval is read from the
        // table, not from the row, because someone else may have approved the title since the row
        // was loaded.
        if (d.State() == db::DataSetState::Edit && valorMudou(campo(d, "CODIGO_FAVORECIDO"))) {
            const db::Variant situacao = BuscaCampo(QStringLiteral("PALUN_FIN.TITULO_PAGAR"), QStringLiteral("situacao_aprovacao"),
                                                    QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {}, campo(d, "SEQUENCIAL_TITULO_PAGAR").Value());
            if (core::VarToStr(situacao) == QLatin1String("A"))
                recusa(QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o "
                                      "processo de aprovação!"),
                       ui::mtError);
        }
    }
}

// Disables the origins that may not be picked by hand. The positions depend on the academic
// setting: with it on, the last two sit one place further, at 6 and 7 instead of 5 and 6. Position
// 2 is the same in both cases. For origin "O" the whole group is locked.
void TF_Titulo_Pagar::ajustaOrigensDetalhe(db::DataSet& d) {
    TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
    if (!detalhe) return;
    ui::DBRadioGroup* grupo = detalhe->RG_Origem;
    const bool academico = consultas::ConfiguracaoLigada("utiliza_academico");
    if (campo(d, "ORIGEM").AsString() != QLatin1String("O")) grupo->setItemEnabled(academico ? 6 : 5, false);
    else grupo->setEnabled(false);
    grupo->setItemEnabled(academico ? 7 : 6, false);
    grupo->setItemEnabled(2, false);
}

// Acts on the open detail only; a post without one has nothing to do here. The costs are generated
// after the post, when the title they belong to is already saved.
void TF_Titulo_Pagar::Q_TituloPagarAfterPost(db::DataSet& d) {
    TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
    if (!detalhe) return;
    detalhe->GeraCustoTituloPagar();
    // With data replication on, the company of a saved title becomes fixed: both the field and the
    // button that picks a company are locked.
    if (consultas::ConfiguracaoLigada("utiliza_replicacao_dados") && !campo(d, "CODIGO_EMPRESA").IsNull()) {
        detalhe->DBEdit20->setReadOnly(true);
        detalhe->DBEdit20->setColor(ui::clBtnFace);
        detalhe->b_Empresa->setEnabled(false);
    }
    ajustaOrigensDetalhe(d);
    detalhe->desabilita_origem_avulso();
}

// The row in the list may be older than the table, so approval state and due date are read again
// when an edit starts, and the user edits on current values. A title no longer in the table leaves
// the row as it is.
void TF_Titulo_Pagar::Q_TituloPagarAfterEdit(db::DataSet& d) {
    campo(d, "VALOR_LIQUIDO").setDisplayFormat(QStringLiteral("##,###,##0.00"));
    ajustaOrigensDetalhe(d);
    auto gravado = consultas::Abre(QStringLiteral(
        "SELECT SITUACAO_APROVACAO,\n"
        "       DECODE(SITUACAO_APROVACAO, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado') SITUACAO,\n"
        "       DATA_VENCIMENTO\n"
        "  FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
        {{QStringLiteral("CHAVE"), campo(d, "SEQUENCIAL_TITULO_PAGAR").Value()}});
    if (gravado->IsEmpty()) return;
    campo(d, "SITUACAO_APROVACAO").setValue(gravado->Fields(0).Value());
    campo(d, "SITUACAO").setValue(gravado->Fields(1).Value());
    const db::Field& vencimento = gravado->Fields(2);
    const db::Field& atual = campo(d, "DATA_VENCIMENTO");
    // Written only on a real difference, so an equal date does not count as a change. Null against
    // a date differs, null against null does not, and dates are compared only when both are
    // filled.
    if (vencimento.IsNull() != atual.IsNull() || (!atual.IsNull() && vencimento.AsDateTime() != atual.AsDateTime()))
        campo(d, "DATA_VENCIMENTO").setValue(vencimento.Value());
}

void TF_Titulo_Pagar::Q_TituloPagarBeforeDelete(db::DataSet& d) {
    const QString origem = campo(d, "ORIGEM").AsString();
    // Titles of these four origins are deleted from their own screens, and v_origem equal to "O"
    // lets a deletion through. The empty test is needed because contains() is true for an empty
    // text, which would block titles without an origin.
    if (v_origem != QLatin1String("O") && QStringLiteral("MTAO").contains(origem) && !origem.isEmpty())
        recusa(QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão "
                              "por suas respectivas Telas!"),
               ui::mtInformation);
    if (!consultas::ConfiguracaoLigada("APROVACAO_PAGAMENTO")) return;
    // Counts the title's approval records by type, so a single stored "A", "V" or "R" blocks the
    // deletion even if other records exist beside it. The sums come back in one row even when the
    // title has no records.
    auto tipos = consultas::Abre(QStringLiteral("SELECT SUM(CASE WHEN TIPO = 'A' THEN 1 ELSE 0 END), SUM(CASE WHEN TIPO = 'V' THEN 1 ELSE 0 END),\n"
                                         "       SUM(CASE WHEN TIPO = 'R' THEN 1 ELSE 0 END)\n"
                                         "  FROM PALUN_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                          {{QStringLiteral("CHAVE"), campo(d, "SEQUENCIAL_TITULO_PAGAR").Value()}});
    if (tipos->Fields(0).AsFloat() > 0) recusa(QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!"), ui::mtInformation);
    if (tipos->Fields(1).AsFloat() > 0) recusa(QStringLiteral("Atenção! Não é permitido excluir um título já vistado!"), ui::mtInformation);
    if (tipos->Fields(2).AsFloat() > 0) recusa(QStringLiteral("Atenção! Não é permitido excluir um título reprovado!"), ui::mtInformation);
}

void TF_Titulo_Pagar::Registra_Log_Palun(QString& Log, const QString& Acao, const QString& Form) {
    const db::Variant ativa = BuscaConfiguracao(QStringLiteral("ativa_log_auditoria"));
    if (core::VarIsNull(ativa) || core::VarToFloat(ativa) != 0) return;
    // The handler inside the block swallows database errors, so a failed log entry does not stop
    // the action being logged. The commit also makes permanent whatever else is pending in the
    // session that runs the block.
    consultas::Consulta q(QStringLiteral("begin\n"
                                   "  insert into PALUN.LOG_PALUN (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
                                   "    values (USER, sysdate, :form, :action, :log);\n"
                                   "  commit;\n"
                                   "exception when others then\n"
                                   "  null;\n"
                                   "end;"));
    q.ParamByName(QStringLiteral("form")).setAsString(Form);
    q.ParamByName(QStringLiteral("action")).setAsString(Acao);
    q.ParamByName(QStringLiteral("log")).setAsString(Log);
    q.ExecSQL();
    // The caller's text is emptied once handed over, so the next entry starts afresh; on the early
    // return above it is left untouched.
    Log.clear();
}
