/*
 * Offers and prints the documents that belong to a selection of CT-e. One query returns a row for
 * each CT-e and document found; showing the dialog opens it and enables the boxes whose kinds
 * occur, and the print handler walks the same rows again. Contracts and declarations are filled
 * one row at a time by a hidden TF_ImprimeDocumento, while freight letters and the fuel report go
 * to callbacks held by ServicosDocumentosCTe. Key 16 must hold the selection before the dialog is
 * shown, and key 17 is rewritten for each filled model.
 */
#include "printing/documents/U_eDocImpressaoDocumentos.h"

#include "frame/U_Consultas.h"
#include "frame/U_DocumentosCTe.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"
#include "printing/documents/U_ImprimeDocumento.h"

#include <QGridLayout>

// Points to a dialog only while MostraDocumentos runs; both its scope guard and the destructor
// clear it, so it never outlives the form.
TF_eDocImpressaoDocumentos* F_eDocImpressaoDocumentos = nullptr;

namespace {

// The CT-e's trip: through its order link when it has one, else its own.
const QString kViagem = QStringLiteral(
    "  LEFT JOIN PALUN_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO\n"
    "  LEFT JOIN PALUN_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = NVL(VP.ID_CTE_VIAGEM, C.ID_CTE_VIAGEM)\n");
// The selection is read from a database table, so the rows of key 16 must be there before
// ppQ_Reports is opened.
const QString kSelecao = QStringLiteral("C.ID_CTE IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 16)");
// Limits models to folders of the document groups linked to the database login. A model outside
// them yields no row, so its box may stay disabled even though the CT-e has a model configured.
const QString kModeloDoUsuario = QStringLiteral(
    "M.ID_GRUPO_DOCUMENTO_PASTA IN (SELECT GP.ID_GRUPO_DOCUMENTO_PASTA FROM PALUN.GRUPO_DOCUMENTO_PASTA GP\n"
    "   JOIN PALUN.GRUPO_DOCUMENTO_USUARIO GU ON GU.ID_GRUPO_DOCUMENTO = GP.ID_GRUPO_DOCUMENTO WHERE GU.USUARIO LIKE TRIM(USER))");
// The subcontracted carrier is none of the system's own companies.
const QString kNaoFrotaPropria = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM PALUN_VEN.ENTIDADE S JOIN PALUN_FIS.EMPRESA E ON E.CGC = S.CPF_CNPJ\n"
    "             WHERE S.ID_ENTIDADE = V.SUBCONTRATADO_ID_ENTIDADE)");

// Joins four selects whose TIPO tells the kinds apart: CO contract, DE declaration, CA freight
// letter, AB fuel report. The last two have no model, so they return 0 and NULLs to keep the UNION
// ALL columns aligned. The declaration's party follows TOMADOR_PAPEL: 0 or null sender, 1
// dispatcher, 2 receiver, 3 addressee, otherwise the CT-e's own TOMADOR_ID_ENTIDADE.
QString sqlDocumentos() {
    // Repeated in all four selects because the print handler needs them on any row: ID_CTE for key
    // 17, the others for the authorisation check and its message.
    const QString colunasCTe = QStringLiteral("C.ID_CTE, C.SITUACAO, C.FORMA_EMISSAO, C.NUMERO_DOCUMENTO");
    // %5 refers to the trip alias V, so a select that uses it must also include the join in %2.
    return QStringLiteral(
               "SELECT * FROM (\n"
               "SELECT M.ID_MODELO_DOCUMENTO, 'CO' TIPO, M.NOME_ARQUIVO || '-' || TO_CHAR(C.ID_CTE) NOME_ARQUIVO, M.MODELO, M.TIPO TIPO_DOCUMENTO, %1\n"
               "  FROM PALUN_FIS.CTE C\n%2"
               "  JOIN PALUN_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
               "  JOIN PALUN.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = P.ID_MODELO_DOCUMENTO_CONTRATO\n"
               " WHERE %3 AND NVL(V.SUBCONTRATACAO, 0) = 1 AND NVL(C.TIPO_CTE, 0) IN (0, 3) AND %4 AND %5\n"
               "UNION ALL\n"
               "SELECT M.ID_MODELO_DOCUMENTO, 'DE' TIPO, M.NOME_ARQUIVO || '-' || TO_CHAR(C.ID_CTE) NOME_ARQUIVO, M.MODELO, M.TIPO TIPO_DOCUMENTO, %1\n"
               "  FROM PALUN_FIS.CTE C\n"
               "  JOIN PALUN_VEN.DOCUMENTOS_TRANSPORTADORA D ON D.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
               "   AND D.ID_ENTIDADE = CASE NVL(C.TOMADOR_PAPEL, 0) WHEN 0 THEN C.REMETENTE_ID_ENTIDADE WHEN 1 THEN C.EXPEDIDOR_ID_ENTIDADE\n"
               "       WHEN 2 THEN C.RECEBEDOR_ID_ENTIDADE WHEN 3 THEN C.DESTINATARIO_ID_ENTIDADE ELSE C.TOMADOR_ID_ENTIDADE END\n"
               "  JOIN PALUN.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = D.ID_MODELO_DOCUMENTO\n"
               " WHERE %3 AND NVL(C.TIPO_CTE, 0) IN (0, 3) AND %4\n"
               "   AND NOT EXISTS (SELECT 1 FROM PALUN_FIS.CTE R WHERE R.ID_CTE_SUBSTITUIDO = C.ID_CTE)\n"
               "UNION ALL\n"
               "SELECT 0 ID_MODELO_DOCUMENTO, 'CA' TIPO, NULL NOME_ARQUIVO, NULL MODELO, NULL TIPO_DOCUMENTO, %1\n"
               "  FROM PALUN_FIS.CTE C\n%2"
               "  JOIN PALUN_FIS.CTE_CARTA_FRETE CF ON CF.ID_CTE = C.ID_CTE\n"
               " WHERE %3 AND NVL(C.TIPO_CTE, 0) IN (0, 3) AND %5\n"
               "UNION ALL\n"
               "SELECT 0 ID_MODELO_DOCUMENTO, 'AB' TIPO, NULL NOME_ARQUIVO, NULL MODELO, NULL TIPO_DOCUMENTO, %1\n"
               "  FROM PALUN_FIS.CTE C\n%2"
               "  JOIN PALUN_FIS.CTE_VIAGEM_ABASTECIMENTO A ON A.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM\n"
               " WHERE %3\n"
               ") ORDER BY ID_CTE, TIPO")
        .arg(colunasCTe, kViagem, kSelecao, kModeloDoUsuario, kNaoFrotaPropria);
}

// Deleter of modelos_: the form is released through ui::Free, and the header can manage with a
// forward declaration of its type.
void liberaModelos(TF_ImprimeDocumento* f) {
    if (f) ui::Free(f);
}

// The manager shows the dialog over key 16 and releases it afterwards.
const bool kInstalado = [] {
    // Runs during static initialisation, so the manager can open this dialog through the callback
    // without including its header.
    ServicosDocumentosCTe().MostraDocumentos = [] {
        F_eDocImpressaoDocumentos = ui::CreateForm<TF_eDocImpressaoDocumentos>(nullptr);
        // Releases the dialog even when ShowModal throws. The global is cleared before the form is
        // freed, so nothing can reach a half-destroyed dialog through it.
        const auto libera = core::onScopeExit([] {
            TF_eDocImpressaoDocumentos* f = F_eDocImpressaoDocumentos;
            F_eDocImpressaoDocumentos = nullptr;
            if (f) ui::Free(f);
        });
        F_eDocImpressaoDocumentos->ShowModal();
    };
    return true;
}();

}  // namespace

TF_eDocImpressaoDocumentos::TF_eDocImpressaoDocumentos(QWidget* owner)
    : TF_Print_Form5(owner, QStringLiteral("F_eDocImpressaoDocumentos")), modelos_(nullptr, liberaModelos) {
    (void)kInstalado;
    setCaption(QStringLiteral("Impressão de Documentos"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    chkCartaFrete = new ui::CheckBox(corpo, QStringLiteral("chkCartaFrete"), QStringLiteral("Carta Frete"));
    chkAbastecimento = new ui::CheckBox(corpo, QStringLiteral("chkAbastecimento"), QStringLiteral("Abastecimento Viagem"));
    chkContrato = new ui::CheckBox(corpo, QStringLiteral("chkContrato"), QStringLiteral("Contrato Prestação Serviço"));
    chkDeclaracao = new ui::CheckBox(corpo, QStringLiteral("chkDeclaracao"), QStringLiteral("Declaração"));
    g->addWidget(chkCartaFrete, 0, 0);
    g->addWidget(chkAbastecimento, 0, 1);
    g->addWidget(chkContrato, 1, 0);
    g->addWidget(chkDeclaracao, 1, 1);
    Corpo->addWidget(corpo, 1);
    // Only prepared here; FormShow opens it, when the selection is known.
    ppQ_Reports = std::make_unique<consultas::Consulta>(QStringLiteral("ppQ_Reports"), sqlDocumentos());
    // The sender is passed on because B_VisualizaClick prints only when it is B_Imprime and
    // previews otherwise.
    B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    setClientSize(420, 120);
}

TF_eDocImpressaoDocumentos::~TF_eDocImpressaoDocumentos() {
    // The hidden form was created with this dialog as owner, so it is freed first, while its owner
    // is still whole.
    modelos_.reset();
    if (F_eDocImpressaoDocumentos == this) F_eDocImpressaoDocumentos = nullptr;
}

void TF_eDocImpressaoDocumentos::FormCreate(QObject* Sender) { TF_Print_Form5::FormCreate(Sender); }

// Creates the hidden form on the first call and prepares it once; later calls reuse it.
TF_ImprimeDocumento& TF_eDocImpressaoDocumentos::modelos() {
    if (!modelos_) {
        modelos_.reset(ui::CreateForm<TF_ImprimeDocumento>(this, QStringLiteral("F_ImprimeDocumento_CTe")));
        modelos_->PreparaDocumentosCTe();
    }
    return *modelos_;
}

void TF_eDocImpressaoDocumentos::FormShow(QObject*) {
    // Closing first makes a repeated show read the current selection instead of the earlier rows.
    ppQ_Reports->Close();
    ppQ_Reports->Open();
    // Ties each TIPO of the query to its box; a new kind needs an entry here as well as a select
    // in sqlDocumentos.
    const std::pair<const char*, ui::CheckBox*> caixas[] = {{"CO", chkContrato}, {"DE", chkDeclaracao}, {"CA", chkCartaFrete}, {"AB", chkAbastecimento}};
    for (const auto& [tipo, caixa] : caixas) {
        // All boxes start off, and one matching row is enough to turn a box on: rows CA and CO
        // leave only Carta Frete and Contrato enabled and ticked.
        caixa->setChecked(false);
        caixa->setEnabled(false);
    }
    for (ppQ_Reports->First(); !ppQ_Reports->Eof(); ppQ_Reports->Next())
        for (const auto& [tipo, caixa] : caixas)
            if (ppQ_Reports->FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String(tipo)) {
                caixa->setEnabled(true);
                caixa->setChecked(true);
            }
    Software = modelos().VerificaSoftware();
}

void TF_eDocImpressaoDocumentos::B_VisualizaClick(QObject* Sender) {
    TF_Print_Form5::B_VisualizaClick(Sender);
    const bool imprimir = Sender == B_Imprime;
    // Checked before anything is printed; Abort leaves the handler by exception.
    if (!chkCartaFrete->Checked() && !chkAbastecimento->Checked() && !chkContrato->Checked() && !chkDeclaracao->Checked()) {
        ui::MessageDlg(QStringLiteral("É Necessário Informar um Tipo de Documento!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    // Looks at every row, even of kinds not ticked, before any output. A CT-e with FORMA_EMISSAO 1
    // must have SITUACAO "A", and a single one that fails stops the whole run; other emission
    // forms pass whatever their status.
    for (ppQ_Reports->First(); !ppQ_Reports->Eof(); ppQ_Reports->Next())
        if (ppQ_Reports->FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A") &&
            ppQ_Reports->FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 1) {
            ui::MessageDlg(QStringLiteral("O CT-e %1 Não esta com situação Autorizada! Por favor Verifique.")
                               .arg(ppQ_Reports->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString()),
                           ui::mtWarning, ui::mbOK);
            core::Abort();
        }
    if (chkContrato->Checked() || chkDeclaracao->Checked()) {
        cont = 0;
        TF_ImprimeDocumento& motor = modelos();
        motor.FechaEditores();  // the word processor starts once for every row
        for (ppQ_Reports->First(); !ppQ_Reports->Eof(); ppQ_Reports->Next()) {
            const QString tipo = ppQ_Reports->FieldByName(QStringLiteral("TIPO")).AsString();
            // Freight letter and fuel rows are passed over here, since their callbacks below run
            // once for the whole selection.
            if (!((tipo == QLatin1String("CO") && chkContrato->Checked()) || (tipo == QLatin1String("DE") && chkDeclaracao->Checked()))) continue;
            QString tipoDocumento;
            // The model's queries read the current CT-e through key 17.
            try {
                // Cleared before each insert so that key 17 names exactly one CT-e; otherwise the
                // model's queries would also pick up earlier ones.
                LimpaClausulaIn(17);
                InsereClausulaIn(17, ppQ_Reports->FieldByName(QStringLiteral("ID_CTE")).AsInteger());
                ++cont;
                tipoDocumento = ppQ_Reports->FieldByName(QStringLiteral("TIPO_DOCUMENTO")).AsString();
            } catch (const core::EAbort&) {
                // Caught ahead of the general handler so that an abort ends the run instead of
                // being reported as a model problem and skipped.
                throw;
            } catch (const core::Exception&) {
                // Key 17 may still name the previous CT-e: this row's document is not filled.
                ui::MessageBox(QStringLiteral("Problemas ao buscar o modelo. Verifique o cadastro de modelos!"), QStringLiteral(".:: Advertência ::."),
                               ui::MB_OK | ui::MB_ICONERROR);
                continue;
            }
            // Stands outside the try, so a failure while filling or printing ends the run rather
            // than moving on to the next row.
            motor.DocumentoCTe(ppQ_Reports->FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO")).AsFloat(), tipoDocumento,
                               ppQ_Reports->FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString(), Software, imprimir);
        }
        if (imprimir)
            motor.FechaEditores();
        else
            motor.MostraDocumentos();
    }
    auto& servicos = ServicosDocumentosCTe();
    if (chkCartaFrete->Checked()) {
        // The callback may not have been registered. By now the ticked contracts and declarations
        // have been handled, so this exception stops only what follows.
        if (!servicos.ImprimeCartaFrete) throw core::Exception(QStringLiteral("Impressão da carta frete não disponível."));
        servicos.ImprimeCartaFrete(imprimir);
    }
    if (chkAbastecimento->Checked()) {
        if (!servicos.PreviewAbastecimentoViagem) throw core::Exception(QStringLiteral("Relatório de abastecimento da viagem não disponível."));
        servicos.PreviewAbastecimentoViagem(imprimir);
    }
    ui::MessageBox(QStringLiteral("Processo Concluído!"), QStringLiteral(".:: Aviso ::."), ui::MB_OK | ui::MB_ICONINFORMATION);
}
