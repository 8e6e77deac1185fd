#pragma once
// The point-of-sale coupons' fixture: the library on a fresh demo database whose Data_Base carries
// the log-in the point of sale's connection takes, the demo's terminal 28001 of company 1 at the
// fake manager on 127.0.0.1 (port 0), and the manager form set up as the terminal's program does;
// the programs the desktop is handed are recorded in `iniciados`.
// The demo's coupons: 28001 anonymous, cash 50.00 with 10.00 change; 28002 to a rural property
// with a CNPJ, card (TEF) and cash; 28003 processing in offline contingency; 28004 authorised.
#include "edoc/U_eDoc.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include "fakes/ManagerEDocPeer.h"
#include "TestPaths.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Settings.h"
#include "platform/ui/Bars.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>
#include <optional>

namespace {

const QString kSenhaPDV = QStringLiteral("p&ss=1 ç");
const QString kChave28001 = QStringLiteral("35260311222333000181650010000001011000280010");
const QString kChave28002 = QStringLiteral("35260311222333000181650010000001021000280025");
const QString kChave28003 = QStringLiteral("35260311222333000181650010000001039000280036");
const QString kChave28004 = QStringLiteral("35260311222333000181650010000001041000280046");

using ResultadoManager = fakes::ManagerEDocPeer::Resultado;

inline TFormaEmissao forma(short codigo, const char* descricao, const char* motivo = "") {
    TFormaEmissao f;
    f.codigo = codigo;
    f.descricao = QString::fromUtf8(descricao);
    f.MotivoContingencia = QString::fromUtf8(motivo);
    return f;
}

class CupomNFCe : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
        qputenv("PALUN_DATABASE_ROLEPASSWORD", testing_support::TestDatabase::secrets().rolePassword.toLatin1());
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        DataModule_Library->Database1.setParams({QStringLiteral("SERVER NAME=") + banco->path(), QStringLiteral("USER NAME=COMPRAS"),
                                                 QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))});
        // The authority's clock stands a quarter of an hour after the server's (09/03/2026 10:15).
        fake.relogio(QDateTime::fromString(QStringLiteral("2026-03-09T10:30:00-03:00"), Qt::ISODate), true);
        fake.start();
        sql(QStringLiteral("UPDATE palun_pdv.parametros SET edoc_porta = :1, edoc_senha = :2 WHERE codigo_empresa = 1"), {fake.port(), kSenhaPDV});
        // The coupons of the server's day (09/03/2026), so that the send refreshes their emission time to it.
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET data_emissao = TO_DATE('09/03/2026 08:00:00', 'DD/MM/YYYY HH24:MI:SS')"));
        // Their keys with that month, as keys issued on that day (the demo keys them with its own day).
        QList<QPair<db::Variant, QString>> chaves;
        {
            auto st = banco->conn().prepare(QStringLiteral("SELECT id_cupom, chave_acesso FROM palun_pdv.cupom"
                                                           " WHERE LENGTH(chave_acesso) = 44 AND SUBSTR(chave_acesso, 21, 2) IN ('55', '65')"));
            st->execute();
            while (st->fetch()) chaves.append({st->value(0), core::VarToStr(st->value(1))});
        }
        for (const auto& [id, chave] : chaves) {
            const QString base = chave.left(2) + QStringLiteral("2603") + chave.mid(6, 37);
            sql(QStringLiteral("UPDATE palun_pdv.cupom SET chave_acesso = :1 WHERE id_cupom = :2"), {base + core::DigitoChaveAcesso(base), id});
        }
        f.reset(ui::CreateForm<TF_eDoc>(nullptr));
        f->setarParametrosEDocNFCe(1, tcDBE, 28001, oePDV);
        fita = std::make_unique<ui::RichLog>(nullptr);
        // What the coupon's print hands the desktop, recorded.
        gravador.emplace([this](const QString& programa, const QStringList& argumentos) {
            iniciados << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
            return true;
        });
    }
    void TearDown() override {
        gravador.reset();
        fita.reset();
        f.reset();
        fake.stop();
        banco.reset();
        qunsetenv("PALUN_DATABASE_ROLEPASSWORD");
        core::Settings::setFileForTests({});
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    QString valor(const QString& texto, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), texto, valores).toString();
    }
    // A column or expression of one coupon, as text.
    QString coluna(const char* expressao, int id) {
        return valor(QStringLiteral("SELECT %1 FROM palun_pdv.cupom WHERE id_cupom = :1").arg(QLatin1String(expressao)), {id});
    }
    QString situacao(int id) { return valor(QStringLiteral("SELECT situacao FROM palun_pdv.cupom WHERE id_cupom = :1"), {id}); }
    QString tx2(int id) { return valor(QStringLiteral("SELECT txt2 FROM palun_pdv.cupom WHERE id_cupom = :1"), {id}); }
    QString log() const { return fita->Lines().join(QLatin1Char('\n')); }
    QColor cor(const QString& texto) const { return corDaLinha(*fita, texto); }

    QTemporaryDir dir;
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenhaPDV};
    std::unique_ptr<TF_eDoc, screen::Liberador> f;
    std::unique_ptr<ui::RichLog> fita;
    std::optional<testing_support::ProgramasGravados> gravador;
    QStringList iniciados;
};

}  // namespace
