/*
 * Builds the window that edits one attachment row and keeps the chosen file in memory beside it.
 * Showing the form binds its controls to the title detail's attachment source and drops any file
 * held from an earlier showing. Choosing a file then fills arquivoAnexado and conteudoAnexado and
 * writes the file name into the current row. The bytes never pass through the row here, so a save
 * has to take them from the form before it is shown again.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"

#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Anexos.h"
#include "frame/U_Global_Library_Servicos.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QFileInfo>
#include <QGridLayout>

TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos = nullptr;

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos")) {
    setCaption(QStringLiteral("Título Pagar Detalhe Anexos"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    DBEdit1 = new ui::DBEdit(corpo, QStringLiteral("DBEdit1"));
    DBEdit1->setDataField(QStringLiteral("NOME_ARQUIVO"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setColor(ui::clMenu);
    SpeedButton1 = new ui::SpeedButton(corpo, QStringLiteral("SpeedButton1"), QStringLiteral("..."));
    DBMemo1 = new ui::DBMemo(corpo, QStringLiteral("DBMemo1"));
    DBMemo1->setDataField(QStringLiteral("DESCRICAO"));
    DBMemo1->setMaxLength(250);
    auto* arquivo = new ui::Label(corpo, {}, QStringLiteral("&Arquivo"));
    arquivo->setFocusControl(DBEdit1);
    auto* descricao = new ui::Label(corpo, {}, QStringLiteral("&Descrição"));
    descricao->setFocusControl(DBMemo1);
    g->addWidget(arquivo, 0, 0);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(SpeedButton1, 0, 2);
    g->addWidget(descricao, 1, 0, Qt::AlignTop);
    g->addWidget(DBMemo1, 1, 1, 1, 2);
    g->setColumnStretch(1, 1);
    Corpo->addWidget(corpo, 1);
    FirstTabField = DBEdit1;
    DBEdit1->setSearchButton(SpeedButton1);
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    resize(480, 260);
}

TF_Titulo_Pagar_Detalhe_Anexos::~TF_Titulo_Pagar_Detalhe_Anexos() {
    // Another instance may have taken over the global pointer, so it is cleared only when it still
    // points here.
    if (F_Titulo_Pagar_Detalhe_Anexos == this) F_Titulo_Pagar_Detalhe_Anexos = nullptr;
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow(QObject* Sender) {
    if (F_Titulo_Pagar_Detalhe)
        for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBEdit1, DBMemo1}) c->setDataSource(F_Titulo_Pagar_Detalhe->DS_TituloPagarAnexos);
    // Cleared before the base shows the record; otherwise a file chosen for one row would still be
    // held while the next one is edited.
    arquivoAnexado.clear();
    conteudoAnexado.clear();
    FirstTabField = DBEdit1;
    TF_DetailGrid5::FormShow(Sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick(QObject* Sender) {
    if (DBEdit1->CanFocus()) FocaControle(DBEdit1);
    TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::SpeedButton1Click(QObject*) {
    ui::FileRequest pedido;
    pedido.title = QStringLiteral("Anexar arquivo");
    pedido.filter = QStringLiteral("Todos (*.*)|*.*");
    QString escolhido;
    // A cancelled dialog leaves the earlier file, its bytes and the row as they were.
    if (!ui::dialogs().OpenFile(pedido, escolhido) || escolhido.isEmpty()) return;
    // Read now, bounded: the save only writes the bytes.
    QByteArray conteudo = LeArquivoAnexo(escolhido, this);
    // Path and bytes are replaced together, only after the read has returned, so an exception from
    // the read leaves the previous pair matched.
    arquivoAnexado = escolhido;
    conteudoAnexado = std::move(conteudo);
    if (DBMemo1->CanFocus()) FocaControle(DBMemo1);
    if (!MainTable) return;
    // A field can be written only in an editing state; a row being inserted stays in Insert, and a
    // browsed one is put in Edit first.
    if (MainTable->State() != db::DataSetState::Edit && MainTable->State() != db::DataSetState::Insert) MainTable->Edit();
    // For /docs/nota.pdf, fileName() passes on just nota.pdf.
    MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO")).setAsString(NomeArquivoSeguro(QFileInfo(escolhido).fileName()));
}
