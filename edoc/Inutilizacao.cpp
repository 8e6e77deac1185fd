/*
 * Common parts for screens that void a range of fiscal document numbers: the queries, fields,
 * edits and grid of the form, the checks on the typed range, and the reading of the service's
 * answer. The typed row is read into a Faixa, which verificaFaixa checks for form, while the
 * numerosEmUso functions look in the database for numbers already taken. A refused range shows its
 * own message and raises EAbort, which both failure wrappers let through untouched. Other failures
 * become a dialog or a core::Exception, depending on the wrapper. An answer has to pass
 * validaException to count as accepted, and lerRetorno splits it into protocol and text.
 */
#include "edoc/Inutilizacao.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_DetailGrid5.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QRegularExpression>

namespace edoc::inutilizacao {

namespace {

// Shows the message and then aborts, so the checks can call it without a return of their own. The
// caller must not report the EAbort again, since the user has already seen the reason.
[[noreturn]] void recusaFaixa(const QString& texto, ui::TMsgDlgType tipo = ui::mtError) {
    ui::MessageDlg(texto, tipo, ui::mbOK);
    throw core::EAbort();
}

}  // namespace

// The objects are linked by plain pointers (linha to insere, each source to its query), while the
// unique_ptr members own them. Only an insert statement is given: a typed row is meant to be
// added, not to change or delete an existing one.
Consultas::Consultas(const QString& linhaSql, const QString& insereSql, const QString& listaSql) {
    linha = std::make_unique<consultas::Consulta>(QStringLiteral("Q_Inutilizacao"), QStringList{linhaSql});
    linha->setCachedUpdates(true);
    insere = std::make_unique<db::UpdateSql>(QStringLiteral("UPD_Inutilizacao"));
    insere->InsertSQL().setLines({insereSql});
    linha->setUpdateObject(insere.get());
    declaraCampos(*linha);
    fonteLinha = std::make_unique<db::DataSource>(QStringLiteral("DS_Inutilizacao"), linha.get());
    lista = std::make_unique<consultas::Consulta>(QStringLiteral("Q_Inutilizadas"), QStringList{listaSql});
    fonteLista = std::make_unique<db::DataSource>(QStringLiteral("DS_Inutilizadas"), lista.get());
}

// Defined here, where the types owned by the unique_ptr members are complete.
Consultas::~Consultas() = default;

void preparaBarra(TF_DetailGrid5& f) {
    f.B_Novo->setVisible(false);
    f.B_Novo->setEnabled(false);
    f.B_Grava->setCaption(QStringLiteral("&Inutilizar"));
    f.B_Grava->setHint(QStringLiteral("Inutiliza faixa de numeração"));
}

// Only an explicit Yes gives true; any other way of leaving the dialog counts as a refusal.
bool confirma() {
    return ui::MessageDlg(QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// Cancels only when a row is being edited or inserted, so it can be called in any other state
// without effect.
void descartaLinha(db::Query& q) {
    if (q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert) q.Cancel();
}

// Returns false after telling the user when the company has no parameter row; cliente and
// serverUrl are then left as they were, and the caller must not go on to send. The company number
// serves only for that message.
bool configuraManager(db::Query& parametros, double empresa, edoc::ClienteManager& cliente, QString& serverUrl) {
    if (parametros.IsEmpty()) {
        // Fifteen digits keep a long code readable: 1234567 stays as it is, where the default six
        // digits would print 1.23457e+06.
        ui::MessageDlg(QStringLiteral("Parâmetros não cadastrados para empresa ") + QString::number(empresa, 'g', 15) +
                           QStringLiteral("! Por Favor verifique!"),
                       ui::mtError, ui::mbOK);
        return false;
    }
    auto valor = [&](const char* campo) { return parametros.FieldByName(QLatin1String(campo)).AsString(); };
    serverUrl = edoc::enderecoManager(valor("EDOC_HOST"), valor("EDOC_PORTA"));
    cliente.configurarCookie(serverUrl, valor("CNPJ"), valor("EDOC_GRUPO"), valor("EDOC_USUARIO"), edoc::senhaManager(valor("EDOC_SENHA")));
    return true;
}

// Ends the failure here: after the dialog it returns normally, so the caller cannot tell from it
// whether the sending worked. Steps that depend on success belong inside `envio`.
void mostraFalhas(const std::function<void()>& envio) {
    try {
        // Handlers are tried in order, so the one for EAbort stands before the general one;
        // otherwise an abort already explained to the user could bring up a second dialog.
        envio();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Problemas ao inutilizar faixa de numeração!\n") + QString::fromUtf8(e.what()), ui::mtError, ui::mbOK);
    }
}

// Unlike mostraFalhas, passes the failure on with a prefix, so the caller's following steps do not
// run. The original exception type is lost; only its text survives.
void repassaFalhas(const std::function<void()>& envio) {
    try {
        envio();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Problemas ao Inutilizar numeração!\n") + QString::fromUtf8(e.what()));
    }
}

// A closed or empty dataset gives a blank Faixa, which verificaFaixa then refuses at its first
// check. The values are returned by position: series, first number, last number, reason.
Faixa faixaDe(const db::DataSet& q) {
    if (!q.Active() || q.IsEmpty()) return {};
    auto texto = [&](const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); };
    return {texto("SERIE"), texto("NUMERO_INICIAL"), texto("NUMERO_FINAL"), texto("MOTIVO")};
}

void declaraCampos(db::Query& q) {
    // Static because the validators run long after this function has returned. The pattern also
    // accepts an empty text, so a field can be cleared; verificaFaixa catches the blanks later. "
    // 12 " passes thanks to the trimming, "12a" does not.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]*$"));
    for (const char* nome : {"SERIE", "NUMERO_INICIAL", "NUMERO_FINAL"})
        q.addField(QLatin1String(nome), db::FieldType::String, 10).OnValidate = [](db::Field& f) {
            if (!digitos.match(f.AsString().trimmed()).hasMatch()) throw core::Exception(QStringLiteral("Informe apenas números."));
        };
    q.addField(QStringLiteral("MOTIVO"), db::FieldType::String, 60);
}

// Takes up two rows of the grid, labels in `linha` and edits in the row below, so the caller must
// leave both free.
Campos criaCampos(QWidget* pai, QGridLayout* grade, int linha, db::DataSource* fonte) {
    auto campo = [&](const char* nome, const char* rotulo, const char* coluna, int col, int largura) {
        auto* l = new ui::Label(pai, {}, QString::fromUtf8(rotulo));
        auto* e = new ui::DBEdit(pai, QLatin1String(nome));
        e->setDataSource(fonte);
        e->setDataField(QLatin1String(coluna));
        if (largura) e->setMaximumWidth(largura);
        l->setFocusControl(e);
        grade->addWidget(l, linha, col);
        // A width of 0 means no limit: the reason field then spans three columns, 3 to 5, while
        // the others keep to one.
        grade->addWidget(e, linha + 1, col, 1, largura ? 1 : 3);
        return e;
    };
    Campos c{};
    c.serie = campo("DBEdit1", "Série", "SERIE", 0, 70);
    c.inicial = campo("DBEdit2", "Faixa Inicial", "NUMERO_INICIAL", 1, 110);
    c.final_ = campo("DBEdit3", "Faixa Final", "NUMERO_FINAL", 2, 110);
    c.motivo = campo("DBEdit4", "Motivo", "MOTIVO", 3, 0);
    return c;
}

ui::DBGrid* gradeInutilizadas(QWidget* pai, db::DataSource* fonte, bool operacao) {
    auto* g = new ui::DBGrid(pai, QStringLiteral("cxGridInutilizacao"));
    g->setDataSource(fonte);
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
    };
    for (const Coluna& c : {Coluna{"SERIE", "Série", 50}, Coluna{"NUMERO_INICIAL", "Faixa Inicial", 90}, Coluna{"NUMERO_FINAL", "Faixa Final", 90},
                            Coluna{"MOTIVO", "Motivo", 260}, Coluna{"DATA_CRIACAO", "Data", 120}, Coluna{"NUMERO_PROTOCOLO", "Protocolo", 120},
                            Coluna{"USUARIO_CRIACAO", "Usuário", 90}})
        g->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura).setReadOnly(true);
    // The column is optional because only some lists bring an OPERACAO field; ask for it only when
    // the query behind `fonte` has one.
    if (operacao) g->addColumn(QStringLiteral("OPERACAO"), QStringLiteral("Operação"), 90).setReadOnly(true);
    g->setReadOnly(true);
    return g;
}

// The first failed check throws, so the user sees one message at a time. The blanks are refused
// before the comparison because an empty text converts to 0 and would give a misleading message
// about the order. semEmitente counts only when verificaEmitente is set.
void verificaFaixa(const Faixa& faixa, bool verificaEmitente, bool semEmitente) {
    if (faixa.inicial.trimmed().isEmpty()) recusaFaixa(QStringLiteral("O Campo faixa inicial deve ser preenchido!"));
    if (faixa.final_.trimmed().isEmpty()) recusaFaixa(QStringLiteral("O Campo faixa final deve ser preenchido!"));
    if (faixa.serie.trimmed().isEmpty()) recusaFaixa(QStringLiteral("O Campo Série deve ser preenchido!"));
    if (verificaEmitente && semEmitente) recusaFaixa(QStringLiteral("O Emitente deve ser preenchido!"));
    // Compared as numbers: 90 to 100 is valid, though as text "100" sorts before "90". Equal ends
    // are accepted and stand for a single number.
    if (faixa.final_.trimmed().toLongLong() < faixa.inicial.trimmed().toLongLong())
        recusaFaixa(QStringLiteral("O campo faixa inicial não pode ser maior que o campo faixa final!"), ui::mtWarning);
    // Counted without the outer spaces: 14 characters are refused, 15 pass.
    if (faixa.motivo.trimmed().size() < 15) recusaFaixa(QStringLiteral("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"));
}

QString textoNumerosEmUso(const QString& numeros) {
    return QStringLiteral("Atenção! A faixa contém números já utilizados (autorizados, cancelados, denegados ou em processamento), que não podem ser "
                          "inutilizados: ") +
           numeros + QLatin1Char('.');
}

namespace {

// The numbers in use of `documentos` (a table and its filter on :1, fixed texts of this unit) in a range of a series.
QString numerosEmUso(const QString& documentos, double dono, const QString& serie, const QString& inicial, const QString& final_) {
    // Gives a list such as "12, 15", or an empty text when nothing is in use. `documentos` must
    // end inside a WHERE clause, since the conditions are appended with AND. The series are
    // compared without leading zeros, so '001' equals '1'; one made only of zeros is trimmed to
    // nothing, which Oracle treats as NULL, and NVL turns it back into '0'.
    return core::VarToStr(db::selectValue(
        BaseDeDados().connection(),
        QStringLiteral("SELECT LISTAGG(TO_CHAR(n.numero), ', ') WITHIN GROUP (ORDER BY n.numero) FROM ("
                       " SELECT DISTINCT numero_documento numero FROM %1 AND situacao IN ('A', 'C', 'G', 'P')"
                       " AND NVL(LTRIM(serie, '0'), '0') = NVL(LTRIM(:2, '0'), '0') AND numero_documento BETWEEN :3 AND :4) n")
            .arg(documentos),
        {dono, serie, inicial.toLongLong(), final_.toLongLong()}));
}

}  // namespace

// A note without an emitente counts as the company's own, through the NVL.
QString numerosEmUsoNFe(double empresa, const QString& serie, const QString& inicial, const QString& final_) {
    // The company's own notes, not the suppliers' it keeps.
    return numerosEmUso(QStringLiteral("palun_nfe.nota_fiscal WHERE codigo_empresa = :1 AND NVL(emitente, 1) = 1"), empresa, serie, inicial, final_);
}

// Here :1 is the issuing entity and not the company code, so the two functions take different keys
// as their first argument.
QString numerosEmUsoCTe(double emitente, const QString& serie, const QString& inicial, const QString& final_) {
    return numerosEmUso(QStringLiteral("palun_fis.cte WHERE emitente_id_entidade = :1"), emitente, serie, inicial, final_);
}

// A blank list means that no number is taken and lets the range through.
void recusaNumerosEmUso(const QString& numeros) {
    if (!numeros.trimmed().isEmpty()) recusaFaixa(textoNumerosEmUso(numeros));
}

// Accepts the answer only if it contains |102| and none of the failure marks, so an unknown or
// empty answer is refused too. The rejection word is sought in any case, with and without accents,
// but EXCEPTION only in capitals.
void validaException(const QString& retorno) {
    const QString maiusculo = retorno.toUpper();
    const bool aceito = !retorno.contains(QLatin1String("EXCEPTION")) && !maiusculo.contains(QLatin1String("REJEICAO")) &&
                        !maiusculo.contains(QStringLiteral("REJEIÇÃO")) && maiusculo.contains(QLatin1String("|102|"));
    if (aceito) return;
    // The message is what follows the second comma: "EXCEPTION,5,Falha, tente" gives "Falha,
    // tente". With fewer than two commas the whole answer is shown.
    const int primeira = retorno.indexOf(QLatin1Char(','));
    const int segunda = primeira < 0 ? -1 : retorno.indexOf(QLatin1Char(','), primeira + 1);
    throw core::Exception(segunda < 0 ? retorno : retorno.mid(segunda + 1));
}

// Both separators become spaces and the first word is the protocol. For "9001|102|Ok,Feito"
// without cte, the protocol is "9001" and the text what follows the first comma, "Feito". For
// "9001|102|Feito" with cte, the second word is dropped, which also leaves "Feito".
Retorno lerRetorno(const QString& retorno, bool cte) {
    const QString invalido = QStringLiteral("Retorno da inutilização inválido");
    if (!retorno.contains(QLatin1Char('|'))) throw core::Exception(invalido);
    QString texto = retorno.trimmed();
    texto.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    const int branco = texto.indexOf(QLatin1Char(' '));
    // The trimming came before the replacement, so an answer that starts with a separator now
    // starts with a space; it has no protocol and is refused.
    if (branco <= 0) throw core::Exception(invalido);
    Retorno r;
    r.protocolo = texto.left(branco);
    texto = texto.mid(branco + 1);
    if (cte) {
        // With nothing after the second word the text stays empty, and the protocol is still
        // returned.
        const int proximo = texto.indexOf(QLatin1Char(' '));
        texto = proximo < 0 ? QString() : texto.mid(proximo + 1);
    } else {
        // Without a comma indexOf gives -1, so mid starts at 0 and the whole text is kept.
        texto = texto.mid(texto.indexOf(QLatin1Char(',')) + 1);
    }
    r.texto = texto;
    return r;
}

}  // namespace edoc::inutilizacao
