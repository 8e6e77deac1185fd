/*
 * Prints an invoice over as many forms as its items take, with the places read from a
 * FormularioContinuo and the flow kept here. The company is looked up first, and a match in
 * destinos hands the whole print to another routine and aborts. Otherwise each header row gets its
 * header, items, notes and closing blocks in turn. The current row, the lines used on the form and
 * the running sum decide when a form is closed and what the next one starts with. The invoice is
 * marked last, and only if the printer set-up and Fechar both succeed.
 */
#include "printing/layouts/U_Impressao_Nota_Entrada_Paginada.h"

#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace impressao {

namespace {

const QString kPrograma = QStringLiteral("/*PRG #7955*/");
constexpr int kLarguraNotas = 130;

// The invoice's company; a failing probe is told and reads as no company of the dispatch.
int empresaSondada(double id) {
    try {
        consultas::Consulta q(QStringLiteral(" SELECT /*PRG #7955*/ codigo_empresa\n   FROM palun_mat.nota_entrada\n"
                                       "  WHERE sequencial_nota_entrada = :nota_entrada"));
        q.ParamByName(QStringLiteral("nota_entrada")).setValue(id);
        q.Open();
        return q.Eof() ? 0 : q.Fields(0).AsInteger();
    } catch (const core::EAbort&) {
        // Caught ahead of the general handler so that an abort goes on to the caller instead of
        // being shown as an invoice not found.
        throw;
    } catch (const std::exception&) {
        ui::dialogs().MessageBox(QStringLiteral("Nota Fiscal não encontrada para impressão."), QStringLiteral(".:: Advertência ::."),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        return 0;
    }
}

}  // namespace

void imprimeContinuo(const FormularioContinuo& f, std::initializer_list<std::pair<int, RotinaImpressao>> destinos,
                     QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    JobDaNota job(RDprint);  // nothing is asked without a report object
    dotmatrix::TRDprint& rd = job.rd();
    const int empresa = empresaSondada(id);
    for (const auto& [e, outra] : destinos) {
        if (e != empresa) continue;
        outra(AOwner, RDprint, id);
        core::Abort();
    }
    auto cabecalho = abreConsulta(sqlCabecalho(kPrograma, true), id);
    rd.FonteTamanhoPadrao = dotmatrix::S20cpp;
    rd.TamanhoQteLPP = dotmatrix::Oito;
    rd.TamanhoQteColunas = f.colunas;
    rd.TamanhoQteLinhas = 88;
    rd.UsaGerenciadorImpr = f.gerenciador;
    rd.Abrir();

    int linha = f.inicio, usadas = 0;
    auto imprimeCabecalho = [&] {
        imprimeCelulas(rd, *cabecalho, f.cabecalho);
        linha = f.inicio;
        usadas = 0;
    };
    auto preencheAsteriscos = [&] {
        for (const Asteriscos& a : f.asteriscos) rd.Imp(a.linha, a.coluna, QString(a.quantidade, QLatin1Char('*')), 0);
    };

    Variante v;
    v.programa = kPrograma;
    v.contagem = true;
    bool impressa = false;
    while (!cabecalho->Eof()) {
        imprimeCabecalho();
        auto itens = abreConsulta(sqlItens(v), id);
        const QString notas = JuntaLinhas(cabecalho->FieldByName(QStringLiteral("OBSERVACOES")).AsString());
        // Whole lines of 130 characters: 300 characters need 3 lines, empty notes none.
        const int linhasNotas = int(std::ceil(double(notas.size()) / kLarguraNotas));
        int item = 0;
        double transportado = 0;
        for (; !itens->Eof(); itens->Next()) {
            ++linha;
            ++item;
            ++usadas;
            const bool ultimo = itens->FieldByName(QStringLiteral("QTD_ITENS")).AsInteger() == item;
            if (usadas > f.limite || (ultimo && usadas + linhasNotas > f.limite)) {
                const QString valor = formata(QStringLiteral("##,###,##0.00"), transportado);
                rd.Imp(linha, 10, QStringLiteral("A TRANSPORTAR....           ") + valor, 0);
                preencheAsteriscos();
                rd.Novapagina();
                imprimeCabecalho();
                rd.Imp(++linha, 10, QStringLiteral("DE TRANSPORTE....           ") + valor, 0);
                // The carried line is the first and the item waiting to be printed the second, so
                // a following form holds one item fewer.
                usadas = 2;
                ++linha;
            }
            imprimeLinhaItem(rd, linha, *itens, f.itens);
            // Added after the break, so the carried sum leaves out the item that moved to the next
            // form.
            transportado += itens->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
        }
        // After the last item; under the empty item area when there is none.
        for (QString resto = notas; !resto.trimmed().isEmpty(); resto.remove(0, kLarguraNotas))
            rd.Imp(++linha, f.colunaNotas, resto.left(kLarguraNotas), 0);
        imprimeCelulas(rd, *cabecalho, f.rodape);
        if (f.extras) f.extras(rd, *cabecalho);
        impressa = true;
        cabecalho->Next();
        if (!cabecalho->Eof()) rd.Novapagina();
    }
    if (!impressa) return avisaNadaAImprimir(AOwner, id, Participantes::Cliente);
    // Marked only once the job reached the output.
    const bool entregue = preparaImpressora(rd) && rd.Fechar();
    job.concluido();
    if (entregue) marcaImpressa(id, kPrograma);
}

}  // namespace impressao
