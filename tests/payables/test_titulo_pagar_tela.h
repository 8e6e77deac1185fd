#pragma once
// The payable-title list created by class on a fresh database, as the invoice detail does, with
// the helpers the title tests share: SQL on the session, the list's row and its fields.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "platform/core/LocalClock.h"
#include "platform/db/Query.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"
#include "tests/support/TitulosPagar.h"

#include <QLineEdit>

namespace testing_payables {

using Liberador = screen::Liberador;

class TelaTituloPagar : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
    }
    void TearDown() override {
        lista.reset();
        F_Titulo_Pagar = nullptr;
        banco.reset();
        core::setLocalClock({});
        screen::ScreenTest::TearDown();
    }

public:
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    db::Field& campo(const char* nome) { return q().FieldByName(QLatin1String(nome)); }
    db::Query& q() { return *lista->Q_TituloPagar; }
    TF_Titulo_Pagar_Detalhe& detalhe() { return *F_Titulo_Pagar_Detalhe; }

protected:
    QString valor(const QString& consulta, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), consulta, valores).toString();
    }
    // Steps 1 and 2 of the invoice detail: the list created by class, opened on one key.
    void criaPelaNota(double chave) {
        lista.reset(ui::CreateForm<TF_Titulo_Pagar>());
        F_Titulo_Pagar = lista.get();
        lista->SQL_INICIAL_Filtro = q().SQL().Text();
        lista->Q_Empresa->Open();
        q().Close();
        q().ParamByName(QStringLiteral("CHAVE")).setAsFloat(chave);
        q().ParamByName(QStringLiteral("EMPRESA")).setAsFloat(0);
        q().ParamByName(QStringLiteral("USUARIO")).setAsString(QStringLiteral("COMPRAS"));
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q().ParamByName(QLatin1String(p)).setAsString(QStringLiteral("S"));
        q().Open();
    }
    // The list opened on the title, its Altera showing the detail on it; the script runs on the
    // open form, which then closes discarding what was typed.
    void alteraDescartando(double chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
        criaPelaNota(chave);
        ASSERT_FALSE(q().IsEmpty());
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [this, script](ui::Form& f) {
            auto& d = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
            script(d);
            if (q().UpdatesPending() || RegistroAlterado(&q())) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            d.Close();
        });
        lista->B_AlteraClick(lista->B_Altera);
    }
    // Types over the control's text (an empty text deletes it), then leaves it.
    void digita(QWidget* controle, const QString& texto) {
        ASSERT_TRUE(screen::focus(controle));
        if (auto* e = qobject_cast<QLineEdit*>(controle)) e->selectAll();
        if (texto.isEmpty()) screen::press(Qt::Key_Backspace);
        else screen::type(controle, texto);
        screen::leave();
    }
    // A new title of supplier 1 in the list's query, its own fields filled as the caller does.
    void novoTitulo(double valorTitulo = 10) {
        q().Insert();
        campo("CODIGO_FORNECEDOR").setAsFloat(1);
        campo("RAZAO_SOCIAL_FORNECEDOR").setAsString(QStringLiteral("Embalagens Paulista"));
        campo("NUMERO_TITULO").setAsString(QStringLiteral("T-1"));
        campo("VALOR").setAsFloat(valorTitulo);
    }
    // The detail shown on the list's row; the script runs on the open form.
    void mostraDetalhe(bool ativa, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = ativa;
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [script](ui::Form& f) { script(static_cast<TF_Titulo_Pagar_Detalhe&>(f)); });
        F_Titulo_Pagar_Detalhe->ShowModal();
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_Titulo_Pagar, Liberador> lista;
};

}  // namespace testing_payables
