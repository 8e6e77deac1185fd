#pragma once
// The bank-slip form: never shown, it turns the receivable titles the document manager selected
// into slips. Holds the slip object of the run, the queries a slip is filled from, the filling of
// a title's slip and the placeholders of the bank's or account's slip text.
#include "frame/forms/C_Filter.h"
#include "platform/cobranca/CobreBemX.h"
#include "platform/cobranca/Titulo.h"
#include "platform/core/Variant.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <utility>

// The wallet a slip prints, by the wallet text of the collection, the bank and its registration,
// from the current row of the selection.
QString CarteiraDoBoleto(const db::Query& q, const QString& metodo);

enum class TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

class TF_eDocImpressaoBoleto : public TFilter {
public:
    explicit TF_eDocImpressaoBoleto(QWidget* owner = nullptr);
    ~TF_eDocImpressaoBoleto() override;

    // Set by the caller before the run.
    double Empresa = 0;
    int EnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir; }
    void setEnviaBoletoApenasSeNaoExistir(int valor) { FEnviaBoletoApenasSeNaoExistir = valor; }
    int Imprimir = 1;
    int Faturamento = 0;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    double ID_SERASA_PEFIN_ITEM = 0;
    bool VDivergenciaHomologacao = false;
    // The current title's agency data and raw slip text, prepared by the filling.
    QString V_DadosAgenciaBoleto, V_PostoAgencia, V_ObservacaoBoleto;

    ui::SpeedButton* b_Sair;
    ui::SpeedButton* B_ImpressaoLaser;

    db::Query Q_Impressao_Boleto_Laser{QStringLiteral("Q_Impressao_Boleto_Laser")};
    db::Query Q_Impressao_Boleto_Avulsa_Laser{QStringLiteral("Q_Impressao_Boleto_Avulsa_Laser")};
    db::Query Q_AgenciaBoleto{QStringLiteral("Q_AgenciaBoleto")};
    db::Query Q_Observacao_Banco{QStringLiteral("Q_Observacao_Banco")};
    db::Query Q_DadosCedente{QStringLiteral("Q_DadosCedente")};
    db::Query Q_Parametros{QStringLiteral("Q_Parametros")};
    db::Query Q_ParametrosFinanceiro{QStringLiteral("Q_ParametrosFinanceiro")};

    // The trade bill of the invoices in key 8 of the key list: one page per title, two copies.
    db::Query Q_Duplicata{QStringLiteral("Q_Duplicata")};
    db::DataSource DS_Duplicata{QStringLiteral("DS_Duplicata"), &Q_Duplicata};
    report::Report ppRpDuplicata{QStringLiteral("ppRpDuplicata")};

    // The run's one slip object: a title keeps what it does not set from the previous one.
    cobranca::TgbTitulo gbBoleto;

    // Working state of the run.
    QString Metodo_Faturamento, Calculo_Mora, Calculo_Multa;
    QString NumeroBoletoTitulo;
    double Seq_Titulo = 0;
    QString Codigo_Banco;
    core::Variant Banco_Correspondente, conta_correspondente;
    int ObservacaoValorAbatimento = 0;
    int ObservacaoDiasProtesto = 0;
    QString sql_boleto_laser, sql_boleto_avulso;

    // What a filled slip hands back for storing.
    struct TConteudoBoleto {
        QString LinhaDigitavel;
        QString LocalPagamento;           // at most 70 characters
        QStringList LinhasInstrucao;      // always eight, each at most 70 characters
    };

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void b_SairClick(QObject* Sender);
    // The hidden direct print: every title of the invoices in key 9 numbered and printed (or
    // previewed when Imprimir is 0), nothing stored, sent or merged.
    void B_ImpressaoLaserClick(QObject* Sender);

    // The run of the document manager's selection (keys 9 and 10 of the key list); its result
    // is left in ResultadoGeracao.
    void GerenciarGeracaoBoleto(TOperacaoBoleto operacao, bool Enviar, bool SomenteLinhaDigitavel);
    bool ResultadoGeracao = false;
    // Why the run's slips were not opened or printed at its end (which file, what failed); empty
    // when they were or when the run stopped for another reason.
    QString FalhaImpressao;
    // The result is that of the last title handled, or of the merged print when it runs.
    bool GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor, const QDate& DataBase,
                     const QString& Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel);
    // The newest stored slip of the title written to the private folder; '' when none or on error.
    QString carregarBoleto(double SequencialTitulo);
    bool ExisteBoletoGerado(double SequencialTitulo);
    // A new bank number for the current selection row's title, from the server.
    QString GeraNossoNumero();
    bool GravaBoletoGerado(const QString& Caminho, const QString& Origem, const QStringList& LinhasImpressas,
                           const QString& LocalPagamento, const QStringList& LinhasInstrucao, const QString& LinhaDigitavel,
                           const QString& Justificativa, double Valor, double SequencialTitulo);
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    bool ImprimeBoletosGerados(const QStringList& Boletos);

    // The slip e-mail of one title, queued as a notification; Caminho '' loads the stored slip.
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar);
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);
    // The entity's financial addresses joined by ";"; '' when it has none.
    QString BuscaEmailsEntidade(const core::Variant& IdEntidade);
    db::Query qryDadosEmail{QStringLiteral("qryDadosEmail")};
    db::Query qryEntidade{QStringLiteral("qryEntidade")};

    // The current title printed through the CobreBemX component: a new account object, its
    // settings and the title's one document.
    void ImprimeBoletoCobreBemX();
    void ConfiguraContaCobreBemX();
    void ConfiguraDocumentoCobreBemX();
    // The bank's own receipt layout for the component; '' when it has none.
    QString BuscaHTMLBoletoBanco(const core::Variant& CodigoBanco);
    std::unique_ptr<cobranca::IContaCobreBemX> CobreBemX;

    // The company's parameters and the cedente data, from the first title of the run.
    void AbreDadosEmpresa(const core::Variant& CodigoEmpresa, const core::Variant& EmpresaLocal);
    // Fills gbBoleto from the current row of Q_Impressao_Boleto_Laser (its accounts' agency data
    // read on the way) and returns the typed line, the payment place and the instruction lines.
    // A bank the slip object cannot draw raises when the typed line is read, after the filling.
    // The direct print fills it the older way: every bank's plain cedente code, no beneficiary
    // name, agency data text, METODO_B lines or instruction lines, the protest line of METODO_E
    // also before the payment-order line.
    enum class TPreenchimento { Geracao, ImpressaoDireta };
    TConteudoBoleto preencheBoleto(int OpcaoValor, TPreenchimento Modo = TPreenchimento::Geracao);
    static QString FormataCNPJAvalista(const QString& Texto);
    // The eight instruction lines cut from a slip text: each up to and including its full stop.
    static QStringList CortaLinhasInstrucao(const QString& Texto);

    // The slip text's placeholders with the current title's values, in their order; each step
    // leaves the text as it is when its lookup or conversion fails.
    QString SubstituiVariaveis(const QString& Texto, double SequencialTitulo, int GerarObsPadrao, int OpcaoValor);
    QString SubstituiNumeroNota(const QString& Texto, double SequencialTitulo);
    QString SubstituiNumeroPedido(const QString& Texto, double SequencialTitulo);
    QString SubstituiCodigoCliente(const QString& Texto, double SequencialTitulo);
    QString SubstituiValorAbatimento(const QString& Texto, int GerarObsPadrao, int OpcaoValor);
    QString SubstituiValorMulta(const QString& Texto);
    QString SubstituiDiasProtesto(const QString& Texto, int GerarObsPadrao);
    QString SubstituiMulta(const QString& Texto);
    QString SubstituiMoraDiaria(const QString& Texto);
    QString SubstituiDesconto(const QString& Texto);
    QString SubstituiDataDesconto(const QString& Texto);
    QString SubstituiDataProtesto(const QString& Texto);

private:
    void MontaDuplicata();
    void MontaSelecoes();
    // A refusal of the run: the error box and a silent abort, or the text raised when the run
    // comes from the receivable-title screen.
    [[noreturn]] void Recusa(const QString& Mensagem);
    // Opens the selection of the run with its blocks, order and parameters.
    void AbreSelecao(const QString& Texto, const QString& Bloco, const QString& Ordem, const core::Variant& DataBase, int OpcaoValor);
    // Checks the bank and account of every title before any is generated; titles with a supplier
    // authorisation are exempt unless TodosOsTitulos.
    void VerificaBancoConta(bool TodosOsTitulos);
    // Why the current title cannot get a new slip ('' when it can).
    QString RecusaDoTitulo() const;
    void VerificaTitulosAGerar(bool regerar);
    // A run stopped after storing slips says which ones were stored and not printed.
    void AvisaGravadosNaoImpressos(const QStringList& Gravados, const QString& Erro);
    // The agency data of the current title's default and correspondent accounts.
    void AbreAgenciaBoleto();
    // A new nosso número for the current title with its range check; a CobreBemX account's
    // title is printed through the component then (true).
    bool NumeraTitulo();
    // The placeholder by the first column of the title's lookup, '' when it finds no row.
    QString substituiConsulta(const QString& Texto, const QString& Marca, const QString& Sql, double SequencialTitulo);
    // Each placeholder by the selection column it takes, as "####0.00".
    QString substituiValores(const QString& Texto, std::initializer_list<std::pair<const char*, const char*>> marcas);

    int FEnviaBoletoApenasSeNaoExistir = 0;
};

extern bool AvisoEmailExibido;
