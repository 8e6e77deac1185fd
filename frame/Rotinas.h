#pragma once
// Plain routines without database access: text work for printer and bank layouts,
// typed numbers, check digits of bank slips, accounts and utility bills, and the
// SHA-1 digest with its hexadecimal and 6-bit text forms. Positions count from 1.
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

// ---- text ----

QString SomenteNumeros(const QString& Texto);
QString TiraEspacosDireita(const QString& Texto);   // trailing blanks only; tabs stay
QString TiraEspacosEsquerda(const QString& Texto);
QString TiraEspacos(const QString& Texto);
QString RepeteCaractere(QChar Caractere, int Quantidade);  // empty when Quantidade <= 0
// The trimmed text right-aligned in Tamanho places with blanks (or zeros); never cut.
QString AlinhaDireita(const QString& Texto, int Tamanho);
QString ZerosEsquerda(const QString& Texto, int Tamanho);
QString TrocaCaractere(const QString& Texto, QChar De, QChar Para);
QString ApagaTrecho(const QString& Texto, int Posicao, int Quantidade);
// Accented Latin letters to plain ones, quotes and a few signs to blanks; same length.
QString RemoveAcentos(const QString& Texto);
// " * / : < > ? \ | become "-".
QString NomeArquivoValido(const QString& Texto);
// The digits of the text as a number with 15 digits and leading zeros; longer numbers are not cut.
QString FormataDigitos15(const QString& Texto);

// ---- numbers, dates, variants ----

// "1.234,56" -> 1234.56 under a "," decimal separator; anything that is no number gives Padrao,
// and so does every text while the decimal separator is not ",".
double TextoParaFloat(const QString& Texto, double Padrao);
// Valor at Casas decimals, ties to the even neighbour on the decimal value.
double ArredondaCasas(std::uint8_t Casas, double Valor);
// Year, month, day, hour, minute, second, millisecond.
using TPartesDataHora = std::array<std::uint16_t, 7>;
void DecompoeDataHora(TPartesDataHora& Partes, core::TDateTime DataHora);
core::Variant NvlVariant(const core::Variant& Valor, const core::Variant& Padrao);
// Full file name of this library (not of the host executable).
QString CaminhoModulo();

// ---- check digits ----
// A text that is not made of digits (or not of the stated length) gives no digit (empty text)
// or is invalid (false); none of these raise.

// Weights 2..PesoMaximo from the right, cycling. RetornaResto: the remainder (sum mod 11) as
// text; otherwise 11 - remainder, "0" when the remainder is 0 or 1.
QString DigitoModulo11(const QString& Numero, int PesoMaximo, bool RetornaResto);
// Branch or account number of up to 7 digits, left-padded with zeros; weights 2,7,6,5,4,3,2.
QString DigitoContaBancaria(const QString& Numero);
// Utility-bill field digit, modulo 10 or 11, digits from the right (non-digits skipped).
int DigitoArrecadacao(const QString& Numero, int Modulo);
// The slip's bar code and typed line are checked by platform/cobranca/CodigoBarra.h.

// ---- SHA-1 ----

using TSHA1Digest = std::array<std::uint8_t, 20>;

struct TSHA1Contexto {
    std::array<std::uint32_t, 5> Estado{};
    std::uint64_t Bits = 0;               // message length in bits
    std::array<std::uint8_t, 64> Bloco{};
    std::size_t BytesNoBloco = 0;
};

std::uint32_t SHA1Escolha(std::uint32_t x, std::uint32_t y, std::uint32_t z);
std::uint32_t SHA1Paridade(std::uint32_t x, std::uint32_t y, std::uint32_t z);
std::uint32_t SHA1Maioria(std::uint32_t x, std::uint32_t y, std::uint32_t z);
std::uint32_t SHA1Rotaciona(std::uint32_t x, int n);  // rotate left
std::uint32_t InverteBytes(std::uint32_t x);           // byte order of a word
void SHA1ContaBits(TSHA1Contexto& Contexto, std::size_t Bytes);
void SHA1Compressao(TSHA1Contexto& Contexto);          // the full 64-byte block in Bloco

void SHA1Inicia(TSHA1Contexto& Contexto);
void SHA1Atualiza(TSHA1Contexto& Contexto, const void* Bytes, std::size_t Quantidade);
// Writes the digest and clears the context.
void SHA1Finaliza(TSHA1Contexto& Contexto, TSHA1Digest& Digest);

// Digest of the UTF-8 bytes of the whole text.
void SHA1Texto(const QString& Texto, TSHA1Digest& Digest);
QString SHA1Hex(const TSHA1Digest& Digest);  // 40 lower-case hexadecimal digits

// 6 bits per output character from "0-9A-Za-z+/", most significant bits first; the last
// group is filled with zero bits; no padding. Characters of code 256 and above are taken
// as their UTF-8 bytes.
QString Codifica6Bits(const QString& Texto);
QString Codifica6Bits(const QByteArray& Bytes);
