/*
 * Copies the tax code, rate, base and value of an NF-e item or a CT-e, as texts, from a binding
 * object into a plain struct. Each reader clears the struct, asks for one group after another and
 * stops at the first whose temCST or temCSOSN answers true. What a layout has is settled at
 * compile time: a missing group becomes a nullptr_t and its branch is discarded, and an element
 * read through PALUN_LE becomes an empty text when missing. poeIcmsIpi then hands the ICMS and IPI
 * texts to a form. The readers keep no state between calls.
 */
#pragma once
// The supplier's tax groups of an item (ICMS, IPI, PIS, COFINS) and of a CT-e (ICMS), read
// through any layout's binding unit: the same reads for every unit, each unit's own types. The
// first group that has a code (CST, or CSOSN for the Simples Nacional groups) gives the texts;
// what the group does not hold stays empty, and no group leaves everything empty. A group a
// layout does not have is skipped.
#include <QString>

#include <cstddef>
#include <type_traits>

// ICMS of an NF-e item; of a CT-e the reduction fields stay empty.
struct TDadosICMS {
    // The fields are texts, so "" (nothing read) stays distinct from "0". CST has three forms:
    // origin and CST joined for an NF-e ("0" and "00" give "000"), the CSOSN alone for the Simples
    // Nacional groups, and the CST alone for a CT-e.
    QString CST, Aliquota, AliquotaST, Base, BaseST, Valor, ValorST, Reducao, ReducaoST;
};
// IPI, PIS or COFINS.
struct TDadosImposto {
    // CST carries no origin here. A group that is not taxed fills CST alone and leaves the other
    // three empty.
    QString CST, Aliquota, Base, Valor;
};

// The read ICMS and IPI texts into an import line's fields, through the form's own writer.
template <class Poe>
void poeIcmsIpi(Poe&& poe, const TDadosICMS& icms, const TDadosImposto& ipi) {
    // poe is called nine times, with empty texts too, so the writer must accept "". Neither the
    // CSTs nor the reductions go through here.
    poe(QStringLiteral("AliquotaIcms"), icms.Aliquota);
    poe(QStringLiteral("AliquotaIcmsST"), icms.AliquotaST);
    poe(QStringLiteral("AliquotaIPI"), ipi.Aliquota);
    poe(QStringLiteral("BaseCalculoIcms"), icms.Base);
    poe(QStringLiteral("BaseCalculoIcmsST"), icms.BaseST);
    poe(QStringLiteral("BaseCalculoIPI"), ipi.Base);
    poe(QStringLiteral("ValorIcms"), icms.Valor);
    poe(QStringLiteral("ValorIcmsST"), icms.ValorST);
    poe(QStringLiteral("ValorIPI"), ipi.Valor);
}

namespace leitores_impostos {

// A group of the parent: nullptr when the unit has no such group. A group's text: empty when
// the group has no such element.
#define PALUN_DEFINE_GRUPO(Nome)                                         \
    template <class P>                                                   \
    auto grupo##Nome(P* pai) {                                           \
        if constexpr (requires { pai->Get_##Nome(); }) return pai->Get_##Nome(); \
        else return nullptr;                                             \
    }
// Prop must match the unit's accessor after Get_ exactly: a mistyped name still compiles and gives
// "" for every layout, since a failed requires just takes the else branch. That works because g's
// type is a template parameter. The pointer is dereferenced, so it must not be null.
#define PALUN_DEFINE_LE(Prop)                                            \
    template <class G>                                                   \
    QString le##Prop(G* g) {                                             \
        if constexpr (requires { g->Get_##Prop(); }) return g->Get_##Prop(); \
        else return QString();                                           \
    }
// Each line makes one function template. A new group or element needs its line in this list before
// PALUN_GRUPO or PALUN_LE can name it.
PALUN_DEFINE_GRUPO(ICMS00)
PALUN_DEFINE_GRUPO(ICMS10)
PALUN_DEFINE_GRUPO(ICMS20)
PALUN_DEFINE_GRUPO(ICMS30)
PALUN_DEFINE_GRUPO(ICMS40)
PALUN_DEFINE_GRUPO(ICMS45)
PALUN_DEFINE_GRUPO(ICMS51)
PALUN_DEFINE_GRUPO(ICMS60)
PALUN_DEFINE_GRUPO(ICMS70)
PALUN_DEFINE_GRUPO(ICMS90)
PALUN_DEFINE_GRUPO(ICMSSN101)
PALUN_DEFINE_GRUPO(ICMSSN102)
PALUN_DEFINE_GRUPO(ICMSSN201)
PALUN_DEFINE_GRUPO(ICMSSN202)
PALUN_DEFINE_GRUPO(ICMSSN500)
PALUN_DEFINE_GRUPO(ICMSSN900)
PALUN_DEFINE_GRUPO(IPINT)
PALUN_DEFINE_GRUPO(IPITrib)
PALUN_DEFINE_GRUPO(PISAliq)
PALUN_DEFINE_GRUPO(PISNT)
PALUN_DEFINE_GRUPO(PISOutr)
PALUN_DEFINE_GRUPO(PISQtde)
PALUN_DEFINE_GRUPO(COFINSAliq)
PALUN_DEFINE_GRUPO(COFINSNT)
PALUN_DEFINE_GRUPO(COFINSOutr)
PALUN_DEFINE_GRUPO(COFINSQtde)
PALUN_DEFINE_LE(Orig)
PALUN_DEFINE_LE(CST)
PALUN_DEFINE_LE(PICMS)
PALUN_DEFINE_LE(VBC)
PALUN_DEFINE_LE(VICMS)
PALUN_DEFINE_LE(PICMSST)
PALUN_DEFINE_LE(VBCST)
PALUN_DEFINE_LE(VICMSST)
PALUN_DEFINE_LE(PRedBCST)
PALUN_DEFINE_LE(PRedBC)
PALUN_DEFINE_LE(VICMSDeson)
PALUN_DEFINE_LE(PCredSN)
PALUN_DEFINE_LE(VCredICMSSN)
PALUN_DEFINE_LE(VBCSTRet)
PALUN_DEFINE_LE(VICMSSTRet)
PALUN_DEFINE_LE(PIPI)
PALUN_DEFINE_LE(VIPI)
PALUN_DEFINE_LE(PPIS)
PALUN_DEFINE_LE(VPIS)
PALUN_DEFINE_LE(PCOFINS)
PALUN_DEFINE_LE(VCOFINS)
PALUN_DEFINE_LE(VCred)
#undef PALUN_DEFINE_GRUPO
#undef PALUN_DEFINE_LE
#define PALUN_GRUPO(pai, Nome) leitores_impostos::grupo##Nome(pai)
#define PALUN_LE(g, Prop) leitores_impostos::le##Prop(g)

template <class G>
bool temCST(G g) {
    // nullptr_t has no Get_CST, so the call must sit in the discarded branch of an if constexpr.
    // For a real pointer, null and an empty code both count as absent, and the reader moves on to
    // its next group.
    if constexpr (std::is_same_v<G, std::nullptr_t>) return false;
    else return g && !g->Get_CST().isEmpty();
}
template <class G>
bool temCSOSN(G g) {
    // The Simples Nacional groups carry a CSOSN where the others carry a CST. Get_CSOSN is called
    // directly, so a group type without it stops the build instead of being skipped.
    if constexpr (std::is_same_v<G, std::nullptr_t>) return false;
    else return g && !g->Get_CSOSN().isEmpty();
}

// What an NF-e ICMS group gives: the rate, base and value, and the ST ones when asked.
template <class G>
void comuns(G* g, TDadosICMS& d, bool proprio, bool st) {
    // Each half writes only its own fields, and the others keep what the caller's reset left. An
    // element the group's type lacks gives "". g must already have passed temCST or temCSOSN, as
    // it is not tested again.
    if (proprio) {
        d.Aliquota = PALUN_LE(g, PICMS);
        d.Base = PALUN_LE(g, VBC);
        d.Valor = PALUN_LE(g, VICMS);
    }
    // The ST base reduction is read here, but the own one, Reducao, is not: the branches that want
    // it set it themselves.
    if (st) {
        d.AliquotaST = PALUN_LE(g, PICMSST);
        d.BaseST = PALUN_LE(g, VBCST);
        d.ValorST = PALUN_LE(g, VICMSST);
        d.ReducaoST = PALUN_LE(g, PRedBCST);
    }
}

}  // namespace leitores_impostos

// An NF-e item's imposto/ICMS.
template <class Icms>
void retornaDadosICMS(Icms* ICMS, TDadosICMS& d) {
    using namespace leitores_impostos;
    // Cleared before the null test, so a struct reused from item to item does not keep the
    // previous item's tax when this one has none.
    d = {};
    if (!ICMS) return;
    // "1" and "10" give "110". The auto* parameter does not accept a nullptr_t, so the calls have
    // to stay inside the if constexpr of each branch.
    const auto origemCST = [](auto* g) { return PALUN_LE(g, Orig) + g->Get_CST(); };
    // Each g is declared in its own if and hides the one before, so every branch works on its own
    // group type. Should two groups carry a code, the earlier in this chain wins.
    if (auto g = PALUN_GRUPO(ICMS, ICMS00); temCST(g)) {
        // For a missing group temCST is false at run time, but the body would still have to
        // compile; the inner if constexpr drops it. The comma keeps both steps under that one
        // condition: a semicolon without braces would leave comuns outside it.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = origemCST(g), comuns(g, d, true, false);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS10); temCST(g)) {
        // Own ICMS and ST together, so both halves of comuns run.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = origemCST(g), comuns(g, d, true, true);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS20); temCST(g)) {
        // Reducao is set here because comuns does not read PRedBC.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)
            d.CST = origemCST(g), comuns(g, d, true, false), d.Reducao = PALUN_LE(g, PRedBC);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS30); temCST(g)) {
        // ST alone: with proprio false, Aliquota, Base and Valor stay empty.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = origemCST(g), comuns(g, d, false, true);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS40); temCST(g)) {
        // The relieved ICMS where the layout has it, the group's ICMS value in the older layout.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) {
            d.CST = origemCST(g);
            // Chosen by the layout's type and not by the document's content: where the unit has
            // Get_VICMSDeson, VICMS is not tried, even if the relieved value comes back empty.
            if constexpr (requires { g->Get_VICMSDeson(); }) d.Valor = g->Get_VICMSDeson();
            else d.Valor = PALUN_LE(g, VICMS);
        }
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS51); temCST(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = origemCST(g), comuns(g, d, true, false);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS60); temCST(g)) {
        // Only the code is read, so the rates, bases and values stay "" and do not become "0".
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = origemCST(g);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS70); temCST(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)
            d.CST = origemCST(g), comuns(g, d, true, true), d.Reducao = PALUN_LE(g, PRedBC);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS90); temCST(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = origemCST(g), comuns(g, d, true, true);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMSSN101); temCSOSN(g)) {
        // Rate and value are those of the Simples Nacional credit, PCredSN and VCredICMSSN, and
        // Base stays empty. A CSOSN such as "101" already has three digits, so no origin is put in
        // front of it.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)
            d.CST = g->Get_CSOSN(), d.Aliquota = PALUN_LE(g, PCredSN), d.Valor = PALUN_LE(g, VCredICMSSN);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMSSN102); temCSOSN(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = g->Get_CSOSN();
    } else if (auto g = PALUN_GRUPO(ICMS, ICMSSN201); temCSOSN(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)
            d.CST = g->Get_CSOSN(), d.Aliquota = PALUN_LE(g, PCredSN), d.Valor = PALUN_LE(g, VCredICMSSN);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMSSN202); temCSOSN(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = g->Get_CSOSN();
    } else if (auto g = PALUN_GRUPO(ICMS, ICMSSN500); temCSOSN(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)
            d.CST = g->Get_CSOSN(), d.Base = PALUN_LE(g, VBCSTRet), d.BaseST = PALUN_LE(g, VICMSSTRet);
    } else if (auto g = PALUN_GRUPO(ICMS, ICMSSN900); temCSOSN(g)) {
        // Goes back to comuns, so the rate and value come from PICMS and VICMS and not from the
        // credit pair read for ICMSSN101.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = g->Get_CSOSN(), comuns(g, d, true, true);
    }
}

// A CT-e's infCte/imp/ICMS.
template <class Icms>
void retornaDadosICMSCTe(Icms* ICMS, TDadosICMS& d) {
    using namespace leitores_impostos;
    // The same reset as in retornaDadosICMS: a CT-e without an ICMS group leaves nothing from the
    // one before.
    d = {};
    if (!ICMS) return;
    if (auto g = PALUN_GRUPO(ICMS, ICMS00); temCST(g)) {
        // The accessors are called directly here, so a unit that has ICMS00 must have all of them
        // or the build stops. The code goes in without an origin: "00", not "000" as for an NF-e.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)
            d.CST = g->Get_CST(), d.Aliquota = g->Get_PICMS(), d.Base = g->Get_VBC(), d.Valor = g->Get_VICMS();
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS20); temCST(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)
            d.CST = g->Get_CST(), d.Aliquota = g->Get_PICMS(), d.Base = g->Get_VBC(), d.Valor = g->Get_VICMS();
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS45); temCST(g)) {
        // Writes "0" into rate, base and value, where ICMS60 below leaves them empty. Code that
        // tests these texts for emptiness will see the two groups differently.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)
            d.CST = g->Get_CST(), d.Aliquota = d.Base = d.Valor = QStringLiteral("0");
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS60); temCST(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = g->Get_CST();
    } else if (auto g = PALUN_GRUPO(ICMS, ICMS90); temCST(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) {
            d.CST = g->Get_CST();
            // Read through PALUN_LE, unlike in ICMS00 and ICMS20, so a layout whose ICMS90 lacks
            // the element gives "" and still builds.
            d.Aliquota = PALUN_LE(g, PICMS);
            d.AliquotaST = PALUN_LE(g, PRedBC);
            d.Base = d.BaseST = PALUN_LE(g, VBC);
            d.Valor = PALUN_LE(g, VICMS);
            d.ValorST = PALUN_LE(g, VCred);
        }
    }
}

// An NF-e item's imposto/IPI: not taxed first, then taxed.
template <class Ipi>
void retornaDadosIPI(Ipi* IPI, TDadosImposto& d) {
    using namespace leitores_impostos;
    // Cleared first, so an item without IPI ends with four empty texts.
    d = {};
    if (!IPI) return;
    // When IPINT has a code, IPITrib is not looked at.
    if (auto g = PALUN_GRUPO(IPI, IPINT); temCST(g)) {
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = g->Get_CST();
    } else if (auto g = PALUN_GRUPO(IPI, IPITrib); temCST(g)) {
        // VBC is the same element name as in the ICMS groups, but it is read from the IPITrib
        // pointer, so the two bases do not mix.
        if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)
            d.CST = g->Get_CST(), d.Aliquota = PALUN_LE(g, PIPI), d.Base = PALUN_LE(g, VBC), d.Valor = PALUN_LE(g, VIPI);
    }
}

// PIS and COFINS: by rate, not taxed, other, by quantity.
#define PALUN_LEITOR_PIS_COFINS(Funcao, T, P, V)                                                          \
    template <class Grupo>                                                                                \
    void Funcao(Grupo* G, TDadosImposto& d) {                                                             \
        using namespace leitores_impostos;                                                                \
        d = {};                                                                                           \
        if (!G) return;                                                                                   \
        if (auto g = PALUN_GRUPO(G, T##Aliq); temCST(g)) {                                               \
            if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)                                   \
                d.CST = g->Get_CST(), d.Aliquota = PALUN_LE(g, P), d.Base = PALUN_LE(g, VBC), d.Valor = PALUN_LE(g, V); \
        } else if (auto g = PALUN_GRUPO(G, T##NT); temCST(g)) {                                          \
            if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = g->Get_CST();             \
        } else if (auto g = PALUN_GRUPO(G, T##Outr); temCST(g)) {                                        \
            if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>)                                   \
                d.CST = g->Get_CST(), d.Aliquota = PALUN_LE(g, P), d.Base = PALUN_LE(g, VBC), d.Valor = PALUN_LE(g, V); \
        } else if (auto g = PALUN_GRUPO(G, T##Qtde); temCST(g)) {                                        \
            if constexpr (!std::is_same_v<decltype(g), std::nullptr_t>) d.CST = g->Get_CST(), d.Valor = PALUN_LE(g, V); \
        }                                                                                                 \
    }
// T is pasted before the suffixes: PIS gives PISAliq, PISNT, PISOutr and PISQtde, tried in that
// order. P and V name the rate and value elements, so here Aliquota comes from PPIS and Valor from
// VPIS. The quantity group fills CST and Valor only, leaving Aliquota and Base empty. Both readers
// need the group and element names in the lists above.
PALUN_LEITOR_PIS_COFINS(retornaDadosPIS, PIS, PPIS, VPIS)
PALUN_LEITOR_PIS_COFINS(retornaDadosCOFINS, COFINS, PCOFINS, VCOFINS)
#undef PALUN_LEITOR_PIS_COFINS
#undef PALUN_GRUPO
#undef PALUN_LE
