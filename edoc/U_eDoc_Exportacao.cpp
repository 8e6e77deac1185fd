#include "edoc/U_eDoc_Exportacao.h"

#include "edoc/U_eDoc.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Library.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

void Ex_F_eDoc_CTe(void*, bool viagem) {
    InicializaBiblioteca();
    const int chave = viagem ? 14 : 15;
    LimpaClausulaIn(chave);
    db::Query ids(QStringLiteral("Q_CTeProprios"));
    ids.setDatabaseName(QStringLiteral("Data_Base"));
    ids.SQL().setText(viagem ? QStringLiteral("SELECT id_cte_viagem FROM palun_fis.cte_viagem WHERE codigo_empresa = palun.pkg_palun.get_empresa"
                                              " ORDER BY id_cte_viagem")
                             : QStringLiteral("SELECT id_cte FROM palun_fis.cte WHERE codigo_empresa = palun.pkg_palun.get_empresa"
                                              " ORDER BY id_cte"));
    ids.Open();
    for (ids.First(); !ids.Eof(); ids.Next()) InsereClausulaIn(chave, ids.Fields(0).AsFloat());
    F_eDoc = ui::CreateForm<TF_eDoc>(nullptr);
    struct Libera {
        ~Libera() {
            if (TF_eDoc* f = F_eDoc) {
                F_eDoc = nullptr;
                ui::Free(f);
            }
        }
    } libera;
    if (viagem)
        F_eDoc->gerenciarViagem();
    else
        F_eDoc->gerenciarCTe();
}

void Ex_F_eDoc_MDFe(void*) {
    InicializaBiblioteca();
    auto* gerenciador = ui::CreateForm<TF_eDoc>();
    struct Libera {
        TF_eDoc* f;
        ~Libera() { ui::Free(f); }
    } libera{gerenciador};
    gerenciador->gerenciarMDFe();
}

void Ex_F_eDoc_NFSe(void*) {
    InicializaBiblioteca();
    const int chave = 17;
    LimpaClausulaIn(chave);
    db::Query ids(QStringLiteral("Q_NFSeProprias"));
    ids.setDatabaseName(QStringLiteral("Data_Base"));
    ids.SQL().setText(QStringLiteral("SELECT ns.id_nota_fiscal FROM palun_mat.nota_saida ns"
                                     " WHERE ns.codigo_empresa = palun.pkg_palun.get_empresa AND ns.id_nota_fiscal IS NOT NULL"
                                     "   AND EXISTS (SELECT 1 FROM palun_mat.item_nota_servico s"
                                     "                WHERE s.sequencial_nota_saida = ns.sequencial_nota_saida)"
                                     " ORDER BY ns.id_nota_fiscal"));
    ids.Open();
    for (ids.First(); !ids.Eof(); ids.Next()) InsereClausulaIn(chave, ids.Fields(0).AsFloat());
    auto* gerenciador = ui::CreateForm<TF_eDoc>();
    struct Libera {
        TF_eDoc* f;
        ~Libera() { ui::Free(f); }
    } libera{gerenciador};
    gerenciador->gerenciarNFSe(chave);
}
