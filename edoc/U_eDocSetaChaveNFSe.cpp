#include "edoc/U_eDocSetaChaveNFSe.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Settings.h"
#include "platform/db/ExternalDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QRegularExpression>

namespace {

[[noreturn]] void recusaChave(const QString& texto) {
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    throw core::EAbort();
}

}  // namespace

TF_eDocSetaChaveNFSe::TF_eDocSetaChaveNFSe(QWidget* owner) : TFilter(owner, QStringLiteral("F_eDocSetaChaveNFSe")) {
    setCaption(QStringLiteral("Informe Chave NFSe"));
    auto* grade = new QGridLayout;
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Informe Chave Consultada na Prefeitura"));
    Label2 = new ui::Label(this, QStringLiteral("Label2"),
                           QStringLiteral("É necessário informar manualmente a chave da nota consultada na prefeitura. Porque por algum motivo a "
                                          "prefeitura não retornou essa chave da nota que é composta por 8 letras separadas por um hifen, por "
                                          "exemplo: ABCD-XYZW"));
    Label2->setWordWrap(true);
    edChave = new ui::Edit(this, QStringLiteral("edChave"));
    edChave->setCharCase(ui::TEditCharCase::ecUpperCase);
    Label1->setFocusControl(edChave);
    Label3 = new ui::Label(this, QStringLiteral("Label3"), QStringLiteral("NFSe"));
    edNFSe = new ui::Edit(this, QStringLiteral("edNFSe"));
    edNFSe->setEnabled(false);
    grade->addWidget(Label2, 0, 0, 1, 2);
    grade->addWidget(Label1, 1, 0);
    grade->addWidget(edChave, 1, 1);
    grade->addWidget(Label3, 2, 0);
    grade->addWidget(edNFSe, 2, 1);
    Corpo->addLayout(grade);
    Corpo->addStretch(1);
    resize(460, 220);
    edChave->setFocus();
}

void TF_eDocSetaChaveNFSe::B_OKClick(QObject*) {
    static const QRegularExpression chaveValida(QStringLiteral("^[A-Z0-9-]{8,}$"));
    const QString chave = edChave->Text().trimmed().toUpper();
    const QString nfse = edNFSe->Text().trimmed();
    if (!chaveValida.match(chave).hasMatch() || nfse.isEmpty()) recusaChave(QStringLiteral("Informe a chave!"));

    const core::Settings settings;
    const QString driver = settings.value(QStringLiteral("EDoc/NFSe/BancoManager/Driver")).toString().trimmed();
    const QString banco = settings.value(QStringLiteral("EDoc/NFSe/BancoManager/Banco")).toString().trimmed();
    if (driver.isEmpty() || banco.isEmpty()) recusaChave(QStringLiteral("Gravação da chave no banco do Manager eDoc não configurada."));
    int gravadas = 0;
    try {
        auto conexao = db::openExternal(driver, banco, settings.value(QStringLiteral("EDoc/NFSe/BancoManager/Usuario")).toString(),
                                        settings.value(QStringLiteral("EDoc/NFSe/BancoManagerSenha")).toString());
        const core::TDateTime hoje = core::Date();
        gravadas = db::execSql(*conexao,
                               QStringLiteral("UPDATE TspdNFSe SET nprotocolo = :1, dtautorizacao = :2, nnota = :3, codverificacao = :4,"
                                              " situacao = :5 WHERE nrps = :6 AND situacao = :7"),
                               {chave + QLatin1Char('_') + core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), hoje) +
                                    QStringLiteral(" 00:00:00_1_2705101"),
                                core::VarFromDateTime(hoje), nfse, QString(), QStringLiteral("ENVIADA"), nfse, QStringLiteral("REJEITADA")});
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        recusaChave(QString::fromUtf8(e.what()));
    }
    if (gravadas == 0)
        recusaChave(QStringLiteral("Nenhuma NFSe rejeitada com o RPS ") + nfse + QStringLiteral(" encontrada no banco do Manager eDoc."));
    ui::MessageDlg(QStringLiteral("Ok, chave aplicada!"), ui::mtInformation, ui::mbOK);
    setModalResult(ui::mrOk);
    Close();
}
