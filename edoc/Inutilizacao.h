#pragma once
// What the two number-range voiding dialogs (NF-e/NFS-e and CT-e) share: the checks of a typed
// range, the acceptance of the manager's reply and its reading into protocol and text.
#include <QString>

class QGridLayout;
class QWidget;
namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

namespace edoc::inutilizacao {

struct Faixa {
    QString serie, inicial, final_, motivo;
};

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
