#pragma once
// The XML chooser: a supplier NF-e fetched from the document manager by its access key, a
// CT-e from a file, or a CT-e found by its key in a folder (moved to a backup folder after
// the import), routed by its layout version to the import form of that layout.
#include "edoc/ManagerEDoc.h"
#include "frame/forms/C_Form5.h"
#include "platform/core/Variant.h"

#include <QStringList>

#include <memory>

namespace db {
class Query;
}
namespace ui {
class Edit;
class Label;
class RadioGroup;
}  // namespace ui
class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
class TF_DE_PARA_Produtos_Anterior;

// Which import form takes a layout version: the older form (NF-e 2.00, CT-e 1.04), the
// second generation (NF-e 3.10, other CT-e versions), the current one (NF-e 4.00, CT-e 3.00
// and 4.00), or none (NF-e versions not named).
enum class TFormaImportacaoXML { Antiga, V2, V3, NaoSuportada };
TFormaImportacaoXML formaImportacaoXML(const QString& especie, const QString& versao);

class TF_Dados_XML_Novo : public TF_Single_Form5 {
public:
    explicit TF_Dados_XML_Novo(QWidget* owner = nullptr);
    ~TF_Dados_XML_Novo() override;

    ui::RadioGroup *RGPTIPO, *RGTipoImportacao;
    ui::Label *lblComando, *lblChaveAcesso, *lblCaminhoBackup;
    ui::Edit *edt_ChaveAcesso, *edtChaveAcesso, *edtCaminhoBackup;
    ui::SpeedButton *b_arquivo, *btnImportacaoPasta, *btnCaminhoBackup, *B_Importa;
    ui::MenuItem* Importar1;
    std::unique_ptr<db::Query> Q_ParametrosEDoc, Q_ConsultaNota, Q_CNPJDestinatario;
    edoc::ClienteManager IdHTTP1;

    core::Variant codEmpresa;
    bool FNotaEntradaNovo = false;
    QString ServerURL, delimitador;
    QString CaminhoChaveAcesso, CaminhoChaveAcessoBackup;
    QString R;          // the file found in the folder
    QStringList sXML;   // its text
    bool vAtivaModoDesenvolvedor = false;
    QString Erro, MsgErro, CNPJDestinatario;
    QString IdentificacaoAmbienteNFe;

    void ImportaXML(QObject* Sender, const core::Variant& CodigoEmpresa);
    void moverXML();
    void inicializaDePara(const QStringList& sXML, const QString& sEspecie);
    QString retornaVersao(const QStringList& sfile, const QString& retorno);
    void verificaRetornoEDoc(const QString& retorno);
    static void salvarRegistro(const QString& dir, const QString& campo);
    static QString carregarRegistro(const QString& campo);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void RGPTIPOClick(QObject* Sender);
    void RGTipoImportacaoClick(QObject* Sender);
    void b_arquivoClick(QObject* Sender);
    void btnImportacaoPastaClick(QObject* Sender);
    void btnCaminhoBackupClick(QObject* Sender);
    void edt_ChaveAcessoExit(QObject* Sender);
    void edtCaminhoBackupExit(QObject* Sender);
    void B_ImportaClick(QObject* Sender);

    // The import form of the import running (shown modally, then released).
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* DePara = nullptr;
    // The form of an older layout (NF-e 3.10 and 2.00, CT-e 2.00 and 1.04), instead.
    TF_DE_PARA_Produtos_Anterior* DeParaAnterior = nullptr;

private:
    bool cte() const;
    bool pasta() const;
    void ajustaControles();
    void ajustaChaveAcesso();
    void importaNFe(const QString& chave);
    void buscaNaPasta();
    // Creates the current import form for the document, or refuses a layout without one.
    void criaDePara(const QByteArray& bytes, const QString& especie, const QString& versao);
    // The layout version of a CT-e's bytes (its cteProc's versao).
    QString versaoCTe(const QByteArray& bytes);
    QByteArray bytesPasta_;  // the bytes of the file found in the folder, as they are
    void mostraDePara(const QString& especie, const QString& chave);
    void liberaDePara();
    // What the checks read of whichever form was created.
    QString cnpjDestinatarioDePara() const;
    QString cnpjEmitenteDePara() const;
};
