/*
 * Derives a slip's bar code, typed line and printed number from its title, and resets the title
 * between slips. Codigo turns the due date and amount into numbers, raises if either comes back
 * negative, and joins them with the bank code and free field. The typed line is built from that
 * code, and its formatted form only cuts the result into groups, so an exception from Codigo
 * reaches all three.
 */
#include "platform/cobranca/Titulo.h"

#include "platform/cobranca/CodigoBarra.h"
#include "platform/core/Exceptions.h"

namespace cobranca {

namespace {

// The value in whole cents, ties away from zero; -1 when it is not a slip's value.
qint64 centavos(Moeda valor) {
    // Rounding comes before the zero test, so 0.004 becomes zero and gives -1.
    core::decimal::roundAt(valor, 2, core::decimal::RoundMode::HalfAway);
    if (valor.negative || valor.isZero()) return -1;
    const std::string inteiro = valor.integerDigits();
    std::string fracao = valor.fractionDigits();
    // Pads or cuts to two places: 12.5 has the fraction "5", which becomes "50" and gives 1250.
    fracao.resize(2, '0');
    // Eight integer digits plus two decimals fill ten digits, and the limit also keeps stoll
    // within range.
    if (inteiro.size() > 8) return -1;
    const qint64 c = std::stoll((inteiro.empty() ? std::string("0") : inteiro) + fracao);
    return c <= 9'999'999'999LL ? c : -1;
}

}  // namespace

// Ties go to the even fourth decimal: 1.00005 gives 1 and 1.00015 gives 1.0002.
Moeda MoedaDe(double valor) {
    Moeda m = core::decimal::fromDouble(valor);
    core::decimal::roundAt(m, 4, core::decimal::RoundMode::HalfEven);
    return m;
}

void TgbTitulo::Limpa() {
    LocalPagamento.clear();
    DataVencimento = DataDocumento = DataDesconto = DataAbatimento = QDate();
    DataJuliana.clear();
    DataProcessamento = QDateTime();
    Parcela.clear();
    TipoIdentificadorBoleto.clear();
    CobrancaRegistrada = true;
    NumeroDocumento.clear();
    NossoNumero.clear();
    Carteira.clear();
    ValorDocumento = ValorDesconto = ValorAbatimento = ValorMoraJuros = ValorDescontoAbatimento = Moeda();
    EspecieDocumento = edDuplicataMercantil;
    AceiteDocumento = adNao;
    ImprimeComprovanteEntrega = aNao;
    GeraObsevacaoPadraoVariaveis = 0;
    Instrucoes.clear();
    // Assigning fresh objects restores the defaults declared in the structs, such as
    // tiPessoaJuridica, not just empty strings.
    Cedente = TgbCedente();
    Sacado = TgbSacado();
    SacadoAvalista = TgbSacadoAvalista();
}

QString TgbCodigoBarra::Codigo() const {
    const int fator = FatorVencimento(titulo_.DataVencimento);
    const qint64 valor = centavos(titulo_.ValorDocumento);
    if (fator < 0 || valor < 0)
        throw core::Exception(
            QStringLiteral("Título %1: vencimento ou valor inválido para boleto.").arg(titulo_.NumeroDocumento));
    return MontaCodigoBarras(CodigoBancoTitulo(titulo_), fator, valor, CampoLivre(titulo_));
}

QString TgbCodigoBarra::LinhaDigitavel() const { return LinhaDigitavelDoCodigo(Codigo()); }

QString TgbCodigoBarra::LinhaDigitavelFormatada() const {
    const QString l = LinhaDigitavel();
    // The cuts are 5.5, 5.6, 5.6, 1 and 14 digits, 47 in all.
    return l.left(5) + QLatin1Char('.') + l.mid(5, 5) + QLatin1Char(' ') + l.mid(10, 5) + QLatin1Char('.') +
           l.mid(15, 6) + QLatin1Char(' ') + l.mid(21, 5) + QLatin1Char('.') + l.mid(26, 6) + QLatin1Char(' ') +
           l.mid(32, 1) + QLatin1Char(' ') + l.mid(33);
}

// The namespace qualifier is needed: the bare name would find this member, which takes no
// argument.
QString TgbCodigoBarra::NossoNumeroImpresso() const { return cobranca::NossoNumeroImpresso(titulo_); }

}  // namespace cobranca
