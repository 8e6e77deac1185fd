/*
 * Asks for a destination bank and copies one bar-code type to it with a single statement. The
 * opener sets TipoCodBarOrigem and the two origin captions before showing the dialog. The
 * destination can be typed or searched, and both ways end in edtBancoExit, which shows the bank's
 * name. OK looks the bank up again, runs the copy in a transaction and then hands over to the base
 * dialog.
 */
#include "payables/U_Copia_Config_Boleto.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Banco_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QGridLayout>

namespace {
const QString kAdvertenciaCopiaConfigBoleto = QStringLiteral(".:: Advertência ::.");
}

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QWidget* owner) : TFilter(owner, QStringLiteral("F_Copia_Config_Boleto")) {
    setCaption(QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
    auto* grade = new QGridLayout;
    L_BancoOrigem = new ui::Label(this, QStringLiteral("L_BancoOrigem"));
    L_TipoCodBarOrigem = new ui::Label(this, QStringLiteral("L_TipoCodBarOrigem"));
    for (ui::Label* l : {L_BancoOrigem, L_TipoCodBarOrigem}) {
        l->setFontStyle(ui::fsBold);
        l->setFontColor(ui::clNavy);
    }
    edtBanco = new TNumEdit(this, QStringLiteral("edtBanco"));
    // A bank code is a whole number, shown without decimals or thousands separators.
    edtBanco->setDecimals(0);
    edtBanco->setShowSeparator(false);
    edtBanco->setFixedWidth(80);
    b_banco = new ui::SpeedButton(this, QStringLiteral("b_banco"), QStringLiteral("..."));
    b_banco->setHint(QStringLiteral("Pesquisa Banco"));
    edtBanco->setSearchButton(b_banco);
    Label36 = new ui::Label(this, QStringLiteral("Label36"));
    Label36->setFontStyle(ui::fsBold);
    Label36->setFontColor(ui::clNavy);
    grade->addWidget(new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Banco Origem")), 0, 0);
    grade->addWidget(L_BancoOrigem, 0, 1, 1, 3);
    grade->addWidget(new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Tipo CodBar")), 1, 0);
    grade->addWidget(L_TipoCodBarOrigem, 1, 1, 1, 3);
    grade->addWidget(new ui::Label(this, QStringLiteral("Label3"), QStringLiteral("Banco Destino")), 2, 0);
    grade->addWidget(edtBanco, 2, 1);
    grade->addWidget(b_banco, 2, 2);
    grade->addWidget(Label36, 2, 3);
    grade->setColumnStretch(3, 1);
    Corpo->addLayout(grade);
    Corpo->addStretch(1);
    // q_copia_ owns the query and Q_ExecCopia is the plain pointer used to reach it. The statement
    // is set once here; only its parameters change later.
    Q_ExecCopia = consultas::Cria(q_copia_, QStringLiteral("Q_ExecCopia"), banco_sql::CopiaTipoCodBar);
    b_banco->OnClick = [this](QObject* s) { b_bancoClick(s); };
    edtBanco->OnExit = [this](QObject* s) { edtBancoExit(s); };
    resize(560, 200);
}

// Defined here because the header only forward-declares db::Query, and destroying the unique_ptr
// needs the complete type.
TF_Copia_Config_Boleto::~TF_Copia_Config_Boleto() = default;

void TF_Copia_Config_Boleto::b_bancoClick(QObject*) {
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().setText(banco_sql::PesquisaBanco);
    // The search form is shared, so the result column and the search mode are set for this search
    // before it opens.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const core::Variant codigo = F_PesquisaGlobal->Open();
    if (core::VarIsNull(codigo)) return;
    edtBanco->setValue(core::VarToFloat(codigo));
    // Setting the value from code does not pass through the field's exit, so the handler is called
    // directly to refresh the name.
    edtBancoExit(edtBanco);
}

void TF_Copia_Config_Boleto::edtBancoExit(QObject*) {
    // An empty or zero code clears the name without a lookup, so the name of an earlier bank does
    // not stay beside it.
    if (edtBanco->Value() == 0) {
        Label36->setCaption({});
        return;
    }
    Label36->setCaption(core::VarToStr(
        BuscaCampo(QStringLiteral("PALUN_FIN.BANCO"), QStringLiteral("Nome"), QStringLiteral("codigo_banco"), {}, edtBanco->Value())));
}

// Only the transaction started here is committed or rolled back: one the caller holds stays open,
// with the copy in it, for the caller to end.
void TF_Copia_Config_Boleto::B_OKClick(QObject* Sender) {
    // The bank's own code is looked up instead of relying on the name in Label36, which is only a
    // display. A null result means the code does not exist, and the user goes back to the field
    // before any transaction is started.
    const core::Variant destino = BuscaCampo(QStringLiteral("PALUN_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"),
                                             QStringLiteral("CODIGO_BANCO"), {}, edtBanco->Value());
    if (core::VarIsNull(destino)) {
        ui::MessageBox(QStringLiteral("Banco Destino informado (") + edtBanco->Text() + QStringLiteral(") não encontrado !") +
                           QLatin1Char('\r') + QStringLiteral("Informe um Banco válido!"),
                       kAdvertenciaCopiaConfigBoleto, ui::MB_ICONWARNING);
        if (edtBanco->CanFocus()) edtBanco->SetFocus();
        return;
    }
    db::Database& base = BaseDeDados();
    // Remembered before the start, because afterwards InTransaction is true in both cases and no
    // longer tells who began it.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        Q_ExecCopia->Close();
        // Both parameters are set on each OK, since the query object lives as long as the dialog.
        Q_ExecCopia->ParamByName(QStringLiteral("codigo_banco_destino")).setAsFloat(edtBanco->Value());
        Q_ExecCopia->ParamByName(QStringLiteral("id_tipo_codbar_origem")).setAsFloat(TipoCodBarOrigem);
        Q_ExecCopia->ExecSQL();
    } catch (const std::exception& e) {
        // The failure is shown with the database's own text and not passed on.
        ui::MessageBox(QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!") + QStringLiteral("\r\r") +
                           QString::fromUtf8(e.what()),
                       kAdvertenciaCopiaConfigBoleto, ui::MB_ICONWARNING);
        // Ending the own transaction here also makes the commit test below false, so a failed copy
        // is not followed by a commit.
        if (propria && base.InTransaction()) base.Rollback();
    }
    if (propria && base.InTransaction()) base.Commit();
    TFilter::B_OKClick(Sender);
}
