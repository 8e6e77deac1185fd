/*
 * Edits one occurrence row of a payable title. The dialog owns no data: FormShow binds its
 * controls to the title detail's data source, and ocorrencias() hands the handlers that same
 * query. Leaving the code field, or picking a code in the search, looks the kind up, fills in its
 * description, refuses a kind the user has no right to and sets up the complement editor. That
 * editor is not data-bound, so its change handler copies the text into COMPLEMENTO. The handlers
 * write to the row only in Edit or Insert; the search enters Edit itself when needed.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;

namespace {

// NVL turns a missing complement flag into 0, so DBEdit1Exit treats that kind as one without a
// complement.
const QString kTipo = QStringLiteral(
    "SELECT /*PRG #4044*/ descricao, NVL(complemento, 0) complemento, tipo_complemento, campo_modificacao,\n"
    "       palun_fin.pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar) permissao_usuario\n"
    "  FROM palun_fin.ocorrencia_pagar WHERE id_ocorrencia_pagar = :codigo");

// Column order matters: the search returns field 2, the code, which goes into ID_OCORRENCIA_PAGAR.
// Kinds without permission are left out here, but a typed code never passes through this list, so
// DBEdit1Exit checks the right again.
const QString kPesquisa = QStringLiteral(
    "SELECT /*PRG #4044*/ descricao \"Descrição\", id_ocorrencia_pagar \"Código\"\n"
    "  FROM palun_fin.ocorrencia_pagar\n"
    " WHERE descricao like :wordsearch\n"
    "   AND palun_fin.pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar) = 1\n"
    " ORDER BY descricao");

// The query belongs to the title detail form, so it is fetched at each use and not kept. Raises
// when that form does not exist.
db::Query& ocorrencias() {
    if (!F_Titulo_Pagar_Detalhe) throw core::Exception(QStringLiteral("Ocorrências não disponíveis."));
    return *F_Titulo_Pagar_Detalhe->Q_HistoricoOcorrencia;
}

// Gives an empty string when the title form is not open.
QString campoDoTitulo(const char* nome) {
    return F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar->FieldByName(QLatin1String(nome)).AsString() : QString();
}

}  // namespace

// Only field names are set here. The data source is attached in FormShow, so the dialog can be
// built before the title detail exists.
TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia")) {
    setCaption(QStringLiteral("Detalhes Ocorrências"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    DBDateEdit1 = new ui::DBDateEdit(corpo, QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setDataField(QStringLiteral("DATA"));
    DBEdit1 = new ui::DBEdit(corpo, QStringLiteral("DBEdit1"));
    DBEdit1->setDataField(QStringLiteral("ID_OCORRENCIA_PAGAR"));
    SpeedButton1 = new ui::SpeedButton(corpo, QStringLiteral("SpeedButton1"), QStringLiteral("..."));
    DBText1 = new ui::DBText(corpo, QStringLiteral("DBText1"));
    DBText1->setDataField(QStringLiteral("DESCRICAO_OCORRENCIA"));
    edtComplemento = new ui::MaskEdit(corpo, QStringLiteral("edtComplemento"));
    DBMemo1 = new ui::DBMemo(corpo, QStringLiteral("DBMemo1"));
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->setMaxLength(1024);
    auto rotulo = [corpo](const char* texto, QWidget* controle) {
        auto* l = new ui::Label(corpo, {}, QString::fromUtf8(texto));
        l->setFocusControl(controle);
        return l;
    };
    g->addWidget(rotulo("&Data", DBDateEdit1), 0, 0);
    g->addWidget(DBDateEdit1, 0, 1);
    g->addWidget(rotulo("&Ocorrência", DBEdit1), 1, 0);
    g->addWidget(DBEdit1, 1, 1);
    g->addWidget(SpeedButton1, 1, 2);
    g->addWidget(DBText1, 1, 3);
    g->addWidget(rotulo("&Complemento", edtComplemento), 2, 0);
    g->addWidget(edtComplemento, 2, 1, 1, 3);
    g->addWidget(rotulo("O&bservação", DBMemo1), 3, 0);
    g->addWidget(DBMemo1, 4, 0, 1, 4);
    g->setColumnStretch(3, 1);
    Corpo->addWidget(corpo, 1);
    FirstTabField = DBDateEdit1;
    DBEdit1->setSearchButton(SpeedButton1);
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    edtComplemento->OnChange = [this](QObject* s) { edtComplementoChange(s); };
    resize(520, 320);
}

TF_Titulo_Pagar_Detalhe_Ocorrencia::~TF_Titulo_Pagar_Detalhe_Ocorrencia() {
    // Cleared only if it still points at this instance, so destroying one dialog cannot drop the
    // pointer to another.
    if (F_Titulo_Pagar_Detalhe_Ocorrencia == this) F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
}

// Binds the controls before the base class shows the form. Without the title detail the binding is
// skipped and ocorrencias() then raises.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow(QObject* Sender) {
    if (F_Titulo_Pagar_Detalhe)
        for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBDateEdit1, DBEdit1, DBText1, DBMemo1})
            c->setDataSource(F_Titulo_Pagar_Detalhe->DS_HistoricoOcorrencia);
    FirstTabField = DBDateEdit1;
    TF_DetailGrid2::FormShow(Sender);
    db::Query& q = ocorrencias();
    // The date comes from the server, not the workstation, and replaces DATA in Edit as well as in
    // Insert. The field is disabled below, so the user cannot choose another.
    if (q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert)
        q.FieldByName(QStringLiteral("DATA")).setAsDateTime(DataHoraServidor().datePart());
    DBDateEdit1->setEnabled(false);
    // The mask goes first, so one left by an earlier date kind does not shape this row's text.
    edtComplemento->setEditMask({});
    edtComplemento->setText(q.FieldByName(QStringLiteral("COMPLEMENTO")).AsString());
    if (DBEdit1->CanFocus()) FocaControle(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick(QObject* Sender) {
    if (DBEdit1->CanFocus()) FocaControle(DBEdit1);
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::SpeedButton1Click(QObject*) {
    if (DBEdit1->CanFocus()) FocaControle(DBEdit1);
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().setText(kPesquisa);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const core::Variant escolhido = F_PesquisaGlobal->Open();
    // A null result means nothing was chosen, and the row stays untouched.
    if (core::VarIsNull(escolhido)) return;
    db::Query& q = ocorrencias();
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) q.Edit();
    q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).setValue(escolhido);
    // Setting the field in code does not leave the control, so the lookup is run by hand.
    DBEdit1Exit(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit(QObject*) {
    db::Query& q = ocorrencias();
    // Outside Edit and Insert, passing through the field must change nothing.
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) return;
    consultas::Consulta tipo(kTipo);
    tipo.ParamByName(QStringLiteral("codigo")).setValue(q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    tipo.Open();
    db::Field& complemento = q.FieldByName(QStringLiteral("COMPLEMENTO"));
    // An unknown code only loses its description; the complement editor keeps its state.
    if (tipo.IsEmpty()) {
        q.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).Clear();
        return;
    }
    const QString descricao = tipo.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    q.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).setAsString(descricao);
    // Only kind D sets a mask again below; without this, a previous date mask would stay on for
    // other kinds.
    edtComplemento->setEditMask({});
    if (tipo.FieldByName(QStringLiteral("PERMISSAO_USUARIO")).AsFloat() == 0) {
        ui::MessageDlg(QStringLiteral("Operação não permitida! Usuário: \"") + UsuarioBanco()
                           + QStringLiteral("\", não tem permissão na oocorrencia a pagar: \"") + descricao
                           + QStringLiteral("\".  Por favor, verifique!"),
                       ui::mtError, ui::mbOK);
        // Focus moves before the abort, because core::Abort leaves the handler at once.
        if (DBEdit1->CanFocus()) FocaControle(DBEdit1);
        core::Abort();
    }
    // The query's before-post refuses a blank complement, so a kind that takes none stores "." and
    // locks the editor. A null flag, read as 0, ends here too.
    if (tipo.FieldByName(QStringLiteral("COMPLEMENTO")).AsFloat() != 1) {
        complemento.setAsString(QStringLiteral("."));
        edtComplemento->setText(QStringLiteral("."));
        edtComplemento->setEnabled(false);
        edtComplemento->setColor(ui::clMenu);
        return;
    }
    edtComplemento->setEnabled(true);
    edtComplemento->setColor(ui::clWindow);
    const QString tipoComplemento = tipo.FieldByName(QStringLiteral("TIPO_COMPLEMENTO")).AsString();
    const QString campo = tipo.FieldByName(QStringLiteral("CAMPO_MODIFICACAO")).AsString();
    if (tipoComplemento == QLatin1String("D")) {
        // The editor then yields digits without separators; edtComplementoChange puts the slashes
        // back.
        edtComplemento->setEditMask(QStringLiteral("!99/99/0000;0;"));
    } else if (tipoComplemento == QLatin1String("C")) {
        // U and R start the editor with a number from the title and leave it editable; running
        // this again puts that number back over typed text. G shows "." and locks the editor.
        // Other values leave the text alone.
        if (campo == QLatin1String("U")) edtComplemento->setText(campoDoTitulo("NUMERO_TITULO"));
        else if (campo == QLatin1String("R")) edtComplemento->setText(campoDoTitulo("NUMERO_TITULO_BANCO"));
        else if (campo == QLatin1String("G")) {
            edtComplemento->setText(QStringLiteral("."));
            edtComplemento->setEnabled(false);
            edtComplemento->setColor(ui::clBtnFace);
        }
    } else if (tipoComplemento == QLatin1String("V")) {
        // V is locked like a kind without complement, with "." written straight to the field.
        complemento.setAsString(QStringLiteral("."));
        edtComplemento->setText(QStringLiteral("."));
        edtComplemento->setEnabled(false);
    }
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::edtComplementoChange(QObject*) {
    if (!F_Titulo_Pagar_Detalhe) return;
    db::Query& q = ocorrencias();
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) return;
    // A date is stored as typed, with its separators.
    QString texto = edtComplemento->Text();
    // Only a full eight-character date under a mask is rebuilt: "31122024" becomes "31/12/2024". A
    // shorter entry is stored as it stands.
    if (!edtComplemento->EditMask().isEmpty() && texto.size() == 8 && !texto.contains(QLatin1Char('/')))
        texto = texto.left(2) + QLatin1Char('/') + texto.mid(2, 2) + QLatin1Char('/') + texto.mid(4);
    // Trimming turns an entry of blanks into an empty one, which the before-post refuses.
    q.FieldByName(QStringLiteral("COMPLEMENTO")).setAsString(texto.trimmed());
}
