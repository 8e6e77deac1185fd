/*
 * Lets the user build a where condition and a sort order over the fields of a query and turns them
 * into a new SELECT around SQL_MAINTABLE. Filtro copies the query's parameters, fills the field
 * lists and either shows the dialog or, when Oculto is set, goes straight to B_OKClick. The
 * operator buttons append pieces of SQL to MemoWhere, which can also be typed in freely. B_OKClick
 * checks that text, joins it with CONDICAO_EXTRA and the order, and tries the statement on Query1
 * before ResultCommand is handed back. MTable stays set after Filtro, because the builders need it
 * for captions and field types.
 */
#include "frame/forms/U_FiltroGlobal.h"

#include "frame/U_Consultas.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "frame/forms/PesquisaComum.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace {

const QString MensagemErroFiltro =
    QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");
// This suffix is the only mark of a descending entry in the sort lists. It is added, recognised
// and cut off by this one constant, leading space included, and the comparison is case-sensitive:
// "NOME DESC" would be read as a field name.
const QString Decrescente = QStringLiteral(" desc");

// Makes a quoted SQL text and doubles the quotes inside it, so that they do not end it early:
// O'Neil becomes 'O''Neil'.
QString literal(const QString& valor) {
    QString v = valor;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The field name an entry of the lists stands for.
QString nomeDoItem(const QListWidgetItem* item) {
    // The visible text may be a caption, so the name is kept in the item's data; the text serves
    // only for an item without it.
    const QVariant nome = item->data(Qt::UserRole);
    return nome.isValid() ? nome.toString() : item->text();
}

QStringList nomesDosItens(const ui::ListBox* lista) {
    QStringList out;
    for (int i = 0; i < lista->count(); ++i) out << nomeDoItem(lista->item(i));
    return out;
}

// The suffix is cut off before quoting, or it would become part of the identifier. A descending
// entry passes through Identificador whatever its name; an ascending one only when it holds a
// space, a comma or a double quote, so NOME stays as it is and DATA NASC is converted.
QString entradaDaOrdem(const QString& entrada) {
    if (entrada.endsWith(Decrescente)) return pesquisa::Identificador(entrada.chopped(Decrescente.size())) + Decrescente;
    const bool cita = entrada.contains(QLatin1Char(' ')) || entrada.contains(QLatin1Char(',')) ||
                      entrada.contains(QLatin1Char('"'));
    return cita ? pesquisa::Identificador(entrada) : entrada;
}

ui::SpeedButton* botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = {}) {
    auto* b = new ui::SpeedButton(pai, nome, texto);
    b->setMinimumWidth(64);
    if (!dica.isEmpty()) b->setHint(dica);
    return b;
}

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* owner) : ui::Form(owner, QStringLiteral("F_FiltroGlobal")) {
    setCaption(QStringLiteral("Filtro"));
    setBorderStyle(ui::bsDialog);
    setClientSize(620, 420);
    const BarraDialogo barra = CriaBarraDialogo(this);
    auto* l = barra.layout;
    ToolBar1 = barra.ToolBar1;
    B_OK = barra.B_OK;
    B_Cancela = barra.B_Cancela;

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    TabCriterio = new ui::TabSheet(PageControl1, QStringLiteral("TabCriterio"), QStringLiteral("Critério de Seleção"));
    TabClassificacao =
        new ui::TabSheet(PageControl1, QStringLiteral("TabClassificacao"), QStringLiteral("Classificação"));
    l->addWidget(PageControl1, 1);

    // Criterion tab: fields, the free criterion and the operator buttons.
    auto* cl = new QGridLayout(TabCriterio);
    cl->addWidget(new ui::Label(TabCriterio, QStringLiteral("Label1"), QStringLiteral("Campos disponíveis")), 0, 0);
    cl->addWidget(new ui::Label(TabCriterio, QStringLiteral("Label2"), QStringLiteral("Critério")), 0, 1);
    ListFieldWhere = new ui::ListBox(TabCriterio, QStringLiteral("ListFieldWhere"));
    ListFieldWhere->setSortingEnabled(true);
    MemoWhere = new ui::Memo(TabCriterio, QStringLiteral("MemoWhere"));
    cl->addWidget(ListFieldWhere, 1, 0, 2, 1);
    cl->addWidget(MemoWhere, 1, 1);
    auto* ml = new QHBoxLayout;
    SpeedButton1 = botao(TabCriterio, QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"));
    SpeedButton2 = botao(TabCriterio, QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"));
    ml->addWidget(SpeedButton1);
    ml->addWidget(SpeedButton2);
    ml->addStretch();
    cl->addLayout(ml, 2, 1);
    GroupOperadores = new ui::GroupBox(TabCriterio, QStringLiteral("GroupOperadores"), QStringLiteral("Operadores"));
    auto* ol = new QGridLayout(GroupOperadores);
    B_Igual = botao(GroupOperadores, QStringLiteral("B_Igual"), QStringLiteral("="), QStringLiteral("Igual"));
    B_Diferente = botao(GroupOperadores, QStringLiteral("B_Diferente"), QStringLiteral("<>"), QStringLiteral("Diferente"));
    B_Menor = botao(GroupOperadores, QStringLiteral("B_Menor"), QStringLiteral("<"), QStringLiteral("Menor"));
    B_MenorIgual = botao(GroupOperadores, QStringLiteral("B_MenorIgual"), QStringLiteral("<="), QStringLiteral("Menor ou Igual"));
    B_Maior = botao(GroupOperadores, QStringLiteral("B_Maior"), QStringLiteral(">"), QStringLiteral("Maior"));
    B_MaiorIgual = botao(GroupOperadores, QStringLiteral("B_MaiorIgual"), QStringLiteral(">="), QStringLiteral("Maior ou Igual"));
    B_Iniciado = botao(GroupOperadores, QStringLiteral("B_Iniciado"), QStringLiteral("Iniciado por"));
    B_Contendo = botao(GroupOperadores, QStringLiteral("B_Contendo"), QStringLiteral("Contendo"));
    B_Finalizado = botao(GroupOperadores, QStringLiteral("B_Finalizado"), QStringLiteral("Finalizado por"));
    B_Periodo = botao(GroupOperadores, QStringLiteral("B_Periodo"), QStringLiteral("Período"));
    B_E = botao(GroupOperadores, QStringLiteral("B_E"), QStringLiteral("E"));
    B_OU = botao(GroupOperadores, QStringLiteral("B_OU"), QStringLiteral("OU"));
    B_AbreParenteses = botao(GroupOperadores, QStringLiteral("B_AbreParenteses"), QStringLiteral("("), QStringLiteral("Abre Parênteses"));
    B_FechaParenteses = botao(GroupOperadores, QStringLiteral("B_FechaParenteses"), QStringLiteral(")"), QStringLiteral("Fecha Parênteses"));
    const std::vector<ui::SpeedButton*> botoes{B_Igual, B_Diferente, B_Menor, B_MenorIgual, B_Maior, B_MaiorIgual,
                                               B_Iniciado, B_Contendo, B_Finalizado, B_Periodo,
                                               B_E, B_OU, B_AbreParenteses, B_FechaParenteses};
    // Seven buttons to a row, in the order of the list: B_Periodo has index 9 and lands in row 1,
    // column 2.
    for (size_t i = 0; i < botoes.size(); ++i) ol->addWidget(botoes[i], int(i / 7), int(i % 7));
    cl->addWidget(GroupOperadores, 3, 0, 1, 2);

    auto comparacao = [this](ui::SpeedButton* b, const QString& titulo, const QString& operador) {
        // The title and the operator are captured by value because the click comes long after the
        // constructor's strings are gone.
        b->OnClick = [this, titulo, operador](QObject*) { Acrescenta(Expressao(titulo, operador)); };
    };
    comparacao(B_Igual, QStringLiteral("Valor igual a"), QStringLiteral("="));
    comparacao(B_Diferente, QStringLiteral("Diferente de"), QStringLiteral("<>"));
    comparacao(B_Menor, QStringLiteral("Menor que"), QStringLiteral("<"));
    comparacao(B_MenorIgual, QStringLiteral("Menor ou igual a"), QStringLiteral("<="));
    comparacao(B_Maior, QStringLiteral("Maior que"), QStringLiteral(">"));
    comparacao(B_MaiorIgual, QStringLiteral("Maior ou igual a"), QStringLiteral(">="));
    B_Iniciado->OnClick = [this](QObject*) { Acrescenta(ExpressaoLike(1)); };
    B_Contendo->OnClick = [this](QObject*) { Acrescenta(ExpressaoLike(2)); };
    B_Finalizado->OnClick = [this](QObject*) { Acrescenta(ExpressaoLike(3)); };
    B_Periodo->OnClick = [this](QObject*) { Acrescenta(Periodo()); };
    B_E->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" AND ")); };
    B_OU->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" OR ")); };
    B_AbreParenteses->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" ( ")); };
    B_FechaParenteses->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" ) ")); };
    SpeedButton1->OnClick = [this](QObject*) { MemoWhere->Clear(); };
    // StrWhere is the criterion as it stood when Filtro was last called, so this undoes the edits
    // made since then.
    SpeedButton2->OnClick = [this](QObject*) { MemoWhere->setText(StrWhere); };

    // Sort tab.
    auto* sl = new QGridLayout(TabClassificacao);
    sl->addWidget(new ui::Label(TabClassificacao, QStringLiteral("Label3"), QStringLiteral("Campos disponíveis")), 0, 0);
    sl->addWidget(new ui::Label(TabClassificacao, QStringLiteral("Label4"), QStringLiteral("Classificar por")), 0, 2);
    ListFieldOrder = new ui::ListBox(TabClassificacao, QStringLiteral("ListFieldOrder"));
    ListFieldOrder->setSortingEnabled(true);
    // Left unsorted, unlike the two field lists: the sequence of its entries is the sequence of
    // the order by clause.
    ListFieldOrderSelect = new ui::ListBox(TabClassificacao, QStringLiteral("ListFieldOrderSelect"));
    auto* bl = new QVBoxLayout;
    B_adiciona = botao(TabClassificacao, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"));
    B_Remove = botao(TabClassificacao, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"));
    // Read only at the moment a field is added; changing it later does not alter entries already
    // chosen.
    ckDesc = new ui::CheckBox(TabClassificacao, QStringLiteral("ckDesc"), QStringLiteral("Decrescente"));
    bl->addStretch();
    bl->addWidget(B_adiciona);
    bl->addWidget(B_Remove);
    bl->addWidget(ckDesc);
    bl->addStretch();
    sl->addWidget(ListFieldOrder, 1, 0);
    sl->addLayout(bl, 1, 1);
    sl->addWidget(ListFieldOrderSelect, 1, 2);
    B_adiciona->OnClick = [this](QObject* s) { B_adicionaClick(s); };
    B_Remove->OnClick = [this](QObject* s) { B_RemoveClick(s); };
    ListFieldOrder->OnDblClick = [this](QObject* s) { B_adicionaClick(s); };
    ListFieldOrderSelect->OnDblClick = [this](QObject* s) { B_RemoveClick(s); };

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    // The trial run has its own query, so testing a statement does not close or change the
    // caller's table.
    Query1 = std::make_unique<consultas::Consulta>(QStringLiteral("Query1"), QString());
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

// Scans the criterion once, character by character, and returns the message for the first problem
// or an empty text. The criterion is later put between parentheses in a larger statement, so it
// must be complete in itself: a "--" would cut off what follows it on the line, and an open quote
// would swallow the rest.
QString TF_FiltroGlobal::ProblemaNoCriterio(const QString& criterio) {
    int nivel = 0;
    // Holds the quote character that is open, or null outside quotes. Inside, only the same
    // character ends it, so the semicolon in NOME = 'a;b' is plain text and passes.
    QChar aspa;
    for (int i = 0; i < criterio.size(); ++i) {
        const QChar c = criterio[i];
        if (!aspa.isNull()) {
            if (c == aspa) aspa = QChar();  // a doubled quote closes and opens again
            continue;
        }
        // At the last character the look-ahead is null, which matches none of the pairs below and
        // keeps the index in range.
        const QChar seguinte = i + 1 < criterio.size() ? criterio[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) aspa = c;
        else if (c == QLatin1Char(';')) return QStringLiteral("O critério não pode conter mais de um comando (;).");
        else if ((c == QLatin1Char('-') && seguinte == QLatin1Char('-')) ||
                 (c == QLatin1Char('/') && seguinte == QLatin1Char('*')) ||
                 (c == QLatin1Char('*') && seguinte == QLatin1Char('/')))
            return QStringLiteral("O critério não pode conter comentários.");
        else if (c == QLatin1Char('(')) ++nivel;
        else if (c == QLatin1Char(')') && --nivel < 0)
            return QStringLiteral("O critério fecha um parêntese que não abriu.");
    }
    if (!aspa.isNull()) return QStringLiteral("O critério tem aspas sem fechamento.");
    // Only unclosed parentheses get this far. A surplus closing one is refused inside the loop,
    // where it happens: "A = 1) OR (B = 2" has equal counts, yet the level falls to -1 at the
    // first one.
    if (nivel != 0) return QStringLiteral("O critério tem parênteses sem fechamento.");
    return {};
}

// Returns the new statement after OK, or the table's present SQL text after a cancel.
// SQL_MAINTABLE and CONDICAO_EXTRA are not set here, though B_OKClick builds on both. With Oculto
// a refused criterion leaves as the exception from core::Abort, so the caller must expect it.
QString TF_FiltroGlobal::Filtro(db::Query& MainTable, bool Oculto) {
    MTable = &MainTable;
    // Values and types are copied by name because the trial run in Query1 has to fill the same
    // parameters.
    ParametersValues.clear();
    for (int i = 0; i < MainTable.ParamCount(); ++i) {
        const db::Param& p = MainTable.Params()[i];
        ParametersValues.push_back({p.Value(), p.Name(), p.DataType()});
    }
    ParametersCount = int(ParametersValues.size());

    // The chosen order carries over from the previous call. It is read first so that its fields
    // stay out of the available list in either direction: with "NOME desc" chosen, NOME is not
    // offered again.
    const QStringList escolhidos = OrdemEscolhida();
    ListFieldWhere->Clear();
    ListFieldOrder->Clear();
    for (int i = 0; i < MainTable.FieldCount(); ++i) {
        const QString nome = MainTable.Fields(i).FieldName();
        acrescentaCampo(ListFieldWhere, nome);
        if (!escolhidos.contains(nome) && !escolhidos.contains(nome + Decrescente)) acrescentaCampo(ListFieldOrder, nome);
    }
    setOrdemEscolhida(escolhidos);  // shown by their captions too
    StrWhere = MemoWhere->Text();

    if (Oculto) {
        B_OKClick(B_OK);
        return ResultCommand;
    }
    return ShowModal() == ui::mrOk ? ResultCommand : MainTable.SQL().Text();
}

void TF_FiltroGlobal::B_OKClick(QObject*) {
    const QString C = MemoWhere->Text().trimmed();
    const QString X = CONDICAO_EXTRA.trimmed();
    if (const QString problema = ProblemaNoCriterio(C); !problema.isEmpty()) {
        ui::MessageDlg(MensagemErroFiltro + problema, ui::mtError, ui::mbOK);
        // The abort skips setModalResult at the end, so a shown dialog stays open for the text to
        // be corrected.
        core::Abort();
    }
    QString condicao;
    // Each part gets its own parentheses because AND binds tighter than OR. With "A = 1 OR B = 2"
    // and "D = 3" the result is (A = 1 OR B = 2) AND (D = 3); without them D = 3 would restrict
    // only the second half.
    if (!C.isEmpty() && !X.isEmpty()) condicao = QStringLiteral("(") + C + QStringLiteral(") AND (") + X + QStringLiteral(")");
    else if (!C.isEmpty()) condicao = QStringLiteral("(") + C + QStringLiteral(")");
    else if (!X.isEmpty()) condicao = QStringLiteral("(") + X + QStringLiteral(")");

    QStringList ordem;
    for (const QString& e : OrdemEscolhida()) ordem << entradaDaOrdem(e);
    const QString ordena = ordem.isEmpty() ? QString()
                                           : pesquisa::MarcadorOrderBy + QStringLiteral(" order by ") + ordem.join(QLatin1Char(','));
    // With the statement as a subquery, the condition and the order apply to its result columns,
    // whatever clauses it has of its own.
    const QString base = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    // The same statement with a condition that is never true: the database still has to accept the
    // syntax and the field names, but no rows come back. For the condition (A = 1) it ends in
    // "where (A = 1) and 1 = 0", followed by the order.
    const QString teste = base +
                          (condicao.isEmpty() ? QStringLiteral(" where 1 = 0")
                                              : QStringLiteral(" where ") + condicao + QStringLiteral(" and 1 = 0")) +
                          ordena;
    // Filled before the trial run, yet Filtro returns it only if that run succeeds: a failure
    // aborts, and a cancel gives back the table's own text.
    ResultCommand = base + (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao) +
                    ordena;

    try {
        Query1->Close();
        Query1->SQL().setText(teste);
        // Parameters are matched by name, and one that the new text does not use is skipped.
        for (const auto& p : ParametersValues)
            if (db::Param* q = Query1->Params().FindParam(p.Nome)) {
                q->setValue(p.Valor);
                q->setDataType(p.Tipo);
            }
        Query1->Open();
        Query1->Close();
    } catch (const core::EAbort&) {
        // An abort passes on without a message of its own.
        throw;
    } catch (const std::exception& e) {
        // The platform's exceptions carry their message as a QString; from others only the bytes
        // of what() are available, read here as UTF-8.
        const auto* ex = dynamic_cast<const core::Exception*>(&e);
        ui::MessageDlg(MensagemErroFiltro + (ex ? ex->Message() : QString::fromUtf8(e.what())), ui::mtError, ui::mbOK);
        core::Abort();
    }
    // Reached only after the trial run succeeded; this is what makes ShowModal return OK to
    // Filtro.
    setModalResult(ui::mrOk);
}

// An empty text means the builder gave up, so the memo stays untouched. Pieces go to the end of
// the memo, not to the cursor.
void TF_FiltroGlobal::Acrescenta(const QString& texto) {
    if (texto.isEmpty()) return;
    MemoWhere->setText(MemoWhere->Text() + texto);
}

// Gives the field's name, not its caption, and an empty text when nothing is selected; the
// builders test for that before they compose anything.
QString TF_FiltroGlobal::CampoSelecionado() const {
    const int i = ListFieldWhere->ItemIndex();
    return i >= 0 ? nomeDoItem(ListFieldWhere->item(i)) : QString();
}

// Shows the field by its caption but stores the whole entry, suffix included, as the item's data,
// which is what the SQL is made from. If COD_A and COD_B are both labelled Código, the entry
// "COD_A desc" appears as "Código (COD_A) desc". A name that the table does not hold is shown as
// it is.
void TF_FiltroGlobal::acrescentaCampo(ui::ListBox* lista, const QString& entrada) {
    const bool decrescente = entrada.endsWith(Decrescente);
    const QString nome = decrescente ? entrada.chopped(Decrescente.size()) : entrada;
    const db::Field* f = MTable ? MTable->FindField(nome) : nullptr;
    QString texto = f ? f->DisplayLabel() : nome;
    // Two fields under one caption are told apart by their names.
    if (texto != nome && MTable)
        for (int i = 0; i < MTable->FieldCount(); ++i) {
            const db::Field& outro = MTable->Fields(i);
            if (outro.FieldName() != nome && outro.DisplayLabel().compare(texto, Qt::CaseInsensitive) == 0) {
                texto += QStringLiteral(" (") + nome + QLatin1Char(')');
                break;
            }
        }
    auto* item = new QListWidgetItem(decrescente ? texto + Decrescente : texto);
    item->setData(Qt::UserRole, entrada);
    // The list takes ownership of the item. Where sorting is on, Qt places it by its text instead
    // of at the end.
    lista->insertItem(lista->count(), item);
}

QStringList TF_FiltroGlobal::OrdemEscolhida() const { return nomesDosItens(ListFieldOrderSelect); }

void TF_FiltroGlobal::setOrdemEscolhida(const QStringList& entradas) {
    ListFieldOrderSelect->Clear();
    for (const QString& e : entradas) acrescentaCampo(ListFieldOrderSelect, e);
}

// Writes a typed value as SQL according to the type of the selected field. Text and memo values
// are quoted, dates go through TO_DATE, and other types are passed on as typed. Without a known
// field the value is treated as text.
QString TF_FiltroGlobal::Formata(const QString& valor) const {
    const db::Field* f = MTable ? MTable->FindField(CampoSelecionado()) : nullptr;
    const db::FieldType tipo = f ? f->DataType() : db::FieldType::String;
    if (tipo == db::FieldType::String || tipo == db::FieldType::Memo) return literal(valor);
    if (tipo == db::FieldType::DateTime) {
        // Day, month and year order is fixed here so that it does not depend on the default
        // settings. The parsed date is written out again in full: " 5/3/2020 " becomes 05/03/2020
        // inside the TO_DATE call.
        core::FormatSettings fs = core::DefaultFormatSettings();
        fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        fs.DateSeparator = QLatin1Char('/');
        core::TDateTime data;
        if (!core::TryStrToDate(valor.trimmed(), data, fs)) {
            ui::MessageDlg(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"), ui::mtError, ui::mbOK);
            // The abort leaves the whole click handler, so no half-built expression reaches the
            // memo.
            core::Abort();
        }
        return QStringLiteral("TO_DATE('") + core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), data, fs) +
               QStringLiteral("', 'DD-MM-YYYY')");
    }
    return valor;
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador) {
    const QString valor = ui::InputBox(titulo, QString(), QString());
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::mtError, ui::mbOK);
        return {};
    }
    if (valor.isEmpty()) return {};
    // The leading space lets pieces follow each other in the memo. For a numeric field IDADE, the
    // operator >= and the value 18, the piece is the identifier for IDADE followed by " >= 18".
    return QLatin1Char(' ') + pesquisa::Identificador(campo) + QLatin1Char(' ') + operador.trimmed() + QLatin1Char(' ') +
           Formata(valor);
}

// Unlike the other builders it throws when no field is selected. The pattern is quoted as text
// whatever the field's type, so Formata is not used.
QString TF_FiltroGlobal::ExpressaoLike(int opcao) {
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) throw core::Exception(QStringLiteral("Nenhum campo foi selecionado !"));
    static const QString titulos[] = {QStringLiteral("Iniciado por"), QStringLiteral("Contendo"),
                                      QStringLiteral("Finalizado por")};
    // Brings the option into 1 to 3 and then to an index of 0 to 2, so 0 is taken as 1 and 7 as 3.
    // The title and the pattern share this index; for the value Jo the patterns are Jo%, %Jo% and
    // %Jo.
    const int i = qBound(1, opcao, 3) - 1;
    const QString valor = ui::InputBox(titulos[i], QString(), QString()).trimmed();
    if (valor.isEmpty()) return {};
    const QString padrao = i == 0 ? valor + QLatin1Char('%')
                         : i == 1 ? QLatin1Char('%') + valor + QLatin1Char('%')
                                  : QLatin1Char('%') + valor;
    return QLatin1Char(' ') + pesquisa::Identificador(campo) + QStringLiteral(" like ") + literal(padrao);
}

QString TF_FiltroGlobal::Periodo() {
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::mtError, ui::mbOK);
        return {};
    }
    const QString inicial = ui::InputBox(QStringLiteral("Valor Inicial"), QString(), QString());
    const QString final_ = ui::InputBox(QStringLiteral("Valor Final"), QString(), QString());
    // Both ends are required; one empty answer drops the whole expression.
    if (inicial.isEmpty() || final_.isEmpty()) return {};
    // BETWEEN includes both limits. Each one is formatted by the field's type, and an invalid date
    // in either aborts before anything is appended.
    return QLatin1Char(' ') + pesquisa::Identificador(campo) + QStringLiteral(" BETWEEN ") + Formata(inicial) +
           QStringLiteral(" AND ") + Formata(final_);
}

void TF_FiltroGlobal::B_adicionaClick(QObject*) {
    const int i = ListFieldOrder->ItemIndex();
    if (i < 0) return;
    // The name is copied before the item is deleted. takeItem only detaches the item from the
    // list, so deleting it is up to this code.
    const QString nome = nomeDoItem(ListFieldOrder->item(i));
    delete ListFieldOrder->takeItem(i);
    acrescentaCampo(ListFieldOrderSelect, ckDesc->Checked() ? nome + Decrescente : nome);
}

void TF_FiltroGlobal::B_RemoveClick(QObject*) {
    const int i = ListFieldOrderSelect->ItemIndex();
    if (i < 0) return;
    QString nome = nomeDoItem(ListFieldOrderSelect->item(i));
    delete ListFieldOrderSelect->takeItem(i);
    // The available list holds plain names, so a descending entry loses its suffix on the way
    // back; its direction is not remembered.
    if (nome.endsWith(Decrescente)) nome.chop(Decrescente.size());
    acrescentaCampo(ListFieldOrder, nome);
}
