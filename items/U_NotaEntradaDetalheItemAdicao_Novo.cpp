// The shared entry-tax checks and calculations (see the header), and the import-addition form.
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/CalculoItemEntrada.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>

using namespace apoio_formulario;

namespace {

// Returns false so that a check can show its message and fail in one statement. A caller that
// drops the result turns the message into a mere warning, as the ICMS check does.
bool erro(const QString& texto) {
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    return false;
}

// The value of an edit is that of its field; no field counts as 0.
double valor(const ui::DBEdit* e) { return e && e->Field() ? Numero(*e->Field()) : 0; }

// Guards the writes made as a side effect of a check, so that a check run while the record is
// merely being browsed does not try to change it.
bool emEdicao(const db::Field& f) {
    const auto s = f.dataSet().State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

// Does nothing for a missing edit, an edit without a field or a dataset that is not being edited.
void zera(ui::DBEdit* e) {
    if (e && e->Field() && emEdicao(*e->Field())) e->Field()->setValue(0);
}

// Rate edits: window colour and enabled, or menu colour, disabled and its value 0.
void habilitaAliquota(ui::DBEdit* e, bool habilita) {
    if (!e) return;
    HabilitaComCor(e, habilita);
    // Enabling leaves the value as it was; the amount is lost on disabling, and then just while
    // the record is being edited.
    if (!habilita) zera(e);
}

// The $ notation puts blue first, so $AEFFFF is red FF, green FF, blue AE, a light yellow.
const QColor clLiberado{0xFF, 0xFF, 0xAE};  // $AEFFFF

// Switches between typing and reading without touching the value, unlike habilitaAliquota, which
// also clears the field when it locks it.
void estadoLiberado(ui::DBEdit* e, bool liberado) {
    if (!e) return;
    e->setReadOnly(!liberado);
    e->setColor(liberado ? clLiberado : ui::clBtnFace);
    e->setFontColor(liberado ? ui::clBlack : ui::clGray);
}

// A box that cannot be used is also unticked. Callers run this before they read Checked(), so the
// state of the value edit follows the box as it ends up, not as it was.
void caixaLiberacao(ui::DBCheckBox* b, bool habilita) {
    if (!b) return;
    b->setEnabled(habilita);
    if (!habilita && b->Checked()) b->setChecked(false);
}

// The defaults describe a code that was not found; callers test existe before they trust the rest.
struct Situacao {
    bool existe = false;
    QString operacao;
    // The checks below take 1 as taxed. The PIS/COFINS check also tells 2, where rates and values
    // are locked at 0, from 3, where they stay open.
    int tipo = 0;
    int aliquotaZero = 0;
    int diferimento = 0;
};

// The situation of code CST in `tabela` (keyed by `chave`); ICMS situations are all of entry
// and never taxed at rate zero, the others are never deferred.
Situacao situacao(const char* tabela, const char* chave, const QString& CST, bool icms) {
    auto q = LinhaDaTabela(QLatin1String(tabela), QLatin1String(chave), CST);
    Situacao s;
    if (q->IsEmpty()) return s;
    // Reads a numeric column as int, dropping any fraction; the columns read this way are codes
    // and flags.
    auto n = [&](const char* c) { return static_cast<int>(Numero(q->FieldByName(QLatin1String(c)))); };
    s.existe = true;
    // The conditional also decides which columns are asked for: OPERACAO and
    // TRIBUTADO_ALIQUOTA_ZERO are not read from the ICMS table, nor DIFERIMENTO from the other
    // two.
    s.operacao = icms ? QStringLiteral("E") : q->FieldByName(QStringLiteral("OPERACAO")).AsString();
    s.tipo = n("CODIGO_TIPO_TRIBUTACAO");
    s.aliquotaZero = icms ? 0 : n("TRIBUTADO_ALIQUOTA_ZERO");
    s.diferimento = icms ? n("DIFERIMENTO") : 0;
    return s;
}

bool validaCreditoCFOP(ui::DBText* Descricao, const char* tabela, const char* ligacao, const char* coluna, double CFOP,
                       double Codigo, const QString& mensagem) {
    // Table and column names cannot be bound as parameters, so they are put into the text; they
    // come from literals in the two callers. The CFOP and the code are bound. A row comes back
    // just when the code exists and the link table pairs it with this CFOP.
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ t.codigo_credito \"Código\", t.descricao \"Descrição\" FROM palun_fis.%1 t, "
                                 "palun_fis.%2 tc WHERE t.codigo_credito = tc.%3 AND tc.codigo_natureza_operacao = :CFOP "
                                 "AND t.codigo_credito = :CODIGO ORDER BY t.codigo_credito")
                      .arg(QLatin1String(tabela), QLatin1String(ligacao), QLatin1String(coluna)),
                  {{QStringLiteral("CFOP"), CFOP}, {QStringLiteral("CODIGO"), Codigo}});
    const bool achou = !q->IsEmpty();
    // The description is written before the verdict. A refused code sets it to null, so the
    // description of the previous code does not stay beside the new one.
    if (Descricao && Descricao->Field() && emEdicao(*Descricao->Field()))
        Descricao->Field()->setValue(achou ? q->Fields(1).Value() : core::Variant());
    if (!achou) return erro(mensagem + core::FloatToStr(CFOP) + QStringLiteral("! "));
    return true;
}

}  // namespace

// ---- tax situations ----

bool validaSituacaoTributariaICMS(const QString& CST, bool Avisa, ui::DBEdit* Aliquota, double Transferencia,
                                  ui::DBEdit* Valor, ui::DBCheckBox* Libera, const QString& Categoria, double RegimeEspecial) {
    bool ok = false;
    // Text that is not a number counts as category 0, so a blank category still runs the lookup
    // below.
    const double categoria = Categoria.toDouble(&ok);
    // A category that is not found or has no flag gives 0, which keeps the warnings below active.
    // A flagged category silences them, and a taxed code may then have rate and value 0.
    const double ressarcimento = core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"),
                                                           QStringLiteral("NVL(RESSARCIMENTO_ST,0)"),
                                                           QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, ok ? categoria : 0))
                                     .toDouble();
    const Situacao s = situacao("PALUN_FIS.SITUACAO_TRIBUTARIA", "CODIGO_SITUACAO_TRIBUTARIA", CST, true);
    if (!s.existe) return erro(QStringLiteral("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"));
    // Both messages are warnings: their result is dropped, the controls are still set and the
    // check returns true. At most one is shown, the rate first. With deferral the value may be 0,
    // but the rate must still be positive.
    if (ressarcimento == 0 && Avisa && s.tipo == 1) {
        if (valor(Aliquota) <= 0)
            erro(QStringLiteral("A alíquota de ICMS deve ser maior que zero. Por favor verifique!"));
        else if (valor(Valor) <= 0 && s.diferimento == 0)
            erro(QStringLiteral("O valor de ICMS deve ser maior que zero. Por favor verifique!"));
    }
    // A transfer and the special regime act alike from here on; either one makes 090 the
    // exception.
    const bool especial = Transferencia == 1 || RegimeEspecial == 1;
    const bool c090 = CST == QLatin1String("090");
    // Locks the rate for an untaxed code. Take a code with tipo 2: with Avisa false and both flags
    // 0 the first group holds, so the rate is locked and both amounts are cleared. With Avisa true
    // and both flags 0 neither group holds and the rate stays open. With Transferencia 1 it is
    // locked whatever Avisa says, unless the code is 090.
    if (s.tipo != 1 && ((!Avisa && Transferencia == 0 && RegimeEspecial == 0) || (especial && !c090))) {
        habilitaAliquota(Aliquota, false);
        zera(Valor);
    } else if (Aliquota) {
        // Reopens a rate that an earlier code may have locked. The amount is not restored; it has
        // to be entered or calculated again.
        HabilitaComCor(Aliquota, true);
    }
    if (Libera) {
        // The order matters: this call may untick the box, and the next line reads it. An untaxed
        // 090 under transfer or special regime still offers the box. Without a box the value edit
        // keeps its present state.
        caixaLiberacao(Libera, s.tipo == 1 || (especial && c090));
        estadoLiberado(Valor, Libera->Checked());
    }
    return true;
}

// Differs from the ICMS check in that a missing rate or value is a failure: it returns at once and
// leaves the controls as they were.
bool validaSituacaoTributariaIPI(const QString& CST, bool Avisa, ui::DBEdit* Aliquota, ui::DBEdit* Valor, ui::DBCheckBox* Libera) {
    const Situacao s = situacao("PALUN_FIS.SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI", CST, false);
    if (!s.existe) return erro(QStringLiteral("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!"));
    if (s.operacao != QLatin1String("E"))
        return erro(QStringLiteral("Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!"));
    // Codes taxed at rate zero are exempt, since 0 is their proper rate. With Avisa false the
    // amounts are not examined and just the control states are set.
    if (Avisa && s.tipo == 1 && s.aliquotaZero == 0) {
        if (valor(Aliquota) <= 0) return erro(QStringLiteral("A alíquota de IPI deve ser maior que zero. Por favor verifique!"));
        if (valor(Valor) <= 0) return erro(QStringLiteral("O valor de IPI deve ser maior que zero. Por favor verifique!"));
    }
    // Avisa keeps the rate open whatever the code. Without it, a code with tipo 1 and aliquotaZero
    // 1 goes to the else branch, where the rate is locked and rate and value are set to 0.
    if ((s.tipo == 1 && s.aliquotaZero != 1) || Avisa) {
        if (Aliquota) HabilitaComCor(Aliquota, true);
    } else {
        habilitaAliquota(Aliquota, false);
        zera(Valor);
    }
    if (Libera) {
        caixaLiberacao(Libera, s.tipo == 1);
        estadoLiberado(Valor, Libera->Checked() && s.tipo == 1);
    }
    return true;
}

bool validaSituacaoTributariaPisCofins(const QString& CST, bool Avisa, ui::DBEdit* AliquotaPis, ui::DBEdit* ValorPis,
                                       ui::DBEdit* AliquotaCofins, ui::DBEdit* ValorCofins, ui::DBCheckBox* LiberaPis,
                                       ui::DBCheckBox* LiberaCofins) {
    // The two taxes share one situation code, so a single lookup serves both. Apart from an
    // unknown code, failures are kept in resultado instead of returned, because the release boxes
    // at the end must be set in those cases too.
    const Situacao s = situacao("PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "CODIGO_SITUACAO_PIS_COFINS", CST, false);
    if (!s.existe) return erro(QStringLiteral("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!"));
    bool resultado = true;
    // The first branch that matches decides, so a failed check leaves the rate edits as they were.
    if (s.operacao != QLatin1String("E")) {
        resultado = erro(QStringLiteral("Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por Favor "
                                        "verifique!"));
    } else if (s.tipo == 1 && s.aliquotaZero == 0 && Avisa && (valor(AliquotaPis) <= 0 || valor(AliquotaCofins) <= 0)) {
        // One rate at 0 is enough to fail, even if the other is positive. The values are examined
        // just when both rates pass, so one message is shown at a time.
        resultado = erro(QStringLiteral("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
    } else if (s.tipo == 1 && s.aliquotaZero == 0 && Avisa && (valor(ValorPis) <= 0 || valor(ValorCofins) <= 0)) {
        resultado = erro(QStringLiteral("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
    } else if (s.tipo == 2 || s.aliquotaZero == 1) {
        // Must come before the next branch: a code with tipo 1 and aliquotaZero 1 fits both, and
        // here its four amounts are locked and cleared.
        for (ui::DBEdit* e : {AliquotaPis, AliquotaCofins, ValorPis, ValorCofins}) habilitaAliquota(e, false);
    } else if (s.tipo == 1 || s.tipo == 3) {
        for (ui::DBEdit* e : {AliquotaPis, AliquotaCofins, ValorPis, ValorCofins})
            if (e) HabilitaComCor(e, true);
    } else {
        // A tipo other than 1, 2 or 3 fails without a message, unless aliquotaZero is 1, which the
        // branch above has already accepted.
        resultado = false;
    }
    const bool cobra = s.tipo == 1 || s.tipo == 3;
    // Runs after the branches because they may have enabled the value edits; here a value becomes
    // read-only again unless its box is ticked. The two taxes are released separately.
    for (const auto& [caixa, edit] : {std::pair{LiberaPis, ValorPis}, std::pair{LiberaCofins, ValorCofins}}) {
        // Without a box, the value edit keeps what the branches above gave it.
        if (!caixa) continue;
        caixaLiberacao(caixa, cobra);
        estadoLiberado(edit, caixa->Checked() && cobra);
    }
    return resultado;
}

// ---- CFOP, credit type and base, natural person ----

bool validaCFOPEntrada(double CFOP) {
    // An unknown CFOP and one of another operation get different messages, so the operation is
    // read instead of being a condition in the query.
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ operacao FROM PALUN_MAT.NATUREZA_OPERACAO WHERE codigo_natureza_operacao = :CFOP"),
                  {{QStringLiteral("CFOP"), CFOP}});
    if (q->IsEmpty()) return erro(QStringLiteral("É necessário informar um CFOP válido! Por favor verifique!"));
    if (q->FieldByName(QStringLiteral("OPERACAO")).AsString() != QLatin1String("E"))
        return erro(QStringLiteral("O CFOP informado não é de Entrada! Por favor, verifique! "));
    return true;
}

// Besides the verdict, it fills or clears the description shown next to the code, as does the
// credit base check below.
bool validaTipoCreditoCFOP(ui::DBText* Descricao, double CFOP, double Codigo) {
    return validaCreditoCFOP(Descricao, "tipo_credito_pis_cofins", "tipo_credito_cfop", "codigo_tipo_credito", CFOP, Codigo,
                             QStringLiteral("Tipo de Crédito não permitido para o CFOP "));
}

bool validaBaseCreditoCFOP(ui::DBText* Descricao, double CFOP, double Codigo) {
    return validaCreditoCFOP(Descricao, "base_credito_pis_cofins", "base_credito_cfop", "codigo_base_credito", CFOP, Codigo,
                             QStringLiteral("Base de Crédito não permitido para o CFOP "));
}

bool validaSituacaoPisCofinsPessoaFisica(const QString& CST, double Fornecedor) {
    // Nothing joins the situation table to the other two; the CST and supplier conditions each
    // pick their own row and the result puts them side by side. If either is missing there is no
    // row at all.
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ e.tipo_entidade, stpc.permite_pessoa_fisica FROM palun_ven.entidade e, "
                                 "palun_mat.fornecedor f, palun_fis.situacao_tributaria_pis_cofins stpc "
                                 "WHERE e.id_entidade = f.id_entidade AND f.codigo_fornecedor = :FORNECEDOR "
                                 "AND stpc.codigo_situacao_pis_cofins = :CST"),
                  {{QStringLiteral("FORNECEDOR"), Fornecedor}, {QStringLiteral("CST"), CST}});
    // No row passes, so an unknown supplier or CST is not reported here; the code itself is
    // checked by validaSituacaoTributariaPisCofins. Entities of a type other than F pass whatever
    // the flag says.
    if (q->IsEmpty() || q->Fields(0).AsString() != QLatin1String("F")) return true;
    if (Numero(q->Fields(1)) != 0) return true;
    ui::MessageBox(QStringLiteral("Situação Tributária ") + CST + QStringLiteral(" de Pis/Cofins não permitida para pessoa física!") +
                       QStringLiteral("\r\nVerifique o parâmetro \"Permite Lançamento para Pessoa Fisica\" no cadastro de "
                                      "Situação Tributária de Pis/Cofins."),
                   QStringLiteral("..:: Atenção ::.."), ui::MB_ICONWARNING | ui::MB_OK);
    return false;
}

// ---- liberated values ----

bool HabilitaCampoLiberado(ui::DBEdit* Valor, ui::DBCheckBox* Libera) {
    // Without a release box there is nothing to follow, so the value edit is left alone. The
    // result is true on both paths, so it carries no verdict.
    if (!Libera) return true;
    estadoLiberado(Valor, Libera->Checked());
    return true;
}

bool validaLiberacaoISS(ui::DBEdit* Base, ui::DBEdit* Aliquota, ui::DBEdit* Valor, ui::DBCheckBox* Libera) {
    if (!Libera) return true;
    // An ISS value can be typed over just when there is something to calculate from. With base
    // 1000 and rate 0 the box is disabled and unticked and the value becomes read-only, keeping
    // its amount.
    const bool pode = valor(Base) > 0 && valor(Aliquota) > 0;
    caixaLiberacao(Libera, pode);
    estadoLiberado(Valor, Libera->Checked() && pode);
    return true;
}

// ---- calculations ----

void CalculaIcmsDesonerado(double& ValorIcms, double& ValorDesonerado, double Base, double Aliquota, double AliquotaDesoneracao) {
    const calculo_item::IcmsDesonerado d = calculo_item::CalculaIcmsDesonerado(Base, Aliquota, AliquotaDesoneracao);
    // Both outputs come from one result, so they belong to the same calculation. The inputs are
    // passed by value, so a caller may reuse one of those variables as an output.
    ValorIcms = d.valorIcms;
    ValorDesonerado = d.valorDesonerado;
}

QString BuscaFormaCalculoDifal(const QString& CST, const QString& UFOrigem, const QString& UFDestino, double Fornecedor,
                               double Material, double Categoria, double NaturezaEstabelecimento, double Enquadramento,
                               double ClassificacaoFiscal, double CFOP, const core::TDateTime& DataEntrada) {
    // The automatic taxes are on when they have a start date and the unified entry is active.
    const core::Variant unificada = BuscaConfiguracao(QStringLiteral("ATIVA_NOTA_ENTRADA_UNIFICADA"));
    // With N the condition :AUTO = 'S' removes the rules from the union, and the choice is left to
    // the fiscal classification's exception and the supplier.
    const QString automatico = !core::VarIsNull(BuscaConfiguracao(QStringLiteral("INICIO_IMPOSTO_ENTRADA_AUTO"))) &&
                                       !core::VarIsNull(unificada) && core::VarToStr(unificada).toDouble() > 0
                                   ? QStringLiteral("S")
                                   : QStringLiteral("N");
    // A rule value of 0 matches anything, and so does a parameter of 0.
    const QString coringa = QStringLiteral("(NVL(p.%1,0) = 0 OR :%2 = 0 OR NVL(p.%1,0) = :%2)");
    // Three sources are ranked in one statement and the lowest ORDEM wins: rules 0 to 7, the
    // material's classification exception 9, the supplier 10. A rule with nature and
    // classification set gets 2 and beats one with nature alone, which gets 4. CFOP and CST filter
    // rules but do not raise their rank, so the query does not fix the order of two rules that
    // differ just in those.
    const QString sql =
        QStringLiteral("SELECT /*PRG #1757*/ DIFAL_FORMA_CALCULO FROM ("
                       "SELECT p.difal_forma_calculo DIFAL_FORMA_CALCULO, "
                       "CASE WHEN NVL(p.natureza_estabelecimento,0) <> 0 AND NVL(p.enquadramento_estabelecimento,0) <> 0 "
                       "AND NVL(p.id_classificacao_fiscal,0) <> 0 THEN 0 "
                       "WHEN NVL(p.natureza_estabelecimento,0) <> 0 AND NVL(p.enquadramento_estabelecimento,0) <> 0 THEN 1 "
                       "WHEN NVL(p.natureza_estabelecimento,0) <> 0 AND NVL(p.id_classificacao_fiscal,0) <> 0 THEN 2 "
                       "WHEN NVL(p.enquadramento_estabelecimento,0) <> 0 AND NVL(p.id_classificacao_fiscal,0) <> 0 THEN 3 "
                       "WHEN NVL(p.natureza_estabelecimento,0) <> 0 THEN 4 WHEN NVL(p.id_classificacao_fiscal,0) <> 0 THEN 5 "
                       "WHEN NVL(p.enquadramento_estabelecimento,0) <> 0 THEN 6 ELSE 7 END ORDEM "
                       "FROM palun_fis.parametro_imp_ent_icms p WHERE :AUTO = 'S' AND p.uf_origem = :UF_ORIGEM "
                       "AND p.uf_destino = :UF_DESTINO AND p.sequencial_categoria_entrada = :CATEGORIA "
                       "AND (p.data_inicial IS NULL OR TRUNC(:DATA_ENTRADA) >= TRUNC(p.data_inicial)) "
                       "AND (p.data_final IS NULL OR TRUNC(:DATA_ENTRADA) <= TRUNC(p.data_final)) AND ") +
        coringa.arg(QStringLiteral("natureza_estabelecimento"), QStringLiteral("NATUREZA")) + QStringLiteral(" AND ") +
        coringa.arg(QStringLiteral("enquadramento_estabelecimento"), QStringLiteral("ENQUADRAMENTO")) + QStringLiteral(" AND ") +
        coringa.arg(QStringLiteral("id_classificacao_fiscal"), QStringLiteral("CLASSIFICACAO")) + QStringLiteral(" AND ") +
        coringa.arg(QStringLiteral("codigo_natureza_operacao"), QStringLiteral("CFOP")) +
        QStringLiteral(" AND (NVL(p.codigo_situacao_tributaria,'0') = '0' OR :CST = '0' OR p.codigo_situacao_tributaria = :CST) "
                       "UNION ALL SELECT cf.forma_calculo_difal, 9 FROM palun_mat.material m, palun_fis.classificacao_fiscal cf "
                       "WHERE m.codigo_material = :MATERIAL AND cf.id_classificacao_fiscal = m.id_classificacao_fiscal "
                       "AND NVL(cf.possui_excecao_regra_difal,0) = 1 "
                       "UNION ALL SELECT f.forma_calculo_difal, 10 FROM palun_mat.fornecedor f WHERE f.codigo_fornecedor = :FORNECEDOR"
                       ") x ORDER BY ORDEM");
    // A blank CST is sent as '0', the wildcard of its condition, because Oracle takes an empty
    // string as null and no comparison with it would hold. The entry date may carry a time: the
    // query truncates it, so an entry at 18:00 on the final day still falls within the rule.
    auto q = consultas::Abre(sql, {{QStringLiteral("AUTO"), automatico},
                        {QStringLiteral("UF_ORIGEM"), UFOrigem},
                        {QStringLiteral("UF_DESTINO"), UFDestino},
                        {QStringLiteral("CATEGORIA"), Categoria},
                        {QStringLiteral("DATA_ENTRADA"), core::VarFromDateTime(DataEntrada)},
                        {QStringLiteral("NATUREZA"), NaturezaEstabelecimento},
                        {QStringLiteral("ENQUADRAMENTO"), Enquadramento},
                        {QStringLiteral("CLASSIFICACAO"), ClassificacaoFiscal},
                        {QStringLiteral("CFOP"), CFOP},
                        {QStringLiteral("CST"), CST.trimmed().isEmpty() ? QStringLiteral("0") : CST},
                        {QStringLiteral("MATERIAL"), Material},
                        {QStringLiteral("FORNECEDOR"), Fornecedor}});
    // Reached when no rule applies, the classification has no exception and the supplier is not
    // found; U is then the form used.
    if (q->IsEmpty()) return QStringLiteral("U");
    return q->Fields(0).AsString();
}

double BuscaDiferencialAliquota(double AliquotaIcms, double AliquotaIcmsOrigem) {
    // The absolute value makes the order of the rates irrelevant: 18 and 12 give 6, and so do 12
    // and 18. The result therefore does not tell which rate was higher.
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ ABS(NVL(:ALIQUOTA_ICMS,0) - NVL(:ALIQUOTA_ICMS_ORIGEM,0)) DIFERENCIAL_ALIQUOTA "
                                 "FROM PALUN.DUAL"),
                  {{QStringLiteral("ALIQUOTA_ICMS"), AliquotaIcms}, {QStringLiteral("ALIQUOTA_ICMS_ORIGEM"), AliquotaIcmsOrigem}});
    return q->IsEmpty() ? 0 : Numero(q->Fields(0));
}

namespace {

// Has no SELECT of its own, so the same call can be a whole statement or the inner query of one
// that also needs the value. The alias must stay BASE_DIFERENCIAL_ALIQUOTA, since the outer query
// refers to it.
const char* const kBaseDifal =
    "palun_mat.pkg_item_entrada.calcula_base_dif_aliquota(:p_forma_calculo_difal, :p_valor_mercadoria, :p_diferencial_aliquota, "
    ":p_aliquota_estado_origem, :p_aliquota_icms_interno, :p_libera_base_dif_aliquota, :p_base_diferencial_aliquota) "
    "BASE_DIFERENCIAL_ALIQUOTA FROM PALUN.DUAL";

// The base of the rate difference (BASE_DIFERENCIAL_ALIQUOTA) and, with `comValor`, the value on
// it (VALOR_DIFERENCIAL_ALIQUOTA) in the same statement.
std::unique_ptr<db::Query> difal(bool comValor, const QString& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                                 double AliquotaInterno, double BaseLiberada, double BaseDigitada) {
    // With comValor the inner query yields the base and the outer one passes it on to the value
    // function, so the value rests on the very base returned beside it.
    const QString sql =
        comValor ? QStringLiteral("SELECT /*PRG #1757*/ b.BASE_DIFERENCIAL_ALIQUOTA, palun_mat.pkg_item_entrada.calcula_valor_dif_aliquota("
                                  ":p_forma_calculo_difal, :p_valor_mercadoria, b.BASE_DIFERENCIAL_ALIQUOTA, :p_diferencial_aliquota, "
                                  ":p_aliquota_icms_interno, :p_aliquota_estado_origem) VALOR_DIFERENCIAL_ALIQUOTA FROM (SELECT ") +
                       QLatin1String(kBaseDifal) + QStringLiteral(") b")
                 : QStringLiteral("SELECT /*PRG #1757*/ ") + QLatin1String(kBaseDifal);
    // The one parameter list fits both statements, because the outer call uses names that the
    // inner one already has. The released flag and the typed base go to the database function,
    // which works out the base from them.
    return consultas::Abre(sql, {{QStringLiteral("p_forma_calculo_difal"), Forma},
                      {QStringLiteral("p_valor_mercadoria"), ValorMercadoria},
                      {QStringLiteral("p_diferencial_aliquota"), Diferencial},
                      {QStringLiteral("p_aliquota_estado_origem"), AliquotaOrigem},
                      {QStringLiteral("p_aliquota_icms_interno"), AliquotaInterno},
                      {QStringLiteral("p_libera_base_dif_aliquota"), BaseLiberada},
                      {QStringLiteral("p_base_diferencial_aliquota"), BaseDigitada}});
}

}  // namespace

double CalculaBaseDifal(const QString& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                        double AliquotaInterno, double BaseLiberada, double BaseDigitada) {
    auto q = difal(false, Forma, ValorMercadoria, Diferencial, AliquotaOrigem, AliquotaInterno, BaseLiberada, BaseDigitada);
    return q->IsEmpty() ? 0 : Numero(q->Fields(0));
}

double CalculaValorDifal(const QString& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                         double AliquotaInterno, double Base) {
    // The arguments are positional and the two package functions order them differently: this one
    // takes the base third and the internal rate before the origin rate, while the base function
    // takes the origin rate first. Swapping them would still run, but with the wrong rates.
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ palun_mat.pkg_item_entrada.calcula_valor_dif_aliquota(:p_forma_calculo_difal, "
                                 ":p_valor_mercadoria, :p_base_diferencial_aliquota, :p_diferencial_aliquota, :p_aliquota_icms_interno, "
                                 ":p_aliquota_estado_origem) VALOR_DIFERENCIAL_ALIQUOTA FROM PALUN.DUAL"),
                  {{QStringLiteral("p_forma_calculo_difal"), Forma},
                   {QStringLiteral("p_valor_mercadoria"), ValorMercadoria},
                   {QStringLiteral("p_base_diferencial_aliquota"), Base},
                   {QStringLiteral("p_diferencial_aliquota"), Diferencial},
                   {QStringLiteral("p_aliquota_icms_interno"), AliquotaInterno},
                   {QStringLiteral("p_aliquota_estado_origem"), AliquotaOrigem}});
    return q->IsEmpty() ? 0 : Numero(q->Fields(0));
}

void CalculaDifal(const QString& Forma, double& Valor, double& Base, double ValorMercadoria, double Diferencial,
                  double AliquotaOrigem, double AliquotaInterno, double BaseLiberada, double BaseDigitada) {
    // Cleared first, so that a statement without a row leaves zeros and not the amounts of an
    // earlier calculation. BaseDigitada is a copy, so this does no harm when the caller passes one
    // variable as typed base and output.
    Valor = 0;
    Base = 0;
    auto q = difal(true, Forma, ValorMercadoria, Diferencial, AliquotaOrigem, AliquotaInterno, BaseLiberada, BaseDigitada);
    if (q->IsEmpty()) return;
    // Read by position: the base is the first column of the combined statement and the value the
    // second.
    Base = Numero(q->Fields(0));
    Valor = Numero(q->Fields(1));
}

// ---- the addition form ----

TF_NotaEntradaDetalheItemAdicao_Novo* F_NotaEntradaDetalheItemAdicao_Novo = nullptr;

TF_NotaEntradaDetalheItemAdicao_Novo::TF_NotaEntradaDetalheItemAdicao_Novo(QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_NotaEntradaDetalheItemAdicao_Novo")) {
    setCaption(QStringLiteral("Adição"));
    // Builds one labelled row and stores the new edit in the member passed by reference. It
    // returns the row's layout so that the caller can add a button, a text or a stretch after the
    // edit.
    auto linha = [&](const QString& rotulo, ui::DBEdit*& edit, const char* nome, const char* campo) {
        auto* painel = new ui::Panel(this);
        painel->setBevelOuter(ui::bvNone);
        auto* l = new QHBoxLayout(painel);
        l->setContentsMargins(4, 2, 4, 2);
        auto* r = new ui::Label(painel, {}, rotulo);
        r->setFixedWidth(110);
        l->addWidget(r);
        edit = new ui::DBEdit(painel, QLatin1String(nome));
        edit->setDataField(QLatin1String(campo));
        edit->setFixedWidth(90);
        l->addWidget(edit);
        Corpo->addWidget(painel);
        return l;
    };
    // Rows appear in the order of these calls. The stretch takes the spare width, which keeps the
    // label and the edit at the left.
    linha(QStringLiteral("Número Adição"), DBEdtNumeroAdicao, "DBEdtNumeroAdicao", "NUMERO_ADICAO")->addStretch(1);
    QHBoxLayout* l = linha(QStringLiteral("Código Fabricante"), DBEdtCodFabricante, "DBEdtCodFabricante", "CODIGO_FORNECEDOR");
    // The button and the name below take the edit's panel as parent, so that they sit in the same
    // row.
    B_CodFabricante = new ui::SpeedButton(DBEdtCodFabricante->parentWidget(), QStringLiteral("B_CodFabricante"), QStringLiteral("..."));
    DBEdtCodFabricante->setSearchButton(B_CodFabricante);
    l->addWidget(B_CodFabricante);
    DBTxtFabricante = new ui::DBText(DBEdtCodFabricante->parentWidget(), QStringLiteral("DBTxtFabricante"));
    DBTxtFabricante->setDataField(QStringLiteral("RAZAO_SOCIAL_FABRICANTE"));
    DBTxtFabricante->setMinimumWidth(220);
    l->addWidget(DBTxtFabricante, 1);
    linha(QStringLiteral("Desconto"), DBEdtDesconto, "DBEdtDesconto", "DESCONTO")->addStretch(1);
    // Connected after the controls exist. The search button's handler ends in the same lookup as
    // leaving the edit, so a typed and a picked code are treated alike.
    DBEdtCodFabricante->OnExit = [this](QObject* s) { DBEdtCodFabricanteExit(s); };
    B_CodFabricante->OnClick = [this](QObject* s) { B_CodFabricanteClick(s); };
    resize(460, 170);
}

// Detaches the controls while they still exist; the base classes delete the child widgets
// afterwards.
TF_NotaEntradaDetalheItemAdicao_Novo::~TF_NotaEntradaDetalheItemAdicao_Novo() { LigaDados(nullptr); }

void TF_NotaEntradaDetalheItemAdicao_Novo::LigaDados(db::DataSource* fonte) {
    // The casts give the edits and the text one common pointer type, which the list needs.
    for (QWidget* w : {static_cast<QWidget*>(DBEdtNumeroAdicao), static_cast<QWidget*>(DBEdtCodFabricante),
                       static_cast<QWidget*>(DBEdtDesconto), static_cast<QWidget*>(DBTxtFabricante)})
        ui::dbControlOf(w)->setDataSource(fonte);
    // The check before posting is attached to the dataset the source has at this moment, so the
    // source needs its dataset before this call. It replaces any handler set before.
    if (fonte && fonte->dataSet()) fonte->dataSet()->BeforePost = [this](db::DataSet& d) { Q_AdicaoBeforePost(d); };
}

void TF_NotaEntradaDetalheItemAdicao_Novo::DBEdtCodFabricanteExit(QObject*) {
    if (!MainTable) return;
    db::Query& q = *MainTable;
    // The lookup writes two fields, so it is skipped while the record is just being browsed.
    if (q.State() != db::DataSetState::Insert && q.State() != db::DataSetState::Edit) return;
    bool ok = false;
    // Empty or non-numeric text is bound as null, which equals no code in SQL. The query then
    // gives no row and both fields below are cleared.
    const double codigo = DBEdtCodFabricante->Text().trimmed().toDouble(&ok);
    // Inactive suppliers are left out, so their code counts as not found.
    auto f = consultas::Abre(QStringLiteral("SELECT codigo_fornecedor, Razao_Social, ID_ENTIDADE FROM PALUN_MAT.Fornecedor "
                                 "WHERE (codigo_fornecedor = :codigo_fornecedor) AND SITUACAO = 'A'"),
                  {{QStringLiteral("codigo_fornecedor"), ok ? core::Variant(codigo) : core::Variant()}});
    const bool achou = !f->IsEmpty();
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FABRICANTE")).setValue(achou ? f->Fields(1).Value() : core::Variant());
    // CODIGO_FABRICANTE receives the supplier's ID_ENTIDADE, not the code typed; that stays in
    // CODIGO_FORNECEDOR. The two numbers may differ and must not be interchanged.
    q.FieldByName(QStringLiteral("CODIGO_FABRICANTE")).setValue(achou ? f->Fields(2).Value() : core::Variant());
}

void TF_NotaEntradaDetalheItemAdicao_Novo::B_CodFabricanteClick(QObject*) {
    if (!B_CodFabricante->isEnabled() || !MainTable) return;
    FocaSePuder(DBEdtCodFabricante);
    const core::Variant v = F_PesquisaGlobal2->Open(kPesquisaFornecedorAtivo, 1, 1, 1, pgWordSearch);
    // A search that ends without a choice leaves the present maker as it is.
    if (core::VarIsNull(v)) return;
    MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(v);
    // Setting the field does not leave the edit, so the lookup is called directly. It reads the
    // edit's text, which is why the field is set first.
    DBEdtCodFabricanteExit(DBEdtCodFabricante);
}

// Attached by LigaDados and run for each post of that dataset, whichever control or code starts
// it.
void TF_NotaEntradaDetalheItemAdicao_Novo::Q_AdicaoBeforePost(db::DataSet& d) {
    if (d.FieldByName(QStringLiteral("NUMERO_ADICAO")).AsString().trimmed().isEmpty())
        Recusa(QStringLiteral("O campo número adição deve ser informado!"), ui::mtWarning, this);
    // Tests the entity number filled in by the lookup and not the typed code, so a code without an
    // active supplier is caught here although its edit is not empty.
    if (d.FieldByName(QStringLiteral("CODIGO_FABRICANTE")).AsString().trimmed().isEmpty())
        Recusa(QStringLiteral("Código do Fabricante inválido ou não informado!"), ui::mtWarning, this);
}
