// PALUN_FIS.PKG_MDFE: the texts the manager's MDF-e list shows for a manifest's situation, emission
// form and emitter type.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"

namespace server::packages {

namespace {

struct Texto {
    const char* codigo;
    const char* texto;
};

// Unknown codes come back as they are, so a new value still shows something.
Variant procura(std::initializer_list<Texto> tabela, const Variant& valor) {
    if (core::VarIsNull(valor)) return {};
    QString codigo = core::VarToStr(valor).trimmed();
    bool numero = false;
    const double n = codigo.toDouble(&numero);
    if (numero) codigo = QString::number(qRound64(n));
    for (const Texto& t : tabela)
        if (codigo.compare(QLatin1String(t.codigo), Qt::CaseInsensitive) == 0) return QString::fromUtf8(t.texto);
    return codigo;
}

}  // namespace

void registerPkgMdfe(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_FIS.PKG_MDFE.DESCRICAO_SITUACAO"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        return procura({{"D", "Em Digitação"}, {"P", "Processamento"}, {"A", "Autorizado"}, {"E", "Encerrado"},
                        {"C", "Cancelado"}, {"G", "Denegado"}},
                       a[0]);
    });
    r.addFunction(QStringLiteral("PALUN_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        return procura({{"1", "Normal"}, {"2", "Contingência"}}, a[0]);
    });
    r.addFunction(QStringLiteral("PALUN_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        return procura({{"1", "Prestador de Serviço de Transporte"}, {"2", "Transportador de Carga Própria"},
                        {"3", "Prestador de Serviço de Transporte com CT-e Globalizado"}},
                       a[0]);
    });
}

}  // namespace server::packages
