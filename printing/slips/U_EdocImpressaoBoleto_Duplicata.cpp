// The trade bill (duplicata) of the bank-slip form: its query and its report, two identical
// copies of the bill on each page, one page per title.
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"

namespace {

// The columns both halves share; the bill's value and its words differ.
QString colunasDuplicata(const QString& valor) {
    // Both %1 markers take the same expression, because arg fills every occurrence of the marker;
    // the figure and the amount in words therefore come from one value. The text stops after the
    // company join although the column list already uses ns and c, so each caller has to append
    // joins that define those two aliases.
    return QStringLiteral(
               "SELECT /*PRG# 9070*/ e.razao_social empresa, e.endereco || ' ' || e.numero endereco_empresa,"
               "       e.bairro bairro_empresa,"
               "       e.cidade || '-' || e.uf || '             ' || 'Fone ' || e.telefone cidade_fone_empresa,"
               "       'Insc. CNPJ: ' || e.cgc || '             ' || 'Insc. Est.: ' || e.inscricao_estadual cnpj_insc_empresa,"
               "       ns.nota_saida numero_fatura, ns.valor_total valor_fatura, t.numero_titulo numero_duplicata,"
               "       %1 valor_duplicata, t.data_emissao, t.data_vencimento, t.desconto, t.data_desconto,"
               "       c.razao_social sacado, c.endereco || ' ' || c.numero endereco, c.cidade, c.uf, c.cep,"
               "       palun.formata_cnpj(c.cgc) cnpj, c.inscricao_estadual,"
               "       '**' || palun.extenso(%1) || '**' valor_extenso, ns.sequencial_nota_saida, e.logotipo,"
               "       'Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei à '"
               "       || e.razao_social || '., ou à sua ordem na praça e vencimento acima indicados.' mensagem,"
               "       t.sequencial_titulo_receber"
               "  FROM palun_fin.titulo_receber t"
               "  JOIN palun_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca"
               "  JOIN palun_fis.empresa e ON e.codigo_empresa = t.codigo_empresa")
        .arg(valor);
}

// The halves are joined with UNION ALL, which drops no duplicates, so they are kept apart by the
// relation row: the first needs its invoice number, the second takes rows where that number is
// null and reaches the invoice through the order. The bill's value differs too: a title of 300
// tied to an invoice of 900 shows 300, while a title tied only to the order shows the invoice
// total, 900. The final ORDER BY sorts the joined result, so it uses column aliases.
QString sqlDuplicata() {
    // Both halves end with this same filter, and it relies on the ns alias they join just before
    // it. The invoices are read from the key list under key 8, so the caller has to fill that key
    // before the query opens; with no entries there the query returns no rows.
    const QString restricao = QStringLiteral(
        "  JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente"
        " WHERE e.codigo_empresa IN (SELECT ep.codigo_empresa FROM palun.empresas_permitidas ep)"
        "   AND ns.sequencial_nota_saida IN (SELECT ci.numero FROM palun.clausula_in ci WHERE ci.chave = 8)");
    // Titles of the invoice itself, then titles of its order that name no invoice.
    return colunasDuplicata(QStringLiteral("t.valor")) +
           QStringLiteral(
               "  JOIN palun_fin.relacionamento_titulo_receber rt ON rt.sequencial_titulo_receber = t.sequencial_titulo_receber"
               "  JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida") +
           restricao + QStringLiteral(" UNION ALL ") + colunasDuplicata(QStringLiteral("ns.valor_total")) +
           QStringLiteral(
               "  JOIN palun_fin.relacionamento_titulo_receber rt ON rt.sequencial_titulo_receber = t.sequencial_titulo_receber"
               "   AND rt.sequencial_nota_saida IS NULL"
               "  JOIN palun_mat.nota_saida ns ON ns.sequencial_pedido = rt.sequencial_pedido") +
           restricao + QStringLiteral(" ORDER BY sacado, numero_fatura, data_vencimento");
}

}  // namespace

void TF_eDocImpressaoBoleto::MontaDuplicata() {
    using namespace report;
    Q_Duplicata.SQL().setText(sqlDuplicata());
    ppRpDuplicata.paper = Paper::a4();
    ppRpDuplicata.paper.margins = {6.35, 6.35, 6.35, 6.35};
    ppRpDuplicata.addPipeline(QStringLiteral("ppBDEPpDuplicata"), Q_Duplicata);
    // The report finds its rows through this name, so it has to equal the one given to addPipeline
    // above.
    ppRpDuplicata.dataPipeline = QStringLiteral("ppBDEPpDuplicata");
    // With no title selected nothing is printed, instead of one blank form.
    ppRpDuplicata.printIfEmpty = false;
    const double largura = ppRpDuplicata.paper.printableWidth();
    const double via = ppRpDuplicata.paper.printableHeight() / 2;
    Band& detalhe = ppRpDuplicata.band(BandKind::Detail);
    // One row takes the full printable height, so the next title has no room left on the same
    // page.
    detalhe.height = ppRpDuplicata.paper.printableHeight();

    // One counter serves every kind of component and both copies, so no two names are equal: the
    // first logo becomes ppDBImage1, the first field ppDBText2, and the second copy carries on
    // counting where the first stopped.
    int n = 0;
    auto nome = [&n](const char* prefixo) { return QStringLiteral("%1%2").arg(QLatin1String(prefixo)).arg(++n); };
    auto caixa = [&](double x, double y, double w, double h) {
        Shape& s = detalhe.add<Shape>(nome("ppShape"));
        s.left = x, s.top = y, s.width = w, s.height = h;
    };
    // Returns the component by reference so that a caller can still change its alignment or font
    // after the common size, 4.5 high in 8 points, has been set.
    auto rotulo = [&](const QString& texto, double x, double y, double w, bool negrito = false) -> Label& {
        Label& l = detalhe.add<Label>(nome("ppLabel"), texto);
        l.left = x, l.top = y, l.width = w, l.height = 4.5;
        l.font.setPointSizeF(8);
        l.font.setBold(negrito);
        return l;
    };
    // The column is given by its alias in the query, in upper case. Without a format the field
    // gets an empty display format, which is what the text columns use.
    auto campo = [&](const char* coluna, double x, double y, double w, const QString& formato = {}) -> DBText& {
        DBText& t = detalhe.add<DBText>(nome("ppDBText"), QLatin1String(coluna));
        t.left = x, t.top = y, t.width = w, t.height = 4.5;
        t.displayFormat = formato;
        t.font.setPointSizeF(8);
        return t;
    };
    const QString data = QStringLiteral("dd/mm/yyyy");
    const QString dinheiro = QStringLiteral(",0.00");

    // The two passes differ in the vertical offset, the copy caption and the cutting line: y is 0
    // for the first copy and half the printable height for the second, and each top position below
    // is counted from it.
    for (int copia = 0; copia < 2; ++copia) {
        const double y = copia * via;
        DBImage& logo = detalhe.add<DBImage>(nome("ppDBImage"), QStringLiteral("LOGOTIPO"));
        logo.left = 2, logo.top = y + 2, logo.width = 30, logo.height = 18;
        // Only the first entry is spelled as a std::pair; the loop takes its element type from it,
        // and the bare braces that follow are converted to that type. The second value is the
        // line's offset from the top of the copy.
        for (const auto& [coluna, linha] : {std::pair{"EMPRESA", 2.0}, {"ENDERECO_EMPRESA", 7.0}, {"BAIRRO_EMPRESA", 11.0},
                                            {"CIDADE_FONE_EMPRESA", 15.0}, {"CNPJ_INSC_EMPRESA", 19.0}}) {
            // Starting at 35 with a width of largura - 70 leaves 35 free on each side, so the text
            // is centred on the page and clears the logo, which ends at 32.
            DBText& t = campo(coluna, 35, y + linha, largura - 70);
            t.alignment = Qt::AlignHCenter | Qt::AlignTop;
            // Comparing doubles for equality works here because linha is the literal from the list
            // and is never calculated. It picks out the company name, so moving that line means
            // changing the value in both places.
            if (linha == 2.0) t.font.setBold(true);
        }
        rotulo(copia == 0 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"), largura - 30, y + 2, 28, true).alignment =
            Qt::AlignRight | Qt::AlignTop;
        rotulo(QStringLiteral("DATA DE EMISSÃO:"), 2, y + 25, 30, true);
        campo("DATA_EMISSAO", 32, y + 25, 25, data);
        caixa(largura - 52, y + 24, 50, 20);
        Label& banco = rotulo(QStringLiteral("Para uso da Instituição Financeira"), largura - 51, y + 25, 48);
        banco.font.setPointSizeF(7);

        caixa(2, y + 31, 60, 13);
        rotulo(QStringLiteral("F A T U R A"), 4, y + 32, 56, true);
        rotulo(QStringLiteral("Valor R$"), 4, y + 37, 22);
        rotulo(QStringLiteral("Número"), 34, y + 37, 22);
        campo("VALOR_FATURA", 4, y + 40, 28, dinheiro);
        campo("NUMERO_FATURA", 34, y + 40, 26);
        caixa(64, y + 31, 60, 13);
        rotulo(QStringLiteral("D U P L I C A T A"), 66, y + 32, 56, true);
        rotulo(QStringLiteral("N° Ordem"), 66, y + 37, 26);
        rotulo(QStringLiteral("Valor R$"), 94, y + 37, 26);
        campo("NUMERO_DUPLICATA", 66, y + 40, 26);
        campo("VALOR_DUPLICATA", 94, y + 40, 28, dinheiro);
        rotulo(QStringLiteral("VENCIMENTO"), 127, y + 32, 25, true);
        campo("DATA_VENCIMENTO", 127, y + 37, 25, data);

        rotulo(QStringLiteral("Desconto de "), 2, y + 47, 20);
        campo("DESCONTO", 22, y + 47, 20, dinheiro);
        rotulo(QStringLiteral("até"), 44, y + 47, 8);
        campo("DATA_DESCONTO", 52, y + 47, 25, data);

        caixa(2, y + 53, largura - 4, 30);
        // The linha member is an offset from the top of the copy. CIDADE is listed twice on
        // purpose, once as the town and once as the place of payment.
        const struct {
            const char* caption;
            const char* coluna;
            double x, linha;
        } sacado[] = {
            {"Nome Sacado:", "SACADO", 4, 55},       {"Endereço:", "ENDERECO", 4, 60},
            {"Município:", "CIDADE", 4, 65},         {"Estado:", "UF", 100, 65},
            {"Cep:", "CEP", 140, 65},                {"Praça Pagto.:", "CIDADE", 4, 70},
            {"Insc. CNPJ N°:", "CNPJ", 4, 75},       {"Inscr. Est. N°:", "INSCRICAO_ESTADUAL", 100, 75},
        };
        for (const auto& s : sacado) {
            // The captions are plain char literals with accented letters, so they are decoded as
            // UTF-8; the column names are pure ASCII and need no such step. The value starts where
            // the 24 wide caption ends: the state's caption at 100 puts its value at 124.
            rotulo(QString::fromUtf8(s.caption), s.x, y + s.linha, 24, true);
            campo(s.coluna, s.x + 24, y + s.linha, 70);
        }

        caixa(2, y + 85, largura - 4, 14);
        rotulo(QStringLiteral("VALOR POR"), 4, y + 86, 22, true);
        rotulo(QStringLiteral("EXTENSO"), 4, y + 90, 22, true);
        // The amount in words can outgrow one line, hence a memo field. It runs from 86 to 98 and
        // so stays inside the box, which ends at 99.
        DBMemo& extenso = detalhe.add<DBMemo>(nome("ppDBMemo"), QStringLiteral("VALOR_EXTENSO"));
        extenso.left = 28, extenso.top = y + 86, extenso.width = largura - 32, extenso.height = 12;
        extenso.font.setPointSizeF(8);

        DBMemo& mensagem = detalhe.add<DBMemo>(nome("ppDBMemo"), QStringLiteral("MENSAGEM"));
        mensagem.left = 2, mensagem.top = y + 101, mensagem.width = largura - 4, mensagem.height = 9;
        mensagem.font.setPointSizeF(8);

        rotulo(QStringLiteral("Em ______/_______/_______"), 2, y + 114, 50);
        rotulo(QStringLiteral("Data do Aceite"), 2, y + 119, 50);
        // Both signature lines lie at 118, one unit above their captions at 119.
        Line& sacadoAssina = detalhe.add<Line>(nome("ppLine"));
        sacadoAssina.left = 60, sacadoAssina.top = y + 118, sacadoAssina.width = 60;
        rotulo(QStringLiteral("Assinatura do Sacado"), 60, y + 119, 60).alignment = Qt::AlignHCenter | Qt::AlignTop;
        Line& emitente = detalhe.add<Line>(nome("ppLine"));
        emitente.left = 126, emitente.top = y + 118, emitente.width = largura - 128;
        rotulo(QStringLiteral("Assinatura do emitente"), 126, y + 119, largura - 128).alignment = Qt::AlignHCenter | Qt::AlignTop;
        DBText& empresa = campo("EMPRESA", 126, y + 123, largura - 128);
        empresa.alignment = Qt::AlignHCenter | Qt::AlignTop;
        // The cutting line is placed from via and not from y, so a second pass would only draw it
        // again in the same spot.
        if (copia == 0) {
            Line& corte = detalhe.add<Line>(nome("ppLine"));
            corte.left = 0, corte.top = via - 2, corte.width = largura;
        }
    }
}
