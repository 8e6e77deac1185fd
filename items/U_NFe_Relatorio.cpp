// The conference print of the staged NF-e records (key list 2), one page group per record, in
// the shape of a DANFE: issuer, addressee, instalments, items, taxes, transport, additional data.
#include "items/U_NFe.h"

#include "items/U_Relatorio_Colunas.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

namespace {

// One row for each staged record named in key list 2, which must be filled before the query is
// opened. Issuer and carrier are outer joins, so a note without a carrier still prints. Document
// type 0 becomes 2 (entry) and anything else 1; freight 0 becomes 1, 1 becomes 2, and others stay
// empty. LPAD turns 1234 into 00001234. NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO, NOME_DEST and
// VALOR_TOTAL reach the boxes through V.*. The three NULL columns exist so that their boxes have a
// field to bind to and print blank.
const char* const kRelatorio = R"SQL(SELECT /*PRG #8110*/ V.*, NF.NATUREZA_OPERACAO, NF.INSCRICAO_ESTADUAL_DEST, NF.BAIRRO_DEST,
       NF.CEP_DEST, NF.MUNICIPIO_DEST, NF.UF_DEST, NF.TELEFONE_DEST, NF.BASE_CALCULO_ICMS, NF.VALOR_ICMS,
       NF.BASE_CALCULO_ICMS_ST, NF.VALOR_ICMS_ST, NF.TOTAL_PRODUTOS, NF.VALOR_FRETE, NF.VALOR_DESCONTO,
       NF.DESPESAS_ACESSORIAS, NF.VALOR_IPI, NF.PLACA, NF.UF_PLACA, NF.QUANTIDADE_VOLUMES, NF.ESPECIE_VOLUMES, NF.MARCA,
       NF.PESO_BRUTO PESO_BRUTO_NOTA, NF.PESO_LIQUIDO, NF.INF_COMPLEMENTARES, NF.INFORMACOES_ADICIONAIS_FISCO,
       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMITENTE, E.NOME_FANTASIA FANTASIA_EMITENTE, E.INSCRICAO_ESTADUAL IE_EMITENTE,
       T.RAZAO_SOCIAL TRANSPORTADORA, T.INSCRICAO_ESTADUAL IE_TRANSPORTADORA, T.UF UF_TRANSPORTADORA,
       T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA, T.CIDADE MUNICIPIO_TRANSPORTADORA,
       CASE WHEN V.TIPO_DOCUMENTO = 0 THEN 2 ELSE 1 END TIPO_NOTA,
       LPAD(V.ID_NOTA_FISCAL, 8, '0') NOTA_SAIDA,
       'FONE: ' || E.TELEFONE FONE_EMITENTE,
       PALUN.FORMATA_CNPJ(E.CGC) CNPJ_EMITENTE,
       PALUN.FORMATA_CNPJ(T.CGC) CPF_CNPJ_TRANSPORTADORA,
       PALUN.FORMATA_CNPJ(NF.CNPJ_CPF_DEST) CNPJ_CPF_DESTINATARIO,
       E.CIDADE || ' - ' || E.UF ENDERECO_MUNICIPIO,
       E.ENDERECO || ', ' || E.NUMERO || ' - ' || E.BAIRRO ENDERECO_REMETENTE,
       NF.LOGRADOURO_DEST || ', ' || NF.NUMERO_DEST ENDERECO_DESTINATARIO,
       TO_CHAR(SYSDATE, 'HH24:MI') HORA_SAIDA,
       DECODE(NF.FORMA_PAGAMENTO, 0, 'PAGAMENTO A VISTA', 1, 'PAGAMENTO A PRAZO', 'OUTROS') DESCRICAO_FATURAMENTO,
       NF.DATA_EMISSAO DATA_EMISSAO_NOTA, NF.DATA_SAIDA_ENTRADA DATA_SAIDA_ENTRADA_NOTA,
       DECODE(NF.MODALIDADE_FRETE, 0, 1, 1, 2) MODALIDADE_FRETES,
       NULL VALOR_SEGURO, NULL RNTC, NULL NUMERACAO
  FROM PALUN_NFE.VW_NFE2 V
  JOIN PALUN_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = V.ID_NOTA_FISCAL
  LEFT JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA
  LEFT JOIN PALUN_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NF.SEQUENCIAL_TRANSPORTADORA
 WHERE V.ID_NOTA_FISCAL IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 2)
 ORDER BY V.ID_NOTA_FISCAL)SQL";

// One box of the form: position and width in the band's units, caption, and the column shown.
// formato may be left out of the braces, and the value then has no display format.
struct Caixa {
    double x, y, w;
    const char* titulo;
    const char* campo;
    const char* formato = "";
};

// A framed box with a small caption and the field's value below it.
void caixas(report::Band& b, const QString& pipeline, std::initializer_list<Caixa> lista, double altura = 8) {
    // All boxes of one call share a height. The caption takes the top 3.3 and the value gets
    // altura - 3.6: with the usual 8 it starts at 3.3, is 4.4 high and ends 0.3 above the frame.
    // At 5, as for the instalments, only 1.4 is left for it.
    for (const Caixa& c : lista) {
        auto& moldura = b.add<report::Shape>();
        moldura.left = c.x, moldura.top = c.y, moldura.width = c.w, moldura.height = altura;
        // Captions contain accented letters and are decoded as UTF-8; the column names are plain
        // ASCII.
        auto& titulo = b.add<report::Label>(QString(), QString::fromUtf8(c.titulo));
        titulo.left = c.x + 0.8, titulo.top = c.y + 0.3, titulo.width = c.w - 1.6, titulo.height = 3;
        titulo.font.setPointSizeF(5.5);
        auto& texto = b.add<report::DBText>(QString(), QLatin1String(c.campo));
        texto.dataPipeline = pipeline;
        texto.displayFormat = QLatin1String(c.formato);
        texto.left = c.x + 0.8, texto.top = c.y + 3.3, texto.width = c.w - 1.6, texto.height = altura - 3.6;
        texto.font.setPointSizeF(7.5);
    }
}

// A section heading 4 high, which is why the boxes or sub-report of each section start 4 below it,
// as in 33 and 37 or 70 and 74.
report::Label& titulo(report::Band& b, double y, const QString& texto) {
    auto& l = b.add<report::Label>(QString(), texto);
    l.left = 0, l.top = y, l.width = 120, l.height = 4;
    l.font.setBold(true);
    l.font.setPointSizeF(6.5);
    return l;
}

const char* const kMoeda = "###,###,##0.00";

}  // namespace

void TF_NFe::montaRelatorio() {
    // The members own the objects and the public pointers merely refer to them, so they are set
    // again right after each creation. On a second call the old report goes first, while the
    // queries it was bound to still exist; creating the queries first would leave it bound to
    // destroyed ones.
    relatorio_ = std::make_unique<report::Report>(QStringLiteral("Relatorio"));
    Relatorio = relatorio_.get();
    q_rel_ = std::make_unique<db::Query>(QStringLiteral("Q_Relatorio"));
    q_relitens_ = std::make_unique<db::Query>(QStringLiteral("Q_RelatorioItens"));
    q_relfatura_ = std::make_unique<db::Query>(QStringLiteral("Q_RelatorioFatura"));
    Q_Relatorio = q_rel_.get();
    Q_RelatorioItens = q_relitens_.get();
    Q_RelatorioFatura = q_relfatura_.get();
    for (db::Query* q : {Q_Relatorio, Q_RelatorioItens, Q_RelatorioFatura}) q->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Relatorio->SQL().setText(QString::fromUtf8(kRelatorio));
    // TO_NUMBER gives the unit price a numeric column, which the numeric display format of V.UNIT.
    // needs. The query is bound to one note at a time by the detail band's handler.
    Q_RelatorioItens->SQL().setText(QStringLiteral(
        "SELECT /*PRG #8110*/ I.*, TO_NUMBER(I.VALOR_UNITARIO) VALOR_UNITARIO_NUMERICO FROM PALUN_NFE.VW_ITEM_NFE2 I "
        "WHERE I.ID_NOTA_FISCAL = :NOTA ORDER BY I.ID_ITEM_NOTA"));
    // DVENC is text with the year first, so sorting by it as text is also sorting by date. TO_DATE
    // makes it a real date for the dd/mm/yyyy format, and it raises an error on text that is not a
    // date in that order.
    Q_RelatorioFatura->SQL().setText(QStringLiteral(
        "SELECT /*PRG #8110*/ F.*, TO_DATE(F.DVENC, 'YYYY-MM-DD') DATA_VENCIMENTO FROM PALUN_NFE.VW_FATURA2 F "
        "WHERE F.ID_NOTA_FISCAL = :NOTA ORDER BY F.DVENC"));

    report::Report& r = *Relatorio;
    r.paper.margins = {6.35, 6.35, 6.35, 6.35};
    r.addPipeline(QStringLiteral("Q_Relatorio"), *Q_Relatorio);
    r.dataPipeline = QStringLiteral("Q_Relatorio");
    r.printIfEmpty = false;
    // The query is closed and opened for each print, so a repeated print reads the key list and
    // the records as they are at that moment and not the rows of the previous run.
    r.BeforePrint = [this](report::Report&) {
        Q_Relatorio->Close();
        Q_Relatorio->Open();
    };
    const QString nf = QStringLiteral("Q_Relatorio");
    // Read after the margins are set, because they reduce the printable width. The rightmost boxes
    // use largura minus their left edge, so they take up whatever the paper leaves.
    const double largura = r.paper.printableWidth();

    // The group breaks when ID_NOTA_FISCAL changes, which relies on the query's ORDER BY: unsorted
    // rows could split one note over several groups.
    report::Group& g = r.addGroup(QStringLiteral("Grupo"), QStringLiteral("ID_NOTA_FISCAL"));
    g.newPage = true;
    report::Band& cab = g.header;
    // The last boxes start at 135 and are 14 high, ending at 149, so the band leaves 1 to spare.
    // Moving a section down means raising this height too.
    cab.height = 150;
    // The instalments sub-report sits in this header, so its query has to be moved to the current
    // note before the header prints. Opening it in the detail band, as the items are, would come
    // too late and show the previous note's instalments.
    cab.BeforePrint = [this](report::Band&) {
        Q_RelatorioFatura->Close();
        Q_RelatorioFatura->ParamByName(QStringLiteral("nota")).setAsFloat(Q_Relatorio->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
        Q_RelatorioFatura->Open();
    };
    // issuer and the note's number
    caixas(cab, nf, {{0, 0, 110, "IDENTIFICAÇÃO DO EMITENTE", "RAZAO_SOCIAL_EMITENTE"}}, 8);
    // Boxes with an empty caption continue the issuer's block. The rows advance by 8, the default
    // box height, so the frames touch without overlapping.
    caixas(cab, nf, {{0, 8, 110, "", "ENDERECO_REMETENTE"}, {0, 16, 70, "", "ENDERECO_MUNICIPIO"}, {70, 16, 40, "", "FONE_EMITENTE"}});
    caixas(cab, nf, {{110, 0, 30, "Entrada: 2  Saída: 1", "TIPO_NOTA"}, {140, 0, largura - 140, "No.", "NUMERO_DOCUMENTO"},
                     {140, 8, largura - 140, "Série:", "SERIE"}, {110, 8, 30, "Controle", "NOTA_SAIDA"},
                     {110, 16, largura - 110, "CHAVE DE ACESSO", "CHAVE_ACESSO"}});
    caixas(cab, nf, {{0, 24, 110, "NATUREZA DA OPERAÇÃO", "NATUREZA_OPERACAO"}, {110, 24, 45, "INSCRIÇÃO ESTADUAL", "IE_EMITENTE"},
                     {155, 24, largura - 155, "CNPJ", "CNPJ_EMITENTE"}});
    titulo(cab, 33, QStringLiteral("DESTINATÁRIO/REMETENTE"));
    caixas(cab, nf, {{0, 37, 120, "NOME/RAZÃO SOCIAL", "NOME_DEST"}, {120, 37, 45, "CNPJ/CPF", "CNPJ_CPF_DESTINATARIO"},
                     {165, 37, largura - 165, "DATA DA EMISSÃO", "DATA_EMISSAO_NOTA", "dd/mm/yyyy"},
                     {0, 45, 90, "ENDEREÇO", "ENDERECO_DESTINATARIO"}, {90, 45, 50, "BAIRRO/DISTRITO", "BAIRRO_DEST"},
                     {140, 45, 25, "CEP", "CEP_DEST"}, {165, 45, largura - 165, "DATA SAÍDA/ENTRADA", "DATA_SAIDA_ENTRADA_NOTA", "dd/mm/yyyy"},
                     {0, 53, 70, "MUNICÍPIO", "MUNICIPIO_DEST"}, {70, 53, 30, "FONE/FAX", "TELEFONE_DEST"}, {100, 53, 15, "UF", "UF_DEST"},
                     {115, 53, 50, "INSCRIÇÃO ESTADUAL", "INSCRICAO_ESTADUAL_DEST"},
                     {165, 53, largura - 165, "HORA DA SAÍDA", "HORA_SAIDA"}, {0, 61, largura, "FATURAMENTO", "DESCRICAO_FATURAMENTO"}});
    titulo(cab, 70, QStringLiteral("FATURA"));
    {
        // The sub-report is owned by the band and has its own pipeline over Q_RelatorioFatura; the
        // group header's handler decides which note's rows it finds there.
        auto& sub = cab.add<report::SubReport>(QStringLiteral("SubFatura"));
        sub.left = 0, sub.top = 74, sub.width = largura, sub.height = 5;
        report::Report& f = sub.report();
        f.addPipeline(QStringLiteral("Q_RelatorioFatura"), *Q_RelatorioFatura);
        f.dataPipeline = QStringLiteral("Q_RelatorioFatura");
        // A note without instalments prints no row here, while the heading above belongs to the
        // header band and remains.
        f.printIfEmpty = false;
        report::Band& d = f.band(report::BandKind::Detail);
        d.height = 5;
        caixas(d, QStringLiteral("Q_RelatorioFatura"),
               {{0, 0, 40, "NÚMERO", "NDUP"}, {40, 0, 40, "VENCIMENTO", "DATA_VENCIMENTO", "dd/mm/yyyy"}, {80, 0, 40, "VALOR", "VDUP", kMoeda}}, 5);
    }
    titulo(cab, 81, QStringLiteral("CÁLCULO DO IMPOSTO"));
    // Five equal columns fill the width. In the second row the last one is halved for IPI and note
    // total: with a width of 200, q is 40, IPI starts at 160 and the total at 180, each 20 wide.
    const double q = largura / 5;
    caixas(cab, nf, {{0, 85, q, "BASE DE CÁLCULO DO ICMS", "BASE_CALCULO_ICMS", kMoeda}, {q, 85, q, "VALOR DO ICMS", "VALOR_ICMS", kMoeda},
                     {2 * q, 85, q, "BASE CÁLC. ICMS SUBST.", "BASE_CALCULO_ICMS_ST", kMoeda},
                     {3 * q, 85, q, "VALOR ICMS SUBST.", "VALOR_ICMS_ST", kMoeda},
                     {4 * q, 85, q, "VALOR TOTAL DOS PRODUTOS", "TOTAL_PRODUTOS", kMoeda},
                     {0, 93, q, "VALOR DO FRETE", "VALOR_FRETE", kMoeda}, {q, 93, q, "VALOR DO SEGURO", "VALOR_SEGURO", kMoeda},
                     {2 * q, 93, q, "DESCONTO", "VALOR_DESCONTO", kMoeda}, {3 * q, 93, q, "OUTRAS DESPESAS", "DESPESAS_ACESSORIAS", kMoeda},
                     {4 * q, 93, q / 2, "VALOR DO IPI", "VALOR_IPI", kMoeda}, {4.5 * q, 93, q / 2, "VALOR TOTAL DA NOTA", "VALOR_TOTAL", kMoeda}});
    titulo(cab, 102, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
    // Three rows at 106, 114 and 122. RNTC and NUMERACAO are among the query's NULL columns, so
    // these two boxes show only their captions; the freight box shows the recoded 1 or 2, not the
    // stored value.
    caixas(cab, nf, {{0, 106, 70, "RAZÃO SOCIAL", "TRANSPORTADORA"}, {70, 106, 25, "FRETE POR CONTA", "MODALIDADE_FRETES"},
                     {95, 106, 20, "CÓDIGO ANTT", "RNTC"}, {115, 106, 25, "PLACA DO VEÍCULO", "PLACA"}, {140, 106, 10, "UF", "UF_PLACA"},
                     {150, 106, largura - 150, "CNPJ/CPF", "CPF_CNPJ_TRANSPORTADORA"},
                     {0, 114, 90, "ENDEREÇO", "ENDERECO_TRANSPORTADORA"}, {90, 114, 50, "MUNICÍPIO", "MUNICIPIO_TRANSPORTADORA"},
                     {140, 114, 10, "UF", "UF_TRANSPORTADORA"}, {150, 114, largura - 150, "INSCRIÇÃO ESTADUAL", "IE_TRANSPORTADORA"},
                     {0, 122, 30, "QUANTIDADE", "QUANTIDADE_VOLUMES"}, {30, 122, 35, "ESPÉCIE", "ESPECIE_VOLUMES"},
                     {65, 122, 35, "MARCA", "MARCA"}, {100, 122, 30, "NUMERAÇÃO", "NUMERACAO"},
                     {130, 122, 33, "PESO BRUTO", "PESO_BRUTO_NOTA", "###,##0.000"},
                     {163, 122, largura - 163, "PESO LÍQUIDO", "PESO_LIQUIDO", "###,##0.000"}});
    titulo(cab, 131, QStringLiteral("DADOS ADICIONAIS"));
    // The height of 14 applies to both boxes of this call and leaves 10.4 for the longer texts
    // under the caption.
    caixas(cab, nf, {{0, 135, 130, "INFORMAÇÔES COMPLEMENTARES", "INF_COMPLEMENTARES"},
                     {130, 135, largura - 130, "RESERVADO AO FISCO", "INFORMACOES_ADICIONAIS_FISCO"}}, 14);

    // the products, one sub-report per record
    report::Band& det = r.band(report::BandKind::Detail);
    det.height = 10;
    // Same pattern as the header: the item query is reopened for the current note before the
    // sub-report in this band reads it. Without the Close, the rows of the note before would still
    // be the ones open.
    det.BeforePrint = [this](report::Band&) {
        Q_RelatorioItens->Close();
        Q_RelatorioItens->ParamByName(QStringLiteral("nota")).setAsFloat(Q_Relatorio->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
        Q_RelatorioItens->Open();
    };
    titulo(det, 0, QStringLiteral("DADOS DO PRODUTO/SERVIÇO"));
    auto& sub = det.add<report::SubReport>(QStringLiteral("SubItens"));
    sub.left = 0, sub.top = 4, sub.width = largura, sub.height = 5;
    report::Report& it = sub.report();
    it.addPipeline(QStringLiteral("Q_RelatorioItens"), *Q_RelatorioItens);
    it.dataPipeline = QStringLiteral("Q_RelatorioItens");
    report::Band& ch = it.band(report::BandKind::ColumnHeader);
    ch.height = 4;
    report::Band& linha = it.band(report::BandKind::Detail);
    linha.height = 4;
    // One list describes heading and value together, so a column cannot have them in different
    // places. The widths given add up to 189, and the last column, %IPI, is listed with 0 while
    // the full width is passed separately; widening a column has to be weighed against what
    // largura leaves after that sum.
    relatorio_colunas::colunas(ch, linha, QStringLiteral("Q_RelatorioItens"),
                               {{"CÓDIGO", "CODIGO_PRODUTO", "", 16}, {"DESCRIÇÃO", "DESCRICAO", "", 44}, {"NCM/SH", "NCM", "", 14},
                                {"CST", "CST_ICMS", "", 8}, {"CFOP", "CFOP", "", 9}, {"UN", "UNIDADE_MEDIDA", "", 8},
                                {"QUANT.", "QUANTIDADE", "###,##0.0000", 15, true},
                                {"V.UNIT.", "VALOR_UNITARIO_NUMERICO", "#,####0.0000", 16, true},
                                {"V.TOTAL", "TOTAL_ITEM", kMoeda, 15, true}, {"BC ICMS", "BASE_CALCULO_ICMS", kMoeda, 15, true},
                                {"V.ICMS", "VALOR_ICMS", kMoeda, 12, true}, {"V.IPI", "VALOR_IPI", kMoeda, 10, true},
                                {"%ICMS", "ALIQUOTA_ICMS", "#0.00", 7, true}, {"%IPI", "ALIQUOTA_IPI", "#0.00", 0, true}},
                               largura, 6.5);
}
