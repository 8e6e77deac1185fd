/*
 * Runs the form where a payable title's payment method is filled in for the paying bank. The bank
 * number in the current row and the text in leiaute_pagfor together pick one entry of a bank
 * table, and that entry decides which tab shows, what runs on showing and what is checked before
 * saving. Leaving the bank field looks up the layout again and switches the tab. Showing the form
 * resets the bar-code controls, prefills or clears supplier account columns and locks what may not
 * change. Saving checks the slip code first, then goes through the base form or, for returns,
 * posts directly.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/Recusa.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Banco.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/serial/ComLed.h"
#include "platform/serial/PacketSplitter.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

namespace {

const QString kOpcaoNaoDisponivel = QStringLiteral(".:: Opção Não Disponível ::.");

// Declared noreturn, so callers carry on without a return after it and the compiler relies on
// that. Recusa must therefore leave by throwing; if it came back, the behaviour would be
// undefined.
[[noreturn]] void recusa(const QString& texto) {
    Recusa(texto, kOpcaoNaoDisponivel, ui::MB_OK | ui::MB_ICONINFORMATION, nullptr);
}

}  // namespace

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade")) {
    setCaption(QStringLiteral("Modalidade de Pagamento"));
    B_AtualizaCadForn = CriaBotao(ToolBar1, QStringLiteral("B_AtualizaCadForn"), QStringLiteral("&Atualizar Fornecedor"),
                                  QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"));
    B_AtualizaCadForn->setMinimumWidth(130);
    B_Leitor = CriaBotao(ToolBar1, QStringLiteral("B_Leitor"), QStringLiteral("&Leitor"),
                         QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));
    // Fills the raw query, source and serial pointers, so code that reads Q_Grid, a DS_ pointer or
    // ComPortLeitor can work only after this call.
    criaConsultas();
    criaTela();
    ligaEventos();
    // The bank's fields and tabs scroll on a screen too low for them (1366×768).
    CorpoComRolagem(this, Corpo);
    resize(980, 680);
}

// The body runs while the unique_ptr members are still alive, and C++ destroys those members
// before the QWidget base deletes child controls. Without the unbinding here, bound child controls
// would outlive ds_grid_ and the other sources and keep pointers to freed objects.
TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() {
    // A newer instance may already be stored in the global, so it is cleared only when it still
    // points to this form.
    if (F_Titulo_Pagar_Detalhe_Modalidade == this) F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
    // The grid's controls unbind before the grid goes.
    for (QWidget* w : dadosLigados_)
        if (auto* c = dynamic_cast<ui::DBControl*>(w)) c->setDataSource(nullptr);
}

// Each object is owned by a member with a trailing underscore, and the raw pointer beside it is
// just an alias: never delete it, and don't use it after the owner is reset. The queries come
// before the data sources because each source takes its query's pointer on construction.
void TF_Titulo_Pagar_Detalhe_Modalidade::criaConsultas() {
    using namespace modalidade_sql;
    Q_ParametroPerifericos = consultas::Cria(q_parametro_, QStringLiteral("Q_ParametroPerifericos"), ParametroPerifericos);
    Q_EmpresaLocal = consultas::Cria(q_empresa_, QStringLiteral("Q_EmpresaLocal"), EmpresaLocal);
    Q_ModalidadePagFor = consultas::Cria(q_modalidade_, QStringLiteral("Q_ModalidadePagFor"), ModalidadePagFor);
    Q_FinalidadeDocPagto = consultas::Cria(q_finalidade_doc_, QStringLiteral("Q_FinalidadeDocPagto"), FinalidadeDocPagto);
    Q_CompTipoServicoPagto = consultas::Cria(q_comp_, QStringLiteral("Q_CompTipoServicoPagto"), CompTipoServicoPagto);
    Q_FinalidadeTedPagto = consultas::Cria(q_finalidade_ted_, QStringLiteral("Q_FinalidadeTedPagto"), FinalidadeTedPagto);
    ds_modalidade_ = std::make_unique<db::DataSource>(QStringLiteral("DS_ModalidadePagFor"), Q_ModalidadePagFor);
    ds_finalidade_doc_ = std::make_unique<db::DataSource>(QStringLiteral("DS_FinalidadeDocPagto"), Q_FinalidadeDocPagto);
    ds_comp_ = std::make_unique<db::DataSource>(QStringLiteral("DS_CompTipoServicoPagto"), Q_CompTipoServicoPagto);
    ds_finalidade_ted_ = std::make_unique<db::DataSource>(QStringLiteral("DS_FinalidadeTedPagto"), Q_FinalidadeTedPagto);
    DS_ModalidadePagFor = ds_modalidade_.get();
    DS_FinalidadeDocPagto = ds_finalidade_doc_.get();
    DS_CompTipoServicoPagto = ds_comp_.get();
    DS_FinalidadeTedPagto = ds_finalidade_ted_.get();

    // The bar-code field grid: in memory only, no rows added by the user.
    q_grid_ = std::make_unique<db::MemTable>(QStringLiteral("Q_Grid"));
    Q_Grid = q_grid_.get();
    Q_Grid->addField(QStringLiteral("DESCRICAO_CAMPO"), db::FieldType::String, 60);
    Q_Grid->addField(QStringLiteral("VALOR_CAMPO"), db::FieldType::String, 60);
    Q_Grid->addField(QStringLiteral("NOME_CAMPO"), db::FieldType::String, 30);
    // Stops an insert by aborting it unless montandoGrade_ is set, so code that fills the grid
    // must raise that flag first and lower it afterwards, also when filling fails.
    Q_Grid->BeforeInsert = [this](db::DataSet&) {
        if (!montandoGrade_) throw core::EAbort();
    };
    // Hooked on both sides of a move: the first call still sees the row being left, the second
    // sees the row arrived at. Any code that moves through Q_Grid also sets these off.
    Q_Grid->BeforeScroll = [this](db::DataSet&) { SetaValorCampoBoleto(false); };
    Q_Grid->AfterScroll = [this](db::DataSet&) { SetaValorCampoBoleto(false); };
    ds_grid_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Grid"), Q_Grid);
    DS_Grid = ds_grid_.get();

    porta_ = std::make_unique<serial::SerialPort>();
    ComPortLeitor = porta_.get();
    divisor_ = std::make_unique<serial::PacketSplitter>();
    ComDataPacketLeitor = divisor_.get();
    // The splitter listens on the port's device, so the port has to be created first and must not
    // be replaced without setting the device again.
    ComDataPacketLeitor->setDevice(ComPortLeitor->device());
}

// Points the registered controls at another source; nullptr unbinds them. The list holds plain
// widgets, so an entry that is not a DBControl is skipped by the cast.
void TF_Titulo_Pagar_Detalhe_Modalidade::LigaDados(db::DataSource* DS) {
    for (QWidget* w : dadosLigados_)
        if (auto* c = dynamic_cast<ui::DBControl*>(w)) c->setDataSource(DS);
}

// Searches the child tree by object name and throws instead of returning null, which lets callers
// use the result directly. Callers often static_cast it, and that cast is unchecked, so renaming a
// control or changing its class in the screen code must be matched here.
QWidget* TF_Titulo_Pagar_Detalhe_Modalidade::Controle(const QString& nome) const {
    auto* w = findChild<QWidget*>(nome);
    if (!w) throw core::Exception(QStringLiteral("%1: componente '%2' não encontrado").arg(objectName(), nome));
    return w;
}

// An empty code never matches, even if the list holds an empty string.
bool TF_Titulo_Pagar_Detalhe_Modalidade::CodigoEm(const QString& codigo, const QStringList& lista) {
    return !codigo.isEmpty() && lista.contains(codigo);
}

// Needs MainTable to be set; the helpers that may run without it test the pointer before they come
// here.
db::Field& TF_Titulo_Pagar_Detalhe_Modalidade::campo(const char* nome) const { return MainTable->FieldByName(QLatin1String(nome)); }
QString TF_Titulo_Pagar_Detalhe_Modalidade::texto(const char* nome) const { return campo(nome).AsString(); }
// Derives the person type from the number of digits alone: after the punctuation is dropped, 14
// digits give J, and any other length gives F. An 11-digit number and an empty one therefore both
// give F.
void TF_Titulo_Pagar_Detalhe_Modalidade::reiniciaTipoPessoa() {
    const QString numero = SomenteNumeros(texto("CNPJ_CPF_FAVORECIDO"));
    campo("TIPO_PESSOA_FAVORECIDO").setAsString(numero.size() == 14 ? QStringLiteral("J") : QStringLiteral("F"));
}
bool TF_Titulo_Pagar_Detalhe_Modalidade::emEdicao() const {
    return MainTable && (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}
bool TF_Titulo_Pagar_Detalhe_Modalidade::inserindo() const { return MainTable && MainTable->State() == db::DataSetState::Insert; }
// Returns 0 when there is no open table, so callers can treat 0 as no bank chosen.
int TF_Titulo_Pagar_Detalhe_Modalidade::bancoModalidade() const {
    return MainTable && MainTable->Active() ? int(campo("CODIGO_BANCO_MODALIDADE").AsFloat()) : 0;
}
QString TF_Titulo_Pagar_Detalhe_Modalidade::codigoModalidade() const { return texto("MODALIDADE_PAGAMENTO"); }
// The bank number alone is not enough: the lookup also takes whether the layout is exactly CNAB
// 240. An empty or different layout counts as not CNAB 240, so leiaute_pagfor must be current
// before this is called. Null means a closed table or no entry, and callers test for it.
const BancoModalidade* TF_Titulo_Pagar_Detalhe_Modalidade::bancoDaModalidade() const {
    if (!MainTable || !MainTable->Active()) return nullptr;
    return BancoModalidadeDe(bancoModalidade(), leiaute_pagfor == QLatin1String("CNAB 240"));
}
// Goes from a tab back to its bank number, comparing widget addresses through the table's member
// pointers. Entries without a tab are skipped before the member pointer is used, the first match
// wins, and 0 means that no entry owns the tab.
int TF_Titulo_Pagar_Detalhe_Modalidade::codigoDaAba(const ui::TabSheet* aba) const {
    for (const BancoModalidade& b : TabelaBancos())
        if (b.tab && this->*b.tab == aba) return b.codigo;
    return 0;
}
bool TF_Titulo_Pagar_Detalhe_Modalidade::abaDoBanco(const ui::TabSheet* aba) const {
    const BancoModalidade* b = bancoDaModalidade();
    return b && b->tab && this->*b->tab == aba;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormCreate(QObject* Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    SQL_TipoDocUnb = modalidade_sql::TiposDocumentoGps();
    SQL_FilialCitiBank = modalidade_sql::FiliaisCitiBank();
    // Yields a single row made of its own three parameters, under the same column names as the
    // fields of Q_Grid.
    SQL_Boleto = QStringLiteral("SELECT :DESCRICAO_CAMPO DESCRICAO_CAMPO, :VALOR_CAMPO VALOR_CAMPO, :NOME_CAMPO NOME_CAMPO FROM dual");
}

// The bank's own check runs before the base save, so a refusal thrown there leaves this method
// before anything is handed to TF_DetailGrid2::Grava.
void TF_Titulo_Pagar_Detalhe_Modalidade::Grava() {
    if (const BancoModalidade* b = bancoDaModalidade(); b && b->fecha) (this->*b->fecha)();
    TF_DetailGrid2::Grava();
}

// Ties the PIX choice and code 45 together from both sides: the third item of the clearing group
// is refused for other codes, and code 45 demands a key type. Each refusal throws, so only the
// first problem found is reported.
void TF_Titulo_Pagar_Detalhe_Modalidade::FechaBanrisul() {
    const QString codigo = codigoModalidade();
    if (rgpBanrisulCamaraCompensacao->ItemIndex() == 2 && codigo != QLatin1String("45"))
        recusa(QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""));
    if (codigo == QLatin1String("45")) {
        // ItemIndex is -1 while nothing is chosen. Types 0 to 3 need a key and a later one does
        // not: with type 3 and a blank key the save is refused, with type 4 and a blank key it
        // passes.
        const int tipo = ckb_Banrisul_tipo_chave_pix->ItemIndex();
        if (tipo < 0)
            recusa(QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo "
                                  "\"Tipo PIX\" prenchido! Por favor verifique"));
        if (tipo < 4 && edt_Banrisul_chave_pix->Text().trimmed().isEmpty())
            recusa(QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo "
                                  "\"CHAVE PIX\" prenchido! Por favor verifique"));
    }
}

// Shows the chosen bank's tab and hides those of the other entries. With a closed table the lookup
// gives null, so no entry matches, the bank tabs are hidden and the method stops before it touches
// any field.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco() {
    const BancoModalidade* atual = bancoDaModalidade();
    for (const BancoModalidade& b : TabelaBancos()) {
        if (!b.temAba()) continue;
        ui::TabSheet* aba = this->*b.tab;
        // Entries are compared by address, so the lookup must return a pointer into this same
        // table; a copy would never match and no tab would show.
        aba->setTabVisible(&b == atual);
        if (&b == atual) PageControl1->setActivePage(aba);
    }
    if (!MainTable || !MainTable->Active()) return;
    V_ModalidadePagamento.clear();
    if (atual && atual->listasDoBanco) AbreListasBanco();
    ExibeCamposModalidade();
}

// Returns 0 when the query finds no row for the bank.
double TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarPadrao(double CodigoBanco) {
    consultas::Consulta q(QStringLiteral("Q_TipoCodBarPadrao"), modalidade_sql::TipoCodBarPadrao);
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(CodigoBanco);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
}

// The order of steps matters: the layout is read before the tab is chosen, prefilled columns are
// settled before PIX clears them, and the locks come last so that the earlier steps don't enable a
// control again.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow(QObject* Sender) {
    FirstTabField = DBEdit2;
    db::Query* q = MainTable;
    if (!q) return;
    B_Novo->setEnabled(!F_Titulo_Pagar || !F_Titulo_Pagar->utiliza_devolucao);
    // bancoDaModalidade depends on this text, so it is loaded from the row being edited before
    // MostraTabBanco picks the tab.
    if (q->State() == db::DataSetState::Edit) leiaute_pagfor = texto("LEIAUTE_PAGFOR");
    Controle(QStringLiteral("pnlPagadorItau"))->setVisible(false);
    MostraTabBanco();
    TF_DetailGrid2::FormShow(Sender);
    Q_Grid->Close();
    // Codes 45 and 47 skip the credit bank lookup, in line with the clearing of the bank and
    // account columns further down.
    if (!CodigoEm(codigoModalidade(), {QStringLiteral("45"), QStringLiteral("47")}) &&
        !static_cast<ui::DBEdit*>(Controle(QStringLiteral("DBEdit19")))->text().trimmed().isEmpty())
        BancoFornecedorCreditoExit(Controle(QStringLiteral("DBEdit19")));
    // The bar codes emptied first, then the layout groups back on the bar code (their clicks run).
    for (const BancoModalidade& b : TabelaBancos())
        if (b.reiniciaCodBar) (this->*b.codbar)->Clear();
    for (const BancoModalidade& b : TabelaBancos())
        if (b.reiniciaLayout) (this->*b.corte)->setItemIndex(0);
    // An entry with this flag must also have its contas filled in, since the group's name is read
    // from it without a test.
    for (const BancoModalidade& b : TabelaBancos())
        if (b.reiniciaLayoutContas) static_cast<ui::RadioGroup*>(Controle(QLatin1String(b.contas->grupo)))->setItemIndex(0);
    static_cast<ui::TabSheet*>(Controle(QStringLiteral("TabPix")))->setTabVisible(false);
    // Optional step of the chosen bank, run after the resets so that what it sets is not
    // overwritten by them.
    if (const BancoModalidade* b = bancoDaModalidade(); b && b->aoMostrar) (this->*b->aoMostrar)();
    ExibeCamposModalidade();
    // A new row takes the supplier's bank details as its starting values. Columns that already
    // hold something are left alone, and a null from the supplier is not written.
    if (inserindo() && F_Titulo_Pagar) {
        const db::Variant fornecedor = F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value();
        const std::pair<const char*, const char*> contas[] = {
            {"CODIGO_BANCO_FORNECEDOR", "codigo_banco"},
            {"CONTA_CORRENTE_FORNECEDOR", "conta_corrente_fornecedor"},
            {"DIGITO_CONTA_FORNECEDOR", "digito_conta_corrente"},
            {"CODIGO_AGENCIA_FORNECEDOR", "codigo_agencia"},
            {"DIGITO_AGENCIA_FORNECEDOR", "digito_agencia"},
        };
        for (const auto& [coluna, origem] : contas) {
            // The try sits inside the loop so that a failure in one column does not stop the ones
            // after it.
            try {
                if (!campo(coluna).IsNull()) continue;
                const db::Variant v = BuscaCampo(QStringLiteral("PALUN_MAT.FORNECEDOR"), QLatin1String(origem),
                                                 QStringLiteral("Codigo_Fornecedor"), {}, fornecedor);
                if (!core::VarIsNull(v)) campo(coluna).setValue(v);
            } catch (const core::Exception&) {
                // A column that cannot be prefilled stays empty.
            }
        }
    }
    const QString codigo = codigoModalidade();
    // Runs after the prefill, so a new row with code 45 ends with its bank and account columns
    // empty although the supplier has them. Code 45 also drops the QR code and keeps the key; code
    // 47 does the reverse, dropping key and key type, and only while an existing row is edited.
    if (codigo == QLatin1String("45") || (codigo == QLatin1String("47") && q->State() == db::DataSetState::Edit)) {
        for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                              "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            campo(c).Clear();
        if (codigo == QLatin1String("45")) campo("PIX_QRCODE").Clear();
        else {
            campo("TIPO_CHAVE").Clear();
            campo("CHAVE_PIX").Clear();
        }
    }
    // Without the title form the value is 0, which counts as no payee of its own: the supplier
    // update stays enabled and the locks below are skipped.
    const double favorecido =
        F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsFloat() : 0;
    B_AtualizaCadForn->setEnabled(favorecido == 0);
    AbreLeitorCodBar();
    // Must stay after the line that enables B_AtualizaCadForn, otherwise that button would come
    // back to life on a closed entry note.
    if (F_Titulo_Pagar_Detalhe && F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado) {
        HabilitaControles(PageControl1, false);
        for (QWidget* w : std::initializer_list<QWidget*>{DBEdit2, SpeedButton6, SpeedButton7, B_Novo, B_Grava, B_AtualizaCadForn, B_Leitor})
            w->setEnabled(false);
    }
    // With a separate payee the account and identity columns are fixed, so the lookup buttons
    // marked in the bank table are disabled too; they could otherwise change a locked column.
    if (favorecido > 0) {
        for (const BancoModalidade& b : TabelaBancos())
            if (b.buscaTravadaComFavorecido) Controle(QLatin1String(b.buscaCredito))->setEnabled(false);
        static const QStringList travados{QStringLiteral("CODIGO_BANCO_FORNECEDOR"),  QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"),
                                          QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("DIGITO_CONTA_FORNECEDOR"),
                                          QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"),   QStringLiteral("CONTA_CORRENTE_FORNECEDOR"),
                                          QStringLiteral("CNPJ_CPF_FAVORECIDO")};
        for (QWidget* w : dadosLigados_) {
            if (auto* e = dynamic_cast<ui::DBEdit*>(w)) {
                if (travados.contains(e->DataField(), Qt::CaseInsensitive)) e->setReadOnly(true);
                // Tests the control's state rather than the list, so edits that were read-only
                // before also get the grey background.
                if (e->ReadOnly()) e->setColor(ui::clBtnFace);
            } else if (auto* g = dynamic_cast<ui::DBRadioGroup*>(w)) {
                if (g->DataField().compare(QLatin1String("TIPO_PESSOA_FAVORECIDO"), Qt::CaseInsensitive) == 0) g->setReadOnly(true);
            }
        }
    }
    // Taken last, so it holds the supplier bank as left by the prefill and the clearing above.
    NovoCodBanco = campo("CODIGO_BANCO_FORNECEDOR").AsFloat();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick(QObject* Sender) {
    // A slip code the exit refused is refused again: the row would keep no slip of it.
    if (ui::Edit* e = MainTable ? editCodBarBanco() : nullptr; e && !e->Text().isEmpty()) {
        try {
            ConfereCodBarBoleto(e);
        } catch (const core::EAbort&) {
            // Puts the cursor back on the code and passes the abort on, so nothing below is saved.
            e->setFocus();
            throw;
        }
    }
    if (codigoModalidade() == QLatin1String("45")) DBM_chave_pixExit(nullptr);
    // For returns the row is posted and applied here and the form closes, without going through
    // the base class's click handler. A change to the base save does not reach this path.
    if (F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao) {
        DBM_chave_pixExit(nullptr);
        try {
            MainTable->Post();
            MainTable->ApplyUpdates();
        } catch (...) {
            // Puts the row back into edit mode so the user can correct it and try again; the error
            // still goes up to the caller.
            MainTable->Edit();
            throw;
        }
        Close();
        return;
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click(QObject*) {
    const core::Variant v = Pesquisa(DBEdit2, modalidade_sql::PesquisaBancoPagamento, 2, true);
    if (core::VarIsNull(v)) return;
    campo("CODIGO_BANCO_MODALIDADE").setAsFloat(core::VarToFloat(v));
    // The value was set by code and not typed, so the exit handler is called by hand to refresh
    // the bank name, the layout and the tab.
    DBEdit2Exit(SpeedButton6);
}

// False means no row was found, and banco is then left untouched. True can still come with a null
// value, so callers test that separately.
bool TF_Titulo_Pagar_Detalhe_Modalidade::BancoFornecedorPadrao(db::Variant& banco) {
    consultas::Consulta q(QStringLiteral("Q_BancoFornecedor"), modalidade_sql::BancoFornecedorPadrao);
    q.ParamByName(QStringLiteral("titulo")).setAsString(texto("SEQUENCIAL_TITULO_PAGAR"));
    q.ParamByName(QStringLiteral("titulo_modalidade")).setAsString(texto("ID_TITULO_PAGAR_MODALIDADE"));
    q.Open();
    if (q.IsEmpty()) return false;
    banco = q.Fields(0).Value();
    return true;
}

// Borrows the one shared search form, so SQL, result column and word mode are set on each call;
// anything left out would carry over from the previous search. The parameters callback may be
// empty and runs after the SQL text is set, because the parameters belong to that text.
core::Variant TF_Titulo_Pagar_Detalhe_Modalidade::Pesquisa(QWidget* edit, const QString& sql, int resultado, bool porPalavra,
                                                           const std::function<void(db::Query&)>& parametros) {
    if (auto* c = ui::controlOf(edit)) c->SetFocus();
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().setText(sql);
    if (parametros) parametros(*F_PesquisaGlobal->Query);
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = porPalavra;
    return F_PesquisaGlobal->Open();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit(QObject*) {
    const double banco = campo("CODIGO_BANCO_MODALIDADE").AsFloat();
    // A null or zero bank skips the lookups and keeps the present layout text; the tabs are still
    // refreshed at the end.
    if (!campo("CODIGO_BANCO_MODALIDADE").IsNull() && banco != 0) {
        db::Variant padrao;
        if (emEdicao() && BancoFornecedorPadrao(padrao)) {
            if (!core::VarIsNull(padrao)) {
                db::Field& f = campo("CODIGO_BANCO_FORNECEDOR");
                // The default fills a new row only where the supplier bank is empty, but replaces
                // it in an existing row. With default 10 and 20 in the field, an insert keeps 20
                // while an edit changes it to 10.
                if (!f.ReadOnly() && (!inserindo() || f.IsNull())) f.setValue(padrao);
                // Looks up the name from the field, not from the default, so name and number agree
                // when the default was not taken.
                campo("BANCO_CREDITO").setValue(BuscaCampo(QStringLiteral("PALUN_FIN.BANCO"), QStringLiteral("NOME"),
                                                           QStringLiteral("CODIGO_BANCO"), {}, f.Value()));
            }
        }
        consultas::Consulta b(QStringLiteral("Q_BancoPagamento"), modalidade_sql::BancoPagamento);
        b.ParamByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(banco);
        b.Open();
        campo("BANCO_MODALIDADE").setValue(b.IsEmpty() ? db::Variant() : b.Fields(0).Value());
        leiaute_pagfor = b.IsEmpty() ? QString() : b.Fields(1).AsString();
        // Covers both a bank that was not found and one found with a blank layout. The tabs are
        // hidden and the abort skips MostraTabBanco, which could not choose an entry reliably
        // without a layout.
        if (leiaute_pagfor.trimmed().isEmpty()) {
            ui::MessageDlg(QStringLiteral("Banco não Localizado! Por favor, verifique!"), ui::mtError, ui::mbOK);
            for (int i = 0; i < PageControl1->PageCount(); ++i) PageControl1->Pages(i)->setTabVisible(false);
            throw core::EAbort();
        }
    }
    MostraTabBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PageControl1Change(QObject*) { ExibeCamposModalidade(); }

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick(QObject*) {
    if (ui::MessageBox(QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do "
                                      "fornecedor?"),
                       Caption(), ui::MB_YESNO | ui::MB_ICONINFORMATION) != ui::IDYES)
        return;
    try {
        const BancoModalidade* b = bancoDaModalidade();
        // The PIX key goes to the supplier only when the bank's entry allows it and the code is 45
        // or 47; in any other case the account columns are sent.
        if (!b || !b->pixNoFornecedor || !CodigoEm(codigoModalidade(), {QStringLiteral("45"), QStringLiteral("47")})) {
            AtualizaContaFornecedor();
            return;
        }
        DBM_chave_pixExit(nullptr);
        AtualizaPixFornecedor();
    } catch (const core::Exception&) {
        ui::MessageDlg(QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!"), ui::mtWarning, ui::mbOK);
        throw core::EAbort();
    }
}

namespace {

// Runs work in a transaction of its own unless the caller has one open, committing it.
void numaTransacao(const std::function<void()>& trabalho) {
    db::Database& base = BaseDeDados();
    // Remembered before starting, because afterwards InTransaction would be true either way. Only
    // the call that opened the transaction may commit or roll back; inside a caller's transaction
    // an error is just passed on and the caller decides.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        trabalho();
        if (propria) base.Commit();
    } catch (...) {
        // Also reached when Commit itself throws, so it asks whether the transaction is still open
        // before rolling back.
        if (propria && base.InTransaction()) base.Rollback();
        throw;
    }
}

}  // namespace

// Needs F_Titulo_Pagar to exist, since the supplier code comes from its query. The message comes
// after the transaction helper returns, so a failed update never reports success.
void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaContaFornecedor() {
    const db::Variant fornecedor = F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value();
    numaTransacao([&] {
        consultas::Consulta q(QStringLiteral("Q_AtualizaFornecedor"), modalidade_sql::AtualizaContaFornecedor);
        // An empty column is sent as a null parameter instead of going through AsFloat, so the
        // supplier record does not receive a number nobody entered.
        auto numero = [&](const char* p, const char* c) {
            if (campo(c).IsNull()) q.ParamByName(QLatin1String(p)).setValue(db::Variant());
            else q.ParamByName(QLatin1String(p)).setAsFloat(campo(c).AsFloat());
        };
        numero("codigo_banco", "CODIGO_BANCO_FORNECEDOR");
        numero("codigo_agencia", "CODIGO_AGENCIA_FORNECEDOR");
        numero("conta_corrente_fornecedor", "CONTA_CORRENTE_FORNECEDOR");
        q.ParamByName(QStringLiteral("digito_agencia")).setAsString(texto("DIGITO_AGENCIA_FORNECEDOR"));
        q.ParamByName(QStringLiteral("digito_conta_corrente")).setAsString(texto("DIGITO_CONTA_FORNECEDOR"));
        q.ParamByName(QStringLiteral("codigo_fornecedor")).setValue(fornecedor);
        q.ExecSQL();
    });
    ui::MessageDlg(QStringLiteral("Dados atualizados!"), ui::mtWarning, ui::mbOK);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaPixFornecedor() {
    const double fornecedor = F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat();
    numaTransacao([&] {
        consultas::Consulta q(QStringLiteral("Q_AtualizaPixFornecedor"), modalidade_sql::AtualizaPixFornecedor);
        q.ParamByName(QStringLiteral("tipo_chave")).setAsString(texto("TIPO_CHAVE"));
        q.ParamByName(QStringLiteral("chave_pix")).setAsString(texto("CHAVE_PIX"));
        q.ParamByName(QStringLiteral("fornecedor")).setAsFloat(fornecedor);
        q.ExecSQL();
    });
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit(QObject*) {
    auto* rotulo = static_cast<ui::Label*>(Controle(QStringLiteral("lblFilialCitiBank")));
    // Cleared before the early return, so a blank or unknown branch code leaves no name from an
    // earlier one.
    rotulo->setCaption({});
    if (!MainTable || texto("CODIGO_FILIAL").isEmpty()) return;
    // Wraps the list query set in FormCreate, so that query must keep exposing columns named
    // exactly Filial and Código. The code itself is passed as a parameter.
    consultas::Consulta q(QStringLiteral("Q_FilialCitiBank"), QStringLiteral("SELECT \"Filial\" FROM (") + SQL_FilialCitiBank + QStringLiteral(") WHERE \"Código\" = :codigo"));
    q.ParamByName(QStringLiteral("codigo")).setAsString(texto("CODIGO_FILIAL"));
    q.Open();
    if (!q.IsEmpty()) rotulo->setCaption(q.Fields(0).AsString());
}
