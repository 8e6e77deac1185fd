/*
 * Reads the three rights with one SELECT from DUAL; NVL turns a null into 0 and only the value 1
 * sets a flag, so null, 0 or 2 all leave the operation allowed.
 */
#include "frame/forms/C_Direitos.h"

#include "frame/U_Consultas.h"
#include "platform/db/Query.h"

DireitosSessao LeDireitosSessao() {
    consultas::Consulta q(QStringLiteral("Q_Direitos"), QStringLiteral(
        "SELECT NVL(palun.pkg_palun.get_NO_INSERT,0) NO_INSERT, NVL(palun.pkg_palun.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(palun.pkg_palun.get_NO_DELETE,0) NO_DELETE from DUAL"));
    q.Open();
    DireitosSessao d;
    d.NO_Insert = q.FieldByName(QStringLiteral("NO_INSERT")).AsInteger() == 1;
    d.NO_Update = q.FieldByName(QStringLiteral("NO_UPDATE")).AsInteger() == 1;
    d.NO_Delete = q.FieldByName(QStringLiteral("NO_DELETE")).AsInteger() == 1;
    return d;
}
