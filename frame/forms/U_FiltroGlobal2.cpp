/*
 * Turns the criteria rows of a memory table into the WHERE part of a list's query and reopens the
 * list with it. Filtro copies the list's field names, parameters and statement lines and then
 * shows the dialog; B_OKClick edits that copy, so the list changes only after a trial query has
 * opened. Montagem writes the comparisons and collects their values, which vincula binds first to
 * the trial query and then to the list. Filtro must run before B_OKClick, which relies on MTable
 * and linhas_.
 */
#include "frame/forms/U_FiltroGlobal2.h"

#include "frame/U_Consultas.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "frame/forms/PesquisaComum.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/CtrlGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>

// These texts are both the combo's choices and the values Montagem::operando compares, so a change
// here needs the same change there. They must also fit the 15 characters of the OPERADOR field;
// the longest has 11.
const QStringList TF_FiltroGlobal2::Operadores{
    QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"),      QStringLiteral("DIFERENTE"), QStringLiteral("ENTRE"),
    QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"),     QStringLiteral("INICIADO"),  QStringLiteral("MAIOR"),
    QStringLiteral("MAIOR IGUAL"), QStringLiteral("MENOR"),    QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};

namespace {

const QString ErroCriterio = QStringLiteral("Erro no Critério de Seleção!");

// A criteria row as the statement's line, its values kept for binding.
struct Valor {
    // Kept without the colon, as ParamByName takes it; the statement text carries the colon.
    QString nome;
    core::Variant valor;
    db::FieldType tipo;
};

// Builds the comparisons of one statement. A single object has to serve all the rows, because each
// parameter number follows from the values already collected; a second object would start again at
// FILTRO_1.
class Montagem {
public:
    explicit Montagem(const db::Query& lista) : lista_(lista) {}

    // The comparison after the field; raises EAbort after the invalid-date message.
    QString operando(const QString& campo, const QString& operador, const QString& v1, const QString& v2) {
        // The type of the list's own field decides how a value is bound, so a blank or unknown
        // field name cannot go further.
        const db::Field* f = lista_.FindField(campo);
        if (!f) throw core::Exception(ErroCriterio);
        const db::FieldType tipo = f->DataType();
        const QString t1 = v1.trimmed();
        if (operador == QLatin1String("IGUAL")) return QStringLiteral("= ") + valor(tipo, v1);
        if (operador == QLatin1String("DIFERENTE")) return QStringLiteral("<> ") + valor(tipo, v1);
        if (operador == QLatin1String("MAIOR")) return QStringLiteral("> ") + valor(tipo, v1);
        if (operador == QLatin1String("MAIOR IGUAL")) return QStringLiteral(">= ") + valor(tipo, v1);
        if (operador == QLatin1String("MENOR")) return QStringLiteral("< ") + valor(tipo, v1);
        if (operador == QLatin1String("MENOR IGUAL")) return QStringLiteral("<= ") + valor(tipo, v1);
        // The LIKE operators bind text whatever the field's type, since the pattern carries a
        // percent sign: INICIADO with " AB " binds AB%. The other comparisons go through valor,
        // which follows the type.
        if (operador == QLatin1String("INICIADO")) return QStringLiteral("LIKE ") + texto(t1 + QLatin1Char('%'));
        if (operador == QLatin1String("FINALIZADO")) return QStringLiteral("LIKE ") + texto(QLatin1Char('%') + t1);
        if (operador == QLatin1String("CONTENDO"))
            return QStringLiteral("LIKE ") + texto(QLatin1Char('%') + t1 + QLatin1Char('%'));
        if (operador == QLatin1String("ENTRE")) {
            // C++ does not fix which call in one expression runs first, so the first value gets
            // its own statement; otherwise the second could take the lower parameter number.
            const QString de = valor(tipo, v1);  // named in the order they appear
            return QStringLiteral("BETWEEN ") + de + QStringLiteral(" AND ") + valor(tipo, v2);
        }
        if (operador == QLatin1String("DENTRO")) {
            QStringList itens;
            // Each item becomes its own parameter, so the quotes a user may type are removed: 'A',
            // 'B' gives IN (:FILTRO_1, :FILTRO_2) bound to A and B. The size test keeps a lone
            // quote from counting as both the opening and the closing one. The split comes first,
            // so a comma inside quotes also separates items.
            for (QString e : t1.split(QLatin1Char(','))) {
                e = e.trimmed();
                if (e.size() >= 2 && e.startsWith(QLatin1Char('\'')) && e.endsWith(QLatin1Char('\''))) e = e.mid(1, e.size() - 2);
                itens << valor(tipo, e);
            }
            return QStringLiteral("IN (") + itens.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // Both values are ignored and no parameter number is used up.
        if (operador == QLatin1String("NULO")) return QStringLiteral("IS NULL");
        throw core::Exception(ErroCriterio);
    }

    const std::vector<Valor>& valores() const { return valores_; }

private:
    // Stores the value and returns its placeholder. The name is made before the push, so with two
    // values stored the next one is FILTRO_3.
    QString parametro(const core::Variant& v, db::FieldType t) {
        const QString nome = QStringLiteral("FILTRO_%1").arg(valores_.size() + 1);
        valores_.push_back({nome, v, t});
        return QLatin1Char(':') + nome;
    }
    QString texto(const QString& v) { return parametro(v, db::FieldType::String); }
    QString valor(db::FieldType tipo, const QString& v) {
        // The format is fixed to day/month/year here, whatever the default settings say. Abort
        // leaves by exception, so a date that failed to parse is never bound.
        if (tipo == db::FieldType::DateTime) {
            core::FormatSettings fs = core::DefaultFormatSettings();
            fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
            fs.DateSeparator = QLatin1Char('/');
            core::TDateTime data;
            if (!core::TryStrToDate(v.trimmed(), data, fs)) {
                ui::MessageDlg(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"), ui::mtError, ui::mbOK);
                core::Abort();
            }
            return parametro(core::VarFromDateTime(data), db::FieldType::DateTime);
        }
        if (tipo == db::FieldType::Integer || tipo == db::FieldType::Float) {
            double n = 0;
            QString t = v.trimmed();
            // The text is tried as typed and then with dots turned into commas, so 12.5 is also
            // read where the comma is the decimal sign. Integer fields are bound as Float too.
            // Text that fits neither form falls through and is bound as a string.
            if (core::TryStrToFloat(t, n) || core::TryStrToFloat(t.replace(QLatin1Char('.'), QLatin1Char(',')), n))
                return parametro(n, db::FieldType::Float);
        }
        return texto(v);
    }
    const db::Query& lista_;
    std::vector<Valor> valores_;
};

// The list's parameters are looked up with FindParam because one that stood in the replaced WHERE
// part may be gone. The filter's values must come second: a list filtered before brings its old
// FILTRO_1 along in daLista, and the new value has to overwrite it.
void vincula(db::Query& q, const std::vector<TValorParametro>& daLista, const std::vector<Valor>& doFiltro) {
    for (const auto& p : daLista)
        if (db::Param* alvo = q.Params().FindParam(p.Nome)) {
            alvo->setValue(p.Valor);
            alvo->setDataType(p.Tipo);
        }
    for (const auto& v : doFiltro) {
        db::Param& alvo = q.ParamByName(v.nome);
        alvo.setDataType(v.tipo);
        alvo.setValue(v.valor);
    }
}

// Searches from the end, so the last line holding the marker wins; the result is -1 when no line
// has it.
int ultimaLinhaCom(const QStringList& linhas, const QString& marcador) {
    for (int i = int(linhas.size()) - 1; i >= 0; --i)
        if (linhas[i].contains(marcador)) return i;
    return -1;
}

}  // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* owner) : ui::Form(owner, QStringLiteral("F_FiltroGlobal2")) {
    setCaption(QStringLiteral("Filtro"));
    setClientSize(720, 360);
    const BarraDialogo barra = CriaBarraDialogo(this);
    auto* l = barra.layout;
    ToolBar1 = barra.ToolBar1;
    B_OK = barra.B_OK;
    B_Cancela = barra.B_Cancela;

    auto* topo = new QHBoxLayout;
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Critério de Seleção"));
    topo->addWidget(Label1);
    topo->addStretch();
    DBNavigator1 = new ui::Panel(this, QStringLiteral("DBNavigator1"));
    auto* nl = new QHBoxLayout(DBNavigator1);
    nl->setContentsMargins(0, 0, 0, 0);
    DBNavigator1Insert = new ui::SpeedButton(DBNavigator1, QStringLiteral("DBNavigator1Insert"), QStringLiteral("+"));
    DBNavigator1Insert->setHint(QStringLiteral("Inserir"));
    DBNavigator1Delete = new ui::SpeedButton(DBNavigator1, QStringLiteral("DBNavigator1Delete"), QStringLiteral("-"));
    DBNavigator1Delete->setHint(QStringLiteral("Excluir"));
    nl->addWidget(DBNavigator1Insert);
    nl->addWidget(DBNavigator1Delete);
    topo->addWidget(DBNavigator1);
    l->addLayout(topo);

    Q_Criterio = std::make_unique<db::MemTable>(QStringLiteral("Q_Criterio"));
    Q_Criterio->addField(QStringLiteral("CONECTOR"), db::FieldType::String, 2);
    Q_Criterio->addField(QStringLiteral("CAMPO"), db::FieldType::String, 30);
    Q_Criterio->addField(QStringLiteral("OPERADOR"), db::FieldType::String, 15);
    Q_Criterio->addField(QStringLiteral("VALOR1"), db::FieldType::String, 40);
    Q_Criterio->addField(QStringLiteral("VALOR2"), db::FieldType::String, 40);
    Q_Criterio->Open();
    // The handlers are set after the table is opened, and the AfterScroll one reaches DBEdit1 and
    // DBEdit2, which are created further down. Nothing may move the cursor before those exist.
    Q_Criterio->OnNewRecord = [this](db::DataSet& d) { Q_CriterioNewRecord(d); };
    Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).OnChange = [this](db::Field& f) { OperadorChange(f); };
    Q_Criterio->AfterScroll = [this](db::DataSet&) { AjustaValores(nullptr); };
    DS_Criterio = std::make_unique<db::DataSource>(QStringLiteral("DS_Criterio"), Q_Criterio.get());

    // The titles over the control grid's columns, then eight criteria rows at a time.
    const QStringList campos{QStringLiteral("CONECTOR"), QStringLiteral("CAMPO"), QStringLiteral("OPERADOR"),
                             QStringLiteral("VALOR1"), QStringLiteral("VALOR2")};
    const QStringList titulos{QString(), QStringLiteral("Campo"), QStringLiteral("Operador"), QStringLiteral("Valor"), QString()};
    const int larguras[] = {52, 180, 120, 150, 150};
    auto* cabecalho = new QHBoxLayout;
    cabecalho->setContentsMargins(4, 0, 4, 0);
    for (int i = 0; i < int(titulos.size()); ++i) {
        auto* t = new ui::Label(this, QStringLiteral("Titulo%1").arg(i), titulos[i]);
        // Every title after the first is 6 wider than its column, so the titles are 52, 186, 126,
        // 156 and 156 wide.
        t->setFixedWidth(larguras[i] + (i ? 6 : 0));
        cabecalho->addWidget(t);
    }
    cabecalho->addStretch();
    l->addLayout(cabecalho);
    DBCtrlGrid1 = new ui::DBCtrlGrid(this, QStringLiteral("DBCtrlGrid1"));
    DBComboBox3 = new ui::DBComboBox(DBCtrlGrid1->CurrentRow(), QStringLiteral("DBComboBox3"));
    DBComboBox1 = new ui::DBComboBox(DBCtrlGrid1->CurrentRow(), QStringLiteral("DBComboBox1"));
    DBComboBox2 = new ui::DBComboBox(DBCtrlGrid1->CurrentRow(), QStringLiteral("DBComboBox2"));
    DBEdit1 = new ui::DBEdit(DBCtrlGrid1->CurrentRow(), QStringLiteral("DBEdit1"));
    DBEdit2 = new ui::DBEdit(DBCtrlGrid1->CurrentRow(), QStringLiteral("DBEdit2"));
    DBComboBox3->setStyle(ui::csDropDownList);
    DBComboBox3->setItems({QStringLiteral("E"), QStringLiteral("OU")});
    DBComboBox1->setStyle(ui::csDropDownList);
    DBComboBox2->setStyle(ui::csDropDownList);
    DBComboBox2->setItems(Operadores);
    // These two lists, campos and larguras are read with the same index, so their order must
    // agree. The connector comes first although its combo is number 3.
    const std::vector<ui::DBControl*> controles{DBComboBox3, DBComboBox1, DBComboBox2, DBEdit1, DBEdit2};
    const std::vector<QWidget*> widgets{DBComboBox3, DBComboBox1, DBComboBox2, DBEdit1, DBEdit2};
    for (int i = 0; i < 5; ++i) {
        controles[size_t(i)]->setDataSource(DS_Criterio.get());
        controles[size_t(i)]->setDataField(campos[i]);
        DBCtrlGrid1->addControl(widgets[size_t(i)], campos[i], larguras[i]);
    }
    DBCtrlGrid1->setRowCount(8);
    DBCtrlGrid1->setDataSource(DS_Criterio.get());
    l->addWidget(DBCtrlGrid1, 1);

    for (ui::DBEdit* e : {DBEdit1, DBEdit2}) {
        e->OnEnter = [this](QObject* s) { AjustaValores(s); };
        e->OnClick = [this](QObject* s) { AjustaValores(s); };
        e->OnDblClick = [this](QObject* s) { AjustaValores(s); };
    }
    DBNavigator1Insert->OnClick = [this](QObject*) { Q_Criterio->Insert(); };
    DBNavigator1Delete->OnClick = [this](QObject*) {
        if (!Q_Criterio->IsEmpty()) Q_Criterio->Delete();  // no confirmation
    };
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };

    // The trial runs on a query of its own, so a criterion that fails leaves the list open as it
    // was.
    QryTeste = std::make_unique<consultas::Consulta>(QStringLiteral("QryTeste"), QString());
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() {
    // The data source and the table are members and die before the base class deletes the child
    // controls, so the controls must let go of the source here.
    DBCtrlGrid1->setDataSource(nullptr);
    for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBComboBox3, DBComboBox1, DBComboBox2, DBEdit1, DBEdit2})
        c->setDataSource(nullptr);
}

void TF_FiltroGlobal2::Q_CriterioNewRecord(db::DataSet& d) {
    d.FieldByName(QStringLiteral("CONECTOR")).setAsString(QStringLiteral("E"));
    d.FieldByName(QStringLiteral("OPERADOR")).setAsString(QStringLiteral("IGUAL"));
    // A field already filled in is kept; otherwise the row starts on the list's first field, which
    // Filtro stores in CampoDefault.
    if (d.FieldByName(QStringLiteral("CAMPO")).IsNull()) d.FieldByName(QStringLiteral("CAMPO")).setAsString(CampoDefault);
}

void TF_FiltroGlobal2::OperadorChange(db::Field& f) {
    const QString op = f.AsString();
    // Values the new operator cannot use are dropped: going from ENTRE to IGUAL clears the second
    // one, and going to NULO clears both.
    if (op == QLatin1String("NULO")) f.dataSet().FieldByName(QStringLiteral("VALOR1")).Clear();
    if (op != QLatin1String("ENTRE")) f.dataSet().FieldByName(QStringLiteral("VALOR2")).Clear();
    AjustaValores(nullptr);
}

void TF_FiltroGlobal2::AjustaValores(QObject*) {
    // With the table closed the operator counts as empty, which leaves the first box editable and
    // the second read-only.
    const QString op = Q_Criterio->Active() ? Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).AsString() : QString();
    const bool semValor1 = op == QLatin1String("NULO");
    const bool semValor2 = op != QLatin1String("ENTRE");
    DBEdit1->setReadOnly(semValor1);
    DBEdit1->setCursor(semValor1 ? Qt::ForbiddenCursor : Qt::IBeamCursor);
    DBEdit2->setReadOnly(semValor2);
    DBEdit2->setCursor(semValor2 ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

void TF_FiltroGlobal2::Filtro(db::Query& lista) {
    MTable = &lista;
    QStringList campos;
    for (int i = 0; i < lista.FieldCount(); ++i) campos << lista.Fields(i).FieldName();
    DBComboBox1->setItems(campos);
    // value(0) yields an empty name, not an error, when the list has no fields.
    CampoDefault = campos.value(0);
    ParametersValues.clear();
    // The values are copied now because B_OKClick replaces the statement and has to bind them
    // again afterwards.
    for (int i = 0; i < lista.ParamCount(); ++i) {
        const db::Param& p = lista.Params()[i];
        ParametersValues.push_back({p.Value(), p.Name(), p.DataType()});
    }
    linhas_ = lista.SQL().lines();
    Q_Criterio->First();
    // Reset before showing, so any way out other than an accepted filter leaves it false. The
    // criteria rows are not cleared, and a second call on the same dialog starts from them.
    OK = false;
    ShowModal();
}

void TF_FiltroGlobal2::B_OKClick(QObject*) {
    // A row still being edited is settled first, because the loop below moves through the table.
    Q_Criterio->CheckBrowseMode();
    QStringList linhas = linhas_;
    QStringList ordem;
    const int onde = ultimaLinhaCom(linhas, pesquisa::MarcadorWhere);
    const int ordemEm = ultimaLinhaCom(linhas, pesquisa::MarcadorOrderBy);
    if (ordemEm > 0) {
        ordem = linhas.mid(ordemEm);
        linhas = linhas.mid(0, ordemEm);
    }
    // The cut drops the previous filter along with its marker, so filters replace each other. The
    // upper bound skips a WHERE marker that went away with the order lines.
    if (onde >= 0 && onde < int(linhas.size())) linhas = linhas.mid(0, onde);

    Montagem montagem(*MTable);
    int n = 0;
    const db::Bookmark atual = Q_Criterio->GetBookmark();
    Q_Criterio->DisableControls();
    // Restores the current row and the controls on every way out, including the aborts below. The
    // position comes back first, so the controls wake up on the right row.
    struct Volta {
        db::DataSet& d;
        db::Bookmark b;
        ~Volta() {
            if (d.BookmarkValid(b)) d.GotoBookmark(b);
            d.EnableControls();
        }
    } volta{*Q_Criterio, atual};
    for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next(), ++n) {
        // The marker is written again with the WHERE so that the next filter can find where to
        // cut. With no rows neither line is added, and the first row's connector is ignored.
        if (n == 0) linhas << pesquisa::MarcadorWhere << QStringLiteral("WHERE ");
        const QString conector = n == 0 ? QString()
                                 : Q_Criterio->FieldByName(QStringLiteral("CONECTOR")).AsString() == QLatin1String("OU")
                                     ? QStringLiteral("OR")
                                     : QStringLiteral("AND");
        const QString campo = Q_Criterio->FieldByName(QStringLiteral("CAMPO")).AsString().trimmed();
        QString operando;
        try {
            operando = montagem.operando(campo, Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).AsString(),
                                         Q_Criterio->FieldByName(QStringLiteral("VALOR1")).AsString(),
                                         Q_Criterio->FieldByName(QStringLiteral("VALOR2")).AsString());
        } catch (const core::EAbort&) {
            // The user has already seen the date message, so this passes on without a second one;
            // other failures get the general message.
            throw;
        } catch (const std::exception&) {
            ui::MessageDlg(ErroCriterio, ui::mtError, ui::mbOK);
            core::Abort();
        }
        linhas << conector + QStringLiteral("  ") + pesquisa::Identificador(campo) + QLatin1Char(' ') + operando;
    }

    bool abriu = true;
    try {
        QryTeste->Close();
        // AND continues the WHERE written by the loop; without rows there is none, so the test
        // line brings its own. The order lines are left out of the trial.
        QryTeste->SQL().setLines(linhas + QStringList{n > 0 ? QStringLiteral("AND 1 = 0") : QStringLiteral("WHERE 1 = 0")});
        vincula(*QryTeste, ParametersValues, montagem.valores());
        QryTeste->Open();
        QryTeste->Close();
    } catch (const std::exception&) {
        abriu = false;
    }
    // Aborting here leaves OK false and the list with its old statement.
    if (!abriu) {
        ui::MessageDlg(ErroCriterio, ui::mtError, ui::mbOK);
        core::Abort();
    }
    MTable->Close();
    MTable->SQL().setLines(linhas + ordem);
    // Binding follows the new statement, because the FILTRO parameters exist only once its text is
    // set.
    vincula(*MTable, ParametersValues, montagem.valores());
    MTable->Open();
    // Set only after the list has opened with the new statement.
    OK = true;
    setModalResult(ui::mrOk);
}
