/*
 * Builds boleto numbers with valid check digits and gives tests a fixture that drives the modality
 * form against a real database session. SetUp only prepares rows. A test then calls abre, which
 * wires title list, query, update object, data source and form together, and after it novo, whose
 * step acts on the form through the static helpers. Results are read either from the current row
 * with campo or from the tables with valor. The two form globals are shared state: abre points
 * them at the forms the fixture owns.
 */
#pragma once
// The payment modality form on a fresh database: a payable title of supplier 1 opened in the
// title list as the invoice detail opens it, and the title's modality rows in a cached query
// with its update object, standing in for the title detail's own (every column of the row
// and the read-only names beside them). The banks the form pays through are given their
// electronic-payment remittance; the form is created once and bound to the rows.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"

#include "frame/U_DataModule_Library.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"
#include "tests/support/TitulosPagar.h"

#include <memory>

namespace testing_payables {

// The public FEBRABAN rules for a bank slip: the bar code's general digit (modulo 11, weights
// 2 to 9 from the right; 0, 10 and 11 become 1) and the typed line's field digits (modulo 10).
inline QString febraban11(const QString& s) {
    // Worked example: "123" gives 3*2 + 2*3 + 1*4 = 16, 16 % 11 = 5 and 11 - 5 = 6. The weight
    // returns to 2 after 9, so the ninth digit from the right weighs 2 again.
    int soma = 0, peso = 2;
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        soma += s.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = 11 - soma % 11;
    return QString::number(r == 0 || r == 10 || r == 11 ? 1 : r);
}
inline QString febraban10(const QString& s) {
    // The rightmost digit weighs 2, then 1 and 2 alternate. A two-digit product adds its own
    // digits: "19" gives 9*2 = 18, counted as 1 + 8, plus 1*1, in all 10.
    int soma = 0, peso = 2;
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        const int p = s.at(i).digitValue() * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    // The outer % 10 turns a 10 into 0 when the sum is already a multiple of ten, so the result
    // stays one digit.
    return QString::number((10 - soma % 10) % 10);
}
inline QString codigoBarras(const QString& banco, const QString& fator, const QString& valor, const QString& livre) {
    // The general digit is computed over the 43 digits without it and then inserted as the fifth.
    // Nothing is padded here, so callers pass full widths: banco 3, fator 4, valor 10 and livre
    // 25.
    const QString s = banco + QStringLiteral("9") + fator + valor + livre;
    return s.left(4) + febraban11(s) + s.mid(4);
}
inline QString linhaDigitavel(const QString& cb) {
    // The 25 free digits at offset 19 are split 5, 10 and 10 over three fields, the first led by
    // bank and currency. Each field gets its own modulo 10 digit; the general digit, then factor
    // and value, close the line without one. That makes 10 + 11 + 11 + 1 + 14 = 47 digits, with no
    // dots or spaces.
    const QString f1 = cb.left(4) + cb.mid(19, 5), f2 = cb.mid(24, 10), f3 = cb.mid(34, 10);
    return f1 + febraban10(f1) + f2 + febraban10(f2) + f3 + febraban10(f3) + cb.mid(4, 1) + cb.mid(5, 14);
}

inline const QStringList& colunasModalidade() { return modalidade_sql::ColunasTituloModalidade(); }

// Lets unique_ptr release a form through ui::Free instead of delete.
struct LiberaForm {
    void operator()(ui::Form* f) const { ui::Free(f); }
};

class TelaModalidade : public screen::ScreenTest {
protected:
    // One key ties the title saved in SetUp to the list's CHAVE, the modality query's filter and
    // the rows AfterInsert fills, so they must all keep using it.
    static constexpr double kTitulo = 9000;

    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        // These banks go in before the UPDATE below, which has no WHERE and so gives them a
        // remittance path too.
        for (const auto& [codigo, nome] : std::initializer_list<std::pair<int, const char*>>{
                 {41, "Banco do Estado do Rio Grande do Sul S.A."}, {356, "Banco Real S.A."}, {399, "HSBC Bank Brasil S.A."},
                 {409, "Unibanco S.A."}, {422, "Banco Safra S.A."}, {637, "Banco Sofisa S.A."}, {745, "Banco Citibank S.A."}})
            sql(QStringLiteral("INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (:1, :2, 'CNAB 240')"),
                {codigo, QString::fromUtf8(nome)});
        sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = '/financeiro/pagfor/remessa'"));
        sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET SITUACAO = 'A'"));
        testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = kTitulo, .numero = QStringLiteral("NF-4410")});
    }
    void TearDown() override {
        // Users go before what they use: the form is bound to ds, ds points to q, and q holds a
        // plain pointer to upd. The database goes last. Resetting an empty pointer does nothing,
        // so a test that never called abre also ends here properly.
        form.reset();
        ds.reset();
        q.reset();
        upd.reset();
        lista.reset();
        F_Titulo_Pagar = nullptr;
        banco.reset();
        screen::ScreenTest::TearDown();
    }

    // The title list as the invoice detail opens it, then the modality rows and the form.
    void abre() {
        lista.reset(ui::CreateForm<TF_Titulo_Pagar>());
        F_Titulo_Pagar = lista.get();
        db::Query& t = *lista->Q_TituloPagar;
        lista->SQL_INICIAL_Filtro = t.SQL().Text();
        lista->Q_Empresa->Open();
        t.Close();
        t.ParamByName(QStringLiteral("CHAVE")).setAsFloat(kTitulo);
        t.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(0);
        t.ParamByName(QStringLiteral("USUARIO")).setAsString(QStringLiteral("COMPRAS"));
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) t.ParamByName(QLatin1String(p)).setAsString(QStringLiteral("S"));
        t.Open();
        // A failed ASSERT leaves only abre, not the test, and q, ds and form are then still null.
        ASSERT_FALSE(t.IsEmpty());

        q = std::make_unique<db::Query>(QStringLiteral("Q_Titulo_Modalidade"));
        q->setDatabaseName(QStringLiteral("Data_Base"));
        // The outer joins keep a modality that has no bank or INSS parameter yet. The typed line
        // is cut into four blocks of 12, so a 47-digit line leaves 11 in the last.
        q->SQL().setText(QStringLiteral(
            "SELECT M.*, B.NOME BANCO_CREDITO, BM.NOME BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,\n"
            "       P.CODIGO CODIGO_PARAMETRO_PAG_INSS, SUBSTR(P.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,\n"
            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1, SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,\n"
            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3, SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4\n"
            "  FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE M\n"
            "  LEFT JOIN PALUN_FIN.BANCO B ON B.CODIGO_BANCO = M.CODIGO_BANCO_FORNECEDOR\n"
            "  LEFT JOIN PALUN_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE\n"
            "  LEFT JOIN PALUN_RH.PARAMETRO_PAGAMENTO_INSS P ON P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS\n"
            " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"));
        q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(kTitulo);
        upd = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Titulo_Modalidade"));
        // Both statements are built from the one column list: a column X yields ":X" for the
        // INSERT and "X = :X" for the UPDATE. The joined names and line blocks are not in these
        // lists' source, the table's columns, so they are only read.
        QStringList ps, sets;
        for (const QString& c : colunasModalidade()) {
            ps << QLatin1Char(':') + c;
            sets << c + QStringLiteral(" = :") + c;
        }
        upd->InsertSQL().setText(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR_MODALIDADE (%1) VALUES (%2)")
                                     .arg(colunasModalidade().join(QStringLiteral(", ")), ps.join(QStringLiteral(", "))));
        upd->ModifySQL().setText(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR_MODALIDADE SET %1 WHERE ID_TITULO_PAGAR_MODALIDADE = "
                                                ":OLD_ID_TITULO_PAGAR_MODALIDADE")
                                     .arg(sets.join(QStringLiteral(", "))));
        upd->DeleteSQL().setText(QStringLiteral("DELETE FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = "
                                                ":OLD_ID_TITULO_PAGAR_MODALIDADE"));
        // Posted rows stay in the query's cache; upd's statements run when the updates are
        // applied, not at Post.
        q->setCachedUpdates(true);
        q->setUpdateObject(upd.get());
        // The key is drawn from the sequence as soon as the row is inserted, so a cancelled insert
        // still uses up a number. The title key matches the query's filter, and 100 is the
        // starting value tests can count on.
        q->AfterInsert = [](db::DataSet& d) {
            d.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"))
                .setValue(db::selectValue(DataModule_Library->Database1.connection(),
                                          QStringLiteral("SELECT PALUN_FIN.SQ_TITULO_PAGAR_MODALIDADE.NEXTVAL FROM DUAL")));
            d.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(kTitulo);
            d.FieldByName(QStringLiteral("VALOR")).setAsFloat(100);
        };
        // The global is read at each post, not captured, which is why the handler can be set
        // before the form exists.
        q->BeforePost = [](db::DataSet&) {
            if (F_Titulo_Pagar_Detalhe_Modalidade) F_Titulo_Pagar_Detalhe_Modalidade->SetaValorCampoBoleto(true);
        };
        q->Open();
        ds = std::make_unique<db::DataSource>(QStringLiteral("DS_Titulo_Modalidade"), q.get());
        form.reset(ui::CreateForm<TF_Titulo_Pagar_Detalhe_Modalidade>());
        F_Titulo_Pagar_Detalhe_Modalidade = form.get();
        form->LigaDados(ds.get());
    }

    // A new modality: the form opened on an inserted row, driven by step.
    void novo(const std::function<void(TF_Titulo_Pagar_Detalhe_Modalidade&)>& step) {
        // The expectation is registered before NovoRegistro because the form is shown inside that
        // call. The cast is unchecked and relies on the form name given here. Needs abre to have
        // run, as q and form are dereferenced.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"),
                       [step](ui::Form& f) { step(static_cast<TF_Titulo_Pagar_Detalhe_Modalidade&>(f)); });
        form->NovoRegistro(*q);
    }
    // The paying bank typed and left, as a user does.
    static void banco_(TF_Titulo_Pagar_Detalhe_Modalidade& f, int codigo) { substitui(f.DBEdit2, QString::number(codigo)); }
    // Types over what an edit holds, then leaves it.
    static void substitui(QWidget* edit, const QString& texto) {
        screen::focus(edit);
        // Selecting the old text makes the typing replace it; a widget that is not a QLineEdit is
        // typed into as it stands.
        if (auto* e = qobject_cast<QLineEdit*>(edit)) e->selectAll();
        screen::type(edit, texto);
        screen::leave();
    }
    // An item of a payment-form list chosen by mouse.
    static void escolhe(ui::ComboBox* c, int item) {
        // Setting the index in code does not emit Qt's activated, which signals a user's choice,
        // so it is emitted by hand. It fires even if the item was already current.
        c->setCurrentIndex(item);
        emit c->activated(item);
    }
    // Leaves the form without saving what was changed.
    void sai(TF_Titulo_Pagar_Detalhe_Modalidade& f) {
        // The answer is queued first, since the question comes up during the click. Meant for a
        // row with pending changes.
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        screen::click(f.B_Sair);
    }
    template <class T = QWidget>
    static T* w(TF_Titulo_Pagar_Detalhe_Modalidade& f, const char* nome) {
        // Looks the control up by its object name among the form's children, for those reached by
        // name rather than by member.
        return screen::find<T>(&f, QLatin1String(nome));
    }
    static bool abaVisivel(TF_Titulo_Pagar_Detalhe_Modalidade& f, const char* nome) {
        // Reads whether the tab is offered at all, not whether it is the selected page. The name
        // must belong to a TabSheet of the form, as the result is dereferenced unchecked.
        return w<ui::TabSheet>(f, nome)->TabVisible();
    }

public:
    // Values bind by position to :1, :2 and so on, as in SetUp's bank insert.
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // Reads through the fixture's own connection, so an edit still held in q's cache does not show
    // here; campo shows it.
    QString valor(const QString& consulta, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), consulta, valores).toString();
    }
    // A field of q's current row, so it follows the cursor and needs abre first.
    db::Field& campo(const char* nome) { return q->FieldByName(QLatin1String(nome)); }

protected:
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_Titulo_Pagar, LiberaForm> lista;
    std::unique_ptr<db::Query> q;
    // Must outlive q, which keeps a plain pointer to it.
    std::unique_ptr<db::UpdateSql> upd;
    std::unique_ptr<db::DataSource> ds;
    // Created once per abre and reused by every novo in the test, so state left in it carries over
    // to the next call.
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Modalidade, LiberaForm> form;
};

}  // namespace testing_payables
