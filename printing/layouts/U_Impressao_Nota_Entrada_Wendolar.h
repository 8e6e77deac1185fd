#pragma once
// What the customer's numbered forms share (Wendolar, Wendolar novo, Pelvantor): the header
// query by the caller's customer, the items query, the numbering of the first print under the
// sequence's exclusive lock and the items carried from form to form.
#include "printing/layouts/Layouts.h"

#include <functional>
#include <optional>

namespace impressao {

// The rural property whose address and registration stand for the customer's.
struct PropriedadeRural {
    double id = 0;
    QString endereco, bairro, inscricao, cnpj, cidade, cep, uf;
};
// The property chosen in the caller's print options; none when nothing was chosen or it is not found.
std::optional<PropriedadeRural> propriedadeEscolhida(QObject* AOwner, const QString& programa);

// tagged: with the program tag "/*PRG# 1688*/"; pelvantor: the carrier of the caller's row
// stands in for a missing one and its state registration is read.
QString sqlCabecalhoCliente(bool tagged, bool propriedade, bool pelvantor);
QString sqlItensCliente(bool tagged, bool ipi);

// The statements of the numbering, as every workstation runs them.
QString sqlTravaSequencia();
QString sqlProximaNota(bool tagged);
QString sqlGravaNumero(bool tagged, bool propriedade);
// No document number ends in "000000".
double proximoNumero(double lido);
// The number as printed: without decimals, its last six characters when longer.
QString textoDoNumero(double numero);

// The first print's numbering, in one transaction of Data_Base: the lock and the next number of
// the company are taken before the page is filled (a company without a sequence row is refused
// with a message); only once the job reached the output does confirma set the number on the
// header row's cached edit and write the sequence, the invoice (marked 'I', with the property when
// there is one) and the invoice's stock-ledger rows, and commit. A numbering not confirmed (the
// queue refused the job, the preview was closed without printing, an error while filling) is
// rolled back: no number is spent on a form that was not printed.
class NumeracaoDaNota {
public:
    NumeracaoDaNota(QObject* AOwner, const db::DataSet& cabecalho, bool tagged, std::optional<PropriedadeRural> propriedade);
    ~NumeracaoDaNota();
    NumeracaoDaNota(const NumeracaoDaNota&) = delete;
    NumeracaoDaNota& operator=(const NumeracaoDaNota&) = delete;
    double numero() const { return numero_; }
    // On failure the transaction is rolled back, the cached edit cancelled and the error passed on.
    void confirma();

private:
    QObject* dono_;
    bool tagged_;
    std::optional<PropriedadeRural> propriedade_;
    double sequencial_ = 0, empresa_ = 0, numero_ = 0;
    bool confirmada_ = false;
};

// How the items run over the forms.
struct Transporte {
    int linhaInicial;    // the row before the first item of the first form
    int linhaContinua;   // the same on a continued form
    int capacidade;      // item lines of a form, one less once a "DE TRANSPORTE" line was printed
    int umaFolha;        // an invoice of up to this many items never breaks
    bool quebraAposUltimo;  // a form filled by the last item is closed too (the notes go on the next)
    int colunaDe, colunaA;  // "DE TRANSPORTE" and "A TRANSPORTAR"
};

// The items with the carried lines. linhaItem places one item; quebra closes a full form and
// opens the next with its header. Answers the last row used.
int imprimeItensTransportados(dotmatrix::TRDprint& rd, db::DataSet& itens, int quantidade, const Transporte& t,
                              const std::function<void(int linha)>& linhaItem, const std::function<void()>& quebra);

// The invoice's items counted by walking them, then back to the first.
int contaLinhas(db::DataSet& q);

// Rate masks of these forms: "0%", or "###%" when the rate is null; right-aligned.
QString aliquotaPercentual(const db::Field& f, int largura);

}  // namespace impressao
