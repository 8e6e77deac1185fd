#pragma once
// The purchase-invoice list on a fresh database with the demo data, as the host opens it for
// the buyer COMPRAS in company 1, and the few helpers the list's tests share.
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_DataModule_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/NotasEntrada.h"
#include "tests/support/Screen.h"

#include <memory>

namespace testing_entry {

using Liberador = screen::Liberador;

// Check digit of an access key (modulus 11, weights 2..9 from the right).
inline QString chaveComDigito(const QString& chave43) {
    int soma = 0, peso = 2;
    for (int i = int(chave43.size()) - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return chave43 + QString::number(resto < 2 ? 0 : 11 - resto);
}

class ListaNotasEntrada : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        // As the library's load leaves it: an import an earlier case of this process ran through
        // the older form keeps the flag on, which passes over the save's counterpart check.
        vNotaImportadaXML = false;
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
    }
    void TearDown() override {
        lista.reset();
        banco.reset();
        screen::ScreenTest::TearDown();
    }

    void abreLista() {
        lista.reset(ui::CreateForm<TF_Nota_Entrada_Novo>());
        F_Nota_Entrada_Novo = lista.get();
        screen::show(*lista);
    }
public:
    db::Query& q() { return *lista->Q_Nota_Entrada; }
    db::Database& base() { return DataModule_Library->Database1; }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    int conta(const QString& texto, const QList<db::Variant>& valores = {}) { return banco->conta(texto, valores); }
    QString texto(const QString& consulta, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), consulta, valores).toString();
    }
    void campo(const char* nome, const db::Variant& valor) { q().FieldByName(QLatin1String(nome)).setValue(valor); }

protected:

    // The save as the detail's save frame runs it: post, apply, commit; on failure roll back.
    void grava() {
        base().StartTransaction();
        try {
            q().Post();
            q().ApplyUpdates();
            base().Commit();
            q().CommitUpdates();
        } catch (...) {
            base().Rollback();
            throw;
        }
    }

    // A header of supplier 1 for a purchase of supplies on a paper model, ready to save.
    void novaNotaComum(int numero) {
        q().Insert();
        campo("CODIGO_FORNECEDOR", 1);
        campo("RAZAO_SOCIAL_FORNECEDOR", QStringLiteral("Embalagens Paulista Indústria e Comércio Ltda"));
        campo("CGC_FORNECEDOR", QStringLiteral("20304050000170"));
        campo("UF_CLIENTE_FORNECEDOR", QStringLiteral("SP"));
        campo("SEQUENCIAL_CATEGORIA_ENTRADA", 3);
        campo("ID_MODELO_DOCUMENTO_EFD", 1);
        campo("CODIGO_MODELO_DOCUMENTO", QStringLiteral("01"));
        campo("NOTA_ENTRADA", numero);
        campo("SERIE", QStringLiteral("1"));
        campo("ESPECIE", QStringLiteral("NF"));
        campo("DATA_EMISSAO", core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 5)));
        campo("TOTAL_PRODUTOS", 1250.40);
        campo("VALOR_TOTAL", 1250.40);
    }

    // An invoice stored directly, for the searches.
    void notaGravada(int sequencial, int numero, const QString& situacao, const core::TDateTime& entrada,
                     const QString& chave = {}, int fornecedor = 1) {
        testing_support::grava(banco->conn(), {.sequencial = double(sequencial),
                                               .numero = numero,
                                               .especie = QStringLiteral("NFE"),
                                               .emissao = entrada,
                                               .situacao = situacao,
                                               .fornecedor = fornecedor,
                                               .modelo = 3,
                                               .totalProdutos = std::nullopt,
                                               .chave = chave,
                                               .tipoLigacao = std::nullopt,
                                               .grupoTensao = {}});
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_Nota_Entrada_Novo, Liberador> lista;
};

}  // namespace testing_entry
