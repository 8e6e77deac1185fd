// Pelvantor's customer form (166 columns by 66 lines at 6 lines per inch): the set-up on every
// print, the first print numbers the invoice, the carrier of the caller's row stands in for a
// missing one; 14 item lines a form, the notes under the last item.
#include "printing/layouts/U_Impressao_Nota_Entrada_Wendolar.h"

#include "frame/Rotinas.h"
#include "platform/core/Exceptions.h"

#include <QRegularExpression>

using namespace impressao;

namespace {

const std::vector<Celula> kCabecalhoPelvantor{
    {2, 75, "XX", Regra::Fixo},
    {10, 2, "razao_social_cliente"},
    {10, 63, "cgc_cliente"},
    {10, 86, "data_emissao"},
    {12, 2, "endereco_cliente"},
    {12, 48, "bairro_cliente"},
    {12, 73, "cep_cliente"},
    {14, 2, "cidade_cliente"},
    {14, 45, "fone_cliente"},
    {14, 59, "uf_cliente"},
    {14, 63, "inscricao_estadual_cliente"},
};

// Texts for the boxes on rows 42 to 51, which the last form fills with totals and carrier. quebra
// prints campo as it stands and doesn't look it up as a field.
const Celula kPreenchimento[] = {
    {42, 8, "******"}, {42, 24, "******"}, {42, 50, "******"}, {42, 70, "******"}, {42, 82, "******"},
    {44, 8, "******"}, {44, 24, "******"}, {44, 50, "******"}, {44, 70, "******"}, {44, 82, "******"},
    {47, 4, "****************"}, {47, 58, "***"}, {47, 60, "********"}, {47, 75, "***"},
    {49, 4, "****************"}, {49, 48, "****************"}, {49, 71, "***"}, {49, 75, "*********"},
    {51, 10, "***"}, {51, 20, "*****"}, {51, 72, "*******"}, {51, 85, "*******"},
};

// Runs for the first form of an invoice and again after each break. Three fields are printed by
// hand because they are cut: the operation's description to 25 characters, which ends at column 25
// and keeps clear of the code in column 33, and the entry date to its first 10, which drops a time
// after a date like 31/12/2020.
void imprimeCabecalho(dotmatrix::TRDprint& rd, const db::DataSet& c) {
    imprimeCelulas(rd, c, kCabecalhoPelvantor);
    rd.Imp(7, 1, c.FieldByName(QStringLiteral("descricao_natureza_operacao")).AsString().left(25), 0);
    rd.Imp(7, 33, c.FieldByName(QStringLiteral("codigo_natureza_operacao")).AsString(), 0);
    rd.Imp(12, 86, c.FieldByName(QStringLiteral("data_entrada")).AsString().mid(0, 10), 0);
}

}  // namespace

// Customer and carrier are settled first, since the header query needs both as parameters. The
// query is open before the report is, so an error in it leaves with no report opened. Numbering
// then starts inside the loop but is confirmed at the very end, after Fechar.
void ImprimeNotaEntradaPelvantor(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    const auto [cliente, transportadora] = clienteETransportadora(AOwner, id);
    // The last argument leaves the query closed, as its two further parameters have to be set
    // before Open.
    auto cabecalho = abreConsulta(sqlCabecalhoCliente(false, false, true), id, false);
    cabecalho->ParamByName(QStringLiteral("CODIGO_CLIENTE")).setValue(cliente);
    cabecalho->ParamByName(QStringLiteral("TRANSPORTADORA")).setValue(transportadora);
    cabecalho->Open();

    JobDaNota job(RDprint);
    dotmatrix::TRDprint& rd = job.rd();
    rd.FonteTamanhoPadrao = dotmatrix::S12cpp;
    rd.TamanhoQteLPP = dotmatrix::Seis;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 166;
    rd.UsaGerenciadorImpr = true;
    rd.Abrir();
    // Cancelled: nothing numbered, nothing printed, no job left open.
    if (!rd.Setup()) core::Abort();

    // Lives outside the loop because it is confirmed after the report is closed. It stays null
    // when the invoice already has its number.
    std::unique_ptr<NumeracaoDaNota> numeracao;
    bool impressa = false;
    while (!cabecalho->Eof()) {
        const db::DataSet& c = *cabecalho;
        auto v = [&](const char* campo) { return c.FieldByName(QLatin1String(campo)).AsFloat(); };
        // A null Uso_Interno marks an invoice not numbered yet. This comes after the set-up
        // dialog, so a cancelled print never gets here.
        if (c.FieldByName(QStringLiteral("Uso_Interno")).IsNull()) numeracao = std::make_unique<NumeracaoDaNota>(AOwner, c, false, std::nullopt);
        auto itens = abreConsulta(sqlItensCliente(false, false), v("sequencial_nota_entrada"), false);
        itens->ParamByName(QStringLiteral("UF")).setValue(c.FieldByName(QStringLiteral("uf_cliente")).AsString());
        itens->Open();
        // Counted ahead because the routine that spreads the items over the forms is given the
        // number of items.
        const int quantidade = contaLinhas(*itens);
        imprimeCabecalho(rd, c);

        // Prints the current item on row l and doesn't move the set. The widths keep neighbours
        // apart: the name takes columns 7 to 41 before the next field at 48, the unit price 65 to
        // 74 before the total at 79, and the total ends at 89 before the rate at 91.
        auto linhaItem = [&](int l) {
            const db::DataSet& i = *itens;
            auto f = [&](const char* campo) -> const db::Field& { return i.FieldByName(QLatin1String(campo)); };
            rd.Imp(l, 1, AlinhaDireita(f("codigo_material").AsString(), 5), 0);
            rd.Imp(l, 7, f("nome").AsString().left(35), 0);
            rd.Imp(l, 48, f("codigo_situacao_tributaria").AsString(), 0);
            rd.Imp(l, 52, f("unidade_entrada").AsString(), 0);
            rd.Imp(l, 55, AlinhaDireita(formata(QStringLiteral("00#.###"), f("quantidade_und").AsFloat()), 6), 0);
            rd.Imp(l, 65, AlinhaDireita(formata(QStringLiteral(",##0.0000"), f("valor_unitario").AsFloat()), 10), 0);
            rd.Imp(l, 79, AlinhaDireita(formata(QStringLiteral(",##0.00"), f("valor_total").AsFloat()), 11), 0);
            rd.Imp(l, 91, AlinhaDireita(formata(QStringLiteral("0%"), f("aliquota_icms").AsFloat()), 6), 0);  // a null rate too
        };
        // The order matters: the asterisks belong to the form being left, the header to the new
        // one. The carried sums are not printed here.
        auto quebra = [&] {
            for (const Celula& p : kPreenchimento) rd.Imp(p.linha, p.coluna, QString::fromLatin1(p.campo), 0);
            rd.Novapagina();
            imprimeCabecalho(rd, c);
        };
        const int ultima = imprimeItensTransportados(rd, *itens, quantidade,
                                                     {.linhaInicial = 21, .linhaContinua = 22, .capacidade = 14, .umaFolha = 14,
                                                      .quebraAposUltimo = false, .colunaDe = 1, .colunaA = 28},
                                                     linhaItem, quebra);

        // The notes line by line under the last item (under the empty item area when there is none).
        const QString observacoes = c.FieldByName(QStringLiteral("observacoes_corpo")).AsString();
        // The test is needed because splitting an empty text still gives one empty line.
        if (!observacoes.isEmpty()) {
            const QStringList linhas = observacoes.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
            // No note goes above row 22, even when no item was printed. If the last item stands on
            // row 27, the notes take rows 28, 29 and on.
            int l = std::max(ultima, 21);
            for (const QString& linha : linhas) rd.Imp(++l, 20, linha, 0);
        }
        // Amounts are aligned to the right in fixed widths, so their last digits line up: 12
        // characters from column 8 end at 19 on both total rows, and 16 from column 80 end at 95.
        rd.Imp(42, 8, AlinhaDireita(formataValor(v("base_icms")), 12), 0);
        rd.Imp(42, 24, AlinhaDireita(formataValor(v("imposto_icms")), 11), 0);
        rd.Imp(42, 50, QStringLiteral("0,00"), 0);
        rd.Imp(42, 70, QStringLiteral("0,00"), 0);
        rd.Imp(42, 80, AlinhaDireita(formataValor(v("total_produtos")), 16), 0);
        rd.Imp(44, 8, AlinhaDireita(formataValor(v("frete")), 12), 0);
        for (int col : {24, 50, 70}) rd.Imp(44, col, QStringLiteral("0,00"), 0);
        rd.Imp(44, 80, AlinhaDireita(formataValor(v("valor_total")), 16), 0);
        imprimeCelulas(rd, c,
                       {
                           {47, 4, "razao_social_transportadora"},
                           {47, 58, "tipo_frete"},
                           {47, 75, "cgc_transportadora"},
                           {49, 4, "endereco_transportadora"},
                           {49, 48, "cidade_transportadora"},
                           {49, 71, "uf_transportadora"},
                           {49, 75, "inscricao_estadual_transp"},
                           {51, 10, "quantidade_volumes"},
                           {51, 20, "especie_volumes"},
                       });
        rd.Imp(51, 72, AlinhaDireita(formata(QStringLiteral("#,##0.000"), v("Peso_Bruto")), 11), 0);
        rd.Imp(51, 85, AlinhaDireita(formata(QStringLiteral("#,##0.000"), v("Peso_Liquido")), 11), 0);
        impressa = true;
        cabecalho->Next();
        // A new form is started only when another header row follows, so the job doesn't end on a
        // blank one.
        if (!cabecalho->Eof()) rd.Novapagina();
    }
    cabecalho->Close();
    // Nothing was printed, so the routine leaves before Fechar and without confirming a number.
    if (!impressa) return avisaNadaAImprimir(AOwner, id, Participantes::ClienteETransportadora);
    // Numbered only once the job reached the output.
    const bool entregue = rd.Fechar();
    job.concluido();
    // When Fechar reports failure, numeracao is destroyed without confirma having been called. A
    // reprint of a numbered invoice has nothing to confirm, which the null test covers.
    if (entregue && numeracao) numeracao->confirma();
}
