// Ximbela's form: 170 columns by 72 lines; the set-up dialog on every print; the entry box marked
// when the company's sales parameters ask for it; every item column printed, zeros included.
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "printing/layouts/Layouts.h"

using namespace impressao;

namespace {

// Items start on row 28, so thirteen of them end on row 40 (28 + 12), and row 41 already belongs
// to the observations. A higher limit would print items over them.
constexpr int kLimiteItensXimbela = 13;

// Places the header by position: each cell gives row, column and the query's field, then a rule
// and a font where the value needs them. Rows 7 to 21 are used here, above the titles on row 24
// and the items from row 28.
void imprimeCabecalhoXimbela(dotmatrix::TRDprint& rd, const db::DataSet& q) {
    imprimeCelulas(rd, q,
                   {
                       {7, 150, "NOTA_ENTRADA", Regra::Numero, dotmatrix::comp12},
                       {14, 8, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
                       {14, 52, "CODIGO_NATUREZA_OPERACAO"},
                       {17, 9, "RAZAO_SOCIAL_FORNECEDOR"},
                       {17, 115, "CGC_FORNECEDOR", Regra::CnpjCpf},
                       {17, 150, "DATA_EMISSAO"},
                       {19, 9, "ENDERECO_FORNECEDOR"},
                       {19, 128, "CEP_FORNECEDOR"},
                       {19, 150, "DATA_ENTRADA"},
                       {21, 9, "CIDADE_FORNECEDOR"},
                       {21, 70, "FONE_FORNECEDOR"},
                       {21, 98, "UF_FORNECEDOR"},
                       {21, 120, "IE_FORNECEDOR"},
                   });
}

// These rows are fixed, 45 to 68, below the item rows and the three lines of observations, so they
// do not move with the number of items. In the cells under Regra::Fixo the third entry is the text
// to print, "0,00", and not a field name.
void imprimeTotais(dotmatrix::TRDprint& rd, const db::DataSet& q) {
    imprimeCelulas(rd, q,
                   {
                       {45, 26, "BASE_CALCULO_ICMS", Regra::Valor},
                       {45, 60, "VALOR_ICMS", Regra::Valor},
                       {45, 90, "0,00", Regra::Fixo},
                       {45, 120, "0,00", Regra::Fixo},
                       {45, 148, "TOTAL_PRODUTOS", Regra::ValorRA10},
                       {47, 26, "FRETE", Regra::Valor},
                       {47, 60, "0,00", Regra::Fixo},
                       {47, 90, "0,00", Regra::Fixo},
                       {47, 120, "VALOR_IPI", Regra::Valor},
                       {47, 148, "VALOR_TOTAL", Regra::ValorRA10},
                       {50, 9, "RAZAO_SOCIAL_TRANSPORTADORA"},
                       {50, 92, "TIPO_FRETE"},
                       {50, 103, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
                       {50, 138, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
                       {52, 9, "ENDERECO_TRANSPORTADORA"},
                       {52, 79, "CIDADE_TRANSPORTADORA"},
                       {52, 122, "UF_TRANSPORTADORA"},
                       {52, 138, "IE_TRANSPORTADORA"},
                       {54, 20, "QUANTIDADE_VOLUMES"},
                       {54, 34, "ESPECIE_VOLUMES"},
                       {54, 130, "PESO_BRUTO", Regra::ValorRA10},
                       {54, 152, "PESO_LIQUIDO", Regra::ValorRA10},
                       {68, 107, "NOTA_ENTRADA", Regra::Numero, dotmatrix::comp12},
                   });
}

}  // namespace

// Opens the header and the titles for the id, sets the page up, prints what the header query gives
// and marks the invoice last. The early returns leave before job.concluido, so the job then ends
// unconcluded when the method's local object is destroyed.
void ImprimeNotaEntradaXimbela(QObject*, dotmatrix::TRDprint* RDprint, double id) {
    JobDaNota job(RDprint);
    dotmatrix::TRDprint& rd = job.rd();
    auto cabecalho = abreConsulta(sqlCabecalho({}), id);
    auto titulos = abreConsulta(sqlTitulos(), id);
    std::unique_ptr<db::Query> parametros = std::make_unique<consultas::Consulta>(QStringLiteral("SELECT * FROM PALUN_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(cabecalho->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    parametros->Open();
    // A company without a parameters row counts as 0, which leaves the box on row 8 unmarked; 2
    // and 3 are the values that mark it.
    const int tipoNota = parametros->Eof() ? 0 : parametros->FieldByName(QStringLiteral("IMPRIME_TIPO_NOTA")).AsInteger();

    rd.FonteTamanhoPadrao = dotmatrix::S20cpp;
    rd.TamanhoQteColunas = 170;
    rd.TamanhoQteLinhas = 72;
    rd.TamanhoQteLPP = dotmatrix::Seis;
    rd.Abrir();
    if (!rd.Setup()) return;  // cancelled: the open job is discarded unprinted

    bool impressa = false;
    for (; !cabecalho->Eof(); cabecalho->Next()) {
        if (tipoNota == 2 || tipoNota == 3) rd.Imp(8, 119, QStringLiteral("XX"), 0);
        imprimeCabecalhoXimbela(rd, *cabecalho);

        QString textoTitulos;
        // The titles are opened once, outside the loop, so they are rewound for each header row.
        // Each gives number, due date and value joined by " - ", with two blanks before the next
        // one; without titles the text stays empty.
        for (titulos->First(); !titulos->Eof(); titulos->Next()) {
            if (!textoTitulos.isEmpty()) textoTitulos += QStringLiteral("  ");
            textoTitulos += titulos->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() + QStringLiteral(" - ") +
                            titulos->FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsString() + QStringLiteral(" - ") +
                            formataValor(titulos->FieldByName(QStringLiteral("VALOR")).AsFloat());
        }
        rd.Imp(24, 9, textoTitulos, 0);

        Variante v;
        v.valorUnitario = QStringLiteral("I.VALOR_UNITARIO");
        auto itens = abreConsulta(sqlItens(v), id);
        int linhas = 0;
        // linhas both places and counts: the first item goes to row 28, the fifth to row 32, and
        // after the loop it holds the number of items for the limit below.
        for (; !itens->Eof(); itens->Next(), ++linhas) {
            const int l = 28 + linhas;
            rd.Imp(l, 6, itens->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString(), 0);
            // Cut to 40 characters, the description takes columns 18 to 57 and cannot reach the
            // next column printed, 91.
            rd.Imp(l, 18, itens->FieldByName(QStringLiteral("DESCRICAO")).AsString().left(40), 0);
            rd.Imp(l, 91, itens->FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString(), 0);
            rd.Imp(l, 99, itens->FieldByName(QStringLiteral("UNIDADE_ENTRADA")).AsString(), 0);
            rd.Imp(l, 110, formata(QStringLiteral("00#.###"), itens->FieldByName(QStringLiteral("QUANTIDADE_UND")).AsFloat()), 0);
            rd.Imp(l, 122, AlinhaDireita(formataValor(itens->FieldByName(QStringLiteral("VALOR_UNITARIO")).AsFloat()), 10), 0);
            rd.Imp(l, 148, AlinhaDireita(formataValor(itens->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat()), 10), 0);
            rd.Imp(l, 159, formata(QStringLiteral("##0.00"), itens->FieldByName(QStringLiteral("ALIQUOTA_ICMS")).AsFloat()), 0);
        }
        // The count is known only after the walk, so the limit is tested once the rows are placed
        // but before the page is closed. Exactly thirteen items pass.
        if (linhas > kLimiteItensXimbela) recusaItens();

        const QString observacoes = cabecalho->FieldByName(QStringLiteral("OBSERVACOES")).AsString();
        // The observations are sliced by position, 80 characters a line: 0 to 79, 80 to 159 and
        // 160 to 239. What lies beyond 240 is not printed, and a short text leaves the later
        // slices empty.
        rd.Imp(41, 7, observacoes.mid(0, 80), 0);
        rd.Imp(42, 7, observacoes.mid(80, 80), 0);
        rd.Imp(43, 7, observacoes.mid(160, 80).trimmed(), 0);

        imprimeTotais(rd, *cabecalho);
        impressa = true;
    }
    // impressa is still false when the header query gave no row; the method then leaves with a
    // notice, without closing a page or marking the invoice.
    if (!impressa) return avisaNadaAImprimir(nullptr, id, Participantes::Fornecedor);
    // The answer is kept because concluido is called whatever it was, while the invoice is marked
    // as printed only when it is true.
    const bool entregue = fechaPagina(rd);
    job.concluido();
    if (entregue) marcaImpressa(id, {});
}
