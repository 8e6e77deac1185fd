/*
 * Builds a small form that pairs a print layout with a stored invoice and hands the choice back as
 * an export name and a sequence number. The constructor does all the loading: the layouts come
 * from a static table, the invoices from one query over the given connection. Each combo box shows
 * readable text and carries the real value as item data, which the two getters read after the
 * dialog is accepted.
 */
#include "host/PrintDialog.h"

#include "frame/ExportList.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace host {

namespace {

// The latest invoices first, as the list shows them.
const char* const kInvoices =
    "select n.sequencial_nota_entrada, n.nota_entrada, n.serie, n.data_emissao, n.data_entrada, "
    "nvl(f.razao_social, c.razao_social) parte "
    "from palun_mat.nota_entrada n "
    "left join palun_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor "
    "left join palun_fin.cliente c on c.codigo_cliente = n.codigo_cliente "
    "where n.sequencial_nota_entrada > 0 "
    "order by n.data_entrada desc, n.sequencial_nota_entrada desc";
// Caps the list; as the query sorts newest first, the oldest invoices are the ones left out.
constexpr int kMaxInvoices = 500;

QString date(const core::Variant& v) {
    if (core::VarIsNull(v)) return QStringLiteral("--/--/----");
    return core::VarToDateTime(v).toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

QString PrintDialog::layoutName(const QString& routine) {
    // Every capital after the first letter gets a blank before it, so a run of capitals is split
    // too: "NFe" becomes "N Fe".
    QString name = routine;
    for (const QString& prefix : {QStringLiteral("ImprimeNotaEntrada"), QStringLiteral("ImpressaoNotaEntrada")})
        if (name.startsWith(prefix)) name = name.mid(prefix.size());
    QString spaced;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i].isUpper()) spaced += QLatin1Char(' ');
        spaced += name[i];
    }
    return spaced;
}

PrintDialog::PrintDialog(db::Connection& connection, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Imprimir nota de entrada"));
    layouts_ = new QComboBox(this);
    for (const auto& e : frame::kExportacoesImpressao)
        layouts_->addItem(layoutName(QString::fromLatin1(e.layout)), QString::fromLatin1(e.exportacao));

    invoices_ = new QComboBox(this);
    invoices_->setMinimumContentsLength(60);
    auto st = connection.prepare(QString::fromLatin1(kInvoices));
    st->execute();
    // The count is tested before the fetch, so no row is read once the list is full.
    while (invoices_->count() < kMaxInvoices && st->fetch()) {
        // One call fills all the places in a single pass, so a "%1" inside a supplier's name is
        // not replaced in turn.
        const QString text = QStringLiteral("Nº %1 série %2 - %3 - emissão %4, entrada %5")
                                 .arg(core::VarToStr(st->value(1)), core::VarToStr(st->value(2)),
                                      core::VarToStr(st->value(5)), date(st->value(3)), date(st->value(4)));
        invoices_->addItem(text, core::VarToFloat(st->value(0)));
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Imprimir"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(invoices_->count() > 0);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Layout:"), layouts_);
    form->addRow(QStringLiteral("&Nota de entrada:"), invoices_);
    if (invoices_->count() == 0) form->addRow(new QLabel(QStringLiteral("Nenhuma nota de entrada gravada."), this));
    form->addRow(buttons);
}

QString PrintDialog::exportName() const { return layouts_->currentData().toString(); }
// An empty list has no current data, hence the explicit 0.
double PrintDialog::invoice() const { return invoices_->count() ? invoices_->currentData().toDouble() : 0; }

}  // namespace host
