/*
 * Prints one entry invoice with its materials, after a dialog has asked for the destination
 * company. The report takes its header from the current row of the data set it is given and its
 * detail lines from a query of its own, opened just before printing. The dialog shows the invoice
 * and the origin company read-only and looks up the destination when its box is left. Both buttons
 * end in imprime, which refuses to go on until that lookup has found a company and then builds a
 * fresh report for the run.
 */
#include "items/U_Rel_Nota_Entrada_Unica.h"

#include "frame/U_Consultas.h"
#include "items/U_Relatorio_Colunas.h"

#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QFormLayout>
#include <QHBoxLayout>

// ---- the report ----

TF_Relatorio_Nota_Entrada_Unica::TF_Relatorio_Nota_Entrada_Unica(db::DataSet& nota)
    : TF_Relatorio_Default(QStringLiteral("F_Relatorio_Nota_Entrada_Unica")), nota_(nota) {
    QRLabel1->caption = QStringLiteral("Nota de Entrada");
    // The inner joins leave out items whose material or warehouse is not registered, and the last
    // condition leaves out items with material code 0 or below. CUSTO_MEDIO is called with
    // SYSDATE, so the cost column relates to the moment of printing and not to the entry date.
    Q_Item_Entrada = consultas::Cria(q_itens_, QStringLiteral("Q_Item_Entrada"), QStringLiteral(
        "SELECT /*PRG #1922*/ I.SEQUENCIAL_ITEM_ENTRADA, I.CODIGO_MATERIAL, M.NOME NOME_MATERIAL, I.CODIGO_ALMOXARIFADO,\n"
        "       I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_TOTAL,\n"
        "       PALUN_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, SYSDATE, N.CODIGO_EMPRESA) CUSTO_MEDIO\n"
        "  FROM PALUN_MAT.ITEM_ENTRADA I\n"
        "  JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
        "  JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
        "  JOIN PALUN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"
        " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND I.CODIGO_MATERIAL > 0\n"
        " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"));
    // The name "Materiais" ties three things together: the pipeline, the report's data source and
    // the columns built below. It must be the same in all of them.
    addPipeline(QStringLiteral("Materiais"), *Q_Item_Entrada);
    dataPipeline = QStringLiteral("Materiais");
    printIfEmpty = true;  // the header also without materials

    // Title band, 34 high. The last element, the materials heading, starts at 28 and is 5 high, so
    // it ends at 33 and just fits.
    report::Band& titulo = band(report::BandKind::Title);
    titulo.height = 34;
    // Adds a bold caption and, 30 to its right, an empty label for the value. The address of that
    // label goes into the member passed in, which QuickRepBeforePrint fills later. "Entrada" at 90
    // thus has its value from 120 to 160.
    auto rotulo = [&titulo](double x, double y, const QString& texto, report::Label** valor, double largura) {
        auto& r = titulo.add<report::Label>(QString(), texto);
        r.left = x, r.top = y, r.width = 30, r.height = 5;
        r.font.setBold(true);
        *valor = &titulo.add<report::Label>(QString());
        (*valor)->left = x + 30, (*valor)->top = y, (*valor)->width = largura, (*valor)->height = 5;
    };
    // Two blocks of lines, at 0 and at 90, in steps of 6. The first block ends at 30 + 40 = 70,
    // clear of the second.
    rotulo(0, 2, QStringLiteral("Número"), &NotaEntradaID, 40);
    rotulo(0, 8, QStringLiteral("Empresa Origem"), &EmpresaOrigemID, 40);
    rotulo(0, 14, QStringLiteral("Empresa Destino"), &EmpresaDestinoID, 40);
    rotulo(90, 2, QStringLiteral("Entrada"), &DataEntrada, 40);
    rotulo(90, 8, QStringLiteral("Emissão"), &DataEmissao, 40);
    rotulo(90, 14, QStringLiteral("Total dos Itens"), &TotalItens, 40);
    rotulo(90, 20, QStringLiteral("Total da Nota"), &TotalGeral, 40);
    auto& cabecalho = titulo.add<report::Label>(QStringLiteral("QRLabelMateriais"), QStringLiteral("M A T E R I A I S"));
    cabecalho.left = 0, cabecalho.top = 28, cabecalho.width = 80, cabecalho.height = 5;
    cabecalho.font.setBold(true);

    report::Band& ch = band(report::BandKind::ColumnHeader);
    ch.height = 5;
    report::Band& det = band(report::BandKind::Detail);
    det.height = 5;
    // The second entry of each column must be a column name or alias of the item query above. The
    // widths add up to 184, which is the figure to watch when a column is added.
    relatorio_colunas::colunas(ch, det, QStringLiteral("Materiais"),
                               {{"Item", "CODIGO_MATERIAL", "00000", 16}, {"Material", "NOME_MATERIAL", "", 62},
                                {"Almox.", "CODIGO_ALMOXARIFADO", "000", 14}, {"Qtde.", "QUANTIDADE_UND", "###,##0.00", 22, true},
                                {"Unid.", "UNIDADE_ENTRADA", "", 14}, {"Total", "VALOR_TOTAL", "###,##0.00", 28, true},
                                {"C.Médio (R$)", "CUSTO_MEDIO", "###,##0.00", 28, true}});
}

TF_Relatorio_Nota_Entrada_Unica::~TF_Relatorio_Nota_Entrada_Unica() = default;

// Fills the report for the current invoice. It works at print time and not in the constructor, so
// the values come from the row as it stands when printing starts.
void TF_Relatorio_Nota_Entrada_Unica::QuickRepBeforePrint() {
    QRImage1->visible = false;  // no logo on this report
    TF_Relatorio_Default::QuickRepBeforePrint();
    // Closed first so that the query is read again with the new invoice number when the same
    // report runs more than once.
    Q_Item_Entrada->Close();
    Q_Item_Entrada->ParamByName(QStringLiteral("sequencial_nota_entrada"))
        .setAsFloat(nota_.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat());
    Q_Item_Entrada->Open();
    const auto texto = [this](const char* c) { return nota_.FieldByName(QLatin1String(c)).AsString(); };
    // Formats amounts with a thousands separator and two decimals, so a whole number still shows
    // its two zeros. An amount below 1 keeps a leading zero.
    const auto valor = [this](const char* c) {
        return core::FormatFloat(QStringLiteral("###,##0.00"), nota_.FieldByName(QLatin1String(c)).AsFloat());
    };
    NotaEntradaID->caption = texto("NOTA_ENTRADA");
    EmpresaOrigemID->caption = texto("CODIGO_EMPRESA");
    DataEntrada->caption = texto("DATA_ENTRADA");
    DataEmissao->caption = texto("DATA_EMISSAO");
    TotalItens->caption = valor("TOTAL_PRODUTOS");
    TotalGeral->caption = valor("VALOR_TOTAL");
    // The destination is not a field of the invoice; it has to be handed over through
    // setEmpresaDestino before printing, as imprime does.
    EmpresaDestinoID->caption = FEmpresaDestinoID;
}

// ---- the dialog ----

TF_Rel_Nota_Entrada_Unica::TF_Rel_Nota_Entrada_Unica(QWidget* owner, db::DataSource* nota)
    : TF_Print_Form(owner, QStringLiteral("F_Rel_Nota_Entrada_Unica")), nota_(nota) {
    // Builds the form and creates the company query without opening it. The invoice is read later,
    // in FormShow.
    setCaption(QStringLiteral("Nota de Entrada"));
    auto* f = new QFormLayout();
    // Of the five boxes only the destination code can be typed in; the others are filled by code.
    auto edit = [this](const QString& nome, bool somenteLeitura) {
        auto* e = new ui::Edit(this, nome);
        e->setReadOnly(somenteLeitura);
        return e;
    };
    NotaEntradaID = edit(QStringLiteral("NotaEntradaID"), true);
    EmpresaOrigemID = edit(QStringLiteral("EmpresaOrigemID"), true);
    EmpresaOrigemRazaoSocial = edit(QStringLiteral("EmpresaOrigemRazaoSocial"), true);
    EmpresaDestinoID = edit(QStringLiteral("EmpresaDestinoID"), false);
    EmpresaDestinoRazaoSocial = edit(QStringLiteral("EmpresaDestinoRazaoSocial"), true);
    BtnPesquisaEmpresaDestino = new ui::SpeedButton(this, QStringLiteral("BtnPesquisaEmpresaDestino"), QStringLiteral("..."));
    EmpresaDestinoID->setSearchButton(BtnPesquisaEmpresaDestino);
    f->addRow(QStringLiteral("Nota de Entrada"), NotaEntradaID);
    auto* origem = new QHBoxLayout();
    origem->addWidget(EmpresaOrigemID);
    origem->addWidget(EmpresaOrigemRazaoSocial, 1);
    f->addRow(QStringLiteral("Empresa Origem"), origem);
    auto* destino = new QHBoxLayout();
    destino->addWidget(EmpresaDestinoID);
    destino->addWidget(BtnPesquisaEmpresaDestino);
    destino->addWidget(EmpresaDestinoRazaoSocial, 1);
    f->addRow(QStringLiteral("Empresa Destino"), destino);
    Corpo->addLayout(f);
    Corpo->addStretch(1);
    // Looks up one company by its code. EmpresaDestinoIDExit opens and closes it for each check.
    BuscaEmpresa = consultas::Cria(busca_, QStringLiteral("BuscaEmpresa"), QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CodEmpresa"));
    BtnPesquisaEmpresaDestino->OnClick = [this](QObject* s) { BtnPesquisaEmpresaDestinoClick(s); };
    EmpresaDestinoID->OnExit = [this](QObject* s) { EmpresaDestinoIDExit(s); };
    B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    resize(520, 170);
}

TF_Rel_Nota_Entrada_Unica::~TF_Rel_Nota_Entrada_Unica() = default;

// Copies the invoice number and the origin company from the current row, so the data source must
// have a data set by the time the dialog is shown.
void TF_Rel_Nota_Entrada_Unica::FormShow(QObject* Sender) {
    TF_Print_Form::FormShow(Sender);
    db::DataSet& n = *nota_->dataSet();
    NotaEntradaID->setText(n.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString());
    EmpresaOrigemID->setText(n.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString());
    EmpresaOrigemRazaoSocial->setText(n.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString());
}

// Lets the user pick the destination company. A null answer keeps the code typed before.
void TF_Rel_Nota_Entrada_Unica::BtnPesquisaEmpresaDestinoClick(QObject*) {
    if (EmpresaDestinoID->isEnabled() && EmpresaDestinoID->CanFocus()) EmpresaDestinoID->SetFocus();
    const core::Variant v = F_PesquisaGlobal2->Open(QStringLiteral("SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" "
                                                                   "FROM PALUN_FIS.EMPRESA"),
                                                    1, 2, 1, pgWordSearch);
    if (core::VarIsNull(v)) return;
    EmpresaDestinoID->setText(core::VarToStr(v));
    // Setting the text from code does not leave the box, so the check runs here; otherwise
    // EmpresaDestinoOK would still describe the earlier code.
    EmpresaDestinoIDExit(nullptr);
}

// Checks the typed company code and shows its name. The result stays in EmpresaDestinoOK, which
// imprime relies on.
void TF_Rel_Nota_Entrada_Unica::EmpresaDestinoIDExit(QObject*) {
    // Reset before anything else, so that an empty box or the conversion error below leaves it
    // false and imprime will not accept the code.
    EmpresaDestinoOK = false;
    const QString texto = EmpresaDestinoID->Text().trimmed();
    if (texto.isEmpty()) {
        EmpresaDestinoRazaoSocial->Clear();
        return;
    }
    bool ok = false;
    // "12" passes, while "1a" or "1,5" raises the error before the query is touched.
    const int codigo = texto.toInt(&ok);
    if (!ok) throw core::EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    // Prepared on first use and reused afterwards with a new parameter value.
    if (!BuscaEmpresa->Prepared()) BuscaEmpresa->Prepare();
    BuscaEmpresa->ParamByName(QStringLiteral("CodEmpresa")).setAsInteger(codigo);
    BuscaEmpresa->Open();
    EmpresaDestinoOK = !BuscaEmpresa->IsEmpty();
    EmpresaDestinoRazaoSocial->setText(EmpresaDestinoOK ? BuscaEmpresa->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString() : QString());
    // The row must be read before this point. Closing here lets the next check open the query with
    // another code.
    BuscaEmpresa->Close();
}

void TF_Rel_Nota_Entrada_Unica::B_VisualizaClick(QObject*) { imprime(true); }
void TF_Rel_Nota_Entrada_Unica::B_ImprimeClick(QObject*) { imprime(false); }

// Common path of preview and print. It returns early, without building a report, when the
// destination is blank or was not found, and puts the focus back on that box.
void TF_Rel_Nota_Entrada_Unica::imprime(bool visualiza) {
    const QString destino = EmpresaDestinoID->Text().trimmed();
    if (destino.isEmpty()) {
        ui::MessageDlg(QStringLiteral("A empresa destino deve ser informada!"), ui::mtError, ui::mbOK);
        if (EmpresaDestinoID->CanFocus()) EmpresaDestinoID->SetFocus();
        return;
    }
    // A filled box is not enough: the flag says whether the last lookup found the company, so this
    // test depends on EmpresaDestinoIDExit having run for the current text.
    if (!EmpresaDestinoOK) {
        ui::MessageDlg(QStringLiteral("A empresa %1 não existe.").arg(destino), ui::mtWarning, ui::mbOK);
        if (EmpresaDestinoID->CanFocus()) EmpresaDestinoID->SetFocus();
        return;
    }
    // The report works on the list's own data set, not on a copy, so the current row must not move
    // until it has finished. Being a local object, it ends with this call.
    TF_Relatorio_Nota_Entrada_Unica relatorio(*nota_->dataSet());
    relatorio.setEmpresaDestino(destino);
    if (visualiza) {
        relatorio.Preview();
        return;
    }
    // Cancelling the printer dialog ends the run with nothing printed. The preview returned
    // earlier and never asks for a printer.
    if (!PrintDialog1->Execute()) return;
    // Printer and copies have to be set before the report is sent.
    relatorio.printerName = PrintDialog1->PrinterName;
    relatorio.copies = PrintDialog1->Copies;
    ImprimeRelatorio(relatorio, false);
}
