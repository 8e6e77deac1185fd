/*
 * Pairs Oracle-style error texts with the exact Portuguese message expected for each, as constant
 * data a test can loop over. The rows cover codes with a wording of their own, names and sizes
 * carried into the message, application errors passed on, stacked ORA lines and a text with no
 * code.
 */
#pragma once
// PKG_ERRO's table of cases: a server error's text and what the screens show for it. Run on the
// client's routine and through the translation query on each engine.

namespace pkg_erro_casos {

struct Caso {
    // May hold several lines, or words before the code, as in "Erro ao gravar: ORA-20999: ...".
    const char* technical;
    // The whole expected text, final stop included: the ORA-20001 row ends with one, the ORA-20999
    // row does not.
    const char* shown;
};

// Constraint names stay qualified, while columns keep their last part: "PALUN_FIS"."EMPRESA"."UF"
// becomes UF, with actual 3 and maximum 2 carried over. An ORA-06512 line is passed over whether
// it comes before or after the real error. The three ORA-00904 forms lead to one sentence with the
// name in parentheses. The array takes its size from the rows, so adding one needs no count
// changed.
inline constexpr Caso kCasos[] = {
    {"ORA-00001: unique constraint (PALUN_MAT.PK_MATERIAL) violated",
     "Já existe um registro com esta identificação (PALUN_MAT.PK_MATERIAL)."},
    {"ORA-01400: cannot insert NULL into (\"PALUN_MAT\".\"MATERIAL\".\"NOME\")",
     "O campo NOME é de preenchimento obrigatório."},
    {"ORA-02290: check constraint (PALUN.CK_DIREITO_USUARIO_FLAGS) violated",
     "O valor informado não atende a uma regra de validação (PALUN.CK_DIREITO_USUARIO_FLAGS)."},
    {"ORA-02291: integrity constraint (PALUN_MAT.FK_FORNECEDOR_ENTIDADE) violated - parent key not found",
     "O registro relacionado informado não está cadastrado (PALUN_MAT.FK_FORNECEDOR_ENTIDADE)."},
    {"ORA-02292: integrity constraint (PALUN_MAT.FK_FORNECEDOR_ENTIDADE) violated - child record found",
     "O registro não pode ser excluído porque há outros registros ligados a ele (PALUN_MAT.FK_FORNECEDOR_ENTIDADE)."},
    {"ORA-12899: value too large for column \"PALUN_FIS\".\"EMPRESA\".\"UF\" (actual: 3, maximum: 2)",
     "O valor informado para o campo UF é maior que o permitido (informado: 3, máximo: 2)."},
    {"ORA-01722: invalid number", "Número inválido: o valor informado não é um número."},
    {"ORA-01403: no data found", "Nenhum registro encontrado."},
    {"ORA-20001: Nota fiscal já fechada.\nORA-06512: at \"PALUN_MAT.PKG_NOTA_ENTRADA\", line 12",
     "Nota fiscal já fechada."},
    {"Erro ao gravar: ORA-20999: Fornecedor bloqueado para compras", "Fornecedor bloqueado para compras"},
    {"ORA-06512: at line 3\nORA-01403: no data found", "Nenhum registro encontrado."},
    {"ORA-00942: table or view does not exist (X)",
     "O banco de dados não tem uma tabela que esta tela usa; informe o suporte (X)."},
    {"ORA-00904: invalid identifier (UTILIZA_MATERIAL_FORNECEDOR)",
     "O banco de dados não tem um campo que esta tela usa; informe o suporte (UTILIZA_MATERIAL_FORNECEDOR)."},
    {"ORA-00904: \"CAMPO_X\": identificador inválido",
     "O banco de dados não tem um campo que esta tela usa; informe o suporte (CAMPO_X)."},
    {"ORA-00904: invalid identifier (no such function: F_X)",
     "O banco de dados não tem um campo que esta tela usa; informe o suporte (F_X)."},
    {"ORA-00900: invalid SQL statement (near \"X\": syntax error)",
     "O comando enviado ao banco de dados é inválido; informe o suporte."},
    {"ORA-00054: resource busy (database is locked)",
     "O registro está em uso por outra estação. Tente novamente em instantes."},
    {"Access violation at address 0040A1B2", "Access violation at address 0040A1B2"},
    };

}  // namespace pkg_erro_casos
