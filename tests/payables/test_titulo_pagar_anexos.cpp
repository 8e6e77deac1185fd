// The attachments of a payable title: the first attachment of a new title stores the title
// first, the file's bytes are written apart and kept when only the description changes, a row
// needs a file and a description, and a stored file opens from the session's private folder
// under its own name only.
#include "tests/payables/test_titulo_pagar_tela.h"
#include "tests/support/Programas.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"

#include "frame/U_Global_Library_Servicos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

class Anexos : public testing_payables::TelaTituloPagar {
protected:
    QTemporaryDir pasta;
    QString arquivo(const QString& nome, const QByteArray& conteudo) {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    QByteArray conteudo(double id) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT ARQUIVO FROM PALUN_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :1"),
                               {id})
            .toByteArray();
    }
};

TEST_F(Anexos, TheFirstAttachmentOfANewTitleStoresTheTitleAndADescriptionChangeKeepsTheFile) {
    const QString nota = arquivo(QStringLiteral("nota_1952.pdf"), QByteArray("%PDF-1.4 nota", 13));
    criaPelaNota(1);
    lista->titulo = true;
    q().Insert();
    campo("CODIGO_FORNECEDOR").setAsFloat(1);
    campo("RAZAO_SOCIAL_FORNECEDOR").setAsString(QStringLiteral("Embalagens Paulista"));
    campo("NUMERO_TITULO").setAsString(QStringLiteral("NF1952-1"));
    campo("VALOR").setAsFloat(100);
    campo("DATA_VENCIMENTO_ORIGINAL").setAsDateTime(core::TDateTime::fromParts(2026, 4, 10));
    campo("DATA_VENCIMENTO").setAsDateTime(core::TDateTime::fromParts(2026, 4, 10));
    const double chave = campo("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    mostraDetalhe(true, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setActivePage(d.tabAnexos);
        d.tabAnexosShow(d.tabAnexos);
        EXPECT_FALSE(d.B_ModificaAnexos->isEnabled());
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"), [&](ui::Form& f) {
            auto& a = static_cast<TF_Titulo_Pagar_Detalhe_Anexos&>(f);
            // Without a file the row is refused before the description is looked at.
            dialogs().expect(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo."));
            screen::click(a.B_Grava);
            dialogs().expectFile({}, nota);
            screen::click(a.SpeedButton1);
            EXPECT_EQ(a.DBEdit1->text(), QStringLiteral("nota_1952.pdf"));
            dialogs().expect(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo."));
            screen::click(a.B_Grava);
            screen::type(a.DBMemo1, QStringLiteral("Nota fiscal digitalizada"));
            screen::snapshot(&f, QStringLiteral("titulo_pagar_anexo"));
            screen::click(a.B_Grava);
        });
        screen::click(d.B_AdicionaAnexos);
        ASSERT_TRUE(modal().allRun());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {chave}),
                  QStringLiteral("1"));
        ASSERT_EQ(d.Q_TituloPagarAnexos->RecordCount(), 1);
        EXPECT_TRUE(d.B_ModificaAnexos->isEnabled());
        const double id = d.Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).AsFloat();
        EXPECT_EQ(valor(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR || '|' || NOME_ARQUIVO || '|' || DESCRICAO FROM "
                                       "PALUN_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :1"),
                        {id}),
                  QString::number(chave, 'f', 0) + QStringLiteral("|nota_1952.pdf|Nota fiscal digitalizada"));
        EXPECT_EQ(conteudo(id), QByteArray("%PDF-1.4 nota", 13));
        screen::snapshot(&d, QStringLiteral("titulo_pagar_anexos"));

        // Only the description changes: the stored file stays.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"), [&](ui::Form& f) {
            auto& a = static_cast<TF_Titulo_Pagar_Detalhe_Anexos&>(f);
            EXPECT_TRUE(a.arquivoAnexado.isEmpty());
            screen::type(a.DBMemo1, QStringLiteral(" (cópia)"));
            screen::click(a.B_Grava);
        });
        screen::click(d.B_ModificaAnexos);
        EXPECT_EQ(conteudo(id), QByteArray("%PDF-1.4 nota", 13));
        EXPECT_TRUE(valor(QStringLiteral("SELECT DESCRICAO FROM PALUN_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :1"), {id})
                        .contains(QStringLiteral("(cópia)")));

        // Opening writes the content under the stored name's file part, in a folder of the session's own.
        sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR_ANEXOS SET NOME_ARQUIVO = '../../etc/passwd' WHERE ID_TITULO_PAGAR_ANEXOS = :1"),
            {id});
        QStringList abertos;
        std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& programa, const QStringList& args) {
            abertos << programa + QLatin1Char(' ') + args.join(QLatin1Char(' '));
            return true;
        });
        d.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(d.cxGridAnexosDBTV);
        gravador.reset();
        ASSERT_EQ(abertos.size(), 1);
        const QString caminho = abertos[0].section(QLatin1Char(' '), 1);
        EXPECT_EQ(QFileInfo(caminho).fileName(), QStringLiteral("passwd"));
        EXPECT_TRUE(caminho.startsWith(QDir::tempPath() + QStringLiteral("/palun-")));
        EXPECT_EQ(QFileInfo(caminho).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QFile aberto(caminho);
        ASSERT_TRUE(aberto.open(QIODevice::ReadOnly));
        EXPECT_EQ(aberto.readAll(), QByteArray("%PDF-1.4 nota", 13));

        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        screen::click(d.B_ExcluiAnexos);
        EXPECT_TRUE(d.Q_TituloPagarAnexos->IsEmpty());
        EXPECT_FALSE(d.B_ExcluiAnexos->isEnabled());
        if (q().UpdatesPending() || RegistroAlterado(&q())) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        d.Close();
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A file over the attachments' limit (a setting) is refused before it is read, with a message and
// the dialog usable again; within the limit it is read when chosen and its bytes stored at the
// save, under a name cleaned of a bidirectional override.
TEST_F(Anexos, AFileOverTheLimitIsRefusedBeforeItIsReadAndTheNameIsCleaned) {
    testing_support::grava(banco->conn(), {.sequencial = 9500, .numero = QStringLiteral("AN-1"), .valor = 100});
    core::Settings::setFileForTests(pasta.filePath(QStringLiteral("config.ini")));
    core::Settings().setValue(QStringLiteral("Anexos/TamanhoMaximoMB"), 1);
    const QString grande = pasta.filePath(QStringLiteral("grande.bin"));
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(1024 * 1024 + 1));  // sparse: one byte over the limit
    }
    const QString pequeno = arquivo(QStringLiteral("recibo\u202Efdp.exe"), QByteArrayLiteral("MZ"));
    alteraDescartando(9500, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setActivePage(d.tabAnexos);
        d.tabAnexosShow(d.tabAnexos);
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"), [&](ui::Form& f) {
            auto& a = static_cast<TF_Titulo_Pagar_Detalhe_Anexos&>(f);
            dialogs().expectFile({}, grande);
            dialogs().expect(QStringLiteral("O arquivo grande.bin tem 1,0 MB e não pode ser anexado: o limite é de 1,0 MB."));
            screen::click(a.SpeedButton1);
            EXPECT_TRUE(dialogs().allAnswered());
            EXPECT_TRUE(a.arquivoAnexado.isEmpty());
            EXPECT_TRUE(a.DBEdit1->text().isEmpty());
            EXPECT_TRUE(a.isEnabled());
            dialogs().expectFile({}, pequeno);
            screen::click(a.SpeedButton1);
            EXPECT_EQ(a.DBEdit1->text(), QStringLiteral("recibofdp.exe"));
            screen::type(a.DBMemo1, QStringLiteral("Recibo"));
            // The file is gone by the save: the bytes read when it was chosen are stored.
            QFile::remove(pequeno);
            screen::click(a.B_Grava);
        });
        screen::click(d.B_AdicionaAnexos);
        ASSERT_TRUE(modal().allRun());
        ASSERT_EQ(d.Q_TituloPagarAnexos->RecordCount(), 1);
        const double id = d.Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).AsFloat();
        EXPECT_EQ(valor(QStringLiteral("SELECT NOME_ARQUIVO FROM PALUN_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :1"), {id}),
                  QStringLiteral("recibofdp.exe"));
        EXPECT_EQ(conteudo(id), QByteArrayLiteral("MZ"));
    });
    core::Settings::setFileForTests({});
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST(AnexoTemporario, KeepsOnlyTheFilePartOfAStoredName) {
    EXPECT_TRUE(GravaArquivoTemporario(QStringLiteral("c:\\docs\\recibo.txt"), "x").endsWith(QStringLiteral("/recibo.txt")));
    // A name with no file part still names a file of the private folder, never the folder itself.
    for (const char* nome : {"", "..", "pasta/", "."})
        EXPECT_TRUE(GravaArquivoTemporario(QLatin1String(nome), "x").endsWith(QStringLiteral("/anexo"))) << nome;
}

}  // namespace
