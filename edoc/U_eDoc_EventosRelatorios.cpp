// The manager's report events and small helpers: the company logo loaded once per form into the
// reports that show it, and the copy of the current note's access key from a click on its label.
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
#include <QMouseEvent>

#include <functional>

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
    ligaCliqueChaveAcesso(DBText4);
}

namespace {
// A left click on a label runs `clique`.
class CliqueRotulo : public QObject {
public:
    CliqueRotulo(QObject* dono, std::function<void()> clique) : QObject(dono), clique_(std::move(clique)) {}

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) clique_();
        return QObject::eventFilter(alvo, e);
    }

private:
    std::function<void()> clique_;
};
}  // namespace

// The access-key labels open the copy menu when clicked.
void TF_eDoc::ligaCliqueChaveAcesso(ui::DBText* chave) {
    if (!chave) return;
    chave->setCursor(Qt::PointingHandCursor);
    chave->installEventFilter(new CliqueRotulo(chave, [this, chave] { DBText4Click(chave); }));
}

void TF_eDoc::CopiarChaveAcesso1Click(QObject*) {
    if (!Q_NFe.Active() || Q_NFe.IsEmpty()) return;
    QGuiApplication::clipboard()->setText(Q_NFe.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString());
}

void TF_eDoc::DBText4Click(QObject*) { ppChaveAcesso->Popup(QCursor::pos()); }
