/*
 * Holds one list of pairs, export name and layout routine, and expands it into a table of strings.
 * PALUN_PRINT_EXPORTS applies the macro it is given to each pair, so other expansions can be built
 * from the same list and cannot drift from the table.
 */
#pragma once
// The library's export names, shared by the library and its host. Each print
// export hands its arguments to one invoice layout routine.
#define PALUN_PRINT_EXPORTS(X)                                                    \
    X(ex_ImpressaoNotaEntradaFaldemur, ImprimeNotaEntradaFaldemur)                \
    X(ex_imprime_nota_entrada_norvessa, ImprimeNotaEntradaNorvessa)               \
    X(ex_ImpressaoNotaEntradaQuillmore, ImprimeNotaEntradaQuillmore)              \
    X(ex_imprime_nota_entrada_wendolar, ImprimeNotaEntradaWendolar)               \
    X(ex_ImprimeNotaEntradaWendolarNovo, ImprimeNotaEntradaWendolarNovo)          \
    X(ex_imprime_nota_entrada_duramel, ImprimeNotaEntradaDuramel)                 \
    X(ex_imprime_nota_entrada_duramel_continuo, ImprimeNotaEntradaDuramelContinuo) \
    X(ex_imprime_nota_entrada_duramel_heskova, ImprimeNotaEntradaDuramelHeskova)  \
    X(ex_imprime_nota_entrada_duramel_orsanta, ImprimeNotaEntradaDuramelOrsanta)  \
    X(ex_imprime_nota_entrada_duramel_lumbrel, ImprimeNotaEntradaDuramelLumbrel)  \
    X(ex_imprime_nota_entrada_duramel_zenvaro, ImprimeNotaEntradaDuramelZenvaro)  \
    X(ex_imprime_nota_entrada_vaslomir, ImprimeNotaEntradaVaslomir)               \
    X(ex_imprime_nota_entrada_kenturia, ImprimeNotaEntradaKenturia)               \
    X(ex_imprime_nota_entrada_brastuno, ImprimeNotaEntradaBrastuno)               \
    X(ex_ImprimeNotaEntradaOlvide, ImprimeNotaEntradaOlvide)                      \
    X(ex_imprime_nota_entrada_tarquisol, ImprimeNotaEntradaTarquisol)             \
    X(ex_imprime_nota_entrada_ximbela, ImprimeNotaEntradaXimbela)                 \
    X(ex_imprime_nota_entrada_pelvantor, ImprimeNotaEntradaPelvantor)

namespace frame {

// Both members point to string literals, so nothing is owned or freed. The layout is only a name
// and cannot be called through the table.
struct ExportacaoImpressao {
    const char* exportacao;  // the symbol the host looks up
    const char* layout;      // the layout routine it calls
};

// The # operator turns each argument into text, giving {"ex_ImprimeNotaEntradaOlvide",
// "ImprimeNotaEntradaOlvide"}, so neither name has to be declared here.
#define PALUN_EXPORT_ENTRY(exp, layout) {#exp, #layout},
// The array takes its size and order from the list; the comma after the last entry is valid in an
// initializer.
inline constexpr ExportacaoImpressao kExportacoesImpressao[] = {PALUN_PRINT_EXPORTS(PALUN_EXPORT_ENTRY)};
#undef PALUN_EXPORT_ENTRY

}  // namespace frame
