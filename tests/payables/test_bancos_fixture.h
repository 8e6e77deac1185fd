#pragma once
// The bank list on a fresh database with the demo banks, as the buyer COMPRAS opens it in
// company 1, and the helpers the bank registry's tests share.
#include "payables/U_Banco.h"
#include "payables/U_Banco_Detalhe.h"
#include "frame/U_DataModule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <memory>

namespace testing_payables {

using Liberador = screen::Liberador;

class TelaBancos : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
    }
    void TearDown() override {
        lista.reset();
        banco.reset();
        screen::ScreenTest::TearDown();
    }

    void abreLista() {
        lista.reset(ui::CreateForm<TF_Banco>());
        screen::show(*lista);
    }
    // Puts the list on the bank and opens it in the detail; step drives the detail.
    void alteraBanco(int codigo, const std::function<void(TF_Banco_Detalhe&)>& step) {
        ASSERT_TRUE(q().Locate(QStringLiteral("CODIGO_BANCO"), codigo));
        modal().expect(QStringLiteral("F_Banco_Detalhe"), [step](ui::Form& f) { step(static_cast<TF_Banco_Detalhe&>(f)); });
        screen::click(lista->B_Altera);
    }

public:
    db::Query& q() { return *lista->Q_Banco; }
    TF_Banco_Detalhe& detalhe() { return *lista->F_Banco_Detalhe; }
    db::Database& base() { return DataModule_Library->Database1; }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    int conta(const QString& texto, const QList<db::Variant>& valores = {}) { return banco->conta(texto, valores); }
    QString texto(const QString& consulta, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), consulta, valores).toString();
    }

protected:
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_Banco, Liberador> lista;
};

}  // namespace testing_payables
