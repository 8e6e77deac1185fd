#pragma once
// The library on a fresh database with a few more suppliers, for driving the shared
// search dialogs as a user would.
#include "tests/support/frame/LibraryOnDatabase.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal5Report.h"
#include "platform/db/Query.h"
#include "tests/support/Screen.h"

#include <QDir>

namespace testing_frame {

class PesquisaTest : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        insere(901, QStringLiteral("Casa D'Oeste 50% Carnes"), 1);
        insere(902, QStringLiteral("Casa DOeste Carnes"), 1);
        insere(903, QStringLiteral("Casa Velha Carnes"), 0);
        insere(904, QStringLiteral("Carnes Finas Ltda"), 1);
    }
    void insere(int codigo, const QString& razao, int ativo) {
        db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral(
            "INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, ativo)\n"
            "SELECT :CODIGO, MIN(id_entidade), :RAZAO, '11222333000181', :ATIVO FROM palun_ven.entidade"));
        q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.ParamByName(QStringLiteral("RAZAO")).setAsString(razao);
        q.ParamByName(QStringLiteral("ATIVO")).setAsInteger(ativo);
        q.ExecSQL();
    }
    void TearDown() override {
        // The one dialog LibExit leaves: gone, so that the next test starts on a new one.
        if (F_PesquisaGlobal5Report) ui::Free(F_PesquisaGlobal5Report);
        screen::ScreenTest::TearDown();
    }

    LibraryOnDatabase biblioteca;
};

inline const QString SqlFornecedores = QStringLiteral(
    "SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM PALUN_MAT.FORNECEDOR");

// The first-generation lookup set up as its callers do: the statement with the parameter
// WordSearch, the code returned, searching by word.
inline void PreparaPesquisaGlobal() {
    db::Query& q = *F_PesquisaGlobal->Query;
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL FROM PALUN_MAT.FORNECEDOR"));
    q.SQL().Add(QStringLiteral("WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"));
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
}

}  // namespace testing_frame
