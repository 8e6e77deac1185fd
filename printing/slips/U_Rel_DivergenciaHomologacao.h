#pragma once
// The homologation check of a slip configuration (collection species and account). While the
// account is in homologation every slip rewrites the scrambled key of the values in force; once
// homologated, each value that differs from the key becomes a divergence row, which the report
// form lists. The divergence rows belong to the session that checked: two workstations checking
// at once never clear, count or list each other's rows.
#include "frame/forms/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <QString>
#include <QStringList>

class TF_eDocImpressaoBoleto;
namespace report {
class Image;
class Label;
}

struct THomologacaoBoleto {
    double Id_homologacao_boleto = 0;
    QString Homologado;
    QString Chave_boleto;
    QString Data_chave_boleto, Usuario_chave_boleto, Versao_chave_boleto, Descricao_conta;
    double Sequencial_titulo_receber = 0, Id_especie_cobranca = 0, sequencial_conta_corrente = 0;
};

// The check in progress; cleared at the start and at the end of every check.
extern THomologacaoBoleto HomologacaoBoletoAtual;

// Checks the slip of the current row of the form's selection; database errors reach the caller.
void VerificaHomologacaoBoleto(TF_eDocImpressaoBoleto& form);
// True when this session's last check left divergence rows.
bool ExisteDivergenciaHomologacao();

// The key text of layout version 1: 53 values joined by "|", the agency data holding six.
QString MontaChaveHomologacao(TF_eDocImpressaoBoleto& form);
bool CarregaHomologacaoBoleto(double Especie, double Conta);
void LimpaHomologacaoBoleto();
void LimpaDivergenciaHomologacao();
void ComparaChaveHomologacao(const QString& ChaveAtual);
void GravaChaveHomologacao(const QString& ChaveCifrada);
void ComparaCamposHomologacao(const QStringList& Antigo, const QStringList& Novo);
void GravaDivergenciaHomologacao(const QString& Campo, const QString& Antigo, const QString& Novo);
// The label of each of the key's 58 positions (1-based).
QString RotuloHomologacao(int Posicao);

class TF_Rel_DivergenciaHomologacao : public TFilter {
public:
    explicit TF_Rel_DivergenciaHomologacao(QWidget* owner = nullptr);

    db::Query Q_DivergenciaHomologacaoBoleto{QStringLiteral("Q_DivergenciaHomologacaoBoleto")};
    db::DataSource DS_DivergenciaHomologacaoBoleto{QStringLiteral("DS_DivergenciaHomologacaoBoleto"),
                                                   &Q_DivergenciaHomologacaoBoleto};
    report::Report ppR_DivergenciaHomologacao{QStringLiteral("ppR_DivergenciaHomologacao")};
    report::Image* ppLogoEmpresa = nullptr;
    report::Label* ppLbl_TituRelatorio = nullptr;
    report::Label* ppabl_USUARIO = nullptr;

    // Previews this session's divergence rows.
    void Pr_ImprimeDivergenciaHomologacao();
    void ppR_DivergenciaHomologacaoBeforePrint();

private:
    void MontaRelatorio();
    bool logoCarregado_ = false;
};
