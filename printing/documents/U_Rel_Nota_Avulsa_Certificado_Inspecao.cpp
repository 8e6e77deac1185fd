/*
 * Asks for the seal, vehicle, copies and similar details of a transit guide or sanitary
 * certificate and prints it through a routine named in the configuration. Routines are registered
 * by name in a map. A click loads the note's items into Q_Relatorio, sizes the page for the
 * configured routine, opens RDprint1, calls the routine with the form and then closes RDprint1.
 * The totals blocks write at fixed rows and columns through imp and take their values from texto,
 * which draws on the edit boxes, the total members and the current query row.
 */
#include "printing/documents/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_DocumentosNFe.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Settings.h"
#include "platform/db/Query.h"
#include "platform/db/ServerHooks.h"
#include "platform/dotmatrix/RDprint.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/ValueEdits.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <map>

// Set by the document manager's handler and again by executa just before a routine runs. The
// destructor clears it if it still points to the form being destroyed.
TF_Rel_Nota_Avulsa_Certificado_Inspecao* F_Rel_Nota_Avulsa_Certificado_Inspecao = nullptr;

namespace {

// The map is a local static, built on the first call, so a routine can be registered during static
// initialisation of another source file without depending on the order of initialisation.
std::map<QString, RotinaCertificado>& rotinas() {
    static std::map<QString, RotinaCertificado> r;
    return r;
}

// Trimmed because the result is compared exactly with the names in the page tables and used as the
// key of the routine map; a trailing space would make both lookups miss.
QString configuracao(const QString& coluna) { return BuscaConfiguracao(coluna).toString().trimmed(); }

// This guide needs its own text of Q_Relatorio, so the name is tested in B_VisualizaClick as well
// as listed in kGuias.
const QString kGuiaTilgar = QStringLiteral("ex_impressao_guia_transito_tilgar");

// The page of a client's form; -1 and no value keep what the object has.
struct Formulario {
    // Must equal the name under which the routine is registered, letter case included, since the
    // page and the routine are both found from the same configured value.
    const char* nome;
    int linhas = -1, colunas = -1;
    std::optional<dotmatrix::TLinhasPorPolegada> lpp;
    std::optional<dotmatrix::TFonteTamanho> fonte;
};

using dotmatrix::Oito;
using dotmatrix::S17cpp;
using dotmatrix::S20cpp;
using dotmatrix::Seis;

// Guide pages, applied over the 44 by 136 that defineFormulario sets first. The brenkador_norlavo
// row therefore ends as 51 by 136, and the tilgar row stays 44 by 136 and changes just the line
// pitch and the font.
const Formulario kGuias[] = {
    {"ex_impressao_guia_transito_brenkador_norlavo", 51, -1, {}, {}},
    {"ex_impressao_guia_transito_duramel", 57, 155, Oito, S20cpp},
    {"ex_ImpressaoGuiaTransitoDuramelTilgar", 57, 155, Oito, S20cpp},
    {"ex_impressao_guia_transito_duramel_orsanta", 57, 155, Oito, S20cpp},
    {"ex_impressao_guia_transito_tilgar", -1, -1, Seis, S20cpp},
    {"ex_impressao_guia_transito_quendaria", 64, 160, Oito, S17cpp},
    {"ex_impressao_guia_transito_soltarema", 51, 136, Seis, S17cpp},
    {"ex_ImpressaoGuiaTransitoGilvatre", 48, 133, Seis, S17cpp},
    {"ex_impressao_guia_transito_tavessino", 64, 133, Oito, S17cpp},
    {"ex_impressao_guia_transito_ximbela_rubenca", 48, -1, {}, {}},
    {"ex_impressao_guia_transito_pradoven", 44, 136, Seis, S17cpp},
};

// Certificate pages. No column count is set before these are applied, so a row with -1 columns
// keeps the count RDprint1 already has, which is 142 from the constructor on a first print.
const Formulario kCertificados[] = {
    {"ex_impressao_certificado_sanitario_cambrosel", 51, -1, {}, {}},
    {"ex_impressao_certificado_sanitario_brenkador_norlavo", 51, -1, {}, {}},
    {"ex_impressao_certificado_sanitario_duramel", 57, 155, Oito, S20cpp},
    {"ex_impressao_certificado_sanitario_velkuri", 57, 155, Oito, S20cpp},
    {"ex_impressao_certificado_sanitario_duramel_orsanta", 57, 155, Oito, S20cpp},
    {"ex_ImpressaoCertificadoSanitarioDuramelTilgar", 57, 155, Oito, S20cpp},
    {"ex_impressao_certificado_sanitario_duramel_zenvaro", 57, 155, Oito, S20cpp},
    {"ex_impressao_certificado_sanitario_quendaria", 64, 160, Oito, S17cpp},
    {"ex_ImpressaoCertificadoSanitarioGilvatre", 48, 133, Seis, S17cpp},
    {"ex_impressao_certificado_sanitario_tavessino", 64, 133, Oito, S17cpp},
    {"ex_impressao_certificado_sanitario_halvorin", 44, 136, Seis, S17cpp},
    {"ex_impressao_certificado_sanitario_pradoven", 48, 136, Seis, S17cpp},
};

// Copies just the values the row gives, so the caller must have put the wanted defaults in rd
// beforehand. The name is not read here, which lets defineFormulario pass a row with an empty one.
void aplica(dotmatrix::TRDprint& rd, const Formulario& f) {
    if (f.linhas > 0) rd.TamanhoQteLinhas = f.linhas;
    if (f.colunas > 0) rd.TamanhoQteColunas = f.colunas;
    if (f.lpp) rd.TamanhoQteLPP = *f.lpp;
    if (f.fonte) rd.FonteTamanhoPadrao = *f.fonte;
}

}  // namespace

// Registering a name again replaces the earlier routine.
void registraRotinaCertificado(const QString& nome, RotinaCertificado rotina) { rotinas()[nome] = rotina; }
// Erasing a name that is not in the map does nothing, so removal needs no check first.
void removeRotinaCertificado(const QString& nome) { rotinas().erase(nome); }
// Searches with find, as operator[] would insert an empty entry for an unknown name. The caller
// must test for null; executa turns it into its error message.
RotinaCertificado rotinaCertificado(const QString& nome) {
    const auto it = rotinas().find(nome);
    return it == rotinas().end() ? nullptr : it->second;
}

// Builds the controls, the printer object with its default page, and the queries, which are not
// opened here. The values put in the edits at the end are what the user sees if FormShow finds no
// parameter row.
TF_Rel_Nota_Avulsa_Certificado_Inspecao::TF_Rel_Nota_Avulsa_Certificado_Inspecao(QWidget* owner)
    : TF_Print_Form(owner, QStringLiteral("F_Rel_Nota_Avulsa_Certificado_Inspecao")) {
    setCaption(QStringLiteral("Parâmetros de Impressão do Certificado / Guia"));
    setClientSize(560, 400);
    rgTipoDocumento = new ui::RadioGroup(this, QStringLiteral("rgTipoDocumento"), QStringLiteral("Tipo de Documento"));
    // The order matters: B_VisualizaClick takes index 0 as the guide and the other index as the
    // certificate.
    rgTipoDocumento->setItems({QStringLiteral("Guia Trânsito"), QStringLiteral("Certificado Sanitário")});
    rgTipoDocumento->setColumns(2);
    auto edit = [this](const char* nome) { return new ui::Edit(this, QLatin1String(nome)); };
    edSerie = edit("edSerie");
    edGrau1 = edit("edGrau1");
    edGrau2 = edit("edGrau2");
    edVias = new ui::SpinEdit(this, QStringLiteral("edVias"));
    // At least one copy, and at most 99 because texto prints the number with the two-digit pattern
    // 00.
    edVias->setMinValue(1);
    edVias->setMaxValue(99);
    AdrockDateTimeEdit3 = new ui::MaskEdit(this, QStringLiteral("AdrockDateTimeEdit3"), QStringLiteral("!90:00;1;_"));
    edNumeroLacre = edit("edNumeroLacre");
    edMeioTransporte = edit("edMeioTransporte");
    edMeioTransporte->setCharCase(ui::TEditCharCase::ecUpperCase);
    edPlaca = edit("edPlaca");
    edPlaca->setCharCase(ui::TEditCharCase::ecUpperCase);
    edtEstabelecimentoOrigem = edit("edtEstabelecimentoOrigem");
    edtEstabelecimentoOrigem->setCharCase(ui::TEditCharCase::ecUpperCase);
    EdtSif = edit("EdtSif");
    Memo1 = new ui::Memo(this, QStringLiteral("Memo1"));
    LblSIF = new ui::Label(this, QStringLiteral("LblSIF"), QStringLiteral("&S.I.F."));
    LblSIF->setFocusControl(EdtSif);

    auto* campos = new QGridLayout;
    campos->addWidget(rgTipoDocumento, 0, 0, 1, 4);
    auto* graus = new QHBoxLayout;
    graus->addWidget(edGrau1);
    graus->addWidget(edGrau2);
    auto rotulo = [this](const char* texto, QWidget* controle) {
        auto* l = new ui::Label(this, {}, QString::fromUtf8(texto));
        l->setFocusControl(controle);
        return l;
    };
    campos->addWidget(rotulo("Sé&rie", edSerie), 1, 0);
    campos->addWidget(edSerie, 1, 1);
    campos->addWidget(rotulo("&Graus", edGrau1), 1, 2);
    campos->addLayout(graus, 1, 3);
    campos->addWidget(rotulo("&Vias", edVias), 2, 0);
    campos->addWidget(edVias, 2, 1);
    campos->addWidget(rotulo("&Hora do lacre", AdrockDateTimeEdit3), 2, 2);
    campos->addWidget(AdrockDateTimeEdit3, 2, 3);
    campos->addWidget(rotulo("&Número do lacre", edNumeroLacre), 3, 0);
    campos->addWidget(edNumeroLacre, 3, 1);
    campos->addWidget(rotulo("&Placa", edPlaca), 3, 2);
    campos->addWidget(edPlaca, 3, 3);
    campos->addWidget(rotulo("&Meio de transporte", edMeioTransporte), 4, 0);
    campos->addWidget(edMeioTransporte, 4, 1, 1, 3);
    campos->addWidget(rotulo("&Estabelecimento de origem", edtEstabelecimentoOrigem), 5, 0);
    campos->addWidget(edtEstabelecimentoOrigem, 5, 1, 1, 3);
    campos->addWidget(LblSIF, 6, 0);
    campos->addWidget(EdtSif, 6, 1);
    auto* rotuloMemo = rotulo("&Observações", Memo1);
    rotuloMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    campos->addWidget(rotuloMemo, 7, 0);
    campos->addWidget(Memo1, 7, 1, 1, 3);
    campos->setColumnStretch(1, 1);
    campos->setColumnStretch(3, 1);
    Corpo->addLayout(campos);
    // Tab follows the rows as they are seen.
    QWidget* ordem[] = {rgTipoDocumento, edSerie, edGrau1, edGrau2, edVias, AdrockDateTimeEdit3, edNumeroLacre,
                        edPlaca, edMeioTransporte, edtEstabelecimentoOrigem, EdtSif, Memo1};
    // Qt links two widgets per call, so the twelve controls are chained by eleven calls, each
    // starting where the previous one ended. A new control goes into the array at its place on the
    // screen.
    for (size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);

    RDprint1 = new dotmatrix::TRDprint(this);
    RDprint1->setObjectName(QStringLiteral("RDprint1"));
    RDprint1->Impressora = dotmatrix::Epson;
    RDprint1->Acentuacao = dotmatrix::SemAcento;
    // Starting page of 44 lines by 142 columns. defineFormulario adjusts it before each print, but
    // a certificate with no column count of its own still depends on the 142 set here.
    RDprint1->TamanhoQteLinhas = 44;
    RDprint1->TamanhoQteColunas = 142;
    RDprint1->TamanhoQteLPP = Seis;
    RDprint1->FonteTamanhoPadrao = S17cpp;
    RDprint1->UsaGerenciadorImpr = true;
    RDprint1->PortaComunicacao = QStringLiteral("LPT1");
    RDprint1->NumeroDeCopias = 1;
    RDprint1->OpcoesPreview.Preview = false;

    auto query = [](const char* nome, const QString& sql) {
        return new consultas::Consulta(QLatin1String(nome), sql);
    };
    // Starts with the text that includes DATA_EMISSAO; B_VisualizaClick puts in the other one for
    // the Tilgar guide. The three queries get no owner here, so the destructor deletes them.
    Q_Relatorio = query("Q_Relatorio", sqlRelatorio(false));
    // The NVL defaults of 1, 0 and 3 repeat the starting values of the edits below, so an empty
    // column and an absent row show the same series, degrees and copies.
    Q_Parametro_Impressao = query("Q_Parametro_Impressao",
                                  QStringLiteral("SELECT NVL(SERIE_CERTIFICADO, 1) SERIE, NVL(GRAUS_CERTIFICADO, 0) GRAUS,\n"
                                                 " NVL(VIAS_CERTIFICADO, 3) VIAS, INFORMAR_NUMERO_SIF\n"
                                                 "FROM PALUN_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"));
    Q_Verifica_Imprime_Dados = query("Q_Verifica_Imprime_Dados",
                                     QStringLiteral("SELECT IMPRIME_DADOS_CERTIFICADO FROM PALUN_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"));

    edSerie->setText(QStringLiteral("1"));
    edGrau1->setText(QStringLiteral("0"));
    // FormShow does not load this box, so the unit stays as written here until the user changes
    // it.
    edGrau2->setText(QStringLiteral("GRAUS"));
    edVias->setValue(3);
    // Both buttons share one handler, which compares Sender with B_Visualiza to choose between
    // preview and printing.
    B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
}

TF_Rel_Nota_Avulsa_Certificado_Inspecao::~TF_Rel_Nota_Avulsa_Certificado_Inspecao() {
    // Clears the global only if it points to this form, so destroying one dialog does not drop the
    // pointer to another.
    if (F_Rel_Nota_Avulsa_Certificado_Inspecao == this) F_Rel_Nota_Avulsa_Certificado_Inspecao = nullptr;
    delete Q_Relatorio;
    delete Q_Parametro_Impressao;
    delete Q_Verifica_Imprime_Dados;
}

// Builds the item query of one note in two levels. The inner SELECT adds up quantity and weight
// per product, description and unit; the outer one uses window functions to put the note range,
// the counts and the total weight on each row, so a routine can read them from whichever row is
// current. For several values it gives one text: notes 100 and 105 become "100 a 105", and
// differing consignees, destinations or addresses become DIVERSOS.
QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::sqlRelatorio(bool ximbela) {
    // For product 12 of an establishment with SIF 345 this column gives 12/345. It takes the place
    // of DATA_EMISSAO, so code that reads either column depends on which text is loaded.
    const QString sif = ximbela ? QStringLiteral(" I.SEQUENCIAL_PRODUTO || '/' || E.SIF CODIGO_PRODUTO_SIF,\n") : QString();
    const QString data = ximbela ? QString() : QStringLiteral(" N.DATA_EMISSAO,\n");
    // %1 and %2 add a column to the SELECT list and %3 must add the same expression to the GROUP
    // BY, or the database rejects the statement. The outer join to PRODUTO keeps items without a
    // product, which then show the item's own description and unit.
    return QStringLiteral(
               "SELECT G.*,\n"
               " MIN(G.NOTA_SAIDA) OVER () NOTA_INI, MAX(G.NOTA_SAIDA) OVER () NOTA_FIM,\n"
               " MIN(G.CONSIGNATARIO_GRUPO) OVER () CONSIGNATARIO_INI, MAX(G.CONSIGNATARIO_GRUPO) OVER () CONSIGNATARIO_FIM,\n"
               " MIN(G.DESTINO_GRUPO) OVER () DESTINO_INI, MAX(G.DESTINO_GRUPO) OVER () DESTINO_FIM,\n"
               " MIN(G.ENDERECO_GRUPO) OVER () ENDERECO_DESTINO_INI, MAX(G.ENDERECO_GRUPO) OVER () ENDERECO_DESTINO_FIM,\n"
               " COUNT(1) OVER () QUANTIDADE_TOTAL, SUM(G.PESO) OVER () PESO_TOTAL,\n"
               " CASE WHEN MIN(G.NOTA_SAIDA) OVER () = MAX(G.NOTA_SAIDA) OVER () THEN '' || MIN(G.NOTA_SAIDA) OVER ()\n"
               "      ELSE MIN(G.NOTA_SAIDA) OVER () || ' a ' || MAX(G.NOTA_SAIDA) OVER () END NOTAS,\n"
               " CASE WHEN MIN(G.CONSIGNATARIO_GRUPO) OVER () = MAX(G.CONSIGNATARIO_GRUPO) OVER () THEN G.CONSIGNATARIO_GRUPO ELSE 'DIVERSOS' END CONSIGNATARIO,\n"
               " CASE WHEN MIN(G.DESTINO_GRUPO) OVER () = MAX(G.DESTINO_GRUPO) OVER () THEN G.DESTINO_GRUPO ELSE 'DIVERSOS' END DESTINO,\n"
               " CASE WHEN MIN(G.ENDERECO_GRUPO) OVER () = MAX(G.ENDERECO_GRUPO) OVER () THEN G.ENDERECO_GRUPO ELSE 'DIVERSOS' END ENDERECO_DESTINO\n"
               "FROM (\n"
               "SELECT NVL(P.DESCRICAO_CERTIFICADO, I.DESCRICAO) DESCRICAO, I.UNIDADE VOLUME1,\n"
               " E.CIDADE || ' - ' || E.UF PONTO_EMBARQUE, E.CIDADE, E.ENDERECO ENDERECO_ORIGEM,\n"
               " E.RAZAO_SOCIAL REMETENTE, E.RAZAO_SOCIAL EMBARCADOR, E.RAZAO_SOCIAL ESTABELECIMENTO_ORIGEM,\n"
               " NVL((SELECT MAX(X.MARCA) FROM PALUN_MAT.ITEM_NOTA_SERVICO X WHERE X.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA), ' ') MARCA,\n"
               " CL.RAZAO_SOCIAL CONSIGNATARIO_GRUPO, CL.CIDADE || ' - ' || CL.UF DESTINO_GRUPO, CL.ENDERECO || ' ' || CL.NUMERO ENDERECO_GRUPO,\n"
               " SUM(I.QUANTIDADE) QUANTIDADE, SUM(I.PESO) PESO,\n"
               "%1%2"
               " P.ESPECIE_VOLUME VOLUME2, E.SIF, I.SEQUENCIAL_PRODUTO PRODUTO, N.NOTA_SAIDA,\n"
               " CASE WHEN I.SEQUENCIAL_PRODUTO IS NULL THEN I.UNIDADE ELSE P.ESPECIE_VOLUME END NATUREZA_VOLUME\n"
               "FROM PALUN_MAT.NOTA_SAIDA N\n"
               " INNER JOIN PALUN_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA\n"
               " INNER JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
               " INNER JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
               " LEFT OUTER JOIN PALUN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
               "WHERE N.SEQUENCIAL_NOTA_SAIDA = :NOTA_SAIDA AND N.SITUACAO = 'I'\n"
               "GROUP BY NVL(P.DESCRICAO_CERTIFICADO, I.DESCRICAO), I.UNIDADE, E.CIDADE, E.UF, E.ENDERECO, E.RAZAO_SOCIAL,\n"
               " CL.RAZAO_SOCIAL, CL.CIDADE, CL.UF, CL.ENDERECO, CL.NUMERO, P.ESPECIE_VOLUME, I.SEQUENCIAL_PRODUTO, N.NOTA_SAIDA,\n"
               " E.SIF, %3N.SEQUENCIAL_NOTA_SAIDA\n"
               ") G\n"
               "ORDER BY G.DESCRICAO")
        .arg(data, sif, ximbela ? QStringLiteral("I.SEQUENCIAL_PRODUTO || '/' || E.SIF, ") : QStringLiteral("N.DATA_EMISSAO, "));
}

// Fills the edits from the parameters of the note's company, so EmpresaNota must be set before the
// form is shown. The query is closed first because the parameter changes between shows.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::FormShow(QObject* Sender) {
    TF_Print_Form::FormShow(Sender);
    Q_Parametro_Impressao->Close();
    Q_Parametro_Impressao->ParamByName(QStringLiteral("EMPRESA")).setValue(EmpresaNota);
    Q_Parametro_Impressao->Open();
    // With no parameter row the constructor's values stay, and so does the visibility of the
    // S.I.F. box.
    if (Q_Parametro_Impressao->IsEmpty()) return;
    auto campo = [this](const char* c) -> const db::Field& { return Q_Parametro_Impressao->FieldByName(QLatin1String(c)); };
    edSerie->setText(campo("SERIE").AsString());
    edGrau1->setText(campo("GRAUS").AsString());
    edVias->setValue(int(campo("VIAS").AsInteger()));
    const bool informa = campo("INFORMAR_NUMERO_SIF").AsInteger() == 1;
    // Emptied before it may be hidden, because texto("ORIGEM") appends this text whether or not
    // the box is visible.
    EdtSif->Clear();
    EdtSif->setVisible(informa);
    LblSIF->setVisible(informa);
    if (informa) {
        // Suggests the number of the company EmpresaAtual() returns, while the parameters above go
        // by EmpresaNota. The user can still overwrite it; with no row the box stays empty.
        consultas::Consulta sif(QStringLiteral("SELECT SIF FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"));
        sif.ParamByName(QStringLiteral("EMPRESA")).setValue(EmpresaAtual());
        sif.Open();
        if (!sif.Eof()) EdtSif->setText(sif.Fields(0).AsString());
    }
}

// Handles both preview and print. The order is fixed: check the choice, load the items, size the
// page, open the printer object, run the routine, close it. A note without items stops before
// RDprint1 is opened.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_VisualizaClick(QObject* Sender) {
    const int tipo = rgTipoDocumento->ItemIndex();
    // The index is negative while no option is marked; the dialog then stays open for the user to
    // choose.
    if (tipo < 0) {
        ui::dialogs().MessageDlg(QStringLiteral("Informe o tipo de Documento para imprimir!"), ui::mtInformation, ui::mbOK);
        return;
    }
    // Read even when a certificate is chosen, since the choice of query text below depends on it.
    const QString guia = configuracao(QStringLiteral("imprime_guia_transito"));
    // Closed before its text and parameter change, so that Open runs the query again for this
    // note.
    Q_Relatorio->Close();
    if (guia == kGuiaTilgar) Q_Relatorio->SQL().setText(sqlRelatorio(true));
    Q_Relatorio->ParamByName(QStringLiteral("NOTA_SAIDA")).setValue(SequencialNotaSaida);
    Q_Relatorio->Open();
    if (Q_Relatorio->IsEmpty()) {
        ui::dialogs().MessageDlg(QStringLiteral("Não há produtos para imprimir!"), ui::mtError, ui::mbOK);
        // The lines below count on Abort() not returning, as they go straight on to print.
        core::Abort();
    }
    RDprint1->OpcoesPreview.Preview = Sender == B_Visualiza;
    if (tipo == 0) {
        // Must run before defineFormulario, which reads layout_comestivel to size the halvorin
        // page. For pradoven the page does not depend on it and the value is just left in the
        // member.
        if (guia == QLatin1String("ex_impressao_guia_transito_halvorin") || guia == QLatin1String("ex_impressao_guia_transito_pradoven"))
            layout_comestivel = VerificaProdutoComestivelNaoComestivel();
        defineFormulario(guia, true);
    } else {
        defineFormulario(configuracao(QStringLiteral("imprime_certificado_inspecao")), false);
    }
    // The page settings are in place before the document is opened. A routine that cannot be found
    // is reported inside executa and does not throw from there, so Fechar is still reached.
    RDprint1->Abrir();
    if (tipo == 0)
        ExecutaImpressaoGuiaTransito();
    else
        ExecutaImpressaoCertificado();
    RDprint1->Fechar();
}

// Sets lines, columns, pitch and font for the routine about to run. The names are compared
// exactly, and an unknown name is not an error here: it gets a default page, and executa decides
// whether the routine exists.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::defineFormulario(const QString& rotina, bool guia) {
    dotmatrix::TRDprint& rd = *RDprint1;
    if (guia) {
        // Undoes the size left by an earlier print, so a row that gives no lines or columns starts
        // from 44 by 136.
        rd.TamanhoQteLinhas = 44;
        rd.TamanhoQteColunas = 136;
        // The one guide whose page depends on the goods: with layout_comestivel equal to 1 it is
        // 63 lines by 140 columns at pitch Oito, otherwise 44 by 136 at pitch Seis.
        if (rotina == QLatin1String("ex_impressao_guia_transito_halvorin")) {
            const bool comestivel = layout_comestivel == 1;
            aplica(rd, {"", comestivel ? 63 : 44, comestivel ? 140 : 136, comestivel ? Oito : Seis, S17cpp});
            return;
        }
        // The loop goes on after a match, but the names in the table are distinct, so at most one
        // row is applied.
        for (const Formulario& f : kGuias)
            if (rotina == QLatin1String(f.nome)) aplica(rd, f);
        return;
    }
    for (const Formulario& f : kCertificados)
        if (rotina == QLatin1String(f.nome)) return aplica(rd, f);
    // Reached when no certificate row matches; the column count, pitch and font stay as they were.
    rd.TamanhoQteLinhas = 44;
}

// Looks the routine up again at each print, so a changed setting or registration takes effect
// without reopening the dialog. The column must be the one whose value was given to
// defineFormulario, or the page and the routine would not match.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::executa(const QString& coluna, const QString& mensagem) {
    try {
        const RotinaCertificado rotina = rotinaCertificado(configuracao(coluna));
        // Thrown into the handler just below, so an unregistered name and a routine that throws
        // this type itself end in the same message. The text given here is not shown.
        if (!rotina) throw core::ErroCarregandoDll(QStringLiteral("erro tratado"));
        // Points the global at this form in the same expression, so a routine that reads the
        // global and one that uses its argument see the same dialog.
        rotina(F_Rel_Nota_Avulsa_Certificado_Inspecao = this);
    } catch (const core::ErroCarregandoDll&) {
        ui::dialogs().MessageDlg(mensagem, ui::mtError, ui::mbOK);
    }
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ExecutaImpressaoCertificado() {
    executa(QStringLiteral("imprime_certificado_inspecao"),
            QStringLiteral("Não foi possível executar a impressão do(s) certificado(s) sanitário!"));
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ExecutaImpressaoGuiaTransito() {
    executa(QStringLiteral("imprime_guia_transito"), QStringLiteral("Não foi possível executar a impressão da(s) guia(s) de transito!"));
}

// Decides once whether the totals blocks print DIVERSOS. Consignatario_Ini and Destino_Ini must be
// filled before the first call, because later calls refresh the two _Fim members but keep the
// decision.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaDiversos() {
    Consignatario_Fim = Q_Relatorio->FieldByName(QStringLiteral("CONSIGNATARIO")).AsString();
    Destino_Fim = Q_Relatorio->FieldByName(QStringLiteral("DESTINO")).AsString();
    if (ChecouDiversos) return;
    // Both must differ. With ALFA and RIO at the start and DIVERSOS in both columns now, the
    // result is true; if just the destination has changed, it is false.
    ImprimeDiversos = Consignatario_Fim != Consignatario_Ini && Destino_Fim != Destino_Ini;
    ChecouDiversos = true;
}

// Puts one space in place of each CR or LF it reaches, so the length and the position of the other
// characters do not change: AB, CR, LF, CD becomes AB, two spaces, CD. The scan covers as many
// characters as the trimmed text has; the argument itself is not altered.
QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::RemoveChar(const QString& Line) {
    QString r = Line;
    const qsizetype n = std::min(Line.trimmed().size(), Line.size());
    for (qsizetype i = 0; i < n; ++i)
        if (r[i] == u'\r' || r[i] == u'\n') r[i] = u' ';
    return r;
}

// Gives the COMESTIVEL value of the note's products, with null read as 0. It searches by
// NotaSaida, while Q_Relatorio uses SequencialNotaSaida, so the caller has to fill both members.
int TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaProdutoComestivelNaoComestivel() {
    consultas::Consulta q(QStringLiteral("SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL\n"
                                   "FROM PALUN_MAT.NOTA_SAIDA N\n"
                                   " INNER JOIN PALUN_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA\n"
                                   " INNER JOIN PALUN_VEN.PRODUTO PROD ON PROD.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                                   "WHERE N.NOTA_SAIDA = :NOTA"));
    q.ParamByName(QStringLiteral("NOTA")).setValue(NotaSaida);
    q.Open();
    // The inner join drops items without a product, so a note made up of such items passes the
    // check in B_VisualizaClick and stops here.
    if (q.Eof()) {
        ui::dialogs().MessageDlg(QStringLiteral("Não há produtos para imprimir!"), ui::mtError, ui::mbOK);
        core::Abort();
    }
    return int(q.Fields(0).AsInteger());
}

// ---- totals blocks ----

bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::imprimeDados() const {
    // Runs the query on each call, which is why the totals blocks keep the answer in a local
    // variable. A company without a parameter row counts as no.
    Q_Verifica_Imprime_Dados->Close();
    Q_Verifica_Imprime_Dados->ParamByName(QStringLiteral("EMPRESA")).setValue(EmpresaNota);
    Q_Verifica_Imprime_Dados->Open();
    return !Q_Verifica_Imprime_Dados->Eof() && Q_Verifica_Imprime_Dados->Fields(0).AsInteger() == 1;
}

// Turns a name into the text to print. The special names are tested first and anything else is
// read as a column of Q_Relatorio, which must then be open on a row.
QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::texto(const char* campo) const {
    const QString c = QLatin1String(campo);
    // PESO and QUANTIDADE are also columns of the query, but here they give the totals held in the
    // form. They are right-aligned to 15 and 10 characters so that the digits line up.
    if (c == u"PESO") return AlinhaDireita(core::FormatFloat(QStringLiteral(",0.000"), Total_Peso), 15);
    if (c == u"QUANTIDADE") return AlinhaDireita(core::FormatFloat(QStringLiteral(",0.00"), Total_Quantidade), 10);
    if (c == u"GRAUS") return edGrau1->Text() + u' ' + edGrau2->Text();
    if (c == u"SERIE") return edSerie->Text();
    if (c == u"HORA") return AdrockDateTimeEdit3->Text();
    if (c == u"LACRE") return edNumeroLacre->Text();
    // Two digits with a leading zero: 3 copies print as 03.
    if (c == u"VIAS") return core::FormatFloat(QStringLiteral("00"), edVias->Value());
    if (c == u"INSPECAO")
        return QStringLiteral("S.I.F. ") + core::Settings().value(QStringLiteral("Impressao/Certificado/SIF")).toString();
    if (c == u"ORIGEM")
        return Q_Relatorio->FieldByName(QStringLiteral("ESTABELECIMENTO_ORIGEM")).AsString() + QStringLiteral("- S.I.F ") + EdtSif->Text();
    return Q_Relatorio->FieldByName(c).AsString();
}

// Col is added to the column here and in impData and impCidade, so changing that one member moves
// a whole block sideways. A direct call to ImpF has to add it too.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::imp(int linha, int coluna, const QString& t) {
    RDprint1->ImpF(linha, coluna + Col, t, dotmatrix::comp17, 0);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::impData(int linha, int dia, int mes, int ano, bool anoCurto,
                                                      std::optional<core::TDateTime> data) {
    // The date is taken once and used for day, month and year, so the three parts agree even
    // around midnight. Note that value_or evaluates serverNow() even when a date was passed.
    const core::TDateTime d = data.value_or(db::serverNow());
    int a = 0, m = 0, n = 0;
    // Just the month is used from this call, because it is printed by name; day and year are
    // formatted from d.
    core::DecodeDate(d, a, m, n);
    RDprint1->ImpF(linha, dia + Col, core::FormatDateTime(QStringLiteral("DD"), d), dotmatrix::normal, 0);
    RDprint1->ImpF(linha, mes + Col, NomeMes(m), dotmatrix::normal, 0);
    // The short form prints 24 for 2024.
    RDprint1->ImpF(linha, ano + Col, core::FormatDateTime(anoCurto ? QStringLiteral("YY") : QStringLiteral("YYYY"), d), dotmatrix::normal, 0);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::impCidade(int linha, int coluna) {
    // Right alignment makes the comma fall in the same column for shorter names: a city of 10
    // letters gets 14 spaces before it, and the comma follows at the 25th position.
    RDprint1->ImpF(linha, coluna + Col, AlinhaDireita(texto("CIDADE"), 24) + u',', dotmatrix::normal, 0);
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::consignatario() const {
    // Depends on the decision made by VerificaDiversos, so that has to be called before the totals
    // are printed.
    return ImprimeDiversos ? QStringLiteral("DIVERSOS") : Consignatario_Ini;
}

QString TF_Rel_Nota_Avulsa_Certificado_Inspecao::transporte(bool dados) const {
    return dados ? QStringLiteral("Rodoviário - ") + edMeioTransporte->Text() : edMeioTransporte->Text();
}

// Certificate totals at fixed positions. c selects the columns of the METODO_C arrangement and d
// adds the firm's data; the two settings are independent, so a change has to be checked in all
// four combinations.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitario() {
    const bool c = configuracao(QStringLiteral("calculo_faturamento")) == QLatin1String("METODO_C");
    const bool d = imprimeDados();
    imp(23, c ? 24 : 32, texto("NOTAS"));
    imp(23, c ? 44 : 60, texto("SERIE"));
    imp(23, c ? 66 : 76, texto("PESO"));
    imp(23, c ? 87 : 97, texto("QUANTIDADE"));
    imp(23, c ? 103 : 113, texto("GRAUS"));
    if (c) {
        imp(26, 31, texto("PONTO_EMBARQUE"));
        imp(26, 95, texto("REMETENTE"));
        imp(28, 97, texto("EMBARCADOR"));
    }
    if (d) {
        imp(26, 37, CidadeFirma);
        imp(26, 103, NomeFirma);
    }
    imp(27, c ? 25 : 33, QStringLiteral("XIMBELA"));
    // The word and the name have different positions, (27, 89) and (27, 99) under METODO_C, (27,
    // 103) and (26, 95) otherwise, which is why consignatario() is not used here.
    if (ImprimeDiversos)
        imp(27, c ? 89 : 103, QStringLiteral("DIVERSOS"));
    else
        imp(c ? 27 : 26, c ? 99 : 95, Consignatario_Ini);
    if (d) {
        imp(28, 47, texto("INSPECAO"));
        imp(28, 103, NomeFirma);
    }
    // The firm's data setting wins over the calculation method: column 39 when it is on, otherwise
    // 28 for METODO_C and 35 for the rest.
    imp(29, d ? 39 : (c ? 28 : 35), transporte(d));
    if (ImprimeDiversos)
        imp(29, 96, QStringLiteral("DIVERSOS"));
    else
        imp(29, c ? 92 : 96, texto("DESTINO"));
    imp(30, c ? 38 : 47, texto("HORA"));
    imp(30, c ? 89 : 100, texto("LACRE"));
    imp(31, c ? 79 : 87, texto("VIAS"));
    if (c)
        impData(34, 87, 97, 122);
    else
        impData(34, 94, 106, 135);
}

// One arrangement for both calculation methods, and without weight and quantity totals. The firm's
// data setting changes the text on rows 43 and 44 but not their positions.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitarioQuendaria() {
    const bool d = imprimeDados();
    imp(38, 25, texto("NOTAS"));
    imp(38, 83, texto("SERIE"));
    imp(38, 135, texto("GRAUS"));
    imp(41, 34, texto("PONTO_EMBARQUE"));
    imp(41, 101, texto("REMETENTE"));
    imp(42, 103, consignatario());
    // Inspection number with firm name, or the establishment with the typed S.I.F.; the two share
    // one position, so just one is written.
    imp(43, 41, d ? texto("INSPECAO") + u' ' + NomeFirma : texto("ORIGEM"));
    imp(43, 100, texto("EMBARCADOR"));
    imp(44, 33, transporte(d));
    imp(44, 98, ImprimeDiversos ? QStringLiteral("DIVERSOS") : texto("DESTINO"));
    imp(45, 48, texto("HORA"));
    imp(46, 30, texto("LACRE"));
    imp(47, 99, texto("VIAS"));
    impCidade(51, 68);
    impData(51, 114, 125, 151);
}

// The guide shares the certificate's block, so a change there moves both documents.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoQuendaria() { ImprimeTotaisCertificadoSanitarioQuendaria(); }

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoXimbela() {
    const bool c = configuracao(QStringLiteral("calculo_faturamento")) == QLatin1String("METODO_C");
    const bool d = imprimeDados();
    // The row is picked by c, false being 0 and true 1, and the column by the index in campos:
    // PESO, index 2, goes to 76 normally and to 71 under METODO_C. Both arrays must keep the same
    // order.
    const int colunas[2][5] = {{32, 60, 76, 97, 113}, {25, 55, 71, 92, 107}};
    const char* campos[] = {"NOTAS", "SERIE", "PESO", "QUANTIDADE", "GRAUS"};
    for (int i = 0; i < 5; ++i) imp(23, colunas[c][i], texto(campos[i]));
    if (c) {
        imp(24, 31, texto("PONTO_EMBARQUE"));
        imp(24, 95, texto("REMETENTE"));
        imp(26, 97, texto("EMBARCADOR"));
        imp(26, 41, texto("ORIGEM"));
    }
    if (d) {
        imp(26, 37, CidadeFirma);
        imp(26, 103, NomeFirma);
    }
    // Under METODO_C these lines sit two rows higher: 27 becomes 25 here, and further down 30
    // becomes 28 and 31 becomes 29.
    imp(c ? 25 : 27, c ? 28 : 33, QStringLiteral("XIMBELA"));
    imp(c ? 25 : 27, c ? 98 : 103, consignatario());
    if (d) {
        imp(28, 47, texto("INSPECAO"));
        imp(28, 103, NomeFirma);
    }
    if (d)
        imp(29, 39, transporte(true));
    else
        imp(c ? 27 : 28, c ? 30 : 35, transporte(false));
    if (ImprimeDiversos)
        imp(27, 92, QStringLiteral("DIVERSOS"));
    else
        imp(c ? 27 : 29, c ? 92 : 96, texto("DESTINO"));
    imp(c ? 28 : 30, c ? 40 : 47, texto("HORA"));
    imp(c ? 28 : 30, c ? 96 : 100, texto("LACRE"));
    imp(c ? 29 : 31, c ? 80 : 87, texto("VIAS"));
    // The city is printed before the date just in the METODO_C arrangement, where the date is also
    // two rows higher.
    if (c) {
        impCidade(32, 25);
        impData(32, 77, 95, 126);
    } else {
        impData(34, 94, 106, 135);
    }
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoXimbelaRubenca() {
    const bool c = configuracao(QStringLiteral("calculo_faturamento")) == QLatin1String("METODO_C");
    const bool d = imprimeDados();
    const int colunas[2][5] = {{25, 28, 92, 92, 107}, {25, 55, 71, 92, 107}};
    const char* campos[] = {"NOTAS", "SERIE", "PESO", "QUANTIDADE", "GRAUS"};
    for (int i = 0; i < 5; ++i) imp(24, colunas[c][i], texto(campos[i]));
    if (c) {
        imp(26, 26, texto("PONTO_EMBARQUE"));
        imp(26, 87, texto("REMETENTE"));
        // Cut to 35 characters, so with Col at 0 the text from column 87 ends at column 121 at the
        // latest.
        imp(28, 87, texto("EMBARCADOR").left(35));
        imp(28, 27, texto("ORIGEM"));
    }
    if (d) imp(28, 37, CidadeFirma);
    imp(27, 26, QStringLiteral("XIMBELA"));
    // The column depends on which text consignatario() returns: 90 for DIVERSOS, 87 for a name.
    imp(27, ImprimeDiversos ? 90 : 87, consignatario());
    if (d) imp(28, 103, NomeFirma.left(35));
    imp(29, 26, transporte(d));
    imp(29, 87, ImprimeDiversos ? QStringLiteral("DIVERSOS") : texto("DESTINO"));
    imp(30, c ? 30 : 50, texto("HORA"));
    imp(30, 87, texto("LACRE"));
    imp(31, c ? 56 : 60, texto("VIAS"));
    if (c) {
        impCidade(34, 23);
        // The final true asks for the two-digit year; the other branch prints four digits.
        impData(34, 70, 93, 117, true);
    } else {
        impData(34, 75, 95, 120);
    }
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoSoltarema() {
    const bool d = imprimeDados();
    const int colunas[5] = {25, 55, 71, 89, 107};
    const char* campos[] = {"NOTAS", "SERIE", "PESO", "QUANTIDADE", "GRAUS"};
    for (int i = 0; i < 5; ++i) imp(24, colunas[i], texto(campos[i]));
    imp(27, 28, texto("PONTO_EMBARQUE"));
    imp(27, 88, texto("REMETENTE"));
    imp(29, 90, texto("EMBARCADOR"));
    // What the user typed as the establishment replaces the query's text, including the S.I.F.
    // that texto("ORIGEM") would append.
    imp(29, 36, edtEstabelecimentoOrigem->Text().isEmpty() ? texto("ORIGEM") : edtEstabelecimentoOrigem->Text());
    if (d) {
        imp(29, 37, CidadeFirma);
        imp(29, 103, NomeFirma);
    }
    // Uses a settings key of its own, apart from the one texto("INSPECAO") reads.
    imp(28, 26, QStringLiteral("SOLTAREMA - S.I.F.: ") + core::Settings().value(QStringLiteral("Impressao/Certificado/SIFSoltarema")).toString());
    imp(28, 90, consignatario());
    if (d) {
        imp(29, 47, texto("INSPECAO"));
        imp(29, 103, NomeFirma);
    }
    imp(30, d ? 39 : 27, transporte(d));
    imp(30, 87, ImprimeDiversos ? QStringLiteral("DIVERSOS") : texto("DESTINO"));
    imp(31, 38, texto("HORA"));
    imp(31, 89, texto("LACRE"));
    imp(32, 78, texto("VIAS"));
    impCidade(35, 28);
    // Prints the note's issue date instead of the server's current date. The column exists just in
    // the text built by sqlRelatorio(false).
    impData(35, 73, 96, 121, false, Q_Relatorio->FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime());
}

namespace {

// The document manager shows the dialog for each selected note, then releases it.
const bool kCertificadoDoGerenciador = (DefineMostraCertificado([](const TNotaCertificado& nota) {
                                            // The handler is registered while the constant is
                                            // being initialised; the constant's value serves no
                                            // other purpose. One dialog is created per call, so no
                                            // typed value carries over from one note to the next.
                                            auto* f = ui::CreateForm<TF_Rel_Nota_Avulsa_Certificado_Inspecao>();
                                            F_Rel_Nota_Avulsa_Certificado_Inspecao = f;
                                            // Its destructor runs on a normal return and when
                                            // ShowModal throws. It clears the global before
                                            // freeing the form, so the pointer is not left on a
                                            // freed object.
                                            struct Libera {
                                                TF_Rel_Nota_Avulsa_Certificado_Inspecao* f;
                                                ~Libera() {
                                                    if (F_Rel_Nota_Avulsa_Certificado_Inspecao == f) F_Rel_Nota_Avulsa_Certificado_Inspecao = nullptr;
                                                    ui::Free(f);
                                                }
                                            } libera{f};
                                            // Filled before ShowModal because FormShow already
                                            // needs EmpresaNota, and the click handler needs the
                                            // two note numbers.
                                            f->SequencialNotaSaida = nota.SequencialNotaSaida;
                                            f->NotaSaida = nota.NotaSaida;
                                            f->EmpresaNota = nota.EmpresaNota;
                                            f->CidadeFirma = nota.CidadeFirma;
                                            f->NomeFirma = nota.NomeFirma;
                                            f->ShowModal();
                                        }),
                                        true);

}  // namespace
