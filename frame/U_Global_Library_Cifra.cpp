// The system's own reversible text scrambling (not a cipher): a random seed byte, then
// one byte per character chained on the previous one and the key.
#include "frame/U_Global_Library.h"

#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QRandomGenerator>

namespace {

// Where a workstation kept the key before the database held it.
const QString kChaveConfiguracao = QStringLiteral("Cifra/Chave");
const QString kNomeChave = QStringLiteral("CHAVE_CIFRA");

// The key's built-in part of a new installation: 47 letters, digits and punctuation.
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
        // (b + char) mod 255 undone: a previous byte of 255 with a char of 255 gives 0.
        const int d = (((c ^ k.proximo()) - b) % 255 + 255) % 255;
        r += QChar(d == 0 ? 255 : d);
        b = c;
    }
    return r;
}

QString chaveGravada() {
    consultas::Consulta q(QStringLiteral("select valor from palun.valor_instalacao where nome = :nome"));
    q.ParamByName(QStringLiteral("nome")).setAsString(kNomeChave);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("valor")).AsString();
}

// Written once, inside the session's open transaction when there is one (it then goes with it).
void gravaChave(db::Database& base, const QString& chave) {
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        consultas::Consulta q(QStringLiteral("insert into palun.valor_instalacao (nome, valor) values (:nome, :valor)"));
        q.ParamByName(QStringLiteral("nome")).setAsString(kNomeChave);
        q.ParamByName(QStringLiteral("valor")).setAsString(chave);
        q.ExecSQL();
        if (propria) base.Commit();
    } catch (...) {
        if (propria && base.InTransaction()) base.Rollback();
        throw;
    }
}

}  // namespace

QString ChaveCifraInstalacao() {
    db::Database* base = db::Database::find(QStringLiteral("Data_Base"));
    if (!base || !base->Connected())
        throw core::Exception(QStringLiteral("A chave de cifragem da instalação está no banco de dados, que não está conectado."));
    QString chave = chaveGravada();
    if (!chave.isEmpty()) return chave;
    // The first use on this database: a workstation that had its own key brings it, so that
    // what it scrambled before still reads.
    chave = core::Settings().value(kChaveConfiguracao).toString();
    if (chave.isEmpty()) chave = novaChaveInstalacao();
    try {
        gravaChave(*base, chave);
    } catch (const core::EDatabaseError&) {
        // Another workstation wrote it first: that one holds.
        const QString outra = chaveGravada();
        if (outra.isEmpty()) throw;
        return outra;
    }
    return chave;
}

QString CifraTexto(const QString& Modo, const QString& Texto, const QString& Chave) {
    if (Modo != QLatin1String("E") && Modo != QLatin1String("D")) return {};
    ::Chave k(Chave + ChaveCifraInstalacao());
    return Modo == QLatin1String("E") ? cifra(Texto, k) : decifra(Texto, k);
}
