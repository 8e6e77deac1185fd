// Document model, series, access key and the energy tab of the invoice header.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Regras.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

using namespace apoio_formulario;
namespace rn = regras_nota_entrada;

// Drives the invoice header from its document model code: the model exit looks up the code, stores
// its description and id, shows or hides the transport and energy tabs, and then refreshes the
// access key state. The search button writes the chosen code and runs the same exit, and the key
// exit is called from there as well. The last accepted model and the last handled key are
// remembered between calls, so costly steps run on a change only. Q_EspecieSerie holds the series
// format of the current model, which is why it is reopened when the model changes and consulted
// when the series field is left.
void TF_Nota_Entrada_Detalhe_Novo::reabreEspecieSerie() {
    Q_EspecieSerie->Close();
    Q_EspecieSerie->ParamByName(QStringLiteral("CODIGO"))
        .setAsString(campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString());
    Q_EspecieSerie->Open();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtModeloDocumentoExit(QObject*) {
    // When the record is not being edited nothing may be written to it, so only the enabled state
    // of the key field is refreshed.
    if (!emEdicao()) {
        ExibeChaveAcesso();
        return;
    }
    const QString modelo = campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString().trimmed();
    if (modelo.isEmpty()) {
        campo(QStringLiteral("DESCRICAO_MODELO_DOCUMENTO")).setAsString(QString());
        campo(QStringLiteral("ID_MODELO_DOCUMENTO_EFD")).Clear();
    } else {
        auto q = consultas::Nova(QString(), QStringLiteral(
            "SELECT Descricao, id_modelo_documento_efd FROM PALUN_fis.modelo_documento_efd WHERE codigo = :codigo"));
        q->ParamByName(QStringLiteral("codigo")).setAsString(modelo);
        q->Open();
        if (q->IsEmpty()) {
            // Description and id are emptied before aborting, so an unknown code never stays
            // paired with the data of the previous model. The abort also leaves
            // v_codigo_modelo_documento_old at the last accepted code.
            campo(QStringLiteral("DESCRICAO_MODELO_DOCUMENTO")).setAsString(QString());
            campo(QStringLiteral("ID_MODELO_DOCUMENTO_EFD")).Clear();
            ui::MessageDlg(QStringLiteral("Modelo do Documento inválido ou não cadastrado!"), ui::mtWarning, ui::mbOK);
            FocaSePuder(DBEdtModeloDocumento);
            core::Abort();
        }
        campo(QStringLiteral("DESCRICAO_MODELO_DOCUMENTO")).setValue(q->FieldByName(QStringLiteral("Descricao")).Value());
        campo(QStringLiteral("ID_MODELO_DOCUMENTO_EFD"))
            .setValue(q->FieldByName(QStringLiteral("id_modelo_documento_efd")).Value());
        AtualizaAbaEnergia();

        if (modelo != v_codigo_modelo_documento_old) {
            // With NFeEstorno equal to 1 the transport tab stays visible even for a model that is
            // not a transport one.
            if (!rn::ModeloTransporte(modelo) && NFeEstorno != 1) {
                tbsTransporte->setTabVisible(false);
                // Freight data is wiped only when moving from a transport model to another kind;
                // between two non-transport models the fields keep their values.
                if (rn::ModeloTransporte(v_codigo_modelo_documento_old)) {
                    campo(QStringLiteral("TIPO_FRETE")).Clear();
                    campo(QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE")).Clear();
                    campo(QStringLiteral("DESCRICAO_MODALIDADE_TRANSP")).Clear();
                }
                exibePageControlInferior();
            } else {
                tbsTransporte->setTabVisible(true);
                AplicaRegrasTransporte();
                exibePageControlInferior();
            }
        }
        AtualizaTransportadoraPessoa();
        // The series typed next is formatted by the new model, not by the one shown before.
        if (modelo != v_codigo_modelo_documento_old) reabreEspecieSerie();
        // Must come after both comparisons above, which need the previous code to detect a change.
        v_codigo_modelo_documento_old = modelo;
    }

    ExibeChaveAcesso();
    atualizaPainelSefaz();
    if (PnConsultaChaveAcesso->Visible()) {
        // Forgetting the remembered key makes a filled key count as new, so the key exit queries
        // it again under the current model.
        v_ChaveAcessoNfe.clear();
        ErroChaveAcessoSefaz = QStringLiteral("N");
        DBEdit_ChaveAcessoNFeExit(DBEdtModeloDocumento);
    }
    // Placed after the key exit so that the flag ends as N for every model but 55, an empty one
    // included.
    if (modelo != QLatin1String("55")) ErroChaveAcessoSefaz = QStringLiteral("N");
}

void TF_Nota_Entrada_Detalhe_Novo::ExibeChaveAcesso() {
    // The lookup goes by the model id, not the code, so the id field has to be updated before this
    // method is called.
    const Variant eletronico = BuscaCampo(QStringLiteral("PALUN_FIS.MODELO_DOCUMENTO_EFD"), QStringLiteral("ELETRONICO"),
                                          QStringLiteral("ID_MODELO_DOCUMENTO_EFD"), QString(),
                                          campo(QStringLiteral("ID_MODELO_DOCUMENTO_EFD")).Value());
    const int imprimeNota = int(campo(QStringLiteral("IMPRIME_NOTA")).AsFloat());
    // A model without a match or without a value here counts as 0.
    const int eletr = core::VarIsNull(eletronico) ? 0 : int(core::VarToFloat(eletronico));
    HabilitaComCor(DBEdit_ChaveAcessoNFe, rn::ChaveAcessoEditavel(imprimeNota, eletr));
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit_ChaveAcessoNFeExit(QObject*) {
    const QString chave = campo(QStringLiteral("CHAVE_ACESSO_NFE")).AsString();
    // A blank or imported key clears the error flag and returns early, leaving the remembered key
    // unchanged.
    if (chave.trimmed().isEmpty() || campo(QStringLiteral("IMPORTADA")).AsFloat() != 0) {
        ErroChaveAcessoSefaz = QStringLiteral("N");
        return;
    }
    SBSinconizaSEFAZ->setEnabled(true);
    SBConsultaSEFAZ->setEnabled(true);
    // Passing through the field with the same key does not repeat the query.
    if (PnConsultaChaveAcesso->Visible() && chave != v_ChaveAcessoNfe) {
        SincronizaTecnoSpeed = 0;
        consultaSituacaoSefaz();
    }
    v_ChaveAcessoNfe = chave;
}

// The model's search, as the other code fields have theirs: the chosen code runs the model exit.
void TF_Nota_Entrada_Detalhe_Novo::B_ModeloDocumentoClick(QObject*) {
    if (!DBEdtModeloDocumento->isEnabled() || DBEdtModeloDocumento->ReadOnly()) return;
    FocaSePuder(DBEdtModeloDocumento);
    const core::Variant v = PesquisaGlobal(QStringLiteral("SELECT codigo \"Código\", descricao \"Descrição\" FROM "
                                                          "PALUN_FIS.MODELO_DOCUMENTO_EFD ORDER BY codigo"),
                                           1, false);
    if (core::VarIsNull(v)) return;
    // The dataset must be in edit state before the field is assigned, and the exit below does its
    // lookup only in that state.
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).setValue(v);
    DBEdtModeloDocumentoExit(DBEdtModeloDocumento);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit3Exit(QObject*) {
    if (!Q_EspecieSerie->Active() || Q_EspecieSerie->IsEmpty()) return;
    // Without a format for the model, the series stays exactly as typed.
    if (Q_EspecieSerie->FieldByName(QStringLiteral("FORMATO_SERIE")).IsNull()) return;
    const QString digitada = DBEdit3->Text().trimmed();
    if (digitada.isEmpty()) return;
    // A stored series the user only passed through stays as it was stored.
    const db::Field& serie = campo(QStringLiteral("SERIE"));
    if (!emInsercao() && core::VarToStr(serie.OldValue()) == serie.AsString()) return;
    // The database applies the model's mask: with a mask of 000, a typed 1 becomes 001. LTRIM
    // drops the leading blank that TO_CHAR reserves for the sign.
    auto q = consultas::Nova(QString(), QStringLiteral("SELECT LTRIM(TO_CHAR(TO_NUMBER(:SERIE), EF.FORMATO_SERIE)) SERIE_FORMATADA "
                                     "FROM PALUN_FIS.MODELO_DOCUMENTO_EFD EF WHERE EF.CODIGO = :CODIGO"));
    q->ParamByName(QStringLiteral("SERIE")).setAsString(digitada);
    q->ParamByName(QStringLiteral("CODIGO")).setAsString(campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString());
    q->Open();
    if (q->IsEmpty()) return;
    const QString formatada = q->FieldByName(QStringLiteral("SERIE_FORMATADA")).AsString();
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("SERIE")).setAsString(formatada);
}

void TF_Nota_Entrada_Detalhe_Novo::AtualizaAbaEnergia() {
    const QString modelo = campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString();
    if (!rn::ModeloEnergia(modelo)) {
        // An empty code already means none: only a set one is zeroed.
        if (emEdicao()) {
            for (const char* nome : {"CODIGO_TIPO_LIGACAO", "CODIGO_GRUPO_TENSAO"})
                if (!VazioOuZero(campo(QString::fromLatin1(nome)))) campo(QString::fromLatin1(nome)).setAsFloat(0);
        }
        tbsEnergia->setTabVisible(false);
        return;
    }
    tbsEnergia->setTabVisible(true);
    auto q = consultas::Nova(QString(), QStringLiteral("SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO FROM PALUN_MAT.PARAMETRO_MATERIAIS "
                                     "WHERE CODIGO_EMPRESA =:codigo_empresa"));
    q->ParamByName(QStringLiteral("codigo_empresa")).setValue(campo(QStringLiteral("CODIGO_EMPRESA")).Value());
    q->Open();
    // The tab is shown even while browsing, but company defaults are written only during editing.
    if (q->IsEmpty() || !emEdicao()) return;
    for (const char* nome : {"CODIGO_TIPO_LIGACAO", "CODIGO_GRUPO_TENSAO"}) {
        const QString coluna = QString::fromLatin1(nome);
        const db::Field& padrao = q->FieldByName(coluna);
        // A default fills only an empty or zero field: with a default of 3, a field at 0 becomes 3
        // while one at 2 is kept. Negative defaults are ignored.
        if (VazioOuZero(campo(coluna)) && !VazioOuZero(padrao) && Numero(padrao) >= 0)
            campo(coluna).setValue(padrao.Value());
    }
}
