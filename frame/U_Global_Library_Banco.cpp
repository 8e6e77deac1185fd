// The routines that read or write small facts on Data_Base.
#include "frame/U_Global_Library.h"

#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/ReadScope.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The caller owns the query and gets it unopened, so parameters can still be set before Open or
// ExecSQL. The data module check is made just for Data_Base; another database name, as
// ProximaSequencia may pass, goes straight to the query.
std::unique_ptr<db::Query> consulta(const QStringList& linhas, const QString& banco = QStringLiteral("Data_Base")) {
    if (banco == QLatin1String("Data_Base")) BaseDeDados();  // a clear error when the data module is not loaded
    auto q = std::make_unique<db::Query>();
    q->setDatabaseName(banco);
    q->SQL().setLines(linhas);
    return q;
}

// A name pasted into the text must be a plain (optionally qualified) identifier.
bool identificador(const QString& nome) {
    // One to three parts joined by dots: "PALUN.PKG_PALUN.GET_EMPRESA" passes, while "A.B.C.D",
    // "1ABC", "A B" and an empty text do not. Since an empty name fails, callers with an optional
    // key test for emptiness first.
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*){0,2}$"));
    return re.match(nome).hasMatch();
}

}  // namespace

// The time comes from the database server's clock, so workstations with different clocks get
// comparable values.
core::TDateTime DataHoraServidor() {
    auto q = consulta({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    q->Open();
    return q->FieldByName(QStringLiteral("Data")).AsDateTime();
}

QString UsuarioBanco() {
    // USER is a reserved word in Oracle, so the alias has to stay in double quotes.
    auto q = consulta({QStringLiteral("select user \"USER\" from dual")});
    q->Open();
    return q->FieldByName(QStringLiteral("USER")).AsString();
}

int CodigoUsuarioBanco() {
    auto q = consulta({QStringLiteral("select uid \"CODIGO_USER\" from dual")});
    q->Open();
    return int(q->FieldByName(QStringLiteral("CODIGO_USER")).AsInteger());
}

// A null from the package stays a null Variant instead of turning into 0, so callers can tell "no
// company set" from a company code.
Variant EmpresaAtual() {
    auto q = consulta({QStringLiteral("select PALUN.PKG_PALUN.Get_Empresa EMPRESA from dual")});
    q->Open();
    db::Field& f = q->FieldByName(QStringLiteral("EMPRESA"));
    return f.IsNull() ? Variant() : Variant(int(f.AsInteger()));
}

QString NomeInstalacao() {
    // An aggregate without GROUP BY gives one row even over an empty table, so the field can be
    // read without testing IsEmpty.
    auto q = consulta({QStringLiteral("select UPPER(min(name)) NAME from PALUN.parameters")});
    q->Open();
    return q->FieldByName(QStringLiteral("NAME")).AsString();
}

QString NomeEmpresa(double CodigoEmpresa) {
    // Zero or a negative code stands for all companies and is answered without a query. A positive
    // code with no row gives an empty name instead.
    if (CodigoEmpresa <= 0) return QStringLiteral("<Todas>");
    auto q = consulta({QStringLiteral("select RAZAO_SOCIAL NOME from PALUN_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q->ParamByName(QStringLiteral("empresa")).setAsFloat(CodigoEmpresa);
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("NOME")).AsString().toUpper();
}

QString RamoAtividadeEmpresa(double CodigoEmpresa) {
    auto q = consulta({QStringLiteral("SELECT RAMO_ATIVIDADE FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    // The query goes to consultas::Valor with its parameter set but not opened, as in the other
    // single-value lookups here.
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(CodigoEmpresa);
    return core::VarToStr(consultas::Valor(*q));
}

QImage LogotipoEmpresa() {
    try {
        // The company is chosen inside the database by the same package function that EmpresaAtual
        // reads, so no parameter is bound.
        auto q = consulta({QStringLiteral("SELECT LOGOTIPO FROM PALUN_FIS.EMPRESA") +
                           QStringLiteral(" WHERE CODIGO_EMPRESA = PALUN.PKG_PALUN.GET_EMPRESA")});
        const Variant v = consultas::Valor(*q);
        // No logo, bytes that QImage cannot decode and a failed query all end as a null image, so
        // the caller needs to test just isNull().
        if (core::VarIsNull(v)) return {};
        return QImage::fromData(v.toByteArray());
    } catch (const std::exception&) {
        return {};  // no logo is not an error for a report
    }
}

// Names cannot be bound as parameters, so both are checked before they enter the text; a bad one
// raises error 903 without reaching the database. With an empty CampoChave there is no WHERE,
// Valor is ignored and the whole table is selected.
std::unique_ptr<db::Query> LinhaDaTabela(const QString& Tabela, const QString& CampoChave, const Variant& Valor) {
    if (!identificador(Tabela) || (!CampoChave.isEmpty() && !identificador(CampoChave)))
        throw core::EDatabaseError(903, QStringLiteral("ORA-00903: nome de tabela inválido"));
    // One text for every caller of the same table and key, whatever case they write it in.
    QString sql = QStringLiteral("SELECT * FROM ") + Tabela.toUpper();
    // For example, table "palun_fis.empresa" and key "codigo_empresa" give "SELECT * FROM
    // PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1".
    if (!CampoChave.isEmpty()) sql += QStringLiteral(" WHERE ") + CampoChave.toUpper() + QStringLiteral(" = :1");
    auto q = consulta({sql});
    // The key is bound as text whatever its type, leaving the conversion to the column's type to
    // the database.
    if (!CampoChave.isEmpty()) q->ParamByName(QStringLiteral("1")).setAsString(core::VarToStr(Valor));
    // The query is returned already open and may hold no row; callers test IsEmpty before reading
    // values.
    q->Open();
    return q;
}

namespace {

// Inside one action, a column (or NVL(column, integer)) of the row that LinhaDaTabela reads;
// nothing when the text asks for more than that or the row has no such column.
std::optional<Variant> colunaDaLinha(const QString& tabela, const QString& campo, const QString& chave, const Variant& valor) {
    // The two kinds of "nothing" differ: nullopt tells the caller to run its own statement, while
    // a null Variant is the final answer. Outside an action there is nowhere to keep the row, so
    // the caller's narrower select is used.
    if (!db::ReadScope::active()) return std::nullopt;
    // "NVL(desconto, 0)" fills groups 1 and 2, and "desconto" alone fills group 3. Texts such as
    // "a + b", "a, b" or "NVL(x, 'N')" do not match and are left to the caller's own statement.
    static const QRegularExpression coluna(
        QStringLiteral("^\\s*(?:[Nn][Vv][Ll]\\s*\\(\\s*([A-Za-z][A-Za-z0-9_$#]*)\\s*,\\s*(-?[0-9]+)\\s*\\)|([A-Za-z][A-Za-z0-9_$#]*))\\s*$"));
    const auto m = coluna.match(campo);
    if (!m.hasMatch() || !identificador(tabela) || (!chave.isEmpty() && !identificador(chave))) return std::nullopt;
    const bool nvl = m.capturedLength(1) > 0;
    // The row's names and values, kept with the action's reads so the next column asked of it
    // costs no query at all.
    db::Connection& conexao = BaseDeDados().connection();
    // The key of the kept row: table and key column in upper case, as LinhaDaTabela writes them,
    // and the value exactly as given. The separator keeps the parts apart, so "AB" with "C" cannot
    // be taken for "A" with "BC".
    const QString lida = QStringLiteral("LinhaDaTabela") + QChar(0x1e) + tabela.toUpper() + QChar(0x1e) + chave.toUpper() + QChar(0x1e) +
                         core::VarToStr(valor);
    std::shared_ptr<const db::ReadScope::Rows> linha = db::ReadScope::find(&conexao, lida);
    if (!linha) {
        // The stamp has to be taken before the query runs. Taken afterwards, it would already
        // include a write made during the read, and the row handed to keep could not be told from
        // a fresh one.
        const quint64 antes = db::writeStamp();
        auto q = LinhaDaTabela(tabela, chave, valor);
        auto r = std::make_shared<db::ReadScope::Rows>();
        for (int i = 0; i < q->FieldCount(); ++i) r->columns.push_back({.name = q->Fields(i).FieldName()});
        // An empty result is kept too, with its columns and no rows, so asking again for a key
        // that does not exist finds the stored answer. When several rows match, just the first is
        // copied.
        if (!q->IsEmpty()) {
            std::vector<Variant> valores;
            for (int i = 0; i < q->FieldCount(); ++i) valores.push_back(q->Fields(i).Value());
            r->rows.push_back(std::move(valores));
        }
        db::ReadScope::keep(&conexao, lida, r, antes);
        linha = std::move(r);
    }
    const QString nome = nvl ? m.captured(1) : m.captured(3);
    // Names are compared without regard to case, because the caller's spelling may differ from the
    // one the database reports.
    const auto c = std::find_if(linha->columns.begin(), linha->columns.end(),
                                [&](const db::ColumnInfo& i) { return i.name.compare(nome, Qt::CaseInsensitive) == 0; });
    if (c == linha->columns.end()) return std::nullopt;  // not a column: the statement of its own says what it is
    // No row gives null even for the NVL form: NVL acts on a row's value, and a select that finds
    // no row has none to replace.
    if (linha->rows.empty()) return Variant();
    // Values were stored in field order, so the column's position in the list is also its index in
    // the row.
    const Variant& v = linha->rows.front()[size_t(c - linha->columns.begin())];
    // The row was read with SELECT *, so NVL is applied here: "NVL(desconto, -1)" over a null
    // gives -1 as a 64-bit integer, and any other value passes unchanged.
    if (nvl && core::VarIsNull(v)) return Variant(m.captured(2).toLongLong());
    return v;
}

}  // namespace

Variant BuscaConfiguracao(const QString& Coluna) {
    // Just a plain name is accepted, so an expression such as "NVL(x, 0)" is refused here although
    // BuscaCampo takes it.
    if (!identificador(Coluna))
        throw core::EDatabaseError(904, QStringLiteral("ORA-00904: \"%1\": identificador inválido").arg(Coluna));
    // The test is on the optional, not on the value: a setting that is null in the row is returned
    // as null without a second query.
    if (auto v = colunaDaLinha(QStringLiteral("PALUN.CONFIG_PALUN"), Coluna, {}, {})) return *v;
    auto q = consulta({QStringLiteral("SELECT ") + Coluna + QStringLiteral(" FROM PALUN.CONFIG_PALUN")});
    return consultas::Valor(*q);
}

namespace {

QStringList linhasBusca(const QString& tabela, const QString& campos, const QString& chave, const QString& filtro) {
    QStringList linhas{QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") +
                       chave + QStringLiteral(" = :1")};
    // The parentheses keep an OR inside the filter from escaping the key condition: "a = 1 or b =
    // 2" becomes "WHERE chave = :1 AND (a = 1 or b = 2)".
    if (!filtro.isEmpty()) linhas << QStringLiteral("AND (") + filtro + QLatin1Char(')');
    return linhas;
}

}  // namespace

Variant BuscaCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QString& Filtro,
                   const Variant& Valor) {
    // The shared row is found by table and key alone, so a lookup with a filter must run its own
    // statement; otherwise it could return a row that the filter excludes.
    if (Filtro.isEmpty())
        if (auto v = colunaDaLinha(Tabela, Campo, CampoChave, Valor)) return *v;
    auto q = consulta(linhasBusca(Tabela, Campo, CampoChave, Filtro));
    q->ParamByName(QStringLiteral("1")).setAsString(core::VarToStr(Valor));
    return consultas::Valor(*q);
}

// Returns the first matching row as a set of parameters named after its columns, or a null pointer
// when there is no row, which callers must test. The copy does not depend on the query, which ends
// with this method.
std::unique_ptr<db::Params> BuscaRegistro(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                                          const QString& Filtro, const Variant& Valor) {
    auto q = consulta(linhasBusca(Tabela, Campos, CampoChave, Filtro));
    // Here the key is bound with the Variant's own value, while BuscaCampo binds it as text.
    q->ParamByName(QStringLiteral("1")).setValue(Valor);
    q->Open();
    if (q->IsEmpty()) return nullptr;
    auto params = std::make_unique<db::Params>();
    for (int i = 0; i < q->FieldCount(); ++i) {
        const db::Field& f = q->Fields(i);
        db::Param& p = params->CreateParam(f.DataType(), f.FieldName(), db::ParamDirection::InputOutput);
        // The parameter is created with the column's data type, but the value is handed over in
        // its text form.
        p.setValue(f.AsString());
    }
    return params;
}

double ProximaSequencia(const QString& Sequencia) { return ProximaSequencia(Sequencia, QStringLiteral("Data_Base")); }

// Every successful call uses up a number, and a rollback does not give it back, so gaps in the
// sequence are normal. The name is pasted into the text and therefore must pass identificador
// after trimming: " SEQ_A " is accepted, "SEQ A" is not.
double ProximaSequencia(const QString& Sequencia, const QString& NomeBanco) {
    const QString nome = Sequencia.trimmed();
    const QString erro = QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!");
    if (!identificador(nome)) throw core::Exception(erro);
    try {
        auto q = consulta({QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")}, NomeBanco);
        q->Open();
        return q->FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (const core::EDatabaseError& e) {
        // Every failure is the sequence's; the cause of one that is not an unknown name goes beside it.
        if (e.ErrorCode() == 2289 || e.ErrorCode() == 904 || e.ErrorCode() == 900) throw core::Exception(erro);
        throw core::Exception(erro + QLatin1Char('\n') + e.Message());
    } catch (const core::Exception& e) {
        throw core::Exception(erro + QLatin1Char('\n') + e.Message());
    }
}

// The statement is run as given, with no chance to set parameters, and comes back open and owned
// by the caller.
std::unique_ptr<db::Query> AbreConsulta(const QString& SQL) {
    auto q = consulta({});
    q->SQL().setText(SQL);
    q->Open();
    return q;
}

void ReabreDataSet(db::DataSet& DataSet) {
    // The bookmark has to be taken while the data set is still open. After reopening, its row may
    // be gone, so it is checked before the jump; if it is no longer valid, the cursor stays where
    // Open left it.
    const db::Bookmark marca = DataSet.GetBookmark();
    DataSet.Close();
    DataSet.Open();
    if (!DataSet.IsEmpty() && DataSet.BookmarkValid(marca)) DataSet.GotoBookmark(marca);
    DataSet.FreeBookmark(marca);
}

// Answers whether there is something to save. A missing, closed or empty data set has nothing, and
// outside Edit and Insert states just a modified blob counts.
bool RegistroAlterado(db::DataSet* Query) {
    if (!Query || !Query->Active() || Query->IsEmpty()) return false;
    const db::DataSetState estado = Query->State();
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const db::Field& f = Query->Fields(i);
        if (f.Calculated()) continue;  // computed, never typed
        if (f.IsBlob()) {
            // Blobs are judged by their modified flag, so their contents are not compared.
            if (f.Modified()) return true;
        } else if (estado == db::DataSetState::Edit) {
            // Old and new values are compared as text, so a field changed from 10 to 12 and back
            // to 10 counts as unchanged.
            if (core::VarToStr(f.NewValue()) != core::VarToStr(f.OldValue())) return true;
        } else if (estado == db::DataSetState::Insert) {
            // A new row has no earlier values to compare with, so any filled field counts,
            // including one filled by code and not typed.
            if (!f.IsNull()) return true;
        }
    }
    return false;
}

bool TemPermissao(const QString&, const QString&) { return true; }

int EntidadeAtiva(double IdEntidade) {
    auto q = consulta({QStringLiteral(" select ativa "), QStringLiteral("   from palun_ven.entidade "),
                       QStringLiteral("  where id_entidade = :id_entidade ")});
    q->ParamByName(QStringLiteral("id_entidade")).setAsFloat(IdEntidade);
    const Variant v = consultas::Valor(*q);
    // A null becomes 0, so callers get a plain number and need no null test.
    return core::VarIsNull(v) ? 0 : int(core::VarToInt(v));
}

Variant BuscaOperacaoDIEF(const QString& TiposNatureza, double CodigoNatureza, double ValorImposto) {
    // The list goes into the text: only quoted codes are taken.
    static const QRegularExpression lista(QStringLiteral("^\\s*'[A-Za-z0-9]*'(\\s*,\\s*'[A-Za-z0-9]*')*\\s*$"));
    // "'E', 'S'" passes, while "E, S", a trailing comma or an empty text raises an error before
    // the query is built.
    if (!lista.match(TiposNatureza).hasMatch())
        throw core::EDatabaseError(QStringLiteral("Lista de tipos de natureza inválida: %1").arg(TiposNatureza));
    // The decode picks the column by the tax value: 0 returns operacao_st_dief_sem, and another
    // value such as 12.5 returns operacao_st_dief.
    auto q = consulta({QStringLiteral(" SELECT decode(:p_valorImposto, 0, o.operacao_st_dief_sem, o.operacao_st_dief) "
                                      "operacao_st_dief FROM palun_mat.natureza_operacao o WHERE o.tipo_natureza in (") +
                       TiposNatureza + QStringLiteral(")") +
                       QStringLiteral(" AND o.codigo_natureza_operacao = :p_codigo_natureza")});
    q->ParamByName(QStringLiteral("p_valorImposto")).setAsFloat(ValorImposto);
    q->ParamByName(QStringLiteral("p_codigo_natureza")).setAsFloat(CodigoNatureza);
    return consultas::Valor(*q);
}

QString MensagemErroBanco(const QString& Mensagem) {
    auto q = consulta({QStringLiteral("select palun.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual")});
    q->ParamByName(QStringLiteral("mensagem")).setAsString(Mensagem);
    const QString texto = core::VarToStr(consultas::Valor(*q));
    // When the package answers with nothing or just blanks, the original message is returned, so
    // an error is not shown as an empty text.
    return texto.trimmed().isEmpty() ? Mensagem : texto;
}

// The resource name must match in full, ignoring case, but the API name may be just a part: "nfe"
// finds "API NFe Nacional". An empty NomeApi matches any named API, and an API without an address
// does not count as configured.
bool RecursoIntegracaoConfigurado(const QString& NomeApi, const QString& NomeRecurso) {
    auto q = consulta({QStringLiteral("select 1"),
                       QStringLiteral("  from palun_mat.integracao_api a, palun_mat.integracao_recurso r"),
                       QStringLiteral(" where r.id_integracao_api = a.id_integracao_api"),
                       QStringLiteral("   and upper(r.nome_recurso) = upper(:NomeRecurso)"),
                       QStringLiteral("   and upper(a.nome) like '%' || upper(:nomeApi) || '%'"),
                       QStringLiteral("   and a.url is not null")});
    q->ParamByName(QStringLiteral("NomeRecurso")).setAsString(NomeRecurso);
    q->ParamByName(QStringLiteral("nomeApi")).setAsString(NomeApi);
    q->Open();
    return !q->IsEmpty();
}

int LiberaVencimentoPagar(const QString& NumeroTitulo, const QString& UsuarioLiberado, double CodigoEmpresa,
                          double CodigoFornecedor, core::TDateTime DataVencimento) {
    auto q = consulta({QStringLiteral("select palun_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, "
                                      ":codigo_fornecedor, :numero_titulo, :usuario_liberado, :data_vencimento) liberacao"),
                       QStringLiteral("  from palun.dual")});
    q->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(CodigoEmpresa);
    q->ParamByName(QStringLiteral("codigo_fornecedor")).setAsFloat(CodigoFornecedor);
    q->ParamByName(QStringLiteral("numero_titulo")).setAsString(NumeroTitulo);
    q->ParamByName(QStringLiteral("usuario_liberado")).setAsString(UsuarioLiberado);
    q->ParamByName(QStringLiteral("data_vencimento")).setAsDateTime(DataVencimento);
    q->Open();
    return int(q->FieldByName(QStringLiteral("liberacao")).AsInteger());
}

// Removes all the values stored under the key. InsereClausulaIn only adds, so a key that is used
// again must be cleared first or the old values stay in the list.
void LimpaClausulaIn(int Chave) {
    auto q = consulta({QStringLiteral("DELETE PALUN.CLAUSULA_IN WHERE CHAVE = :Chave")});
    q->ParamByName(QStringLiteral("Chave")).setAsInteger(Chave);
    q->ExecSQL();
}

namespace {

// The column for the value's type; empty for a type the list does not take.
QString colunaClausulaIn(const Variant& v) {
    if (core::VarIsNull(v)) return {};
    // Dates are recognised before the switch on type. The text returned also closes the column
    // list that the caller opened: "( CHAVE , " plus "DATA )".
    if (core::VarIsDate(v) || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return QStringLiteral("DATA )");
    switch (v.typeId()) {
    case QMetaType::Short: case QMetaType::Int: case QMetaType::UChar: case QMetaType::SChar:
    case QMetaType::Float: case QMetaType::Double:
    // Integer columns of our datasets read as 64-bit values.
    case QMetaType::LongLong:
        return QStringLiteral("NUMERO ) ");
    case QMetaType::QString:
        return QStringLiteral("CARACTER ) ");
    default:
        // Types not listed above, such as booleans and unsigned integers, get an empty text, which
        // both InsereClausulaIn versions turn into an error.
        return {};
    }
}

}  // namespace

void InsereClausulaIn(int Chave, const Variant& Valor) {
    // The type of the value chooses the column: 15 goes to NUMERO and "15" to CARACTER.
    const QString coluna = colunaClausulaIn(Valor);
    if (coluna.isEmpty()) throw core::Exception(QStringLiteral("Tipo de dado inválido!"));
    auto q = consulta({QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN ( CHAVE , ") + coluna +
                       QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(Chave);
    q->ParamByName(QStringLiteral("DADOS")).setAsString(core::VarToStr(Valor));
    q->ExecSQL();
}

void InsereClausulaIn(int Chave, const QList<Variant>& Valores) {
    QStringList colunas;
    // The whole list is checked before the first insert, so a value of a wrong type leaves none of
    // this call's rows behind. An empty list inserts nothing.
    for (const Variant& v : Valores) {
        colunas << colunaClausulaIn(v);
        if (colunas.last().isEmpty()) throw core::Exception(QStringLiteral("Tipo de dado inválido!"));
    }
    // One query for each column used, kept for the whole loop: 500 numbers and 2 texts need two
    // statements, not 502.
    std::map<QString, std::unique_ptr<db::Query>> insercoes;
    for (int i = 0; i < Valores.size(); ++i) {
        std::unique_ptr<db::Query>& q = insercoes[colunas[i]];
        // The map creates an empty slot on first use of a column. The query is built then and
        // CHAVE bound once; later rows change just DADOS.
        if (!q) {
            q = consulta({QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN ( CHAVE , ") + colunas[i] + QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
            q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(Chave);
        }
        q->ParamByName(QStringLiteral("DADOS")).setAsString(core::VarToStr(Valores[i]));
        q->ExecSQL();
    }
}

void VerificaPermissaoFaturarCTe() {
    // A null in the employee's record counts as allowed, through the nvl to 1.
    auto q = consulta({QStringLiteral("Select nvl(cte_permitir_faturar,1) cte_permitir_faturar"),
                       QStringLiteral("  from palun_rh.funcionario"), QStringLiteral(" where username = TRIM(User) ")});
    q->Open();
    // A database user with no employee record is refused, unlike one whose setting is null.
    const int permitido = q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
    if (permitido != 0) return;
    ui::MessageDlg(QStringLiteral("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba "
                                  "\"Permissões\" sub-aba \"CTe\". Por Favor Verifique!"),
                   ui::mtWarning, ui::mbOK);
    // Abort leaves by exception, so the caller's following steps do not run; a normal return means
    // that the user may go on.
    core::Abort();
}

bool BoletoHomologado(const QString& Conta, bool MostraAviso, double SequencialContaCorrente,
                      double IdEspecieCobranca) {
    auto q = consulta({QStringLiteral("select hb.versao_patch, nvl(hb.homologado,0) homologado, hb.chave_boleto"),
                       QStringLiteral("  from palun_fin.homologacao_boleto hb"),
                       QStringLiteral(" where hb.id_especie_cobranca = :id_especie_cobranca"),
                       QStringLiteral("   and hb.sequencial_conta_corrente = :sequencial_conta_corrente")});
    q->ParamByName(QStringLiteral("id_especie_cobranca")).setAsFloat(IdEspecieCobranca);
    q->ParamByName(QStringLiteral("sequencial_conta_corrente")).setAsFloat(SequencialContaCorrente);
    q->Open();
    const bool homologado = !q->IsEmpty();
    if (!homologado && MostraAviso) {
        QString texto = QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") + Conta +
                        QStringLiteral(", espécie de cobrança ") + core::FormatFloat(QStringLiteral("00000"), IdEspecieCobranca) +
                        QStringLiteral(" #VERSAO_SISTEMA") +
                        QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!");
        texto.replace(QStringLiteral("#VERSAO_SISTEMA"), QString());
        ui::MessageBox(texto, QStringLiteral(".:: Advertência ::."), ui::MB_ICONWARNING);
    }
    return homologado;
}

void RegistraLogAuditoria(const QString& Log, const QString& Acao, const QString& Form) {
    const Variant ativa = BuscaConfiguracao(QStringLiteral("ativa_log_auditoria"));
    if (core::VarIsNull(ativa) || core::VarToFloat(ativa) != 0) return;
    if (!LogAuditoriaHabilitado || UsuarioBanco() == QLatin1String("PALUN")) return;
    // The inner block swallows any error of the insert, so a log row that cannot be written does
    // not interrupt the action being logged. The commit covers the session's whole open
    // transaction, not just this row.
    auto q = consulta({QStringLiteral("begin"), QStringLiteral(" begin"),
                       QStringLiteral("  insert into PALUN.LOG_PALUN (USUARIO, DATA, FORM, ACTION, OBSERVACAO)"),
                       QStringLiteral("    values (USER, sysdate, :form, :action, :log ); "), QStringLiteral("  commit;"),
                       QStringLiteral(" EXCEPTION WHEN others THEN"), QStringLiteral("   null;"), QStringLiteral(" end;"),
                       QStringLiteral("end;")});
    q->ParamByName(QStringLiteral("form")).setAsString(Form);
    q->ParamByName(QStringLiteral("action")).setAsString(Acao);
    q->ParamByName(QStringLiteral("log")).setAsString(Log);
    q->ExecSQL();
}
