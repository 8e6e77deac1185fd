/*
 * Composes the SQL that decides which accounts and cost objects a window offers, opens it for
 * lookups and checks, and applies the account's rule to a row. The Sql functions only return text,
 * built from shared fragments for company, referenced invoice and search; Abre opens such text and
 * binds values by name. PesquisaConta and ContaAceita both use SqlContas, so list and check agree
 * when given the same filter and values. verifica_conta_contabil reopens a query the caller owns,
 * whose statement must already give the columns of SqlContaContabil.
 */
#include "accounts/RegraContaContabil.h"

#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"

#include <QWidget>

namespace regra_conta {

namespace {

// The ledger account belongs to the company or to a company of which it is a branch.
QString daEmpresa(const QString& coluna) {
    // The outer parentheses hold the OR together, since callers join this fragment to other
    // conditions with AND.
    return QStringLiteral("(%1 = :codigo_empresa OR %1 IN (SELECT FL.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL FL "
                          "WHERE FL.CODIGO_FILIAL = :codigo_empresa))")
        .arg(coluna);
}

}  // namespace

// The result starts with AND, so it can only follow an existing condition, and it is empty for
// modes other than 1 and 2, so callers append it without a test. coluna must be in scope where the
// text lands: SqlContas passes a P or CC column, SqlConsultaConta the outer U column.
QString SqlReferenciadas(const Filtro& f, const QString& coluna) {
    if (f.referenciada == 1)
        return QStringLiteral("\n   AND %1 IN (SELECT NC.CODIGO_CONTA_CONTABIL FROM PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS ND\n"
                              "               INNER JOIN PALUN_MAT.NOTA_ENTRADA_CUSTO NC ON NC.SEQUENCIAL_NOTA_ENTRADA = ND.NOTA_ENTRADA_RELACIONADA\n"
                              "               WHERE ND.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)")
            .arg(coluna);
    // Goes from the invoice's items to the family and group of their materials, then to that
    // group's stock expense account. With doItem false the material condition drops out and
    // :codigo_material is not in the text.
    if (f.referenciada == 2)
        return QStringLiteral("\n   AND %1 IN (SELECT GC.CONTA_DESPESA_ESTOQUE FROM PALUN_MAT.GRUPO_CONTA_CONTABIL GC\n"
                              "               INNER JOIN PALUN_MAT.MATERIAL MG ON MG.CODIGO_FAMILIA = GC.CODIGO_FAMILIA AND MG.CODIGO_GRUPO = GC.CODIGO_GRUPO\n"
                              "               INNER JOIN PALUN_MAT.ITEM_ENTRADA IG ON IG.CODIGO_MATERIAL = MG.CODIGO_MATERIAL\n"
                              "               WHERE IG.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada%2\n"
                              "                 AND %3)")
            .arg(coluna, f.doItem ? QStringLiteral(" AND IG.CODIGO_MATERIAL = :codigo_material") : QString(),
                 f.matrizNoGrupo ? daEmpresa(QStringLiteral("GC.CODIGO_EMPRESA")) : QStringLiteral("GC.CODIGO_EMPRESA = :codigo_empresa"));
    return {};
}

namespace {

// No wildcards are added for Palavra, so they must come in the value of :wordsearch.
QString busca(Busca b, const QString& codigo, const QString& descricao) {
    switch (b) {
    case Busca::Codigo: return QStringLiteral("\n   AND %1 = :codigo_empenho").arg(codigo);
    case Busca::Palavra: return QStringLiteral("\n   AND UPPER(%1) LIKE UPPER(:wordsearch)").arg(descricao);
    case Busca::Todas: break;
    }
    return {};
}

// Names the alias P, so it fits only statements that read EMPENHO as P, as those in SqlContas do.
const QString kGrupoDespesa = QStringLiteral(
    "EXISTS (SELECT 1 FROM PALUN_GER.GRUPO_EMPENHO GE WHERE GE.CODIGO_GRUPO_EMPENHO = P.CODIGO_GRUPO_EMPENHO AND GE.TIPO IN ('D','I'))");

}  // namespace

QString SqlContas(const Filtro& f) {
    QString sql;
    switch (f.regime) {
    case Regime::AplicacaoDireta:
        // The material's group decides. With PERMITE_TODAS_CONTAS_CONSUMO at 1 it lets any account
        // through; at 0 or null, its own CODIGO_EMPENHO is the one accepted; if that is null, the
        // accounts listed for it in GRUPO_OBJETO_EMPENHO are. So a group with flag 0 and account
        // 310 accepts 310 alone, even when it has a list.
        sql = QStringLiteral(
                  "SELECT %1 P.DESCRICAO \"Descrição\", P.CODIGO_EMPENHO \"Conta Contábil\"\n"
                  "  FROM PALUN_GER.EMPENHO P\n"
                  " WHERE P.ATIVO = 1%2\n"
                  "   AND EXISTS (SELECT 1 FROM PALUN_MAT.MATERIAL M\n"
                  "                INNER JOIN PALUN_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO\n"
                  "                WHERE M.CODIGO_MATERIAL = :codigo_material\n"
                  "                  AND ((NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 AND G.CODIGO_EMPENHO = P.CODIGO_EMPENHO)\n"
                  "                    OR (NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 AND G.CODIGO_EMPENHO IS NULL\n"
                  "                        AND EXISTS (SELECT 1 FROM PALUN_MAT.GRUPO_OBJETO_EMPENHO GOE WHERE GOE.CODIGO_FAMILIA = G.CODIGO_FAMILIA\n"
                  "                                       AND GOE.CODIGO_GRUPO = G.CODIGO_GRUPO AND GOE.CODIGO_EMPENHO = P.CODIGO_EMPENHO))\n"
                  "                    OR NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 1))%3")
                  .arg(f.programa, f.tipoGrupoDireta ? QStringLiteral("\n   AND ") + kGrupoDespesa : QString(),
                       SqlReferenciadas(f, QStringLiteral("P.CODIGO_CONTA_CONTABIL")));
        break;
    case Regime::PlanoUnificado:
        // The commitment code doubles as the ledger account number here, and POSSUI_FILHOS = 0
        // keeps accounts without children. %4 and %5 sit inside the EXISTS because they name CC,
        // so one and the same CC row must meet the company, group and invoice conditions.
        sql = QStringLiteral(
                  "SELECT %1 P.DESCRICAO \"Descrição\", P.CODIGO_EMPENHO \"Conta Contábil\"\n"
                  "  FROM PALUN_GER.EMPENHO P\n"
                  " WHERE P.ATIVO = 1 AND P.TIPO_EMPENHO_FINANCEIRO = 1%2\n"
                  "   AND EXISTS (SELECT 1 FROM PALUN_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = P.CODIGO_EMPENHO\n"
                  "                  AND %3\n"
                  "                  AND PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0%4%5)")
                  .arg(f.programa, f.semTipoGrupo ? QString() : QStringLiteral("\n   AND ") + kGrupoDespesa,
                       daEmpresa(QStringLiteral("CC.CODIGO_EMPRESA")),
                       f.contaDoGrupo ? QStringLiteral("\n                  AND CC.CODIGO_GRUPO_EMPENHO = P.CODIGO_GRUPO_EMPENHO") : QString(),
                       SqlReferenciadas(f, QStringLiteral("CC.CODIGO_CONTA_CONTABIL")));
        break;
    case Regime::Funcionario:
        // USER is the login of the database session, so the result changes with who is connected.
        // Of the filter, only programa and busca count in this regime; referenciada and the flags
        // have no effect.
        sql = QStringLiteral(
                  "SELECT %1 P.DESCRICAO \"Descrição\", P.CODIGO_EMPENHO \"Código Empenho\"\n"
                  "  FROM PALUN_GER.EMPENHO P\n"
                  " WHERE P.ATIVO = 1 AND P.TIPO_EMPENHO_FINANCEIRO = 1\n"
                  "   AND %2\n"
                  "   AND EXISTS (SELECT 1 FROM PALUN_GER.EMPENHO_CONTA EC\n"
                  "                INNER JOIN PALUN_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
                  "                INNER JOIN PALUN_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO\n"
                  "                WHERE EC.CODIGO_EMPENHO = P.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :codigo_empresa AND FU.USERNAME = USER)")
                  .arg(f.programa, kGrupoDespesa);
        break;
    }
    return sql + busca(f.busca, QStringLiteral("P.CODIGO_EMPENHO"), QStringLiteral("P.DESCRICAO")) +
           (f.busca == Busca::Codigo ? QString() : QStringLiteral("\n ORDER BY P.DESCRICAO"));
}

QString SqlObjetosCusto(bool unificado, bool restritoConta, Busca b, const QString& programa) {
    QString sql = QStringLiteral(
                      "SELECT %1 O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"\n"
                      "  FROM PALUN_GER.OBJETO_CUSTO O\n"
                      " WHERE O.ATIVO = 1\n"
                      "   AND EXISTS (SELECT 1 FROM PALUN_GER.OBJETO_CUSTO_FUNCIONARIO C\n"
                      "                INNER JOIN PALUN_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO\n"
                      "                WHERE C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND FU.USERNAME = USER)")
                      .arg(programa);
    // restritoConta counts only under the unified chart: with unificado false it is ignored and
    // the EMPENHO_CONTA link applies instead.
    if (!unificado)
        sql += QStringLiteral("\n   AND EXISTS (SELECT 1 FROM PALUN_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                              "                  AND EC.CODIGO_EMPENHO = :codigo_empenho AND EC.CODIGO_EMPRESA = :codigo_empresa)");
    else if (restritoConta)
        sql += QStringLiteral("\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                              "                                 WHERE CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil)");
    // busca() does not serve here: it would put the code in :codigo_empenho, which may already
    // stand for the account in the link above.
    switch (b) {
    case Busca::Codigo: sql += QStringLiteral("\n   AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo"); break;
    case Busca::Palavra: sql += QStringLiteral("\n   AND UPPER(O.DESCRICAO) LIKE UPPER(:wordsearch)"); break;
    case Busca::Todas: break;
    }
    return sql + (b == Busca::Codigo ? QString() : QStringLiteral("\n ORDER BY O.DESCRICAO"));
}

QString SqlConsultaConta(const Filtro& f) {
    const QString contaDaEmpresa = daEmpresa(QStringLiteral("C.CODIGO_EMPRESA"));
    // FONTE ranks the three sources, so the first row is the preferred account: a commitment with
    // its own account whose code is also a ledger number can give rows 1 and 3, in that order.
    // Source 2 needs a commitment without its own account, and a null :codigo_objeto_custo looks
    // for links with object 0. The outer SELECT lets one restriction cover all three sources, and
    // WHERE 1 = 1 gives its leading AND something to follow.
    return QStringLiteral(
               "SELECT %1 U.CONTA, U.CODIGO_CONTA_CONTABIL, U.DESCRICAO FROM (\n"
               "SELECT 1 FONTE, C.CONTA, C.CODIGO_CONTA_CONTABIL, C.DESCRICAO FROM PALUN_GER.EMPENHO E\n"
               " INNER JOIN PALUN_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL\n"
               " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND %2\n"
               "UNION ALL\n"
               "SELECT 2 FONTE, C.CONTA, C.CODIGO_CONTA_CONTABIL, C.DESCRICAO FROM PALUN_GER.EMPENHO E\n"
               " INNER JOIN PALUN_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO\n"
               " INNER JOIN PALUN_FIS.CONTA_CONTABIL C\n"
               "    ON C.CONTA = PALUN_FIN.PROCURA_CONTA_EMPENHO(E.CODIGO_EMPENHO, :codigo_empresa, EC.CODIGO_OBJETO_CUSTO)\n"
               " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND E.CODIGO_CONTA_CONTABIL IS NULL\n"
               "   AND EC.CODIGO_EMPRESA = :codigo_empresa AND EC.CODIGO_OBJETO_CUSTO = NVL(:codigo_objeto_custo, 0) AND %2\n"
               "UNION ALL\n"
               "SELECT 3 FONTE, C.CONTA, C.CODIGO_CONTA_CONTABIL, C.DESCRICAO FROM PALUN_FIS.CONTA_CONTABIL C\n"
               " WHERE C.CONTA = :codigo_empenho AND %2) U\n"
               " WHERE 1 = 1%3\n"
               " ORDER BY U.FONTE")
        .arg(f.programa, contaDaEmpresa, SqlReferenciadas(f, QStringLiteral("U.CODIGO_CONTA_CONTABIL")));
}

QString SqlContasContabeis(const Filtro& f) {
    const bool codigo = f.busca == Busca::Codigo;
    // By code, the company and its head company may both hold the number, so the company's own row
    // is sorted first. Palavra gets the same text as Todas, without :wordsearch. A null ATIVA
    // counts as active.
    return QStringLiteral(
               "SELECT %1 %2 FROM PALUN_FIS.CONTA_CONTABIL CC\n"
               " WHERE NVL(CC.ATIVA, 1) = 1 AND %3\n"
               "   AND PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0%4%5")
        .arg(f.programa,
             codigo ? QStringLiteral("CC.CODIGO_CONTA_CONTABIL, CC.DESCRICAO") : QStringLiteral("CC.CONTA \"Conta\", CC.DESCRICAO \"Descrição\""),
             daEmpresa(QStringLiteral("CC.CODIGO_EMPRESA")), SqlReferenciadas(f, QStringLiteral("CC.CODIGO_CONTA_CONTABIL")),
             codigo ? QStringLiteral("\n   AND CC.CONTA = :conta\n ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :codigo_empresa THEN 0 ELSE 1 END")
                    : QStringLiteral("\n ORDER BY CC.CONTA"));
}

QString SqlContaContabil(const QString& programa) {
    // Subqueries, unlike a join, keep one row per ledger account however many cost objects it has.
    // With objects 12 and 15 tied to it, POSSUI_OBJETO_CUSTO is 2 and CODIGO_OBJETO_CUSTO is null;
    // with 12 alone they are 1 and 12. verifica_conta_contabil reads the first row, so the ORDER
    // BY is what puts the company's own account ahead of the head company's.
    return QStringLiteral(
               "SELECT %1 EM.CODIGO_EMPENHO, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,\n"
               "       (SELECT COUNT(*) FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,\n"
               "       (SELECT CASE WHEN COUNT(*) = 1 THEN MAX(CO.CODIGO_OBJETO_CUSTO) END FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
               "         WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) CODIGO_OBJETO_CUSTO,\n"
               "       (SELECT CASE WHEN COUNT(*) = 1 THEN MAX(O.DESCRICAO) END FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
               "         INNER JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO\n"
               "         WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) DESCRICAO,\n"
               "       CC.CODIGO_CONTA_CONTABIL, CC.CONTA\n"
               "  FROM PALUN_GER.EMPENHO EM\n"
               " INNER JOIN PALUN_FIS.CONTA_CONTABIL CC ON CC.CONTA = EM.CODIGO_EMPENHO\n"
               " WHERE EM.CODIGO_EMPENHO = :codigo_empenho\n"
               "   AND %2\n"
               " ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :codigo_empresa THEN 0 ELSE 1 END")
        .arg(programa, daEmpresa(QStringLiteral("CC.CODIGO_EMPRESA")));
}

void verifica_conta_contabil(db::Query& conta, db::DataSet& linha, const core::Variant& codigo_empenho, const core::Variant& empresa,
                             ui::DBEdit* editObjeto, QWidget* botaoObjeto, bool libera, bool preenche) {
    // An open query would keep the previous account's row, so it is closed before the new values
    // go in.
    conta.Close();
    conta.ParamByName(QStringLiteral("codigo_empenho")).setValue(codigo_empenho);
    conta.ParamByName(QStringLiteral("codigo_empresa")).setValue(empresa);
    conta.Open();
    // Runs ahead of the branches, so the row enters edit even when preenche is false and no column
    // is written.
    if (linha.State() != db::DataSetState::Edit && linha.State() != db::DataSetState::Insert) linha.Edit();
    const double centro = PossuiCentroCusto(conta);
    const double objetos = PossuiObjetoCusto(conta);
    auto trava = [&](bool travado) {
        botaoObjeto->setEnabled(!travado);
        editObjeto->setReadOnly(travado);
    };
    // The header's row may have no description column.
    const auto poe = [&](const char* coluna, const core::Variant& valor) {
        if (!preenche) return;
        if (db::Field* f = linha.FindField(QLatin1String(coluna))) f->setValue(valor);
    };
    // With centre 1 and one object there is nothing to choose, so the object is filled and locked.
    // Centre 1 with 0 or 3 objects goes to the next branch, which keeps the row's object and, when
    // libera is false, the locks as they were. No account row reads as 0 and 0 and so ends in the
    // last branch.
    if (centro == 1 && objetos == 1) {
        poe("CODIGO_OBJETO_CUSTO", conta.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value());
        poe("DESCRICAO_OBJETO_CUSTO", conta.FieldByName(QStringLiteral("DESCRICAO")).Value());
        trava(true);
    } else if (centro != 0) {
        if (libera) trava(false);
    } else {
        poe("CODIGO_OBJETO_CUSTO", core::Variant());
        poe("DESCRICAO_OBJETO_CUSTO", core::Variant());
        trava(true);
    }
}

std::unique_ptr<db::Query> Abre(const QString& sql, Valores valores) { return Abre(sql, QList<QPair<QString, core::Variant>>(valores.begin(), valores.end())); }

std::unique_ptr<db::Query> Abre(const QString& sql, const QList<QPair<QString, core::Variant>>& valores) {
    auto q = std::make_unique<db::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql);
    // A value whose name the text lacks is skipped. The reverse is not checked, so the list must
    // hold each parameter the text uses.
    for (const auto& [nome, valor] : valores)
        if (db::Param* p = q->Params().FindParam(nome)) p->setValue(valor);
    q->Open();
    return q;
}

core::Variant PesquisaConta(const Filtro& f, const QList<QPair<QString, core::Variant>>& valores) {
    // Works on a copy because Codigo, the default, would ask for :codigo_empenho and cut the list
    // to one account.
    Filtro todas = f;
    todas.busca = Busca::Todas;
    return F_PesquisaGlobal2->Open(SqlContas(todas), 2, 1, 1, pgWordSearch, valores);
}

core::Variant PesquisaObjetoCusto(bool unificado, bool restritoConta, const QString& programa,
                                  const QList<QPair<QString, core::Variant>>& valores) {
    return F_PesquisaGlobal2->Open(SqlObjetosCusto(unificado, restritoConta, Busca::Todas, programa), 2, 1, 1, pgWordSearch, valores);
}

core::Variant ContaAceita(const Filtro& f, const QList<QPair<QString, core::Variant>>& valores, QWidget* foco) {
    Filtro codigo = f;
    codigo.busca = Busca::Codigo;
    auto q = Abre(SqlContas(codigo), valores);
    // Field 0 is the description because SqlContas selects it first in each regime; changing that
    // column order would change what is returned here.
    if (!q->IsEmpty()) return q->Fields(0).Value();
    ui::MessageDlg(f.regime == Regime::PlanoUnificado
                       ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível "
                                        "para o módulo financeiro! Verifique o cadastro de Conta Contábil!")
                       : QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo "
                                        "ou não ser um empenho financeiro! Verifique no cadastro de empenho!"),
                   ui::mtWarning, ui::mbOK);
    // Focus has to move before the abort, which ends this path without a value to return.
    if (ui::Control* c = foco ? ui::controlOf(foco) : nullptr; c && c->CanFocus()) c->SetFocus();
    core::Abort();
}

double PossuiObjetoCusto(db::Query& conta) {
    // Active is tested first, so a closed query gives 0 without being asked for its rows.
    return conta.Active() && !conta.IsEmpty() ? conta.FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).AsFloat() : 0;
}

double PossuiCentroCusto(db::Query& conta) {
    return conta.Active() && !conta.IsEmpty() ? conta.FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).AsFloat() : 0;
}

}  // namespace regra_conta
