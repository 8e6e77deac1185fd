// Text, number and date routines of the unit Rotinas.
#include "frame/Rotinas.h"

#include "platform/core/Format.h"
#include "platform/core/Rounding.h"

#include <dlfcn.h>

#include <QFileInfo>

namespace {

// ASCII digits only; QChar::isDigit would also accept those of other scripts.
bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The text is trimmed before it is measured: " 42 " in 5 places with zeros gives "00042". A text
// longer than tamanho makes the count negative, which RepeteCaractere turns into no padding.
QString alinha(const QString& texto, int tamanho, QChar preenche) {
    const QString limpo = TiraEspacos(texto);
    return RepeteCaractere(preenche, tamanho - int(limpo.size())) + limpo;
}

// The plain form of one character, or the character itself.
QChar semAcento(QChar c) {
    // The ranges are tested first and single codes in the switch after them. Each branch gives
    // back exactly one character, which lets RemoveAcentos replace in place.
    const char16_t u = c.unicode();
    const auto em = [u](char16_t de, char16_t ate) { return u >= de && u <= ate; };
    if (u == u'"' || u == u'\'') return QLatin1Char(' ');
    if (em(0xC0, 0xC6)) return QLatin1Char('A');
    if (u == 0xC7) return QLatin1Char('C');
    if (em(0xC8, 0xCB)) return QLatin1Char('E');
    if (em(0xCC, 0xCF)) return QLatin1Char('I');
    if (u == 0xD0) return QLatin1Char('D');
    if (u == 0xD1) return QLatin1Char('N');
    if (em(0xD2, 0xD6) || u == 0xD8) return QLatin1Char('O');
    if (em(0xD9, 0xDB)) return QLatin1Char('U');
    if (u == 0xDD) return QLatin1Char('Y');
    if (u == 0xDF) return QLatin1Char('b');
    if (em(0xE0, 0xE6)) return QLatin1Char('a');
    if (u == 0xE7) return QLatin1Char('c');
    if (em(0xE8, 0xEB)) return QLatin1Char('e');
    if (em(0xEC, 0xEF)) return QLatin1Char('i');
    if (u == 0xF1) return QLatin1Char('n');
    if (em(0xF2, 0xF6) || u == 0xF8) return QLatin1Char('o');
    if (em(0xF9, 0xFB)) return QLatin1Char('u');
    if (u == 0xFD || u == 0xFF) return QLatin1Char('y');
    switch (u) {
    case 0xA1: return QLatin1Char('I');
    case 0xA2: return QLatin1Char('c');
    case 0xA5: return QLatin1Char('y');
    case 0xA6: case 0xAA: return QLatin1Char('a');
    case 0xA7: case 0xB0: case 0xBA: return QLatin1Char('o');
    case 0xB2: return QLatin1Char('2');
    case 0xB3: return QLatin1Char('3');
    case 0xB5: return QLatin1Char('u');
    case 0xA3: case 0xA4: case 0xA9: case 0xAC: case 0xB1: case 0xB6: case 0xBC: case 0xBD: case 0xBE:
    case 0xBF: case 0xDE: case 0xF7: case 0xFE: case 0x201D: case 0x2020: case 0x2021:
        return QLatin1Char(' ');
    case 0x0152: return QLatin1Char('R');
    case 0x0153: case 0x0160: return QLatin1Char('S');
    case 0x0178: return QLatin1Char('Y');
    case 0x017D: return QLatin1Char('Z');
    case 0x017E: return QLatin1Char('z');
    case 0x0192: return QLatin1Char('f');
    default: return c;
    }
}

}  // namespace

// "12.345-6" gives "123456": signs and separators vanish, and a text without digits gives an empty
// one.
QString SomenteNumeros(const QString& Texto) {
    QString r;
    for (QChar c : Texto)
        if (digito(c)) r += c;
    return r;
}

QString TiraEspacosDireita(const QString& Texto) {
    // An all-blank text brings n down to 0 and gives an empty text.
    qsizetype n = Texto.size();
    while (n > 0 && Texto[n - 1] == QLatin1Char(' ')) --n;
    return Texto.left(n);
}

QString TiraEspacosEsquerda(const QString& Texto) {
    qsizetype i = 0;
    while (i < Texto.size() && Texto[i] == QLatin1Char(' ')) ++i;
    return Texto.mid(i);
}

QString TiraEspacos(const QString& Texto) { return TiraEspacosEsquerda(TiraEspacosDireita(Texto)); }

QString RepeteCaractere(QChar Caractere, int Quantidade) {
    // alinha and FormataDigitos15 lean on this guard: both pass a negative count when the text is
    // already longer than the width.
    return Quantidade > 0 ? QString(Quantidade, Caractere) : QString();
}

QString AlinhaDireita(const QString& Texto, int Tamanho) { return alinha(Texto, Tamanho, QLatin1Char(' ')); }

QString ZerosEsquerda(const QString& Texto, int Tamanho) { return alinha(Texto, Tamanho, QLatin1Char('0')); }

QString TrocaCaractere(const QString& Texto, QChar De, QChar Para) {
    QString r = Texto;
    r.replace(De, Para);
    return r;
}

QString ApagaTrecho(const QString& Texto, int Posicao, int Quantidade) {
    // A start outside the text leaves it unchanged, while a length that runs past the end removes
    // up to the end. "ABCDEF" with 2 and 3 gives "AEF".
    if (Posicao < 1 || Posicao > Texto.size() || Quantidade <= 0) return Texto;
    QString r = Texto;
    r.remove(Posicao - 1, Quantidade);
    return r;
}

QString RemoveAcentos(const QString& Texto) {
    // r shares its data with Texto until the loop writes to it, so the caller's text stays as it
    // was.
    QString r = Texto;
    for (QChar& c : r) c = semAcento(c);
    return r;
}

QString NomeArquivoValido(const QString& Texto) {
    static const QString proibidos = QStringLiteral("\"*/:<>?\\|");
    QString r = Texto;
    // "a/b:c" becomes "a-b-c". Different texts can end up equal, as "a:b" and "a/b" do.
    for (QChar& c : r)
        if (proibidos.contains(c)) c = QLatin1Char('-');
    return r;
}

QString FormataDigitos15(const QString& Texto) {
    QString numero = SomenteNumeros(Texto);
    qsizetype zeros = 0;
    while (zeros < numero.size() && numero[zeros] == QLatin1Char('0')) ++zeros;
    // Leading zeros go first so that they do not count towards the 15 places: "00.123-4" becomes
    // "1234", then 11 zeros and "1234". A text without digits gives 15 zeros.
    numero.remove(0, zeros);
    return RepeteCaractere(QLatin1Char('0'), 15 - int(numero.size())) + numero;
}

double TextoParaFloat(const QString& Texto, double Padrao) {
    const core::FormatSettings& fs = core::DefaultFormatSettings();
    // Dots are removed below as thousands marks, wherever they stand; under a "." separator that
    // would take away the decimal point itself.
    if (fs.DecimalSeparator != QLatin1Char(',')) return Padrao;
    QString limpo = Texto;
    limpo.remove(QLatin1Char('.'));
    double valor = 0;
    return core::TryStrToFloat(limpo, valor, fs) ? valor : Padrao;
}

// 0.125 at 2 places gives 0.12, and 0.375 gives 0.38.
double ArredondaCasas(std::uint8_t Casas, double Valor) { return core::RoundHalfEven(Valor, Casas); }

void DecompoeDataHora(TPartesDataHora& Partes, core::TDateTime DataHora) {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, milissegundo = 0;
    core::DecodeDate(DataHora, ano, mes, dia);
    core::DecodeTime(DataHora, hora, minuto, segundo, milissegundo);
    Partes = {std::uint16_t(ano), std::uint16_t(mes), std::uint16_t(dia), std::uint16_t(hora),
              std::uint16_t(minuto), std::uint16_t(segundo), std::uint16_t(milissegundo)};
}

core::Variant NvlVariant(const core::Variant& Valor, const core::Variant& Padrao) {
    return core::VarIsNull(Valor) ? Padrao : Valor;
}

QString CaminhoModulo() {
    Dl_info info{};
    // Asking for the object that holds this very function finds the library, whichever executable
    // loaded it. A failed lookup gives an empty text.
    if (dladdr(reinterpret_cast<const void*>(&CaminhoModulo), &info) == 0 || !info.dli_fname) return {};
    // dli_fname may be a relative path, which is completed from the working directory at the time
    // of the call.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}
