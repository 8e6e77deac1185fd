// PALUN_VEN.PKG_ENTIDADE: what the other packages read of an entity.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"

namespace server::packages {

void registerPkgEntidade(Registry& r) {
    // TELEFONE_ENTIDADE(id_entidade): the entity's phone as registered; Null without entity or phone.
    r.addFunction(QStringLiteral("PALUN_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      if (core::VarIsNull(a[0])) return Variant();
                      const Variant fone = db::selectValue(
                          cc.connection, QStringLiteral("SELECT fone FROM palun_ven.entidade WHERE id_entidade = :1"), {a[0]});
                      return fone.isValid() && !fone.toString().trimmed().isEmpty() ? fone : Variant();
                  });
}

}  // namespace server::packages
