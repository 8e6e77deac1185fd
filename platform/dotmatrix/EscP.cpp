/*
 * Builds the whole print stream in memory: printer setup first, then the rows of each page as
 * linhasDaPagina returns them. The default font is in force between texts; a text with fonts of
 * its own switches them on, prints and restores the default. The stream holds the job once,
 * whatever its number of copies.
 */
#include "platform/dotmatrix/EscP.h"

#include "platform/core/Codecs.h"
#include "platform/dotmatrix/Pagina.h"

#include <algorithm>
#include <cmath>

namespace dotmatrix {

namespace {

constexpr char ESC = 0x1B, SI = 0x0F, DC2 = 0x12, CR = 0x0D, LF = 0x0A, FF = 0x0C;

QByteArray esc(std::initializer_list<int> bytes) {
    QByteArray out(1, ESC);
    for (int b : bytes) out += char(b);
    return out;
}

// Pitch and width of a font set: condensed off, then 10/12/15 cpi, condensed on for 17 and 20.
QByteArray passo(TFontes fontes, TFonteTamanho padrao) {
    // DC2 goes first and the width command is sent for both states, so the result does not depend
    // on the font in force before.
    QByteArray out(1, DC2);
    bool doze = padrao == S12cpp || padrao == S20cpp, quinze = padrao == S15cpp;
    bool condensado = padrao == S17cpp || padrao == S20cpp;
    bool largo = padrao == S05cpp;
    if (fontes & (comp12 | comp17 | comp20)) {
        doze = (fontes & (comp12 | comp20)) != 0;
        quinze = false;
        condensado = (fontes & (comp17 | comp20)) != 0;
    }
    if (fontes & expandido) largo = true;
    out += quinze ? esc({'g'}) : doze ? esc({'M'}) : esc({'P'});
    if (condensado) out += SI;
    out += esc({'W', largo ? 1 : 0});
    return out;
}

// Commands go out only for the attributes in the set, so switching off needs the same set that was
// switched on.
QByteArray estilo(TFontes fontes, bool liga) {
    QByteArray out;
    if (fontes & negrito) out += esc({liga ? 'E' : 'F'});
    if (fontes & italico) out += esc({liga ? '4' : '5'});
    if (fontes & sublinhado) out += esc({'-', liga ? 1 : 0});
    return out;
}

QByteArray codifica(const QString& texto, const Formato& formato) {
    const QString impresso = textoImpresso(texto, formato);
    if (formato.acentuacao == Normal) return core::encodeCp850(impresso);
    QByteArray out = core::encodeLatin1(impresso);
    // Whatever accent folding left outside ASCII prints as a question mark.
    for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return out;
}

}  // namespace

QByteArray escp(const Job& job) {
    const Formato& f = job.formato;
    QByteArray out = esc({'@'});
    // The first command assigns code page 850 to table 1, the second selects that table.
    if (f.acentuacao == Normal) out += esc({'(', 't', 3, 0, 1, 3, 0}) + esc({'t', 1});
    out += esc({f.lpp == Oito ? '0' : '2'});
    // The printer counts these lines in the spacing in force, so the spacing command has to come
    // before. A form of 132 lines at 8 per inch is 16.5 inches and is sent as 17.
    if (f.linhas >= 1 && f.linhas <= 127)
        out += esc({'C', f.linhas});
    else  // longer forms: whole inches
        out += esc({'C', 0, std::clamp(int(std::ceil(f.linhas / (f.lpp == Oito ? 8.0 : 6.0))), 1, 22)});
    const QByteArray padrao = passo(normal, f.fonte);
    out += padrao;
    const double unidades = 60.0 / caracteresPorPolegada(f.fonte);  // 1/60 inch per default column
    for (const Pagina& pagina : job.paginas) {
        int proxima = 1;
        for (const Linha& linha : linhasDaPagina(pagina, f)) {
            for (; proxima < linha.numero; ++proxima) out += QByteArray("\r\n");
            for (const Texto& t : linha.textos) {
                const int pos = int(std::lround((t.coluna - 1) * unidades));
                // Low byte first: column 80 at 10 cpi is 79 * 6 = 474 units, sent as 0xDA and
                // 0x01. The position is absolute, so the width of earlier texts in the row does
                // not shift this one.
                out += esc({'$', pos & 0xFF, pos >> 8});
                if (t.fontes != normal) out += passo(t.fontes, f.fonte) + estilo(t.fontes, true);
                out += codifica(t.texto, f);
                if (t.fontes != normal) out += estilo(t.fontes, false) + padrao;
            }
            out += CR;
            out += LF;
            proxima = linha.numero + 1;
        }
        out += FF;
    }
    return out;
}

}  // namespace dotmatrix
