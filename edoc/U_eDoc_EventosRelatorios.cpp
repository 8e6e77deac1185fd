// The manager's report events and small helpers: the company logo loaded once per form into the
// reports that show it, and the copy of the current note's access key.
#include "edoc/U_eDoc.h"
#include "frame/forms/U_Relatorio_Default.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

void TF_eDoc::carregaLogotipo(report::Report& Relatorio, const QString& Imagem) {
    auto* imagem = Relatorio.find<report::Image>(Imagem);
    if (!imagem) return;
    CarregaLogotipoEmpresa(*imagem, TagsLogotipo[Imagem]);
}

void TF_eDoc::ppRelatorioBeforePrint(report::Report& Sender) { carregaLogotipo(Sender, QStringLiteral("ppImage3")); }
void TF_eDoc::DacteConferenciaBeforePrint(report::Report& Sender) { carregaLogotipo(Sender, QStringLiteral("ppImage2")); }
void TF_eDoc::ppRCTBeforePrint(report::Report& Sender) { carregaLogotipo(Sender, QStringLiteral("ppImage4")); }
void TF_eDoc::RelatorioNFSeBeforePrint(report::Report& Sender) { carregaLogotipo(Sender, QStringLiteral("ppImage5")); }
void TF_eDoc::ppVoucherBeforePrint(report::Report& Sender) { carregaLogotipo(Sender, QStringLiteral("ppImage7")); }

void TF_eDoc::criaMenuChaveAcesso() {
    ppChaveAcesso = new ui::PopupMenu(this, QStringLiteral("ppChaveAcesso"));
    CopiarChaveAcesso1 = new ui::MenuItem(ppChaveAcesso, QStringLiteral("CopiarChaveAcesso1"), QStringLiteral("Copiar Chave Acesso"));
    CopiarChaveAcesso1->OnClick = [this](QObject* s) { CopiarChaveAcesso1Click(s); };
    DBText4 = TabSheetNFe->findChild<ui::DBText*>(QStringLiteral("NFe_txtCHAVE_ACESSO"));
    if (!DBText4) return;
    DBText4->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(DBText4, &QWidget::customContextMenuRequested, this, [this] { DBText4Click(DBText4); });
}

void TF_eDoc::CopiarChaveAcesso1Click(QObject*) {
    if (!Q_NFe.Active() || Q_NFe.IsEmpty()) return;
    QGuiApplication::clipboard()->setText(Q_NFe.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString());
}

void TF_eDoc::DBText4Click(QObject*) { ppChaveAcesso->Popup(QCursor::pos()); }
