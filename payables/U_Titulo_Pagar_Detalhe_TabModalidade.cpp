// The Modalidade Pagamento tab of the payable-title detail: the title's modality rows, what part
// of the amount due they leave in the wallet, a new row's defaults and every check a row passes
// before it is stored. Each row is edited by the modality form, which this detail creates.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/Recusa.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Treats a text made only of spaces like a null, so spaces do not satisfy a required field.
bool vazio(const db::Field& f) { return f.IsNull() || f.AsString().trimmed().isEmpty(); }

// Formatted with two decimals and read back, as the slip's value is compared.
double duasCasas(double v) { return core::RoundHalfAway(v, 2); }

}  // namespace

// The platform's CPF and CNPJ components, one of each on the form.
struct TCheckCPF {
    // The number is tested just as given, with no trimming here; ValidaFavorecido trims it before
    // filling this in.
    QString Input;
    bool Valid() const { return core::CpfValido(Input); }
};
struct TCheckCGC {
    QString Input;
    bool Valid() const { return core::CnpjValido(Input); }
};

// Builds the query with its statements and events, then the widgets, then the modality form.
// Opening the query runs a handler that uses this tab's button and label as well as the payee
// controls made by criaFavorecido, so both methods must have run before AbreModalidades is called.
void TF_Titulo_Pagar_Detalhe::criaModalidades(QWidget* aba) {
    Q_Titulo_Modalidade = consultas::Cria(q_titulo_modalidade_, QStringLiteral("Q_Titulo_Modalidade"), modalidade_sql::TituloModalidade());
    Q_Titulo_Modalidade->setCachedUpdates(true);
    // The members ending in an underscore own the objects, while the plain pointers beside them
    // are what the rest of the class uses. They stay valid as long as the owners are not reset.
    upd_titulo_modalidade_ = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Titulo_Modalidade"));
    Upd_Titulo_Modalidade = upd_titulo_modalidade_.get();
    Upd_Titulo_Modalidade->InsertSQL().setText(modalidade_sql::InsereTituloModalidade());
    Upd_Titulo_Modalidade->ModifySQL().setText(modalidade_sql::AlteraTituloModalidade());
    Upd_Titulo_Modalidade->DeleteSQL().setText(modalidade_sql::ExcluiTituloModalidade);
    Q_Titulo_Modalidade->setUpdateObject(Upd_Titulo_Modalidade);
    Q_Titulo_Modalidade->AfterOpen = [this](db::DataSet& d) { Q_Titulo_ModalidadeAfterOpen(d); };
    Q_Titulo_Modalidade->AfterInsert = [this](db::DataSet& d) { Q_Titulo_ModalidadeAfterInsert(d); };
    Q_Titulo_Modalidade->BeforePost = [this](db::DataSet& d) { Q_Titulo_ModalidadeBeforePost(d); };
    ds_titulo_modalidade_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Titulo_Modalidade"), Q_Titulo_Modalidade);
    DS_Titulo_Modalidade = ds_titulo_modalidade_.get();
    Q_Total_Modalidade = consultas::Cria(q_total_modalidade_, QStringLiteral("Q_Total_Modalidade"), modalidade_sql::TotalModalidade);

    auto* l = new QVBoxLayout(aba);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new ui::Label(aba, {}, QStringLiteral("Valor Carteira")));
    lblValorCarteira = new ui::Label(aba, QStringLiteral("lblValorCarteira"));
    lblValorCarteira->setFontColor(ui::clNavy);
    lblValorCarteira->setFontStyle(ui::fsBold);
    topo->addWidget(lblValorCarteira);
    topo->addStretch(1);
    SpeedButton1 = new ui::SpeedButton(aba, QStringLiteral("SpeedButton1"), QStringLiteral("Ad&iciona"));
    SpeedButton2 = new ui::SpeedButton(aba, QStringLiteral("SpeedButton2"), QStringLiteral("&Modifica"));
    SpeedButton3 = new ui::SpeedButton(aba, QStringLiteral("SpeedButton3"), QStringLiteral("Excl&ui"));
    for (ui::SpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) topo->addWidget(b);
    l->addLayout(topo);
    DBGrid3 = new ui::DBGrid(aba, QStringLiteral("DBGrid3"));
    DBGrid3->setDataSource(DS_Titulo_Modalidade);
    DBGrid3->setReadOnly(true);
    const std::tuple<const char*, const char*, int> colunas[] = {
        {"CODIGO_BANCO_MODALIDADE", "Banco", 50}, {"MODALIDADE_PAGAMENTO", "Modalidade", 70}, {"DESCRICAO_MODALIDADE", "Descrição", 260},
        {"VALOR", "Valor", 90}, {"CODIGO_BANCO_FORNECEDOR", "Banco Fornecedor", 100}, {"CODIGO_AGENCIA_FORNECEDOR", "Agencia Fornecedor", 110},
        {"DIGITO_AGENCIA_FORNECEDOR", "Dígito", 45}, {"CONTA_CORRENTE_FORNECEDOR", "CC Fornecedor", 100}, {"DIGITO_CONTA_FORNECEDOR", "Dígito", 45}};
    // Inside this loop campo and titulo are the array's strings and hide the methods of the same
    // name. Captions go through fromUtf8 because they hold accents; the field names are plain
    // ASCII.
    for (const auto& [campo, titulo, largura] : colunas) DBGrid3->addColumn(QLatin1String(campo), QString::fromUtf8(titulo), largura);
    l->addWidget(DBGrid3, 1);

    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
    DBGrid3->OnDblClick = [this](QObject*) {
        // SpeedButton2Click does not test the button's state itself, so the double click has to do
        // it.
        if (SpeedButton2->isEnabled()) SpeedButton2Click(SpeedButton2);
    };
    // Choosing the tab reopens the rows; whatever else the tab change does runs first.
    auto anterior = PageControl1->OnChange;
    // The earlier handler is captured by value, as a copy, because this assignment replaces the
    // original. Capturing it by reference would leave the lambda with a dangling local once this
    // method returns.
    PageControl1->OnChange = [this, anterior](QObject* s) {
        if (anterior) anterior(s);
        if (PageControl1->ActivePage() == TabSheet4) AbreModalidades();
        // A person type other than "J", including an empty one, shows the CPF caption.
        if (PageControl1->ActivePage() == tbFavorecido && MainTable)
            lblCNPJ->setCaption(campo("TIPO_PESSOA_FAVORECIDO_CCE").AsString() == QLatin1String("J") ? QStringLiteral("CNPJ")
                                                                                                      : QStringLiteral("CPF"));
    };

    // Created last because LigaDados needs the finished data source. The click handlers and the
    // row checks reach the form through the global pointer set here.
    modalidade_ = ui::CreateForm<TF_Titulo_Pagar_Detalhe_Modalidade>(this);
    modalidade_->LigaDados(DS_Titulo_Modalidade);
    F_Titulo_Pagar_Detalhe_Modalidade = modalidade_;
}

// Reloads the rows of the current title. This is more than a read: opening runs
// Q_Titulo_ModalidadeAfterOpen, which can change the title's wallet value and save the title.
void TF_Titulo_Pagar_Detalhe::AbreModalidades() {
    if (!MainTable) return;
    Q_Titulo_Modalidade->Close();
    Q_Titulo_Modalidade->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(campo("SEQUENCIAL_TITULO_PAGAR").AsFloat());
    Q_Titulo_Modalidade->Open();
}

// Asks the database for the modality total less the part already settled: with 1000 in rows and
// 300 of it settled, the result is 700. A title without a total row gives 0. A row still being
// posted is not in the figure yet, which the check in BeforePost allows for.
double TF_Titulo_Pagar_Detalhe::pendenteModalidades() {
    Q_Total_Modalidade->Close();
    Q_Total_Modalidade->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(campo("SEQUENCIAL_TITULO_PAGAR").AsFloat());
    Q_Total_Modalidade->Open();
    if (Q_Total_Modalidade->IsEmpty()) return 0;
    return Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat() -
           Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_MODALIDADE_BAIXADA")).AsFloat();
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterOpen(db::DataSet& d) {
    for (const char* c : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO", "VALOR_OUTRAS_ENTIDADES"})
        if (db::Field* f = d.FindField(QLatin1String(c))) f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
    if (!MainTable) return;
    // Example: 1000 due with 200 settled outside the modalities leaves 800 open. Rows totalling
    // 500, of which 100 were rejected, count as 400, so the balance is 400 and a further row may
    // be added.
    const double devido = CalculaValorLiquidoLocal();
    const double fora = TotalBaixadoSemModalidade();
    const double aberto = devido - fora;
    // The totals come as columns of the rows themselves, so with no rows there is nothing to read
    // and the amount counts as 0.
    const double lancado = d.IsEmpty() ? 0
                                       : d.FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO")).AsFloat() -
                                             d.FieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO")).AsFloat();
    const double saldo = aberto - lancado;
    SpeedButton1->setEnabled(saldo > 0 && !v_nota_entrada_fechado);
    db::Field& carteira = campo("VALOR_CARTEIRA");
    double mostrada = carteira.AsFloat();
    // With a settlement date, or with rows present and nothing left open, the wallet value is not
    // recalculated and the label shows the stored one.
    if (campo("DATA_BAIXA").IsNull() && (d.IsEmpty() || aberto > 0)) {
        // Held at zero or above: with 800 open and 900 in rows the balance is -100, and the wallet
        // shows 0.00.
        mostrada = std::max(0.0, d.IsEmpty() ? aberto : saldo);
        // The wallet value is stored only when the title may be changed and it changed; a title
        // only shown keeps its row as it is.
        const bool podeAlterar = AtivaOuDesativa && !v_nota_entrada_fechado;
        // Both sides are rounded to cents before comparing, so a stored 800 and a computed
        // 799.9999999 count as equal and do not cause a save.
        if (podeAlterar && (carteira.IsNull() || core::RoundHalfEven(carteira.AsFloat(), 2) != core::RoundHalfEven(mostrada, 2))) {
            // Read before Edit is called. A title still being inserted only receives the new value
            // and waits for its own save. An existing one is saved at once and put back into edit,
            // even if it was only being browsed before.
            const bool inserindo = titulo().State() == db::DataSetState::Insert;
            if (!emEdicao()) titulo().Edit();
            carteira.setAsFloat(mostrada);
            Calcula_Valor_Liquido();
            if (!inserindo) {
                Grava();
                titulo().Edit();
            }
        }
    }
    // Shows the calculated amount even when it was not stored, so a title that may not be changed
    // can display a value different from its field.
    lblValorCarteira->setCaption(core::FormatFloat(QStringLiteral(",0.00"), mostrada));
    // The payee is chosen only while the title has no modality rows.
    edtFavorecido->setEnabled(d.IsEmpty());
    btnFavorecido->setEnabled(d.IsEmpty());
}

// Gives a new row its key, its link to the title and its defaults. The title's fields are read
// here, so they must be up to date before the insert; SpeedButton1Click saves the title first for
// that.
void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterInsert(db::DataSet& d) {
    auto f = [&d](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    f("ID_TITULO_PAGAR_MODALIDADE").setAsFloat(ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_TITULO_PAGAR_MODALIDADE")));
    f("SEQUENCIAL_TITULO_PAGAR").setAsFloat(campo("SEQUENCIAL_TITULO_PAGAR").AsFloat());
    // The code and the description on the next line are a pair and have to be changed together.
    f("MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("01"));
    f("DESCRICAO_MODALIDADE").setAsString(QStringLiteral("Crédito Conta Corrente"));
    for (const char* c : {"VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "VALOR_OUTRAS_ENTIDADES"}) f(c).setAsFloat(0);
    f("CODIGO_INDICE").setAsFloat(1);
    // Proposes what is still uncovered: an updated value of 1000 with 400 pending in other rows
    // gives 600. The result can be zero or negative, which BeforePost refuses if it is left that
    // way.
    f("VALOR").setAsFloat(campo("VALOR_ATUALIZADO").AsFloat() - pendenteModalidades());
    const db::Variant tipo = db::selectValue(titulo().database().connection(), modalidade_sql::TipoContaFornecedor,
                                             {campo("CODIGO_FORNECEDOR").AsFloat()});
    // Only a supplier type of "2" is carried over; anything else becomes "1". The single digit
    // gets its leading zero in BeforePost, for the PIX modalities that need it.
    f("TIPO_CONTA").setAsString(core::VarToStr(tipo) == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"));
}

// Checks the payee's number on the current row of Q_Titulo_Modalidade, and only if the
// configuration value is exactly 1. A row with neither name nor number passes, but a name without
// a number is refused. Type "J" is tested as CNPJ and every other type as CPF.
void TF_Titulo_Pagar_Detalhe::ValidaFavorecido() {
    const db::Variant validar = BuscaConfiguracao(QStringLiteral("validar_cnpj_cpf"));
    if (core::VarIsNull(validar) || core::VarToFloat(validar) != 1) return;
    db::Query& m = *Q_Titulo_Modalidade;
    const QString nome = m.FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).AsString().trimmed();
    const QString numero = m.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).AsString().trimmed();
    if (nome.isEmpty() && numero.isEmpty()) return;
    if (m.FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).AsString() == QLatin1String("J")) {
        const TCheckCGC cgc{numero};
        if (numero.isEmpty() || !cgc.Valid()) Recusa(QStringLiteral("CNPJ do Favorecido inválido !"), ui::mtError, nullptr);
    } else {
        const TCheckCPF cpf{numero};
        if (numero.isEmpty() || !cpf.Valid()) Recusa(QStringLiteral("CPF do Favorecido inválido !"), ui::mtError, nullptr);
    }
}

// Runs the checks section by section, and the first refusal ends the post. It also writes to the
// row: the account type is padded, digits are computed, the bank is filled in and unused columns
// are cleared. Recusa and Abort must leave by exception, since the code after them assumes that
// the check passed.
void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeBeforePost(db::DataSet& d) {
    auto f = [&d](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    TF_Titulo_Pagar_Detalhe_Modalidade* form = F_Titulo_Pagar_Detalhe_Modalidade;
    const int banco = f("CODIGO_BANCO_MODALIDADE").AsInteger();
    const QString modalidade = f("MODALIDADE_PAGAMENTO").AsString();
    // Used where the modality is compared as a number, so leading zeros do not matter: "045" and
    // "45" both give 45. Text that is not a number gives 0. The later tests for "11" and "16" use
    // the text and need an exact match.
    const int modalidadeNumero = modalidade.trimmed().toInt();
    const int bancoFornecedor = f("CODIGO_BANCO_FORNECEDOR").AsInteger();
    const QString linha = QStringLiteral("\r\n");

    // Section 1: payee and PIX by paying bank.
    auto chaveMarcada = [&] {
        if (!f("TIPO_CHAVE").IsNull() && vazio(f("CHAVE_PIX")))
            Recusa(QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix."), ui::mtWarning, nullptr);
    };
    auto tipoConta = [&] {
        const QString t = f("TIPO_CONTA").AsString();
        // Only a single digit is padded, "1" becoming "01". A value already stored as "01" is left
        // alone, so posting the row again does not add another zero.
        if (t == QLatin1String("1") || t == QLatin1String("2")) f("TIPO_CONTA").setAsString(QLatin1Char('0') + t);
    };
    auto formatoChave = [&] {
        const QString tipo = f("TIPO_CHAVE").AsString();
        const QString chave = f("CHAVE_PIX").AsString();
        if (tipo == QLatin1String("02") && !chave.contains(QLatin1Char('@')))
            Recusa(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto") + linha + QStringLiteral("Favor verificar."), ui::mtError, nullptr);
        // Length comes before the digit check so that a cut or overlong key gets its own message.
        // A CPF typed with its dots and dash also has 14 characters, so length alone does not
        // settle the matter and ChavePixCpfCnpjValida decides.
        const qsizetype n = chave.trimmed().size();
        if (tipo == QLatin1String("03") && n != 14 && n != 11)
            Recusa(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!") + linha + QStringLiteral("Favor verificar."),
                   ui::mtError, nullptr);
        if (tipo == QLatin1String("03") && !ChavePixCpfCnpjValida(chave)) Recusa(kChaveCpfCnpjInvalida, ui::mtError, nullptr);
    };
    // A copy-paste code that cannot be paid: cut, mistyped or not PIX.
    auto qrCode = [&] {
        const QString qr = f("PIX_QRCODE").AsString();
        // An empty code passes here because obrigatorios has already refused it by the time this
        // runs.
        if (!qr.isEmpty() && !PixQrCodeValido(qr))
            Recusa(QStringLiteral("O Pix QR-CODE informado não é um código PIX válido (estrutura ou CRC não conferem).") + linha +
                       QStringLiteral("Favor verificar."),
                   ui::mtError, nullptr);
    };
    auto obrigatorios = [&](std::initializer_list<const char*> colunas, const QString& texto) {
        // Stops at the first empty column. The text names the whole set of required fields, so the
        // message is the same whichever one is missing.
        for (const char* c : colunas)
            if (vazio(f(c))) Recusa(texto + linha + QStringLiteral("Favor Verificar!"), ui::mtWarning, nullptr);
    };
    // The paying bank's row: its payee rule and the PIX columns its codes "45" and "47" carry
    // (Bradesco's checked before the payee, Itaú's after).
    const bool cnab240 = form && form->leiaute_pagfor == QLatin1String("CNAB 240");
    // Null when the paying bank has no row in the table. Each later use tests for that, and such a
    // bank goes through neither the payee check nor the PIX checks.
    const BancoModalidade* linhaBanco = BancoModalidadeDe(banco, cnab240);
    const PixGravado pix = linhaBanco ? linhaBanco->pix : PixGravado::Nenhum;
    auto confereFavorecido = [&] {
        if (!linhaBanco) return;
        // The meaning of isentos depends on the rule: under ForaDosCodigos it lists modality
        // numbers, under ForaDaFinalidade it lists values of FINALIDADE_DOC. A match skips the
        // payee check. The cases that break go on to ValidaFavorecido.
        switch (linhaBanco->favorecido) {
        case ConfereFavorecido::Nunca: return;
        case ConfereFavorecido::Sempre: break;
        case ConfereFavorecido::ForaDosCodigos:
            if (NumeroNaLista(modalidadeNumero, linhaBanco->isentos)) return;
            break;
        case ConfereFavorecido::ForaDaFinalidade:
            if (CodigoNaLista(f("FINALIDADE_DOC").AsString().trimmed(), linhaBanco->isentos)) return;
            break;
        }
        ValidaFavorecido();
    };
    if (pix == PixGravado::ComTipoConta) {
        if (modalidadeNumero == 45) {
            // chaveMarcada comes before formatoChave, so a key type with a blank key is reported
            // as a missing key and not as one of the wrong length.
            chaveMarcada();
            formatoChave();
            tipoConta();
            obrigatorios({"TIPO_CHAVE", "CHAVE_PIX", "TIPO_CONTA", "FINALIDADE_DOC"},
                         QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a "
                                        "modalidade 45."));
        } else if (modalidadeNumero == 47) {
            tipoConta();
            obrigatorios({"PIX_QRCODE", "TIPO_CONTA", "FINALIDADE_DOC"},
                         QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47."));
            qrCode();
        }
        confereFavorecido();
    } else {
        confereFavorecido();
        if (pix == PixGravado::SemTipoConta && modalidadeNumero == 45) {
            chaveMarcada();
            // The account type is still padded for this bank, but it is left out of the required
            // fields below.
            tipoConta();
            formatoChave();
            obrigatorios({"TIPO_CHAVE", "CHAVE_PIX", "FINALIDADE_DOC"},
                         QStringLiteral("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45."));
        } else if (pix == PixGravado::SemTipoConta && modalidadeNumero == 47) {
            tipoConta();
            obrigatorios({"PIX_QRCODE", "FINALIDADE_DOC"},
                         QStringLiteral("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47."));
            qrCode();
        }
    }

    // Section 2: the amount against what the title still owes.
    if (form) form->SetaValorCampoBoleto(true);
    // Focus moves only to a visible, enabled field. The two amount checks show their message
    // themselves instead of using Recusa, so that the focus changes after the message closes and
    // before the abort.
    auto focaValor = [form] {
        if (!form) return;
        if (QWidget* v = form->findChild<QWidget*>(QStringLiteral("DBEdit1")); v && v->isVisible() && v->isEnabled()) v->setFocus();
    };
    // Rounded first, so 0.004 counts as zero and is refused.
    if (duasCasas(f("VALOR").AsFloat()) <= 0) {
        ui::MessageDlg(QStringLiteral("O valor a pagar deve ser maior que zero!"), ui::mtWarning, ui::mbOK);
        focaValor();
        core::Abort();
    }
    // Zero is accepted and means that there is no slip value to compare; Section 3 skips it.
    if (duasCasas(f("VALOR_DOCUMENTO").AsFloat()) < 0)
        Recusa(QStringLiteral("Atenção! O valor do boleto não pode ser negativo. Verifique!"), ui::mtWarning, nullptr);
    double total = pendenteModalidades();
    // The pending total already holds this row's old value during an edit, so only the difference
    // is added. With 700 pending, changing a row from 200 to 350 gives 850, while a new row of 350
    // gives 1050. Against a net value of 1000 the first passes and the second is refused.
    if (d.State() == db::DataSetState::Edit) total += f("VALOR").AsFloat() - core::VarToFloat(f("VALOR").OldValue());
    else total += f("VALOR").AsFloat();
    // Both sides are compared in cents, so adding up fractions cannot make an exact match look too
    // high. Rows that reach the net value exactly are accepted.
    total = ArredondaCasas(2, total);
    if (ArredondaCasas(2, campo("VALOR_LIQUIDO").AsFloat()) < total) {
        ui::MessageDlg(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"), ui::mtWarning, ui::mbOK);
        focaValor();
        core::Abort();
    }

    // Section 3: the slip's value against the title's, but for a payee bank that takes another.
    const BancoModalidade* linhaFornecedor = BancoModalidadeDe(bancoFornecedor, cnab240);
    if (!linhaFornecedor || !linhaFornecedor->boletoSemConferirValor) {
        const double boleto = duasCasas(f("VALOR_DOCUMENTO").AsFloat());
        // The slip may match any one of three title values. With an original 1000, an open 800 and
        // an updated 812.50, a slip of 812.50 passes and one of 900 is refused.
        if (boleto > 0 && boleto != duasCasas(campo("VALOR").AsFloat()) && boleto != duasCasas(campo("VALOR_ABERTO").AsFloat()) &&
            boleto != duasCasas(campo("VALOR_ATUALIZADO").AsFloat())) {
            ui::MessageDlg(QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. "
                                          "Verifique!"),
                           ui::mtWarning, ui::mbOK);
            if (form && form->DBComboBox1->isVisible() && form->DBComboBox1->isEnabled()) form->DBComboBox1->setFocus();
            core::Abort();
        }
    }

    // Section 4: the digits of a payee account whose bank computes them (Bradesco paying another bank's slip).
    if (linhaFornecedor && CodigoNaLista(modalidade, linhaFornecedor->digitosDaConta)) {
        // The digit is calculated from this text, so a dot or dash in it is refused before it gets
        // there.
        const QString conta = f("CONTA_CORRENTE_FORNECEDOR").AsString();
        if (conta.contains(QLatin1Char('.')) || conta.contains(QLatin1Char('-')))
            Recusa(QStringLiteral("Atenção! A Conta Corrente informada(") + conta +
                       QStringLiteral(") possui caracteres especiais. Verifique o cadastro de Entidades!"),
                   ui::mtWarning, nullptr);
        // Both digits are overwritten with calculated ones, whatever the row held before.
        f("DIGITO_AGENCIA_FORNECEDOR").setAsString(DigitoContaBancaria(f("CODIGO_AGENCIA_FORNECEDOR").AsString()));
        f("DIGITO_CONTA_FORNECEDOR").setAsString(DigitoContaBancaria(conta));
    }

    // Section 5: the paying bank.
    if (f("CODIGO_BANCO_MODALIDADE").IsNull()) Recusa(QStringLiteral("É necessário informar o Banco! "), ui::mtError, nullptr);
    // For these modalities the payee's account must be at the paying bank; the message comes from
    // the bank's own row. The next test is the reverse, for modalities that need two different
    // banks.
    if (linhaBanco && CodigoNaLista(modalidade, linhaBanco->soMesmoBanco) && bancoFornecedor != banco)
        Recusa(QString::fromUtf8(linhaBanco->mensagemMesmoBanco), ui::mtWarning, nullptr);
    if (linhaBanco && CodigoNaLista(modalidade, linhaBanco->soOutroBanco) && bancoFornecedor == banco)
        Recusa(QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"), ui::mtWarning, nullptr);

    // Section 6: slips by paying bank.
    auto triplaBoleto = [&] {
        if (vazio(f("CODIGO_BARRA_BOLETO")))
            Recusa(QStringLiteral("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."), ui::mtError, nullptr);
        // A date of zero counts as missing, just like a null.
        auto semData = [&](const char* c) { return f(c).IsNull() || f(c).AsFloat() == 0; };
        if (semData("DATA_VENCIMENTO_BOLETO"))
            Recusa(QStringLiteral("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."), ui::mtError, nullptr);
        if (semData("DATA_PAGAMENTO_BOLETO"))
            Recusa(QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."), ui::mtError, nullptr);
    };
    // A null list means that this bank keeps the bar code for every modality. Otherwise the code
    // is cleared outside the listed ones, and this happens before triplaBoleto and Section 7, so a
    // cleared code is missing for the first and not examined by the second.
    if (linhaBanco && linhaBanco->guardaCodBarraEm && !CodigoNaLista(modalidade, linhaBanco->guardaCodBarraEm))
        f("CODIGO_BARRA_BOLETO").Clear();
    if (linhaBanco && linhaBanco->favorecidoNoFim) ValidaFavorecido();
    if (linhaBanco && linhaBanco->contasCompletas) {
        // Only an empty CODIGO_BANCO takes the paying bank's code; a value already there is kept.
        if (f("CODIGO_BANCO").IsNull()) f("CODIGO_BANCO").setAsFloat(banco);
        if (modalidade == QLatin1String("11")) triplaBoleto();
    }
    // The four tax columns belong to modality "16" for this bank, so values left from an earlier
    // choice of modality are removed.
    if (linhaBanco && linhaBanco->favorecidoNoFim && modalidade != QLatin1String("16"))
        for (const char* c : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS",
                              "ID_PARAMETRO_PAGAMENTO_INSS"})
            f(c).Clear();

    // Section 7: a bar code left in the row by an edit whose check refused it is not stored.
    if (const QString codigo = f("CODIGO_BARRA_BOLETO").AsString(); !codigo.isEmpty())
        if (const QString erro = ConfereCodigoBarraGuardado(codigo); !erro.isEmpty()) Recusa(erro, ui::mtError, nullptr);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton1Click(QObject*) {
    if (SpeedButton1->isEnabled()) {
        // Saves the title whenever it is being edited, not only when it is new, because the new
        // row's amount is calculated from the title's values and from totals read in the database.
        if (emEdicao()) {
            Grava();
            titulo().Edit();
        }
        F_Titulo_Pagar_Detalhe_Modalidade->NovoRegistro(*Q_Titulo_Modalidade);
    }
    // The title is put back into edit unless the entry note is closed. The rows are then reopened
    // even if the form was not shown, which brings the wallet value up to date.
    if (!v_nota_entrada_fechado && !emEdicao()) titulo().Edit();
    AbreModalidades();
    // The result is not used; the call leaves Q_Total_Modalidade open with the totals after the
    // change.
    pendenteModalidades();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton2Click(QObject*) {
    if (Q_Titulo_Modalidade->IsEmpty()) return;
    // Unlike the add button, this saves only a title that is still being inserted; edits pending
    // on an existing title stay pending.
    if (titulo().State() == db::DataSetState::Insert) {
        Grava();
        titulo().Edit();
    }
    F_Titulo_Pagar_Detalhe_Modalidade->AlteraRegistro(*Q_Titulo_Modalidade);
    AbreModalidades();
    pendenteModalidades();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton3Click(QObject*) {
    if (!SpeedButton3->isEnabled() || Q_Titulo_Modalidade->IsEmpty()) return;
    F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(*Q_Titulo_Modalidade);
    // Reopening returns the deleted amount to the wallet and, once no rows remain, lets the payee
    // be chosen again.
    AbreModalidades();
    pendenteModalidades();
}

namespace {

// The payees registered on the title supplier's bank accounts (the supplier's code is the row's number).
QString favorecidos(double fornecedor) {
    // The search form takes finished SQL text, so the code is placed in it instead of being bound.
    // Converting to qint64 matters: given the double 1234567, arg would write 1.23457e+06.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\",\n"
               "       CCE.CONTA_CORRENTE || '-' || CCE.DIGITO_CONTA \"Conta\", CCE.CODIGO_AGENCIA || '-' || CCE.DIGITO_AGENCIA \"Agência\",\n"
               "       F.CGC \"CNPJ\"\n"
               "  FROM PALUN_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
               " INNER JOIN PALUN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
               " INNER JOIN PALUN_MAT.FORNECEDOR F2 ON F2.ID_ENTIDADE = CCE.ID_ENTIDADE\n"
               " WHERE F2.CODIGO_FORNECEDOR = %1")
        .arg(qint64(fornecedor));
}

// FORNECEDOR is joined twice: F is the payee and F2 the title's supplier. The payee may be
// registered on several of the supplier's accounts, and since edtFavorecidoExit reads just the
// first row, the ordering makes the account with the lowest ID the one used.
const QString kFavorecido = QStringLiteral(
    "SELECT /*PRG #4044*/ F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, CCE.CODIGO_BANCO, CCE.CODIGO_AGENCIA, CCE.DIGITO_AGENCIA,\n"
    "       CCE.CONTA_CORRENTE, CCE.DIGITO_CONTA, B.NOME NOME_BANCO, CCE.TIPO_PESSOA_FAVORECIDO\n"
    "  FROM PALUN_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
    " INNER JOIN PALUN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
    " INNER JOIN PALUN_MAT.FORNECEDOR F2 ON F2.ID_ENTIDADE = CCE.ID_ENTIDADE\n"
    " INNER JOIN PALUN_FIN.BANCO B ON B.CODIGO_BANCO = CCE.CODIGO_BANCO\n"
    " WHERE F.CODIGO_FORNECEDOR = :favorecido AND F2.CODIGO_FORNECEDOR = :fornecedor\n"
    " ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE");

}  // namespace

void TF_Titulo_Pagar_Detalhe::criaFavorecido(QWidget* aba) {
    auto* g = new QGridLayout(aba);
    int linha = 0;
    // Adds one label and value pair and moves the shared row counter on. A label passed in is used
    // instead of a new one, which lets lblCNPJ change its caption later.
    auto texto = [&](const char* rotulo, const char* campo, ui::Label* l = nullptr) {
        auto* t = new ui::DBText(aba, QStringLiteral("DBText_") + QLatin1String(campo));
        t->setDataField(QLatin1String(campo));
        // Only the field name is set here; the control is added to dadosLigados_ with the other
        // data-bound controls, so a new one must be added there as well.
        dadosLigados_.push_back(t);
        g->addWidget(l ? l : new ui::Label(aba, {}, QString::fromUtf8(rotulo)), linha, 0);
        g->addWidget(t, linha++, 1, 1, 2);
    };
    edtFavorecido = new ui::DBEdit(aba, QStringLiteral("edtFavorecido"));
    edtFavorecido->setDataField(QStringLiteral("CODIGO_FAVORECIDO"));
    edtFavorecido->setFixedWidth(90);
    dadosLigados_.push_back(edtFavorecido);
    btnFavorecido = new ui::SpeedButton(aba, QStringLiteral("btnFavorecido"), QStringLiteral("..."));
    edtFavorecido->setSearchButton(btnFavorecido);
    g->addWidget(new ui::Label(aba, {}, QStringLiteral("Favorecido")), linha, 0);
    g->addWidget(edtFavorecido, linha, 1);
    g->addWidget(btnFavorecido, linha++, 2);
    texto("Razão Social", "RAZAO_FAVORECIDO");
    lblCNPJ = new ui::Label(aba, QStringLiteral("lblCNPJ"), QStringLiteral("CNPJ"));
    texto(nullptr, "CGC_FAVORECIDO", lblCNPJ);
    texto("Banco", "BANCO_FAV");
    texto("Agência", "CODIGO_AGENCIA_FAV");
    texto("Conta", "CONTA_CORRENTE_FAV");
    // After six rows, 0 to 5, linha is 6, so the stretch goes to an empty row and keeps the fields
    // at the top. Column 3 does the same sideways.
    g->setRowStretch(linha, 1);
    g->setColumnStretch(3, 1);
    edtFavorecido->OnExit = [this](QObject* s) { edtFavorecidoExit(s); };
    btnFavorecido->OnClick = [this](QObject* s) { btnFavorecidoClick(s); };
}

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick(QObject*) {
    if (campo("CODIGO_FORNECEDOR").IsNull()) Recusa(QStringLiteral("Informe o Fornecedor!"), ui::mtError, nullptr);
    edtFavorecido->SetFocus();
    const core::Variant v = F_PesquisaGlobal5->Open(favorecidos(campo("CODIGO_FORNECEDOR").AsFloat()), 1, 2, 3, pgWordSearch, {});
    // Null means that nothing was chosen, and the title is left as it was, not even put into edit.
    if (core::VarIsNull(v)) return;
    if (!emEdicao()) titulo().Edit();
    campo("CODIGO_FAVORECIDO").setAsFloat(core::VarToFloat(v));
    // Setting the field from code does not count as leaving the edit box, so the lookup that fills
    // in the payee's details is called directly.
    edtFavorecidoExit(btnFavorecido);
}

// Looks up the payee's account under the title's supplier and copies it to the title. A null or
// zero code does nothing. Otherwise the title goes into edit even if the code did not change.
void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit(QObject*) {
    if (!MainTable || campo("CODIGO_FAVORECIDO").IsNull() || campo("CODIGO_FAVORECIDO").AsFloat() == 0) return;
    consultas::Consulta q(QStringLiteral("Q_Favorecido"), kFavorecido);
    q.ParamByName(QStringLiteral("favorecido")).setAsFloat(campo("CODIGO_FAVORECIDO").AsFloat());
    q.ParamByName(QStringLiteral("fornecedor")).setAsFloat(campo("CODIGO_FORNECEDOR").AsFloat());
    q.Open();
    // Both branches below write to the title, so it has to be in edit before either runs.
    if (!emEdicao()) titulo().Edit();
    if (q.IsEmpty()) {
        // The shown details are cleared before the refusal because Recusa does not come back; they
        // would otherwise keep describing the previous payee.
        for (const char* c : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"}) campo(c).Clear();
        Recusa(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"), ui::mtWarning, nullptr);
    }
    auto c = [&q](const char* n) { return q.FieldByName(QLatin1String(n)).AsString(); };
    campo("RAZAO_FAVORECIDO").setAsString(c("RAZAO_SOCIAL"));
    campo("CGC_FAVORECIDO").setAsString(c("CGC"));
    // The shown fields join number and digit, so agency 1234 with digit 5 reads "1234-5". The
    // fields ending in CCE, filled just after, keep the parts separate.
    campo("BANCO_FAV").setAsString(c("CODIGO_BANCO") + QLatin1Char('-') + c("NOME_BANCO"));
    campo("CODIGO_AGENCIA_FAV").setAsString(c("CODIGO_AGENCIA") + QLatin1Char('-') + c("DIGITO_AGENCIA"));
    campo("CONTA_CORRENTE_FAV").setAsString(c("CONTA_CORRENTE") + QLatin1Char('-') + c("DIGITO_CONTA"));
    campo("CODIGO_BANCO_FAVORECIDO_CCE").setAsString(c("CODIGO_BANCO"));
    campo("TIPO_PESSOA_FAVORECIDO_CCE").setAsString(c("TIPO_PESSOA_FAVORECIDO"));
    campo("CONTA_FAVORECIDO_CCE").setAsString(c("CONTA_CORRENTE"));
    campo("DIGITO_CONTA_FAVORECIDO_CCE").setAsString(c("DIGITO_CONTA"));
    campo("AGENCIA_FAVORECIDO_CCE").setAsString(c("CODIGO_AGENCIA"));
    campo("DIGITO_AGENCIA_CCE").setAsString(c("DIGITO_AGENCIA"));
    // Sets the caption at once, since the tab-change handler does so only when the tab is chosen.
    lblCNPJ->setCaption(c("TIPO_PESSOA_FAVORECIDO") == QLatin1String("J") ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    // The number laid out by the configured mask of its person type.
    const db::Variant mascara = db::selectValue(
        titulo().database().connection(),
        QStringLiteral("SELECT DECODE(:1, 'J', C.MASCARA_CNPJ, 'F', C.MASCARA_CPF) MASCARA FROM PALUN.CONFIG_PALUN C"),
        {c("TIPO_PESSOA_FAVORECIDO")});
    // DECODE has no default, so a person type other than J or F brings a null mask.
    campo("CGC_FAVORECIDO").setEditMask(core::VarToStr(mascara));
}
