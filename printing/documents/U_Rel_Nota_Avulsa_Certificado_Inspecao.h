#pragma once
// The print parameters of a sanitary certificate or an animal-product transit guide for one
// sales note. The client's print routine, registered under the name the configuration holds,
// prints the form through this dialog: its inputs, the note's products (Q_Relatorio), the report
// object, the running totals and the totals blocks at the form's foot.
//
// The sales note and the firm printed under "IMPRIME_DADOS_CERTIFICADO" are the caller's: the
// document manager sets them from its selected invoice before showing the dialog.
#include "frame/forms/U_Print_Form.h"
#include "platform/core/DateTime.h"

#include <QString>

#include <optional>

namespace db {
class Query;
}
namespace dotmatrix {
class TRDprint;
}
namespace ui {
class Edit;
class Label;
class MaskEdit;
class Memo;
class RadioGroup;
class SpinEdit;
}  // namespace ui

class TF_Rel_Nota_Avulsa_Certificado_Inspecao : public TF_Print_Form {
public:
    explicit TF_Rel_Nota_Avulsa_Certificado_Inspecao(QWidget* owner = nullptr);
    ~TF_Rel_Nota_Avulsa_Certificado_Inspecao() override;

    ui::RadioGroup* rgTipoDocumento;  // 0 "Guia Trânsito", 1 "Certificado Sanitário"
    ui::Edit *edSerie, *edGrau1, *edGrau2, *edNumeroLacre, *edMeioTransporte, *edPlaca, *edtEstabelecimentoOrigem, *EdtSif;
    ui::SpinEdit* edVias;
    ui::MaskEdit* AdrockDateTimeEdit3;  // seal time, hh:mm
    ui::Memo* Memo1;
    ui::Label* LblSIF;
    dotmatrix::TRDprint* RDprint1;
    db::Query *Q_Relatorio, *Q_Parametro_Impressao, *Q_Verifica_Imprime_Dados;

    // The sales note and the invoice's firm, set by the caller.
    double SequencialNotaSaida = 0;
    double NotaSaida = 0;
    int EmpresaNota = 0;
    QString CidadeFirma, NomeFirma;

    // For the print routine.
    int LinIni = 0, Lin = 0, Col = 0;
    double Total_Quantidade = 0, Total_Peso = 0, Total_Formulario_Qtde = 0, Total_Formulario_Peso = 0;
    QString Consignatario_Ini, Consignatario_Fim, Destino_Ini, Destino_Fim;
    bool ImprimeDiversos = false, ChecouDiversos = false;
    int layout_comestivel = 0;

    void FormShow(QObject* Sender) override;
    void B_VisualizaClick(QObject* Sender) override;

    void VerificaDiversos();
    static QString RemoveChar(const QString& Line);
    int VerificaProdutoComestivelNaoComestivel();

    void ImprimeTotaisCertificadoSanitario();
    void ImprimeTotaisCertificadoSanitarioQuendaria();
    void ImprimeTotaisGuiaTransitoQuendaria();
    void ImprimeTotaisGuiaTransitoXimbela();
    void ImprimeTotaisGuiaTransitoXimbelaRubenca();
    void ImprimeTotaisGuiaTransitoSoltarema();

    // The SQL of the products query (Ximbela's with the product's inspection code).
    static QString sqlRelatorio(bool ximbela);
    // The page of the form of a routine name, for a guide (guia) or a certificate.
    void defineFormulario(const QString& rotina, bool guia);

private:
    void ExecutaImpressaoCertificado();
    void ExecutaImpressaoGuiaTransito();
    void executa(const QString& coluna, const QString& mensagem);
    // The texts the totals blocks share.
    QString texto(const char* campo) const;
    void imp(int linha, int coluna, const QString& t);
    // Day, month's name and year of the date (today's on the server when none), in the normal set.
    void impData(int linha, int dia, int mes, int ano, bool anoCurto = false, std::optional<core::TDateTime> data = std::nullopt);
    // The issuing company's city right-aligned to 24 and a comma, in the normal set.
    void impCidade(int linha, int coluna);
    QString consignatario() const;
    QString transporte(bool dados) const;
    bool imprimeDados() const;
};

extern TF_Rel_Nota_Avulsa_Certificado_Inspecao* F_Rel_Nota_Avulsa_Certificado_Inspecao;

// A client's certificate or guide routine: it receives the variable that holds the dialog.
using RotinaCertificado = void (*)(TF_Rel_Nota_Avulsa_Certificado_Inspecao*& dialogo);
// Routines are found by name here only; a name from the configuration never reaches the loader.
void registraRotinaCertificado(const QString& nome, RotinaCertificado rotina);
void removeRotinaCertificado(const QString& nome);
RotinaCertificado rotinaCertificado(const QString& nome);
