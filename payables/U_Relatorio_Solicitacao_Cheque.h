#pragma once
// The cheque request of payable titles: a page report of the titles of the view
// PALUN_FIN.V_TITULO_PAGAR that its query selects, with their late interest and discount; not
// printed when the query has no rows.
#include "frame/forms/U_Relatorio_Default.h"

#include <memory>

namespace db {
class Query;
}

class TF_Relatorio_Solicitacao_Cheque : public TF_Relatorio_Default {
public:
    TF_Relatorio_Solicitacao_Cheque();
    ~TF_Relatorio_Solicitacao_Cheque() override;
    db::Query* Q_Relatorio;
    // The query's text for the titles of a key list of PALUN.CLAUSULA_IN.
    static QString SqlTitulos(int ChaveLista);

private:
    std::unique_ptr<db::Query> q_relatorio_;
};

extern TF_Relatorio_Solicitacao_Cheque* F_Relatorio_Solicitacao_Cheque;
