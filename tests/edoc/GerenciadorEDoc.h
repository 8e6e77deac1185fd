#pragma once
// The manager screen's fixture: the library on a fresh demo database, company 1's manager at the
// fake on 127.0.0.1 (port 0), the screen opened on one note as its caller does.
#include "EsquemaDoDono.h"
#include "edoc/U_eDoc.h"
#include "fakes/ManagerEDocPeer.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DateTime.h"
#include "platform/core/Settings.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Golden.h"
#include "tests/support/Screen.h"
#include "TestPaths.h"

#include <QFile>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kSenha = QStringLiteral("s&nh@ 1;");
const QString kCookie = QStringLiteral("ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=***;");

using Resultado = fakes::ManagerEDocPeer::Resultado;

// The manager's outcome of one document: its situation, status code and reason.
inline Resultado resultado(const char* situacao, const char* cstat, const char* motivo) {
    Resultado r;
    r.situacao = QString::fromUtf8(situacao);
    r.cstat = QString::fromUtf8(cstat);
    r.motivo = QString::fromUtf8(motivo);
    return r;
}

// The colour of the log line that holds `texto`.
inline QColor corDaLinha(const ui::RichLog& log, const QString& texto) {
    QStringList linhas;
    for (QTextBlock b = log.document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().contains(texto)) return b.begin().fragment().charFormat().foreground().color();
        linhas << b.text();
    }
    ADD_FAILURE() << "no log line with " << texto.toStdString() << "; the log:\n" << linhas.join(QLatin1Char('\n')).toStdString();
    return {};
}

// A TX2 text against its golden file in tests/edoc/golden.
inline void confereGoldenTX2(const QStringList& linhas, const QString& nome) {
    testing_support::confereGolden(QStringLiteral("/tests/edoc/golden/") + nome, linhas.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

class GerenciadorEDoc : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
        banco = demoFeitaEm ? std::make_unique<testing_frame::LibraryOnDatabase>(QStringLiteral("COMPRAS"), *demoFeitaEm)
                            : std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        // The authority's clock stands an hour after the latest emission of the demo's own notes.
        fake.relogio(recebimento(), true);
        fake.start();
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_host = '127.0.0.1', edoc_porta = :1, edoc_senha = :2, "
                           "ativa_controle_epec = 0 WHERE codigo_empresa = 1"),
            {fake.port(), kSenha});
        sql(QStringLiteral("UPDATE palun_ven.parametros SET permite_contigencia_fsda = 1 WHERE codigo_empresa = 1"));
        int a = 0, m = 0, d = 0;
        core::DecodeDate(core::Date(), a, m, d);
        fake.vencimentoCertificado(QDate(a, m, d).addDays(200).toString(QStringLiteral("dd/MM/yyyy")));
    }
    void TearDown() override {
        fake.stop();
        banco.reset();
        core::Settings::setFileForTests({});
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // The demo's own keys as the demo dated them: a note's and a CT-e's.
    QString chaveDaNota(int id) {
        return core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT chave_acesso FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {id}));
    }
    QString chaveDoCTe(int id) {
        return core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT chave_acesso FROM palun_fis.cte WHERE id_cte = :1"), {id}));
    }
    // Set before SetUp: the demo is made as on that day instead of the run's demo template.
    std::optional<core::TDateTime> demoFeitaEm;
    QDateTime recebimento() {
        const QString ultima = core::VarToStr(db::selectValue(
            banco->conn(), QStringLiteral("SELECT MAX(data_hora_emissao) FROM palun_nfe.nota_fiscal WHERE emitente = 1 AND chave_acesso IS NOT NULL")));
        return QDateTime::fromString(ultima, Qt::ISODate).addSecs(3600).toOffsetFromUtc(-3 * 3600);
    }
    // The fake's time as the manager reports it ("dd/MM/yyyy hh:mm:ss" in the notes' time zone).
    QString horaDoFake(const char* formato = "dd/MM/yyyy hh:mm:ss") {
        return fake.agora().toString(QLatin1String(formato));
    }
    void ddl(const QString& texto) { testing_edoc::esquemaDoDono(*banco, texto); }

    // The manager on one note, as the caller opens it; `passo` drives the screen, then it is closed.
    TNFe gerencia(int id, const std::function<void(TF_eDoc&)>& passo, const QString& chamador = {}) {
        TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
        f->vIdentificador = chamador;
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
            passo(static_cast<TF_eDoc&>(form));
            screen::click(static_cast<TF_eDoc&>(form).B_Sair);
        });
        const TNFe r = f->gerenciarNFe(id);
        ui::Free(f);
        return r;
    }
    // The manager on the CT-e listed under key 15 (or the trips under 14), as the host opens it.
    void gerenciaCTe(const QList<int>& ids, const std::function<void(TF_eDoc&)>& passo, bool viagem = false) {
        LimpaClausulaIn(viagem ? 14 : 15);
        for (int id : ids) InsereClausulaIn(viagem ? 14 : 15, id);
        TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
            passo(static_cast<TF_eDoc&>(form));
            screen::click(static_cast<TF_eDoc&>(form).B_Sair);
        });
        if (viagem)
            f->gerenciarViagem();
        else
            f->gerenciarCTe();
        ui::Free(f);
    }
    // The manager on the loading lists under key 14, as the host opens it.
    void gerenciaRomaneio(const QList<int>& listas, const std::function<void(TF_eDoc&)>& passo) {
        LimpaClausulaIn(14);
        for (int l : listas) InsereClausulaIn(14, l);
        TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
            passo(static_cast<TF_eDoc&>(form));
            screen::click(static_cast<TF_eDoc&>(form).B_Sair);
        });
        f->gerenciarRomaneio();
        ui::Free(f);
    }
    // Ticks every row of a tab's list, as its check boxes do.
    static void marcaTodos(db::Query& q) {
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            q.FieldByName(QStringLiteral("SEL")).setAsInteger(1);
            q.Post();
        }
    }
    // Ticks CT-e `id` alone on the CT-e tab, as its check box does.
    static void marcaCTe(TF_eDoc& f, int id) {
        for (f.Q_Cte.First(); !f.Q_Cte.Eof(); f.Q_Cte.Next()) {
            f.Q_Cte.Edit();
            f.Q_Cte.FieldByName(QStringLiteral("SEL")).setAsInteger(f.Q_Cte.FieldByName(QStringLiteral("ID_CTE")).AsInteger() == id ? 1 : 0);
            f.Q_Cte.Post();
        }
    }
    // The progress log, its lines joined.
    static QString log(TF_eDoc& f) { return f.RichProgresso->Lines().join(QLatin1Char('\n')); }
    // The colour of the log line that holds `texto`.
    static QColor cor(TF_eDoc& f, const QString& texto) { return corDaLinha(*f.RichProgresso, texto); }
    static void confereGolden(const QStringList& linhas, const QString& nome) { confereGoldenTX2(linhas, nome); }
    // Chooses a mode in the combo as the user does.
    static void escolheModo(TF_eDoc& f, int indice) {
        f.comboModo->setCurrentIndex(indice);
        emit f.comboModo->activated(indice);
    }

    QTemporaryDir dir;
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenha};
};

}  // namespace
