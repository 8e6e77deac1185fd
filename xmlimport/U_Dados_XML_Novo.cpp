/*
 * Lets the user choose an NF-e or CT-e, binds its XML to the mapping form for its layout version
 * and shows that form. ImportaXML loads the company's manager parameters before it shows the
 * dialog; B_ImportaClick then takes the bytes from the manager, a file or a folder. criaDePara
 * creates one of three form generations and keeps it in DePara or DeParaAnterior, mostraDePara
 * runs it and liberaDePara frees it. An NF-e must also pass duplicate, recipient and supplier
 * checks before its form is shown. A folder import leaves in R and the two path members what
 * moverXML needs.
 */
#include "xmlimport/U_Dados_XML_Novo.h"

#include "bindings/cte/procCTe_v200.h"
#include "frame/Recusa.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/Settings.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"
#include "platform/xml/XmlDocument.h"
#include "xmlimport/ImportacaoValidacao.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSaveFile>

namespace {

// The final slash matters: salvarRegistro and carregarRegistro append the field name directly, as
// in ".../caminho".
const QString kChaveRegistro = QStringLiteral("Software/Kalvetor/preferencias/NotaEntradaImportacaoXML/");
const QString kTitulo = QStringLiteral("Dados XML");

// Raised by verificaRetornoEDoc when the manager answers with its not-found exception, in place of
// the raw reply.
const QString kNaoEncontrada = QStringLiteral(
    "Nota Fiscal não encontrada! \r\nPor favor, verifique estes passos:\r\n\r\n"
    "1) Integridade do XML ( Pode estar corrompido).\r\n2) Está salvo em formato ANSI.\r\n"
    "Caso afirmativo siga os seguintes passos:\r\n1) Descarte o XML enviado pelo fornecedor.\r\n"
    "2) Efetue o download do XML no site da receita federal utilizando a chave de acesso da nota e o Certificado Digital.\r\n"
    "3) Salve em formato ANSI.\r\n4) Importe novamente na pasta do edoc.\r\n5) Tente novamente.");

// Adds the extension only to a name that has none: "nota" becomes "nota.xml", while "nota.txt"
// stays as it is.
QString comExtensao(const QString& nome) { return QFileInfo(nome).suffix().isEmpty() ? nome + QStringLiteral(".xml") : nome; }

// Column text without surrounding blanks, so padded values compare and join cleanly.
QString texto(const db::Query& q, const char* coluna) { return q.FieldByName(QLatin1String(coluna)).AsString().trimmed(); }

// A refusal of the import: the message, then the silent abort.
[[noreturn]] void recusa(const QString& mensagem, ui::TMsgDlgType tipo = ui::mtWarning, QWidget* foco = nullptr) {
    // The focus moves after the box is closed and before the abort, which leaves the function by
    // an exception; callers therefore need no else or return after a refusal.
    ui::MessageDlg(mensagem, tipo, ui::mbOK);
    if (foco) foco->setFocus();
    core::Abort();
}

}  // namespace

// The same number can mean different forms for the two kinds: "2.00" gives Antiga for an NF-e but
// V2 for a CT-e. A CT-e is never refused here, since an unknown or empty version falls to V2; an
// NF-e with an unlisted version, "3.1" for example, gives NaoSuportada. Any especie other than
// exactly "CTE" is judged by the NF-e rules.
TFormaImportacaoXML formaImportacaoXML(const QString& especie, const QString& versao) {
    const QString v = versao.trimmed();
    if (especie == QLatin1String("CTE")) {
        if (v == QLatin1String("1.04")) return TFormaImportacaoXML::Antiga;
        if (v == QLatin1String("3.00") || v == QLatin1String("4.00")) return TFormaImportacaoXML::V3;
        return TFormaImportacaoXML::V2;
    }
    if (v == QLatin1String("2.00") || v == QLatin1String("2.0")) return TFormaImportacaoXML::Antiga;
    if (v == QLatin1String("3.10")) return TFormaImportacaoXML::V2;
    if (v == QLatin1String("4.00")) return TFormaImportacaoXML::V3;
    return TFormaImportacaoXML::NaoSuportada;
}

// The controls start in the NF-e state. The click handlers are attached only after every control
// exists, because ajustaControles touches nearly all of them and the setItemIndex calls come
// before the edits are created.
TF_Dados_XML_Novo::TF_Dados_XML_Novo(QWidget* owner) : TF_Single_Form5(owner, QStringLiteral("F_Dados_XML_Novo")) {
    setCaption(kTitulo);
    setClientSize(520, 250);
    B_Importa = CriaBotao(ToolBar1, QStringLiteral("B_Importa"), QStringLiteral("&Importa"), QStringLiteral("Importar arquivo"));
    Importar1 = new ui::MenuItem(PopupMenu3, QStringLiteral("Importar1"), QStringLiteral("Importa"));

    auto* grade = new QGridLayout;
    RGPTIPO = new ui::RadioGroup(this, QStringLiteral("RGPTIPO"), QStringLiteral("Tipo Documento"));
    RGPTIPO->setItems({QStringLiteral("NFe"), QStringLiteral("CTe")});
    RGPTIPO->setColumns(2);
    RGTipoImportacao = new ui::RadioGroup(this, QStringLiteral("RGTipoImportacao"), QStringLiteral("Tipo Importação"));
    RGTipoImportacao->setItems({QStringLiteral("Arquivo"), QStringLiteral("Pasta")});
    RGTipoImportacao->setColumns(2);
    RGPTIPO->setItemIndex(0);
    RGTipoImportacao->setItemIndex(0);
    grade->addWidget(RGPTIPO, 0, 0, 1, 2);
    grade->addWidget(RGTipoImportacao, 0, 2, 1, 2);

    lblComando = new ui::Label(this, QStringLiteral("lblComando"), QStringLiteral("Chave de Acesso"));
    edt_ChaveAcesso = new ui::Edit(this, QStringLiteral("edt_ChaveAcesso"));
    b_arquivo = new ui::SpeedButton(this, QStringLiteral("b_arquivo"), QStringLiteral("..."));
    btnImportacaoPasta = new ui::SpeedButton(this, QStringLiteral("btnImportacaoPasta"), QStringLiteral("..."));
    lblChaveAcesso = new ui::Label(this, QStringLiteral("lblChaveAcesso"), QStringLiteral("Chave de Acesso"));
    edtChaveAcesso = new ui::Edit(this, QStringLiteral("edtChaveAcesso"));
    edtChaveAcesso->setMaxLength(44);
    lblCaminhoBackup = new ui::Label(this, QStringLiteral("lblCaminhoBackup"), QStringLiteral("Mover para"));
    edtCaminhoBackup = new ui::Edit(this, QStringLiteral("edtCaminhoBackup"));
    btnCaminhoBackup = new ui::SpeedButton(this, QStringLiteral("btnCaminhoBackup"), QStringLiteral("..."));
    lblComando->setFocusControl(edt_ChaveAcesso);
    lblChaveAcesso->setFocusControl(edtChaveAcesso);
    lblCaminhoBackup->setFocusControl(edtCaminhoBackup);
    grade->addWidget(lblComando, 1, 0);
    grade->addWidget(edt_ChaveAcesso, 1, 1, 1, 2);
    grade->addWidget(b_arquivo, 1, 3);
    // Shares its grid cell with b_arquivo; ajustaControles shows at most one of the two.
    grade->addWidget(btnImportacaoPasta, 1, 3);
    grade->addWidget(lblChaveAcesso, 2, 0);
    grade->addWidget(edtChaveAcesso, 2, 1, 1, 2);
    grade->addWidget(lblCaminhoBackup, 3, 0);
    grade->addWidget(edtCaminhoBackup, 3, 1, 1, 2);
    grade->addWidget(btnCaminhoBackup, 3, 3);
    grade->setRowStretch(4, 1);
    Corpo->addLayout(grade, 1);

    // What is hidden here matches what ajustaControles hides for an NF-e, so the first showing
    // looks right without calling it.
    for (QWidget* w : std::initializer_list<QWidget*>{b_arquivo, btnImportacaoPasta, lblChaveAcesso, edtChaveAcesso, lblCaminhoBackup,
                                                      edtCaminhoBackup, btnCaminhoBackup})
        w->setVisible(false);
    RGTipoImportacao->setEnabled(false);

    // The row is read in ImportaXML and stays open while the dialog is up, as importaNFe takes
    // xml_grupo and cnpj from it for each request.
    Q_ParametrosEDoc = consultas::Nova(QStringLiteral("Q_ParametrosEDoc"), QStringList{
        QStringLiteral("SELECT p.xml_usuario, p.xml_host, p.xml_porta, p.xml_grupo, p.xml_senha, p.edoc_serie_scan,"),
        QStringLiteral("       p.edoc_motivos_contingencia, p.edoc_delimitador, palun.so_numero(e.cgc) cnpj,"),
        QStringLiteral("       p.identificacao_ambiente_nfe"),
        QStringLiteral("  FROM palun_nfe.parametros p, palun_fis.empresa e"),
        QStringLiteral(" WHERE p.codigo_empresa = e.codigo_empresa AND p.codigo_empresa = :codigo_empresa"),
    });
    // Finds an invoice already saved with the same key in the same company; importaNFe refuses the
    // import when it returns a row.
    Q_ConsultaNota = consultas::Nova(QStringLiteral("Q_ConsultaNota"), QStringList{
        QStringLiteral("SELECT * FROM palun_mat.nota_entrada"),
        QStringLiteral(" WHERE codigo_empresa = :codigo_empresa AND chave_acesso_nfe = :chave_acesso_nfe"),
    });
    // Gives the company's CNPJ for the recipient check and its state for the mapping forms. Each
    // user closes it, sets the company and opens it again, so no result is left over from another
    // company.
    Q_CNPJDestinatario = consultas::Nova(QStringLiteral("Q_CNPJDestinatario"), QStringList{QStringLiteral("SELECT cgc, uf FROM palun_fis.empresa WHERE codigo_empresa = :codigo_empresa")});

    RGPTIPO->OnClick = [this](QObject* s) { RGPTIPOClick(s); };
    RGTipoImportacao->OnClick = [this](QObject* s) { RGTipoImportacaoClick(s); };
    b_arquivo->OnClick = [this](QObject* s) { b_arquivoClick(s); };
    btnImportacaoPasta->OnClick = [this](QObject* s) { btnImportacaoPastaClick(s); };
    btnCaminhoBackup->OnClick = [this](QObject* s) { btnCaminhoBackupClick(s); };
    edt_ChaveAcesso->OnExit = [this](QObject* s) { edt_ChaveAcessoExit(s); };
    edtCaminhoBackup->OnExit = [this](QObject* s) { edtCaminhoBackupExit(s); };
    B_Importa->OnClick = [this](QObject* s) { B_ImportaClick(s); };
    Importar1->OnClick = [this](QObject* s) { B_ImportaClick(s); };
    // F3 picks a file (or the backup folder) beside the edit that has the focus.
    auto f3 = [](ui::SpeedButton* botao) {
        return [botao](QObject*, int& key, Qt::KeyboardModifiers) {
            // The visibility test keeps F3 from opening a picker that the current kind and way do
            // not offer.
            if (key == Qt::Key_F3 && botao->isVisible()) botao->click();
        };
    };
    edt_ChaveAcesso->OnKeyDown = f3(b_arquivo);
    edtChaveAcesso->OnKeyDown = f3(b_arquivo);
    edtCaminhoBackup->OnKeyDown = f3(btnCaminhoBackup);
    // With the preview on, the form's handler sees Ctrl+Shift+M whichever control has the focus.
    setKeyPreview(true);
    OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) {
        // The modifiers must be exactly Ctrl and Shift; with Alt added, the combination is
        // ignored.
        if (key != Qt::Key_M || shift != (Qt::ControlModifier | Qt::ShiftModifier)) return;
        vAtivaModoDesenvolvedor = !vAtivaModoDesenvolvedor;
        setCaption(vAtivaModoDesenvolvedor ? kTitulo + QStringLiteral(" - Modo Desenvolvedor Ativado") : kTitulo);
        // The edit's limits depend on the mode, so they are set again once the flag has changed.
        ajustaChaveAcesso();
        // Marks the key as used, so that it does not go on to the focused edit.
        key = 0;
    };
}

// The mapping form is freed in the destructor's body, while the members still exist: criaDePara
// gives the oldest form a pointer to IdHTTP1, which must not outlive this object.
TF_Dados_XML_Novo::~TF_Dados_XML_Novo() { liberaDePara(); }

void TF_Dados_XML_Novo::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    edt_ChaveAcesso->Clear();
    edtChaveAcesso->Clear();
    edtCaminhoBackup->Clear();
}

void TF_Dados_XML_Novo::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    edt_ChaveAcesso->setFocus();
    // Developer mode lasts for one showing only. The flag is cleared before ajustaChaveAcesso,
    // which reads it to decide whether the edit takes a key or a file name.
    vAtivaModoDesenvolvedor = false;
    setCaption(kTitulo);
    ajustaChaveAcesso();
}

// Depends on the order of the items given in the constructor: index 1 is "CTe" here and "Pasta" in
// the next method. Reordering them would swap the import paths.
bool TF_Dados_XML_Novo::cte() const { return RGPTIPO->ItemIndex() == 1; }
bool TF_Dados_XML_Novo::pasta() const { return RGTipoImportacao->ItemIndex() == 1; }

// ---- registry ----

void TF_Dados_XML_Novo::salvarRegistro(const QString& dir, const QString& campo) {
    core::Settings().setValue(kChaveRegistro + campo, dir);
}

// A setting that cannot be read counts as empty, so a problem with stored preferences only leaves
// a field blank and does not stop the dialog.
QString TF_Dados_XML_Novo::carregarRegistro(const QString& campo) {
    try {
        return core::Settings().value(kChaveRegistro + campo).toString();
    } catch (...) {
        return {};
    }
}

// ---- opening ----

void TF_Dados_XML_Novo::ImportaXML(QObject*, const core::Variant& CodigoEmpresa) {
    // Loads the parameters of the given company, refuses to go on if one is missing, prepares the
    // HTTP client and only then shows the dialog, which blocks until it is closed.
    db::Query& p = *Q_ParametrosEDoc;
    p.Close();
    p.ParamByName(QStringLiteral("codigo_empresa")).setValue(CodigoEmpresa);
    p.Open();
    codEmpresa = CodigoEmpresa;
    static const std::pair<const char*, const char*> kExigidos[] = {
        {"xml_host", "Atenção! Host não configurado!"},   {"xml_porta", "Atenção! Porta não configurada!"},
        {"xml_grupo", "Atenção! Grupo não configurado!"}, {"xml_usuario", "Atenção! Usuario não configurado!"},
        {"xml_senha", "Atenção! Senha não configurada!"}, {"edoc_delimitador", "Atenção! Delimitador não configurado!"}};
    // The password is the installation's when it has one, as for the manager's other calls.
    const QString senha = edoc::senhaManager(p.IsEmpty() ? QString() : p.FieldByName(QStringLiteral("xml_senha")).AsString());
    // The first missing value raises, in the order of the table. A company with no parameter row
    // fails on the first entry, so its message is the host's. The password is judged by the value
    // senhaManager returned and not by its column, so a null column passes when that value is
    // filled.
    for (const auto& [coluna, aviso] : kExigidos) {
        const bool ehSenha = QLatin1String(coluna) == QLatin1String("xml_senha");
        if (p.IsEmpty() || (ehSenha ? senha.isEmpty() : p.FieldByName(QLatin1String(coluna)).IsNull()))
            throw core::Exception(QString::fromUtf8(aviso));
    }
    // Read without trimming, unlike the values below, because verificaRetornoEDoc searches for it
    // literally and blanks may belong to it.
    delimitador = p.FieldByName(QStringLiteral("edoc_delimitador")).AsString();
    IdentificacaoAmbienteNFe = texto(p, "identificacao_ambiente_nfe");
    ServerURL = edoc::enderecoManager(texto(p, "xml_host"), texto(p, "xml_porta"));
    IdHTTP1.configurarBasica(ServerURL, texto(p, "cnpj"), texto(p, "xml_grupo"), texto(p, "xml_usuario"),
                             senha);
    RGPTIPO->setItemIndex(FNotaEntradaNovo ? 1 : 0);
    // When opened for the FNotaEntradaNovo case the kind is fixed to CTe; otherwise it starts as
    // NFe and can be changed.
    RGPTIPO->setEnabled(!FNotaEntradaNovo);
    ShowModal();
}

// ---- the kind and the way ----

void TF_Dados_XML_Novo::ajustaControles() {
    // The way counts only for a CT-e. Going from CTe with Pasta back to NFe leaves the second
    // group on Pasta but disabled, so pasta() alone would still be true; code that asks for a
    // folder import must test cte() as well.
    const bool ehCte = cte(), ehPasta = ehCte && pasta();
    lblComando->setCaption(!ehCte ? QStringLiteral("Chave de Acesso") : ehPasta ? QStringLiteral("Caminho") : QStringLiteral("Arquivo XML"));
    ajustaChaveAcesso();
    b_arquivo->setVisible(ehCte && !ehPasta);
    RGTipoImportacao->setEnabled(ehCte);
    for (QWidget* w : std::initializer_list<QWidget*>{btnImportacaoPasta, lblChaveAcesso, edtChaveAcesso, lblCaminhoBackup,
                                                      edtCaminhoBackup, btnCaminhoBackup})
        w->setVisible(ehPasta);
    // The edit holds a key, a file or a folder depending on the choice, so its old text is not
    // carried over: a folder import starts with the remembered paths, the others start blank.
    if (ehPasta) {
        edt_ChaveAcesso->setText(carregarRegistro(QStringLiteral("caminho")));
        edtCaminhoBackup->setText(carregarRegistro(QStringLiteral("caminhoBackup")));
    } else {
        edt_ChaveAcesso->Clear();
    }
    edtChaveAcesso->Clear();
}

// An NF-e is asked for by its key, digits only; a CT-e (and an NF-e in developer mode) by a
// file or folder name.
void TF_Dados_XML_Novo::ajustaChaveAcesso() {
    // Both the kind and the developer flag decide this, so the method must run again whenever
    // either changes.
    const bool chave = !cte() && !vAtivaModoDesenvolvedor;
    edt_ChaveAcesso->setMaxLength(chave ? 44 : 0);
    if (!chave) {
        edt_ChaveAcesso->setValidator(nullptr);
        return;
    }
    static const QRegularExpression digitos(QStringLiteral("[0-9]{0,44}"));
    // The validator belongs to the edit and is created only when none is set, so repeated calls do
    // not pile up new ones.
    if (!edt_ChaveAcesso->validator()) edt_ChaveAcesso->setValidator(new QRegularExpressionValidator(digitos, edt_ChaveAcesso));
    // A validator restrains typing but does not clean text already there, such as a path typed
    // before the mode changed. "3519-0512" becomes "35190512", cut to 44 digits; text that is
    // already clean is not set again.
    QString texto = SomenteNumeros(edt_ChaveAcesso->Text());
    if (texto != edt_ChaveAcesso->Text()) edt_ChaveAcesso->setText(texto.left(44));
}

void TF_Dados_XML_Novo::RGPTIPOClick(QObject*) { ajustaControles(); }
void TF_Dados_XML_Novo::RGTipoImportacaoClick(QObject*) { ajustaControles(); }

void TF_Dados_XML_Novo::b_arquivoClick(QObject*) {
    ui::FileRequest pedido;
    pedido.title = QStringLiteral("Arquivo XML");
    pedido.filter = QStringLiteral("xml|*.xml");
    QString arquivo;
    // A cancelled dialog or an empty name leaves the edit as it was, and so does a way that is set
    // to Pasta, where a file name would not fit.
    if (!ui::dialogs().OpenFile(pedido, arquivo) || arquivo.isEmpty() || pasta()) return;
    edt_ChaveAcesso->setText(comExtensao(arquivo));
}

void TF_Dados_XML_Novo::btnImportacaoPastaClick(QObject*) {
    QString pastaEscolhida;
    // The dialog opens at the remembered folder, and the setting is rewritten only after a real
    // choice, so cancelling keeps both the edit and the setting.
    if (!ui::dialogs().SelectDirectory(QStringLiteral("Selecione uma pasta"), carregarRegistro(QStringLiteral("caminho")), pastaEscolhida) ||
        pastaEscolhida.isEmpty())
        return;
    edt_ChaveAcesso->setText(pastaEscolhida);
    salvarRegistro(pastaEscolhida, QStringLiteral("caminho"));
}

void TF_Dados_XML_Novo::btnCaminhoBackupClick(QObject*) {
    QString pastaEscolhida;
    if (!ui::dialogs().SelectDirectory(QStringLiteral("Selecione uma pasta"), carregarRegistro(QStringLiteral("caminhoBackup")),
                                       pastaEscolhida) ||
        pastaEscolhida.isEmpty())
        return;
    edtCaminhoBackup->setText(pastaEscolhida);
    salvarRegistro(pastaEscolhida, QStringLiteral("caminhoBackup"));
}

void TF_Dados_XML_Novo::edt_ChaveAcessoExit(QObject*) {
    // An NF-e key is neither completed nor remembered. An empty edit is skipped too, so clearing
    // the field does not erase the stored path.
    if (!cte() || edt_ChaveAcesso->Text().isEmpty()) return;
    // Only a file name gets the extension; added to a folder, it would point elsewhere.
    if (!pasta()) edt_ChaveAcesso->setText(comExtensao(edt_ChaveAcesso->Text()));
    salvarRegistro(edt_ChaveAcesso->Text(), QStringLiteral("caminho"));
}

void TF_Dados_XML_Novo::edtCaminhoBackupExit(QObject*) {
    if (!cte() || edtCaminhoBackup->Text().isEmpty()) return;
    salvarRegistro(edtCaminhoBackup->Text(), QStringLiteral("caminhoBackup"));
}

// ---- importing ----

void TF_Dados_XML_Novo::B_ImportaClick(QObject*) {
    // Chooses among the three sources: folder and file for a CT-e, the manager for an NF-e. Each
    // refusal leaves by an exception, so the steps below can rely on the inputs tested above them.
    const QString entrada = edt_ChaveAcesso->Text().trimmed();
    if (entrada.isEmpty())
        recusa(!cte()   ? QStringLiteral("É necessário informar uma chave de acesso! Por favor Verifique!")
               : pasta() ? QStringLiteral("É necessário informar o caminho! Por favor Verifique!")
                         : QStringLiteral("É necessário informar um arquivo XML CTe válido! Por favor Verifique!"));
    if (cte() && pasta()) {
        if (edtCaminhoBackup->Text().trimmed().isEmpty())
            recusa(QStringLiteral("É necessário informar o caminho de backup dos arquivos! Por favor Verifique!"), ui::mtWarning,
                   edtCaminhoBackup);
        const QString chave = edtChaveAcesso->Text().trimmed();
        if (chave.isEmpty())
            recusa(QStringLiteral("É necessário informar a chave a ser localizada! Por favor Verifique!"), ui::mtWarning, edtChaveAcesso);
        // Only the length is tested here; the key serves as a piece of text to find in file names.
        if (chave.size() != 44) recusa(QStringLiteral("Informe uma chave válida! Por favor Verifique!"), ui::mtWarning, edtChaveAcesso);
        // Must come before criaDePara, as it fills bytesPasta_ and also R, which the error message
        // uses to name the file.
        buscaNaPasta();
        try {
            criaDePara(bytesPasta_, QStringLiteral("CTE"), versaoCTe(bytesPasta_));
        } catch (const core::EAbort&) {
            // A silent abort passes through unchanged; the next handler would turn it into an
            // error message.
            throw;
        } catch (const std::exception& e) {
            throw core::Exception(importacao::mensagemErroXML(e, R));
        }
        mostraDePara(QStringLiteral("CTE"), {});
    } else if (cte()) {
        const QString arquivo = comExtensao(entrada);
        // Repeats the exit handler's completion, since the import can start while the edit still
        // has the focus. The edit then shows the name that is really tested and read.
        edt_ChaveAcesso->setText(arquivo);
        if (!QFileInfo::exists(arquivo)) recusa(QStringLiteral("Arquivo Inexistente !"), ui::mtError, edt_ChaveAcesso);
        try {
            const QByteArray bytes = importacao::leArquivoXML(arquivo);
            criaDePara(bytes, QStringLiteral("CTE"), versaoCTe(bytes));
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // This is not the local recusa above but the frame's Recusa, which takes a title and
            // an icon.
            Recusa(importacao::mensagemErroXML(e, QFileInfo(arquivo).fileName()), QStringLiteral("Erro ao Recuperar XML do Cte! "),
                   ui::MB_ICONERROR, nullptr);
        }
        mostraDePara(QStringLiteral("CTE"), {});
    } else {
        importaNFe(entrada);
    }
    // Reached only when the import ran to its end; after a refusal the focus stays on the field
    // that recusa chose.
    edt_ChaveAcesso->setFocus();
}

void TF_Dados_XML_Novo::buscaNaPasta() {
    // The search works on local values and the members are set only at the end, so a failed search
    // keeps R, the bytes and the paths consistent with each other.
    const QString origem = edt_ChaveAcesso->Text().trimmed();
    const QString backup = edtCaminhoBackup->Text().trimmed();
    const QString chave = edtChaveAcesso->Text().trimmed();
    QString achado;
    QStringList texto;
    QByteArray bytes;
    // Hidden and system files are listed as well, but subfolders are not entered. The order by
    // name makes the result repeatable.
    const QFileInfoList arquivos = QDir(origem).entryInfoList({QStringLiteral("*.xml"), QStringLiteral("*.XML")},
                                                              QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& f : arquivos) {
        // The key is looked for in the file's name, not in its content. The existence test skips a
        // file that disappeared after the listing.
        if (!f.fileName().contains(chave) || !f.exists()) continue;
        bytes = importacao::leArquivoXML(f.absoluteFilePath());
        texto = QStringList{importacao::textoXML(bytes)};
        // The loop goes on after a match, so the last name in order wins: with "a_KEY.xml" and
        // "b_KEY.xml", the second is imported.
        achado = f.fileName();
    }
    if (achado.isEmpty()) recusa(QStringLiteral("Arquivo xml não encontrado!"));
    // Created before the mapping form opens, so a backup path that cannot be made stops the import
    // at once. mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(backup)) throw core::Exception(QStringLiteral("Não foi possível criar a pasta ") + backup);
    // These members outlast the call: moverXML later joins the two paths with R to find the file
    // and its destination.
    R = achado;
    sXML = texto;
    bytesPasta_ = bytes;
    CaminhoChaveAcesso = origem;
    CaminhoChaveAcessoBackup = backup;
}

void TF_Dados_XML_Novo::importaNFe(const QString& chave) {
    // The order is fetch, bind, then check. The mapping form has to exist before the checks
    // because the issuer's and recipient's CNPJ are read from it, so every refusal after this
    // point must free it first.
    try {
        QByteArray bytes;
        if (vAtivaModoDesenvolvedor) {
            // A local file keeps its bytes as they are.
            bytes = importacao::leArquivoXML(comExtensao(chave));
            verificaRetornoEDoc(importacao::textoXML(bytes));
        } else {
            db::Query& p = *Q_ParametrosEDoc;
            // The key, group and CNPJ are percent-encoded because they go into the query string,
            // where a character such as "&" would otherwise split a parameter.
            QString xmlTexto = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/xml?ChaveNota=") + QString::fromLatin1(net::percentEncode(chave)) +
                                           QStringLiteral("&encode=true&grupo=") + QString::fromLatin1(net::percentEncode(texto(p, "xml_grupo"))) +
                                           QStringLiteral("&cnpj=") + QString::fromLatin1(net::percentEncode(texto(p, "cnpj"))));
            // The manager's error is read with its delimiters, before they are taken out.
            verificaRetornoEDoc(xmlTexto);
            xmlTexto.remove(QLatin1Char('|'));
            bytes = xmlTexto.toUtf8();
        }
        // criaDePara makes the same check, but versaoNFe is evaluated first, as its argument, so
        // the size has to be tested before this call.
        importacao::verificaTamanhoXML(bytes);
        criaDePara(bytes, QStringLiteral("NFE"), importacao::versaoNFe(bytes));
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The file's name goes into the message only in developer mode; a document from the
        // manager has no file to name.
        const QString mensagem = importacao::mensagemErroXML(e, vAtivaModoDesenvolvedor ? QFileInfo(comExtensao(chave)).fileName() : QString());
        // The form the refused document was bound to goes; told once, in its box; the import then stops silently.
        liberaDePara();
        Recusa(mensagem, QStringLiteral("Erro ao importar XML"), ui::MB_ICONERROR, nullptr);
    }

    // The test is by company and key together, so the same key saved under another company does
    // not block this import.
    Q_ConsultaNota->Close();
    Q_ConsultaNota->ParamByName(QStringLiteral("codigo_empresa")).setValue(codEmpresa);
    Q_ConsultaNota->ParamByName(QStringLiteral("chave_acesso_nfe")).setAsString(chave);
    Q_ConsultaNota->Open();
    if (!Q_ConsultaNota->IsEmpty()) {
        liberaDePara();
        recusa(QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\n\r\nDocumento: ") +
                   Q_ConsultaNota->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString() + QStringLiteral("\r\nData de Entrada: ") +
                   Q_ConsultaNota->FieldByName(QStringLiteral("DATA_ENTRADA")).AsString(),
               ui::mtError);
    }
    Q_CNPJDestinatario->Close();
    Q_CNPJDestinatario->ParamByName(QStringLiteral("codigo_empresa")).setValue(codEmpresa);
    Q_CNPJDestinatario->Open();
    // Applied only when the parameter is exactly "1"; with any other value a different recipient
    // is accepted. The comparison is of plain text, so both sides need the same format.
    if (IdentificacaoAmbienteNFe == QLatin1String("1") && cnpjDestinatarioDePara() != texto(*Q_CNPJDestinatario, "CGC")) {
        ui::MessageBox(QStringLiteral("CNPJ do Destinatário da Nota não confere com a Empresa selecionada."), QStringLiteral("Erro"),
                       ui::MB_ICONERROR);
        liberaDePara();
        core::Abort();
    }
    consultas::Consulta fornecedor(QStringLiteral("Q_Fornecedor"), QStringList{
        QStringLiteral("SELECT f.codigo_fornecedor, f.razao_social, f.uf"),
        QStringLiteral("  FROM palun_mat.fornecedor f, palun_ven.entidade e"),
        QStringLiteral(" WHERE f.id_entidade = e.id_entidade AND e.cpf_cnpj = :cnpj"),
    });
    // The supplier is found through the entity that holds the issuer's CNPJ, not by a column of
    // its own. If several rows match, the first one is taken.
    fornecedor.ParamByName(QStringLiteral("cnpj")).setAsString(cnpjEmitenteDePara());
    fornecedor.Open();
    if (fornecedor.IsEmpty()) {
        ui::MessageBox(QStringLiteral("Fornecedor não cadastrado"), QStringLiteral("Importação XML"), ui::MB_ICONINFORMATION);
        liberaDePara();
        core::Abort();
    }
    const double codigoFornecedor = fornecedor.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat();
    // Only one of the two pointers is set, since criaDePara clears both before creating a form;
    // testing each covers all generations.
    if (DePara) DePara->codigo_fornecedor = codigoFornecedor;
    if (DeParaAnterior) DeParaAnterior->codigo_fornecedor = codigoFornecedor;
    mostraDePara(QStringLiteral("NFE"), chave);
}

// Replaces any current mapping form with a new one bound to the text. The form's pointer is stored
// before the XML is loaded, so if loading or ExecutaWS raises, the form can still be found and
// freed by the caller, the next call or the destructor.
void TF_Dados_XML_Novo::criaDePara(const QByteArray& texto, const QString& especie, const QString& versao) {
    liberaDePara();
    importacao::verificaTamanhoXML(texto);
    // A damaged or non-XML file says so, not that its version is unknown.
    if (const QString problema = importacao::problemaTextoXML(texto); !problema.isEmpty()) throw core::Exception(problema);
    switch (formaImportacaoXML(especie, versao)) {
    case TFormaImportacaoXML::NaoSuportada:
        throw core::Exception(QStringLiteral("Versão de XML não suportada! Apenas permitida versão 2.00, 3.10 e 4.00 do layout da NFe!"));
    case TFormaImportacaoXML::Antiga: {
        // The oldest form is told what the earlier chooser held.
        auto* f = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos>(this);
        F_Nota_Entrada_DE_PARA_Produtos = f;
        // The older generations are reached through this common pointer; DePara is kept for the
        // newest form alone.
        DeParaAnterior = f;
        Q_CNPJDestinatario->Close();
        Q_CNPJDestinatario->ParamByName(QStringLiteral("codigo_empresa")).setValue(codEmpresa);
        Q_CNPJDestinatario->Open();
        TContextoDadosXML c;
        c.RGPTIPO = especie == QLatin1String("NFE") ? 0 : 1;
        c.edt_ChaveAcesso = edt_ChaveAcesso->Text().trimmed();
        c.IdHTTP1 = &IdHTTP1;
        c.codEmpresa = codEmpresa;
        // The global qualifier is needed because the parameter texto hides the helper function of
        // the same name.
        c.UfEmpresa = ::texto(*Q_CNPJDestinatario, "UF");
        // The context is handed over before ExecutaWS, so the form already has the company, its
        // state and the HTTP client when it processes the document.
        f->DefineContexto(c);
        if (especie == QLatin1String("NFE")) f->ChaveNFe = c.edt_ChaveAcesso;
        f->XMLDocument1.SetActive(false);
        f->XMLDocument1.LoadFromXML(texto);
        f->ExecutaWS();
        return;
    }
    case TFormaImportacaoXML::V2: {
        auto* f = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(this);
        F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = f;
        DeParaAnterior = f;
        f->XMLDocument1.SetActive(false);
        f->XMLDocument1.LoadFromXML(texto);
        f->ExecutaWS(especie);
        return;
    }
    // The newest form is created after the switch; the other cases have returned or raised by
    // then.
    case TFormaImportacaoXML::V3: break;
    }
    DePara = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(this);
    DePara->XMLDocument1.SetActive(false);
    DePara->XMLDocument1.LoadFromXML(texto);
    DePara->ExecutaWS(especie);
}

// The generations keep this value in different places: the oldest in its context, the other two in
// a field. A dynamic_cast of a null pointer gives null, so with no form at all the result is an
// empty string.
QString TF_Dados_XML_Novo::cnpjDestinatarioDePara() const {
    if (auto* a = dynamic_cast<TF_Nota_Entrada_DE_PARA_Produtos*>(DeParaAnterior)) return a->Contexto().CNPJDestinatario;
    if (auto* v = dynamic_cast<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo*>(DeParaAnterior)) return v->CNPJDestinatario;
    return DePara ? DePara->CNPJDestinatario : QString();
}

QString TF_Dados_XML_Novo::cnpjEmitenteDePara() const {
    // Unlike the recipient's, the issuer's CNPJ is in the older forms' common base, so no cast is
    // needed.
    if (DeParaAnterior) return DeParaAnterior->CNPJEmitente;
    return DePara ? DePara->CNPJEmitente : QString();
}

void TF_Dados_XML_Novo::inicializaDePara(const QStringList& xmlCte, const QString& sEspecie) {
    // The lines are joined with nothing between them. The size is tested here because the version
    // is read before criaDePara makes its own test.
    const QByteArray texto = xmlCte.join(QString()).toUtf8();
    importacao::verificaTamanhoXML(texto);
    criaDePara(texto, sEspecie, retornaVersao(xmlCte, {}));
}

QString TF_Dados_XML_Novo::versaoCTe(const QByteArray& bytes) {
    // The version decides which form to create, so the text is read in a temporary document first
    // and loaded again by the form. The root is checked before the binding is used, and the v200
    // binding serves only to read the versao attribute, whatever its number.
    xml::TXMLDocument documento;
    documento.LoadFromXML(bytes);
    importacao::verificaDocumento(documento, QStringLiteral("cteProc"), false);
    return procCTe_v200::CteProcFromDocument(documento)->Get_Versao();
}

void TF_Dados_XML_Novo::mostraDePara(const QString& especie, const QString& chave) {
    // With no form created there is nothing to show and nothing to free.
    if (!DePara && !DeParaAnterior) return;
    Q_CNPJDestinatario->Close();
    Q_CNPJDestinatario->ParamByName(QStringLiteral("codigo_empresa")).setValue(codEmpresa);
    Q_CNPJDestinatario->Open();
    QPointer<ui::Form> form;
    if (DePara) {
        // A null company becomes 0, as the form's field is a number and cannot hold null.
        DePara->CodigoEmpresa = core::VarIsNull(codEmpresa) ? 0 : core::VarToFloat(codEmpresa);
        DePara->UfEmpresa = texto(*Q_CNPJDestinatario, "UF");
        DePara->nChaveAcesso = chave;
        DePara->nEspecie = especie;
        form = DePara;
    } else {
        // The second generation takes the company, its state and the key from here too.
        if (auto* v = dynamic_cast<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo*>(DeParaAnterior)) {
            v->CodigoEmpresa = core::VarIsNull(codEmpresa) ? 0 : core::VarToFloat(codEmpresa);
            v->UfEmpresa = texto(*Q_CNPJDestinatario, "UF");
            // An empty key, as passed for a CT-e, must not overwrite what the form already holds.
            if (!chave.isEmpty()) v->nChaveAcesso = chave;
        }
        form = DeParaAnterior;
    }
    // Set before ShowModal so that the form is freed even when the modal loop ends with an
    // exception. The form's values are therefore gone once this method returns.
    const auto libera = core::onScopeExit([d = this] { d->liberaDePara(); });
    form->ShowModal();
}

// Each member is cleared before its form is freed, so code that runs during the freeing does not
// find a form being destroyed. Calling this with no form, or twice, does nothing.
void TF_Dados_XML_Novo::liberaDePara() {
    QPointer<ui::Form> anterior = DeParaAnterior;
    DeParaAnterior = nullptr;
    if (anterior) ui::Free(anterior.data());
    if (!DePara) return;
    QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form = DePara;
    DePara = nullptr;
    if (form) ui::Free(form.data());
}

QString TF_Dados_XML_Novo::retornaVersao(const QStringList& sfile, const QString& retorno) {
    // The kind chosen in the dialog decides which argument is read: sfile for a CT-e, retorno for
    // an NF-e.
    if (cte()) {
        xml::TXMLDocument documento;
        documento.LoadFromXML(sfile.join(QString()).toUtf8());
        documento.SetActive(true);
        return procCTe_v200::CteProcFromDocument(documento)->Get_Versao();
    }
    // The versao of infNFe itself: another versao in the text (an embedded event) is not the layout's.
    return importacao::versaoNFe(retorno.toUtf8());
}

void TF_Dados_XML_Novo::verificaRetornoEDoc(const QString& retorno) {
    // The upper-case copy is only for searching, so the case of the reply does not matter; the
    // message is cut from the original text.
    const QString maiusculo = retorno.toUpper();
    if (!maiusculo.contains(QLatin1String("EXCEPTION"))) return;
    if (maiusculo.contains(QLatin1String("ESPDMANNFEHANDLENOTFOUNDEXCEPTION"))) {
        // Shown once, by the caller's box.
        throw core::Exception(kNaoEncontrada);
    }
    QString mensagem = retorno;
    // Drops everything up to the second delimiter. With "|" as delimiter, "Exception|code|Key
    // refused|x" gives "Key refused|x". With a single delimiter the part after it remains, and
    // with none, or with no delimiter configured, the whole reply is raised.
    for (int vez = 0; vez < 2 && !delimitador.isEmpty(); ++vez) {
        const int i = mensagem.indexOf(delimitador);
        if (i >= 0) mensagem = mensagem.mid(i + delimitador.size());
    }
    throw core::Exception(mensagem);
}

// After a folder import: the file goes to the backup folder, deleted from its folder only
// once its copy was written and reads back the same.
void TF_Dados_XML_Novo::moverXML() {
    // Uses the state left by buscaNaPasta and does nothing for other kinds of import. A second
    // call also ends quietly, since the original is no longer there.
    if (!cte() || !pasta() || R.isEmpty()) return;
    const QString original = CaminhoChaveAcesso + QLatin1Char('/') + R;
    if (!QFileInfo::exists(original)) return;
    const QString destino = CaminhoChaveAcessoBackup + QLatin1Char('/') + R;
    // The backup is the file's own bytes, whatever its encoding; the original goes only
    // once the copy reads back the same.
    QFile fonte(original);
    if (!fonte.open(QIODevice::ReadOnly))
        throw core::Exception(QStringLiteral("Não foi possível ler o arquivo %1; o arquivo original foi mantido.").arg(original));
    const QByteArray conteudo = fonte.readAll();
    fonte.close();
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed write
    // does not leave a partial file under the final name or damage an earlier copy. A short write
    // counts as a failure.
    QSaveFile copia(destino);
    if (!copia.open(QIODevice::WriteOnly) || copia.write(conteudo) != conteudo.size() || !copia.commit())
        throw core::Exception(QStringLiteral("Não foi possível gravar a cópia do XML em %1; o arquivo original foi mantido.").arg(destino));
    QFile conferida(destino);
    if (!conferida.open(QIODevice::ReadOnly) || conferida.readAll() != conteudo)
        throw core::Exception(QStringLiteral("A cópia do XML em %1 não confere; o arquivo original foi mantido.").arg(destino));
    conferida.close();
    // If the removal fails, the verified copy stays in the backup folder and the original in its
    // own.
    if (!QFile::remove(original)) throw core::Exception(QStringLiteral("Não foi possível remover o arquivo ") + original);
}
