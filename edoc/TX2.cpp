/*
 * Builds the "NAME=value" text the manager takes and keeps each value on its own line, since a
 * stray line break would start a new field. Free text is cleaned by turning breaks and control
 * characters into blanks, while e-mail fields are refused with a message instead of being altered.
 * The current row of a query becomes lines through the same cleaning. The last two functions
 * compute the technical responsible's hash from the configured secret and the access key.
 */
#include "edoc/TX2.h"

#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/DataSet.h"

#include <QByteArray>
#include <QRegularExpression>

namespace edoc {

namespace {

bool quebraLinha(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x85 || c == 0x2028 || c == 0x2029; }
// NEL, U+2028 and U+2029 count both as controls and as line breaks, so valorTX2 has to ask
// quebraLinha first.
bool controle(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

}  // namespace

QString valorTX2(const QString& valor) {
    QString t;
    t.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const char16_t c = valor.at(i).unicode();
        // The CR of a CR LF pair is skipped and its LF does the work, so the pair makes one break,
        // not two.
        if (c == u'\r' && i + 1 < valor.size() && valor.at(i + 1) == QLatin1Char('\n')) continue;
        // Invisible format characters (zero-width, bidirectional overrides, BOM, tags) are dropped.
        if (QChar::isHighSurrogate(c) && i + 1 < valor.size() && QChar::isLowSurrogate(valor.at(i + 1).unicode())) {
            // Characters above U+FFFF take two units, and half of a pair has no useful category.
            // Both are decoded together, kept or dropped together, and the extra step of the index
            // passes over the second.
            const char32_t u = QChar::surrogateToUcs4(c, valor.at(i + 1).unicode());
            if (QChar::category(u) != QChar::Other_Format) t += valor.mid(i, 2);
            ++i;
            continue;
        }
        if (QChar::category(char32_t(c)) == QChar::Other_Format) continue;
        // Traced: "Rua A", CR LF, two blanks, "Bloco", a tab and "2" keeps one LF and turns the
        // tab into a blank; joining the trimmed lines then gives "Rua A Bloco 2".
        t += quebraLinha(c) ? QChar(u'\n') : controle(c) ? QChar(u' ') : valor.at(i);
    }
    return JuntaLinhas(t).trimmed();
}

QString linhaTX2(const QString& nome, const QString& valor) { return nome + QLatin1Char('=') + valorTX2(valor); }

bool enderecoEmail(const QString& texto) {
    // The last part needs a dot with text on both sides, so "nome@dominio" fails.
    static const QRegularExpression email(QStringLiteral("^[^@\\s,;]+@[^@\\s,;]+\\.[^@\\s,;]+$"));
    return email.match(texto.trimmed()).hasMatch();
}

bool listaEmails(const QString& texto) {
    static const QRegularExpression separador(QStringLiteral("[;,]"));
    // An empty place between separators is no address; at least one is.
    int enderecos = 0;
    for (const QString& e : texto.split(separador)) {
        if (e.trimmed().isEmpty()) continue;
        if (!enderecoEmail(e)) return false;
        ++enderecos;
    }
    // A text made only of separators, such as ";;", has no wrong address but no address either,
    // and is refused here.
    return enderecos > 0;
}

QString emailTX2(const QString& email, const QString& parte) {
    // This runs on the untrimmed text, so even a line break at the very end is refused rather than
    // quietly trimmed away.
    for (const QChar c : email)
        if (controle(c.unicode()) || QChar::category(char32_t(c.unicode())) == QChar::Other_Format)
            throw core::Exception(QStringLiteral("Atenção! O e-mail do ") + parte +
                                  QStringLiteral(" contém quebra de linha ou caractere de controle. Corrija o cadastro do e-mail."));
    const QString t = email.trimmed();
    if (!t.isEmpty() && !listaEmails(t))
        throw core::Exception(QStringLiteral("Atenção! O e-mail do ") + parte + QStringLiteral(" não é um endereço válido: ") + t.left(120) +
                              QStringLiteral(". Corrija o cadastro do e-mail."));
    return t;
}

void incluirCamposTX2(QStringList& lista, db::DataSet& query, const QString& chave) {
    const int colunas = query.FieldCount();
    int posicaoChave = -1;
    for (int i = 0; i < colunas && posicaoChave < 0; ++i)
        if (query.Fields(i).FieldName().compare(chave, Qt::CaseInsensitive) == 0) posicaoChave = i;
    // The key is looked for before any line is appended, so a query without it leaves the list as
    // it was.
    if (posicaoChave < 0) throw core::Exception(QStringLiteral("Coluna chave ") + chave + QStringLiteral(" ausente na consulta do TX2."));
    for (int i = 0; i < colunas; ++i) {
        if (i == posicaoChave) continue;
        const db::Field& f = query.Fields(i);
        // Null and empty differ: a null column writes nothing, while an empty text writes "NAME=".
        if (f.IsNull()) continue;
        const QString valor = valorTX2(f.AsString());
        // Last guard on the cleaned value: a control character still in it stops the document,
        // naming the column.
        for (const QChar c : valor)
            if (controle(c.unicode()))
                throw core::Exception(QStringLiteral("Valor com quebra de linha no campo ") + f.FieldName() + QStringLiteral(" do TX2."));
        lista << f.FieldName() + QLatin1Char('=') + valor;
    }
}

QString hashCSRT(const QString& csrt, const QString& chave) {
    TSHA1Contexto contexto;
    SHA1Inicia(contexto);
    // The order matters: the secret first, then the key, with nothing between them.
    const QByteArray bytes = (csrt + chave).toUtf8();
    SHA1Atualiza(contexto, bytes.constData(), std::size_t(bytes.size()));
    TSHA1Digest digest{};
    SHA1Finaliza(contexto, digest);
    // The 20 raw bytes of the digest are encoded, not their hexadecimal text, which gives 28
    // characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())).toBase64());
}

QString hashCSRTConfigurado(const QString& chave) {
    if (!core::FormatoChaveAcesso(chave)) throw core::Exception(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    const QString csrt = core::Settings().value(QStringLiteral("EDoc/CSRT")).toString();
    if (csrt.isEmpty()) throw core::Exception(QStringLiteral("Atenção! CSRT do responsável técnico não configurado."));
    return hashCSRT(csrt, chave);
}

}  // namespace edoc
