// The dialog of one attachment of an invoice.
#include "entry/U_Nota_Entrada_Detalhe_Anexos_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Global_Library_Anexos.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>

using namespace apoio_formulario;

TF_Nota_Entrada_Detalhe_Anexos_Novo* F_Nota_Entrada_Detalhe_Anexos_Novo = nullptr;

TF_Nota_Entrada_Detalhe_Anexos_Novo::TF_Nota_Entrada_Detalhe_Anexos_Novo(QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Anexos_Novo")) {
    setCaption(QStringLiteral("Detalhes Anexos"));
    // Both captions get the same fixed width, so the file edit and the description memo start at
    // the same left edge.
    auto rotulo = [](QWidget* pai, const QString& texto) {
        auto* r = new ui::Label(pai, {}, texto);
        r->setFixedWidth(70);
        r->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        return r;
    };
    auto* painel = new ui::Panel(this, QStringLiteral("PanelArquivo"));
    painel->setBevelOuter(ui::bvNone);
    auto* l = new QHBoxLayout(painel);
    l->setContentsMargins(4, 2, 4, 2);
    l->addWidget(rotulo(painel, QStringLiteral("Arquivo")));
    edtArquivo = new ui::DBEdit(painel, QStringLiteral("edtArquivo"));
    edtArquivo->setDataField(QStringLiteral("NOME_ARQUIVO"));
    // The name is not typed: B_AnexoClick writes it, which keeps it in step with the bytes held in
    // conteudoAnexado.
    edtArquivo->setReadOnly(true);
    edtArquivo->setColor(ui::clMenu);
    B_Anexo = new ui::SpeedButton(painel, QStringLiteral("B_Anexo"), QStringLiteral("..."));
    B_Anexo->setHint(QStringLiteral("Escolhe o arquivo (F3)"));
    edtArquivo->setSearchButton(B_Anexo);
    l->addWidget(edtArquivo, 1);
    l->addWidget(B_Anexo);
    Corpo->addWidget(painel);
    auto* painelDescricao = new ui::Panel(this, QStringLiteral("PanelDescricao"));
    painelDescricao->setBevelOuter(ui::bvNone);
    auto* ld = new QHBoxLayout(painelDescricao);
    ld->setContentsMargins(4, 2, 4, 2);
    ld->addWidget(rotulo(painelDescricao, QStringLiteral("Descrição")));
    edtDescricao = new ui::DBMemo(painelDescricao, QStringLiteral("edtDescricao"));
    edtDescricao->setDataField(QStringLiteral("DESCRICAO"));
    edtDescricao->setMaxLength(250);
    ld->addWidget(edtDescricao, 1);
    Corpo->addWidget(painelDescricao, 1);

    B_Anexo->OnClick = [this](QObject* s) { B_AnexoClick(s); };
    resize(560, 220);
}

// The source belongs to the caller and the edits are destroyed later, as child widgets. They let
// go of it here.
TF_Nota_Entrada_Detalhe_Anexos_Novo::~TF_Nota_Entrada_Detalhe_Anexos_Novo() { LigaDados(nullptr); }

// Binds both edits to the caller's source, or detaches them when given null. The list is typed as
// QWidget* because the two controls have different classes; dbControlOf then finds the data-aware
// side of each.
void TF_Nota_Entrada_Detalhe_Anexos_Novo::LigaDados(db::DataSource* fonte) {
    for (QWidget* w : std::initializer_list<QWidget*>{edtArquivo, edtDescricao})
        if (auto* c = ui::dbControlOf(w)) c->setDataSource(fonte);
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::FormShow(QObject* Sender) {
    // The form can be shown more than once. File and bytes are emptied before anything else, so a
    // choice from an earlier showing is not taken for this row's.
    arquivoAnexado.clear();
    conteudoAnexado.clear();
    FirstTabField = edtArquivo;
    TF_DetailGrid5::FormShow(Sender);
    FocaSePuder(edtArquivo);
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::B_AnexoClick(QObject*) {
    // The handler is public and can be called without a click, so the button's disabled state is
    // checked here too.
    if (!B_Anexo->isEnabled()) return;
    QString escolhido;
    ui::FileRequest pedido;
    pedido.title = QStringLiteral("Anexar arquivo");
    pedido.filter = QStringLiteral("*.*|*.*");
    if (!ui::dialogs().OpenFile(pedido, escolhido) || escolhido.isEmpty())
        return;
    // Read now, bounded, with the dialog's input held: the save only writes the bytes.
    QByteArray conteudo = LeArquivoAnexo(escolhido, this);
    // Members and row change only after the read has returned. If reading throws, the file chosen
    // before, its bytes and the row's name remain as they were.
    arquivoAnexado = escolhido;
    conteudoAnexado = std::move(conteudo);
    // A row being inserted stays in Insert; one that is just being browsed must enter Edit before
    // its field can be assigned.
    if (MainTable->State() != db::DataSetState::Edit && MainTable->State() != db::DataSetState::Insert) MainTable->Edit();
    // The row gets the file name without its folder: for /tmp/nota.pdf, "nota.pdf" is what goes
    // through NomeArquivoSeguro. The full path stays in arquivoAnexado.
    MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO")).setAsString(NomeArquivoSeguro(QFileInfo(escolhido).fileName()));
    FocaSePuder(edtDescricao);
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::B_NovoClick(QObject* Sender) {
    // Focus leaves the description memo before the base class starts the new row.
    FocaSePuder(edtArquivo);
    TF_DetailGrid5::B_NovoClick(Sender);
}
