/*
 * Lists notes from one query, lets the user tick rows in the dataset, and sends the ticked ones
 * through a single routine shared by the transmit and resolve buttons. That routine writes the
 * ticked ids to key lists, passes the dataset to the manager form, copies back the manager's log
 * and reopens the query. Key list 2 ties the runs together: it is emptied when the form is created
 * and then only added to, so notes already sent stay listed whatever their new situation. The flag
 * vEnviandoSefaz and the counter qtdEnvio turn scroll events of the dataset into progress, so the
 * order in which they are set and reset matters.
 */
#include "edoc/U_eDocContingenciaEPEC.h"

#include "edoc/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QTextCursor>
#include <QVBoxLayout>

TF_eDocContingenciaEPEC* F_eDocContingenciaEPEC = nullptr;

namespace {

// A row gets in by either of two ways: emission form 4 with situation P or R, or an id held in key
// list 2. Situation D can therefore appear, and start ticked, only through the list. The three
// totals are window sums, so every row carries the same figures and any current row can feed the
// counters. With five rows in P, R, R, A and D they are 3 errors, 1 authorised and 5 in total. The
// left joins keep notes that have no model or recipient record; a missing model code shows as 55.
const QStringList kNotasEPEC = {
    QStringLiteral("SELECT CASE WHEN nf.situacao IN ('P', 'D', 'R') THEN 1 ELSE 0 END sel,"),
    QStringLiteral("       COALESCE(m.codigo, '55') modelo, nf.especie, nf.serie, nf.numero_documento,"),
    QStringLiteral("       SUBSTR(palun_nfe.descricao_situacao(nf.situacao), 1, 100) situacao_nota,"),
    QStringLiteral("       SUBSTR(palun_nfe.descricao_forma_emissao(nf.forma_emissao), 1, 100) modo,"),
    QStringLiteral("       nf.sequencial_categoria categoria, nf.id_entidade_dest, e.id_entidade codigo_entidade_dest, e.nome razao,"),
    QStringLiteral("       nf.nome_dest, nf.data_emissao, nf.data_saida data_saida_entrada, nf.valor_total,"),
    QStringLiteral("       nf.usuario_criacao || ' ' || TO_CHAR(nf.data_criacao, 'DD/MM/YYYY') criacao,"),
    QStringLiteral("       nf.id_nota_fiscal, nf.chave_acesso, nf.situacao, nf.codigo_empresa, nf.tipo_documento, nf.forma_emissao, nf.peso_bruto,"),
    QStringLiteral("       SUM(CASE WHEN nf.situacao IN ('R', 'P') THEN 1 ELSE 0 END) OVER () qtd_erros,"),
    QStringLiteral("       SUM(CASE WHEN nf.situacao = 'A' THEN 1 ELSE 0 END) OVER () qtd_autorizados,"),
    QStringLiteral("       COUNT(*) OVER () qtd_total"),
    QStringLiteral("  FROM palun_nfe.nota_fiscal nf"),
    QStringLiteral("  LEFT JOIN palun_fis.modelo_documento_efd m ON m.id_modelo_documento_efd = nf.id_modelo_documento_efd"),
    QStringLiteral("  LEFT JOIN palun_ven.entidade e ON e.id_entidade = nf.id_entidade_dest"),
    QStringLiteral(" WHERE (nf.forma_emissao = 4 AND nf.situacao IN ('P', 'R'))"),
    QStringLiteral("    OR nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 2)"),
    QStringLiteral(" ORDER BY nf.numero_documento"),
};

// One grid column for the table in the constructor. The field name is read as Latin-1 and the
// title as UTF-8, because titles carry accents. The pointers are not owned, so they must point to
// string literals.
struct ColunaEPEC {
    const char* campo;
    const char* titulo;
    int largura;
};

ui::SpeedButton* botao(QWidget* pai, QHBoxLayout* linha, const char* nome, const char* legenda, const char* dica) {
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), QString::fromUtf8(legenda));
    b->setHint(QString::fromUtf8(dica));
    linha->addWidget(b);
    return b;
}

// Prefers the manager that owns this form and falls back to the global one. The result can be null
// when neither exists, so callers must test it.
TF_eDoc* gerenciador(QWidget* dono) {
    if (auto* f = dynamic_cast<TF_eDoc*>(dono)) return f;
    return F_eDoc;
}

}  // namespace

TF_eDocContingenciaEPEC::TF_eDocContingenciaEPEC(QWidget* owner) : TF_DetailGrid5(owner, QStringLiteral("F_eDocContingenciaEPEC")) {
    setCaption(QStringLiteral("Documentos em Contingência EPEC não Autorizados"));
    // The inherited new and exit buttons are hidden and disabled too; SpeedButton2, created below,
    // takes over the exit.
    B_Novo->setVisible(false);
    B_Novo->setEnabled(false);
    B_Sair->setVisible(false);
    B_Sair->setEnabled(false);
    B_Grava->setCaption(QStringLiteral("&Transmitir"));
    B_Grava->setHint(QStringLiteral("Transmitir NFe"));
    SpeedButton1 = CriaBotao(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Grava"), QStringLiteral("Gravar e fechar a tela"));
    b_Resolver = CriaBotao(ToolBar1, QStringLiteral("b_Resolver"), QStringLiteral("&Resolver"), QStringLiteral("Resolver NFe"));
    b_localiza = CriaBotao(ToolBar1, QStringLiteral("b_localiza"), QStringLiteral("&Localiza"), QStringLiteral("Localizar NFe"));
    SpeedButton2 = CriaBotao(ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));

    // q_nota_ holds the query and Q_Nota is the plain pointer the rest of the code uses. It is
    // created without SQL, which is set on the next line, and it stays closed until FormShow.
    Q_Nota = consultas::Cria(q_nota_, QStringLiteral("Q_Nota"), QString());
    Q_Nota->SQL().setLines(kNotasEPEC);
    Q_Nota->setCachedUpdates(true);  // the ticks stay in the cache
    Q_Nota->AfterOpen = [this](db::DataSet&) { Q_NotaAfterOpen(); };
    Q_Nota->AfterScroll = [this](db::DataSet&) { Q_NotaAfterScroll(); };
    ds_nota_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Nota"), Q_Nota);
    DS_Nota = ds_nota_.get();

    auto* marcas = new QHBoxLayout;
    b_SelecionarTodos = botao(this, marcas, "b_SelecionarTodos", "Todos", "Selecionar Todos");
    b_DesmarcarTodos = botao(this, marcas, "b_DesmarcarTodos", "Nenhum", "Desmarcar Todos");
    b_InverterSelecao = botao(this, marcas, "b_InverterSelecao", "Inverter", "Inverter Seleção");
    btnExportaRomaneioExcel = botao(this, marcas, "btnExportaRomaneioExcel", "Excel", "Exportar para Excel");
    btnExportaRomaneioExcel->setVisible(false);
    marcas->addStretch(1);
    // Adds a fixed caption followed by a named label starting at 0, and returns the second one so
    // that its number can be updated later.
    auto contador = [&](const char* legenda, const char* nome) {
        marcas->addSpacing(16);
        marcas->addWidget(new ui::Label(this, QString(), QString::fromUtf8(legenda) + QLatin1Char(' ')));
        auto* l = new ui::Label(this, QLatin1String(nome), QStringLiteral("0"));
        marcas->addWidget(l);
        return l;
    };
    lblTransmQTD = contador("Documentos Enviados:", "lblTransmQTD");
    lblAutorizadosQTD = contador("Autorizados:", "lblAutorizadosQTD");
    lblErrosQTD = contador("Com Erro:", "lblErrosQTD");
    lblErrosQTD->setFontColor(ui::clRed);

    cxGridNFe = new ui::DBGrid(this, QStringLiteral("cxGridNFe"));
    cxGridNFeTB = cxGridNFe;
    cxGridNFe->setDataSource(DS_Nota);
    for (const ColunaEPEC& c : {ColunaEPEC{"SEL", "", 24}, ColunaEPEC{"MODELO", "Mod.", 40}, ColunaEPEC{"ESPECIE", "Esp.", 40}, ColunaEPEC{"SERIE", "Serie ", 40},
                            ColunaEPEC{"NUMERO_DOCUMENTO", "Documento", 70}, ColunaEPEC{"ID_NOTA_FISCAL", "Chave", 60}, ColunaEPEC{"MODO", "Modo ", 120},
                            ColunaEPEC{"SITUACAO_NOTA", "Situação", 100}, ColunaEPEC{"NOME_DEST", "Destinatário", 160},
                            ColunaEPEC{"RAZAO", "Razão Social", 160}, ColunaEPEC{"DATA_EMISSAO", "Emissão", 80},
                            ColunaEPEC{"DATA_SAIDA_ENTRADA", "Saída/Entrada", 80}, ColunaEPEC{"VALOR_TOTAL", "Valor Total", 90},
                            ColunaEPEC{"CATEGORIA", "Categoria ", 70}, ColunaEPEC{"CRIACAO", "Usuário Criação", 140},
                            ColunaEPEC{"CHAVE_ACESSO", "Chave de Acesso", 300}}) {
        ui::GridColumn& col = cxGridNFe->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        // SEL is the one column left editable; a change in any other field would have no meaning
        // here, as the rows serve only for choosing notes.
        if (QLatin1String(c.campo) == QLatin1String("SEL")) {
            edoc::colunaSelecao(col);
        } else {
            col.setReadOnly(true);
        }
    }
    gbProgresso = new ui::GroupBox(this, QStringLiteral("gbProgresso"), QStringLiteral("Progresso"));
    auto* progresso = new QVBoxLayout(gbProgresso);
    RichProgresso = new ui::RichLog(gbProgresso, QStringLiteral("RichProgresso"));
    progresso->addWidget(RichProgresso);
    gbProgresso->setFixedHeight(150);
    Corpo->addLayout(marcas);
    // The stretch factor gives the grid the spare height when the window grows, while the progress
    // box keeps its fixed 150.
    Corpo->addWidget(cxGridNFe, 1);
    Corpo->addWidget(gbProgresso);
    resize(980, 560);

    SpeedButton1->OnClick = [this](QObject* s) { B_GravaClick(s); };
    b_Resolver->OnClick = [this](QObject* s) { b_ResolverClick(s); };
    b_localiza->OnClick = [this](QObject* s) { b_localizaClick(s); };
    SpeedButton2->OnClick = [this](QObject* s) { B_SairClick(s); };
    b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };
    btnExportaRomaneioExcel->OnClick = [this](QObject* s) { btnExportaRomaneioExcelClick(s); };
}

TF_eDocContingenciaEPEC::~TF_eDocContingenciaEPEC() {
    // The grid is a child widget, destroyed by the base class after the members of this class.
    // Detaching it first keeps it from holding a pointer to a data source and query that are
    // already gone.
    cxGridNFe->setDataSource(nullptr);
    // Another instance may have taken the global pointer, so it is cleared only when it still
    // points here.
    if (F_eDocContingenciaEPEC == this) F_eDocContingenciaEPEC = nullptr;
}

void TF_eDocContingenciaEPEC::FormCreate(QObject* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    vEnviandoSefaz = false;
    qtdEnvio = 0;
    // Empties the list the query reads, so that ids left by earlier use do not appear. It is not
    // repeated in FormShow, which lets notes sent from this instance stay listed when the form is
    // shown again.
    LimpaClausulaIn(2);
}

void TF_eDocContingenciaEPEC::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    reabre();
}

// Runs the query afresh. SEL is computed by the SQL, so ticks made by hand are replaced by the
// initial ones: 1 for P, D and R, 0 for the rest.
void TF_eDocContingenciaEPEC::reabre() {
    Q_Nota->Close();
    Q_Nota->Open();
}

void TF_eDocContingenciaEPEC::Q_NotaAfterOpen() {
    const bool vazio = Q_Nota->IsEmpty();
    // An empty result has no row to read the totals from, so each counter becomes 0.
    auto campo = [&](const char* c) { return vazio ? 0 : int(Q_Nota->FieldByName(QLatin1String(c)).AsInteger()); };
    // qtdEnvio survives the reopening: after a run that passed 3 rows of a list of 5, the label
    // still reads "3 / 5".
    lblTransmQTD->setCaption(QString::number(qtdEnvio) + QStringLiteral(" / ") + QString::number(campo("QTD_TOTAL")));
    lblAutorizadosQTD->setCaption(QString::number(campo("QTD_AUTORIZADOS")));
    lblErrosQTD->setCaption(QString::number(campo("QTD_ERROS")));
}

// While the manager's resolve walks the list, one more row passed.
void TF_eDocContingenciaEPEC::Q_NotaAfterScroll() {
    // Scrolling by the user, or by the tick buttons, happens with the flag off and must not count
    // as progress.
    if (!vEnviandoSefaz || Q_Nota->IsEmpty()) return;
    const int total = int(Q_Nota->FieldByName(QStringLiteral("QTD_TOTAL")).AsInteger());
    // The cap holds the count at the list size when rows are visited more than once: with a total
    // of 3, a fourth scroll leaves "3 / 3". The total covers all listed rows, ticked or not.
    if (qtdEnvio < total) ++qtdEnvio;
    lblTransmQTD->setCaption(QString::number(qtdEnvio) + QStringLiteral(" / ") + QString::number(total));
}

// Mode 0 clears, 1 ticks and 2 inverts, so in mode 2 a row with SEL 1 becomes 0 and one with 0
// becomes 1. The keys are collected before the loop and each row is found again by its id, so the
// edits do not depend on the cursor position.
void TF_eDocContingenciaEPEC::marcarSelecao(int modo) {
    if (!Q_Nota->Active()) Q_Nota->Open();
    Q_Nota->First();
    for (const core::Variant& k : edoc::chavesNaOrdem(*cxGridNFeTB, *Q_Nota, "ID_NOTA_FISCAL")) {
        // A key no longer found in the dataset is skipped, leaving the other rows to be processed.
        if (!Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), k)) continue;
        const int atual = int(Q_Nota->FieldByName(QStringLiteral("SEL")).AsInteger());
        Q_Nota->Edit();
        Q_Nota->FieldByName(QStringLiteral("SEL")).setAsInteger(modo == 2 ? (atual == 1 ? 0 : 1) : modo);
        Q_Nota->Post();
    }
    Q_Nota->First();
}

void TF_eDocContingenciaEPEC::b_SelecionarTodosClick(QObject*) { marcarSelecao(1); }
void TF_eDocContingenciaEPEC::b_DesmarcarTodosClick(QObject*) { marcarSelecao(0); }
void TF_eDocContingenciaEPEC::b_InverterSelecaoClick(QObject*) { marcarSelecao(2); }

void TF_eDocContingenciaEPEC::btnExportaRomaneioExcelClick(QObject*) {
    if (Q_Nota->Active() && !Q_Nota->IsEmpty()) ExportaGridExcel(*cxGridNFe);
}

void TF_eDocContingenciaEPEC::habilitarControles(bool habilitar) {
    B_Grava->setEnabled(habilitar);
    b_Resolver->setEnabled(habilitar);
    // Read-only takes the opposite value of the parameter. The read-only flags of the single
    // columns are not touched, so enabling the grid again frees only the tick column.
    cxGridNFe->setReadOnly(!habilitar);
}

void TF_eDocContingenciaEPEC::exibirProgresso(const QString& texto, const QColor& cor, bool negrito) { RichProgresso->addLine(texto, cor, negrito); }

// Replaces this form's log with the manager's plain text. The whole text gets one colour and
// weight, those at the manager's text cursor, so formatting that varies by line is not carried
// over. Without a manager the log is left empty.
void TF_eDocContingenciaEPEC::copiarLogGerenciador() {
    RichProgresso->Clear();
    TF_eDoc* f = gerenciador(parentWidget());
    if (!f) return;
    const QTextCharFormat formato = f->RichProgresso->textCursor().charFormat();
    RichProgresso->addLine(f->RichProgresso->toPlainText(), formato.foreground().color(), formato.fontWeight() >= QFont::Bold);
    RichProgresso->setFocus();
}

// The note's NF-e staged again from the document it came from, its items by the origin (the
// origins whose documents this installation has). The replication mode is switched off at the
// block's end in every case.
void TF_eDocContingenciaEPEC::regerarNFe(double id_nota) {
    // The block finds the source document and its origin, regenerates the note and then its items:
    // F, A and ES each read a different item table, and another origin regenerates the note alone.
    // An unknown id makes the SELECT INTO raise, which goes through the handler and reaches the
    // caller. The block commits, so each note is final before the next one starts.
    try {
        db::execSql(BaseDeDados().connection(),
                    QStringLiteral("DECLARE"
                                   "  v_seq NUMBER; v_origem VARCHAR2(3);"
                                   " BEGIN"
                                   "  palun.pkg_rpl.enable_replication_mode;"
                                   "  SELECT sequencial_nota, origem INTO v_seq, v_origem FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1;"
                                   "  palun_nfe.pkg_nota_fiscal.gerar_nfe(v_seq, v_origem, 1);"
                                   "  IF v_origem = 'F' THEN"
                                   "    FOR r IN (SELECT id_item_saida_produto item FROM palun_ven.item_saida_produto WHERE sequencial_nota_saida = v_seq) LOOP"
                                   "      palun_nfe.pkg_item_nota.gerar_item_nfe(r.item, v_origem, 1);"
                                   "    END LOOP;"
                                   "  ELSIF v_origem = 'A' THEN"
                                   "    FOR r IN (SELECT sequencial_item_nota_servico item FROM palun_mat.item_nota_servico WHERE sequencial_nota_saida = v_seq) LOOP"
                                   "      palun_nfe.pkg_item_nota.gerar_item_nfe(r.item, v_origem, 1);"
                                   "    END LOOP;"
                                   "  ELSIF v_origem = 'ES' THEN"
                                   "    FOR r IN (SELECT sequencial_item_entrada item FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = v_seq"
                                   "              ORDER BY sequencial_item_entrada) LOOP"
                                   "      palun_nfe.pkg_item_nota.gerar_item_nfe(r.item, v_origem, 1);"
                                   "    END LOOP;"
                                   "  END IF;"
                                   "  COMMIT;"
                                   "  palun.pkg_rpl.disable_replication_mode;"
                                   " EXCEPTION WHEN OTHERS THEN"
                                   "  palun.pkg_rpl.disable_replication_mode;"
                                   "  RAISE;"
                                   " END;"),
                    {id_nota});
    } catch (const core::EAbort&) {
        // An abort keeps its own type, so callers can still tell it from an error; other standard
        // exceptions become core::Exception with the same text.
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QString::fromUtf8(e.what()));
    }
}

void TF_eDocContingenciaEPEC::transmitirSelecionadas(bool regerar) {
    habilitarControles(false);
    vEnviandoSefaz = true;
    // Runs on every way out, including the early return and any exception from regeneration or
    // from the manager, so the controls cannot stay locked nor the flag stay on.
    const auto fim = core::onScopeExit([f = this] {
        f->habilitarControles(true);
        f->vEnviandoSefaz = false;
        f->RichProgresso->setFocus();
    });
    if (!Q_Nota->Active()) Q_Nota->Open();
    Q_Nota->First();
    // Lists 1 and 10 start empty on each run, so list 1 ends up with just the notes ticked now.
    // List 2 is left alone because it accumulates across runs.
    LimpaClausulaIn(1);
    LimpaClausulaIn(10);
    int marcadas = 0;
    for (Q_Nota->First(); !Q_Nota->Eof(); Q_Nota->Next()) {
        if (Q_Nota->FieldByName(QStringLiteral("SEL")).AsInteger() != 1) continue;
        const double id = Q_Nota->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        // Regeneration comes before the id is listed. If it throws, the run ends before anything
        // reaches the manager, but the notes regenerated earlier in the loop remain committed.
        if (regerar) regerarNFe(id);
        InsereClausulaIn(1, id);
        InsereClausulaIn(2, id);
        ++marcadas;
    }
    // The loop above scrolled the dataset with the flag on and so raised the counter. Resetting it
    // here makes the count start with the manager's walk.
    qtdEnvio = 0;
    RichProgresso->Clear();
    exibirProgresso(QStringLiteral("Aguarde o processamento em vermelho"), ui::clRed, true);
    RichProgresso->setFocus();
    TF_eDoc* f = gerenciador(parentWidget());
    if (!f) throw core::Exception(QStringLiteral("Gerenciador e-Doc não está aberto."));
    // Reopened after the lists are filled, so that the manager's query is read anew for this run.
    f->Q_NFeSelecionada.Close();
    f->Q_NFeSelecionada.Open();
    Q_Nota->First();
    f->resolverNFeFacade(*Q_Nota);
    copiarLogGerenciador();
    exibirProgresso(QStringLiteral("Processo Concluído"), ui::clBlack, false);
    // The list, its counters and the manager's strip as the resolve left them; the count of
    // rows passed stays on the label. With nothing ticked nothing changed: the ticks stay.
    if (marcadas == 0) return;
    // Must go off before the reopening, or the scroll it causes could add a row to the count. The
    // scope guard clears it again without harm.
    vEnviandoSefaz = false;
    reabre();
    f->TrataIndicadoresContingencia(f->retornaFormaEmissao());
}

// Sends the notes with their data as it stands; the resolve button follows the same path but
// regenerates each ticked note first.
void TF_eDocContingenciaEPEC::B_GravaClick(QObject*) { transmitirSelecionadas(false); }
void TF_eDocContingenciaEPEC::b_ResolverClick(QObject*) { transmitirSelecionadas(true); }
void TF_eDocContingenciaEPEC::b_localizaClick(QObject*) { reabre(); }

void TF_eDocContingenciaEPEC::B_SairClick(QObject* Sender) {
    TF_DetailGrid5::B_SairClick(Sender);
    close();
}
