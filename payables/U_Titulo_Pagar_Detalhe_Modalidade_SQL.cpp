/*
 * Holds the SQL text for the payment modality rows of a payable title: fixed statements as
 * constants, and longer ones assembled on demand by functions. One ordered column list feeds the
 * builders that read, insert and update the modality table, so a column added there reaches all
 * three statements at once. Reading also puts supplier defaults under the stored column names and
 * appends totals and display columns that the writers leave out. Two other builders turn small
 * in-memory tables into UNION ALL queries over dual. Nothing is executed here; callers bind the
 * named parameters. The constants are initialised at program start, so static initialisers in
 * other source files must not read them.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"

#include <QStringList>

namespace modalidade_sql {

// Company and station must both match. The star passes on the table's own column names, so
// renaming a column there breaks readers without any change to this text.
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

// No ORDER BY here or in the next two lookups, so the row order is up to the database;
// ModalidadePagFor above sorts by description instead.
const QString FinalidadeDocPagto = QStringLiteral(
    "SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM palun_fin.v_finalidade_doc_pagto WHERE codigo_banco = :codigo_banco");

const QString CompTipoServicoPagto = QStringLiteral(
    "SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco FROM palun_fin.v_comp_tipo_servico_pagto "
    "WHERE codigo_banco = :codigo_banco");

const QString FinalidadeTedPagto = QStringLiteral(
    "SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM palun_fin.v_finalidade_ted_pagto WHERE codigo_banco = :codigo_banco");

// One row per cut in Ordem sequence. The comparison on Id_Tipo_CodBar is a plain equality, so rows
// with a null type are not found, whatever is bound.
const QString LayoutCorte = QStringLiteral(
    "SELECT /*PRG #6018*/ C.* FROM palun_fin.V_Config_Boleto C\n"
    " WHERE C.Id_Tipo_CodBar = :Id_Tipo_CodBar AND C.Tipo = :Tipo\n"
    " ORDER BY C.Ordem");

// Unlike LayoutCorte, a null type counts as 0, so binding 0 returns the layout rows tied to no
// barcode type. Binding null matches nothing. DISTINCT folds fields that the view repeats across
// several rows.
const QString LayoutGrade = QStringLiteral(
    "SELECT /*PRG #6018*/ DISTINCT DESCRICAO, NOME_CAMPO\n"
    "  FROM palun_fin.V_Config_Boleto\n"
    " WHERE NVL(Id_Tipo_CodBar, 0) = :Id_Tipo_CodBar AND Tipo = :Tipo");

// The statement does not limit itself to one row: a bank with two types flagged 1 returns both, in
// no set order.
const QString TipoCodBarPadrao = QStringLiteral(
    "SELECT ID_TIPO_CODBAR FROM PALUN_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :CODIGO_BANCO AND CODIGO_BARRA_PADRAO = 1");

// The bank is part of the condition so that a type id belonging to another bank yields no row
// instead of a foreign description.
const QString DescricaoTipoCodBar = QStringLiteral(
    "SELECT DESCRICAO FROM PALUN_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR AND CODIGO_BANCO = :CODIGO_BANCO");

const QString NomeBanco = QStringLiteral("SELECT NOME FROM PALUN_FIN.BANCO WHERE CODIGO_BANCO = :CODIGO_BANCO");

// A bank with a null REMESSA_PAGAMENTO_ELETRONICO gives no row, exactly like an unknown code, so
// an empty result does not tell the two apart.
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

// The bound text goes straight into LIKE, so the caller supplies the % wildcards; without them
// only a full name matches. The quoted aliases keep their case and accents and are the column
// names the reader sees.
const QString PesquisaBanco = QStringLiteral(
    "SELECT /*PRG #6018*/ Nome \"Nome\", Codigo_Banco \"Código\" FROM PALUN_FIN.BANCO\n"
    " WHERE Nome LIKE :WordSearch ORDER BY Nome");

// Same search and aliases as PesquisaBanco, narrowed by the condition BancoPagamento uses, so a
// bank picked here is also found there.
const QString PesquisaBancoPagamento = QStringLiteral(
    "SELECT /*PRG #6018*/ Nome \"Nome\", Codigo_Banco \"Código\" FROM PALUN_FIN.BANCO\n"
    " WHERE REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL AND Nome LIKE :wordsearch ORDER BY Nome");

// Takes two parameters: the bank has to be bound along with the search text, and a null bank
// returns nothing.
const QString PesquisaTipoCodBar = QStringLiteral(
    "SELECT /*PRG #6018*/ descricao \"Descrição\", id_tipo_codbar \"Código\" FROM PALUN_FIN.TIPO_CODBAR\n"
    " WHERE Codigo_Banco = :codigo_banco AND descricao LIKE :wordsearch ORDER BY descricao");

// Here the code column comes before the description, the reverse of the bank searches, which
// matters to a reader that goes by position. The description is cut to 250 characters, as in
// TituloModalidade.
const QString PesquisaPagamentoInss = QStringLiteral(
    "SELECT /*PRG #6018*/ codigo \"Código\", SUBSTR(descricao, 1, 250) \"Descrição\" FROM PALUN_RH.PARAMETRO_PAGAMENTO_INSS\n"
    " WHERE descricao LIKE :WordSearch ORDER BY codigo");

// Translates the code a user sees into ID_PARAMETRO_PAGAMENTO_INSS, which is the value the
// modality row stores.
const QString PagamentoInss = QStringLiteral(
    "SELECT /*PRG #6018*/ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO FROM PALUN_RH.PARAMETRO_PAGAMENTO_INSS WHERE CODIGO = :CODIGO");

// All five account fields are overwritten together, so a parameter bound as null erases what the
// supplier had. Bind the complete account, not just the changed part.
const QString AtualizaContaFornecedor = QStringLiteral(
    "UPDATE /*PRG #6018*/ PALUN_MAT.FORNECEDOR\n"
    "   SET codigo_banco = :codigo_banco, codigo_agencia = :codigo_agencia,\n"
    "       conta_corrente_fornecedor = :conta_corrente_fornecedor, digito_agencia = :digito_agencia,\n"
    "       digito_conta_corrente = :digito_conta_corrente\n"
    " WHERE codigo_fornecedor = :codigo_fornecedor");

// Key type and key are written as a pair, since the key can only be read correctly with its type.
const QString AtualizaPixFornecedor = QStringLiteral(
    "UPDATE /*PRG #6018*/ PALUN_MAT.FORNECEDOR SET tipo_chave = :tipo_chave, chave_pix = :chave_pix\n"
    " WHERE codigo_fornecedor = :fornecedor");

namespace {

// One row of the GPS list.
struct Gps {
    // Printed into the SQL as a bare number, so the result column is numeric and leading zeros
    // would be lost.
    int codigo;
    // Emitted as quoted text, so the final sort compares characters: a type "10" would come before
    // "2". Keep it to Latin-1, because it is read through QLatin1String.
    const char* tipo;
    // Read as UTF-8, which the accented descriptions need.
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

// Makes an Oracle string literal by doubling inner apostrophes: D'AGUA becomes 'D''AGUA'. The
// argument is copied first because replace changes the string in place.
QString literal(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

}  // namespace

// Builds one SELECT per kGps entry and lets the database return them as an ordinary result set
// with three columns.
QString TiposDocumentoGps() {
    QStringList linhas;
    // The number fills %1 first; the two texts then go in through a single arg call, so a percent
    // sequence inside a description is not mistaken for the placeholder of the type.
    for (const Gps& g : kGps)
        linhas << QStringLiteral("SELECT /*PRG #6018*/ %1 \"Código\", %2 \"Descrição\", %3 \"Tipo documento\" FROM dual")
                      .arg(g.codigo)
                      .arg(literal(QString::fromUtf8(g.descricao)), literal(QLatin1String(g.tipo)));
    // The ORDER BY follows the last SELECT but applies to the whole union, and 3 means the
    // document type column. Codes within one type have no guaranteed order.
    return linhas.join(QStringLiteral("\nUNION ALL\n")) + QStringLiteral("\nORDER BY 3");
}

// The branch codes are quoted, unlike the GPS codes, so that 001 stays '001' and does not turn
// into 1.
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
    // There is no ORDER BY, so the list order above is not guaranteed in the result.
    return linhas.join(QStringLiteral("\nUNION ALL\n"));
}

}  // namespace modalidade_sql

namespace modalidade_sql {

// The order carries meaning: the key must stay first, because AlteraTituloModalidade drops the
// first name. The list is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const QStringList& ColunasTituloModalidade() {
    // The adjacent literals join into one string that is split on single spaces. Each piece but
    // the last must end in exactly one space: without it two names fuse, and a double space yields
    // an empty name that breaks all three statements.
    static const QStringList c = QStringLiteral(
        "ID_TITULO_PAGAR_MODALIDADE SEQUENCIAL_TITULO_PAGAR VALOR MODALIDADE_PAGAMENTO DESCRICAO_MODALIDADE RAZAO_SOCIAL_FAVORECIDO "
        "TIPO_PESSOA_FAVORECIDO CNPJ_CPF_FAVORECIDO CODIGO_BANCO_FORNECEDOR CODIGO_AGENCIA_FORNECEDOR DIGITO_AGENCIA_FORNECEDOR "
        "CONTA_CORRENTE_FORNECEDOR DIGITO_CONTA_FORNECEDOR TIPO_DOCUMENTO CAMPO_LIVRE FINALIDADE_DOC TIPO_CONTA INSTRUCAO "
        "HORA_CONSULTA_SALDO CODIGO_COMPENSACAO FINALIDADE_TED COMP_TIPO_SERVICO INDICATIVO_FORMA_PAGAMENTO CARTEIRA VALOR_DOCUMENTO "
        "FATOR_VENCIMENTO CODIGO_BANCO DIGITO_CODIGO_BARRA NOSSO_NUMERO MOEDA CODIGO_BARRA_BOLETO LINHA_DIGITAVEL_BOLETO ID_TIPO_CODBAR "
        "DATA_VENCIMENTO_BOLETO DATA_PAGAMENTO_BOLETO CODIGO_RASTREAMENTO RECONHECIMENTO_DIVIDA CODIGO_MOTIVO_ALEGACAO "
        "ID_PARAMETRO_PAGAMENTO_INSS TIPO_CONTRIBUINTE ID_CONTRIBUINTE NOME_CONTRIBUINTE CODIGO_RECEITA_TRIBUTO NUMERO_REFERENCIA_TRIBUTO "
        "CODIGO_DIVIDA_ATIVA INSCRICAO_ESTADUAL NUMERO_PARCELA_NOTIFICACAO EXERCICIO VALOR_RECEITA_BRUTA_ACUMULADA VALOR_OUTRAS_ENTIDADES "
        "VALOR_HONORARIO CODIGO_INDICE RENAVAM NOVO_RENAVAM UNIDADE_FEDERATIVA CODIGO_MUNICIPIO PLACA PAGAMENTO_FGTS ID_FGTS "
        "NUMERO_LACRE_CONECT_SOCIAL DIGITO_LACRE_CONECT_SOCIAL CODIGO_BANCO_MODALIDADE CODIGO_EMPRESA_LOCAL CODIGO_FILIAL "
        "RAZAO_SOCIAL_PAGADOR TIPO_PESSOA_PAGADOR CNPJ_CPF_PAGADOR RAZAO_SOCIAL_SACADOR TIPO_PESSOA_SACADOR CNPJ_CPF_SACADOR "
        "TIPO_CHAVE CHAVE_PIX PIX_QRCODE").split(QLatin1Char(' '));
    return c;
}

namespace {

// The payee's account and person type and the PIX key come with their fallbacks.
const std::pair<const char*, const char*> kComPadrao[] = {
    {"CODIGO_BANCO_FORNECEDOR", "NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, CCE.CODIGO_BANCO))"},
    {"CODIGO_AGENCIA_FORNECEDOR", "NVL(TO_CHAR(M.CODIGO_AGENCIA_FORNECEDOR), NVL(F.CODIGO_AGENCIA, CCE.CODIGO_AGENCIA))"},
    {"DIGITO_AGENCIA_FORNECEDOR", "NVL(M.DIGITO_AGENCIA_FORNECEDOR, NVL(F.DIGITO_AGENCIA, CCE.DIGITO_AGENCIA))"},
    {"CONTA_CORRENTE_FORNECEDOR", "NVL(TO_CHAR(M.CONTA_CORRENTE_FORNECEDOR), NVL(TO_CHAR(F.CONTA_CORRENTE_FORNECEDOR), CCE.CONTA_CORRENTE))"},
    {"DIGITO_CONTA_FORNECEDOR", "NVL(M.DIGITO_CONTA_FORNECEDOR, NVL(F.DIGITO_CONTA_CORRENTE, CCE.DIGITO_CONTA))"},
    {"TIPO_PESSOA_FAVORECIDO", "NVL(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA)"},
    {"TIPO_CHAVE", "NVL(M.TIPO_CHAVE, F.TIPO_CHAVE)"},
    {"CHAVE_PIX", "NVL(M.CHAVE_PIX, F.CHAVE_PIX)"},
};

// Sums the title's rows having at least one payment item with the given return code. EXISTS keeps
// a row from counting twice: a row of 100 with two 'O' items adds 100, not 200. A row with both an
// 'O' and an 'R' item enters both sums. The code is pasted into the text, so pass only fixed
// letters.
QString somaPorRetorno(const char* retorno) {
    return QStringLiteral(
               "NVL((SELECT SUM(M2.VALOR) FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE M2\n"
               "      WHERE M2.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND EXISTS (SELECT 1 FROM PALUN_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
               "        WHERE I.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE AND I.RETORNO = '%1')), 0)")
        .arg(QLatin1String(retorno));
}

}  // namespace

// Lists the columns, then the joins. The fallback columns come first, so positions differ from
// ColunasTituloModalidade and fields should be read by name.
QString TituloModalidade() {
    QStringList colunas;
    // The alias is the stored column's name, so a reader cannot tell a fallback from a stored
    // value. Each column falls back separately: a row that stores an agency but no bank shows its
    // own agency beside the default bank.
    for (const auto& [nome, expressao] : kComPadrao) colunas << QLatin1String(expressao) + QLatin1Char(' ') + QLatin1String(nome);
    // Adds the remaining stored columns. The M. prefix is required, as joined tables share names
    // such as CODIGO_BANCO.
    for (const QString& c : ColunasTituloModalidade()) {
        bool comPadrao = false;
        for (const auto& p : kComPadrao) comPadrao = comPadrao || c == QLatin1String(p.first);
        // Skipping the names already emitted keeps the same field from appearing twice in the
        // result.
        if (!comPadrao) colunas << QStringLiteral("M.") + c;
    }
    // These columns are read only as far as the builders below go: OBSERVACAO_PAGFOR belongs to
    // the modality table but is not in the shared list, so neither insert nor update writes it.
    // The three totals cover the whole title and repeat on each row; VALOR_TOTAL_LANCADO includes
    // rejected rows.
    colunas << QStringLiteral("M.OBSERVACAO_PAGFOR") << QStringLiteral("B.NOME BANCO_CREDITO") << QStringLiteral("BM.NOME BANCO_MODALIDADE") << QStringLiteral("BM.LEIAUTE_PAGFOR")
            << QStringLiteral("P.CODIGO CODIGO_PARAMETRO_PAG_INSS") << QStringLiteral("SUBSTR(P.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS")
            << somaPorRetorno("O") + QStringLiteral(" VALOR_TOTAL_LIQUIDADO") << somaPorRetorno("R") + QStringLiteral(" VALOR_TOTAL_REJEITADO")
            << QStringLiteral("NVL((SELECT SUM(M3.VALOR) FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE M3\n"
                              "      WHERE M3.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR), 0) VALOR_TOTAL_LANCADO");
    // Cuts the typed line into four blocks of 12 starting at 1, 13, 25 and 37, which covers 48
    // characters. A line of 47 leaves 11 in the last block.
    for (int i = 0; i < 4; ++i)
        colunas << QStringLiteral("SUBSTR(M.LINHA_DIGITAVEL_BOLETO, %1, 12) LINHA_DIGITAVEL_BLOCO%2").arg(i * 12 + 1).arg(i + 1);
    // The inner joins drop a row whose title or supplier is not found, while the left joins keep
    // it with nulls. The supplier's account is the active one with the lowest id, so several
    // active accounts do not multiply the rows.
    return QStringLiteral("SELECT /*PRG #4044*/ ") + colunas.join(QStringLiteral(",\n       ")) +
           QStringLiteral(
               "\n  FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE M\n"
               " INNER JOIN PALUN_FIN.TITULO_PAGAR PAG ON PAG.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
               " INNER JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = PAG.CODIGO_FORNECEDOR\n"
               "  LEFT JOIN PALUN_FIN.BANCO B ON B.CODIGO_BANCO = M.CODIGO_BANCO_FORNECEDOR\n"
               "  LEFT JOIN PALUN_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE\n"
               "  LEFT JOIN PALUN_RH.PARAMETRO_PAGAMENTO_INSS P ON P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS\n"
               "  LEFT JOIN PALUN_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE =\n"
               "       (SELECT MIN(C.ID_CONTA_CORRENTE_ENTIDADE) FROM PALUN_FIN.CONTA_CORRENTE_ENTIDADE C\n"
               "         WHERE C.ID_ENTIDADE = F.ID_ENTIDADE AND C.ATIVA = 1)\n"
               " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
               " ORDER BY M.ID_TITULO_PAGAR_MODALIDADE");
}

// Column names and placeholders come from the same list in the same order, so each value lands in
// its own column. The key is among them, so the caller has to bind it too.
QString InsereTituloModalidade() {
    QStringList ps;
    for (const QString& c : ColunasTituloModalidade()) ps << QLatin1Char(':') + c;
    return QStringLiteral("INSERT /*PRG #4044*/ INTO PALUN_FIN.TITULO_PAGAR_MODALIDADE (%1)\nVALUES (%2)")
        .arg(ColunasTituloModalidade().join(QStringLiteral(", ")), ps.join(QStringLiteral(", ")));
}

// Sets each listed column except the key, for example VALOR = :VALOR. The whole row is rewritten,
// so a parameter bound as null clears the stored value even if the user did not touch it.
QString AlteraTituloModalidade() {
    QStringList sets;
    // mid(1) leaves out ID_TITULO_PAGAR_MODALIDADE, which the WHERE clause matches through its own
    // OLD_ parameter.
    for (const QString& c : ColunasTituloModalidade().mid(1)) sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("UPDATE /*PRG #4044*/ PALUN_FIN.TITULO_PAGAR_MODALIDADE SET %1\n"
                          " WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE")
        .arg(sets.join(QStringLiteral(", ")));
}

// Finds the row by the same OLD_ parameter as the update. If the row is already gone, the
// statement succeeds with zero rows affected.
const QString ExcluiTituloModalidade = QStringLiteral(
    "DELETE /*PRG #4044*/ FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");

// What the stored, not rejected rows add up to, and what of it is already paid.
const QString TotalModalidade = QStringLiteral(
    "SELECT /*PRG #4044*/\n"
    "       NVL(SUM(M.VALOR), 0) - NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM PALUN_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
    "             WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE AND I.RETORNO = 'R') THEN M.VALOR END), 0) VALOR_TOTAL,\n"
    "       NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM PALUN_FIN.PAGAMENTO_TITULO P\n"
    "             WHERE P.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE) THEN M.VALOR END), 0) VALOR_MODALIDADE_BAIXADA\n"
    "  FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE M\n"
    " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");


// TituloModalidade returns TIPO_CONTA only as stored on the modality row, with no supplier
// fallback, so the supplier's own value needs this separate query.
const QString TipoContaFornecedor = QStringLiteral(
    "SELECT /*PRG #4044*/ TIPO_CONTA FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");

}  // namespace modalidade_sql
