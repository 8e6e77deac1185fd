/*
 * Lays each page of a job out as text, one string per printed row. linhasDaPagina supplies the
 * rows already cut and sorted; each letter is then put at its column in a string padded with
 * blanks. Notes on fonts are gathered along the way and follow the page's last row.
 */
#include "platform/dotmatrix/Despejo.h"

#include "platform/dotmatrix/Pagina.h"

namespace dotmatrix {

QString despejo(const Job& job) {
    QString out;
    const int total = int(job.paginas.size());
    for (int p = 0; p < total; ++p) {
        out += QStringLiteral("--- página %1 de %2 (%3 linhas, %4 colunas) ---\n")
                   .arg(p + 1).arg(total).arg(job.formato.linhas).arg(job.formato.colunas);
        const std::vector<Linha> linhas = linhasDaPagina(job.paginas[size_t(p)], job.formato);
        QStringList fontes;
        int proxima = 1;
        for (const Linha& linha : linhas) {
            // Rows without text become empty lines: with rows 1 and 4 in use, two are added before
            // row 4. None are added after the last row in use.
            for (; proxima < linha.numero; ++proxima) out += QLatin1Char('\n');
            QString papel;
            for (const Texto& t : linha.textos) {
                // An expanded letter covers its own column and the next one, left blank.
                const QString texto = textoImpresso(t.texto, job.formato);
                const int passo = colunasPorLetra(t.fontes);
                // Column 5 with "AB" expanded ends at 4 + 2 * 2 = 8, so A goes to index 4 and B to
                // index 6. The row must have this length before letters are written by index.
                const qsizetype fim = t.coluna - 1 + texto.size() * passo;
                if (papel.size() < fim) papel += QString(fim - papel.size(), QLatin1Char(' '));
                for (qsizetype i = 0; i < texto.size(); ++i)
                    if (texto[i] != QLatin1Char(' ')) papel[t.coluna - 1 + i * passo] = texto[i];
                if (t.fontes != normal)
                    fontes << QStringLiteral("%1:%2:%3").arg(t.linha).arg(t.coluna).arg(nomeFontes(t.fontes));
            }
            while (papel.endsWith(QLatin1Char(' '))) papel.chop(1);
            out += papel + QLatin1Char('\n');
            proxima = linha.numero + 1;
        }
        for (const QString& f : fontes) out += f + QLatin1Char('\n');
    }
    return out;
}

}  // namespace dotmatrix
