// Norvessa's form (166 columns by 88 lines at 8 lines per inch) with a product area and a service
// area; when either is full the form closes with the sums carried forward and the next one
// repeats the header.
#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "printing/layouts/Layouts.h"

#include <QRegularExpression>

using namespace impressao;

namespace {

// Goes to the header query and to the marking. The SQL texts below spell the same tag out
// themselves, so a new number has to be changed there too.
const QString kPrograma = QStringLiteral("/*PRG #8153*/");

// Gives the item query of one area. Products and materials (types P and M) show the item's own
// DETALHES and fall back on the material's name when that is null; services (type S) show the
// name. A material of another type lands in neither area. The outer joins keep items that have no
// product or fiscal class. Both texts go into one arg call, which fills %1 and %2 in a single
// pass.
QString sqlItensNorvessa(bool servicos) {
    return QStringLiteral(
               "SELECT /*PRG #8153*/ I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_UNITARIO_ITEM VALOR_UNITARIO, I.VALOR_TOTAL,\n"
               " M.CODIGO_MATERIAL, M.TIPO_MATERIAL, %1 DESCRICAO, C.CODIGO_NCM, C.CODIGO_CLASSIFICACAO,\n"
               " I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS\n"
               "FROM PALUN_MAT.ITEM_ENTRADA I\n"
               " INNER JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
               " LEFT OUTER JOIN PALUN_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
               " LEFT OUTER JOIN PALUN_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL\n"
               "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
               "AND M.TIPO_MATERIAL               %2 \n"
               "ORDER BY M.NOME")
        .arg(servicos ? QStringLiteral("M.NOME") : QStringLiteral("NVL(I.DETALHES, M.NOME)"),
             servicos ? QStringLiteral("= 'S'") : QStringLiteral("IN ('P','M')"));
}

const std::vector<Celula> kCabecalho{
    {4, 74, "XX", Regra::Fixo},
    {3, 86, "NOTA_ENTRADA", Regra::Numero},
    {11, 1, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
    {11, 33, "CODIGO_NATUREZA_OPERACAO"},
    {14, 2, "RAZAO_SOCIAL_FORNECEDOR"},
    {14, 63, "CGC_FORNECEDOR", Regra::CnpjCpf},
    {14, 86, "DATA_EMISSAO"},
    {16, 2, "ENDERECO_FORNECEDOR"},
    {16, 49, "BAIRRO_FORNECEDOR"},
    {16, 73, "CEP_FORNECEDOR"},
    {16, 86, "DATA_ENTRADA"},
    {18, 2, "CIDADE_FORNECEDOR"},
    {18, 45, "FONE_FORNECEDOR"},
    {18, 59, "UF_FORNECEDOR"},
    {18, 63, "IE_FORNECEDOR"},
};

// The names must match the columns of sqlItensNorvessa, aliases included: VALOR_UNITARIO and
// ALIQUOTA_ICMS exist only as aliases there.
const std::vector<ColunaItem> kProduto{
    {1, "CODIGO_MATERIAL", Regra::PE5},
    {11, "DESCRICAO", Regra::Corta28},
    {57, "CODIGO_SITUACAO_TRIBUTARIA"},
    {62, "UNIDADE_ENTRADA"},
    {65, "QUANTIDADE_UND", Regra::QuantidadePE7, true},
    {74, "VALOR_UNITARIO", Regra::ValorPE7, true},
    {84, "VALOR_TOTAL", Regra::ValorPE10, true},
    {95, "ALIQUOTA_ICMS", Regra::Aliquota0, true},
};

const std::vector<ColunaItem> kServico{
    {5, "DESCRICAO", Regra::Corta28},
    {50, "QUANTIDADE_UND", Regra::QuantidadePE7, true},
    {65, "VALOR_UNITARIO", Regra::ValorPE7, true},
    {74, "VALOR_TOTAL", Regra::ValorPE10, true},
};

// Printed once an invoice's items are done. A continued form gets kAsteriscos over these rows
// instead, and its foot number from numeroDoPe, so a box that moves has to move in both places.
const std::vector<Celula> kRodape{
    {58, 8, "BASE_CALCULO_ICMS", Regra::Valor},
    {58, 24, "VALOR_ICMS", Regra::Valor},
    {58, 50, "0,00", Regra::Fixo},
    {58, 70, "0,00", Regra::Fixo},
    {58, 82, "TOTAL_PRODUTOS", Regra::ValorRA10},
    {60, 8, "FRETE", Regra::Valor},
    {60, 24, "0,00", Regra::Fixo},
    {60, 70, "VALOR_IPI", Regra::Valor},
    {60, 82, "VALOR_TOTAL", Regra::ValorRA10},
    {63, 4, "RAZAO_SOCIAL_TRANSPORTADORA"},
    {63, 56, "TIPO_FRETE"},
    {63, 75, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
    {65, 4, "ENDERECO_TRANSPORTADORA"},
    {65, 48, "CIDADE_TRANSPORTADORA"},
    {65, 70, "UF_TRANSPORTADORA"},
    {65, 75, "IE_TRANSPORTADORA"},
    {67, 10, "QUANTIDADE_VOLUMES"},
    {67, 20, "ESPECIE_VOLUMES"},
    {67, 72, "PESO_BRUTO", Regra::ValorRA10},
    {67, 85, "PESO_LIQUIDO", Regra::ValorRA10},
    {84, 87, "NOTA_ENTRADA", Regra::Numero},
};

// The boxes of a form that is continued: row, column, text.
const Celula kAsteriscos[] = {
    {58, 8, "******"}, {58, 24, "******"}, {58, 50, "******"}, {58, 70, "******"}, {58, 82, "******"},
    {60, 8, "******"}, {60, 24, "******"}, {60, 50, "******"}, {60, 70, "******"}, {60, 82, "******"},
    {63, 4, "****************"}, {63, 56, "*"}, {63, 60, "********"}, {63, 75, "********"},
    {65, 4, "****************"}, {65, 48, "****************"}, {65, 70, "**"}, {65, 75, "*********"},
    {67, 10, "***"}, {67, 20, "*****"}, {67, 72, "*******"}, {67, 85, "*******"},
};

// The number at the foot of a continued form: its digits, the last six when it has more.
QString numeroDoPe(double nota) {
    // 1234567 gives "234567", while 4321 stays "4321" without padding.
    const QString t = formata(QStringLiteral("0"), nota);
    return t.size() > 6 ? t.right(6) : t;
}

// Walks the whole set and goes back to the first row, so the caller can count before printing and
// still start at the first item. An empty set gives 0.
int conta(db::DataSet& q) {
    int n = 0;
    for (q.First(); !q.Eof(); q.Next()) ++n;
    q.First();
    return n;
}

}  // namespace

void ImprimeNotaEntradaNorvessa(QObject*, dotmatrix::TRDprint* RDprint, double id) {
    JobDaNota job(RDprint);
    dotmatrix::TRDprint& rd = job.rd();
    auto cabecalho = abreConsulta(sqlCabecalho(kPrograma), id);
    rd.TamanhoQteLinhas = 88;
    rd.TamanhoQteColunas = 166;
    rd.TamanhoQteLPP = dotmatrix::Oito;
    rd.FonteTamanhoPadrao = dotmatrix::S12cpp;
    rd.UsaGerenciadorImpr = true;
    rd.OpcoesPreview.Preview = true;
    rd.Abrir();

    bool impressa = false;
    while (!cabecalho->Eof()) {
        const double nota = cabecalho->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsFloat();
        imprimeCelulas(rd, *cabecalho, kCabecalho);
        auto produtos = abreConsulta(sqlItensNorvessa(false), id);
        auto servicos = abreConsulta(sqlItensNorvessa(true), id);
        int faltaProdutos = conta(*produtos), faltaServicos = conta(*servicos);
        // Kept apart because faltaServicos has come down to 0 by the time the service totals are
        // printed.
        const bool temServicos = faltaServicos > 0;
        int linhaProduto = 26, linhaServico = 42, linhasProduto = 0;
        double somaProdutos = 0, somaServicos = 0;

        while (faltaProdutos > 0 || faltaServicos > 0) {
            // The last product is held back while more than 12 services wait, so that it shares a
            // form with the last of them. With 1 product and 20 services, the first form takes 13
            // services and no product; 7 are then left, and the second form takes the product and
            // those 7.
            if (faltaProdutos > 1 || (faltaProdutos == 1 && faltaServicos <= 12)) {
                somaProdutos += produtos->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
                imprimeLinhaItem(rd, linhaProduto, *produtos, kProduto);
                ++linhasProduto;
                produtos->Next();
                ++linhaProduto;
                --faltaProdutos;
            }
            // ImprimeServicosQuebraPagina. The last product waiting for more than 12 services on a
            // page that is not full would wait for ever: the page counts as full then.
            const bool ultimoEsperando = faltaProdutos == 1 && faltaServicos > 12;
            // Goes round for the next product until the area has its 10 lines; services are
            // printed only after that, or once no product can follow on this form.
            if (faltaProdutos > 0 && linhasProduto < 10 && !ultimoEsperando) continue;
            // Up to 13 services a form, as bloco runs from 0 to 12. After a carried line on row 42
            // they take rows 43 to 55, which leaves row 56 for the next carried sum, above the
            // totals on row 58.
            for (int bloco = 0; faltaServicos > 0 && bloco <= 12; ++bloco) {
                if (faltaProdutos > 0 && faltaServicos == 1) break;  // the last service waits for the last page
                somaServicos += servicos->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
                imprimeLinhaItem(rd, linhaServico, *servicos, kServico);
                servicos->Next();
                ++linhaServico;
                --faltaServicos;
            }
            // Leaves before the form is closed, so the notes and totals below land on the form
            // that holds the last item.
            if (faltaProdutos == 0 && faltaServicos == 0) break;

            // Everything from here to Novapagina belongs to the form being closed. Both row
            // counters already stand one below the last printed line.
            if (somaProdutos > 0)
                rd.Imp(linhaProduto, 28, QStringLiteral("A TRANSPORTAR....    ") + formata(QStringLiteral("##,###,##0.00"), somaProdutos), 0);
            if (somaServicos > 0)
                rd.Imp(linhaServico, 28, QStringLiteral("A TRANSPORTAR....    ") + formata(QStringLiteral("##,###,##0.00"), somaServicos), 0);
            // These two boxes exist for invoices with services; the last form puts the service
            // total and VALOR_ISS there.
            if (temServicos) {
                rd.Imp(53, 86, QStringLiteral("******"), 0);
                rd.Imp(48, 86, QStringLiteral("******"), 0);
            }
            // The campo of these cells is the text itself, not a field name, so they can't go
            // through imprimeCelulas.
            for (const Celula& c : kAsteriscos) rd.Imp(c.linha, c.coluna, QString::fromLatin1(c.campo), 0);
            rd.Imp(84, 87, numeroDoPe(nota), 0);
            rd.Novapagina();
            imprimeCelulas(rd, *cabecalho, kCabecalho);
            linhaProduto = 26;
            linhaServico = 42;
            linhasProduto = 0;
            // The carried line uses up one of the 10 product lines: 12 products give 10 on the
            // first form, then the sum on row 26 and the last two on rows 27 and 28.
            if (somaProdutos > 0) {
                rd.Imp(linhaProduto++, 2, QStringLiteral("DE TRANSPORTE ..... ") + formataValor(somaProdutos), 0);
                linhasProduto = 1;
            }
            if (somaServicos > 0) rd.Imp(linhaServico++, 2, QStringLiteral("DE TRANSPORTE ..... ") + formataValor(somaServicos), 0);
        }

        // The two-character break stands first in the pattern so that it counts as one break and
        // not as two. The notes start right under the products, as linhasProduto counts the
        // carried line too.
        const QStringList notas = cabecalho->FieldByName(QStringLiteral("OBSERVACOES")).AsString().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (int k = 0; k < notas.size(); ++k) rd.Imp(26 + linhasProduto + k, 2, notas[k], 0);
        if (temServicos) {
            // A SUM without GROUP BY gives one row even when nothing matches, so both results are
            // read without an Eof test.
            auto total = abreConsulta(QStringLiteral("SELECT /*PRG #8153*/ SUM(I.VALOR_TOTAL) TOTAL_SERVICO\n"
                                                     "FROM PALUN_MAT.ITEM_ENTRADA I\n"
                                                     " INNER JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                                                     "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND M.TIPO_MATERIAL = 'S'"),
                                      cabecalho->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat());
            auto iss = abreConsulta(QStringLiteral("SELECT /*PRG #8153*/ SUM(NVL(T.IMPOSTO_CREDITADO,0)) VALOR_ISS \n"
                                                   "FROM PALUN_MAT.TRIBUTACAO_ENTRADA T\n"
                                                   "WHERE T.CODIGO_TIPO_IMPOSTO = 11 AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                                    cabecalho->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat());
            rd.Imp(53, 84, PreencheEsquerda(formataValor(total->Fields(0).AsFloat()), 10), 0);
            rd.Imp(48, 84, PreencheEsquerda(formataValor(iss->Fields(0).AsFloat()), 10), 0);
        }
        imprimeCelulas(rd, *cabecalho, kRodape);
        cabecalho->Next();
        impressa = true;
    }
    // With no header row the routine leaves here, before Fechar, concluido and the marking.
    if (!impressa) return avisaNadaAImprimir(nullptr, id, Participantes::Fornecedor);
    // Marked only once the job reached the output.
    const bool entregue = rd.Fechar();
    job.concluido();
    if (entregue) marcaImpressa(id, kPrograma);
}
