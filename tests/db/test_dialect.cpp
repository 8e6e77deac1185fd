// Translation of the server dialect into SQLite: exact texts, and every
// translated statement prepared on a database with the tables it names.
#include "DialectCheck.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"

#include <gtest/gtest.h>

using db::FieldType;
using db::dialect::StatementKind;
using db::dialect::translate;

namespace {

// One statement in the server dialect and the exact SQLite text expected for it, both in UTF-8.
struct Case {
    const char* oracle;
    const char* sqlite;
};

class DialectTest : public ::testing::Test {
protected:
    // Translations are cached beyond a single test, so the cache is emptied to make every test
    // translate anew.
    void SetUp() override { db::dialect::clearCache(); }

    // Each case is checked twice: the text must match to the last blank, and SQLite must then
    // accept it. The second check catches an expected text that is itself wrong, such as one
    // naming a column its table does not have.
    void expectTranslations(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            // Names the source statement in a failure, since all cases share the same two
            // expectations.
            SCOPED_TRACE(c.oracle);
            const auto t = translate(QString::fromUtf8(c.oracle));
            EXPECT_EQ(t->sql, c.sqlite);
            EXPECT_EQ(check.prepareError(t->sql), "") << t->sql;
        }
    }

    // Prepares statements against the tables the cases name; an empty error text means the
    // statement was accepted.
    DialectCheck check;
};

// Unquoted words come out in capitals, while quoted names and line breaks are kept. In a query, a
// table with a schema becomes one quoted name with a dot inside, followed by its bare name as
// alias unless the statement gives one, so columns qualified by the table name still resolve. A
// package function joins its path with double underscores and gains parentheses when it is called
// without arguments.
TEST_F(DialectTest, StatementsOfTheSharedRoutines) {
    // Inserted values are wrapped in ORA_STORE with their table and column, paired by position
    // with the column list. In the log insert, USER goes to USUARIO, sysdate to DATA and :form to
    // FORM. That third value is still ?1, because only parameters are numbered. DELETE without
    // FROM gains the word, which SQLite requires.
    expectTranslations({
        {"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT ORA_SYSDATE() \"Data\" FROM DUAL"},
        {"select user \"USER\" from dual", "SELECT ORA_USER() \"USER\" FROM DUAL"},
        {"select uid \"CODIGO_USER\" from dual", "SELECT ORA_UID() \"CODIGO_USER\" FROM DUAL"},
        {"select 'T' || sessiontimezone fuso from dual", "SELECT ORA_CONCAT('T', ORA_SESSIONTIMEZONE()) FUSO FROM DUAL"},
        {"select PALUN.PKG_PALUN.Get_Empresa EMPRESA from dual",
         "SELECT PALUN__PKG_PALUN__GET_EMPRESA() EMPRESA FROM DUAL"},
        {"select UPPER(min(name)) NAME from PALUN.parameters",
         "SELECT UPPER(MIN(NAME)) NAME FROM \"PALUN.PARAMETERS\" PARAMETERS"},
        {"select RAZAO_SOCIAL NOME from PALUN_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
         "SELECT RAZAO_SOCIAL NOME FROM \"PALUN_FIS.EMPRESA\" EMPRESA WHERE CODIGO_EMPRESA=?1"},
        {"SELECT LOGOTIPO FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = PALUN.PKG_PALUN.GET_EMPRESA",
         "SELECT LOGOTIPO FROM \"PALUN_FIS.EMPRESA\" EMPRESA WHERE CODIGO_EMPRESA = PALUN__PKG_PALUN__GET_EMPRESA()"},
        {"SELECT ativa_log_auditoria FROM PALUN.CONFIG_PALUN",
         "SELECT ATIVA_LOG_AUDITORIA FROM \"PALUN.CONFIG_PALUN\" CONFIG_PALUN"},
        {"SELECT RAZAO_SOCIAL FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1\nAND (CGC IS NOT NULL)",
         "SELECT RAZAO_SOCIAL FROM \"PALUN_FIS.EMPRESA\" EMPRESA WHERE CODIGO_EMPRESA = ?1\nAND (CGC IS NOT NULL)"},
        {"SELECT PALUN_MAT.SQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL",
         "SELECT ORA_NEXTVAL('PALUN_MAT.SQ_NOTA_ENTRADA') SEQUENCIAL FROM DUAL"},
        {" select ativa \n   from palun_ven.entidade \n  where id_entidade = :id_entidade ",
         " SELECT ATIVA \n   FROM \"PALUN_VEN.ENTIDADE\" ENTIDADE \n  WHERE ID_ENTIDADE = ?1 "},
        {" SELECT decode(:p_valorImposto, 0, o.operacao_st_dief_sem, o.operacao_st_dief) operacao_st_dief FROM "
         "palun_mat.natureza_operacao o WHERE o.tipo_natureza in ('DE','FE') AND o.codigo_natureza_operacao = "
         ":p_codigo_natureza",
         " SELECT DECODE(?1, 0, O.OPERACAO_ST_DIEF_SEM, O.OPERACAO_ST_DIEF) OPERACAO_ST_DIEF FROM "
         "\"PALUN_MAT.NATUREZA_OPERACAO\" O WHERE O.TIPO_NATUREZA IN ('DE','FE') AND O.CODIGO_NATUREZA_OPERACAO = ?2"},
        {"select palun.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual",
         "SELECT PALUN__PKG_ERRO__MENSAGEM_PKG(?1) MENSAGEM FROM DUAL"},
        {"select palun_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, :codigo_fornecedor, "
         ":numero_titulo, :usuario_liberado, :data_vencimento) liberacao from palun.dual",
         "SELECT PALUN_FIN__PKG_TITULO_PAGAR__LIBERACAOVENCIMENTOPAGAR(?1, ?2, ?3, ?4, ?5) LIBERACAO FROM DUAL"},
        {"DELETE PALUN.CLAUSULA_IN WHERE CHAVE = :Chave",
         "DELETE FROM \"PALUN.CLAUSULA_IN\" AS CLAUSULA_IN WHERE CHAVE = ?1"},
        {"INSERT INTO PALUN.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
         "INSERT INTO \"PALUN.CLAUSULA_IN\" ( CHAVE , NUMERO ) VALUES ( ORA_STORE(?1, 'PALUN.CLAUSULA_IN', 'CHAVE') , "
         "ORA_STORE(?2, 'PALUN.CLAUSULA_IN', 'NUMERO') )"},
        {"INSERT INTO PALUN.CLAUSULA_IN ( CHAVE , DATA )VALUES ( :CHAVE , :DADOS )",
         "INSERT INTO \"PALUN.CLAUSULA_IN\" ( CHAVE , DATA )VALUES ( ORA_STORE(?1, 'PALUN.CLAUSULA_IN', 'CHAVE') , "
         "ORA_STORE(?2, 'PALUN.CLAUSULA_IN', 'DATA') )"},
        {"Select nvl(cte_permitir_faturar,1) cte_permitir_faturar\n  from palun_rh.funcionario\n where username = "
         "TRIM(User) ",
         "SELECT NVL(CTE_PERMITIR_FATURAR,1) CTE_PERMITIR_FATURAR\n  FROM \"PALUN_RH.FUNCIONARIO\" FUNCIONARIO\n "
         "WHERE USERNAME = TRIM(ORA_USER()) "},
        {"select hb.versao_patch, nvl(hb.homologado,0) homologado, hb.chave_boleto from palun_fin.homologacao_boleto "
         "hb where hb.id_especie_cobranca = :id_especie_cobranca and hb.sequencial_conta_corrente = "
         ":sequencial_conta_corrente",
         "SELECT HB.VERSAO_PATCH, NVL(HB.HOMOLOGADO,0) HOMOLOGADO, HB.CHAVE_BOLETO FROM "
         "\"PALUN_FIN.HOMOLOGACAO_BOLETO\" HB WHERE HB.ID_ESPECIE_COBRANCA = ?1 AND HB.SEQUENCIAL_CONTA_CORRENTE = ?2"},
        {"select 1 from palun_mat.integracao_api a, palun_mat.integracao_recurso r where r.id_integracao_api = "
         "a.id_integracao_api and upper(r.nome_recurso) = upper(:NomeRecurso) and upper(a.nome) like '%' || "
         "upper(:nomeApi) || '%' and a.url is not null",
         "SELECT 1 \"1\" FROM \"PALUN_MAT.INTEGRACAO_API\" A, \"PALUN_MAT.INTEGRACAO_RECURSO\" R WHERE "
         "R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API AND UPPER(R.NOME_RECURSO) = UPPER(?1) AND UPPER(A.NOME) LIKE "
         "ORA_CONCAT('%', UPPER(?2), '%') AND A.URL IS NOT NULL"},
        {"  insert into PALUN.LOG_PALUN (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n    values (USER, sysdate, "
         ":form, :action, :log ) ",
         "  INSERT INTO \"PALUN.LOG_PALUN\" (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n    VALUES "
         "(ORA_STORE(ORA_USER(), 'PALUN.LOG_PALUN', 'USUARIO'), ORA_STORE(ORA_SYSDATE(), 'PALUN.LOG_PALUN', 'DATA'), "
         "ORA_STORE(?1, 'PALUN.LOG_PALUN', 'FORM'), ORA_STORE(?2, 'PALUN.LOG_PALUN', 'ACTION'), "
         "ORA_STORE(?3, 'PALUN.LOG_PALUN', 'OBSERVACAO') ) "},
        {"select * from palun.palun_session where name like '*BDE*%' order by n_value",
         "SELECT * FROM \"PALUN.PALUN_SESSION\" PALUN_SESSION WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE NULLS LAST"},
        {"delete palun.palun_session where name like '*BDE*%'",
         "DELETE FROM \"PALUN.PALUN_SESSION\" AS PALUN_SESSION WHERE NAME LIKE '*BDE*%'"},
        {"SELECT NVL(palun.pkg_palun.get_NO_INSERT,0) NO_INSERT, NVL(palun.pkg_palun.get_NO_UPDATE,0) NO_UPDATE, "
         "NVL(palun.pkg_palun.get_NO_DELETE,0) NO_DELETE from DUAL",
         "SELECT NVL(PALUN__PKG_PALUN__GET_NO_INSERT(),0) NO_INSERT, NVL(PALUN__PKG_PALUN__GET_NO_UPDATE(),0) "
         "NO_UPDATE, NVL(PALUN__PKG_PALUN__GET_NO_DELETE(),0) NO_DELETE FROM DUAL"},
    });
}

// Comments, optimizer hints and string literals must pass through unchanged, and a colon inside
// them must not count as a parameter. Otherwise the numbering would shift and the caller would
// have to bind values that no live SQL uses.
TEST_F(DialectTest, CommentsMarkersAndLiteralsAreKept) {
    // In the optional-block case :EMP becomes ?1, while ::USO inside the inactive block takes no
    // number; neither do :naoparam after the dashes and the colon in 'HH24:MI'. In the last case
    // the empty literal touches its alias, so the translation has to add a blank: ''UF becomes
    // NULL UF, as NULLUF would be a single name.
    expectTranslations({
        {"SELECT /*PRG #1754*/ /*+RULE*/ SITUACAO FROM PALUN_MAT.NOTA_ENTRADA",
         "SELECT /*PRG #1754*/ /*+RULE*/ SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA"},
        // An active optional block is live SQL; an inactive one is a comment with doubled colons.
        {"SELECT SITUACAO FROM PALUN_MAT.NOTA_ENTRADA WHERE 1 = 1 /*CRITERIO-01(I)*/ AND CODIGO_EMPRESA = :EMP "
         "/*CRITERIO-01(F)*/ /*CRITERIO-02(R) AND USO_INTERNO = ::USO CRITERIO-02(R)*/ /* Clausula WHERE */",
         "SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA WHERE 1 = 1 /*CRITERIO-01(I)*/ AND "
         "CODIGO_EMPRESA = ?1 /*CRITERIO-01(F)*/ /*CRITERIO-02(R) AND USO_INTERNO = ::USO CRITERIO-02(R)*/ "
         "/* Clausula WHERE */"},
        {"select to_char(data_entrada, 'HH24:MI') hora, 'it''s :x' txt -- :naoparam\nfrom palun_mat.nota_entrada",
         "SELECT TO_CHAR(DATA_ENTRADA, 'HH24:MI') HORA, 'it''s :x' TXT -- :naoparam\nFROM "
         "\"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA"},
        {"select \"Descrição\", n.\"Descrição\" \"Descrição da nota\" from palun_mat.nota_entrada n",
         "SELECT \"Descrição\", N.\"Descrição\" \"Descrição da nota\" FROM \"PALUN_MAT.NOTA_ENTRADA\" N"},
        // The empty string is Null.
        {"SELECT * FROM( SELECT CGC FROM PALUN_FIS.EMPRESA UNION SELECT ''UF FROM DUAL) ORDER BY CGC",
         "SELECT * FROM( SELECT CGC FROM \"PALUN_FIS.EMPRESA\" EMPRESA UNION SELECT NULL UF FROM DUAL) ORDER BY CGC "
         "NULLS LAST"},
    });
}

// The alias added to a table only helps if column references match it, so a column written with
// schema and table loses the schema. The targets in UPDATE ... SET lose their qualifier
// altogether, because SQLite accepts only bare column names there, while the WHERE clause keeps
// it.
TEST_F(DialectTest, NamesTablesAndAliases) {
    // INSERT ... SELECT cannot wrap its values in place, so the query moves into a common table
    // expression, ORA_LINHAS, with columns C1, C2 and so on. An outer select then passes C1 to
    // ORA_STORE for the first listed column and C2 for the second. An UPDATE that sets a column
    // list from a subquery is left without ORA_STORE. Sequences become calls that take the
    // sequence name, with its schema if given, as text.
    expectTranslations({
        {"SELECT N.SITUACAO, I.QUANTIDADE FROM PALUN_MAT.NOTA_ENTRADA N INNER JOIN PALUN_MAT.ITEM_ENTRADA I ON "
         "I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA LEFT JOIN PALUN_FIS.EMPRESA ON "
         "EMPRESA.CODIGO_EMPRESA = N.CODIGO_EMPRESA, PALUN.DUAL AS D",
         "SELECT N.SITUACAO, I.QUANTIDADE FROM \"PALUN_MAT.NOTA_ENTRADA\" N INNER JOIN \"PALUN_MAT.ITEM_ENTRADA\" I ON "
         "I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA LEFT JOIN \"PALUN_FIS.EMPRESA\" EMPRESA ON "
         "EMPRESA.CODIGO_EMPRESA = N.CODIGO_EMPRESA, DUAL AS D"},
        // A table named by schema keeps its own name as alias, also for correlated subqueries.
        {"SELECT NOTA_ENTRADA.SITUACAO, PALUN_MAT.NOTA_ENTRADA.USO_INTERNO FROM PALUN_MAT.NOTA_ENTRADA WHERE NOT EXISTS "
         "(SELECT 1 FROM PALUN_MAT.ITEM_ENTRADA WHERE ITEM_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = "
         "NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)",
         "SELECT NOTA_ENTRADA.SITUACAO, NOTA_ENTRADA.USO_INTERNO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA WHERE NOT "
         "EXISTS (SELECT 1 FROM \"PALUN_MAT.ITEM_ENTRADA\" ITEM_ENTRADA WHERE ITEM_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = "
         "NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)"},
        {"select n.*, sys.dual.dummy from palun_mat.nota_entrada n, sys.dual",
         "SELECT N.*, DUAL.DUMMY FROM \"PALUN_MAT.NOTA_ENTRADA\" N, DUAL"},
        {"UPDATE PALUN_MAT.NOTA_ENTRADA SET NOTA_ENTRADA.SITUACAO = 'F', USO_INTERNO = :U WHERE "
         "NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :S",
         "UPDATE \"PALUN_MAT.NOTA_ENTRADA\" AS NOTA_ENTRADA SET SITUACAO = ORA_STORE('F', 'PALUN_MAT.NOTA_ENTRADA', "
         "'SITUACAO'), USO_INTERNO = ORA_STORE(?1, 'PALUN_MAT.NOTA_ENTRADA', 'USO_INTERNO') WHERE "
         "NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = ?2"},
        {"update palun_mat.nota_entrada n set n.situacao = 'A', (n.uso_interno, observacao) = (select 'I', 'x' from "
         "dual) where n.sequencial_nota_entrada = :s",
         "UPDATE \"PALUN_MAT.NOTA_ENTRADA\" AS N SET SITUACAO = ORA_STORE('A', 'PALUN_MAT.NOTA_ENTRADA', 'SITUACAO'), "
         "(USO_INTERNO, OBSERVACAO) = (SELECT 'I', 'x' "
         "FROM DUAL) WHERE N.SEQUENCIAL_NOTA_ENTRADA = ?1"},
        {"DELETE FROM PALUN_MAT.ITEM_ENTRADA I WHERE I.CODIGO_MATERIAL = :M",
         "DELETE FROM \"PALUN_MAT.ITEM_ENTRADA\" AS I WHERE I.CODIGO_MATERIAL = ?1"},
        {"INSERT INTO PALUN_MAT.ITEM_ENTRADA X (SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) SELECT "
         "SEQUENCIAL_NOTA_ENTRADA, 1 FROM PALUN_MAT.NOTA_ENTRADA",
         "INSERT INTO \"PALUN_MAT.ITEM_ENTRADA\" AS X (SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) WITH ORA_LINHAS (C1, C2) AS (SELECT "
         "SEQUENCIAL_NOTA_ENTRADA, 1 FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA) SELECT "
         "ORA_STORE(C1, 'PALUN_MAT.ITEM_ENTRADA', 'SEQUENCIAL_NOTA_ENTRADA'), ORA_STORE(C2, 'PALUN_MAT.ITEM_ENTRADA', 'CODIGO_MATERIAL') "
         "FROM ORA_LINHAS"},
        {"INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, DATA_ENTRADA) VALUES "
         "(palun_mat.sq_nota_entrada.nextval, sysdate + 1)",
         "INSERT INTO \"PALUN_MAT.NOTA_ENTRADA\" (SEQUENCIAL_NOTA_ENTRADA, DATA_ENTRADA) VALUES "
         "(ORA_STORE(ORA_NEXTVAL('PALUN_MAT.SQ_NOTA_ENTRADA'), 'PALUN_MAT.NOTA_ENTRADA', 'SEQUENCIAL_NOTA_ENTRADA'), "
         "ORA_STORE(ORA_SYSDATE() + 1, 'PALUN_MAT.NOTA_ENTRADA', 'DATA_ENTRADA'))"},
        {"SELECT SQ_LOCAL.CURRVAL FROM DUAL", "SELECT ORA_CURRVAL('SQ_LOCAL') \"CURRVAL\" FROM DUAL"},
        // Words that merely contain or follow the pseudo-columns stay columns.
        {"SELECT E.USER, SYSDATE_X, USERNAME FROM (SELECT 1 \"USER\", 2 SYSDATE_X, 3 USERNAME FROM DUAL) E",
         "SELECT E.USER, SYSDATE_X, USERNAME FROM (SELECT 1 \"USER\", 2 SYSDATE_X, 3 USERNAME FROM DUAL) E"},
        {"SELECT palun.permissao_empresa(empresa.codigo_empresa) p FROM palun_fis.empresa",
         "SELECT PALUN__PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) P FROM \"PALUN_FIS.EMPRESA\" EMPRESA"},
    });
}

// A run of || becomes a single ORA_CONCAT call. SQLite's own operator gives null as soon as one
// operand is null, whereas Oracle treats a null operand as empty text. Nested runs, as inside NVL
// or a CASE branch, get calls of their own.
TEST_F(DialectTest, ExpressionsAndFunctions) {
    // Every division gains * 1.0 on its left, because SQLite divides two integers without a
    // fraction: 7 / 2 is 3, but 7 * 1.0 / 2 is 3.5. In a chain such as A / B / 2 each slash gets
    // its own factor. The TRIM forms with FROM become separate functions, with a blank as the
    // character when none is given, while TRIM with one plain argument stays. A parameter used
    // twice, like :MASCARA, keeps one number.
    expectTranslations({
        {"SELECT /*PRG #4044*/ trunc(sysdate) || ' - ' || TO_CHAR(palun_fin.valor_indice(:codigo_indice,"
         "TRUNC(SYSDATE)),'FM9990D000') Cotacao_Dia From dual",
         "SELECT /*PRG #4044*/ ORA_CONCAT(TRUNC(ORA_SYSDATE()), ' - ', TO_CHAR(PALUN_FIN__VALOR_INDICE(?1,"
         "TRUNC(ORA_SYSDATE())),'FM9990D000')) COTACAO_DIA FROM DUAL"},
        {"select codigo_empresa, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social from "
         "palun_fis.empresa",
         "SELECT CODIGO_EMPRESA, ORA_CONCAT('(', TO_CHAR(CODIGO_EMPRESA,'09'), ') ', RAZAO_SOCIAL) RAZAO_SOCIAL FROM "
         "\"PALUN_FIS.EMPRESA\" EMPRESA"},
        {"SELECT TRIM(LPAD(TO_CHAR(:VALOR,'FM'||:MASCARA),LENGTH(TO_CHAR(:MASCARA)))) FROM DUAL",
         "SELECT TRIM(LPAD(TO_CHAR(?1,ORA_CONCAT('FM', ?2)),LENGTH(TO_CHAR(?2)))) "
         "\"TRIM(LPAD(TO_CHAR(:VALOR,'FM'||:MASCARA),LENGTH(TO_CHAR(:MASCARA))))\" FROM DUAL"},
        // Operands of || : calls, CASE blocks, * and / runs; + and - bind looser.
        {"SELECT NVL(CGC||'x', 'y') || CASE WHEN CODIGO_EMPRESA = 1 THEN 'a' || RAZAO_SOCIAL ELSE 'b' END || "
         "CODIGO_EMPRESA * 2 / 4 A, CODIGO_EMPRESA - 1 || 'z' B FROM PALUN_FIS.EMPRESA",
         "SELECT ORA_CONCAT(NVL(ORA_CONCAT(CGC, 'x'), 'y'), CASE WHEN CODIGO_EMPRESA = 1 THEN ORA_CONCAT('a', "
         "RAZAO_SOCIAL) ELSE 'b' END, CODIGO_EMPRESA * 2 * 1.0 / 4) A, CODIGO_EMPRESA - ORA_CONCAT(1, 'z') B FROM "
         "\"PALUN_FIS.EMPRESA\" EMPRESA"},
        {"SELECT QUANTIDADE / VALOR_UNITARIO / 2 A, SUM(QUANTIDADE)/COUNT(*) B FROM PALUN_MAT.ITEM_ENTRADA",
         "SELECT QUANTIDADE * 1.0 / VALOR_UNITARIO * 1.0 / 2 A, SUM(QUANTIDADE) * 1.0 /COUNT(*) B FROM "
         "\"PALUN_MAT.ITEM_ENTRADA\" ITEM_ENTRADA"},
        {"SELECT TRIM(LEADING '0' FROM CGC) A, TRIM(TRAILING FROM CGC) B, TRIM('x' FROM CGC) C, TRIM(CGC) D FROM "
         "PALUN_FIS.EMPRESA",
         "SELECT ORA_TRIM_LEADING('0', CGC) A, ORA_TRIM_TRAILING(' ', CGC) B, ORA_TRIM_BOTH('x', CGC) C, TRIM(CGC) D "
         "FROM \"PALUN_FIS.EMPRESA\" EMPRESA"},
        {"SELECT DATE '2024-01-31' D FROM DUAL WHERE 1 ^= 2",
         "SELECT ORA_DATE_LITERAL('2024-01-31') D FROM DUAL WHERE 1 <> 2"},
        {"select max(valor_total) over() ultimo, count(*) over (partition by codigo_empresa order by data_entrada "
         "desc) c from palun_mat.nota_entrada",
         "SELECT MAX(VALOR_TOTAL) OVER() ULTIMO, COUNT(*) OVER (PARTITION BY CODIGO_EMPRESA ORDER BY DATA_ENTRADA "
         "DESC NULLS FIRST) C FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA"},
        {"SELECT CAST(VALOR_TOTAL AS NUMBER(15,2)) V FROM PALUN_MAT.NOTA_ENTRADA WHERE OBSERVACAO LIKE '%\\_%' ESCAPE "
         "'\\' AND VALOR_TOTAL BETWEEN :A AND :B AND SITUACAO IN ('A', 'F') GROUP BY VALOR_TOTAL HAVING COUNT(*) > 1",
         "SELECT CAST(VALOR_TOTAL AS NUMBER(15,2)) V FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA WHERE OBSERVACAO "
         "LIKE '%\\_%' ESCAPE '\\' AND VALOR_TOTAL BETWEEN ?1 AND ?2 AND SITUACAO IN ('A', 'F') GROUP BY VALOR_TOTAL "
         "HAVING COUNT(*) > 1"},
    });
}

// Oracle sorts nulls as the highest value and SQLite as the lowest. Each ordering term therefore
// gets an explicit rule: NULLS LAST when ascending, NULLS FIRST when descending, unless the
// statement states its own. Without it, the same query would return rows in a different order, and
// a row limit would pick different rows.
TEST_F(DialectTest, SetOperatorsOrderingAndLimits) {
    // The source writes OFFSET before FETCH, and SQLite wants LIMIT before OFFSET, so the clauses
    // swap places. The parameters keep the numbers of their source order: :PULA is ?1 and :QTD is
    // ?2, which gives LIMIT ?2 OFFSET ?1. An OFFSET alone needs LIMIT -1, as SQLite has no OFFSET
    // without LIMIT and reads a negative limit as no limit. FETCH FIRST ROW without a count means
    // 1.
    expectTranslations({
        {"SELECT CODIGO_EMPRESA FROM PALUN_FIS.EMPRESA MINUS SELECT CODIGO_EMPRESA FROM PALUN_MAT.NOTA_ENTRADA",
         "SELECT CODIGO_EMPRESA FROM \"PALUN_FIS.EMPRESA\" EMPRESA EXCEPT SELECT CODIGO_EMPRESA FROM "
         "\"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA"},
        {"SELECT SITUACAO FROM PALUN_MAT.NOTA_ENTRADA ORDER BY DATA_ENTRADA DESC, SITUACAO, USO_INTERNO ASC, "
         "VALOR_TOTAL DESC NULLS LAST FETCH FIRST 10 ROWS ONLY",
         "SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA ORDER BY DATA_ENTRADA DESC NULLS FIRST, "
         "SITUACAO NULLS LAST, USO_INTERNO ASC NULLS LAST, VALOR_TOTAL DESC NULLS LAST LIMIT 10"},
        {"SELECT SITUACAO FROM PALUN_MAT.NOTA_ENTRADA ORDER BY 1 OFFSET :PULA ROWS FETCH NEXT :QTD ROWS ONLY",
         "SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA ORDER BY 1 NULLS LAST LIMIT ?2 OFFSET ?1"},
        {"SELECT SITUACAO FROM PALUN_MAT.NOTA_ENTRADA OFFSET 5 ROWS",
         "SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA LIMIT -1 OFFSET 5"},
        {"SELECT SITUACAO FROM PALUN_MAT.NOTA_ENTRADA FETCH FIRST ROW ONLY",
         "SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA LIMIT 1"},
        {"SELECT * FROM (SELECT SITUACAO FROM PALUN_MAT.NOTA_ENTRADA ORDER BY SITUACAO FETCH FIRST 1 ROWS ONLY) X",
         "SELECT * FROM (SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA ORDER BY SITUACAO NULLS LAST "
         "LIMIT 1) X"},
        // SQLite locks the whole file when it writes: FOR UPDATE is dropped.
        {"SELECT SITUACAO FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S FOR UPDATE NOWAIT",
         "SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = ?1"},
        {"WITH Q AS (SELECT CGC FROM PALUN_FIS.EMPRESA) SELECT UNIQUE CGC || 'x' FROM Q",
         "WITH Q AS (SELECT CGC FROM \"PALUN_FIS.EMPRESA\" EMPRESA) SELECT DISTINCT ORA_CONCAT(CGC, 'x') \"CGC||'X'\" "
         "FROM Q"},
    });
}

// SQLite takes a function call as a column default only inside parentheses, so SYSDATE and USER
// are wrapped, while constants such as 0 and 'X' stay bare. The BYTE and CHAR length units are
// dropped. A referenced table gets its quoted name but no alias, which would be a syntax error
// there.
TEST_F(DialectTest, DataDefinition) {
    // An index named without a schema takes that of its table, so IX_A gets the same prefix as
    // NOTA_ENTRADA. ADD loses its parentheses because SQLite adds one bare column definition per
    // statement. OR REPLACE is dropped from the view, since SQLite does not know it.
    expectTranslations({
        {"CREATE TABLE PALUN_MAT.T (ID NUMBER(15) NOT NULL, NOME VARCHAR2(60 BYTE), DT DATE DEFAULT SYSDATE, "
         "U VARCHAR2(30) DEFAULT USER, Q NUMBER(15,2) DEFAULT 0, CONSTRAINT PK_T PRIMARY KEY (ID), CONSTRAINT FK_T "
         "FOREIGN KEY (ID) REFERENCES PALUN_MAT.NOTA_ENTRADA(SEQUENCIAL_NOTA_ENTRADA))",
         "CREATE TABLE \"PALUN_MAT.T\" (ID NUMBER(15) NOT NULL, NOME VARCHAR2(60), DT DATE DEFAULT (ORA_SYSDATE()), "
         "U VARCHAR2(30) DEFAULT (ORA_USER()), Q NUMBER(15,2) DEFAULT 0, CONSTRAINT PK_T PRIMARY KEY (ID), CONSTRAINT "
         "FK_T FOREIGN KEY (ID) REFERENCES \"PALUN_MAT.NOTA_ENTRADA\"(SEQUENCIAL_NOTA_ENTRADA))"},
        {"CREATE UNIQUE INDEX IX_A ON PALUN_MAT.NOTA_ENTRADA(SEQUENCIAL_NOTA_ENTRADA, SITUACAO)",
         "CREATE UNIQUE INDEX \"PALUN_MAT.IX_A\" ON \"PALUN_MAT.NOTA_ENTRADA\"(SEQUENCIAL_NOTA_ENTRADA, SITUACAO)"},
        {"CREATE INDEX PALUN_MAT.IX_B ON PALUN_MAT.NOTA_ENTRADA (DATA_ENTRADA)",
         "CREATE INDEX \"PALUN_MAT.IX_B\" ON \"PALUN_MAT.NOTA_ENTRADA\" (DATA_ENTRADA)"},
        {"ALTER TABLE PALUN_MAT.NOTA_ENTRADA ADD (OBS2 VARCHAR2(100 CHAR) DEFAULT 'X')",
         "ALTER TABLE \"PALUN_MAT.NOTA_ENTRADA\" ADD OBS2 VARCHAR2(100) DEFAULT 'X'"},
        {"CREATE OR REPLACE VIEW PALUN_MAT.V_NOTA AS SELECT SITUACAO, NVL(VALOR_TOTAL, 0) VALOR FROM "
         "PALUN_MAT.NOTA_ENTRADA",
         "CREATE VIEW \"PALUN_MAT.V_NOTA\" AS SELECT SITUACAO, NVL(VALOR_TOTAL, 0) VALOR FROM "
         "\"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA"},
        {"DROP TABLE PALUN.CLAUSULA_IN", "DROP TABLE \"PALUN.CLAUSULA_IN\""},
    });
}

TEST_F(DialectTest, ParametersAreNumberedByDistinctName) {
    // Mixes the places where a colon may occur: two spellings of one name, a name that is a digit,
    // a literal, and both kinds of comment.
    const auto t = translate(QStringLiteral(
        "select situacao from palun_mat.nota_entrada where codigo_empresa = :Empresa and situacao = :1 "
        "and codigo_empresa = :EMPRESA and observacao <> 'a:b' and \"Descrição\" = :x -- :c\n/* :d */"));
    // The position in this list is the number in the SQL: entry 0 belongs to ?1. Names are folded
    // to capitals, so :Empresa and :EMPRESA share ?1, and the parameter called 1 is the second
    // distinct name and becomes ?2.
    EXPECT_EQ(t->paramNames, (QStringList{"EMPRESA", "1", "X"}));
    EXPECT_EQ(t->sql,
              "SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA WHERE CODIGO_EMPRESA = ?1 AND SITUACAO = ?2 "
              "AND CODIGO_EMPRESA = ?1 AND OBSERVACAO <> 'a:b' AND \"Descrição\" = ?3 -- :c\n/* :d */");
    EXPECT_EQ(check.prepareError(t->sql), "");
}

TEST_F(DialectTest, KindsAndTextsLeftToTheServer) {
    struct KindCase {
        const char* sql;
        StatementKind kind;
        // True when the SQL must come back unchanged; false when the translation must differ from
        // it in some way.
        bool keptAsWritten;
    };
    // The kind does not decide alone whether a text is rewritten: CREATE SEQUENCE and CREATE TABLE
    // are both Ddl, yet only the table is translated. A statement that starts with WITH counts as
    // a query, and DECLARE opens a block just as BEGIN does.
    const KindCase cases[] = {
        {"  select 1 from dual", StatementKind::Query, false},
        {"with q as (select 1 a from dual) select a from q", StatementKind::Query, false},
        {"update palun.config_palun set ativa_log_auditoria = 1", StatementKind::Dml, false},
        {"BEGIN PALUN.SET_NLS_PARAMETERS; END;", StatementKind::Block, true},
        {"begin\n begin\n  insert into PALUN.LOG_PALUN (USUARIO) values (USER);\n  commit;\n EXCEPTION WHEN others "
         "THEN\n   null;\n end;\nend;",
         StatementKind::Block, true},
        {"declare x number; begin null; end;", StatementKind::Block, true},
        {"COMMIT", StatementKind::Commit, true},
        {"rollback", StatementKind::Rollback, true},
        {"LOCK TABLE PALUN_MAT.NOTA_ENTRADA IN EXCLUSIVE MODE", StatementKind::LockTable, false},
        {"CREATE SEQUENCE PALUN_MAT.SQ_X START WITH 1 INCREMENT BY 1", StatementKind::Ddl, true},
        {"create table palun.x (a number)", StatementKind::Ddl, false},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto t = translate(QString::fromUtf8(c.sql));
        EXPECT_EQ(t->kind, c.kind);
        if (c.keptAsWritten) EXPECT_EQ(t->sql, c.sql);
        else EXPECT_NE(t->sql, c.sql);
    }
    // A block keeps its text, but its parameters are still collected, so the caller can bind them
    // by name.
    const auto block = translate(QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:empresa); END;"));
    EXPECT_EQ(block->paramNames, QStringList{"EMPRESA"});
    // A statement of no known kind is refused with an exception instead of being passed on as
    // written.
    EXPECT_THROW(translate(QStringLiteral("EXPLAIN PLAN FOR SELECT 1 FROM DUAL")), core::EDatabaseError);
}

// SET ROLE is taken apart into role name and password and leaves no SQL to run. An unquoted role
// name is folded to capitals; quoted parts keep their case and inner blanks, and a closing
// semicolon belongs to neither.
TEST_F(DialectTest, SetRoleGivesNameAndPassword) {
    const auto t = translate(QStringLiteral("SET ROLE palun_user IDENTIFIED BY 9X7ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(t->kind, StatementKind::SetRole);
    EXPECT_EQ(t->roleName, "PALUN_USER");
    EXPECT_EQ(t->rolePassword, "9X7ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_TRUE(t->sql.empty());
    const auto quoted = translate(QStringLiteral("set role \"Outro\" identified by \"a b\";"));
    EXPECT_EQ(quoted->roleName, "Outro");
    EXPECT_EQ(quoted->rolePassword, "a b");
}

// SQLite has no date type, so the translation itself reports which output columns are dates by
// looking at their expressions. Columns it cannot judge are Unknown, including plain table columns
// such as DATA_ENTRADA.
TEST_F(DialectTest, ColumnHintsAndOracleColumnNames) {
    struct HintCase {
        const char* sql;
        // One entry per output column from the left; the list ends early at a star.
        std::vector<FieldType> hints;
    };
    const FieldType D = FieldType::DateTime, U = FieldType::Unknown;
    // A date plus or minus a number is a date, but SYSDATE - DATA_ENTRADA is left Unknown. TRUNC
    // follows its argument: a date for SYSDATE, Unknown for VALOR_TOTAL. A UNION gives one set of
    // hints for the combined result. After N.* the position of later columns is not known from the
    // text, so SYSDATE E gets no hint and the list is just {D}.
    const HintCase cases[] = {
        {"SELECT SYSDATE \"Data\" FROM DUAL", {D}},
        {"SELECT SYSDATE, TRUNC(SYSDATE), TRUNC(SYSDATE, 'MM') M, SYSDATE - 1, SYSDATE + 1/24 H, (SYSDATE) FROM DUAL",
         {D, D, D, D, D, D}},
        {"SELECT TO_DATE(:D, 'DD/MM/YYYY'), ADD_MONTHS(SYSDATE, 1), LAST_DAY(:D) L, DATE '2024-01-01' FROM DUAL",
         {D, D, D, D}},
        {"SELECT DATA_ENTRADA, SYSDATE - DATA_ENTRADA, TO_CHAR(SYSDATE, 'DD'), TRUNC(VALOR_TOTAL), COUNT(*) FROM "
         "PALUN_MAT.NOTA_ENTRADA GROUP BY DATA_ENTRADA, VALOR_TOTAL",
         {U, U, U, U, U}},
        {"SELECT SYSDATE FROM DUAL UNION SELECT SYSDATE - 1 FROM DUAL", {D}},
        {"SELECT SYSDATE D, N.*, SYSDATE E FROM PALUN_MAT.NOTA_ENTRADA N", {D}},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto t = translate(QString::fromUtf8(c.sql));
        EXPECT_EQ(t->columnHints, c.hints);
        EXPECT_EQ(check.prepareError(t->sql), "") << t->sql;
    }
    // A statement without output columns has no hints.
    EXPECT_TRUE(translate(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET ATIVA_LOG_AUDITORIA = 0"))->columnHints.empty());
    // An expression without an alias gets one made from its source text, in capitals and without
    // blanks, so fields can be found by the heading the server would give. sysdate - 1 is
    // therefore headed "SYSDATE-1", not by the name of the function that replaces it.
    EXPECT_EQ(translate(QStringLiteral("select count(*), nvl(max(valor_total), 0), sysdate - 1, user from "
                                       "palun_mat.nota_entrada"))
                  ->sql,
              "SELECT COUNT(*) \"COUNT(*)\", NVL(MAX(VALOR_TOTAL), 0) \"NVL(MAX(VALOR_TOTAL),0)\", ORA_SYSDATE() - 1 "
              "\"SYSDATE-1\", ORA_USER() \"USER\" FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA");
}

// Constructs with no translation must fail while translating, with a message that names them and
// in several cases the replacement, rather than reach SQLite and fail there with an unrelated
// syntax error.
TEST_F(DialectTest, UnsupportedConstructsAreRefusedByName) {
    struct ErrorCase {
        const char* sql;
        const char* message;
    };
    // These statements are never prepared, so their tables need not exist. Where two refused
    // constructs occur together, as with START WITH and CONNECT BY, the message names the one
    // written first.
    const ErrorCase cases[] = {
        {"SELECT A FROM T1, T2 WHERE T1.X = T2.X(+)", "junção externa (+) não suportada: use LEFT JOIN"},
        {"SELECT A FROM T1 WHERE T1.X (+) = 1", "junção externa (+) não suportada: use LEFT JOIN"},
        {"SELECT A FROM T WHERE ROWNUM = 1", "ROWNUM não suportado: use FETCH FIRST n ROWS ONLY ou ROW_NUMBER()"},
        {"SELECT A FROM T START WITH A = 1 CONNECT BY PRIOR A = B", "START WITH não suportado"},
        {"SELECT A FROM T CONNECT BY A = B", "CONNECT BY não suportado"},
        {"SELECT PRIOR A FROM T", "PRIOR não suportado"},
        {"MERGE INTO T USING U ON (T.A = U.A) WHEN MATCHED THEN UPDATE SET B = 1", "MERGE não suportado"},
        {"SELECT * FROM TABLE(PALUN.PKG.LISTA(1))", "TABLE(...) de coleção não suportado"},
        {"INSERT INTO T (A) VALUES (1) RETURNING A INTO :X", "RETURNING ... INTO não suportado fora de um bloco PL/SQL"},
        {"SELECT * FROM T PIVOT (SUM(A) FOR B IN (1, 2))", "PIVOT não suportado"},
        {"ALTER TABLE PALUN.T ADD (A NUMBER, B DATE)",
         "ALTER TABLE ADD de várias colunas não suportado: use um comando por coluna"},
        {"SELECT 'a' || FROM DUAL", "operador || sem operando à direita"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            translate(QString::fromUtf8(c.sql));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "translated";
        } catch (const core::EDatabaseError& e) {
            // The message is compared whole, decoded from UTF-8 because of its accented letters.
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    // Unbalanced parentheses are refused in both directions: one left open and one closed too
    // often.
    EXPECT_THROW(translate(QStringLiteral("SELECT (1 FROM DUAL")), core::EDatabaseError);
    EXPECT_THROW(translate(QStringLiteral("SELECT 1) FROM DUAL")), core::EDatabaseError);
    // A block runs on the server, which takes care of its own constructs.
    EXPECT_EQ(translate(QStringLiteral("BEGIN UPDATE T SET A = 1 RETURNING A INTO :X; END;"))->kind,
              StatementKind::Block);
}

}  // namespace
