/*
 * Validates CPF and CNPJ numbers by recomputing their two check digits, and checks or rebuilds
 * 44-digit access keys. The tax numbers are first reduced to a vector of digit values, while a key
 * must already be bare digits because its positions are read directly. The key's weighted sum
 * comes from SomaPesosModulo11.
 */
#include "platform/core/DocumentoFiscal.h"

#include "platform/core/DigitosModulo.h"

#include <vector>

namespace core {

namespace {

std::vector<int> digitos(const QString& texto) {
    std::vector<int> d;
    for (const QChar c : texto)
        if (c.isDigit()) d.push_back(c.digitValue());
    return d;
}

bool repetido(const std::vector<int>& d) {
    // An empty vector would also count as repeated; the callers test the length first.
    for (int x : d)
        if (x != d.front()) return false;
    return true;
}

// Modulo 11 of the first n digits against the weights; a remainder below 2 gives 0.
int digito(const std::vector<int>& d, size_t n, const std::vector<int>& pesos) {
    int soma = 0;
    for (size_t i = 0; i < n; ++i) soma += d[i] * pesos[i];
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

}  // namespace

bool CpfValido(const QString& cpf) {
    const std::vector<int> d = digitos(cpf);
    if (d.size() != 11 || repetido(d)) return false;
    // p2 has one weight more than p1, because the second check digit also covers the first.
    std::vector<int> p1, p2;
    for (int i = 10; i >= 2; --i) p1.push_back(i);
    for (int i = 11; i >= 2; --i) p2.push_back(i);
    return digito(d, 9, p1) == d[9] && digito(d, 10, p2) == d[10];
}

bool CnpjValido(const QString& cnpj) {
    const std::vector<int> d = digitos(cnpj);
    if (d.size() != 14 || repetido(d)) return false;
    const std::vector<int> p1{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const std::vector<int> p2{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digito(d, 12, p1) == d[12] && digito(d, 13, p2) == d[13];
}

bool FormatoChaveAcesso(const QString& chave) { return chave.size() == 44 && SoDigitos(chave); }

QChar DigitoChaveAcesso(const QString& chave43) {
    const int r = SomaPesosModulo11(chave43, 9) % 11;
    // Remainders 2 to 10 give 9 to 1, so the result is a single digit.
    return QChar(u'0' + (r <= 1 ? 0 : 11 - r));
}

// The shape test runs first, so at(43) is reached only with 44 characters.
bool ChaveAcessoValida(const QString& chave) { return FormatoChaveAcesso(chave) && DigitoChaveAcesso(chave.left(43)) == chave.at(43); }

QString ChaveComFormaEmissao(const QString& chave, int forma) {
    if (!FormatoChaveAcesso(chave) || forma < 1 || forma > 9) return chave;
    // 34 + 1 + 8 = 43 digits: index 34 is replaced and the old check digit is left out.
    const QString base = chave.left(34) + QString::number(forma) + chave.mid(35, 8);
    return base + DigitoChaveAcesso(base);
}

}  // namespace core
