#pragma once
// What the two number-range voiding dialogs (NF-e/NFS-e and CT-e) share: the checks of a typed
// range, the acceptance of the manager's reply and its reading into protocol and text.
#include "edoc/ManagerEDoc.h"

#include <QString>

#include <functional>
#include <memory>

class QGridLayout;
class TF_DetailGrid5;
class QWidget;
namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

namespace edoc::inutilizacao {

struct Faixa {
    QString serie, inicial, final_, motivo;
};

// A dialog's datasets: the working row (cached, written by its insert statement, its typed
// fields declared) and the list of voided ranges, each with its data source.
struct Consultas {
    Consultas(const QString& linhaSql, const QString& insereSql, const QString& listaSql);
    ~Consultas();
    std::unique_ptr<db::Query> linha, lista;
    std::unique_ptr<db::UpdateSql> insere;
    std::unique_ptr<db::DataSource> fonteLinha, fonteLista;
};

// The tool bar of both dialogs: no "Novo", "&Inutilizar" in place of the save.
void preparaBarra(TF_DetailGrid5& f);
// "Deseja realmente Inutilizar essa faixa de numeração?"
bool confirma();
// A row left typed is dropped: a range is stored only with its protocol.
void descartaLinha(db::Query& q);
// The manager's log-in from the open parameters row (ANO, EDOC_*, CNPJ); false, with its
// message, when the company has none. The password is the setting, else the company's column.
bool configuraManager(db::Query& parametros, double empresa, edoc::ClienteManager& cliente, QString& serverUrl);
// `envio` with any failure shown as "Problemas ao inutilizar faixa de numeração!" and its text.
void mostraFalhas(const std::function<void()>& envio);
// `envio` with any failure raised again as "Problemas ao Inutilizar numeração!" and its text.
void repassaFalhas(const std::function<void()>& envio);

// The typed range of the working row.
Faixa faixaDe(const db::DataSet& q);

// The working row's typed fields, declared before it opens: digits only in the series and the
// numbers ("Informe apenas números."), the motive at most 60 characters.
void declaraCampos(db::Query& q);

// The edits "Série", "Faixa Inicial", "Faixa Final" and "Motivo" (DBEdit1 to DBEdit4) from row
// `linha` of `grade`.
struct Campos {
    ui::DBEdit *serie, *inicial, *final_, *motivo;
};
Campos criaCampos(QWidget* pai, QGridLayout* grade, int linha, db::DataSource* fonte);

// The list of voided ranges, newest first; `operacao` adds the NF-e's "Operação".
ui::DBGrid* gradeInutilizadas(QWidget* pai, db::DataSource* fonte, bool operacao);

// The checks in their order, each an error message and the silent abort: initial, final, series,
// then (when `semEmitente`) the CT-e issuer, final below initial (a warning), a motive of fewer
// than 15 characters once its blanks are trimmed.
void verificaFaixa(const Faixa& faixa, bool verificaEmitente, bool semEmitente);

// The refusal of a range that holds numbers in use (`numeros`, as the list the server made,
// "1635, 1640"): voiding them would leave a document issued under a voided number.
QString textoNumerosEmUso(const QString& numeros);
// The numbers of series `serie` from `inicial` to `final_` whose own NF-e of company `empresa` is
// authorised, cancelled, denied or in processing, as "1635, 1640"; empty when none.
QString numerosEmUsoNFe(double empresa, const QString& serie, const QString& inicial, const QString& final_);
// The same for the CT-e issued by the carrier entity `emitente`.
QString numerosEmUsoCTe(double emitente, const QString& serie, const QString& inicial, const QString& final_);
// Refused (error message and silent abort) when the range holds numbers in use.
void recusaNumerosEmUso(const QString& numeros);

// Accepted only without "EXCEPTION", without "REJEICAO" or "REJEIÇÃO" in any case, and with
// "|102|" (voiding approved). Otherwise raises the reply after its second comma.
void validaException(const QString& retorno);

struct Retorno {
    QString protocolo, texto;
};
// "|" and ";" as blanks; the protocol is the first word; then the NF-e reply drops everything
// up to its first comma, the CT-e reply its next word. A reply without "|", or without a
// protocol, raises "Retorno da inutilização inválido".
Retorno lerRetorno(const QString& retorno, bool cte);

}  // namespace edoc::inutilizacao
