/*
 * Opens the electronic document manager for callers outside it, each entry on one kind of
 * document. An entry initialises the library, prepares what the manager will list and hands
 * control to one of its gerenciar methods. The CT-e and NFS-e entries first write the session
 * company's ids to a scratch key, which they clear before filling. The CT-e and loading-list
 * entries keep the manager in the global F_eDoc while it runs, the other two in a local pointer; a
 * scope guard frees it in both cases, also when an exception passes through.
 */
#include "edoc/U_eDoc_Exportacao.h"

#include "edoc/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Library.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <functional>

namespace {

// The manager in the unit's global for the life of the entry, freed on every way out.
void abreGerenciador(const std::function<void(TF_eDoc&)>& entrada) {
    F_eDoc = ui::CreateForm<TF_eDoc>(nullptr);
    // F_eDoc is read when the guard runs, not captured here, so a pointer that is already null is
    // not freed. It is emptied before ui::Free, so code that runs during the destruction finds no
    // manager rather than one half destroyed.
    const auto libera = core::onScopeExit([] {
        if (TF_eDoc* f = F_eDoc) {
            F_eDoc = nullptr;
            ui::Free(f);
        }
    });
    entrada(*F_eDoc);
}

}  // namespace

void Ex_F_eDoc_CTe(void*, bool viagem) {
    InicializaBiblioteca();
    const int chave = viagem ? 14 : 15;
    LimpaClausulaIn(chave);
    consultas::Consulta ids(QStringLiteral("Q_CTeProprios"), viagem ? QStringLiteral("SELECT id_cte_viagem FROM palun_fis.cte_viagem WHERE codigo_empresa = palun.pkg_palun.get_empresa"
                                              " ORDER BY id_cte_viagem")
                             : QStringLiteral("SELECT id_cte FROM palun_fis.cte WHERE codigo_empresa = palun.pkg_palun.get_empresa"
                                              " ORDER BY id_cte"));
    ids.Open();
    // With no ids the key stays empty and the manager still opens.
    for (ids.First(); !ids.Eof(); ids.Next()) InsereClausulaIn(chave, ids.Fields(0).AsFloat());
    abreGerenciador([viagem](TF_eDoc& f) {
        if (viagem)
            f.gerenciarViagem();
        else
            f.gerenciarCTe();
    });
}

void Ex_F_eDoc_MDFe(void*) {
    InicializaBiblioteca();
    auto* gerenciador = ui::CreateForm<TF_eDoc>();
    const auto libera = core::onScopeExit([f = gerenciador] { ui::Free(f); });
    gerenciador->gerenciarMDFe();
}

void Ex_F_eDoc_NFSe(void*) {
    InicializaBiblioteca();
    const int chave = 17;
    LimpaClausulaIn(chave);
    consultas::Consulta ids(QStringLiteral("Q_NFSeProprias"), QStringLiteral("SELECT ns.id_nota_fiscal FROM palun_mat.nota_saida ns"
                                     " WHERE ns.codigo_empresa = palun.pkg_palun.get_empresa AND ns.id_nota_fiscal IS NOT NULL"
                                     "   AND EXISTS (SELECT 1 FROM palun_mat.item_nota_servico s"
                                     "                WHERE s.sequencial_nota_saida = ns.sequencial_nota_saida)"
                                     " ORDER BY ns.id_nota_fiscal"));
    ids.Open();
    for (ids.First(); !ids.Eof(); ids.Next()) InsereClausulaIn(chave, ids.Fields(0).AsFloat());
    auto* gerenciador = ui::CreateForm<TF_eDoc>();
    const auto libera = core::onScopeExit([f = gerenciador] { ui::Free(f); });
    gerenciador->gerenciarNFSe(chave);
}

void Ex_F_eDoc_Romaneio(void*) {
    InicializaBiblioteca();
    abreGerenciador([](TF_eDoc& f) { f.gerenciarRomaneio(); });
}

void Ex_F_eDoc_Romaneio_DataFaturamento(void*, const char* dataFaturamento) {
    InicializaBiblioteca();
    // A null pointer gives an empty string and blanks at the ends are cut; the date format is not
    // checked here.
    const QString data = dataFaturamento ? QString::fromUtf8(dataFaturamento).trimmed() : QString();
    const double empresa = core::VarToFloat(db::selectValue(BaseDeDados().connection(), QStringLiteral("SELECT palun.pkg_palun.get_empresa FROM DUAL")));
    // The captures by reference hold because abreGerenciador calls the function before it returns.
    // The three fields must be set before gerenciarRomaneio, which is given no arguments.
    abreGerenciador([&](TF_eDoc& f) {
        f.vParametroDataFaturamento = 1;
        f.vDataFaturamento = data;
        f.vCodigoEmpresa = empresa;
        f.gerenciarRomaneio();
    });
}
