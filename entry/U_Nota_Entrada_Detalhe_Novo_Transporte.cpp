// The transport tab of the invoice: freight and transport modality locked or proposed by
// the category, the carrier (also taken from the party of a CT-e), the plate and the
// freight cities.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Regras.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

using namespace apoio_formulario;
namespace rn = regras_nota_entrada;

namespace {

// Decides what the user may change on the transport tab and fills in the data that depends on the
// codes chosen there. AplicaRegrasTransporte locks the tab, reads the category's rules and then
// frees what they leave open, proposing values when the category or document model has changed.
// Search buttons write a code and then call the exit handler of the matching edit, so typed and
// picked codes go through the same lookup. Those handlers refuse an unknown code with core::Abort.
// AtualizaTransportadoraPessoa finds the carrier from the invoice's customer or supplier and ends
// in the same carrier handler.
bool branco(const db::Field& f) { return f.IsNull() || f.AsString().trimmed().isEmpty(); }

}  // namespace

// Loads the freight modalities valid for the configured NF-e XML version. Version 3.10 is assumed
// when the parameters query is closed or empty; an open row is used as it is. The query is closed
// first so that it runs again with the new parameter.
void TF_Nota_Entrada_Detalhe_Novo::reabreModalidadeFrete() {
    QString versao = QStringLiteral("3.10");
    if (Q_Parametros->Active() && !Q_Parametros->IsEmpty())
        versao = Q_Parametros->FieldByName(QStringLiteral("VERSAO_XML_NFE")).AsString();
    Q_ModalidadeFrete->Close();
    Q_ModalidadeFrete->ParamByName(QStringLiteral("VERSAO_XML_NFE")).setAsString(versao);
    Q_ModalidadeFrete->Open();
}

// Disables the panels and also the labels and buttons one by one, with the edits in the menu
// colour. The carrier button counts twice: DBEdit13Exit reads its state and does nothing while it
// is disabled. Pn_ModalidadeFrete is not touched here; the category rules set it.
void TF_Nota_Entrada_Detalhe_Novo::DesabilitaTransporte() {
    for (QWidget* w : std::initializer_list<QWidget*>{PnlTransporte, Panel4, Pn_ModalidadeTransporte}) w->setEnabled(false);
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBLookupComboBox2, DBEdit17, DBEdit13, DBEdit14, DBEdit15,
                                                               DBEdit19, DBEdit22, DBEdit12, DBEdit18})
        c->setColor(ui::clMenu);
    for (QWidget* w : std::initializer_list<QWidget*>{Label17, Label20, Label16, Label18, lblCidadeOrigem,
                                                      lblCidadeDestino, lblQtdVolumes, lblEspVol, DBText19, DBText18,
                                                      DBText3, DBText20, b_modalidade, b_transportadora,
                                                      btnCidadeOrigem, btnCidadeDestino})
        w->setEnabled(false);
}

// The opposite of DesabilitaTransporte, but it also enables Pn_ModalidadeFrete. A caller that
// needs the freight modality locked has to lock it again afterwards.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaTransporte() {
    HabilitaEdicao(PnlTransporte, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{PnlTransporte, Panel4, Pn_ModalidadeFrete}) w->setEnabled(true);
    // In Qt a widget counts as disabled while one of its parents is, so this can be false even
    // right after the call that enabled the panel. The transport modality then follows the freight
    // panel.
    const bool comoFrete = Pn_ModalidadeFrete->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{Pn_ModalidadeTransporte, Label17, Label20}) w->setEnabled(comoFrete);
    for (QWidget* w : std::initializer_list<QWidget*>{Label16, Label18, lblCidadeOrigem, lblCidadeDestino,
                                                      lblQtdVolumes, lblEspVol, DBText19, DBText18, DBText3, DBText20})
        w->setEnabled(true);
    // Set before the loop, because the other edits copy their colour from this one.
    DBLookupComboBox2->setColor(ui::clWindow);
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit17, DBEdit13, DBEdit14, DBEdit15, DBEdit19, DBEdit22,
                                                               DBEdit12, DBEdit18})
        c->setColor(DBLookupComboBox2->Color());
}

// Applies the category's transport rules to invoices of a transport model; other models get the
// whole tab free. The steps depend on their order: lock everything, read the rules, lock or free
// the freight modality, then free the rest according to the category's transport modality and the
// invoice's situation.
void TF_Nota_Entrada_Detalhe_Novo::AplicaRegrasTransporte() {
    if (!tbsTransporte->TabVisible()) return;
    const QString modelo = campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString();
    if (!rn::ModeloTransporte(modelo)) {
        HabilitaTransporte();
        return;
    }
    // For a transport model the rules are applied only during editing, as they may write to the
    // record.
    if (!emEdicao()) return;
    DesabilitaTransporte();
    Q_ModalidadeTransporte->Close();
    Q_ModalidadeTransporte->ParamByName(QStringLiteral("sequencial_categoria_entrada"))
        .setValue(campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value());
    Q_ModalidadeTransporte->Open();

    // A category without rules restricts nothing, so the tab is freed, except in situation F,
    // where it stays locked.
    if (Q_ModalidadeTransporte->IsEmpty()) {
        if (situacao() == QLatin1String("F"))
            DesabilitaTransporte();
        else
            HabilitaTransporte();
        return;
    }
    // Proposed values are written only when the category or the model differs from the remembered
    // one. Without this, each run would overwrite what the user had chosen or what was stored
    // earlier.
    const bool mudou = campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat() != v_sequencial_categoria_entrada_old ||
                       modelo != v_codigo_modelo_documento_old;

    const db::Field& tipoFrete = Q_ModalidadeTransporte->FieldByName(QStringLiteral("tipo_frete"));
    const bool freteFixo = !branco(tipoFrete);
    // Kept as a lambda because it has to run twice: now, and again after HabilitaTransporte has
    // enabled the freight panel.
    auto travaFrete = [&] {
        Label17->setEnabled(!freteFixo);
        DBLookupComboBox2->setColor(freteFixo ? ui::clMenu : ui::clWindow);
        Pn_ModalidadeFrete->setEnabled(!freteFixo);
    };
    travaFrete();
    // The category fixes the freight type. The lock holds on each run, while the value itself is
    // copied only after a change of category or model.
    if (freteFixo) {
        if (!Q_ModalidadeFrete->Active()) reabreModalidadeFrete();
        if (mudou) campo(QStringLiteral("TIPO_FRETE")).setValue(tipoFrete.Value());
    }

    const db::Field& modalidade = Q_ModalidadeTransporte->FieldByName(QStringLiteral("id_modalidade_transporte"));
    if (!branco(modalidade)) {
        if (mudou) {
            // The category keeps the modality's id; the edit shows and looks up its code.
            campo(QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE"))
                .setValue(BuscaCampo(QStringLiteral("PALUN_MAT.MODALIDADE_TRANSPORTE"),
                                     QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE"),
                                     QStringLiteral("ID_MODALIDADE_TRANSPORTE"), QString(), modalidade.Value()));
            // Fills the modality's id, description and plate flag from the code just written.
            DBEdit17Exit(DBEdit17);
        }
        const QString s = situacao();
        // In situations C, F and R the tab stays locked even though the category names a modality.
        if (s != QLatin1String("C") && s != QLatin1String("F") && s != QLatin1String("R")) {
            HabilitaTransporte();
            // Enabling the tab must not free a freight modality the category fixes.
            travaFrete();
        }
    } else {
        // The category leaves the transport modality open, so this panel alone is enabled for a
        // choice; the rest of the tab keeps the lock set above.
        Label20->setEnabled(true);
        DBEdit17->setColor(ui::clWindow);
        Pn_ModalidadeTransporte->setEnabled(true);
    }
}

void TF_Nota_Entrada_Detalhe_Novo::ExibePlaca(bool Exibe) {
    Label18->setVisible(Exibe);
    DBEdit14->setVisible(Exibe);
    DBEdit15->setVisible(Exibe);
}

// Loads the carrier's data for the code in the record. A code of zero or less clears the name; an
// unknown one returns the focus to the edit and aborts. A known carrier overwrites plate, plate
// state and name, so a plate typed before the carrier is replaced. Callers must expect the abort.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit13Exit(QObject*) {
    // The button's state stands for the whole carrier lock: while it is disabled the code is
    // neither looked up nor checked.
    if (!emEdicao() || !b_transportadora->isEnabled()) return;
    db::Field& transportadora = campo(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    if (Numero(transportadora) <= 0) {
        campo(QStringLiteral("RAZAO_SOCIAL")).Clear();
    } else {
        auto q = consultas::Nova(QString(), QStringLiteral(" SELECT * FROM PALUN_VEN.Transportadora WHERE Sequencial_Transportadora = "
                                         ":Sequencial_Transportadora "));
        q->ParamByName(QStringLiteral("Sequencial_Transportadora")).setAsFloat(Numero(transportadora));
        q->Open();
        if (q->IsEmpty()) {
            ui::MessageDlg(QStringLiteral("Tranportadora não encontrada ou não cadastrada!"), ui::mtWarning, ui::mbOK);
            FocaSePuder(DBEdit13);
            core::Abort();
        }
        campo(QStringLiteral("PLACA_VEICULO")).setValue(q->FieldByName(QStringLiteral("PLACA_VEICULO")).Value());
        campo(QStringLiteral("UF_PLACA")).setValue(q->FieldByName(QStringLiteral("UF_PLACA")).Value());
        campo(QStringLiteral("RAZAO_SOCIAL")).setValue(q->FieldByName(QStringLiteral("Razao_Social")).Value());
    }
    if (Numero(transportadora) != 0) {
        const Variant entidade = BuscaCampo(QStringLiteral("PALUN_VEN.Transportadora"), QStringLiteral("id_entidade"),
                                            QStringLiteral("Sequencial_Transportadora"), QString(), transportadora.Value());
        // A carrier without an entity is checked as entity 0. Any answer other than 1 refuses the
        // carrier.
        if (EntidadeAtiva(core::VarIsNull(entidade) ? 0 : core::VarToFloat(entidade)) != 1) {
            ui::MessageDlg(QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o "
                                          "Cadastro de Entidades! "),
                           ui::mtError, ui::mbOK);
            core::Abort();
        }
    }
}

void TF_Nota_Entrada_Detalhe_Novo::b_transportadoraClick(QObject*) {
    FocaSePuder(DBEdit13);
    const Variant escolha = PesquisaGlobal(
        QStringLiteral("SELECT Razao_Social \"Razão Social\", Sequencial_Transportadora \"Código\" FROM "
                       "PALUN_VEN.Transportadora WHERE razao_social like :wordsearch "),
        2, true);
    // Nothing was chosen, so the record is left alone and is not put in edit mode.
    if (core::VarIsNull(escolha)) return;
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).setValue(escolha);
    // Setting the field does not load the carrier's data, so the exit handler is called as if the
    // code had been typed.
    DBEdit13Exit(DBEdit13);
}

// Turns the typed code into the modality's id, description and plate flag. A blank code is allowed
// and clears them, with the plate flag at 0; an unknown code is refused and the focus goes back to
// the edit.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit17Exit(QObject*) {
    if (!emEdicao()) return;
    const QString codigo = campo(QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE")).AsString().trimmed();
    if (codigo.isEmpty()) {
        campo(QStringLiteral("ID_MODALIDADE_TRANSPORTE")).Clear();
        campo(QStringLiteral("DESCRICAO_MODALIDADE_TRANSP")).setAsString(QString());
        campo(QStringLiteral("UTILIZA_PLACA")).setAsFloat(0);
        return;
    }
    auto q = consultas::Nova(QString(), QStringLiteral(" SELECT * FROM PALUN_MAT.modalidade_transporte WHERE codigo_modalidade_transporte = "
                                     ":codigo_modalidade_transporte "));
    q->ParamByName(QStringLiteral("codigo_modalidade_transporte")).setAsString(codigo);
    q->Open();
    if (q->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Modalidade de Transporte não encontrada!"), ui::mtWarning, ui::mbOK);
        FocaSePuder(DBEdit17);
        core::Abort();
    }
    campo(QStringLiteral("ID_MODALIDADE_TRANSPORTE"))
        .setValue(q->FieldByName(QStringLiteral("id_modalidade_transporte")).Value());
    campo(QStringLiteral("DESCRICAO_MODALIDADE_TRANSP"))
        .setValue(q->FieldByName(QStringLiteral("descricao_modalidade_transp")).Value());
    campo(QStringLiteral("UTILIZA_PLACA")).setValue(q->FieldByName(QStringLiteral("utiliza_placa")).Value());
    // The plate edits are shown only for a modality whose flag is 1.
    ExibePlaca(campo(QStringLiteral("UTILIZA_PLACA")).AsFloat() == 1);
}

void TF_Nota_Entrada_Detalhe_Novo::b_modalidadeClick(QObject*) {
    FocaSePuder(DBEdit17);
    const Variant escolha = PesquisaGlobal(
        QStringLiteral("SELECT codigo_modalidade_transporte \"Código\",descricao_modalidade_transp "
                       "\"Descrição\" FROM PALUN_MAT.MODALIDADE_TRANSPORTE WHERE descricao_modalidade_transp "
                       "like :wordsearch "),
        1, true);
    if (core::VarIsNull(escolha)) return;
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE")).setValue(escolha);
    DBEdit17Exit(DBEdit17);
}

// Shared by the origin and destination buttons. The column receives the city's id, and
// descricaoCidade then looks up the name for that same column.
void TF_Nota_Entrada_Detalhe_Novo::escolheCidade(ui::DBEdit* edit, const QString& coluna) {
    FocaSePuder(edit);
    const Variant cidade = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT id_cidade \"Código\", Descricao \"Cidade\", UF FROM palun_fin.cidade"), 1, 2, 1,
        pgWordSearch, QString());
    if (core::VarIsNull(cidade)) return;
    if (!emEdicao()) lista().Edit();
    campo(coluna).setValue(cidade);
    descricaoCidade(coluna);
}

// Copies the city's name next to its id. Any column other than ORIGEM_FRETE is taken as the
// destination, so a further city column would need its own case here.
void TF_Nota_Entrada_Detalhe_Novo::descricaoCidade(const QString& coluna) {
    if (!emEdicao()) return;
    const QString descricao = coluna == QLatin1String("ORIGEM_FRETE") ? QStringLiteral("CID_ORIG_DESC")
                                                                       : QStringLiteral("CID_DEST_DESC");
    const Variant nome = BuscaCampo(QStringLiteral("palun_fin.cidade"), QStringLiteral("descricao"),
                                    QStringLiteral("id_cidade"), QString(), campo(coluna).Value());
    campo(descricao).setAsString(core::VarToStr(nome));
}

void TF_Nota_Entrada_Detalhe_Novo::btnCidadeOrigemClick(QObject*) { escolheCidade(DBEdit19, QStringLiteral("ORIGEM_FRETE")); }
void TF_Nota_Entrada_Detalhe_Novo::btnCidadeDestinoClick(QObject*) { escolheCidade(DBEdit22, QStringLiteral("DESTINO_FRETE")); }
void TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit(QObject*) { descricaoCidade(QStringLiteral("ORIGEM_FRETE")); }
void TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit(QObject*) { descricaoCidade(QStringLiteral("DESTINO_FRETE")); }

// For model 57, proposes as carrier the one registered under the same entity as the invoice's
// customer or supplier. It acts only when one of those differs from the remembered value, so a
// carrier chosen by hand is not replaced at each call.
void TF_Nota_Entrada_Detalhe_Novo::AtualizaTransportadoraPessoa() {
    if (campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString() != QLatin1String("57") ||
        !tbsTransporte->TabVisible())
        return;
    const double fornecedor = Numero(campo(QStringLiteral("CODIGO_FORNECEDOR")));
    const double cliente = Numero(campo(QStringLiteral("CODIGO_CLIENTE")));
    if (fornecedor == v_codigo_fornecedor_old && cliente == v_codigo_cliente_old) return;
    if (!emEdicao()) return;

    // A filled customer takes precedence over the supplier; the choice of table further down
    // follows the same test, so code and table stay matched.
    const double parte = branco(campo(QStringLiteral("CODIGO_CLIENTE"))) ? fornecedor : cliente;
    db::Field& transportadora = campo(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    if (parte <= 0) {
        // With no party, a carrier is cleared only on a new invoice; one already on a stored
        // invoice is kept.
        if (emInsercao() && !VazioOuZero(transportadora)) {
            transportadora.Clear();
            campo(QStringLiteral("RAZAO_SOCIAL")).Clear();
        }
        return;
    }
    // The carrier is registered by entity: the party's entity, read from its own table.
    const bool porCliente = !branco(campo(QStringLiteral("CODIGO_CLIENTE")));
    auto q = consultas::Nova(QString(), QStringLiteral(" select t.sequencial_transportadora , t.razao_social , t.id_entidade from "
                                     "palun_ven.transportadora t where t.id_entidade = (select x.id_entidade from ") +
                      (porCliente ? QStringLiteral("palun_fin.cliente x where x.codigo_cliente = :codigo_parte) ")
                                  : QStringLiteral("palun_mat.fornecedor x where x.codigo_fornecedor = :codigo_parte) ")));
    q->ParamByName(QStringLiteral("codigo_parte")).setAsFloat(parte);
    q->Open();
    if (q->IsEmpty()) {
        // The party is no carrier. The code is emptied first, so that the exit handler finds none
        // and clears the name too.
        transportadora.Clear();
        DBEdit13Exit(DBEdit13);
        return;
    }
    const double encontrada = q->FieldByName(QStringLiteral("sequencial_transportadora")).AsFloat();
    if (encontrada == Numero(transportadora)) return;
    bool troca = true;
    // On a stored invoice that already has a carrier the user decides. On a new invoice, or with
    // the field empty, it is filled without asking.
    if (!emInsercao() && !VazioOuZero(transportadora))
        troca = ui::MessageDlg(QStringLiteral("Deseja alterar a Transportadora da aba de Transporte ?"),
                               ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    if (troca) transportadora.setAsFloat(encontrada);
    // Also runs after a refusal, in which case it reloads and checks the carrier that was kept.
    DBEdit13Exit(DBEdit13);
}
