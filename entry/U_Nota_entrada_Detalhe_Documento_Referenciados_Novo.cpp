// The dialog of one document a purchase invoice refers to.
#include "entry/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <cmath>

using namespace apoio_formulario;

// Neither the constructor nor the destructor touches this pointer, so whoever creates or destroys
// the dialog has to keep it in step with the dialog's lifetime.
TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo* F_Nota_entrada_Detalhe_Documento_Referenciados_Novo = nullptr;

namespace {

// The header row of the invoice being edited, reached through the global detail form. There is no
// null check, so that form must exist and have its MainTable set before any method here that reads
// the header runs.
db::Query& nota() { return *F_Nota_Entrada_Detalhe_Novo->MainTable; }
// Reads a column of the invoice header, while campo() reads a column of the document row. Some
// names, such as CODIGO_FORNECEDOR and SEQUENCIAL_NOTA_ENTRADA, are asked of both, so mixing up
// the two helpers compiles and quietly gives the wrong value.
db::Field& cabecalho(const char* coluna) { return nota().FieldByName(QLatin1String(coluna)); }

// A number of the row or the invoice as the whole number a search statement carries.
QString inteiroDocumento(const db::Field& f) { return QString::number(static_cast<qint64>(std::llround(Numero(f)))); }
// Rounds to the nearest integer instead of cutting off, so a key held as 1234.9999999 becomes
// "1235". Going through qint64 also keeps the text free of exponents: formatting the double
// 1500000 directly would give "1.5e+06".
QString inteiroDocumento(double v) { return QString::number(static_cast<qint64>(std::llround(v))); }

// The outgoing invoices offered: those of the loading list given (by its master or its own), or
// those whose loading list the supplier's carrier carried or that go to a client of the supplier.
QString condicaoNotasSaida(const QString& fornecedor, const QString& romaneio) {
    // Both columns are needed because a list may hang under a master. If list 50 has master 40, a
    // search for 40 finds its invoices through the NVL, and a search for 50 finds them through the
    // invoice's own column. Both %1 marks take the same text, which may be a number or a bind
    // name.
    if (!romaneio.isEmpty())
        return QStringLiteral("(NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = %1 OR N.SEQUENCIAL_ROMANEIO = %1)").arg(romaneio);
    // The three routes sit in one pair of parentheses because callers append this text after an
    // AND. The last route compares the client code itself, but just for clients whose entity has
    // no supplier record. Without that test client 120 would be taken for supplier 120, although
    // the two codes come from different tables.
    return QStringLiteral(
               "(R.SEQUENCIAL_TRANSPORTADORA IN (SELECT T.SEQUENCIAL_TRANSPORTADORA FROM PALUN_VEN.TRANSPORTADORA T "
               "JOIN PALUN_MAT.FORNECEDOR FT ON FT.ID_ENTIDADE = T.ID_ENTIDADE WHERE FT.CODIGO_FORNECEDOR = %1) "
               "OR EXISTS (SELECT 1 FROM PALUN_MAT.FORNECEDOR FC WHERE FC.ID_ENTIDADE = C.ID_ENTIDADE AND FC.CODIGO_FORNECEDOR = %1) "
               "OR (C.CODIGO_CLIENTE = %1 AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.FORNECEDOR FC WHERE FC.ID_ENTIDADE = C.ID_ENTIDADE)))")
        .arg(fornecedor);
}

// Shared by the search and by the lookup of a typed number, with the aliases N, C and R that
// condicaoNotasSaida relies on. The LEFT JOIN keeps invoices that have no loading list. The
// leading and trailing spaces matter, since column lists and further clauses are glued directly to
// it.
const char* const kNotasSaida =
    " FROM PALUN_MAT.NOTA_SAIDA N JOIN PALUN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
    "LEFT JOIN PALUN_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO ";

// The CT-e documents in which the entity takes part, authorised and named by no other invoice.
QString condicaoCTe(const QString& entidade, const QString& nota) {
    // Both arguments are pasted in as text: the search passes numbers, the exit handler passes
    // bind names. Testing the entity with IN gives one row for a CT-e even when the entity plays
    // two roles in it. The "<> %2" leaves a CT-e already named by this same invoice selectable.
    return QStringLiteral(
               " FROM PALUN_FIS.CTE CT JOIN PALUN_VEN.ENTIDADE F ON F.ID_ENTIDADE = %1 AND F.ID_ENTIDADE IN (CT.EMITENTE_ID_ENTIDADE, "
               "CT.REMETENTE_ID_ENTIDADE, CT.DESTINATARIO_ID_ENTIDADE, CT.TOMADOR_ID_ENTIDADE, CT.EXPEDIDOR_ID_ENTIDADE) "
               "WHERE CT.SITUACAO = 'A' AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS ED WHERE ED.ID_CTE = CT.ID_CTE "
               "AND ED.SEQUENCIAL_NOTA_ENTRADA <> %2)")
        .arg(entidade, nota);
}

// The purchase invoices of clients and of suppliers, each kept by the condition on its party
// ("@" in the columns and the condition stands for the party's alias).
QString notasEntrada(const QString& colunas, const QString& condicao) {
    // Every "@" in the finished halves is replaced, so neither argument may contain that character
    // for another purpose. For example "@.CGC = :cgc" becomes "C.CGC = :cgc" in the client half
    // and "F.CGC = :cgc" in the supplier half.
    const QString metade = QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM PALUN_MAT.NOTA_ENTRADA N JOIN ");
    QString cliente = metade + QStringLiteral("PALUN_FIN.CLIENTE @ ON @.CODIGO_CLIENTE = N.CODIGO_CLIENTE WHERE ") + condicao;
    QString fornecedor = metade + QStringLiteral("PALUN_MAT.FORNECEDOR @ ON @.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR WHERE ") + condicao;
    // The column titles of the whole result come from the client half, because it stands first in
    // the UNION. The UNION also drops rows that are identical in both halves.
    return cliente.replace(QLatin1Char('@'), QLatin1Char('C')) + QStringLiteral(" UNION ") + fornecedor.replace(QLatin1Char('@'), QLatin1Char('F'));
}

// FROM and WHERE of the rancher lookup; it starts with a space so that a column list can be put in
// front. Despite its name, :codigo_entidade is compared with the code of the entity type, and the
// code the user typed goes into :codigo_pecuarista.
const QString kRancheiro = QStringLiteral(
    " FROM PALUN_VEN.RELACIONAMENTO_ENTIDADE R, PALUN_VEN.ENTIDADE E, PALUN_VEN.TIPO_ENTIDADE T WHERE T.CODIGO_TIPO_ENTIDADE = "
    ":codigo_entidade AND T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE AND R.ID_ENTIDADE = E.ID_ENTIDADE AND E.CODIGO_ENTIDADE = "
    ":codigo_pecuarista");

}  // namespace

// Builds the five pages, then the queries, then connects the handlers. The controls get field
// names here but no data: they stay unbound until LigaDados supplies the sources. Pages are shown
// and fields enabled in FormShow, according to the kind of the invoice.
TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_Nota_entrada_Detalhe_Documento_Referenciados_Novo")) {
    setCaption(QStringLiteral("Detalhes Documentos Relacionados"));
    pc_Notas = new ui::PageControl(this, QStringLiteral("pc_Notas"));
    Corpo->addWidget(pc_Notas, 1);

    // These three are the position at which the helpers below build, and the helpers capture them
    // by reference. novaPagina sets them, so it must run before the other helpers: until then g is
    // null. Each later call adds to the page opened last.
    QGridLayout* g = nullptr;
    QWidget* pagina = nullptr;
    int linhaAtual = 0;
    // Takes the member pointer by reference, so opening a page also fills the member that FormShow
    // uses later. Column 3 takes the spare width, which keeps labels and edits packed to the left.
    auto novaPagina = [&](ui::TabSheet*& aba, const char* nome, const char* titulo) {
        aba = new ui::TabSheet(pc_Notas, QLatin1String(nome), QString::fromUtf8(titulo));
        pagina = aba;
        g = new QGridLayout(aba);
        g->setContentsMargins(8, 8, 8, 8);
        g->setColumnStretch(3, 1);
        linhaAtual = 0;
    };
    auto rotulo = [&](const char* texto) { g->addWidget(new ui::Label(pagina, {}, QString::fromUtf8(texto)), linhaAtual, 0); };
    // Creates the edit but does not place it; the caller has to hand the result to linha or to the
    // grid. A width of 0 leaves the size to the layout. Read-only edits also leave the tab order
    // and take the menu colour, as they show values the lookups fill in.
    auto edit = [&](const char* nome, const char* campo, int largura, bool leitura = false) {
        auto* e = new ui::DBEdit(pagina, QLatin1String(nome));
        e->setDataField(QLatin1String(campo));
        if (largura) e->setFixedWidth(largura);
        if (leitura) {
            e->setReadOnly(true);
            e->setTabStop(false);
            e->setColor(ui::clMenu);
        }
        return e;
    };
    auto texto = [&](const char* nome, const char* campo) {
        auto* t = new ui::DBText(pagina, QLatin1String(nome));
        t->setDataField(QLatin1String(campo));
        t->setMinimumWidth(200);
        return t;
    };
    // Registers the button with its edit as the search button, so the edit must have been created
    // first. Its click handler is connected near the end of the constructor.
    auto botao = [&](const char* nome, ui::DBEdit* e) {
        auto* b = new ui::SpeedButton(pagina, QLatin1String(nome), QStringLiteral("..."));
        b->setHint(QStringLiteral("Pesquisa (F3)"));
        e->setSearchButton(b);
        return b;
    };
    // One row: the label, then the widgets from column 1 on.
    auto linha = [&](const char* titulo, std::initializer_list<QWidget*> ws) {
        // The label has to go in before the layout: both use linhaAtual, and addLayout moves it on
        // to the next row. The widgets span columns 1 to 3, and the stretch at the end keeps them
        // from being pulled apart.
        rotulo(titulo);
        auto* l = new QHBoxLayout;
        for (QWidget* w : ws) l->addWidget(w);
        l->addStretch(1);
        g->addLayout(l, linhaAtual++, 1, 1, 3);
    };
    auto empresa = [&]() {
        // The page's object name is appended so that the company text has its own name on each
        // page that shows it. Its field, RAZAO_SOCIAL_EMPRESA, belongs to the invoice and not to
        // the document row; LigaDados recognises it by that name.
        auto* t = new ui::DBText(pagina, QStringLiteral("txtEmpresa") + pagina->objectName());
        t->setDataField(QStringLiteral("RAZAO_SOCIAL_EMPRESA"));
        t->setMinimumWidth(300);
        linha("Empresa", {t});
    };
    // Gives the spare height to the first unused row, so the rows above stay together at the top.
    // It has to be the last call for a page, because it uses the row number reached so far.
    auto fim = [&]() { g->setRowStretch(linhaAtual, 1); };

    novaPagina(ts_nota_entrada, "ts_nota_entrada", "Nota Entrada");
    empresa();
    // On this page CODIGO_FORNECEDOR holds the party's CNPJ, not a code: the search returns the
    // CNPJ and the exit handler looks it up in the cgc columns. On the cattle page the same column
    // holds the supplier's code, one reason for clearing it when the page changes.
    edt_fornecedor_cliente_ne = edit("edt_fornecedor_cliente_ne", "CODIGO_FORNECEDOR", 130);
    b_fornecedor_cliente_ne = botao("b_fornecedor_cliente_ne", edt_fornecedor_cliente_ne);
    txt_fornecedor_cliente_ne = texto("txt_fornecedor_cliente_ne", "CLIENTE_FORNECEDOR");
    linha("Fornecedor/Cliente", {edt_fornecedor_cliente_ne, b_fornecedor_cliente_ne, txt_fornecedor_cliente_ne});
    edt_numero_nota_ne = edit("edt_numero_nota_ne", "NUMERO_DOCUMENTO", 110);
    b_numero_nota_ne = botao("b_numero_nota_ne", edt_numero_nota_ne);
    linha("Nº Nota", {edt_numero_nota_ne, b_numero_nota_ne});
    edt_serie_ne = edit("edt_serie_ne", "SERIE", 60, true);
    edt_especie_ne = edit("edt_especie_ne", "ESPECIE", 60, true);
    linha("Série", {edt_serie_ne, new ui::Label(pagina, {}, QString::fromUtf8("Espécie")), edt_especie_ne});
    DBEditChaveAcessoNE = edit("DBEditChaveAcessoNE", "CHAVE_ACESSO", 360, true);
    linha("Chave de Acesso", {DBEditChaveAcessoNE});
    DBEditDataEntradaNE = edit("DBEditDataEntradaNE", "DATA_ENTRADA", 100, true);
    linha("Data Entrada", {DBEditDataEntradaNE});
    // Placed by hand instead of through linha, because linha keeps no pointer to its label and
    // FormShow has to hide the label together with the edit.
    lblValorRateio = new ui::Label(pagina, QStringLiteral("lblValorRateio"), QStringLiteral("Valor Rateio"));
    g->addWidget(lblValorRateio, linhaAtual, 0);
    DBEditValorRateio = edit("DBEditValorRateio", "VALOR_RATEIO", 110);
    g->addWidget(DBEditValorRateio, linhaAtual++, 1);
    fim();

    novaPagina(ts_nota_saida, "ts_nota_saida", "Nota Saída");
    empresa();
    edt_romaneio_ns = edit("edt_romaneio_ns", "SEQUENCIAL_ROMANEIO", 110);
    b_romaneio_ns = botao("b_romaneio_ns", edt_romaneio_ns);
    linha("Romaneio", {edt_romaneio_ns, b_romaneio_ns});
    edt_numero_nota_ns = edit("edt_numero_nota_ns", "NUMERO_DOCUMENTO", 110);
    b_numero_nota_ns = botao("b_numero_nota_ns", edt_numero_nota_ns);
    txt_numero_documento_ns = texto("txt_numero_documento_ns", "CLIENTE_FORNECEDOR");
    linha("Nº Nota", {edt_numero_nota_ns, b_numero_nota_ns, txt_numero_documento_ns});
    edt_serie_ns = edit("edt_serie_ns", "SERIE", 60, true);
    edt_especie_ns = edit("edt_especie_ns", "ESPECIE", 60, true);
    linha("Série", {edt_serie_ns, new ui::Label(pagina, {}, QString::fromUtf8("Espécie")), edt_especie_ns});
    dbeditChaveAcessoNS = edit("dbeditChaveAcessoNS", "CHAVE_ACESSO", 360, true);
    linha("Chave de Acesso", {dbeditChaveAcessoNS});
    fim();

    novaPagina(TabNFP, "TabNFP", "Recebimento de Gado");
    empresa();
    edtforn = edit("edtforn", "CODIGO_FORNECEDOR", 90);
    B_FORN = botao("B_FORN", edtforn);
    txtDescricaoFornecedor = texto("txtDescricaoFornecedor", "DESCRICAO_FORNECEDOR");
    linha("Fornecedor", {edtforn, B_FORN, txtDescricaoFornecedor});
    EDTnfp = edit("EDTnfp", "ID_NOTA_FISCAL_PRODUTOR", 90);
    BT_NFP = botao("BT_NFP", EDTnfp);
    txtDescricaoNota = texto("txtDescricaoNota", "DESCRICAO_NOTA");
    linha("Nota", {EDTnfp, BT_NFP, txtDescricaoNota});
    edtRecebimento = edit("edtRecebimento", "ID_RECEBIMENTO_GADO", 90);
    b_recebimento = botao("b_recebimento", edtRecebimento);
    txtValorFrete = texto("txtValorFrete", "VALOR_FRETE");
    linha("Recebimento", {edtRecebimento, b_recebimento, txtValorFrete});
    edtSerie = edit("edtSerie", "SERIE", 60, true);
    Editvalor = edit("Editvalor", "VALOR_TOTAL", 110, true);
    linha("Série", {edtSerie, new ui::Label(pagina, {}, QStringLiteral("Valor")), Editvalor});
    fim();

    novaPagina(TabNP, "TabNP", "Nota Fiscal Produtor");
    // The list of this combo is connected further down, once its query and data source exist.
    DBLookupComboBox1 = new ui::DBLookupComboBox(pagina, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setDataField(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL"));
    DBLookupComboBox1->setFixedWidth(260);
    linha("Modelo Documento Fiscal", {DBLookupComboBox1});
    DBComboBox1 = new ui::DBComboBox(pagina, QStringLiteral("DBComboBox1"));
    DBComboBox1->setDataField(QStringLiteral("ESPECIE"));
    DBComboBox1->setItems({QStringLiteral("NF"), QStringLiteral("NFe"), QStringLiteral("NFP")});
    // Locked because the species follows from the document model: FormShow and
    // DBLookupComboBox1CloseUp write it into the field.
    DBComboBox1->setEnabled(false);
    linha("Espécie", {DBComboBox1});
    DBEdit10ChaveAcesso = edit("DBEdit10ChaveAcesso", "CHAVE_ACESSO", 360);
    linha("Chave de Acesso", {DBEdit10ChaveAcesso});
    DBEdit1 = edit("DBEdit1", "NUMERO_DOCUMENTO", 110);
    DBEdit1->setMaxLength(9);
    DBEdit8 = edit("DBEdit8", "SERIE", 60);
    DBEdit8->setCharCase(ui::TEditCharCase::ecUpperCase);
    linha(" Número", {DBEdit1, new ui::Label(pagina, {}, QStringLiteral("Série / Sub-Série")), DBEdit8});
    DBEdit2 = edit("DBEdit2", "CODIGO_ENTIDADE", 90);
    SpeedButton3 = botao("SpeedButton3", DBEdit2);
    SpeedButton3->setHint(QStringLiteral("Pesquisa Proprietários"));
    DBText1 = texto("DBText1", "CLIENTE_FORNECEDOR");
    linha("Pecuarista", {DBEdit2, SpeedButton3, DBText1});
    DBEdit3 = edit("DBEdit3", "NP_ID_PROPRIEDADE_RURAL", 90);
    SpeedButton12 = botao("SpeedButton12", DBEdit3);
    SpeedButton12->setHint(QStringLiteral("Pesquisa Propriedades Rurais"));
    DBText2 = texto("DBText2", "DESC_PROPRIEDADE_RURAL");
    linha("Propriedade Rural", {DBEdit3, SpeedButton12, DBText2});
    AdrockDBDateTimeEdit2 = new ui::DBDateEdit(pagina, QStringLiteral("AdrockDBDateTimeEdit2"));
    AdrockDBDateTimeEdit2->setDataField(QStringLiteral("DATA_EMISSAO"));
    AdrockDBDateTimeEdit2->setFixedWidth(110);
    linha("Data Emissão", {AdrockDBDateTimeEdit2});
    fim();

    novaPagina(TabCTe, "TabCTe", "CT-e");
    // The edit is bound to ID_CTE, the key of the CT-e, and not to its printed number. The exit
    // handler copies the printed number into NUMERO_DOCUMENTO.
    edtNumeroCTe = edit("edtNumeroCTe", "ID_CTE", 90);
    spbBuscaCTe = botao("spbBuscaCTe", edtNumeroCTe);
    linha("CT-e", {edtNumeroCTe, spbBuscaCTe});
    edtEspecieCTe = edit("edtEspecieCTe", "ESPECIE", 60, true);
    edtSerieCTe = edit("edtSerieCTe", "SERIE", 60, true);
    linha("Espécie", {edtEspecieCTe, new ui::Label(pagina, {}, QString::fromUtf8("Série")), edtSerieCTe});
    edtChaveAcessoCTe = edit("edtChaveAcessoCTe", "CHAVE_ACESSO", 360, true);
    linha("Chave de Acesso", {edtChaveAcessoCTe});
    edtDataEmissaoCTe = edit("edtDataEmissaoCTe", "DATA_EMISSAO", 100, true);
    linha("Data Emissão", {edtDataEmissaoCTe});
    fim();

    // The first column is the form's own code, not the official model number: 5 stands for model
    // 55, for instance, and 6 for model 1. These codes are stored in NP_MODELO_DOCUMENTO_FISCAL
    // and tested in DBLookupComboBox1CloseUp, and FormShow starts new rows with 4, so the list and
    // those places have to change together.
    Q_modeloDocumentoFiscal = consultas::Nova(
        QStringLiteral("Q_modeloDocumentoFiscal"),
        QStringLiteral("SELECT 1 MODELO_DOCUMENTO_FISCAL, '1B - Nota Fiscal Avulsa' DESCRICAO_DOCUMENTO_FISCAL FROM DUAL UNION ALL "
                       "SELECT 4, '04 - Nota Fiscal de Produtor' FROM DUAL UNION ALL SELECT 5, '55 - Nota Fiscal Eletrônica' FROM DUAL "
                       "UNION ALL SELECT 6, '01 - Nota Fiscal Modelo 1' FROM DUAL UNION ALL SELECT 7, 'GTA - Guia Trânsito Animal' FROM DUAL"));
    DS_DocumentoFiscal = std::make_unique<db::DataSource>(QStringLiteral("DS_DocumentoFiscal"), Q_modeloDocumentoFiscal.get());
    DBLookupComboBox1->setListSource(DS_DocumentoFiscal.get());
    DBLookupComboBox1->setKeyField(QStringLiteral("MODELO_DOCUMENTO_FISCAL"));
    DBLookupComboBox1->setListField(QStringLiteral("DESCRICAO_DOCUMENTO_FISCAL"));
    // Finds the key of an invoice whose number was typed instead of searched. The NVL to -1
    // matters: in SQL a single null inside a NOT IN list makes the test fail for all rows, so one
    // document row without a purchase invoice would empty the result. The same guard stands in the
    // other searches.
    Q_BuscaNota = consultas::Nova(
        QStringLiteral("Q_BuscaNota"),
        notasEntrada(QStringLiteral("N.NOTA_ENTRADA \"Número Documento\", N.SERIE \"Série\", N.ESPECIE \"Espécie\", @.RAZAO_SOCIAL "
                                    "\"Fornecedor/Cliente\", N.SEQUENCIAL_NOTA_ENTRADA \"Sequencial\""),
                     QStringLiteral("@.CGC = :cgc AND N.NOTA_ENTRADA = :nota_entrada AND N.SITUACAO NOT IN ('R', 'C') AND "
                                    "N.SEQUENCIAL_NOTA_ENTRADA <> :sequencial_nota_entrada AND N.SEQUENCIAL_NOTA_ENTRADA NOT IN (SELECT "
                                    "NVL(D.NOTA_ENTRADA_RELACIONADA, -1) FROM PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE "
                                    "D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)")));

    // Connected last, so that a focus or page event raised while the form is being built cannot
    // reach a handler whose widgets or queries do not exist yet.
    pc_Notas->OnChange = [this](QObject* s) { pc_NotasChange(s); };
    b_fornecedor_cliente_ne->OnClick = [this](QObject* s) { b_fornecedor_cliente_neClick(s); };
    edt_fornecedor_cliente_ne->OnEnter = [this](QObject* s) { edt_fornecedor_cliente_neEnter(s); };
    edt_fornecedor_cliente_ne->OnExit = [this](QObject* s) { edt_fornecedor_cliente_neExit(s); };
    b_numero_nota_ne->OnClick = [this](QObject* s) { b_numero_nota_neClick(s); };
    edt_numero_nota_ne->OnEnter = [this](QObject* s) { edt_numero_nota_neEnter(s); };
    edt_numero_nota_ne->OnExit = [this](QObject* s) { edt_numero_nota_neExit(s); };
    b_romaneio_ns->OnClick = [this](QObject* s) { b_romaneio_nsClick(s); };
    edt_romaneio_ns->OnEnter = [this](QObject* s) { edt_romaneio_nsEnter(s); };
    edt_romaneio_ns->OnExit = [this](QObject* s) { edt_romaneio_nsExit(s); };
    b_numero_nota_ns->OnClick = [this](QObject* s) { b_numero_nota_nsClick(s); };
    edt_numero_nota_ns->OnEnter = [this](QObject* s) { edt_numero_nota_nsEnter(s); };
    edt_numero_nota_ns->OnExit = [this](QObject* s) { edt_numero_nota_nsExit(s); };
    B_FORN->OnClick = [this](QObject* s) { B_FORNClick(s); };
    edtforn->OnExit = [this](QObject* s) { edtfornExit(s); };
    BT_NFP->OnClick = [this](QObject* s) { BT_NFPClick(s); };
    EDTnfp->OnExit = [this](QObject* s) { EDTnfpExit(s); };
    b_recebimento->OnClick = [this](QObject* s) { b_recebimentoClick(s); };
    edtRecebimento->OnExit = [this](QObject* s) { edtRecebimentoExit(s); };
    SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
    DBEdit2->OnEnter = [this](QObject* s) { DBEdit2Enter(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    SpeedButton12->OnClick = [this](QObject* s) { SpeedButton12Click(s); };
    DBEdit3->OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    // Selecting and leaving share one handler, so species and access key also follow the model
    // when the field is left without a new choice. Running it twice for the same model writes the
    // same species again.
    DBLookupComboBox1->OnSelect = [this](QObject* s) { DBLookupComboBox1CloseUp(s); };
    DBLookupComboBox1->OnExit = [this](QObject* s) { DBLookupComboBox1CloseUp(s); };
    spbBuscaCTe->OnClick = [this](QObject* s) { spbBuscaCTeClick(s); };
    edtNumeroCTe->OnEnter = [this](QObject* s) { edtNumeroCTeEnter(s); };
    edtNumeroCTe->OnExit = [this](QObject* s) { edtNumeroCTeExit(s); };
    resize(620, 330);
}

TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::~TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo() {
    // The child widgets are deleted by the base class, after the members of this class are gone.
    // Without this step the controls would still point at data sources, and the combo at
    // DS_DocumentoFiscal, while they are being destroyed.
    LigaDados(nullptr, nullptr);
    DBLookupComboBox1->setListSource(nullptr);
}

// Connects the controls by their field names: the company name goes to the invoice's source, all
// others to the document rows. A new control that shows another header column would need its own
// case in this test. Null for both sources disconnects everything, as the destructor does.
// MainTable is not set here.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::LigaDados(db::DataSource* Documentos, db::DataSource* Nota) {
    for (auto* w : findChildren<QWidget*>()) {
        ui::DBControl* c = ui::dbControlOf(w);
        if (!c) continue;
        c->setDataSource(c->DataField() == QLatin1String("RAZAO_SOCIAL_EMPRESA") ? Nota : Documentos);
    }
}

// Column of the current document row. MainTable is used without a check, so most handlers call
// emEdicaoLinha first, which also covers a missing table.
db::Field& TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::campo(const char* Nome) const {
    return MainTable->FieldByName(QLatin1String(Nome));
}

// The guard for writing into the row. It is false while the table is missing or merely being
// browsed, and the handlers then leave the row alone. Focus events can arrive in those states too,
// so a new handler that writes fields needs the same test.
bool TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::emEdicaoLinha() const {
    return MainTable && (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}

// A row being inserted is left as it is, since it already accepts changes. MainTable must be set
// before this is called.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::editaLinha() {
    if (!emEdicaoLinha()) MainTable->Edit();
}

// ---- show, page change, buttons ----

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    // The dialog is shown repeatedly with the same widgets, so the tabs left from the previous
    // document are hidden first.
    for (ui::TabSheet* t : {ts_nota_entrada, ts_nota_saida, TabNFP, TabNP, TabCTe}) t->setTabVisible(false);
    const QString tipo = cabecalho("TIPO_DOCUMENTOS_RELACIONADOS").AsString();
    auto nulo = [this](const char* c) { return VazioOuZero(campo(c)); };
    auto abre = [this](ui::TabSheet* t) {
        t->setTabVisible(true);
        pc_Notas->setActivePage(t);
    };
    if (MainTable->State() == db::DataSetState::Edit) {
        // Mind the sense of these flags: true means that the reference is empty or zero. "!saida
        // && entrada" therefore describes a row that names an outgoing invoice and no purchase
        // invoice.
        const bool entrada = nulo("NOTA_ENTRADA_RELACIONADA"), saida = nulo("NOTA_SAIDA_RELACIONADA");
        if (!campo("ID_NOTA_FISCAL_PRODUTOR").IsNull() && entrada && saida) {
            abre(TabNFP);
            B_Grava->setEnabled(true);
            B_Novo->setEnabled(true);
        } else if (!saida && entrada && campo("ID_NOTA_FISCAL_PRODUTOR").IsNull()) {
            // An outgoing-invoice reference cannot be changed, only deleted.
            abre(ts_nota_saida);
            B_Grava->setEnabled(false);
            B_Novo->setEnabled(false);
            for (ui::DBEdit* e : {edt_romaneio_ns, edt_numero_nota_ns}) HabilitaComCor(e, false);
            for (ui::SpeedButton* b : {b_romaneio_ns, b_numero_nota_ns}) b->setEnabled(false);
        } else if (!entrada && saida && campo("ID_NOTA_FISCAL_PRODUTOR").IsNull()) {
            // The party and the number are locked as in the outgoing case, but B_Grava is not
            // switched off and DBEditValorRateio is not among the locked edits.
            abre(ts_nota_entrada);
            B_Novo->setEnabled(false);
            for (ui::DBEdit* e : {edt_fornecedor_cliente_ne, edt_numero_nota_ne}) HabilitaComCor(e, false);
            for (ui::SpeedButton* b : {b_fornecedor_cliente_ne, b_numero_nota_ne}) b->setEnabled(false);
        } else if (tipo == QLatin1String("NP")) {
            abre(TabNP);
            B_Grava->setEnabled(true);
            B_Novo->setEnabled(true);
        }
    } else if (MainTable->State() == db::DataSetState::Insert) {
        // Undoes the locks that an earlier showing in Edit may have left on buttons and edits.
        // Those states live in the widgets and not in the row, so they would otherwise carry over
        // to the new document.
        for (ui::TabSheet* t : {ts_nota_entrada, ts_nota_saida, TabNFP}) t->setTabVisible(true);
        B_Grava->setEnabled(true);
        B_Novo->setEnabled(true);
        for (ui::DBEdit* e : {edt_romaneio_ns, edt_numero_nota_ns, edt_fornecedor_cliente_ne, edt_numero_nota_ne, DBEditValorRateio})
            HabilitaComCor(e, true);
        for (ui::SpeedButton* b : {b_romaneio_ns, b_numero_nota_ns, b_fornecedor_cliente_ne, b_numero_nota_ne}) b->setEnabled(true);
        for (const char* c : {"ID_NOTA_FISCAL_PRODUTOR", "NUMERO_DOCUMENTO", "SEQUENCIAL_ROMANEIO", "CODIGO_FORNECEDOR", "SERIE",
                              "CHAVE_ACESSO", "ESPECIE"})
            campo(c).Clear();
    }

    // Only the page of the invoice's kind stays.
    ui::TabSheet* daNota = tipo == QLatin1String("NS")   ? ts_nota_saida
                           : tipo == QLatin1String("RG") ? TabNFP
                           : tipo == QLatin1String("CT") ? TabCTe
                           : tipo == QLatin1String("NP") ? TabNP
                                                         : ts_nota_entrada;
    // This overrides the page chosen above; what lasts from those branches is the state of the
    // buttons and edits. With kind "CT" on a new row, for example, three other tabs were just made
    // visible, yet TabCTe alone remains. An unknown or empty kind ends on the purchase-invoice
    // page.
    for (ui::TabSheet* t : {ts_nota_entrada, ts_nota_saida, TabNFP, TabNP, TabCTe})
        if (t != daNota) t->setTabVisible(false);
    daNota->setTabVisible(true);
    pc_Notas->setActivePage(daNota);
    if (daNota == ts_nota_entrada) {
        // The apportioned amount is typed by hand just when the header asks for it, so both label
        // and edit disappear otherwise.
        const bool rateio = cabecalho("RATEIO_MANUAL").AsInteger() == 1;
        lblValorRateio->setVisible(rateio);
        DBEditValorRateio->setVisible(rateio);
    }
    if (daNota == TabNP) {
        // Closed and opened again so that the model list is loaded before the combo below is given
        // its key.
        Q_modeloDocumentoFiscal->Close();
        Q_modeloDocumentoFiscal->Open();
        // Forgets the rancher of an earlier showing, so that DBEdit2Exit does not take the same
        // code in a new row for an unchanged one and skip proposing a property.
        vPecuaristaOld = 0;
        if (MainTable->State() == db::DataSetState::Insert) {
            // Keeps the day of the server's time and drops the hour.
            campo("DATA_EMISSAO").setValue(core::VarFromDateTime(core::TDateTime::fromDate(DataHoraServidor().toDate())));
            DBLookupComboBox1->setKeyValue(4);
            // Code 4, species "NFP" and a locked access key are the combination
            // DBLookupComboBox1CloseUp produces for that model. The default for new rows has to
            // match it, or merely leaving the combo would change the row.
            HabilitaComCor(DBEdit10ChaveAcesso, false);
            campo("ESPECIE").setAsString(QStringLiteral("NFP"));
            campo("NP_MODELO_DOCUMENTO_FISCAL").setAsInteger(4);
        } else {
            // An existing row opens the access key according to the stored species. It is then put
            // into Edit, because the handlers of this page ignore a row that is just being
            // browsed.
            HabilitaComCor(DBEdit10ChaveAcesso, campo("ESPECIE").AsString() == QLatin1String("NFe"));
            editaLinha();
        }
    }
    focaPrimeiraPagina();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::focaPrimeiraPagina() {
    // Goes through the pages in this order and stops at the first visible one. TabNP and TabCTe
    // have no entry, so when one of them is the visible page the focus stays where it is.
    const std::pair<ui::TabSheet*, ui::DBEdit*> primeiras[] = {
        {ts_nota_entrada, edt_fornecedor_cliente_ne}, {ts_nota_saida, edt_romaneio_ns}, {TabNFP, edtforn}};
    for (const auto& [aba, primeiro] : primeiras)
        if (aba->TabVisible()) {
            FocaSePuder(primeiro);
            return;
        }
}

// The pages write to the same columns with different meanings, so what was entered on one page
// must not show up on the next.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::pc_NotasChange(QObject*) { limparCampos(); }

// Empties the columns the pages fill, but only in a row open for changes. The NP_ columns,
// CODIGO_ENTIDADE, DATA_EMISSAO, VALOR_TOTAL, VALOR_RATEIO and TIPO are not in the list and keep
// their values. A new column shared between pages belongs in it.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::limparCampos() {
    if (emEdicaoLinha())
        for (const char* c : {"ID_NOTA_FISCAL_PRODUTOR", "NUMERO_DOCUMENTO", "SEQUENCIAL_ROMANEIO", "CODIGO_FORNECEDOR", "SERIE",
                              "CHAVE_ACESSO", "ESPECIE", "ID_RECEBIMENTO_GADO", "DESCRICAO_FORNECEDOR", "DESCRICAO_NOTA", "VALOR_FRETE",
                              "CLIENTE_FORNECEDOR", "DATA_ENTRADA", "ID_CTE"})
            campo(c).Clear();
    // The keys found by the invoice pages are dropped even when the row is not open for changes,
    // because they live in the form and not in the row.
    nota_entrada_relacionada = core::Variant();
    nota_saida_relacionada = core::Variant();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_NovoClick(QObject* Sender) {
    // The focus moves before the base class acts, so an edit that loses it runs its exit handler
    // while the current row is still in place.
    focaPrimeiraPagina();
    TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_GravaClick(QObject* Sender) {
    // Read before the base class saves, because afterwards MainTable may stand on another row. If
    // the row had no invoice key yet, the header's key is used below. An exception while saving
    // skips the delete.
    const core::Variant nota = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    TF_DetailGrid5::B_GravaClick(Sender);
    if (cabecalho("TIPO_DOCUMENTOS_RELACIONADOS").AsString() != QLatin1String("NS")) return;
    // Only the placeholder a loading list leaves (no kind, no outgoing invoice): the rows the XML
    // import wrote ("I") stay.
    consultas::Executa(QStringLiteral("DELETE FROM PALUN_MAT.nota_entrada_documentos WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                           "AND nvl(NOTA_SAIDA_RELACIONADA,0) = 0 AND TIPO IS NULL"),
            {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
              core::VarIsNull(nota) ? cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value() : nota}});
}

// The search shared by most pages. The chosen column, counted from 1, is kept in result and
// written to the edit's field, and then the edit's own exit handler fills in the rest of the row.
// For invoice numbers the value is the internal key, which that handler replaces with the printed
// number.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaClick(ui::DBEdit* Edit, const QString& SQL, int ResultField,
                                                                            QObject* Sender) {
    result = F_PesquisaGlobal2->Open(SQL, ResultField, 1, 1, pgWordSearch);
    // result is already set at this point, but a row that is not open for changes is left
    // untouched.
    if (!emEdicaoLinha()) return;
    db::Field* f = Edit->Field();
    if (!core::VarIsNull(result)) {
        f->setValue(result);
        // Setting the field does not make the user leave the edit, so its exit handler is called
        // directly. Sender is passed on because edt_numero_nota_nsExit uses it to tell a search
        // from typing.
        if (Edit->OnExit) Edit->OnExit(Sender);
    } else {
        // Closing the search without a choice empties the field, but does not run the exit
        // handler.
        f->Clear();
    }
}

// ---- page "Nota Entrada" ----

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_fornecedor_cliente_neClick(QObject*) {
    if (!b_fornecedor_cliente_ne->isEnabled()) return;
    // Focusing the edit first runs its enter handler, which records cgc_anterior. The exit call at
    // the end can then tell a new party from the one that was already there.
    FocaSePuder(edt_fornecedor_cliente_ne);
    // Offers clients and suppliers that have at least one purchase invoice. The 2 picks the CNPJ
    // column, because that is what CODIGO_FORNECEDOR holds on this page.
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\", C.CODIGO_CLIENTE \"Código\" FROM PALUN_FIN.CLIENTE C "
                       "WHERE EXISTS (SELECT 1 FROM PALUN_MAT.NOTA_ENTRADA N WHERE N.CODIGO_CLIENTE = C.CODIGO_CLIENTE) UNION SELECT "
                       "F.RAZAO_SOCIAL, F.CGC, F.CODIGO_FORNECEDOR FROM PALUN_MAT.FORNECEDOR F WHERE EXISTS (SELECT 1 FROM "
                       "PALUN_MAT.NOTA_ENTRADA N WHERE N.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR)"),
        2, 1, 1, pgWordSearch);
    if (core::VarIsNull(v) || !emEdicaoLinha()) return;
    campo("CODIGO_FORNECEDOR").setValue(v);
    edt_fornecedor_cliente_neExit(edt_fornecedor_cliente_ne);
}

// Remembers the text on entry, for the comparison on exit, and drops the result of an earlier
// search so that it cannot be taken for a choice made for this party.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_fornecedor_cliente_neEnter(QObject*) {
    cgc_anterior = edt_fornecedor_cliente_ne->Text();
    result = core::Variant();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_fornecedor_cliente_neExit(QObject*) {
    cgc_atual = edt_fornecedor_cliente_ne->Text();
    // Leaving the edit unchanged must keep the invoice already entered. With a new party, number,
    // series, species, key and date are wiped below, since they described an invoice of the former
    // one.
    if (cgc_atual == cgc_anterior || !emEdicaoLinha()) return;
    for (const char* c : {"CLIENTE_FORNECEDOR", "NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"}) campo(c).Clear();
    if (cgc_atual.trimmed().isEmpty()) return;
    auto q = consultas::Abre(QStringLiteral("select c.razao_social from palun_fin.cliente c where c.cgc = :cnpj union select f.razao_social from "
                                 "palun_mat.fornecedor f where f.cgc = :cnpj"),
                  {{QStringLiteral("cnpj"), cgc_atual.trimmed()}});
    // An unknown CNPJ gives no message; the name simply stays blank.
    if (!q->IsEmpty()) campo("CLIENTE_FORNECEDOR").setValue(q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value());
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_numero_nota_neClick(QObject* Sender) {
    if (!b_numero_nota_ne->isEnabled()) return;
    FocaSePuder(edt_numero_nota_ne);
    const QString seq = inteiroDocumento(cabecalho("SEQUENCIAL_NOTA_ENTRADA"));
    // The CNPJ reaches the statement as its digits only.
    const QString cnpj = SomenteNumeros(edt_fornecedor_cliente_ne->Text());
    // Leaves out invoices in situation R or C, the invoice being edited, and those it already
    // refers to. The party filter is added when a CNPJ has been entered; without one, the invoices
    // of all parties are offered.
    sql_busca = notasEntrada(QStringLiteral("N.NOTA_ENTRADA \"Número Documento\", N.SERIE \"Série\", N.ESPECIE \"Espécie\", "
                                            "@.RAZAO_SOCIAL \"Fornecedor/Cliente\", N.SEQUENCIAL_NOTA_ENTRADA \"Sequencial\", "
                                            "N.DATA_ENTRADA \"Data\""),
                             QStringLiteral("N.SITUACAO NOT IN ('R', 'C') AND N.SEQUENCIAL_NOTA_ENTRADA <> ") + seq +
                                 QStringLiteral(" AND N.SEQUENCIAL_NOTA_ENTRADA NOT IN (SELECT NVL(D.NOTA_ENTRADA_RELACIONADA, -1) FROM "
                                                "PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = ") +
                                 seq + QStringLiteral(")") +
                                 (cnpj.isEmpty() ? QString() : QStringLiteral(" AND @.CGC = '") + cnpj + QStringLiteral("'")));
    // Column 5 is the key, so for a moment the number edit holds it. With key 98765 and printed
    // number 1500, field and result first get 98765; the exit handler loads the invoice by that
    // key and then writes 1500 into the field.
    b_pesquisaClick(edt_numero_nota_ne, sql_busca, 5, Sender);
}

// With result cleared, a value found in it on exit must come from a search made since, and
// seq_anterior lets the exit handler notice a changed number.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_neEnter(QObject*) {
    result = core::Variant();
    seq_anterior = edt_numero_nota_ne->Text();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_neExit(QObject*) {
    seq_atual = edt_numero_nota_ne->Text();
    if (!emEdicaoLinha()) return;
    // A null result means that the number was typed, so the key is looked up from CNPJ and number.
    // After a search, result already holds the key, and the field holds that key too, so looking
    // it up as a number would be wrong. If several invoices match, the first row is taken.
    if (core::VarIsNull(result) && !campo("NUMERO_DOCUMENTO").IsNull()) {
        Q_BuscaNota->Close();
        Q_BuscaNota->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
        Q_BuscaNota->ParamByName(QStringLiteral("cgc")).setValue(edt_fornecedor_cliente_ne->Text().trimmed());
        Q_BuscaNota->ParamByName(QStringLiteral("nota_entrada")).setValue(campo("NUMERO_DOCUMENTO").AsString());
        Q_BuscaNota->Open();
        if (!Q_BuscaNota->IsEmpty()) result = Q_BuscaNota->FieldByName(QStringLiteral("Sequencial")).Value();
    }
    if (seq_atual == seq_anterior) return;
    // Null when nothing matched. In that case the details are blanked below, while the number
    // stays as the user typed it.
    nota_entrada_relacionada = result;
    if (core::VarIsNull(nota_entrada_relacionada)) {
        for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"}) campo(c).Clear();
        return;
    }
    // Searching by key leaves one invoice, found in the client half or in the supplier half. The
    // LEFT JOIN keeps invoices without an electronic record; their access key comes back null.
    auto q = consultas::Abre(QStringLiteral("select c.cgc, c.razao_social, n.nota_entrada, n.serie, n.especie, nfe.chave_acesso, n.data_entrada from "
                                 "palun_mat.nota_entrada n join palun_fin.cliente c on n.codigo_cliente = c.codigo_cliente left join "
                                 "palun_nfe.nota_fiscal nfe on n.id_nota_fiscal = nfe.id_nota_fiscal where n.sequencial_nota_entrada = "
                                 ":sequencial_nota_entrada union select f.cgc, f.razao_social, n.nota_entrada, n.serie, n.especie, "
                                 "nfe.chave_acesso, n.data_entrada from palun_mat.nota_entrada n join palun_mat.fornecedor f on "
                                 "n.codigo_fornecedor = f.codigo_fornecedor left join palun_nfe.nota_fiscal nfe on n.id_nota_fiscal = "
                                 "nfe.id_nota_fiscal where n.sequencial_nota_entrada = :sequencial_nota_entrada"),
                  {{QStringLiteral("sequencial_nota_entrada"), nota_entrada_relacionada}});
    if (q->IsEmpty()) return;
    // Writes the party as well, because the search may have been made without a CNPJ.
    campo("CODIGO_FORNECEDOR").setValue(q->FieldByName(QStringLiteral("CGC")).Value());
    campo("CLIENTE_FORNECEDOR").setValue(q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value());
    // Replaces the key left by the search with the printed number.
    campo("NUMERO_DOCUMENTO").setValue(q->FieldByName(QStringLiteral("NOTA_ENTRADA")).Value());
    for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"})
        campo(c).setValue(q->FieldByName(QLatin1String(c)).Value());
    // Takes the text as it now stands, so that leaving the edit again without a change does not
    // load the invoice once more.
    seq_anterior = edt_numero_nota_ne->Text();
}

// ---- page "Nota Saída" ----

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_romaneio_nsClick(QObject* Sender) {
    if (!b_romaneio_ns->isEnabled()) return;
    FocaSePuder(edt_romaneio_ns);
    const QString forn = inteiroDocumento(cabecalho("CODIGO_FORNECEDOR"));
    // Offers the lists carried by the supplier's carrier and those with invoices to a client of
    // that supplier, newest first. The NVL falls back to the client's code when its entity has no
    // supplier record. The exit handler applies the same two routes to a typed number, so the two
    // statements should be changed together.
    sql_busca = QStringLiteral(
                    "SELECT R.SEQUENCIAL_ROMANEIO \"Romaneio\", TRUNC(R.DATA) \"Data\", R.PLACA || ' / ' || R.UF_PLACA \"Placa / U.F.\" "
                    "FROM PALUN_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO IN (SELECT R2.SEQUENCIAL_ROMANEIO FROM PALUN_VEN.ROMANEIO R2 "
                    "JOIN PALUN_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R2.SEQUENCIAL_TRANSPORTADORA JOIN "
                    "PALUN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = T.ID_ENTIDADE WHERE F.CODIGO_FORNECEDOR = %1 UNION SELECT "
                    "NS.SEQUENCIAL_ROMANEIO FROM PALUN_MAT.NOTA_SAIDA NS JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = "
                    "NS.CODIGO_CLIENTE LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CL.ID_ENTIDADE WHERE "
                    "NVL(F.CODIGO_FORNECEDOR, CL.CODIGO_CLIENTE) = %1) ORDER BY R.DATA DESC")
                    .arg(forn);
    b_pesquisaClick(edt_romaneio_ns, sql_busca, 1, Sender);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_romaneio_nsEnter(QObject*) { rom_anterior = edt_romaneio_ns->Text(); }

// Checks the list against the invoice's supplier on each exit, even if the text did not change,
// and then blanks the outgoing invoice if it did. An empty edit is accepted: the invoices are then
// searched through the supplier alone.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_romaneio_nsExit(QObject*) {
    rom_atual = edt_romaneio_ns->Text();
    if (!emEdicaoLinha()) return;
    if (!rom_atual.trimmed().isEmpty()) {
        bool ok = false;
        const qint64 romaneio = rom_atual.trimmed().toLongLong(&ok);
        // Text that is not a whole number stops the exit here, before any query runs.
        if (!ok) throw core::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(rom_atual));
        // Tests existence alone, so it does not matter that UNION ALL can return the same list
        // once per invoice on it.
        auto q = consultas::Abre(QStringLiteral(
                          "SELECT 1 FROM (SELECT R.SEQUENCIAL_ROMANEIO, TRUNC(R.DATA) DATA FROM PALUN_VEN.ROMANEIO R, PALUN_VEN.TRANSPORTADORA T, "
                          "PALUN_MAT.FORNECEDOR F WHERE R.SEQUENCIAL_TRANSPORTADORA = T.SEQUENCIAL_TRANSPORTADORA AND T.ID_ENTIDADE = "
                          "F.ID_ENTIDADE AND F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO UNION ALL "
                          "SELECT R.SEQUENCIAL_ROMANEIO, TRUNC(R.DATA) DATA FROM PALUN_VEN.ROMANEIO R JOIN PALUN_MAT.NOTA_SAIDA NS ON "
                          "R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO JOIN PALUN_FIN.CLIENTE CL ON NS.CODIGO_CLIENTE = CL.CODIGO_CLIENTE "
                          "LEFT JOIN PALUN_MAT.FORNECEDOR F ON CL.ID_ENTIDADE = F.ID_ENTIDADE WHERE nvl(F.CODIGO_FORNECEDOR,cl.codigo_cliente) = "
                          ":CODIGO_FORNECEDOR AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ) TMP"),
                      {{QStringLiteral("CODIGO_FORNECEDOR"), cabecalho("CODIGO_FORNECEDOR").Value()},
                       {QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio}});
        if (q->IsEmpty()) {
            ui::MessageDlg(QStringLiteral("O Romaneio informado não foi transportado pela transportadora informada na nota \n"
                                          "ou não possue nenhum nota saída para o fornecedor informado na nota! Por Favor verifique!"),
                           ui::mtError, ui::mbOK);
            campo("SEQUENCIAL_ROMANEIO").Clear();
            FocaSePuder(edt_romaneio_ns);
            core::Abort();
        }
    }
    // The invoice entered before belonged to the former list, so its number, client, series and
    // species go.
    if (rom_atual != rom_anterior)
        for (const char* c : {"NUMERO_DOCUMENTO", "CLIENTE_FORNECEDOR", "SERIE", "ESPECIE"}) campo(c).Clear();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_numero_nota_nsClick(QObject*) {
    if (!b_numero_nota_ns->isEnabled()) return;
    FocaSePuder(edt_numero_nota_ns);
    // Prefers the value in the row and falls back to the typed text. An empty string is
    // meaningful: it makes condicaoNotasSaida use the routes through the supplier instead of a
    // list.
    const QString romaneio = !campo("SEQUENCIAL_ROMANEIO").IsNull() ? inteiroDocumento(campo("SEQUENCIAL_ROMANEIO"))
                             : edt_romaneio_ns->Text().trimmed().isEmpty()
                                 ? QString()
                                 : inteiroDocumento(edt_romaneio_ns->Text().trimmed().toDouble());
    sql_busca = QStringLiteral("SELECT N.NOTA_SAIDA \"Número Documento\", C.RAZAO_SOCIAL \"Cliente\", N.SEQUENCIAL_ROMANEIO \"Romaneio\", "
                               "N.SERIE \"Série\", N.ESPECIE \"Espécie\", N.SEQUENCIAL_NOTA_SAIDA \"Sequencial\"") +
                QLatin1String(kNotasSaida) +
                QStringLiteral("WHERE N.SITUACAO NOT IN ('C', 'R') AND N.SEQUENCIAL_NOTA_SAIDA NOT IN (SELECT NVL(D.NOTA_SAIDA_RELACIONADA, "
                               "-1) FROM PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = ") +
                inteiroDocumento(cabecalho("SEQUENCIAL_NOTA_ENTRADA")) + QStringLiteral(") AND ") +
                condicaoNotasSaida(inteiroDocumento(cabecalho("CODIGO_FORNECEDOR")), romaneio);
    // Passes the button itself, not the incoming Sender, because edt_numero_nota_nsExit recognises
    // a search by that pointer. Column 6 is the key of the outgoing invoice.
    b_pesquisaClick(edt_numero_nota_ns, sql_busca, 6, b_numero_nota_ns);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_nsEnter(QObject*) { seq_anterior = edt_numero_nota_ns->Text(); }

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_nsExit(QObject* Sender) {
    seq_atual = edt_numero_nota_ns->Text();
    const bool pelaBusca = Sender == b_numero_nota_ns;
    // After a search the handler goes on even if the text looks unchanged, because a chosen key
    // may happen to have the same digits as the number that stood there before.
    if (seq_atual == seq_anterior && !pelaBusca) return;
    if (!emEdicaoLinha()) return;
    // For typed input result becomes the printed number, after a search it is the key. The query
    // below picks the column to compare to suit: SEQUENCIAL_NOTA_SAIDA for a search, NOTA_SAIDA
    // for typing.
    if (!pelaBusca) result = campo("NUMERO_DOCUMENTO").IsNull() ? core::Variant() : campo("NUMERO_DOCUMENTO").Value();
    if (core::VarIsNull(result)) {
        for (const char* c : {"SERIE", "ESPECIE", "CLIENTE_FORNECEDOR"}) campo(c).Clear();
        return;
    }
    // Same order of preference as in the search button, so that a typed number is sought among the
    // same invoices the search would offer.
    const bool porRomaneio = !campo("SEQUENCIAL_ROMANEIO").IsNull() || !edt_romaneio_ns->Text().trimmed().isEmpty();
    const core::Variant romaneio = !campo("SEQUENCIAL_ROMANEIO").IsNull() ? campo("SEQUENCIAL_ROMANEIO").Value()
                                                                          : core::Variant(edt_romaneio_ns->Text().trimmed());
    // condicaoNotasSaida gets bind names here instead of numbers. With a list it returns
    // "(NVL(...) = :romaneio OR N.SEQUENCIAL_ROMANEIO = :romaneio)", and the value is supplied
    // through the parameters.
    auto q = consultas::Abre(QStringLiteral("SELECT C.RAZAO_SOCIAL, N.NOTA_SAIDA, N.SEQUENCIAL_ROMANEIO, N.SERIE, N.ESPECIE, NFE.CHAVE_ACESSO, "
                                 "N.SEQUENCIAL_NOTA_SAIDA") +
                      QLatin1String(kNotasSaida) +
                      QStringLiteral("LEFT JOIN PALUN_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE ") +
                      (pelaBusca ? QStringLiteral("N.SEQUENCIAL_NOTA_SAIDA = :numero") : QStringLiteral("N.NOTA_SAIDA = :numero")) +
                      QStringLiteral(" AND ") +
                      condicaoNotasSaida(QStringLiteral(":fornecedor"), porRomaneio ? QStringLiteral(":romaneio") : QString()),
                  porRomaneio ? Valores{{QStringLiteral("numero"), result}, {QStringLiteral("romaneio"), romaneio},
                                        {QStringLiteral("fornecedor"), cabecalho("CODIGO_FORNECEDOR").Value()}}
                              : Valores{{QStringLiteral("numero"), result},
                                        {QStringLiteral("fornecedor"), cabecalho("CODIGO_FORNECEDOR").Value()}});
    if (q->IsEmpty()) return;
    nota_saida_relacionada = q->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).Value();
    // This is the invoice's own list, which can differ from the one entered. If the user gave
    // master 40 and the invoice is on list 50, the field changes to 50.
    campo("SEQUENCIAL_ROMANEIO").setValue(q->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).Value());
    campo("NUMERO_DOCUMENTO").setValue(q->FieldByName(QStringLiteral("NOTA_SAIDA")).Value());
    for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO"}) campo(c).setValue(q->FieldByName(QLatin1String(c)).Value());
    campo("CLIENTE_FORNECEDOR").setValue(q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value());
    // Remembers the printed number from the query, so the key the search had put into the edit
    // does not count as the previous text.
    seq_anterior = q->FieldByName(QStringLiteral("NOTA_SAIDA")).AsString();
}

// ---- page "Recebimento de Gado" ----

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_FORNClick(QObject* Sender) {
    FocaSePuder(edtforn);
    b_pesquisaClick(edtforn,
                    QStringLiteral("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", NOME_FANTASIA \"Fantasia\" FROM "
                                   "PALUN_MAT.FORNECEDOR UNION SELECT 0, '<Todos>', ' ' FROM DUAL ORDER BY 1"),
                    1, Sender);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtfornExit(QObject*) {
    if (!emEdicaoLinha()) return;
    const QString codigo = campo("CODIGO_FORNECEDOR").AsString().trimmed();
    if (!codigo.isEmpty() && codigo != QLatin1String("0")) {
        campo("DESCRICAO_FORNECEDOR").setValue(BuscaCampo(QStringLiteral("PALUN_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                                                          QStringLiteral("CODIGO_FORNECEDOR"), {}, codigo));
    } else {
        campo("CODIGO_FORNECEDOR").setAsString(QStringLiteral("0"));
        campo("DESCRICAO_FORNECEDOR").setAsString(QStringLiteral("<Todos>"));
    }
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::BT_NFPClick(QObject* Sender) {
    if (!BT_NFP->isEnabled()) return;
    FocaSePuder(EDTnfp);
    const double fornecedor = Numero(campo("CODIGO_FORNECEDOR"));
    // Offers producer notes whose purchase order has freight type C and at least one receipt,
    // newest first. A receipt already chosen narrows the orders, a supplier other than 0 narrows
    // the notes, and notes this invoice already lists are left out.
    sql_busca = QStringLiteral("SELECT R.ID_NOTA_FISCAL_PRODUTOR \"Código\", R.NUMERO_NOTA_FISCAL_PRODUTOR \"Número\", TRUNC(R.DATA_EMISSAO) "
                               "\"Data\", R.ESPECIE \"Espécie\" FROM PALUN_PEC.NOTA_FISCAL_PRODUTOR R JOIN PALUN_PEC.ORDEM_COMPRA_GADO OC ON "
                               "OC.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO AND OC.TIPO_FRETE = 'C' WHERE EXISTS (SELECT 1 FROM "
                               "PALUN_PEC.RECEBIMENTO_GADO REC WHERE REC.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO") +
                (campo("ID_RECEBIMENTO_GADO").IsNull()
                     ? QString()
                     : QStringLiteral(" AND REC.ID_RECEBIMENTO_GADO = ") + inteiroDocumento(campo("ID_RECEBIMENTO_GADO"))) +
                QStringLiteral(")") +
                (fornecedor == 0 ? QString()
                                 : QStringLiteral(" AND R.ID_ENTIDADE IN (SELECT F.ID_ENTIDADE FROM PALUN_MAT.FORNECEDOR F WHERE "
                                                  "F.CODIGO_FORNECEDOR = ") +
                                       inteiroDocumento(fornecedor) + QStringLiteral(")")) +
                QStringLiteral(" AND R.ID_NOTA_FISCAL_PRODUTOR NOT IN (SELECT NVL(D.ID_NOTA_FISCAL_PRODUTOR, -1) FROM "
                               "PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = ") +
                inteiroDocumento(cabecalho("SEQUENCIAL_NOTA_ENTRADA")) + QStringLiteral(") ORDER BY TRUNC(R.DATA_EMISSAO) DESC");
    b_pesquisaClick(EDTnfp, sql_busca, 1, Sender);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::EDTnfpExit(QObject*) {
    if (!emEdicaoLinha() || EDTnfp->Text().trimmed().isEmpty()) return;
    bool ok = false;
    const qint64 numero = EDTnfp->Text().trimmed().toLongLong(&ok);
    if (!ok) throw core::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(EDTnfp->Text()));
    // Note and receipts meet through the purchase order, so a note may return several rows. The
    // handler reads the first, and the order makes that the receipt with the lowest number. The
    // LEFT JOIN still finds notes whose order has no receipt.
    auto q = consultas::Abre(QStringLiteral("select r.id_nota_fiscal_produtor, r.numero_nota_fiscal_produtor, trunc(r.data_emissao) data_emissao, "
                                 "nvl(oc.valor_frete,0) valor_frete, r.serie, oc.id_recebimento_gado, nvl(r.valor_total,0) valor_total from "
                                 "palun_pec.nota_fiscal_produtor r left join palun_pec.recebimento_gado oc on r.id_ordem_compra_gado = "
                                 "oc.id_ordem_compra_gado WHERE r.id_nota_fiscal_produtor = :id_nota_fiscal_produtor "
                                 "order by oc.id_recebimento_gado"),
                  {{QStringLiteral("id_nota_fiscal_produtor"), numero}});
    if (q->IsEmpty()) return;
    campo("ID_NOTA_FISCAL_PRODUTOR").setValue(q->FieldByName(QStringLiteral("id_nota_fiscal_produtor")).Value());
    const db::Field& emissao = q->FieldByName(QStringLiteral("data_emissao"));
    // Builds number and date, such as "4512 - 03/03/2024". Without a date the text ends after the
    // dash.
    campo("DESCRICAO_NOTA").setAsString(q->FieldByName(QStringLiteral("numero_nota_fiscal_produtor")).AsString() + QStringLiteral(" - ") +
                                        (emissao.IsNull() ? QString() : core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), emissao.AsDateTime())));
    campo("SERIE").setValue(q->FieldByName(QStringLiteral("serie")).Value());
    campo("VALOR_TOTAL").setValue(q->FieldByName(QStringLiteral("valor_total")).Value());
    campo("VALOR_FRETE").setValue(q->FieldByName(QStringLiteral("valor_frete")).Value());
    // A receipt the user has already entered is kept; the first one is proposed just for an empty
    // edit.
    if (edtRecebimento->Text().trimmed().isEmpty())
        campo("ID_RECEBIMENTO_GADO").setValue(q->FieldByName(QStringLiteral("id_recebimento_gado")).Value());
    for (ui::DBEdit* e : {edtSerie, Editvalor}) e->setEnabled(false);
    // Once the note has been found, the receipt can no longer be changed through its search
    // button.
    b_recebimento->setEnabled(false);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_recebimentoClick(QObject* Sender) {
    if (!b_recebimento->isEnabled()) return;
    FocaSePuder(edtRecebimento);
    const QString base = QStringLiteral("SELECT REC.ID_RECEBIMENTO_GADO \"Código\", REC.DATA_EMISSAO \"Data Emissão\", REC.VALOR_FRETE "
                                        "\"Valor\" FROM PALUN_PEC.RECEBIMENTO_GADO REC JOIN PALUN_PEC.ORDEM_COMPRA_GADO OC ON "
                                        "OC.ID_ORDEM_COMPRA_GADO = REC.ID_ORDEM_COMPRA_GADO AND OC.TIPO_FRETE = 'C' WHERE ");
    // The counterpart of BT_NFPClick: a chosen note limits the list to receipts of its order.
    // Without a note, any receipt is offered whose order has at least one producer note. Freight
    // type C is required in both cases.
    sql_busca = base + (campo("ID_NOTA_FISCAL_PRODUTOR").IsNull()
                            ? QStringLiteral("EXISTS (SELECT 1 FROM PALUN_PEC.NOTA_FISCAL_PRODUTOR R WHERE R.ID_ORDEM_COMPRA_GADO = "
                                             "OC.ID_ORDEM_COMPRA_GADO)")
                            : QStringLiteral("REC.ID_ORDEM_COMPRA_GADO IN (SELECT R.ID_ORDEM_COMPRA_GADO FROM PALUN_PEC.NOTA_FISCAL_PRODUTOR "
                                             "R WHERE R.ID_NOTA_FISCAL_PRODUTOR = ") +
                                  inteiroDocumento(campo("ID_NOTA_FISCAL_PRODUTOR")) + QStringLiteral(")")) +
                QStringLiteral(" ORDER BY REC.ID_RECEBIMENTO_GADO DESC");
    b_pesquisaClick(edtRecebimento, sql_busca, 1, Sender);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRecebimentoExit(QObject*) {
    if (!emEdicaoLinha()) return;
    // Takes the freight from the receipt itself and so replaces the value EDTnfpExit wrote from
    // the first receipt of the order.
    campo("VALOR_FRETE").setValue(BuscaCampo(QStringLiteral("PALUN_pec.RECEBIMENTO_GADO"), QStringLiteral("VALOR_FRETE"),
                                             QStringLiteral("ID_RECEBIMENTO_GADO"), {}, campo("ID_RECEBIMENTO_GADO").Value()));
}

// ---- page "Nota Fiscal Produtor" ----

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::SpeedButton3Click(QObject*) {
    if (!SpeedButton3->isEnabled()) return;
    FocaSePuder(DBEdit2);
    // Type 5 is also the type DBEdit2Exit requires, so a code chosen here passes that check.
    // Column 1 returns the entity's code, not its internal id.
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ \"CPF/CNPJ\" FROM PALUN_VEN.ENTIDADE E JOIN "
                       "PALUN_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE JOIN PALUN_VEN.TIPO_ENTIDADE T ON "
                       "T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE WHERE T.CODIGO_TIPO_ENTIDADE = 5"),
        1, 2, 3, pgWordSearch);
    if (core::VarIsNull(v) || !emEdicaoLinha()) return;
    campo("CODIGO_ENTIDADE").setValue(v);
    DBEdit2Exit(DBEdit2);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBEdit2Enter(QObject*) {
    // Keeps the code on entry so that DBEdit2Exit can tell whether the rancher changed. The focus
    // may arrive before a table is attached, hence the test.
    if (MainTable) vPecuaristaOld = Numero(campo("CODIGO_ENTIDADE"));
}

// Checks that the code belongs to a rancher and fills in name and internal id. In a new row with a
// changed rancher it also proposes a property. An empty or zero code clears the name and goes no
// further.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBEdit2Exit(QObject*) {
    if (!emEdicaoLinha()) return;
    if (VazioOuZero(campo("CODIGO_ENTIDADE"))) {
        campo("CLIENTE_FORNECEDOR").Clear();
        return;
    }
    const Valores parametros{{QStringLiteral("codigo_entidade"), 5}, {QStringLiteral("codigo_pecuarista"), campo("CODIGO_ENTIDADE").Value()}};
    auto q = consultas::Abre(QStringLiteral("SELECT E.Nome, E.Id_Entidade") + kRancheiro, parametros);
    if (!q->IsEmpty()) {
        campo("CLIENTE_FORNECEDOR").setValue(q->FieldByName(QStringLiteral("NOME")).Value());
        // Stores the internal id beside the visible code, because SpeedButton12Click and
        // DBEdit3Exit use it to limit the properties to this rancher.
        campo("NP_ID_ENTIDADE").setValue(q->FieldByName(QStringLiteral("ID_ENTIDADE")).Value());
    } else {
        ui::MessageDlg(QStringLiteral("O Código selecionado não é um pecuarista válido! "), ui::mtInformation, ui::mbOK);
        FocaSePuder(DBEdit2);
        campo("CLIENTE_FORNECEDOR").Clear();
    }
    // A row being edited keeps its property, and so does a new row whose rancher is unchanged.
    // Otherwise a property picked by hand would be replaced each time the field is left.
    if (MainTable->State() != db::DataSetState::Insert || Numero(campo("CODIGO_ENTIDADE")) == vPecuaristaOld) return;
    auto p = consultas::Abre(QStringLiteral("SELECT P.id_propriedade_rural FROM PALUN_VEN.RELACIONAMENTO_ENTIDADE R, PALUN_VEN.ENTIDADE E, "
                                 "PALUN_VEN.TIPO_ENTIDADE T, PALUN_PEC.PROPRIEDADE_RURAL P WHERE T.CODIGO_TIPO_ENTIDADE = :codigo_entidade "
                                 "AND T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE AND R.ID_ENTIDADE = E.ID_ENTIDADE AND E.CODIGO_ENTIDADE = "
                                 ":codigo_pecuarista AND P.ID_ENTIDADE = E.ID_ENTIDADE ORDER BY P.ID_PROPRIEDADE_RURAL"),
                  parametros);
    // The rows are ordered by id, so a rancher with several properties gets the one with the
    // lowest number as a proposal; the user can change it with SpeedButton12.
    if (!p->IsEmpty()) {
        const core::Variant propriedade = p->Fields(0).Value();
        campo("NP_ID_PROPRIEDADE_RURAL").setValue(propriedade);
        campo("DESC_PROPRIEDADE_RURAL").setValue(BuscaCampo(QStringLiteral("PALUN_PEC.PROPRIEDADE_RURAL"), QStringLiteral("DESCRICAO"),
                                                            QStringLiteral("ID_PROPRIEDADE_RURAL"), {}, propriedade));
    } else {
        ui::MessageDlg(QStringLiteral("Não existe Propriedade Rural cadastrada para o Pecuarista! "), ui::mtInformation, ui::mbOK);
        FocaSePuder(DBEdit2);
        for (const char* c : {"CLIENTE_FORNECEDOR", "DESC_PROPRIEDADE_RURAL", "NP_ID_PROPRIEDADE_RURAL"}) campo(c).Clear();
    }
    // Marks this code as handled, so that a further exit with the same code neither overwrites the
    // property nor asks again.
    vPecuaristaOld = Numero(campo("CODIGO_ENTIDADE"));
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::SpeedButton12Click(QObject*) {
    if (!SpeedButton12->isEnabled()) return;
    FocaSePuder(DBEdit3);
    // Limited to the properties of NP_ID_ENTIDADE, which DBEdit2Exit fills, so the rancher has to
    // be entered before this search.
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT P.ID_PROPRIEDADE_RURAL \"Propriedade Rural\", P.INSCRICAO_PRODUTOR \"Inscrição Produtor\", P.CEP \"Cep\", "
                       "P.CNPJ_PROPRIEDADE \"CNPJ\", P.ENDERECO || ' ' || P.NUMERO \"Endereço\", P.TELEFONE \"Telefone\" FROM "
                       "PALUN_PEC.PROPRIEDADE_RURAL P WHERE P.ID_ENTIDADE = ") +
            inteiroDocumento(campo("NP_ID_ENTIDADE")),
        1, 2, 3, pgWordSearch);
    if (core::VarIsNull(v) || !emEdicaoLinha()) return;
    campo("NP_ID_PROPRIEDADE_RURAL").setValue(v);
    DBEdit3Exit(DBEdit3);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBEdit3Exit(QObject*) {
    // With no property entered there is nothing to look up, and the description is left as it is.
    if (!emEdicaoLinha() || campo("NP_ID_PROPRIEDADE_RURAL").IsNull()) return;
    // A property of another rancher shows no description.
    campo("DESC_PROPRIEDADE_RURAL")
        .setValue(BuscaCampo(QStringLiteral("PALUN_PEC.PROPRIEDADE_RURAL"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_PROPRIEDADE_RURAL"),
                             QStringLiteral("ID_ENTIDADE = ") + inteiroDocumento(campo("NP_ID_ENTIDADE")), campo("NP_ID_PROPRIEDADE_RURAL").Value()));
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBLookupComboBox1CloseUp(QObject*) {
    if (!emEdicaoLinha()) return;
    // Derives the species and the use of the access key from the form's own model code. Code 5
    // gives "NFe", 6 gives "NF" and 7 gives "GTA"; the others in the list, 1 and 4, give "NFP".
    const int modelo = int(Numero(campo("NP_MODELO_DOCUMENTO_FISCAL")));
    if (modelo == 5) {
        // Model 5 is the one case in which the access key can be typed, so the focus goes straight
        // to it.
        HabilitaComCor(DBEdit10ChaveAcesso, true);
        campo("ESPECIE").setAsString(QStringLiteral("NFe"));
        FocaSePuder(DBEdit10ChaveAcesso);
        return;
    }
    // The other models carry no access key here, so one left from an earlier choice of model 5 is
    // removed before the edit is locked.
    campo("CHAVE_ACESSO").Clear();
    HabilitaComCor(DBEdit10ChaveAcesso, false);
    campo("ESPECIE").setAsString(modelo == 6 ? QStringLiteral("NF") : modelo == 7 ? QStringLiteral("GTA") : QStringLiteral("NFP"));
}

// ---- page "CT-e" ----

double TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::entidadeDaNota() const {
    // The supplier takes precedence; the client counts when the invoice has no supplier code above
    // zero. The result is 0 when neither is given or the code is not found, and callers pass that
    // on as the entity.
    if (Numero(cabecalho("CODIGO_FORNECEDOR")) > 0) {
        auto q = consultas::Abre(QStringLiteral("select f.id_entidade from palun_mat.fornecedor f where f.codigo_fornecedor = :codigo_fornecedor"),
                      {{QStringLiteral("codigo_fornecedor"), cabecalho("CODIGO_FORNECEDOR").Value()}});
        return q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
    }
    if (Numero(cabecalho("CODIGO_CLIENTE")) > 0) {
        auto q = consultas::Abre(QStringLiteral("select c.id_entidade from palun_fin.cliente c where c.codigo_cliente = :codigo_cliente"),
                      {{QStringLiteral("codigo_cliente"), cabecalho("CODIGO_CLIENTE").Value()}});
        return q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
    }
    return 0;
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::spbBuscaCTeClick(QObject* Sender) {
    if (!spbBuscaCTe->isEnabled()) return;
    FocaSePuder(edtNumeroCTe);
    // Column 1 is ID_CTE, the value the edit is bound to, so unlike on the invoice pages the
    // chosen key stays in the field.
    sql_busca = QStringLiteral("SELECT CT.ID_CTE \"CTE\", CT.NUMERO_DOCUMENTO \"Número Documento\", CT.SERIE \"Série\", CT.ESPECIE "
                               "\"Espécie\", F.NOME \"Fornecedor/Cliente\", CT.DATA_EMISSAO \"Data Emissão\", CT.CHAVE_ACESSO \"Chave Acesso\"") +
                condicaoCTe(inteiroDocumento(entidadeDaNota()), inteiroDocumento(cabecalho("SEQUENCIAL_NOTA_ENTRADA")));
    b_pesquisaClick(edtNumeroCTe, sql_busca, 1, Sender);
}

// Text to compare on exit. The invoice-number edits use the same member, each setting it anew on
// entry.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroCTeEnter(QObject*) { seq_anterior = edtNumeroCTe->Text(); }

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroCTeExit(QObject*) {
    seq_atual = edtNumeroCTe->Text();
    if (seq_atual == seq_anterior || !emEdicaoLinha()) return;
    if (seq_atual.trimmed().isEmpty()) {
        // TIPO is cleared with the rest, so a row whose CT-e was removed no longer carries the
        // mark set at the end of this handler.
        for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_EMISSAO", "TIPO"}) campo(c).Clear();
        return;
    }
    // A CT-e another invoice already names is not found here either, as in the search.
    auto q = consultas::Abre(QStringLiteral("SELECT CT.ID_CTE, CT.NUMERO_DOCUMENTO, CT.SERIE, CT.ESPECIE, F.NOME RAZAO_SOCIAL, CT.DATA_EMISSAO, "
                                 "CT.CHAVE_ACESSO") +
                      condicaoCTe(QStringLiteral(":entidade"), QStringLiteral(":seq_nota_entrada")) +
                      QStringLiteral(" AND CT.ID_CTE = :id_cte"),
                  {{QStringLiteral("entidade"), entidadeDaNota()},
                   {QStringLiteral("id_cte"), campo("ID_CTE").Value()},
                   {QStringLiteral("seq_nota_entrada"), qint64(std::llround(Numero(cabecalho("SEQUENCIAL_NOTA_ENTRADA"))))}});
    // A number that finds nothing leaves the row's other fields as they were, without a message.
    if (q->IsEmpty()) return;
    campo("CLIENTE_FORNECEDOR").setValue(q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value());
    for (const char* c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_EMISSAO"})
        campo(c).setValue(q->FieldByName(QLatin1String(c)).Value());
    // Marks the row as a CT-e reference. The mark is set only after the document has been found.
    campo("TIPO").setAsString(QStringLiteral("C"));
}
