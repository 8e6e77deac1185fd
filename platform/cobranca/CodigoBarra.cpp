#include "platform/cobranca/CodigoBarra.h"

#include "platform/cobranca/Titulo.h"
#include "platform/core/DigitosModulo.h"
#include "platform/core/Exceptions.h"

namespace cobranca {

namespace {

const QDate kBaseFator(1997, 10, 7);
const QDate kReinicioFator(2025, 2, 22);

int somaPesos(const QString& numero, int pesoMaximo) { return core::SomaPesosModulo11(numero, pesoMaximo); }

[[noreturn]] void nossoNumeroInvalido(const QString& banco, const QString& valor) {
    throw core::Exception(QStringLiteral("Nosso número inválido para o banco %1: %2").arg(banco, valor));
}

[[noreturn]] void contaInvalida(const QString& banco) {
    throw core::Exception(QStringLiteral("Agência, conta ou carteira inválida para o banco %1.").arg(banco));
}

// A numeric field of the account, zero-filled to its width; refused when it does not fit.
QString campoConta(const QString& banco, const QString& valor, int largura) {
    const QString v = valor.trimmed();
    if (!core::SoDigitos(v) || v.size() > largura) contaInvalida(banco);
    return v.rightJustified(largura, QLatin1Char('0'));
}

QString nossoNumero(const QString& banco, const QString& valor, int largura) {
    const QString v = valor.trimmed();
    if (!core::SoDigitos(v) || v.size() > largura) nossoNumeroInvalido(banco, valor);
    return v.rightJustified(largura, QLatin1Char('0'));
}

// Banco do Brasil, 7-digit agreement: the 17-digit number is agreement + 10-digit sequence.
QString nossoNumeroBB(const TgbTitulo& t) {
    const QString nn = t.NossoNumero.trimmed();
    if (core::SoDigitos(nn) && nn.size() == 17) return nn;
    const QString sequencia = nossoNumero(QStringLiteral("001"), nn, 10);
    const QString convenio = t.Cedente.CodigoConvenio.trimmed();
    if (!core::SoDigitos(convenio) || convenio.size() != 7) nossoNumeroInvalido(QStringLiteral("001"), t.NossoNumero);
    return convenio + sequencia;
}

struct Itau {
    QString carteira, nn, agencia, conta;
};

Itau camposItau(const TgbTitulo& t) {
    const QString b = QStringLiteral("341");
    const auto& c = t.Cedente.ContaBancaria;
    return {campoConta(b, t.Carteira, 3), nossoNumero(b, t.NossoNumero, 8), campoConta(b, c.CodigoAgencia, 4),
            campoConta(b, c.NumeroConta, 5)};
}

// The wallets whose nosso-número digit leaves agency and account out.
bool carteiraItauSemConta(const QString& carteira) {
    static const QStringList especiais{"126", "131", "146", "150", "168"};
    return especiais.contains(carteira);
}

int dacItau(const Itau& i) {
    return DigitoModulo10(carteiraItauSemConta(i.carteira) ? i.carteira + i.nn
                                                          : i.agencia + i.conta + i.carteira + i.nn);
}

}  // namespace

int FatorVencimento(const QDate& vencimento) {
    if (!vencimento.isValid()) return -1;
    const qint64 dias = kBaseFator.daysTo(vencimento);
    if (vencimento < kReinicioFator) return dias >= 1000 ? int(dias) : -1;
    const qint64 ciclo = kReinicioFator.daysTo(vencimento);
    return ciclo < 9000 ? int(1000 + ciclo) : -1;
}

int DigitoModulo10(const QString& numero) { return core::DigitoModulo10(numero); }

int DigitoGeralCodigoBarras(const QString& codigo43) {
    const int d = 11 - somaPesos(codigo43, 9) % 11;
    return d == 0 || d == 10 || d == 11 ? 1 : d;
}

QString MontaCodigoBarras(const QString& banco, int fator, qint64 centavos, const QString& campoLivre) {
    const QString resto = QString::number(fator).rightJustified(4, QLatin1Char('0')) +
                          QString::number(centavos).rightJustified(10, QLatin1Char('0')) + campoLivre;
    const QString inicio = banco + QLatin1Char('9');
    return inicio + QString::number(DigitoGeralCodigoBarras(inicio + resto)) + resto;
}

QString LinhaDigitavelDoCodigo(const QString& c) {
    const QString livre = c.mid(19, 25);
    const QString campo1 = c.left(4) + livre.left(5);
    const QString campo2 = livre.mid(5, 10);
    const QString campo3 = livre.mid(15, 10);
    return campo1 + QString::number(DigitoModulo10(campo1)) + campo2 + QString::number(DigitoModulo10(campo2)) +
           campo3 + QString::number(DigitoModulo10(campo3)) + c.mid(4, 1) + c.mid(5, 14);
}

QString CodigoBancoTitulo(const TgbTitulo& titulo) {
    return titulo.Cedente.ContaBancaria.Banco.Codigo.trimmed().rightJustified(3, QLatin1Char('0'));
}

QString DigitoNossoNumeroBradesco(const QString& carteiraNossoNumero) {
    const int r = somaPesos(carteiraNossoNumero, 7) % 11;
    if (r == 0) return QStringLiteral("0");
    if (r == 1) return QStringLiteral("P");
    return QString::number(11 - r);
}

QString CampoLivre(const TgbTitulo& t) {
    const QString banco = CodigoBancoTitulo(t);
    const auto& conta = t.Cedente.ContaBancaria;
    if (banco == QLatin1String("001"))
        return QStringLiteral("000000") + nossoNumeroBB(t) + campoConta(banco, t.Carteira, 2);
    if (banco == QLatin1String("237"))
        return campoConta(banco, conta.CodigoAgencia, 4) + campoConta(banco, t.Carteira, 2) +
               nossoNumero(banco, t.NossoNumero, 11) + campoConta(banco, conta.NumeroConta, 7) + QLatin1Char('0');
    if (banco == QLatin1String("341")) {
        const Itau i = camposItau(t);
        return i.carteira + i.nn + QString::number(dacItau(i)) + i.agencia + i.conta +
               QString::number(DigitoModulo10(i.agencia + i.conta)) + QStringLiteral("000");
    }
    throw core::Exception(QStringLiteral("Banco %1 não suportado pelo gerador de boletos.").arg(banco));
}

QString NossoNumeroImpresso(const TgbTitulo& t) {
    const QString banco = CodigoBancoTitulo(t);
    if (banco == QLatin1String("001")) return nossoNumeroBB(t);
    if (banco == QLatin1String("237")) {
        const QString carteira = campoConta(banco, t.Carteira, 2);
        const QString nn = nossoNumero(banco, t.NossoNumero, 11);
        return carteira + QLatin1Char('/') + nn + QLatin1Char('-') + DigitoNossoNumeroBradesco(carteira + nn);
    }
    if (banco == QLatin1String("341")) {
        const Itau i = camposItau(t);
        return i.carteira + QLatin1Char('/') + i.nn + QLatin1Char('-') + QString::number(dacItau(i));
    }
    throw core::Exception(QStringLiteral("Banco %1 não suportado pelo gerador de boletos.").arg(banco));
}

}  // namespace cobranca
