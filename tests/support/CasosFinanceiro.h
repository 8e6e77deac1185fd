/*
 * Holds named tables of SQL and expected results, and the helpers that run them against a
 * connection. A test looks a table up with tabela(), runs its rows with semeia() and then lets
 * confere() evaluate each expression and compare value and type. The rows must be in place before
 * confere() runs, on the same database, since the expected values are worked out from them. The
 * slip rows come from linhasBoleto(), which a fixture can also seed by itself and which one of the
 * tables reuses. The tables are constant and built on first use, so tests share them without
 * affecting each other; what changes is the database behind the connection.
 */
#pragma once
// The case tables of the PALUN_FIN routines that statements call: seeded rows and the value each
// call must give. The same tables run on the embedded engine (tests/server) and on PostgreSQL
// (tests/postgres), so the client's routines and the server's cannot drift.
#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

namespace casos_fin {

// One call and its result. The C++ type of the expected value matters as much as the value,
// because confere() picks its comparison by it: 300.0 asks for a double, 1 for a whole number, and
// a QStringLiteral for text.
struct Caso {
    // A bare SQL expression, not a statement: confere() puts SELECT before it and FROM DUAL after
    // it. It is read as UTF-8, so accented arguments such as 'sem dígitos' arrive intact.
    const char* expressao;
    // Write a whole amount with its decimal point. 300 instead of 300.0 would move the case to the
    // whole number branch, which accepts two types and so no longer checks that an amount comes
    // back as a double.
    QVariant esperado;  // invalid: null; a double: an amount; an int: a whole number; otherwise the text
};

// A self-contained scenario: the rows to insert and the calls whose results follow from them. In
// CompensacoesERessarcimentos, for example, advance 60 is offset by 150 and 50.25, so the call
// gives 200.25; receivable title 70 is worth 80 with 10 abated and 40 received, so 30 is open. The
// refund of advance 7 counts the face values of its titles, 80 + 20 = 100, and not what is still
// open.
struct Tabela {
    // The key that tabela() searches for. It is compared as Latin-1 text, so keep it to plain
    // ASCII, and keep it unique, because the first match wins.
    const char* nome;
    // Order matters where one row refers to another: in ContaDoEmpenho the companies come before
    // the branch and the accounts, and the accounts before the commitment that names one. An entry
    // may be any statement; TextosDoRecibo starts its key list with a DELETE, so that leftovers
    // under key 0 do not join the texts.
    std::vector<const char*> linhas;  // run in order before the cases
    // Expected values follow from the rows of the same table, with few exceptions: index 1 gives
    // 1.0 without a row. Many tables also call with a key that has no row, such as title 99, to
    // fix what an unknown key gives: null for an open amount, but 0.0 for a settled one.
    std::vector<Caso> casos;
};

// Builds the SQL for a day at midnight: data("10/03/2026") gives
// TO_DATE('10/03/2026','DD/MM/YYYY'). With the format spelt out, the result does not depend on the
// session's date format.
inline QString data(const char* ddmmyyyy) { return QStringLiteral("TO_DATE('%1','DD/MM/YYYY')").arg(QLatin1String(ddmmyyyy)); }

// The receivable titles of the slip routines (their bank numbers too).
inline const std::vector<const char*>& linhasBoleto() {
    // Each title takes its number another way. Bank 901 counts by itself from 41, so title 801
    // gets 42. Bank 902 counts by account: title 802 names no account and uses collection account
    // 902, going from 999 to 1000, while title 803 uses its own account 903, which has no counter
    // yet and starts at 1. Title 804 has no bank, and title 805 has one without a numbering kind.
    // Bank 902 names its account before that account is inserted further down, so the order of
    // these rows relies on that reference not being checked at insert.
    static const std::vector<const char*> linhas = {
        "INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (901, 'Por banco', 'B', 41)",
        "INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, SEQUENCIAL_CONTA_COBRANCA) VALUES (902, 'Por conta', 'C', 902)",
        "INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (903, 'Sem tipo')",
        "INSERT INTO PALUN_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NUMERO_AGENCIA) VALUES (902, 902, 1)",
        "INSERT INTO PALUN_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, NUMERO_BOLETO, "
        "NOSSO_NUMERO_FIM) VALUES (902, 902, '1', 999, 999)",
        "INSERT INTO PALUN_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (903, 902, '2')",
        // 1000 due on 10/03/2026, fine 2 %, 1.5 a day late, 10 % off up to 05/03, 100 received.
        "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, VALOR, "
        "MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_VENCIMENTO, VALOR_RECEBIDO, DATA_BAIXA) VALUES (801, 1, 901, NULL, 1000, 2, 1.5, "
        "10, TO_DATE('05/03/2026','DD/MM/YYYY'), TO_DATE('10/03/2026','DD/MM/YYYY'), 100, NULL)",
        "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_BANCO, VALOR, DATA_VENCIMENTO) "
        "VALUES (802, 1, 902, 10, TO_DATE('12/03/2026','DD/MM/YYYY'))",
        "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, VALOR, "
        "DATA_VENCIMENTO) VALUES (803, 1, 902, 903, 10, TO_DATE('11/03/2026','DD/MM/YYYY'))",
        "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR, DATA_VENCIMENTO, DATA_BAIXA) "
        "VALUES (804, 1, 10, TO_DATE('01/03/2026','DD/MM/YYYY'), TO_DATE('01/03/2026','DD/MM/YYYY'))",
        "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_BANCO, VALOR, DATA_VENCIMENTO) "
        "VALUES (805, 1, 903, 10, TO_DATE('01/03/2026','DD/MM/YYYY'))",
        "INSERT INTO PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (801, 70)",
        "INSERT INTO PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (802, 71)",
        "INSERT INTO PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (803, 71)",
        "INSERT INTO PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (804, 71)",
    };
    // The amounts of title 801 start from 1000 less 100 received, 900. The percentages apply to
    // the face value, not to the 900: up to the discount date 900 - 100 = 800, and three days late
    // 900 + 20 + 3 x 1.5 = 924.5. Titles 802, 803 and 804 share invoice 71 and fall due on 12/03,
    // 11/03 and 01/03, so their instalments run against their keys: 804 is 001, 803 is 002 and 802
    // is 003.
    return linhas;
}

// The whole set of scenarios, in one list. To add one, append an entry with a new name; a test
// must then ask for it by that name, since nothing here walks the list to run every table. The
// title keys differ from table to table (payable 50 to 53, 901 to 905 and 8831 to 8833; receivable
// 70, 71, 801 to 805 and 811 to 815), so a new table should take keys of its own to stay
// independent of the others.
inline const std::vector<Tabela>& tabelas() {
    // The payable amounts work out as follows. Title 50 is 1000 less 100 abated, 900; with 200
    // paid by 02/03 it has 700 open, and 600 after the 100 of 20/03. Its updated value is 700 - 30
    // = 670 on 05/03 and 700 + 20 + 3 x 5 = 735 on 13/03, fine and discount being amounts here,
    // not percentages. Title 52 is 100.10 - 0.07 - 33.37 - 0.10 = 66.56, and seven days late 66.56
    // + 0.01 + 7 x 0.33 = 68.88.
    static const std::vector<Tabela> t = {
        {"ValoresAbertoLiquidadoAtualizado",
         {
             // 1000 due on 10/03/2026, fine 20, 5 a day late, discount 30 up to 05/03, abatement 100;
             // 200 paid on 01/03 and 100 on 20/03 (at 18:30).
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR, ABATIMENTO, MULTA, MORA_DIARIA, "
             "DESCONTO, DATA_DESCONTO, DATA_VENCIMENTO) VALUES (50, 1, 1000, 100, 20, 5, 30, TO_DATE('05/03/2026','DD/MM/YYYY'), "
             "TO_DATE('10/03/2026','DD/MM/YYYY'))",
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR, DATA_BAIXA, DATA_VENCIMENTO) "
             "VALUES (51, 1, 300, TO_DATE('01/03/2026','DD/MM/YYYY'), TO_DATE('01/03/2026','DD/MM/YYYY'))",
             // Cents that a sum of doubles would miss; a title without charges, discount or dates.
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR, ABATIMENTO, MULTA, MORA_DIARIA, "
             "DATA_VENCIMENTO) VALUES (52, 1, 100.10, 0.07, 0.01, 0.33, TO_DATE('10/03/2026','DD/MM/YYYY'))",
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR) VALUES (53, 1, 42.5)",
             "INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
             "VALUES (1, 50, TO_DATE('01/03/2026','DD/MM/YYYY'), 200)",
             "INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
             "VALUES (2, 50, TO_DATE('20/03/2026 18:30','DD/MM/YYYY HH24:MI'), 100)",
             "INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
             "VALUES (3, 51, TO_DATE('01/03/2026','DD/MM/YYYY'), 300)",
             "INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
             "VALUES (4, 52, TO_DATE('02/03/2026','DD/MM/YYYY'), 33.37)",
             "INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
             "VALUES (5, 52, TO_DATE('03/03/2026','DD/MM/YYYY'), 0.1)",
         },
         {
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(50, TO_DATE('02/03/2026','DD/MM/YYYY'), 1)", 200.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(50, TO_DATE('20/03/2026','DD/MM/YYYY'), 1)", 300.0},  // the day counts whole
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(50, NULL, 1)", 300.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(99, TO_DATE('20/03/2026','DD/MM/YYYY'), 1)", 0.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(50)", 300.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(52)", 33.47},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(50, TO_DATE('02/03/2026','DD/MM/YYYY'))", 700.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(50)", 600.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(51)", 0.0},  // settled
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(52)", 66.56},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(52, TO_DATE('02/03/2026','DD/MM/YYYY'))", 66.66},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(99)", QVariant()},  // no title: null
             // Before the discount date: open less the discount; on the due date: open; 3 days late: fine and interest.
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(50, TO_DATE('05/03/2026','DD/MM/YYYY'))", 670.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(50, TO_DATE('10/03/2026','DD/MM/YYYY'))", 700.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(50, TO_DATE('13/03/2026','DD/MM/YYYY'))", 735.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(51, TO_DATE('13/03/2026','DD/MM/YYYY'))", 0.0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(52, TO_DATE('17/03/2026','DD/MM/YYYY'))", 68.88},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(53, TO_DATE('17/03/2026','DD/MM/YYYY'))", 42.5},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(99, TO_DATE('13/03/2026','DD/MM/YYYY'))", QVariant()},  // no title: null
             // What the title costs with its interest.
             {"PALUN_FIN.VALOR_LIQUIDO_PAGAR(52)", 100.03},
             {"PALUN_FIN.VALOR_LIQUIDO_PAGAR(53)", 42.5},
             {"PALUN_FIN.VALOR_LIQUIDO_PAGAR(99)", QVariant()},
         }},
        {"TaxaDoIndice",
         {
             "INSERT INTO PALUN_FIN.VALOR_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TO_DATE('01/03/2026','DD/MM/YYYY'), 5.1)",
             "INSERT INTO PALUN_FIN.VALOR_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TO_DATE('05/03/2026 14:00','DD/MM/YYYY HH24:MI'), 5.3)",
             "INSERT INTO PALUN_FIN.VALOR_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (3, TO_DATE('05/03/2026','DD/MM/YYYY'), 0.123456)",
         },
         {
             {"PALUN_FIN.VALOR_INDICE(1, TO_DATE('01/01/2000','DD/MM/YYYY'))", 1.0},  // the national currency
             {"PALUN_FIN.VALOR_INDICE(2, TO_DATE('28/02/2026','DD/MM/YYYY'))", QVariant()},  // no rate yet: null
             {"PALUN_FIN.VALOR_INDICE(2, TO_DATE('01/03/2026','DD/MM/YYYY'))", 5.1},
             {"PALUN_FIN.VALOR_INDICE(2, TO_DATE('04/03/2026','DD/MM/YYYY'))", 5.1},
             {"PALUN_FIN.VALOR_INDICE(2, TO_DATE('05/03/2026','DD/MM/YYYY'))", 5.3},  // the day's rate, whatever its hour
             {"PALUN_FIN.VALOR_INDICE(2, TO_DATE('09/03/2026','DD/MM/YYYY'))", 5.3},
             {"PALUN_FIN.VALOR_INDICE(3, TO_DATE('09/03/2026','DD/MM/YYYY'))", 0.123456},  // a rate keeps its places
             {"PALUN_FIN.VALOR_INDICE(NULL, TO_DATE('09/03/2026','DD/MM/YYYY'))", QVariant()},
         }},
        {"CompensacoesERessarcimentos",
         {
             // Advance 60 offset twice (150 + 50.25); advance 7 refunded by receivable titles 80 (open 30) and 20 (settled today).
             "INSERT INTO PALUN_FIN.COMPENSACAO_ADIANTAMENTO VALUES (60, 61, 150)",
             "INSERT INTO PALUN_FIN.COMPENSACAO_ADIANTAMENTO VALUES (60, 62, 50.25)",
             "INSERT INTO PALUN_FIN.COMPENSACAO_ADIANTAMENTO VALUES (63, 64, 10)",
             "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, ABATIMENTO, VALOR_RECEBIDO) VALUES (70, 80, 10, 40)",
             "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, DATA_BAIXA) VALUES (71, 20, SYSDATE)",
             "INSERT INTO PALUN_FIN.ADIANTAMENTO_RESARCIMENTO VALUES (7, 70)",
             "INSERT INTO PALUN_FIN.ADIANTAMENTO_RESARCIMENTO VALUES (7, 71)",
         },
         {
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(60)", 200.25},
             {"PALUN_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(99)", 0.0},
             {"PALUN_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(7)", 100.0},
             {"PALUN_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(8)", 0.0},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(70)", 30.0},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(71)", 0.0},  // settled
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(72)", QVariant()},  // no title: null
             // At a date: a title settled after it was still open there.
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(71, SYSDATE - 2)", 20.0},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(71, SYSDATE)", 0.0},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(70, SYSDATE)", 30.0},
         }},
        {"BoletoValorParcelaECedente",
         linhasBoleto(),
         {
             // Up to the discount date: open less 10 %; on the due date: open; 3 days late: 2 % and 1.5 a day.
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(801, TO_DATE('05/03/2026','DD/MM/YYYY'))", 800.0},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(801, TO_DATE('10/03/2026','DD/MM/YYYY'))", 900.0},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(801, TO_DATE('13/03/2026','DD/MM/YYYY'))", 924.5},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(804, TO_DATE('13/03/2026','DD/MM/YYYY'))", 0.0},  // settled
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(899, TO_DATE('13/03/2026','DD/MM/YYYY'))", QVariant()},
             // Instalments by due date among the invoice's titles; a title of no invoice is the first.
             {"PALUN_FIN.PARCELA(804)", QStringLiteral("001")},
             {"PALUN_FIN.PARCELA(803)", QStringLiteral("002")},
             {"PALUN_FIN.PARCELA(802)", QStringLiteral("003")},
             {"PALUN_FIN.PARCELA(805)", QStringLiteral("001")},
             {"PALUN_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(237, '12.345-6')", QStringLiteral("0000123456")},
             {"PALUN_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(1, '123456789012')", QStringLiteral("123456789012")},
             {"PALUN_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(1, NULL)", QVariant()},
             {"PALUN_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(1, 'sem dígitos')", QVariant()},
         }},
        {"BoletoValorAtualizadoNoCentavo",
         {
             // Percentages that end on half a cent: 1.00 + 1.5 % one day late is 1.015; 10.10 less 2.5 % is 9.8475;
             // 79,821.20 at 3.75 % and 3.74 a day over 33 days, 75,603.94 received, is 7,333.975.
             "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, MULTA, DATA_VENCIMENTO) "
             "VALUES (811, 1, 1.5, TO_DATE('10/03/2026','DD/MM/YYYY'))",
             "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, DESCONTO, DATA_DESCONTO, DATA_VENCIMENTO) "
             "VALUES (812, 10.10, 2.5, TO_DATE('05/03/2026','DD/MM/YYYY'), TO_DATE('10/03/2026','DD/MM/YYYY'))",
             "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, MULTA, MORA_DIARIA, VALOR_RECEBIDO, DATA_VENCIMENTO) "
             "VALUES (813, 79821.20, 3.75, 3.74, 75603.94, TO_DATE('10/03/2026','DD/MM/YYYY'))",
             // A discount rate of four places; one more received than the title is worth.
             "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, DESCONTO, DATA_DESCONTO, DATA_VENCIMENTO) "
             "VALUES (814, 333.33, 1.2345, TO_DATE('05/03/2026','DD/MM/YYYY'), TO_DATE('10/03/2026','DD/MM/YYYY'))",
             "INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_RECEBIDO, DATA_VENCIMENTO) "
             "VALUES (815, 50, 60, TO_DATE('10/03/2026','DD/MM/YYYY'))",
         },
         {
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(811, TO_DATE('11/03/2026','DD/MM/YYYY'))", 1.02},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(812, TO_DATE('01/03/2026','DD/MM/YYYY'))", 9.85},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(813, TO_DATE('12/04/2026','DD/MM/YYYY'))", 7333.98},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(814, TO_DATE('05/03/2026','DD/MM/YYYY'))", 329.22},
             {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(815, TO_DATE('05/03/2026','DD/MM/YYYY'))", 0.0},  // never below 0
         }},
        {"DescricaoTitulo",
         {
             "INSERT INTO PALUN_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_PESSOA, ATIVA) VALUES (8801, 'Entidade', 'J', 1)",
             "INSERT INTO PALUN_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (8811, 8801, 'Açougue Boi Gordo Ltda')",
             "INSERT INTO PALUN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, ATIVO) VALUES (8821, 8801, 'Frigorífico do Vale S.A.', 1)",
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR) VALUES (8831, 8821)",
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, CODIGO_CLIENTE) VALUES (8832, 8821, 8811)",
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR) VALUES (8833, 8899)",
         },
         {
             {"PALUN_FIN.DESCRICAO_TITULO(8831)", QStringLiteral("Frigorífico do Vale S.A.")},
             {"PALUN_FIN.DESCRICAO_TITULO(8832)", QStringLiteral("Açougue Boi Gordo Ltda")},  // the client before the supplier
             {"PALUN_FIN.DESCRICAO_TITULO(8833)", QVariant()},  // an unknown supplier
             {"PALUN_FIN.DESCRICAO_TITULO(8899)", QVariant()},  // no title
         }},
        {"LiberacaoDoVencimento",
         {
             "INSERT INTO PALUN_FIN.LIBERACAO_VENCIMENTO_PAGAR (CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, USUARIO_LIBERADO, "
             "DATA_VENCIMENTO) VALUES (1, 10, 'NF-77/1', 'ANA', TO_DATE('10/03/2026 15:30','DD/MM/YYYY HH24:MI'))",
         },
         {
             {"PALUN_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 10, 'NF-77/1', 'ANA', TO_DATE('10/03/2026','DD/MM/YYYY'))", 1},
             {"PALUN_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 10, 'NF-77/1', 'ANA', TO_DATE('11/03/2026','DD/MM/YYYY'))", 0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 10, 'NF-77/1', 'BETO', TO_DATE('10/03/2026','DD/MM/YYYY'))", 0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(2, 10, 'NF-77/1', 'ANA', TO_DATE('10/03/2026','DD/MM/YYYY'))", 0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 10, 'NF-77/2', 'ANA', TO_DATE('10/03/2026','DD/MM/YYYY'))", 0},
             {"PALUN_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 10, 'NF-77/1', 'ANA', NULL)", 0},
         }},
        {"TextosDoRecibo",
         {
             // Key list 0 holds 901, 902, 904 and 905; 901, 902 and 905 are supplier 10's (905 through its client
             // code), 903 is outside the list, 904 another supplier's. Payments on 02/03 for 901 and 905.
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, NUMERO_TITULO, DATA_EMISSAO, "
             "DATA_VENCIMENTO, OBSERVACAO) VALUES (902, 10, ' B-2 ', TO_DATE('02/02/2026','DD/MM/YYYY'), "
             "TO_DATE('12/03/2026','DD/MM/YYYY'), NULL)",
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, NUMERO_TITULO, DATA_EMISSAO, "
             "DATA_VENCIMENTO, OBSERVACAO) VALUES (901, 10, 'B-1', TO_DATE('01/02/2026','DD/MM/YYYY'), "
             "TO_DATE('11/03/2026','DD/MM/YYYY'), 'Frete da carga 7')",
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, NUMERO_TITULO, DATA_EMISSAO, "
             "OBSERVACAO) VALUES (903, 10, 'B-3', TO_DATE('03/02/2026','DD/MM/YYYY'), 'Fora da lista')",
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, NUMERO_TITULO) VALUES (904, 11, 'C-4')",
             "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, CODIGO_CLIENTE, NUMERO_TITULO, "
             "DATA_EMISSAO, OBSERVACAO) VALUES (905, 11, 10, 'D-5', TO_DATE('05/02/2026','DD/MM/YYYY'), '  e pallets ')",
             "DELETE FROM PALUN.CLAUSULA_IN WHERE CHAVE = 0",
             "INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 901)",
             "INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 902)",
             "INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 904)",
             "INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 905)",
             "INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
             "VALUES (9901, 901, TO_DATE('02/03/2026 09:15','DD/MM/YYYY HH24:MI'), 10)",
             "INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
             "VALUES (9905, 905, TO_DATE('02/03/2026','DD/MM/YYYY'), 10)",
         },
         {
             {"PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(10, NULL)", QStringLiteral("B-1, B-2, D-5")},
             {"PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(10, NULL)", QStringLiteral("01/02/2026, 02/02/2026, 05/02/2026")},
             {"PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO(10, NULL)", QStringLiteral("11/03/2026, 12/03/2026")},
             {"PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(10, NULL)", QStringLiteral("Frete da carga 7 e pallets")},
             // Only the titles with a payment on that day.
             {"PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(10, TO_DATE('02/03/2026 17:00','DD/MM/YYYY HH24:MI'))",
              QStringLiteral("B-1, D-5")},
             {"PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(10, TO_DATE('03/03/2026','DD/MM/YYYY'))", QVariant()},
             {"PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(11, NULL)", QStringLiteral("C-4")},
             {"PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(11, NULL)", QVariant()},
             {"PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(12, NULL)", QVariant()},
         }},
        {"PermissaoDaOcorrencia",
         {
             // Kind 5 is barred to the session's user (written in lower case), kind 6 to someone else.
             "INSERT INTO PALUN_FIN.OCORRENCIA_PAGAR_BLOQUEIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (5, LOWER(USER))",
             "INSERT INTO PALUN_FIN.OCORRENCIA_PAGAR_BLOQUEIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (6, 'OUTRO_USUARIO')",
         },
         {
             {"PALUN_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(5)", 0},
             {"PALUN_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(6)", 1},
             {"PALUN_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(7)", 1},
         }},
        {"ContaDoEmpenho",
         {
             // Company 8701 heads branch 8702; account 3101 (commitment 710's own) and 720 (the number of commitment 720).
             "INSERT INTO PALUN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (8701, 'Matriz')",
             "INSERT INTO PALUN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (8702, 'Filial')",
             "INSERT INTO PALUN_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_FILIAL, NOME) VALUES (8701, 8702, 'Filial')",
             "INSERT INTO PALUN_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (8761, 8701, 3101, 'Fretes')",
             "INSERT INTO PALUN_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (8762, 8701, 720, 'Manutenção')",
             "INSERT INTO PALUN_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (710, 'Fretes', 8761)",
             "INSERT INTO PALUN_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (720, 'Manutenção')",
             "INSERT INTO PALUN_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (730, 'Sem conta')",
         },
         {
             {"PALUN_FIN.PROCURA_CONTA_EMPENHO(710, 8799, 10)", 3101},  // its own account, whatever the company
             {"PALUN_FIN.PROCURA_CONTA_EMPENHO(720, 8701, 10)", 720},
             {"PALUN_FIN.PROCURA_CONTA_EMPENHO(720, 8702, 10)", 720},  // a branch posts to its head company's account
             {"PALUN_FIN.PROCURA_CONTA_EMPENHO(720, 8799, 10)", QVariant()},  // an unrelated company's
             {"PALUN_FIN.PROCURA_CONTA_EMPENHO(730, 8701, 10)", QVariant()},
         }},
    };
    // The half-cent cases fix that rounding is done on the exact decimal sum and goes up. Title
    // 813 has 79,821.20 - 75,603.94 = 4,217.26 open, a fine of 2,993.295 and 33 days at 3.74,
    // 123.42: together 7,333.975, which must give 7,333.98. A sum of doubles could land just below
    // the half and lose the cent. Title 814 is 333.33 less 4.11495885, or 329.21504115, so 329.22.
    // Title 815 would be 50 - 60 = -10 and is held at 0.
    return t;
}

// Finds a table by its text, not by the address of the literal, so a name written in another
// source file matches. The reference points into the static list and stays valid for the rest of
// the run, so callers can keep it without copying.
inline const Tabela& tabela(const char* nome) {
    for (const Tabela& t : tabelas())
        if (QLatin1String(t.nome) == QLatin1String(nome)) return t;
    // A misspelt name must stop the test here. An empty table returned instead would run no case
    // and let the test pass. The exception carries the name that was asked for.
    throw std::out_of_range(nome);
}

// Runs the rows one by one in their listed order and opens no transaction of its own; whether they
// are committed is left to the connection and the caller. It does not clear earlier rows, so
// seeding the same table twice on one database would insert its keys again.
inline void semeia(db::Connection& c, const Tabela& t) {
    // The rows hold accented names such as 'Açougue Boi Gordo Ltda', and the text cases compare
    // them letter by letter. Reading the literals as Latin-1 would store other characters and
    // break those cases.
    for (const char* s : t.linhas) db::execSql(c, QString::fromUtf8(s));
}

// Each case's value on the connection against the table: an amount as a double (also when
// whole), a whole number as a number of either kind (each engine reads an expression's its own
// way), a text as a string.
inline void confere(db::Connection& c, const Tabela& t) {
    // The checks are EXPECT and not ASSERT, so a case with a wrong value does not stop the ones
    // after it, and one run lists all the mismatches of a table.
    for (const Caso& k : t.casos) {
        // All cases fail on the same few lines below, so the trace adds the expression that tells
        // which one it was.
        SCOPED_TRACE(k.expressao);
        // DUAL supplies a single row, so an expression without a table gives one value. SYSDATE is
        // evaluated at this moment, later than the SYSDATE that seeded the settlement of title 71;
        // at SYSDATE the title therefore counts as settled and gives 0.0, and at SYSDATE - 2 it is
        // still open with 20.0.
        const QVariant v = db::selectValue(c, QStringLiteral("SELECT ") + QString::fromUtf8(k.expressao) + QStringLiteral(" FROM DUAL"));
        // This test has to come first. An invalid QVariant is neither a double nor an int, so it
        // would otherwise fall through to the text branch and be compared as an empty string.
        if (!k.esperado.isValid()) {
            // Null and zero are different answers: VALOR_ABERTO(51) is a settled title and gives
            // 0.0, VALOR_ABERTO(99) is no title and gives null. A routine that returned 0 for an
            // unknown key fails here.
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        } else if (k.esperado.typeId() == QMetaType::Double) {
            EXPECT_EQ(v.typeId(), QMetaType::Double) << v.typeName();
            // Allows a difference of a few units in the last binary place, far less than a cent,
            // so 66.55 for 66.56 fails. It also holds rates to all their places: 0.123456 rounded
            // to 0.12 would not pass.
            EXPECT_DOUBLE_EQ(v.toDouble(), k.esperado.toDouble()) << v.toString().toStdString();
        } else if (k.esperado.typeId() == QMetaType::Int) {
            // An empty result converts to 0, so for an expected 0, as in PERMISSAO_USUARIO(5), the
            // value check alone could not tell a missing answer from a refusal. The type check
            // does.
            EXPECT_TRUE(v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) << v.typeName();
            // Compared as 64-bit whole numbers, whichever type arrived. The values are flags, such
            // as 1 for a release found on its day whatever the hour (stored at 15:30, asked for at
            // midnight), or account numbers: commitment 720 has no account of its own and gives
            // account 720, also for branch 8702 through its head company 8701.
            EXPECT_EQ(v.toLongLong(), k.esperado.toLongLong());
        } else {
            // Digits alone do not make a number here: '123456789012' returned as a number would
            // read the same after toString(), and this check is what rejects it.
            EXPECT_EQ(v.typeId(), QMetaType::QString) << v.typeName();
            // The comparison is exact, with leading zeros and spaces. '12.345-6' must become
            // 0000123456, its six digits filled to ten. In the receipt texts ' B-2 ' must lose its
            // blanks to give "B-1, B-2, D-5", and title 905 counts for payee 10, its client code,
            // and not for its supplier 11, whose list is just "C-4".
            EXPECT_EQ(v.toString(), k.esperado.toString());
        }
    }
}

}  // namespace casos_fin
