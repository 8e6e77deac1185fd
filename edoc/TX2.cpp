#include "edoc/TX2.h"

#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/DataSet.h"

#include <QByteArray>

namespace edoc {

void incluirCamposTX2(QStringList& lista, db::DataSet& query) {
    const int colunas = query.FieldCount();
    if (colunas < 2) return;
    for (int i = 0; i < colunas - 1; ++i) {
        const db::Field& f = query.Fields(i);
        if (f.IsNull()) continue;
        const QString valor = JuntaLinhas(f.AsString()).trimmed();
        if (valor.contains(QLatin1Char('\n')) || valor.contains(QLatin1Char('\r')))
            throw core::Exception(QStringLiteral("Valor com quebra de linha no campo ") + f.FieldName() + QStringLiteral(" do TX2."));
        lista << f.FieldName() + QLatin1Char('=') + valor;
    }
}

QString hashCSRT(const QString& csrt, const QString& chave) {
    TSHA1Contexto contexto;
    SHA1Inicia(contexto);
    const QByteArray bytes = (csrt + chave).toUtf8();
    SHA1Atualiza(contexto, bytes.constData(), std::size_t(bytes.size()));
    TSHA1Digest digest{};
    SHA1Finaliza(contexto, digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())).toBase64());
}

QString hashCSRTConfigurado(const QString& chave) {
    if (!core::FormatoChaveAcesso(chave)) throw core::Exception(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    const QString csrt = core::Settings().value(QStringLiteral("EDoc/CSRT")).toString();
    if (csrt.isEmpty()) throw core::Exception(QStringLiteral("Atenção! CSRT do responsável técnico não configurado."));
    return hashCSRT(csrt, chave);
}

}  // namespace edoc
