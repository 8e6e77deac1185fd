// The system's own reversible text scrambling (not a cipher): a random seed byte, then
// one byte per character chained on the previous one and the key.
#include "frame/U_Global_Library.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"

#include <QRandomGenerator>

namespace {

const QString kChaveConfiguracao = QStringLiteral("Cifra/Chave");

// The key's built-in part of a new installation: 47 letters, digits and punctuation.
// Installations that exchange scrambled texts copy the same setting.
QString novaChaveInstalacao() {
    static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&*+-.:;=?@_";
    QString chave;
    for (int i = 0; i < 47; ++i)
        chave += QLatin1Char(alfabeto[QRandomGenerator::system()->bounded(int(sizeof alfabeto) - 1)]);
    return chave;
}

// Walks the key cyclically from its first character.
class Chave {
public:
    explicit Chave(const QString& texto) : texto_(texto) {
        if (texto_.isEmpty()) throw core::EConvertError(QStringLiteral("A chave de cifragem está vazia."));
        for (QChar c : texto_)
            if (c.unicode() > 255)
                throw core::EConvertError(QStringLiteral("A chave de cifragem tem caracteres fora do intervalo 0 a 255."));
    }
    int proximo() {
        p_ = p_ >= int(texto_.size()) ? 1 : p_ + 1;
        return texto_[p_ - 1].unicode();
    }

private:
    QString texto_;
    int p_ = 0;
};

QString hex2(int b) { return QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

int digitoHex(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    return -1;
}

int valorHex(const QString& texto, int pos) {
    const int alto = digitoHex(texto[pos]), baixo = digitoHex(texto[pos + 1]);
    if (alto < 0 || baixo < 0)
        throw core::EConvertError(QStringLiteral("'%1' não é um texto cifrado válido").arg(texto));
    return alto * 16 + baixo;
}

QString cifra(const QString& texto, Chave& k) {
    // Codes above 255 would come back as other characters, and 0 as 255.
    for (QChar c : texto)
        if (c.unicode() < 1 || c.unicode() > 255)
            throw core::EConvertError(QStringLiteral("O texto a cifrar tem caracteres fora do intervalo 1 a 255."));
    int b = int(QRandomGenerator::global()->bounded(256));
    QString r = hex2(b);
    for (QChar c : texto) {
        b = ((b + c.unicode()) % 255) ^ k.proximo();
        r += hex2(b);
    }
    return r;
}

QString decifra(const QString& texto, Chave& k) {
    if (texto.size() % 2 != 0 || texto.isEmpty())
        throw core::EConvertError(QStringLiteral("'%1' não é um texto cifrado válido").arg(texto));
    int b = valorHex(texto, 0);
    QString r;
    for (int pos = 2; pos < texto.size(); pos += 2) {
        const int c = valorHex(texto, pos);
        const int d = c ^ k.proximo();
        r += QChar(b < d ? d - b : d - b + 255);
        b = c;
    }
    return r;
}

}  // namespace

QString ChaveCifraInstalacao() {
    core::Settings settings;
    QString chave = settings.value(kChaveConfiguracao).toString();
    if (chave.isEmpty()) {
        chave = novaChaveInstalacao();
        settings.setValue(kChaveConfiguracao, chave);
    }
    return chave;
}

QString CifraTexto(const QString& Modo, const QString& Texto, const QString& Chave) {
    if (Modo != QLatin1String("E") && Modo != QLatin1String("D")) return {};
    ::Chave k(Chave + ChaveCifraInstalacao());
    return Modo == QLatin1String("E") ? cifra(Texto, k) : decifra(Texto, k);
}
