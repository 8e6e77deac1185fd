#pragma once
// Shared routines of the library: small reads and writes on Data_Base, the SQL text
// helpers, the screen-control helpers and the text scrambler. Every routine that reads
// the database opens its own statement on "Data_Base", binds its values and keeps no
// state; a database error reaches the caller unless the routine says otherwise.
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
namespace db {
class Database;
class DataSet;
class Field;
class Params;
class Query;
}  // namespace db
namespace ui {
class Edit;
class ToolBar;
}  // namespace ui

using core::Variant;

// ---- module variables ----

// Name of the last single-record or browse form shown; cleared when it is destroyed.
extern QString NomeFormAtual;
// Set by the creation of single-record and browse forms.
extern bool FormularioCriado;
// Set by the creation of the browse lists: no audit row is written before.
extern bool LogAuditoriaHabilitado;
// "Janeiro" .. "Dezembro" at 1..12; [0] is empty.
extern const QString MesesDoAno[13];

// ---- session ----

// The shared database "Data_Base"; raises when the data module is not loaded.
db::Database& BaseDeDados();
// The host's session hand-over rows as "name=value" lines, read in order and deleted.
QString BuscaParametrosSessao();

// ---- database helpers ----

core::TDateTime DataHoraServidor();
QString UsuarioBanco();
int CodigoUsuarioBanco();
// The company set in the session, an integer.
Variant EmpresaAtual();
QString NomeInstalacao();
// "<Todas>" for a code of 0 or less; the company's name in upper case, empty when unknown.
QString NomeEmpresa(double CodigoEmpresa);
QString RamoAtividadeEmpresa(double CodigoEmpresa);
// The session company's logo; a null image when there is none or anything fails.
QImage LogotipoEmpresa();

// Column of PALUN.CONFIG_PALUN (a name written in the calling code), Null without a row.
Variant BuscaConfiguracao(const QString& Coluna);
// The whole row of Tabela whose CampoChave is Valor (bound as text), opened; with no CampoChave,
// the table's rows. Inside one action (db::ReadScope) the row is read once, whichever of its
// columns are asked. Table and key are names of the calling code.
std::unique_ptr<db::Query> LinhaDaTabela(const QString& Tabela, const QString& CampoChave, const Variant& Valor);
// First column of "SELECT Campo FROM Tabela WHERE CampoChave = :1 [AND (Filtro)]", Valor bound
// as text; Null without a row. Table, column and filter are texts of the calling code, never
// typed by a user. Inside one action a plain column or NVL(column, integer) with no filter is
// taken from the row of LinhaDaTabela.
Variant BuscaCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QString& Filtro,
                   const Variant& Valor);
// The same with a field list and Valor bound as it is: nullptr without a row, otherwise one
// input-output parameter per column, named and typed as the column, holding its text.
std::unique_ptr<db::Params> BuscaRegistro(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                                          const QString& Filtro, const Variant& Valor);
// Next value of the sequence (name trimmed); raises "Sequence <name> não existe!" on any failure.
double ProximaSequencia(const QString& Sequencia);
// The same on the database of that name (a side connection of its own).
double ProximaSequencia(const QString& Sequencia, const QString& NomeBanco);
// A query on Data_Base with the text, open; the caller owns it.
std::unique_ptr<db::Query> AbreConsulta(const QString& SQL);
// Closes and reopens the dataset, back on the row it was on when that row is still there.
void ReabreDataSet(db::DataSet& DataSet);
// Whether the row being edited or inserted holds changes.
bool RegistroAlterado(db::DataSet* Query);
// The print dialogs ask it; every action is allowed.
bool TemPermissao(const QString& Acao, const QString& Form);
// `ativa` of the entity, 0 when it does not exist.
int EntidadeAtiva(double IdEntidade);
// DIEF operation code of a nature of operation; TiposNatureza is a list of quoted codes
// such as "'DE','FE'".
Variant BuscaOperacaoDIEF(const QString& TiposNatureza, double CodigoNatureza, double ValorImposto);
// The server's readable text for an error text; the text itself when that is blank.
QString MensagemErroBanco(const QString& Mensagem);
// An integration API whose name contains NomeApi has the resource and a URL.
bool RecursoIntegracaoConfigurado(const QString& NomeApi, const QString& NomeRecurso);
// The server's answer whether the payable's due date is released for the user.
int LiberaVencimentoPagar(const QString& NumeroTitulo, const QString& UsuarioLiberado, double CodigoEmpresa,
                          double CodigoFornecedor, core::TDateTime DataVencimento);

// Scratch key list PALUN.CLAUSULA_IN: clear a key, add values, join on CHAVE.
void LimpaClausulaIn(int Chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; any other type raises
// "Tipo de dado inválido!" before anything is written.
void InsereClausulaIn(int Chave, const Variant& Valor);
// The values in their order, each as above, through one statement per column; a value of a type
// the list does not take raises before anything is written.
void InsereClausulaIn(int Chave, const QList<Variant>& Valores);

// Warns and aborts silently when the user may not issue a CT-e.
void VerificaPermissaoFaturarCTe();
// Whether bank slips of the account and collection kind are approved; warns when not and asked to.
bool BoletoHomologado(const QString& Conta, bool MostraAviso, double SequencialContaCorrente,
                      double IdEspecieCobranca);
// One audit row in PALUN.LOG_PALUN when the configuration asks for it; the block commits the
// session and ignores server errors, so it must not run inside a save that may roll back.
void RegistraLogAuditoria(const QString& Log, const QString& Acao, const QString& Form);

// ---- SQL text helpers ----

// Every occurrence of Antigo replaced, case-sensitive, without searching the replacements again.
QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo);
// SubstituiTexto on each line of the query's SQL.
void TrocaTextoSQL(db::Query& Query, const QString& Antigo, const QString& Novo);
// Switches the named optional blocks "/*N(I)*/ ... /*N(F)*/" on or off; an inactive block is
// one comment "/*N(R) ... N(R)*/" with its colons doubled. The query is not opened.
void AtivaBlocoSQL(db::Query& Query, const QStringList& Blocos, bool Ativar);
// A text compared without case or accents: the SQL expression upper-cased with its accented
// letters made plain, and the same done to a value bound against it.
QString ExpressaoSemCaixaNemAcento(const QString& Expressao);
QString TextoSemCaixaNemAcento(const QString& Texto);
// The lines trimmed and joined by one blank, the whole trimmed.
QString JuntaLinhas(const QString& Texto);
// Line breaks removed, then split at each character of Separador; empty parts kept.
QStringList SeparaTexto(const QString& Texto, const QString& Separador);
// Raises EConvertError when Condicao is not a Boolean, a number or a Boolean text.
Variant IifVariant(const Variant& Condicao, const Variant& SeVerdadeiro, const Variant& SeFalso);
// "Janeiro" .. "Dezembro"; empty outside 1..12.
QString NomeMes(int Mes);

// ---- screen-control helpers ----

// Edits read-only, buttons, boxes, groups and date editors disabled (or the reverse), recursively.
void HabilitaControles(QWidget* Container, bool Habilitar);
// Modo 1 editable, 0 locked: edits through HabilitaEdicaoControle, buttons and boxes enabled.
void HabilitaEdicao(QWidget* Container, int Modo);
// Editable: enabled, writable, in the tab order, white. Locked: read-only, out of the tab
// order, menu colour.
void HabilitaEdicaoControle(QWidget* Controle, bool Editavel);
void HabilitaEdicaoCampo(QWidget* Controle, bool Editavel);
// The deferral edit of an ICMS line: editable only when the situation defers (Diferimento 1;
// -1 reads it from PALUN_FIS.SITUACAO_TRIBUTARIA); otherwise locked and its field set to 0.
void HabilitaDiferimento(const QString& CodigoSituacaoTributaria, ui::Edit* Edit, db::Field* Campo,
                         int Diferimento = -1);
// Lines the bar's controls up by Tag 0, 1, 2 …, closing the gaps of hidden ones.
void OrdenaBotoesBarra(ui::ToolBar* Barra);
// Shows the pages the control lies on and focuses it.
void FocaControle(QWidget* Controle);

// ---- text scrambler ----

// Modo "E" scrambles Texto into hexadecimal digits, "D" restores it; any other Modo gives an
// empty text. The key is Chave followed by the installation's built-in part.
QString CifraTexto(const QString& Modo, const QString& Texto, const QString& Chave);
// The built-in part of the key: one per database, shared by every workstation on it
// (PALUN.VALOR_INSTALACAO). Written at its first use: the workstation's former setting
// "Cifra/Chave" when it has one, else a new key. Raises without the database.
QString ChaveCifraInstalacao();

#include "frame/U_Global_Library_Servicos.h"
