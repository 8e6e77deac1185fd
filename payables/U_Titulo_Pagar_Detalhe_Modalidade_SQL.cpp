#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"

#include <QStringList>

namespace modalidade_sql {

const QString ParametroPerifericos = QStringLiteral(
    "SELECT /*PRG #6018*/ *\n"
    "  FROM PALUN_PCP.PARAMETRO_BALANCA\n"
    " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESTACAO = :ESTACAO");

const QString EmpresaLocal = QStringLiteral(
    "SELECT cgc, razao_social, tipo_pessoa FROM PALUN_FIS.EMPRESA WHERE codigo_empresa = :codigo_empresa");

const QString ModalidadePagFor = QStringLiteral(
    "SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao\n"
    "  FROM palun_fin.v_descricao_modalidade_pagto\n"
    " WHERE codigo_banco = :codigo_banco\n"
    " ORDER BY descricao_modalidade");

const QString FinalidadeDocPagto = QStringLiteral(
    "SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM palun_fin.v_finalidade_doc_pagto WHERE codigo_banco = :codigo_banco");

const QString CompTipoServicoPagto = QStringLiteral(
    "SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco FROM palun_fin.v_comp_tipo_servico_pagto "
    "WHERE codigo_banco = :codigo_banco");

const QString FinalidadeTedPagto = QStringLiteral(
    "SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM palun_fin.v_finalidade_ted_pagto WHERE codigo_banco = :codigo_banco");

const QString LayoutCorte = QStringLiteral(
    "SELECT /*PRG #6018*/ C.* FROM palun_fin.V_Config_Boleto C\n"
    " WHERE C.Id_Tipo_CodBar = :Id_Tipo_CodBar AND C.Tipo = :Tipo\n"
    " ORDER BY C.Ordem");

const QString LayoutGrade = QStringLiteral(
    "SELECT /*PRG #6018*/ DISTINCT DESCRICAO, NOME_CAMPO\n"
    "  FROM palun_fin.V_Config_Boleto\n"
    " WHERE NVL(Id_Tipo_CodBar, 0) = :Id_Tipo_CodBar AND Tipo = :Tipo");

const QString TipoCodBarPadrao = QStringLiteral(
    "SELECT ID_TIPO_CODBAR FROM PALUN_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :CODIGO_BANCO AND CODIGO_BARRA_PADRAO = 1");

const QString DescricaoTipoCodBar = QStringLiteral(
    "SELECT DESCRICAO FROM PALUN_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR AND CODIGO_BANCO = :CODIGO_BANCO");

const QString NomeBanco = QStringLiteral("SELECT NOME FROM PALUN_FIN.BANCO WHERE CODIGO_BANCO = :CODIGO_BANCO");

const QString BancoPagamento = QStringLiteral(
    "SELECT NOME, LEIAUTE_PAGFOR FROM PALUN_FIN.BANCO\n"
    " WHERE CODIGO_BANCO = :CODIGO_BANCO AND REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL");

// The payee's bank: the stored modality's, else the supplier's, else its entity's first active account.
const QString BancoFornecedorPadrao = QStringLiteral(
    "SELECT /*PRG #6018*/ NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO,\n"
    "         (SELECT MIN(C.CODIGO_BANCO) FROM PALUN_FIN.CONTA_CORRENTE_ENTIDADE C\n"
    "           WHERE C.ID_ENTIDADE = F.ID_ENTIDADE AND C.ATIVA = 1\n"
    "             AND C.ID_CONTA_CORRENTE_ENTIDADE = (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE)\n"
    "                   FROM PALUN_FIN.CONTA_CORRENTE_ENTIDADE C2 WHERE C2.ID_ENTIDADE = F.ID_ENTIDADE AND C2.ATIVA = 1)))) CODIGO_BANCO\n"
    "  FROM PALUN_FIN.TITULO_PAGAR T\n"
    "  LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    "  LEFT JOIN PALUN_FIN.TITULO_PAGAR_MODALIDADE M ON M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    "        AND M.ID_TITULO_PAGAR_MODALIDADE = :titulo_modalidade\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :titulo");

const QString PesquisaBanco = QStringLiteral(
    "SELECT /*PRG #6018*/ Nome \"Nome\", Codigo_Banco \"Código\" FROM PALUN_FIN.BANCO\n"
    " WHERE Nome LIKE :WordSearch ORDER BY Nome");

const QString PesquisaBancoPagamento = QStringLiteral(
    "SELECT /*PRG #6018*/ Nome \"Nome\", Codigo_Banco \"Código\" FROM PALUN_FIN.BANCO\n"
    " WHERE REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL AND Nome LIKE :wordsearch ORDER BY Nome");

const QString PesquisaTipoCodBar = QStringLiteral(
    "SELECT /*PRG #6018*/ descricao \"Descrição\", id_tipo_codbar \"Código\" FROM PALUN_FIN.TIPO_CODBAR\n"
    " WHERE Codigo_Banco = :codigo_banco AND descricao LIKE :wordsearch ORDER BY descricao");

const QString PesquisaPagamentoInss = QStringLiteral(
    "SELECT /*PRG #6018*/ codigo \"Código\", SUBSTR(descricao, 1, 250) \"Descrição\" FROM PALUN_RH.PARAMETRO_PAGAMENTO_INSS\n"
    " WHERE descricao LIKE :WordSearch ORDER BY codigo");

const QString PagamentoInss = QStringLiteral(
    "SELECT /*PRG #6018*/ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO FROM PALUN_RH.PARAMETRO_PAGAMENTO_INSS WHERE CODIGO = :CODIGO");

const QString AtualizaContaFornecedor = QStringLiteral(
    "UPDATE /*PRG #6018*/ PALUN_MAT.FORNECEDOR\n"
    "   SET codigo_banco = :codigo_banco, codigo_agencia = :codigo_agencia,\n"
    "       conta_corrente_fornecedor = :conta_corrente_fornecedor, digito_agencia = :digito_agencia,\n"
    "       digito_conta_corrente = :digito_conta_corrente\n"
    " WHERE codigo_fornecedor = :codigo_fornecedor");

const QString AtualizaPixFornecedor = QStringLiteral(
    "UPDATE /*PRG #6018*/ PALUN_MAT.FORNECEDOR SET tipo_chave = :tipo_chave, chave_pix = :chave_pix\n"
    " WHERE codigo_fornecedor = :fornecedor");

namespace {

struct Gps {
    int codigo;
    const char* tipo;
    const char* descricao;
};

// The codes by document type; the descriptions the system knows.
const Gps kGps[] = {
    {1201, "1", "GRC Contribuinte Individual - DEBCAD (Preenchimento exclusivo pelo INSS)"},
    {3204, "1", ""}, {4006, "1", ""}, {6440, "1", ""},
    {6009, "2", ""}, {6106, "2", ""}, {6203, "2", ""}, {6300, "2", ""}, {8001, "2", ""}, {8109, "2", ""}, {8133, "2", ""},
    {8141, "2", ""}, {8150, "2", ""}, {8168, "2", ""}, {8176, "2", ""}, {8206, "2", ""}, {8257, "2", ""},
    {2003, "3", ""}, {2011, "3", ""}, {2020, "3", ""}, {2119, "3", ""}, {2305, "3", ""}, {2402, "3", ""}, {2437, "3", ""},
    {2445, "3", ""}, {2500, "3", ""}, {2607, "3", ""}, {2615, "3", ""}, {2631, "3", ""}, {2640, "3", ""}, {2909, "3", ""},
    {2917, "3", ""}, {3000, "3", ""}, {4103, "3", ""}, {4316, "3", ""}, {5037, "3", ""}, {5045, "3", ""}, {5053, "3", ""},
    {5061, "3", ""}, {5088, "3", ""}, {5096, "3", ""}, {5100, "3", ""}, {5118, "3", ""}, {5126, "3", ""}, {5134, "3", ""},
    {6408, "3", ""},
    {2208, "6", ""}, {2216, "6", ""}, {2321, "6", ""}, {2429, "6", ""}, {2658, "6", ""}, {2704, "6", ""}, {2712, "6", ""},
    {2801, "6", ""}, {2810, "6", ""}, {3107, "6", ""}, {6432, "6", ""},
    {1007, "7", "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1104, "7", ""}, {1120, "7", ""}, {1147, "7", ""}, {1406, "7", ""}, {1457, "7", ""}, {1503, "7", ""}, {1554, "7", ""},
    {1600, "7", ""}, {1651, "7", ""}, {1708, "7", ""}, {6467, "7", ""},
    {6459, "8", ""}, {9008, "8", "Devolução de Benefício NB (Preenchimento exclusivo pelo INSS)"}, {9016, "8", ""},
    {4200, "9", ""}, {4308, "9", ""},
};

QString literal(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

}  // namespace

QString TiposDocumentoGps() {
    QStringList linhas;
    for (const Gps& g : kGps)
        linhas << QStringLiteral("SELECT /*PRG #6018*/ %1 \"Código\", %2 \"Descrição\", %3 \"Tipo documento\" FROM dual")
                      .arg(g.codigo)
                      .arg(literal(QString::fromUtf8(g.descricao)), literal(QLatin1String(g.tipo)));
    return linhas.join(QStringLiteral("\nUNION ALL\n")) + QStringLiteral("\nORDER BY 3");
}

QString FiliaisCitiBank() {
    const std::pair<const char*, const char*> filiais[] = {
        {"001", "SÃO PAULO"},      {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},       {"006", "RECIFE"},
        {"007", "SALVADOR"},       {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
        {"011", "PORTO ALEGRE"},   {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"},
    };
    QStringList linhas;
    for (const auto& [codigo, filial] : filiais)
        linhas << QStringLiteral("SELECT /*PRG #6018*/ %1 \"Código\", %2 \"Filial\" FROM dual")
                      .arg(literal(QLatin1String(codigo)), literal(QString::fromUtf8(filial)));
    return linhas.join(QStringLiteral("\nUNION ALL\n"));
}

}  // namespace modalidade_sql
