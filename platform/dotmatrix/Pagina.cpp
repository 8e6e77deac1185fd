/*
 * Collects the texts of a page by row. Each text is copied, cut at the last column and put into a
 * map keyed by row number, which gives the rows back in ascending order; the job itself stays
 * unchanged.
 */
#include "platform/dotmatrix/Pagina.h"

#include "platform/core/Codecs.h"

#include <algorithm>
#include <map>

namespace dotmatrix {

std::vector<Linha> linhasDaPagina(const Pagina& pagina, const Formato& formato) {
    std::map<int, Linha> porLinha;
    for (const Texto& t : pagina.textos) {
        if (t.linha > formato.linhas) continue;
        // With 80 columns, column 79 has room for two letters or one expanded; an expanded letter
        // at column 80 gives 1 / 2 = 0 and is dropped.
        const qsizetype cabe = (formato.colunas - t.coluna + 1) / colunasPorLetra(t.fontes);
        if (cabe <= 0) continue;
        Texto cortado = t;
        if (cortado.texto.size() > cabe) cortado.texto.truncate(cabe);
        Linha& linha = porLinha[t.linha];
        linha.numero = t.linha;
        linha.textos.push_back(std::move(cortado));
    }
    std::vector<Linha> linhas;
    linhas.reserve(porLinha.size());
    for (auto& [numero, linha] : porLinha) {
        // The stable sort matters: a plain one could swap texts at the same column and change
        // which prints over the other.
        std::stable_sort(linha.textos.begin(), linha.textos.end(),
                         [](const Texto& a, const Texto& b) { return a.coluna < b.coluna; });
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

int colunasPorLetra(TFontes fontes) { return fontes & expandido ? 2 : 1; }

QString textoImpresso(const QString& texto, const Formato& formato) {
    return formato.acentuacao == SemAcento ? core::foldAccents(texto) : texto;
}

}  // namespace dotmatrix
