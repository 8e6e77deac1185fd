// The invoice's party: supplier or client by the category, found by code or by CNPJ/CPF,
// the choice among suppliers sharing one CNPJ, the placeholders and the rural property.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

using namespace apoio_formulario;

namespace {

// Finds the invoice's party and copies it into the invoice record. Leaving the code or the CNPJ
// edit runs saidaParte, which notes the edit in ctrl, searches for a supplier or a client
// depending on which field DBEdit1 is bound to, and then settles the UF and the transporter. The
// search buttons write the chosen code and call the same exit handlers, so typed and picked values
// take one path. vCGCFornecedorold carries the supplier code between events and lets an unchanged
// supplier skip the search. The rural property panel follows the party and is checked again
// whenever the placeholders are refreshed.
const QString kBuscaFornecedor = QStringLiteral(
    " SELECT codigo_fornecedor, Razao_Social, CGC, UF, ID_ENTIDADE FROM PALUN_MAT.FORNECEDOR  WHERE "
    "CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR     OR CGC = :CGC_FORNECEDOR ");
// Either condition may match, so abreBuscaParte neutralises the parameter it is not searching by.
const QString kBuscaCliente = QStringLiteral(
    " SELECT codigo_cliente, Razao_Social, UF, cgc, id_entidade FROM PALUN_FIN.CLIENTE   WHERE CODIGO_CLIENTE = "
    ":codigo_cliente     OR CGC = :CGC_CLIENTE ");
// MAX folds several rural properties into one row and is null when the left join finds none, so
// callers test PROPRIEDADE_RURAL for null as well as testing for an empty result. The inner join
// means a supplier without an entity gives no row.
const QString kPerfilFornecedor = QStringLiteral(
    "SELECT P.CODIGO_PAIS, E.TIPO_ENTIDADE, MAX(PR.ID_PROPRIEDADE_RURAL) PROPRIEDADE_RURAL FROM PALUN_MAT.FORNECEDOR "
    "F LEFT OUTER JOIN PALUN_VEN.V_PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = F.ID_ENTIDADE INNER JOIN "
    "PALUN_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE LEFT OUTER JOIN PALUN_FIS.PAIS P ON P.ID_PAIS = "
    "E.ID_PAIS WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR GROUP BY P.CODIGO_PAIS, E.TIPO_ENTIDADE");
// The UF comes from the city of the property's CEP. The left joins keep the property's row when
// the CEP or the city is unknown, and uf is then null.
const QString kPropriedadeUF = QStringLiteral(
    "SELECT p.*, c.uf from palun_ven.v_propriedade_rural p LEFT JOIN palun_fin.cep cep ON p.CEP = cep.cep "
    "LEFT JOIN palun_fin.cidade c ON cep.codigo_cidade = c.id_cidade WHERE p.id_propriedade_rural = "
    ":id_propriedade_rural");

// Opens the shared fifth-generation search with one value bound beforehand: the dialog's
// statement keeps a parameter of the same name and its value.
Variant pesquisaComValor(const QString& sql, const QString& parametro, const Variant& valor, int resultField,
                         int defaultField, int defaultOperator) {
    db::Query& q = *F_PesquisaGlobal5->Query;
    q.Close();
    // The new text goes in before the value, because ParamByName looks for the parameter in the
    // statement the query holds at that moment.
    q.SQL().setText(sql);
    q.ParamByName(parametro).setValue(valor);
    return F_PesquisaGlobal5->Open(sql, resultField, defaultField, defaultOperator, pgWordSearch, QString());
}

}  // namespace

// By CNPJ when the lookup came from the CNPJ edit (code 0), else by code (empty CNPJ); the
// parameters are named as the row's columns.
void TF_Nota_Entrada_Detalhe_Novo::abreBuscaParte(db::Query& q, const QString& colunaCodigo, const QString& colunaCGC) {
    // ctrl must already name the edit being left; saidaParte sets it just before the search. With
    // code 120 typed in the code edit, the query gets 120 and an empty CNPJ; from the CNPJ edit it
    // gets 0 and the CNPJ.
    const bool porCGC = ctrl == DBEdtCNPJPessoa || ctrl == edtCNPJTransparente;
    q.ParamByName(colunaCGC).setAsString(porCGC ? campo(colunaCGC).AsString() : QString());
    q.ParamByName(colunaCodigo).setAsFloat(porCGC ? 0 : Numero(campo(colunaCodigo)));
    q.Open();
}

// The binding of DBEdit1 is itself the record of the mode: there is no separate flag, so changing
// that data field changes which search, which property check and which dialog are used.
bool TF_Nota_Entrada_Detalhe_Novo::ligadoAoFornecedor() const {
    return DBEdit1->DataField().compare(QLatin1String("CODIGO_FORNECEDOR"), Qt::CaseInsensitive) == 0;
}

// Only 1 selects the client; any other value selects the supplier. The caption and the three
// bindings change together, since a mixed set would search one kind of party and show the other.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaFornecedorOuCliente(int Devolucao) {
    const bool cliente = Devolucao == 1;
    Label1->setCaption(cliente ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
    DBEdit1->setDataField(cliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_FORNECEDOR"));
    DBEdtCNPJPessoa->setDataField(cliente ? QStringLiteral("CGC_CLIENTE") : QStringLiteral("CGC_FORNECEDOR"));
    DBText1->setDataField(cliente ? QStringLiteral("RAZAO_SOCIAL_CLIENTE") : QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"));
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Enter(QObject*) {
    // Holds the supplier code, not its CNPJ. BuscaFornecedor compares it with the code found on
    // exit to tell whether the supplier changed.
    vCGCFornecedorold = campo(QStringLiteral("CODIGO_FORNECEDOR")).AsString();
    AtualizaCamposTransparentes();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Change(QObject*) {
    // Reacts while the user is in the edit and the invoice is being edited, so loading or
    // scrolling a record does not wipe the accounts below. Those accounts were chosen for the
    // previous party and no longer apply once its code changes.
    if (!DBEdit1->hasFocus() || !emEdicao()) return;
    if (valida_comissao && !campo(QStringLiteral("ID_CONTA_CORRENTE_AGENTE")).IsNull())
        campo(QStringLiteral("ID_CONTA_CORRENTE_AGENTE")).Clear();
    if ((valida_comissao_compra || valida_fechamento_frete_compra) &&
        !campo(QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE")).IsNull())
        campo(QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE")).Clear();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Exit(QObject* Sender) { saidaParte(DBEdit1, DBEdtCNPJPessoa, Sender); }

void TF_Nota_Entrada_Detalhe_Novo::DBEdtCNPJPessoaExit(QObject* Sender) {
    saidaParte(DBEdtCNPJPessoa, DBEdit1, Sender);
}

// Shared by both party edits: proprio is the one being left and outro its partner. ajustaEstado
// closes the normal, the read-only and the aborted path, so the remembered code and the
// placeholders match the record in each.
void TF_Nota_Entrada_Detalhe_Novo::saidaParte(ui::DBEdit* proprio, ui::DBEdit* outro, QObject*) {
    auto ajustaEstado = [this] {
        vCGCFornecedorold = campo(QStringLiteral("CODIGO_FORNECEDOR")).AsString();
        AtualizaCamposTransparentes();
    };
    if (!emEdicao()) {
        // Outside edit mode nothing is searched; the code left by the search button is dropped and
        // the display refreshed.
        codigo_fornecedor_pesquisa_lupa = 0;
        ajustaEstado();
        return;
    }
    try {
        // Emptying one edit empties the other; otherwise the old CNPJ would remain beside a blank
        // code, or the old code beside a blank CNPJ.
        if (proprio->Field() && proprio->Field()->AsString().trimmed().isEmpty() && outro->Field())
            outro->Field()->Clear();
        // Must come before the search, because abreBuscaParte reads ctrl to choose between code
        // and CNPJ.
        ctrl = proprio;
        if (ligadoAoFornecedor())
            BuscaFornecedor();
        else
            BuscaCliente();

        // Runs after the search, which writes the party's own UF: when a rural property is set,
        // its UF has the last word. If the search found that the party has no property, the id is
        // already cleared and this step is skipped.
        if (!VazioOuZero(campo(QStringLiteral("ID_PROPRIEDADE_RURAL")))) {
            auto p = consultas::Nova(QString(), kPropriedadeUF);
            p->ParamByName(QStringLiteral("id_propriedade_rural"))
                .setValue(campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).Value());
            p->Open();
            if (!p->IsEmpty())
                campo(QStringLiteral("UF_CLIENTE_FORNECEDOR")).setValue(p->FieldByName(QStringLiteral("uf")).Value());
        }

        const double cliente = Numero(campo(QStringLiteral("CODIGO_CLIENTE")));
        const double fornecedor = Numero(campo(QStringLiteral("CODIGO_FORNECEDOR")));
        // The transporter is refreshed only when one of the two codes differs from the last exit,
        // so tabbing through an unchanged party leaves it alone. The old values are stored after
        // the comparison.
        if (cliente != v_codigo_cliente_old || fornecedor != v_codigo_fornecedor_old) AtualizaTransportadoraPessoa();
        v_codigo_cliente_old = cliente;
        v_codigo_fornecedor_old = fornecedor;
    } catch (const core::EAbort&) {
        // An inactive party aborts the search after the fields were already cleared, so the
        // remembered code and the placeholders are brought in line before the abort travels on.
        ajustaEstado();
        throw;
    }
    ajustaEstado();
}

void TF_Nota_Entrada_Detalhe_Novo::BuscaFornecedor() {
    if (!emEdicao()) return;
    const QString codigo = campo(QStringLiteral("CODIGO_FORNECEDOR")).AsString();
    // An unchanged, non-zero code returns before anything is cleared. Entering with 120 and
    // leaving with 120 keeps the contract and title data; a blank or zero code goes on, so the
    // clearing below still happens.
    if (codigo == vCGCFornecedorold && Numero(campo(QStringLiteral("CODIGO_FORNECEDOR"))) != 0) return;

    campo(QStringLiteral("CODIGO_CLIENTE")).Clear();
    // The contract and the title belong to the previous party, so they go together with the
    // client's data.
    for (const char* nome : {"RAZAO_SOCIAL_CLIENTE", "CODIGO_CLIENTE_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR",
                             "UF_CLIENTE_FORNECEDOR", "ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO",
                             "NUMERO_TITULO", "VENCIMENTO_PARCELA"})
        campo(QString::fromLatin1(nome)).Clear();

    auto q = consultas::Nova(QString(), kBuscaFornecedor);
    // The query is opened before the next loop because its parameters are read from
    // CODIGO_FORNECEDOR and CGC_FORNECEDOR, which that loop clears.
    abreBuscaParte(*q, QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("CGC_FORNECEDOR"));

    for (const char* nome : {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR",
                             "CODIGO_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR", "CGC_FORNECEDOR"})
        campo(QString::fromLatin1(nome)).Clear();
    // Nothing found leaves the supplier fields blank. The property panel is not handled here; the
    // refresh at the end of saidaParte does it.
    if (q->IsEmpty()) return;

    Variant escolhido, razao, uf, cgc;
    if (q->RecordCount() == 1) {
        if (EntidadeAtiva(q->FieldByName(QStringLiteral("ID_ENTIDADE")).AsFloat()) != 1) {
            ui::MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                                          "Cadastro de Entidades! "),
                           ui::mtError, ui::mbOK);
            // Abort raises EAbort, which saidaParte catches to refresh the screen and then
            // rethrows. The user has already seen the reason in the message.
            core::Abort();
        }
        escolhido = q->FieldByName(QStringLiteral("codigo_fornecedor")).Value();
        razao = q->FieldByName(QStringLiteral("Razao_Social")).Value();
        uf = q->FieldByName(QStringLiteral("UF")).Value();
        cgc = q->FieldByName(QStringLiteral("CGC")).Value();
    } else {
        // Several rows mean the CNPJ does not settle the supplier, so the user picks one. The CNPJ
        // is taken from the first row and handed to the dialog as its filter.
        cgc = q->FieldByName(QStringLiteral("CGC")).Value();
        EscolheFornecedorCNPJ(core::VarToStr(cgc), escolhido, uf, razao);
    }
    // A cancelled choice arrives here with null code, name and UF, which leaves those fields blank
    // while the CNPJ stays in the record.
    campo(QStringLiteral("CODIGO_FORNECEDOR")).setValue(escolhido);
    campo(QStringLiteral("CODIGO_CLIENTE_FORNECEDOR")).setValue(escolhido);
    campo(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).setValue(razao);
    campo(QStringLiteral("NOME_CLIENTE_FORNECEDOR")).setValue(razao);
    campo(QStringLiteral("UF_CLIENTE_FORNECEDOR")).setValue(uf);
    campo(QStringLiteral("CGC_FORNECEDOR")).setValue(cgc);
    // Without a chosen supplier there is no profile to query, so the property is hidden and the
    // masks below keep their current values.
    if (core::VarIsNull(escolhido)) {
        HabilitaPropriedadeRural(false);
        return;
    }

    auto perfil = consultas::Nova(QString(), kPerfilFornecedor);
    perfil->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(escolhido);
    perfil->Open();
    HabilitaPropriedadeRural(!perfil->IsEmpty() && !perfil->FieldByName(QStringLiteral("PROPRIEDADE_RURAL")).IsNull());
    // Country code 55 gets the plate mask. Another country, or a supplier without a profile, gets
    // an empty mask, so the plate can be typed freely.
    const bool brasil = !perfil->IsEmpty() && perfil->FieldByName(QStringLiteral("CODIGO_PAIS")).AsFloat() == 55;
    campo(QStringLiteral("PLACA_VEICULO")).setEditMask(brasil ? QStringLiteral("LLL 0A00") : QString());
    if (perfil->IsEmpty()) return;
    db::Field& numero = campo(QStringLiteral("NOTA_ENTRADA"));
    // Entity type E has its invoice number shown and typed without a mask; other types use the
    // document mask for both. Both properties are reset each way, since the field keeps the mask
    // of the supplier before.
    if (perfil->FieldByName(QStringLiteral("TIPO_ENTIDADE")).AsString() != QLatin1String("E")) {
        const QString mascara = mascaraNumeroDocumento();
        numero.setDisplayFormat(mascara);
        numero.setEditMask(mascara);
    } else {
        numero.setDisplayFormat(QString());
        numero.setEditMask(QString());
    }
}

void TF_Nota_Entrada_Detalhe_Novo::EscolheFornecedorCNPJ(const QString& CNPJ, Variant& Codigo, Variant& UF,
                                                         Variant& RazaoSocial) {
    // The outputs start null, so a cancelled dialog is told apart by the caller testing Codigo for
    // null.
    Codigo = UF = RazaoSocial = Variant();
    const Variant escolha = pesquisaComValor(
        QStringLiteral("select f.codigo_fornecedor \"Código\", f.razao_social \"Razão Social\", f.endereco "
                       "\"Endereço\", f.uf \"UF\" from palun_mat.fornecedor f where f.cgc = :cgc_fornecedor"),
        QStringLiteral("cgc_fornecedor"), CNPJ, 1, 2, 3);
    if (core::VarIsNull(escolha)) return;
    // The dialog returns one value, the code in column 1, so the name and the UF are read again by
    // that code.
    auto q = consultas::Nova(QString(), QStringLiteral("select f.codigo_fornecedor, f.razao_social, f.uf from palun_mat.fornecedor f "
                                     "where f.codigo_fornecedor = :codigo_fornecedor"));
    q->ParamByName(QStringLiteral("codigo_fornecedor")).setValue(escolha);
    q->Open();
    // Set before the emptiness test: the chosen code is returned even when this second read finds
    // no row, with name and UF left null.
    Codigo = escolha;
    if (q->IsEmpty()) return;
    RazaoSocial = q->FieldByName(QStringLiteral("razao_social")).Value();
    UF = q->FieldByName(QStringLiteral("uf")).Value();
}

// Client counterpart of BuscaFornecedor. It has no edit-mode test of its own and relies on
// saidaParte for that. When V_Carrega_CPF_CNPJ is off it returns with the fields untouched.
void TF_Nota_Entrada_Detalhe_Novo::BuscaCliente() {
    if (!V_Carrega_CPF_CNPJ) return;
    campo(QStringLiteral("CODIGO_FORNECEDOR")).Clear();
    for (const char* nome :
         {"RAZAO_SOCIAL_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR", "CODIGO_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR"})
        campo(QString::fromLatin1(nome)).Clear();

    auto q = consultas::Nova(QString(), kBuscaCliente);
    abreBuscaParte(*q, QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("CGC_CLIENTE"));
    // The first row is used; unlike the supplier search, there is no choice among clients sharing
    // a CNPJ.
    if (!q->IsEmpty()) {
        if (EntidadeAtiva(q->FieldByName(QStringLiteral("id_entidade")).AsFloat()) != 1) {
            ui::MessageDlg(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o "
                                          "Cadastro de Entidades! "),
                           ui::mtError, ui::mbOK);
            core::Abort();
        }
        const Variant codigo = q->FieldByName(QStringLiteral("codigo_cliente")).Value();
        const Variant razao = q->FieldByName(QStringLiteral("Razao_Social")).Value();
        campo(QStringLiteral("CODIGO_CLIENTE")).setValue(codigo);
        campo(QStringLiteral("CODIGO_CLIENTE_FORNECEDOR")).setValue(codigo);
        campo(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).setValue(razao);
        campo(QStringLiteral("NOME_CLIENTE_FORNECEDOR")).setValue(razao);
        campo(QStringLiteral("UF_CLIENTE_FORNECEDOR")).setValue(q->FieldByName(QStringLiteral("UF")).Value());
        campo(QStringLiteral("CGC_CLIENTE")).setValue(q->FieldByName(QStringLiteral("cgc")).Value());
    } else {
        for (const char* nome : {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "NOME_CLIENTE_FORNECEDOR",
                                 "CODIGO_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR", "CGC_CLIENTE"})
            campo(QString::fromLatin1(nome)).Clear();
    }
    // Must follow the writes above, because it queries by the CODIGO_CLIENTE now in the record.
    // After a failed search that code is blank, no property matches and the panel is hidden.
    VerificaPropriedadeCliente();
}

void TF_Nota_Entrada_Detalhe_Novo::b_fornecedorClick(QObject*) {
    if (!DBEdit1->CanFocus()) return;
    DBEdit1->SetFocus();
    // Set after SetFocus, whose enter event would store the current code. With "0" remembered,
    // picking the same supplier again, say 120, still differs and the search runs.
    vCGCFornecedorold = QStringLiteral("0");
    const bool cliente = !ligadoAoFornecedor();
    const QString sql =
        cliente ? QStringLiteral("SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\", "
                                 "C.NOME_FANTAZIA \"Fantasia\" FROM PALUN_FIN.CLIENTE C, PALUN_VEN.V_ENTIDADE E WHERE "
                                 "C.ID_ENTIDADE = E.ID_ENTIDADE ORDER BY 1")
                : QStringLiteral("SELECT F.RAZAO_SOCIAL \"Razão Social\", F.CODIGO_FORNECEDOR \"Código\", F.CGC "
                                 "\"CGC\", F.NOME_FANTASIA \"Fantasia\" FROM PALUN_MAT.FORNECEDOR F, PALUN_VEN.V_ENTIDADE "
                                 "E WHERE F.ID_ENTIDADE = E.ID_ENTIDADE ORDER BY 1");
    // Result column 2 is the code in both statements, so their column order must stay aligned.
    const Variant codigo = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, QString());
    if (!core::VarIsNull(codigo)) {
        codigo_fornecedor_pesquisa_lupa = core::VarToFloat(codigo);
        // Edit mode is needed both for the field writes and for the exit call below, which would
        // otherwise return without searching.
        if (!emEdicao()) lista().Edit();
        const QString tabela = cliente ? QStringLiteral("palun_fin.cliente") : QStringLiteral("palun_mat.fornecedor");
        const QString chave = cliente ? QStringLiteral("codigo_cliente") : QStringLiteral("codigo_fornecedor");
        campo(cliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_FORNECEDOR")).setValue(codigo);
        campo(QStringLiteral("ID_ENTIDADE")).setValue(BuscaCampo(tabela, QStringLiteral("id_entidade"), chave, QString(), codigo));
        DBEdit1->Field()->setValue(BuscaCampo(tabela, chave, chave, QString(), codigo));
        // Called directly because focus has not left the edit; this runs the same search as typing
        // the code.
        DBEdit1Exit(DBEdit1);
    }
    Panel1->setFixedHeight(grbContratoDespesas->Visible() ? 320 : 220);
}

// The placeholders "Código" and "CNPJ" lie over the empty party edits. Widgets here do not
// overlap, so the party edits carry the placeholders' texts themselves and the placeholder
// edits stay out of sight; entering one still hands the focus to its party edit.
void TF_Nota_Entrada_Detalhe_Novo::AtualizaCamposTransparentes() {
    const bool vazios = DBEdit1->Text().trimmed().isEmpty() && DBEdtCNPJPessoa->Text().trimmed().isEmpty();
    // The hints appear only when both edits are blank and neither has the focus, so they never mix
    // with typing.
    const bool mostraMarcadores = vazios && !DBEdit1->hasFocus() && !DBEdtCNPJPessoa->hasFocus();
    DBEdit1->setPlaceholderText(mostraMarcadores ? edtCodTransparente->placeholderText() : QString());
    DBEdtCNPJPessoa->setPlaceholderText(mostraMarcadores ? edtCNPJTransparente->placeholderText() : QString());
    edtCodTransparente->setVisible(false);
    edtCNPJTransparente->setVisible(false);
    // This queries the database on each refresh, and in edit mode it can clear the property fields
    // of the record when the party has none.
    VerificaPropriedadeRural();
}

void TF_Nota_Entrada_Detalhe_Novo::TransparenteEnter(QObject* Sender) {
    FocaSePuder(Sender == edtCNPJTransparente ? DBEdtCNPJPessoa : DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Novo::TransparenteExit(QObject*) { AtualizaCamposTransparentes(); }

// Hiding the property also clears it from the record, so an id of the previous party is not kept
// unseen. Outside edit mode the fields cannot be written, and only the controls change.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaPropriedadeRural(bool Habilita) {
    if (!Habilita && emEdicao()) {
        campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).Clear();
        campo(QStringLiteral("DESC_PROPRIEDADE_RURAL")).Clear();
    }
    panel_propriedade->setVisible(Habilita);
    DBEdit32->setEnabled(Habilita);
    DBEdit32->setReadOnly(!Habilita);
    b_propriedade->setEnabled(Habilita);
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaPropriedadeRural() {
    if (ligadoAoFornecedor())
        VerificaPropriedadeFornecedor();
    else
        VerificaPropriedadeCliente();
}

// A null supplier code matches no row, so a blank party hides the panel. Unlike BuscaFornecedor,
// it leaves the plate and number masks alone.
void TF_Nota_Entrada_Detalhe_Novo::VerificaPropriedadeFornecedor() {
    auto q = consultas::Nova(QString(), kPerfilFornecedor);
    q->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(campo(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    q->Open();
    HabilitaPropriedadeRural(!q->IsEmpty() && !q->FieldByName(QStringLiteral("PROPRIEDADE_RURAL")).IsNull());
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaPropriedadeCliente() {
    auto q = consultas::Nova(QString(), QStringLiteral("SELECT p.* from palun_ven.v_propriedade_rural p, palun_fin.cliente c WHERE "
                                     "p.id_entidade = c.id_entidade AND c.codigo_cliente = :codigo_cliente"));
    q->ParamByName(QStringLiteral("codigo_cliente")).setValue(campo(QStringLiteral("CODIGO_CLIENTE")).Value());
    q->Open();
    HabilitaPropriedadeRural(!q->IsEmpty());
}

void TF_Nota_Entrada_Detalhe_Novo::b_propriedadeClick(QObject*) {
    FocaSePuder(DBEdit32);
    const bool cliente = !ligadoAoFornecedor();
    // Both variants name their parameter codigo_parte, so one call binds the client or the
    // supplier code. The list is limited to properties of that party's entity.
    const QString sql =
        QStringLiteral("SELECT p.id_propriedade_rural \"Código\", p.Inscricao_Produtor \"Inscrição\", p.Descricao "
                       "\"Nome\", p.Endereco \"Endereço\" FROM palun_ven.v_propriedade_rural p WHERE p.id_entidade IN "
                       "(SELECT x.id_entidade FROM ") +
        (cliente ? QStringLiteral("palun_fin.cliente x WHERE x.codigo_cliente = :codigo_parte)")
                 : QStringLiteral("palun_mat.fornecedor x WHERE x.codigo_fornecedor = :codigo_parte)"));
    const Variant parte = campo(cliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_FORNECEDOR")).Value();
    const Variant id = pesquisaComValor(sql, QStringLiteral("codigo_parte"), parte, 1, 4, 1);
    if (core::VarIsNull(id)) return;
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).setValue(id);
    // The exit handler is called directly to fill the description and the UF from the chosen id.
    DBEdit32Exit(DBEdit32);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit32Exit(QObject*) {
    if (!emEdicao()) return;
    // A blank id takes its description with it.
    if (campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).IsNull()) {
        campo(QStringLiteral("DESC_PROPRIEDADE_RURAL")).Clear();
        return;
    }
    auto p = consultas::Nova(QString(), kPropriedadeUF);
    p->ParamByName(QStringLiteral("id_propriedade_rural")).setValue(campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).Value());
    p->Open();
    if (p->IsEmpty()) return;
    // The property's UF replaces the party's, the same rule saidaParte applies after a search.
    campo(QStringLiteral("UF_CLIENTE_FORNECEDOR")).setValue(p->FieldByName(QStringLiteral("uf")).Value());
    campo(QStringLiteral("DESC_PROPRIEDADE_RURAL")).setValue(p->FieldByName(QStringLiteral("DESCRICAO")).Value());
}
