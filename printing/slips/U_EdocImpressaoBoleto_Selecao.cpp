// The two title selections of the slip form: one row per open receivable title with everything
// its slip needs. The loose-title text (the manager's NF-e and NFS-e tabs) reaches the invoice
// through the title's relation only; the laser text also through the invoice of the title's order.
#include "printing/slips/U_EdocImpressaoBoleto.h"

namespace {

enum class Texto { Avulso, Laser };

// The parts where the two texts differ.
struct Diferencas {
    // Each field is raw SQL pasted at a fixed spot of the shared text, so it brings its own commas
    // and line ends where that spot has none, and may name only aliases that its variant joins.
    // The fragments that yield columns keep the same aliases in both variants, except plugBoleto,
    // whose column exists in the laser text alone.
    QString ligacaoNota, numeroPedido, juncaoBanco, cnpjCliente, semCobranca, representante, instrucaoBanco, parcela, daycoval,
        plugBoleto, empresaConta;
};

Diferencas diferencas(Texto t) {
    Diferencas d;
    if (t == Texto::Avulso) {
        // Inner joins: a title without a relation row, or whose relation names no invoice, gives
        // no row in this text; only the order is optional. The alias nf has to stay, because the
        // shared text reads nf.nota_saida and nf.sequencial_nota_saida.
        d.ligacaoNota = QStringLiteral(
            "  JOIN palun_fin.relacionamento_titulo_receber rt ON rt.sequencial_titulo_receber = tr.sequencial_titulo_receber\n"
            "  JOIN palun_mat.nota_saida nf ON nf.sequencial_nota_saida = rt.sequencial_nota_saida\n"
            "  LEFT JOIN palun_ven.pedido pd ON pd.sequencial_pedido = nf.sequencial_pedido\n");
        d.numeroPedido = QStringLiteral("pd.numero_pedido");
        // The bank is required here, so a title with no matching bank is left out; the laser
        // variant keeps it with null bank columns.
        d.juncaoBanco = QStringLiteral("  JOIN");
        d.cnpjCliente = QStringLiteral("c.cgc");
        // This test decides for the whole address block whether the main address is used. Here a
        // null billing street is enough, while the laser variant wants street and number both
        // blank. With a billing street of three spaces and no number, this text keeps the billing
        // address and the laser text takes the main one.
        d.semCobranca = QStringLiteral("c.endereco_cobranca IS NULL");
        d.representante = QStringLiteral("tr.codigo_representante");
        d.instrucaoBanco = QString();
        d.parcela = QStringLiteral("palun_fin.parcela(tr.sequencial_titulo_receber)");
        // The three aliases match the laser variant, but the values come from parametros_cobranca
        // instead of the account rows.
        d.daycoval = QStringLiteral(
            "       pc.codigo_operacao operacao_daycoval, pc.codigo_cedente codigo_cedente_daycoval,\n"
            "       pc.digito_cedente digito_cedente_daycoval,\n");
        d.plugBoleto = QString();
        d.empresaConta = QStringLiteral("e");
    } else {
        // A relation that names an invoice matches that invoice only. When it names none, NVL
        // compares ns with itself and the order test decides, so a relation holding just order 500
        // matches the invoices of order 500. The outer LEFT JOIN keeps titles without a match.
        // WHERE 1 = 1 leaves the subquery valid even if the marked condition is cut out.
        d.ligacaoNota = QStringLiteral(
            "  LEFT JOIN (SELECT rt.sequencial_titulo_receber, ns.sequencial_nota_saida, ns.nota_saida,\n"
            "                    pd.codigo_representante, pd.numero_pedido\n"
            "               FROM palun_fin.relacionamento_titulo_receber rt\n"
            "               JOIN palun_mat.nota_saida ns\n"
            "                 ON ns.sequencial_nota_saida = NVL(rt.sequencial_nota_saida, ns.sequencial_nota_saida)\n"
            "                AND (rt.sequencial_nota_saida IS NOT NULL OR ns.sequencial_pedido = rt.sequencial_pedido)\n"
            "               LEFT JOIN palun_ven.pedido pd ON pd.sequencial_pedido = NVL(rt.sequencial_pedido, ns.sequencial_pedido)\n"
            "              WHERE 1 = 1\n"
            "              /*CRITERIO-01(I)*/\n"
            "                AND ns.sequencial_nota_saida IN (SELECT numero FROM palun.clausula_in WHERE chave = 9)\n"
            "              /*CRITERIO-01(F)*/\n"
            "            ) nf ON nf.sequencial_titulo_receber = tr.sequencial_titulo_receber\n");
        d.numeroPedido = QStringLiteral("nf.numero_pedido");
        d.juncaoBanco = QStringLiteral("  LEFT JOIN");
        // Strips the punctuation, so 11.222.333/0001-44 comes out as 11222333000144; the other
        // variant returns the column as stored.
        d.cnpjCliente = QStringLiteral("REPLACE(REPLACE(REPLACE(c.cgc, '.', ''), '/', ''), '-', '')");
        d.semCobranca = QStringLiteral("TRIM(c.endereco_cobranca) IS NULL AND TRIM(c.numero_cobranca) IS NULL");
        d.representante = QStringLiteral("nf.codigo_representante");
        // Goes inside the sum of desconto_abatimento and relies on its aliases it and b. An
        // instruction that the title's bank marks with nao_enviar = 1 is not added up; with no
        // bank row nothing matches and the instruction counts.
        d.instrucaoBanco = QStringLiteral(
            "                AND NOT EXISTS (SELECT 1 FROM palun_fin.instrucao_banco ib\n"
            "                                 WHERE ib.codigo_banco = b.codigo_banco\n"
            "                                   AND ib.id_instrucao_cobranca = it.id_instrucao_cobranca\n"
            "                                   AND ib.nao_enviar = 1)\n");
        // Bank 756 gets the fixed text '001' whatever the title's instalment; any other bank, or
        // none, goes through the function.
        d.parcela = QStringLiteral("CASE WHEN b.codigo_banco = 756 THEN '001' ELSE palun_fin.parcela(tr.sequencial_titulo_receber) END");
        d.daycoval = QStringLiteral(
            "       ct.codigo_operacao operacao_daycoval, ca.codigo_cedente codigo_cedente_daycoval,\n"
            "       ca.digito_cedente digito_cedente_daycoval,\n");
        d.plugBoleto = QStringLiteral("       NVL(ca.tipo_impressao_plugboleto, 0) tipo_impressao_plugboleto,\n");
        // A pattern, not a plain alias: arg() fills both marks with the same column, so cidade
        // becomes NVL(ea.cidade, e.cidade). The fallback works column by column.
        d.empresaConta = QStringLiteral("NVL(ea.%1, e.%1)");
    }
    return d;
}

// Builds the SQL in two layers. The inner SELECT works out dates and amounts under aliases, and
// the outer one derives further columns from those aliases, which Oracle does not allow within the
// same SELECT list. The appends below follow the order of the finished statement, with the
// fragments of diferencas put in where the variants part.
QString selecao(Texto t) {
    const Diferencas d = diferencas(t);
    // The cedente address fallback: the account company's in the laser text, the company's in the other.
    auto empresa = [&d](const char* coluna) {
        // The plain alias e has no %1 for arg() to fill, so it is recognised by value and prefixed
        // to the column.
        return d.empresaConta == QLatin1String("e") ? QStringLiteral("e.") + QLatin1String(coluna)
                                                    : QString(d.empresaConta).arg(QLatin1String(coluna));
    };
    // Callers pass the billing column first and the main one second, while the CASE names them the
    // other way round. Using the one test for each piece keeps district, postcode, city and state
    // on the same address as the street.
    auto cobranca = [&d](const char* cobr, const char* principal) {
        return QStringLiteral("CASE WHEN %1 THEN c.%2 ELSE c.%3 END").arg(d.semCobranca, QLatin1String(principal), QLatin1String(cobr));
    };
    // Code 'O' prints the original due date, or the current one when no original is stored; any
    // other code, null included, prints the current one.
    const QString vencimentoImpresso = QStringLiteral(
        "CASE WHEN ec.impressao_vencimento_fat = 'O' THEN NVL(tr.data_vencimento_original, tr.data_vencimento) "
        "ELSE tr.data_vencimento END");
    // The bank chooses the number shown: 'P' the order's, 'N' the invoice's, otherwise the title's
    // own. A missing order or invoice number falls back to the title's, so 'P' on a title without
    // an order still prints a number.
    const QString numeroTitulo = QStringLiteral(
        "CASE b.numero_documento_boleto WHEN 'P' THEN NVL(%1, tr.numero_titulo) "
        "WHEN 'N' THEN NVL(TO_CHAR(nf.nota_saida), tr.numero_titulo) ELSE tr.numero_titulo END").arg(d.numeroPedido);

    QString s;
    // These columns use the due date and amount already chosen inside, not the stored ones. With a
    // due date of 10/02/2025, 5 protest days give 15/02/2025, and zero or null days give null. The
    // vencimento_juliano is the day of the year plus the last digit of the year: day 041 of 2025
    // gives 0415. An amount of 250.00 with a desconto of 3 gives 7.50.
    s += QStringLiteral(
        "SELECT /*PRG# 9070*/ t.*,\n"
        "       CASE WHEN t.dias_protesto > 0 THEN TO_CHAR(t.data_vencimento + t.dias_protesto, 'DD/MM/RRRR') END data_protesto,\n"
        "       ROUND(t.valor * t.desconto / 100, 2) valor_desconto,\n"
        "       TO_CHAR(t.data_vencimento, 'DDD') || SUBSTR(TO_CHAR(t.data_vencimento, 'YYYY'), 4, 1) vencimento_juliano,\n"
        "       palun_fin.pkg_remessa.formata_codigo_cedente(t.codigo_banco, t.codigo_cedente || t.digito_cedente)\n"
        "         codigo_cedente_formatado\n"
        "  FROM (SELECT DISTINCT tr.sequencial_titulo_receber, tr.data_emissao,\n");
    s += QStringLiteral("       %1 numero_titulo,\n").arg(numeroTitulo);
    s += QStringLiteral("       %1 numero_documento,\n").arg(numeroTitulo);
    // OPCAO_VALOR picks the amount: 0 the face value, 1 the open value, anything else the updated
    // value at DATA_BASE. For 1, titles with index 1 or none are valued at SYSDATE and the others
    // at DATA_BASE. Only option 2 also replaces the due date by DATA_BASE. CAST fixes the column
    // as a DATE, which the outer date arithmetic works on, and NVL turns a null amount into 0.
    s += QStringLiteral(
        "       tr.numero_titulo_banco,\n"
        "       CAST(CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE ELSE %1 END AS DATE) data_vencimento,\n"
        "       NVL(CASE :OPCAO_VALOR WHEN 0 THEN tr.valor\n"
        "                            WHEN 1 THEN palun_fin.pkg_titulo_receber.valor_aberto(tr.sequencial_titulo_receber,\n"
        "                                          CASE WHEN NVL(tr.codigo_indice, 1) = 1 THEN SYSDATE ELSE :DATA_BASE END)\n"
        "                            ELSE palun_fin.pkg_titulo_receber.valor_atualizado(tr.sequencial_titulo_receber, :DATA_BASE)\n"
        "           END, 0) valor,\n"
        "       tr.desconto, tr.data_desconto, tr.mora_diaria,\n"
        "       NVL(tr.codigo_empresa_local, tr.codigo_empresa) empresa_local, e.codigo_empresa, e.cgc cnpj,\n"
        "       e.razao_social nome_empresa, e.email email_financeiro,\n"
        "       c.razao_social nome_cliente, c.razao_social, c.tipo_pessoa tipo_inscricao,\n")
             .arg(vencimentoImpresso);
    s += QStringLiteral("       %1 cnpj_cliente,\n").arg(d.cnpjCliente);
    // The comma is added only along with a number, so a street without one does not end in a loose
    // comma.
    s += QStringLiteral(
        "       CASE WHEN %1 THEN c.endereco || CASE WHEN c.numero IS NOT NULL THEN ', ' || c.numero END\n"
        "            ELSE c.endereco_cobranca || CASE WHEN c.numero_cobranca IS NOT NULL THEN ', ' || c.numero_cobranca END\n"
        "       END endereco,\n")
             .arg(d.semCobranca);
    s += QStringLiteral("       %1 bairro,\n").arg(cobranca("bairro_cobranca", "bairro"));
    s += QStringLiteral("       REPLACE(REPLACE(%1, '-', ''), '.', '') cep,\n").arg(cobranca("cep_cobranca", "cep"));
    s += QStringLiteral("       %1 cidade,\n").arg(cobranca("cidade_cobranca", "cidade"));
    s += QStringLiteral("       %1 uf,\n").arg(cobranca("uf_cobranca", "uf"));
    s += QStringLiteral(
        "       c.codigo_cliente, c.codigo_cliente || '/' || %1 codigo_cliente_representante,\n"
        "       %1 codigo_representante,\n")
             .arg(d.representante);
    // A title with a correspondent account takes local_pagamento from that account's bank, even if
    // it is null there. The dias_protesto stays null when the bank has no row for this carteira,
    // and then the outer query gives no protest date.
    s += QStringLiteral(
        "       c.endereco || ', ' || c.numero || ' - ' || c.bairro endereco_bairro_cliente,\n"
        "       'CEP: ' || c.cep_cobranca || ' - ' || c.cidade_cobranca cep_cidade_cliente,\n"
        "       NVL(ec.nao_emite_boleto_faturamento, 0) nao_emite_boleto_faturamento, ec.multa, ec.percentual_mora_diaria,\n"
        "       ec.id_especie_cobranca, NVL(ec.tipo_identificador_boleto, 4) tipo_identificador_boleto,\n"
        "       NVL(ec.cobranca_registrada, 1) cobranca_registrada, ec.valor_minimo_boleto, ec.taxa_adicional,\n"
        "       ec.impressao_vencimento_fat, TO_CHAR(%1, 'DDMMYY') data_vencimento_hsbc,\n"
        "       ec.carteira, ctr.carteira_impressao, ctr.especie_boleto, NVL(ctr.tipo_cobranca_carteira, 0) tipo_cobranca_carteira,\n"
        "       ctr.dias_protesto,\n"
        "       b.codigo_banco, b.numero_documento_boleto,\n"
        "       CASE WHEN tr.seq_conta_correspondente IS NOT NULL THEN bc.local_pagamento ELSE b.local_pagamento END local_pagamento,\n"
        "       ca.nome_cedente, ca.nome_beneficiario, ca.imprime_endereco_cedente,\n")
             .arg(vencimentoImpresso);
    // The six values go into a single arg() call, because %4, %5 and %6 are each used twice and
    // the numbering has to hold across both columns. Without the account's flag set to 1, the
    // street, number and district of the title's own company are printed.
    s += QStringLiteral(
        "       CASE WHEN ca.imprime_endereco_cedente = 1\n"
        "            THEN %1 || ',' || %2 || ' - ' || %3 || ' - ' || %4 || ' - ' || %5 || ' - CEP: ' || %6\n"
        "            ELSE e.endereco || ', ' || e.numero || ' ' || e.bairro END endereco_cedente,\n"
        "       %6 || ' ' || %4 || ' ' || %5 complemento_cedente,\n")
             .arg(empresa("endereco"), empresa("numero"), empresa("bairro"), empresa("cidade"), empresa("uf"), empresa("cep"));
    // Two choices are made here. The cedente code and digit come from the bank when its numbering
    // type is 'B' or null, otherwise from the account; both must follow the same test, as the
    // outer query joins them before formatting. The sacador fields come from the correspondent
    // account as soon as its row exists: the CASE tests the row, not the column, so a null there
    // is not replaced by the main account's value, apart from the defaults 'B' and e.cgc.
    s += QStringLiteral(
        "       ca.uso_banco_cobranca, ca.imprime_digito_verificador, ca.nosso_numero_regra_padrao, ca.aceite_cobranca,\n"
        "       NVL(ca.cip, '000') cip, ca.codigo_empresa_banco, ca.identificacao_empresa_cobranca,\n"
        "       ca.sequencial_conta_corrente seq_conta_corrente_default, ca.numero_conta conta_corrente_default,\n"
        "       ca.digito_conta digito_conta_corrente_default, ca.tipo_conta, ca.linha_digitavel_recib_pagador,\n"
        "       NVL(ca.utiliza_cobrebemx, 0) utiliza_cobrebemx,\n"
        "       CASE WHEN NVL(b.tipo_numeracao_boleto, 'B') = 'B' THEN b.codigo_empresa_banco ELSE ca.codigo_cedente END codigo_cedente,\n"
        "       CASE WHEN NVL(b.tipo_numeracao_boleto, 'B') = 'B' THEN b.digito_empresa_banco ELSE ca.digito_cedente END digito_cedente,\n"
        "       CASE WHEN ctc.sequencial_conta_corrente IS NOT NULL THEN NVL(ctc.boleto_responsabilidade, 'B')\n"
        "            ELSE NVL(ca.boleto_responsabilidade, 'B') END boleto_responsabilidade,\n"
        "       CASE WHEN ctc.sequencial_conta_corrente IS NOT NULL THEN ctc.imprime_sacador_avalista\n"
        "            ELSE ca.imprime_sacador_avalista END imprime_sacador_avalista,\n"
        "       CASE WHEN ctc.sequencial_conta_corrente IS NOT NULL THEN ctc.sacador_avalista ELSE ca.sacador_avalista END\n"
        "         sacador_avalista,\n"
        "       NVL(CASE WHEN ctc.sequencial_conta_corrente IS NOT NULL THEN ctc.sacador_avalista_cnpj\n"
        "                ELSE ca.sacador_avalista_cnpj END, e.cgc) sacador_avalista_cnpj,\n"
        "       ct.codigo_convenio_pagamento,\n");
    s += d.daycoval;
    s += d.plugBoleto;
    // The valor_multa is taken from the face value, whatever OPCAO_VALOR says. The reduction adds
    // up the complements, with type 'S' counted as negative: '10,50' of another type and '3' of
    // type 'S' give 7.50, and a blank one counts as 0. The comma becomes a point before TO_NUMBER,
    // which therefore needs a session whose decimal sign is the point.
    s += QStringLiteral(
        "       tr.seq_conta_correspondente, tr.banco_correspondente, tr.supplier_codigo_autorizacao,\n"
        "       NVL(tr.situacao_aprovacao, 'A') situacao_aprovacao,\n"
        "       nf.nota_saida, nf.sequencial_nota_saida,\n"
        "       ROUND(tr.valor * tr.multa / 100, 2) valor_multa,\n"
        "       NVL((SELECT SUM(CASE WHEN ic.tipo_modificacao = 'S' THEN -1 ELSE 1 END *\n"
        "                       TO_NUMBER(NVL(TRIM(REPLACE(it.complemento, ',', '.')), '0')))\n"
        "              FROM palun_fin.instrucao_titulo it\n"
        "              JOIN palun_fin.instrucao_cobranca ic ON ic.id_instrucao_cobranca = it.id_instrucao_cobranca\n"
        "             WHERE it.sequencial_titulo_receber = tr.sequencial_titulo_receber\n"
        "               AND ic.campo_modificacao = 'A' AND ic.tipo_complemento = 'N'\n");
    s += d.instrucaoBanco;
    // The division applies to whichever percentage the CASE returns, so 0.33 becomes 0.0033. The
    // customer's own rate is used once the flag is 1, even if it is null.
    s += QStringLiteral(
        "           ), 0) desconto_abatimento,\n"
        "       CASE WHEN c.utiliza_mora_propria = 1 THEN c.percentual_mora_diaria ELSE ec.percentual_mora_diaria END / 100 mora,\n"
        "       ca.nosso_numero_ini, ca.nosso_numero_fim, ca.prefixo_boleto, ca.quantidade_resta_msg, ca.flag_mensagem,\n");
    s += QStringLiteral("       %1 parcela,\n").arg(d.parcela);
    // The inner joins also filter: the collection type must be of tipo 'CO', and the title's
    // company must be listed in empresas_permitidas. DISTINCT above folds rows that these joins
    // repeat without changing a selected column.
    s += QStringLiteral(
        "       ' ' instrucao, ' ' observacao_especie, icl.complemento\n"
        "  FROM palun_fin.titulo_receber tr\n"
        "  JOIN palun_fin.especie_cobranca ec ON ec.id_especie_cobranca = tr.id_especie_cobranca AND ec.tipo = 'CO'\n"
        "  JOIN palun_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente\n"
        "  LEFT JOIN palun_fin.instrucao_cliente icl ON icl.codigo_cliente = c.codigo_cliente\n"
        "  JOIN palun_fis.empresa e ON e.codigo_empresa = tr.codigo_empresa\n"
        "  JOIN palun.empresas_permitidas ep ON ep.codigo_empresa = e.codigo_empresa\n");
    s += d.juncaoBanco + QStringLiteral(" palun_fin.banco b ON b.codigo_banco = tr.codigo_banco\n");
    // Two views of the account: ct is only the one named on the title and may be null, while ca
    // falls back to the bank's collection account. A column moved from one to the other changes
    // what titles without an account of their own get. The bank bc is reached from the
    // correspondent account through its agency.
    s += QStringLiteral(
        "  LEFT JOIN palun_fin.conta_corrente ct ON ct.sequencial_conta_corrente = tr.sequencial_conta_corrente\n"
        "  LEFT JOIN palun_fin.conta_corrente ca\n"
        "    ON ca.sequencial_conta_corrente = NVL(tr.sequencial_conta_corrente, b.sequencial_conta_cobranca)\n"
        "  LEFT JOIN palun_fis.empresa ea ON ea.codigo_empresa = ca.codigo_empresa\n"
        "  LEFT JOIN palun_fin.conta_corrente ctc ON ctc.sequencial_conta_corrente = tr.seq_conta_correspondente\n"
        "  LEFT JOIN palun_fin.agencia agc ON agc.sequencial_agencia = ctc.sequencial_agencia\n"
        "  LEFT JOIN palun_fin.banco bc ON bc.codigo_banco = agc.codigo_banco\n"
        "  LEFT JOIN palun_fin.carteira ctr ON ctr.codigo_banco = b.codigo_banco AND ctr.codigo_carteira = ec.carteira\n"
        "  LEFT JOIN palun_fin.parametros_cobranca pc ON pc.sequencial_conta_corrente = ca.sequencial_conta_corrente\n");
    s += d.ligacaoNota;
    // The title ids under key 10 and the invoice ids under key 9 must be in clausula_in before the
    // query opens, or these conditions match nothing. Each pair of markers encloses one whole AND
    // condition, so either can be cut without breaking the WHERE. While CRITERIO-01 stands, it
    // also drops the laser rows that have no invoice.
    s += QStringLiteral(
        " WHERE tr.data_baixa IS NULL\n"
        " /*CRITERIO-00(I)*/\n"
        "   AND tr.sequencial_titulo_receber IN (SELECT numero FROM palun.clausula_in WHERE chave = 10)\n"
        " /*CRITERIO-00(F)*/\n"
        " /*CRITERIO-01(I)*/\n"
        "   AND nf.sequencial_nota_saida IN (SELECT numero FROM palun.clausula_in WHERE chave = 9)\n"
        " /*CRITERIO-01(F)*/\n"
        ") t\n");
    return s;
}

}  // namespace

// Replaces the SQL of both queries, so any change to their texts has to come after this call. The
// parameters OPCAO_VALOR and DATA_BASE still have to be set before opening.
void TF_eDocImpressaoBoleto::MontaSelecoes() {
    Q_Impressao_Boleto_Avulsa_Laser.SQL().setText(selecao(Texto::Avulso));
    Q_Impressao_Boleto_Laser.SQL().setText(selecao(Texto::Laser));
}
