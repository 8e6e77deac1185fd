// The no-rule message.
#include "items/U_MsgRegraNaoLocalizada.h"

#include "items/NotaDoItem.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/StdControls.h"

#include <QFormLayout>
#include <QVBoxLayout>

// A code outside 1 to 4, such as 0, gives an empty text, which leaves the caption blank instead of
// showing a bare number.
QString DescricaoNaturezaEstabelecimento(int Natureza) {
    switch (Natureza) {
    case 1: return QStringLiteral("Distribuidor");
    case 2: return QStringLiteral("Fabricante");
    case 3: return QStringLiteral("Operador Logístico");
    case 4: return QStringLiteral("Importador");
    default: return {};
    }
}

// Works like the nature texts but knows only the codes 1 and 2; any other gives an empty text.
QString DescricaoEnquadramento(int Enquadramento) {
    switch (Enquadramento) {
    case 1: return QStringLiteral("Consumidor");
    case 2: return QStringLiteral("Simples Nacional");
    default: return {};
    }
}

// Builds the boxes with blank value labels; ChamaTela fills them and decides which of the three
// rule boxes are seen. The item box has no such switch and stays visible.
TF_MsgRegraNaoLocalizada::TF_MsgRegraNaoLocalizada(QWidget* owner) : ui::Form(owner, QStringLiteral("F_MsgRegraNaoLocalizada")) {
    setCaption(QStringLiteral("ATENÇÃO"));
    auto* l = new QVBoxLayout(this);
    auto* topo = new ui::Label(this, QStringLiteral("LabelMensagem"),
                               QStringLiteral("Não foram localizadas todas as Regras de Impostos necessárias para realizar a "
                                              "entrada desse produto."));
    topo->setWordWrap(true);
    l->addWidget(topo);
    // Makes a titled box with one row per pair of row title and label member, adds it to the
    // form's layout and returns it. The members are passed by address because they have no label
    // yet when the list is written: the loop creates each one and stores it through the pointer.
    auto caixa = [&](const QString& nome, const QString& titulo, std::initializer_list<std::pair<QString, ui::Label**>> linhas) {
        auto* g = new ui::GroupBox(this, nome, titulo);
        auto* f = new QFormLayout(g);
        for (const auto& [rotulo, label] : linhas) {
            *label = new ui::Label(g, {});
            f->addRow(rotulo, *label);
        }
        l->addWidget(g);
        return g;
    };
    GroupBoxItem = caixa(QStringLiteral("GroupBoxItem"), QStringLiteral(" Ítem da Nota Entrada "),
                         {{QStringLiteral("Produto"), &LabelProduto}, {QStringLiteral("Categoria"), &LabelCategoria},
                          {QStringLiteral("Data Entrada"), &LabelDataEntrada}});
    GroupBoxICMS = caixa(QStringLiteral("GroupBoxICMS"), QStringLiteral(" Regra de ICMS não localizada "),
                         {{QStringLiteral("UF Origem"), &LabelUFOrigem}, {QStringLiteral("UF Destino"), &LabelUFDestino},
                          {QStringLiteral("Natureza"), &LabelNatureza}, {QStringLiteral("Enquadramento"), &LabelEnquadramentoICMS},
                          {QStringLiteral("NCM"), &LabelNCMICMS}});
    GroupBoxIPI = caixa(QStringLiteral("GroupBoxIPI"), QStringLiteral(" Regra de IPI não localizada "),
                        {{QStringLiteral("Fornecedor"), &LabelFornecedorIPI}, {QStringLiteral("NCM"), &LabelNCMIPI}});
    GroupBoxPISCOFINS = caixa(QStringLiteral("GroupBoxPISCOFINS"), QStringLiteral(" Regra de PIS/COFINS não localizada "),
                              {{QStringLiteral("Fornecedor"), &LabelFornecedorPISCOFINS}, {QStringLiteral("NCM"), &LabelNCMPISCOFINS},
                               {QStringLiteral("Enquadramento"), &LabelEnquadramentoPISCOFINS}});
    BtnOK = new ui::Button(this, QStringLiteral("BtnOK"), QStringLiteral("OK"));
    BtnOK->OnClick = [this](QObject*) { setModalResult(ui::mrOk); };
    l->addWidget(BtnOK, 0, Qt::AlignRight);
    setBorderStyle(ui::bsDialog);
}

// Each flag shows or hides its own box, so a call with only FaltaIPI true shows the item box and
// the IPI box. Visibility is set on each call, which lets one instance be used again for another
// combination.
void TF_MsgRegraNaoLocalizada::ChamaTela(bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS) {
    GroupBoxICMS->setVisible(FaltaICMS);
    GroupBoxIPI->setVisible(FaltaIPI);
    GroupBoxPISCOFINS->setVisible(FaltaPISCOFINS);
    // The keys come from the current rows of the invoice list and of the item detail. Unless both
    // are there the captions are left as they were, but the message is still shown.
    if (nota_do_item::Lista() && nota_do_item::Detalhe()) {
        db::Query& n = nota_do_item::Lista()->notaDaLista();
        db::Query& i = nota_do_item::Detalhe()->itensDaNota();
        // Takes the query as a parameter because the invoice (n) and its item (i) both supply
        // captions.
        auto t = [](db::Query& q, const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
        LabelProduto->setCaption(t(i, "CODIGO_MATERIAL") + QStringLiteral(" - ") + t(i, "NOME_MATERIAL"));
        LabelCategoria->setCaption(t(n, "SEQUENCIAL_CATEGORIA_ENTRADA") + QStringLiteral(" - ") + t(n, "NOME_CATEGORIA"));
        LabelDataEntrada->setCaption(t(n, "DATA_ENTRADA"));
        LabelUFOrigem->setCaption(t(n, "UF_CLIENTE_FORNECEDOR"));
        LabelUFDestino->setCaption(t(n, "UF_EMPRESA"));
        const QString fornecedor = t(n, "CODIGO_FORNECEDOR") + QStringLiteral(" - ") + t(n, "RAZAO_SOCIAL_FORNECEDOR");
        LabelFornecedorIPI->setCaption(fornecedor);
        LabelFornecedorPISCOFINS->setCaption(fornecedor);
        // The three boxes repeat the item's NCM, since each can be shown without the others.
        for (auto* l : {LabelNCMICMS, LabelNCMIPI, LabelNCMPISCOFINS}) l->setCaption(t(i, "CODIGO_NCM"));
        // Nature and classification are stored as codes, so they go through the text functions
        // above instead of being shown as read.
        LabelNatureza->setCaption(DescricaoNaturezaEstabelecimento(n.FieldByName(QStringLiteral("NATUREZA_ESTABELECIMENTO")).AsInteger()));
        const QString enquadramento = DescricaoEnquadramento(n.FieldByName(QStringLiteral("ENQUADRAMENTO")).AsInteger());
        LabelEnquadramentoICMS->setCaption(enquadramento);
        LabelEnquadramentoPISCOFINS->setCaption(enquadramento);
    }
    // Runs after the boxes are shown or hidden and the captions set, so that the form takes the
    // size of what is visible this time.
    adjustSize();
    ShowModal();
}
