/*
 * Puts the two filter dialogs behind the interfaces the lists use, and converts sort lists to and
 * from comma text. Each adapter owns one form and passes calls straight to its public members, so
 * criteria and order live in the form's controls and not in the adapter. InstalaFiltrosDasListas
 * stores the functions that create the adapters.
 */
#include "frame/forms/U_FiltroGlobalLista.h"

#include "frame/forms/U_FiltroGlobal.h"
#include "frame/forms/U_FiltroGlobal2.h"
#include "platform/db/MemTable.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/StdControls.h"

#include <QWidget>

namespace {

// Forms made by ui::CreateForm are released through ui::Free, so the smart pointers need this in
// place of plain delete.
struct LiberaForm {
    void operator()(ui::Form* f) const { ui::Free(f); }
};

template <class T>
std::unique_ptr<T, LiberaForm> criaDialogo(QObject* owner) {
    // An owner that is not a widget becomes null in the cast.
    return std::unique_ptr<T, LiberaForm>(ui::CreateForm<T>(qobject_cast<QWidget*>(owner)));
}

class FiltroGlobal final : public FiltroGlobalLista {
public:
    explicit FiltroGlobal(QObject* owner) : f_(criaDialogo<TF_FiltroGlobal>(owner)) {}
    void setSQL_MAINTABLE(const QString& sql) override { f_->SQL_MAINTABLE = sql; }
    void setCONDICAO_EXTRA(const QString& condicao) override { f_->CONDICAO_EXTRA = condicao; }
    void setCriterio(const QString& criterio) override { f_->MemoWhere->setText(criterio); }
    void setOrdem(const QString& commaText) override { f_->setOrdemEscolhida(ItensDoTextoComVirgulas(commaText)); }
    QString Filtro(db::Query& MainTable, bool Oculto) override { return f_->Filtro(MainTable, Oculto); }
    ParametrosFiltro Parametros() const override {
        return f_->ParametersValues;
    }
    QString Criterio() const override { return f_->MemoWhere->Text(); }
    QString Ordem() const override { return TextoComVirgulas(f_->OrdemEscolhida()); }
    QString CondicaoExtra() const override { return f_->CONDICAO_EXTRA; }

private:
    std::unique_ptr<TF_FiltroGlobal, LiberaForm> f_;
};

class FiltroGlobal2 final : public FiltroGlobal2Lista {
public:
    explicit FiltroGlobal2(QObject* owner) : f_(criaDialogo<TF_FiltroGlobal2>(owner)) {}
    db::DataSet& Q_Criterio() override { return *f_->Q_Criterio; }
    void Filtro(db::Query& MTable) override { f_->Filtro(MTable); }
    bool OK() const override { return f_->OK; }

private:
    std::unique_ptr<TF_FiltroGlobal2, LiberaForm> f_;
};

// An empty entry needs quotes as well: a list holding just one empty string would otherwise give
// empty text, which reads back as no entries.
bool precisaAspas(const QString& s) {
    if (s.isEmpty()) return true;
    for (const QChar c : s)
        if (c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char('"')) return true;
    return false;
}

}  // namespace

QString TextoComVirgulas(const QStringList& itens) {
    QStringList partes;
    for (QString s : itens) {
        // The entries "NOME desc" and ID are written as "NOME desc",ID, and a"b becomes "a""b".
        if (precisaAspas(s)) s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        partes << s;
    }
    return partes.join(QLatin1Char(','));
}

QStringList ItensDoTextoComVirgulas(const QString& texto) {
    QStringList out;
    int i = 0;
    const int n = int(texto.size());
    auto pulaBrancos = [&] {
        while (i < n && texto[i].isSpace()) ++i;
    };
    pulaBrancos();
    // Blanks separate entries just as commas do, so A B,C gives three. Each pass consumes at least
    // one character, since an empty unquoted entry occurs only at a comma, which is then skipped.
    while (i < n) {
        QString item;
        if (texto[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texto[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote in the entry; a single one closes it.
                    // Without a closing quote the entry runs to the end of the text.
                    if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto[i++];
            }
        } else {
            while (i < n && texto[i] != QLatin1Char(',') && !texto[i].isSpace()) item += texto[i++];
        }
        out << item;
        pulaBrancos();
        if (i < n && texto[i] == QLatin1Char(',')) {
            ++i;
            pulaBrancos();
            // A comma at the very end announces one more, empty entry that the loop would not
            // reach: A, gives A and an empty string.
            if (i == n) out << QString();
        }
    }
    return out;
}

void InstalaFiltrosDasListas() {
    CriaFiltroGlobal = [](QObject* owner) -> std::unique_ptr<FiltroGlobalLista> { return std::make_unique<FiltroGlobal>(owner); };
    CriaFiltroGlobal2 = [](QObject* owner) -> std::unique_ptr<FiltroGlobal2Lista> { return std::make_unique<FiltroGlobal2>(owner); };
}
