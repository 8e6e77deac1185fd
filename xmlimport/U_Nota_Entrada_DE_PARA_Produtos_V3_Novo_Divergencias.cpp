// The report of today's import divergences of the company.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "platform/db/Query.h"
#include "xmlimport/ImportacaoApoio.h"

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_NovoClick(QObject*) {
    Q_Divergencia->Close();
    Q_Divergencia->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(CodigoEmpresa);
    Q_Divergencia->Open();
    importacao::visualizaDivergencias(*Q_Divergencia, false);
    Q_Divergencia->Close();
}
