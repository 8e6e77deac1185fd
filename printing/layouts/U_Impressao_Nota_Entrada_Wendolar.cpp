// Wendolar's customer forms (17 characters per inch, 68 lines): the first print numbers the
// invoice from the company's output sequence; the items run over as many forms as they need.
#include "printing/layouts/U_Impressao_Nota_Entrada_Wendolar.h"

#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace impressao {

namespace {

// Prints entry invoices on a customer's form and numbers those that have no USO_INTERNO mark yet.
// The chosen rural property shapes the header query; for an unmarked invoice NumeracaoDaNota then
// opens a transaction, locks the sequence table and works out the number. Header, items and totals
// are printed with that number, with subtotals carried from form to form. Only after the printer
// closes successfully does confirma store the number and commit; on other ways out the destructor
// rolls back, so the sequence keeps its value.
const QString kDataBase = QStringLiteral("Data_Base");

std::unique_ptr<db::Query> consulta(const QString& sql) {
    std::unique_ptr<db::Query> q = std::make_unique<consultas::Consulta>(sql);
    return q;
}

// The trailing space matters: the tag is placed directly before the first word that follows SELECT
// or UPDATE. Untagged statements get an empty string.
QString tag(bool tagged) { return tagged ? QStringLiteral("/*PRG# 1688*/ ") : QString(); }

// Each name serves both as bind parameter and as column alias in the header query. The order must
// match the list of values in imprimeWendolar, which is paired with this one by index: address,
// district, registration, CNPJ, city, CEP, state.
const char* const kColunasPropriedade[] = {"ENDERECO_CLIENTE", "BAIRRO_CLIENTE", "INSCRICAO_ESTADUAL_CLIENTE",
                                           "CNPJ_PROPRIEDADE", "CIDADE_CLIENTE", "CEP_CLIENTE", "UF_CLIENTE"};

}  // namespace

// Gives no property when the owner is not an OrigemDaNota, when nothing was chosen, or when the
// chosen id has no row. A missing district, city or state comes back as the word "null", which the
// header printing tests for. The text in programa goes straight after "select ", so it must be
// empty or an SQL comment.
std::optional<PropriedadeRural> propriedadeEscolhida(QObject* AOwner, const QString& programa) {
    const auto* origem = dynamic_cast<const OrigemDaNota*>(AOwner);
    const std::optional<double> escolhida = origem ? origem->propriedadeEscolhida() : std::nullopt;
    auto q = consulta(QStringLiteral("select %1endereco, \n"
                                     " nvl(bairro,'null') bairro, \n"
                                     " DECODE(INSCRICAO_ESTADUAL, NULL, INSCRICAO_PRODUTOR, INSCRICAO_ESTADUAL) INSCRICAO_PRODUTOR, \n"
                                     " CNPJ, \n"
                                     " nvl(cidade, 'null') cidade, \n"
                                     " cep, \n"
                                     " nvl(uf, 'null') uf, \n"
                                     " id_propriedade_rural \n"
                                     " from palun_coop.propriedade_rural\n"
                                     " where id_propriedade_rural  = :propriedade")
                          .arg(programa));
    // Nothing chosen matches no property.
    q->ParamByName(QStringLiteral("propriedade")).setValue(escolhida ? db::Variant(*escolhida) : db::Variant());
    q->Open();
    if (q->Eof()) return std::nullopt;
    auto texto = [&](const char* c) { return q->FieldByName(QLatin1String(c)).AsString(); };
    return PropriedadeRural{q->FieldByName(QStringLiteral("id_propriedade_rural")).AsFloat(), texto("endereco"), texto("bairro"),
                            texto("INSCRICAO_PRODUTOR"), texto("CNPJ"), texto("cidade"), texto("cep"), texto("uf")};
}

// With a property, the address columns are bind parameters and the caller must set all seven.
// Without one they come from the customer, and a customer whose UF is 'EX' gets no registration,
// CEP or state. CNPJ_PROPRIEDADE exists only in the property variant, so readers must know which
// variant they opened.
QString sqlCabecalhoCliente(bool tagged, bool propriedade, bool pelvantor) {
    QString endereco;
    if (propriedade) {
        // Both %1 marks take the same name, giving for instance ":UF_CLIENTE UF_CLIENTE,".
        for (const char* c : kColunasPropriedade) endereco += QStringLiteral("       :%1 %1,\n").arg(QLatin1String(c));
    } else {
        endereco = QStringLiteral(
            " CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO ENDERECO_CLIENTE, CLIENTE.BAIRRO BAIRRO_CLIENTE,\n"
            " DECODE(CLIENTE.UF, 'EX', NULL, CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, CLIENTE.CIDADE CIDADE_CLIENTE,\n"
            " DECODE(CLIENTE.UF, 'EX', NULL, CLIENTE.CEP) CEP_CLIENTE, DECODE(CLIENTE.UF, 'EX', NULL, CLIENTE.UF) UF_CLIENTE,\n");
    }
    // The pelvantor variant uses the invoice's carrier or, if it has none, the one bound to
    // :TRANSPORTADORA. Being an inner join, it returns no header at all when neither exists. The
    // other variant keeps the invoice without a carrier, whose name then reads 'O Mesmo'.
    const QString transportadora =
        pelvantor ? QStringLiteral(" INNER JOIN PALUN_VEN.TRANSPORTADORA TRANSPORTADORA\n"
                                   "   ON ( (NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA) OR \n"
                                   "         ( (NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA IS NULL) and (TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA = :TRANSPORTADORA) ) \n"
                                   "       ) \n")
                  : QStringLiteral(" LEFT OUTER JOIN PALUN_VEN.TRANSPORTADORA TRANSPORTADORA\n"
                                   "   ON TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA\n");
    // The customer is joined through :CODIGO_CLIENTE and not through a column of the invoice, so
    // an unknown code yields no row. QUANTIDADE_VOLUMES is the sum of the item quantities. The
    // four inserts go into a single arg call, which fills all marks in one pass and never reads a
    // mark inside inserted text.
    return QStringLiteral(
               "SELECT %1NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA.NOTA_ENTRADA, NOTA_ENTRADA.CODIGO_FORNECEDOR,\n"
               " NOTA_ENTRADA.CODIGO_EMPRESA, NOTA_ENTRADA.ESPECIE, NOTA_ENTRADA.SERIE, NOTA_ENTRADA.DATA_ENTRADA, NOTA_ENTRADA.DATA_EMISSAO,\n"
               " NOTA_ENTRADA.TOTAL_PRODUTOS, NOTA_ENTRADA.VALOR_TOTAL, NOTA_ENTRADA.OBSERVACOES observacoes_corpo,\n"
               " NOTA_ENTRADA.DESCONTOS DESCONTO, NOTA_ENTRADA.FRETE, NOTA_ENTRADA.DESPESAS_ACESSORIAS, NOTA_ENTRADA.USO_INTERNO,\n"
               " NVL(TRANSPORTADORA.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA,\n"
               " TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.ENDERECO || ' ' || TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,\n"
               " TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,%2\n"
               " (SELECT SUM(IV.QUANTIDADE_UND) FROM PALUN_MAT.ITEM_ENTRADA IV\n"
               "   WHERE IV.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,\n"
               " NOTA_ENTRADA.ESPECIE_VOLUMES, NOTA_ENTRADA.SITUACAO, '2' TIPO_FRETE, NOTA_ENTRADA.PESO_BRUTO, NOTA_ENTRADA.PESO_LIQUIDO,\n"
               " CLIENTE.CODIGO_CLIENTE, CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTAZIA,\n"
               "%3"
               " CLIENTE.CGC CGC_CLIENTE, CLIENTE.FONE FONE_CLIENTE, CLIENTE.FAX FAX_CLIENTE, CLIENTE.TIPO_PESSOA,\n"
               " NOTA_ENTRADA.OBSERVACOES OBSERVACAO_NOTA,\n"
               " PALUN_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,\n"
               " (SELECT MIN(N.DESCRICAO) FROM PALUN_MAT.NATUREZA_OPERACAO N\n"
               "   WHERE N.CODIGO_NATUREZA_OPERACAO = PALUN_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)) DESCRICAO_NATUREZA_OPERACAO,\n"
               " PALUN_MAT.F_ALIQUOTA_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS,\n"
               " PALUN_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,\n"
               " PALUN_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS,\n"
               " PALUN_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI\n"
               "FROM PALUN_MAT.NOTA_ENTRADA NOTA_ENTRADA\n"
               " INNER JOIN PALUN_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
               "%4"
               "WHERE NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA")
        .arg(tag(tagged), pelvantor ? QStringLiteral(" TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,") : QString(),
             endereco, transportadora);
}

// The caller must bind :UF as well as the invoice, although ES supplies no column. The outer join
// to the classification keeps items that have none. The two IPI columns exist only when ipi is
// true.
QString sqlItensCliente(bool tagged, bool ipi) {
    return QStringLiteral(
               "SELECT %1I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_UNITARIO_ITEM VALOR_UNITARIO, I.VALOR_TOTAL, M.CODIGO_MATERIAL,\n"
               " M.NOME, C.CODIGO_NCM, I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS%2\n"
               "FROM PALUN_MAT.ITEM_ENTRADA I\n"
               " INNER JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
               " LEFT OUTER JOIN PALUN_MAT.ESTADO ES ON ES.UF = :UF\n"
               " LEFT OUTER JOIN PALUN_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL\n"
               "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
               "ORDER BY M.NOME")
        .arg(tag(tagged), ipi ? QStringLiteral(", I.IPI ALIQUOTA_IPI, I.VALOR_IPI") : QString());
}

// The lock lasts until the transaction commits or rolls back. A second print that asks for it
// waits, so two prints cannot read the same highest number.
QString sqlTravaSequencia() {
    return QStringLiteral("Begin \nlock table palun_mat.nota_saida_sequencia in exclusive mode; \nEnd; ");
}

// Max over no rows still returns one row, holding null, so a company without a sequence is
// recognised by the null value and not by an empty result.
QString sqlProximaNota(bool tagged) {
    return QStringLiteral("Select %1Max(sequencia_nota) + 1 proxima_nota \n"
                          "  from palun_mat.nota_saida_sequencia \n"
                          " where codigo_empresa = :empresa ")
        .arg(tag(tagged));
}

// The stock ledger's rows are those of this invoice's items: a material's rows of other
// documents keep their own numbers.
QString sqlGravaNumero(bool tagged, bool propriedade) {
    // One block carries the three updates: the sequence, the invoice and the stock ledger. Setting
    // USO_INTERNO to 'I' is what makes later prints reuse the stored number. The :propriedade
    // parameter exists only when propriedade is true, so the caller must bind it under the same
    // condition.
    return QStringLiteral(" BEGIN  \n"
                          " UPDATE %1PALUN_MAT.NOTA_SAIDA_SEQUENCIA \n"
                          "    SET SEQUENCIA_NOTA = :nota     \n"
                          "  WHERE CODIGO_EMPRESA = :empresa; \n"
                          " UPDATE PALUN_MAT.NOTA_ENTRADA \n"
                          "    SET USO_INTERNO  = 'I',  \n"
                          "        NOTA_ENTRADA = :nota   \n"
                          "%2"
                          "  WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada; \n"
                          " UPDATE PALUN_MAT.CONTA_CORRENTE_ESTOQUE \n"
                          "    SET DOCUMENTO = :documento \n"
                          "  WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada \n"
                          "    AND SEQUENCIAL_MATERIAL IN ( SELECT SEQUENCIAL_MATERIAL FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada); \n"
                          " END;          ")
        .arg(tag(tagged), propriedade ? QStringLiteral("        , ID_PROPRIEDADE_RURAL = :propriedade \n") : QString());
}

// The form shows only the last six digits, so a longer number ending in six zeros would print as
// 000000 and is skipped. 1000000 becomes 1000001, while 999999 has only six digits and stays as it
// is.
double proximoNumero(double lido) {
    const QString t = formata(QStringLiteral("0"), lido);
    return t.size() > 6 && t.endsWith(QStringLiteral("000000")) ? lido + 1 : lido;
}

// Keeps the last six digits without padding: 1234567 prints as 234567, 1000001 as 000001 and 42 as
// 42.
QString textoDoNumero(double numero) {
    const QString t = formata(QStringLiteral("0"), numero);
    return t.size() > 6 ? t.right(6) : t;
}

// Works out the number and leaves the transaction open with the table locked, so the object must
// live until the print has ended. Nothing is written here; that is left to confirma.
NumeracaoDaNota::NumeracaoDaNota(QObject* AOwner, const db::DataSet& cabecalho, bool tagged, std::optional<PropriedadeRural> propriedade)
    : dono_(AOwner), tagged_(tagged), propriedade_(std::move(propriedade)) {
    sequencial_ = cabecalho.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
    empresa_ = cabecalho.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    db::Database& base = *db::Database::find(kDataBase);
    // A transaction that is already running is joined, so the later commit or rollback also covers
    // the work done in it before.
    if (!base.InTransaction()) base.StartTransaction();
    try {
        // The lock has to come before the read; otherwise another print could take the same number
        // between the two statements.
        consulta(sqlTravaSequencia())->ExecSQL();
        auto proxima = consulta(sqlProximaNota(tagged_));
        proxima->ParamByName(QStringLiteral("empresa")).setValue(empresa_);
        proxima->Open();
        // Without the company's row the invoice would be stored as number 0 and never numbered again.
        if (proxima->Eof() || proxima->Fields(0).IsNull()) {
            ui::dialogs().MessageDlg(QStringLiteral("A empresa %1 não tem sequência de notas de saída: a nota não foi numerada.")
                                         .arg(formata(QStringLiteral("0"), empresa_)),
                                     ui::mtWarning, ui::mbOK);
            core::Abort();
        }
        numero_ = proximoNumero(proxima->Fields(0).AsFloat());
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the rollback that
        // frees the lock must be done here.
        if (base.InTransaction()) base.Rollback();
        throw;
    }
}

// Dropping an unconfirmed number rolls back and frees the lock, leaving the sequence as it was.
// Exceptions are swallowed because one that escapes a destructor ends the program.
NumeracaoDaNota::~NumeracaoDaNota() {
    if (confirmada_) return;
    try {
        db::Database* base = db::Database::find(kDataBase);
        if (base && base->InTransaction()) base->Rollback();
    } catch (...) {
        // The session is gone: nothing was committed.
    }
}

// Stores the number in the dataset row and in the tables, then commits. Call it only once the
// printer has delivered the forms. A failure undoes both and is passed on, with the object still
// unconfirmed.
void NumeracaoDaNota::confirma() {
    // The invoice form's header row, or the invoice's row on a dataset of this print.
    auto* origem = dynamic_cast<OrigemDaNota*>(dono_);
    db::DataSet* linha = origem ? origem->cabecalhoDaNota() : nullptr;
    std::unique_ptr<db::Query> propria;
    // The form's own dataset is used only when it stands on this very invoice. The tests run from
    // left to right, so the field is read only on an open dataset that has rows.
    if (!linha || !linha->Active() || linha->IsEmpty() ||
        linha->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat() != sequencial_) {
        propria = abreConsulta(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA FROM PALUN_MAT.NOTA_ENTRADA "
                                              "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                               sequencial_, false);
        // With cached updates, Post keeps the change inside this dataset; the tables are changed
        // by the SQL block further down.
        propria->setCachedUpdates(true);
        propria->Open();
        linha = propria.get();
    }
    db::Database& base = *db::Database::find(kDataBase);
    try {
        // The form may already be editing this row, in which case that edit is continued and
        // posted together with the number.
        if (linha->State() != db::DataSetState::Edit && linha->State() != db::DataSetState::Insert) linha->Edit();
        linha->FieldByName(QStringLiteral("NOTA_ENTRADA")).setAsFloat(numero_);
        linha->Post();
        auto grava = consulta(sqlGravaNumero(tagged_, propriedade_.has_value()));
        grava->ParamByName(QStringLiteral("nota")).setValue(numero_);
        grava->ParamByName(QStringLiteral("documento")).setValue(numero_);
        grava->ParamByName(QStringLiteral("empresa")).setValue(empresa_);
        grava->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencial_);
        if (propriedade_) grava->ParamByName(QStringLiteral("propriedade")).setValue(propriedade_->id);
        grava->ExecSQL();
        // The commit also releases the lock on the sequence table, letting a waiting print go on.
        if (base.InTransaction()) base.Commit();
    } catch (...) {
        if (base.InTransaction()) base.Rollback();
        // Takes the number back out of the dataset, so the form does not show one that was never
        // stored.
        linha->CancelUpdates();
        throw;
    }
    // Set right after the commit: if one of the next two calls throws, the destructor must not try
    // to roll back a number that is already stored.
    confirmada_ = true;
    linha->CommitUpdates();
    if (origem) origem->notaNumerada(sequencial_);
}

// Walks the whole result and goes back to the first row, so the dataset can be printed straight
// afterwards. An empty one gives 0.
int contaLinhas(db::DataSet& q) {
    int n = 0;
    for (q.First(); !q.Eof(); q.Next()) ++n;
    q.First();
    return n;
}

// A null rate uses a format with no mandatory digit, so it does not read as a rate of 0%. A rate
// of 18 with a width of 5 gives "18%" after two spaces.
QString aliquotaPercentual(const db::Field& f, int largura) {
    return AlinhaDireita(formata(f.IsNull() ? QStringLiteral("###%") : QStringLiteral("0%"), f.AsFloat()), largura);
}

// Prints the items row by row and, when a form is full, writes the subtotal, calls quebra and
// continues on the next form. quantidade must be the number of rows in itens, since the last item
// is recognised by it. linhaItem reads the item the cursor stands on, so neither callback may move
// it. Returns the last row reached on the current form.
int imprimeItensTransportados(dotmatrix::TRDprint& rd, db::DataSet& itens, int quantidade, const Transporte& t,
                              const std::function<void(int linha)>& linhaItem, const std::function<void()>& quebra) {
    int linha = t.linhaInicial, naFolha = 0, item = 0, vistoDe = 0;
    bool transportar = false;
    double transportado = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        ++linha;
        ++item;
        // The subtotal is never reset, so each carried amount covers the invoice from its first
        // item. The line is written only when another item follows and the amount is not zero.
        // From then on vistoDe takes one item off the capacity of each form, because this line
        // occupies a row.
        if (transportar && transportado != 0) {
            rd.Imp(linha, t.colunaDe, QStringLiteral("DE TRANSPORTE .....  ") + formataValor(transportado), 0);
            vistoDe = 1;
            transportar = false;
            ++linha;
        }
        ++naFolha;
        linhaItem(linha);
        transportado += itens.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
        // A new form whenever the item area is full, as many as the items need.
        const bool ultimo = item == quantidade;
        // An invoice of up to umaFolha items is never split, even if it exceeds capacidade. With
        // quebraAposUltimo, a form filled exactly by the last item is still closed with its
        // subtotal, and the caller's totals go on a further form.
        if (naFolha >= t.capacidade - vistoDe && quantidade > t.umaFolha && (!ultimo || t.quebraAposUltimo)) {
            transportar = true;
            rd.Imp(++linha, t.colunaA, QStringLiteral("A TRANSPORTAR....    ") + formata(QStringLiteral("##,###,##0.00"), transportado), 0);
            quebra();
            // quebra has moved to a new form, so both the row and the item count start again.
            linha = t.linhaContinua;
            naFolha = 0;
        }
    }
    return linha;
}

}  // namespace impressao

using namespace impressao;

namespace {

const QString kProgramaWendolar = QStringLiteral("/*PRG# 1688*/ ");

// The header of every form; a continued form prints the property's missing district, city and
// state as the word "null" and the CEP as NNNNN-NNN.
void imprimeCabecalhoWendolar(dotmatrix::TRDprint& rd, const db::DataSet& c, double numero, bool propriedade, bool primeira) {
    auto s = [&](const char* campo) { return c.FieldByName(QLatin1String(campo)).AsString(); };
    // On the first form the word "null" standing for a missing value is left out, so the box stays
    // empty.
    auto nulo = [&](int l, int col, const char* campo) {
        const QString v = s(campo);
        if (!primeira || v != QLatin1String("null")) rd.Imp(l, col, v, 0);
    };
    rd.Imp(3, 130, textoDoNumero(numero), 0);
    rd.Imp(3, 112, QStringLiteral("X"), 0);
    rd.Imp(8, 24, s("descricao_natureza_operacao").left(25), 0);
    rd.Imp(8, 50, s("codigo_natureza_operacao"), 0);
    rd.Imp(11, 24, s("codigo_cliente") + QStringLiteral("- ") + s("razao_social_cliente"), 0);
    // The property's CNPJ comes before the customer's. The propriedade test must stay first,
    // because without a property the query has no CNPJ_PROPRIEDADE column.
    const QString cnpj = propriedade && !s("CNPJ_PROPRIEDADE").isEmpty() ? s("CNPJ_PROPRIEDADE") : s("cgc_cliente");
    rd.Imp(11, 101, cnpj, 0);
    rd.Imp(11, 126, s("data_emissao"), 0);
    rd.Imp(13, 24, s("endereco_cliente"), 0);
    nulo(13, 81, "bairro_cliente");
    const QString cep = s("cep_cliente");
    // The first form prints the CEP as stored; later ones insert the hyphen, so 12345678 becomes
    // 12345-678.
    rd.Imp(13, 109, primeira ? cep : cep.mid(0, 5) + u'-' + cep.mid(5, 3), 0);
    // The entry date's text is split over two boxes: its first ten characters go here and the
    // rest, the time of day, goes to row 15.
    rd.Imp(13, 126, s("data_entrada").mid(0, 10), 0);
    nulo(15, 24, "cidade_cliente");
    rd.Imp(15, 75, s("fone_cliente"), 0);
    nulo(15, 92, "uf_cliente");
    rd.Imp(15, 102, s("inscricao_estadual_cliente"), 0);
    rd.Imp(15, 126, s("data_entrada").mid(10, 20), 0);
}

// Prints both variants of the form; novo selects the item columns and adds the IPI ones. The
// number is reserved while the header rows are read and confirmed only after the printer is
// closed.
void imprimeWendolar(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id, bool novo) {
    // The property must be known first, because it decides which columns and parameters the header
    // query has.
    const std::optional<PropriedadeRural> propriedade = propriedadeEscolhida(AOwner, kProgramaWendolar);
    // The last argument leaves the query closed, so the remaining parameters can be set before
    // Open.
    auto cabecalho = abreConsulta(sqlCabecalhoCliente(true, propriedade.has_value(), false), id, false);
    cabecalho->ParamByName(QStringLiteral("CODIGO_CLIENTE")).setValue(clienteETransportadora(AOwner, id).first);
    if (propriedade) {
        const QString valores[] = {propriedade->endereco, propriedade->bairro, propriedade->inscricao, propriedade->cnpj,
                                   propriedade->cidade, propriedade->cep, propriedade->uf};
        for (int i = 0; i < 7; ++i) cabecalho->ParamByName(QLatin1String(kColunasPropriedade[i])).setValue(valores[i]);
    }
    cabecalho->Open();

    JobDaNota job(RDprint);
    dotmatrix::TRDprint& rd = job.rd();
    rd.FonteTamanhoPadrao = dotmatrix::S17cpp;
    // The form's boxes reach column 137 (the new form's IPI value): a page of 80 columns would drop
    // the number, the dates and every amount.
    rd.TamanhoQteColunas = 137;
    // 68 lines at 8 per inch make a form of 8.5 inches.
    rd.TamanhoQteLinhas = 68;
    rd.TamanhoQteLPP = dotmatrix::Oito;
    rd.Abrir();
    const QString postoFiscal = core::Settings().value(QStringLiteral("Impressao/Wendolar/PostoFiscal")).toString();

    // Declared outside the loop because the number must outlive the printing: destroying it
    // earlier would roll back before confirma could run. An exception during the print destroys it
    // too and frees the sequence.
    std::unique_ptr<NumeracaoDaNota> numeracao;
    bool impressa = false;
    while (!cabecalho->Eof()) {
        const db::DataSet& c = *cabecalho;
        auto v = [&](const char* campo) { return c.FieldByName(QLatin1String(campo)).AsFloat(); };
        // Only a null mark asks for a new number; an invoice with a mark prints the one it already
        // has and nothing is written for it.
        if (c.FieldByName(QStringLiteral("Uso_Interno")).IsNull()) numeracao = std::make_unique<NumeracaoDaNota>(AOwner, c, true, propriedade);
        const double numero = numeracao ? numeracao->numero() : v("nota_entrada");
        auto itens = consulta(sqlItensCliente(true, novo));
        itens->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(v("sequencial_nota_entrada"));
        itens->ParamByName(QStringLiteral("UF")).setValue(c.FieldByName(QStringLiteral("uf_cliente")).AsString());
        itens->Open();
        // Counted in advance because the carry-over must know, while printing, whether an item is
        // the last and whether one form is enough.
        const int quantidade = contaLinhas(*itens);
        imprimeCabecalhoWendolar(rd, c, numero, propriedade.has_value(), true);

        auto linhaItem = [&](int l) {
            const db::DataSet& i = *itens;
            auto f = [&](const char* campo) -> const db::Field& { return i.FieldByName(QLatin1String(campo)); };
            rd.Imp(l, 24, AlinhaDireita(formata(QStringLiteral("######"), f("codigo_material").AsFloat()), 7), 0);
            rd.Imp(l, 33, f("nome").AsString().left(34), 0);
            // The new form moves the columns from here on to the left to make room for IPI. Its
            // IPI value starts at 129 and is 9 wide, so it ends at 137, the page width.
            rd.Imp(l, novo ? 80 : 89, f("codigo_situacao_tributaria").AsString(), 0);
            rd.Imp(l, novo ? 88 : 93, f("unidade_entrada").AsString(), 0);
            rd.Imp(l, novo ? 89 : 95, AlinhaDireita(formata(QStringLiteral("##0.000#"), f("quantidade_und").AsFloat()), 10), 0);
            rd.Imp(l, novo ? 96 : 107, AlinhaDireita(formataValor(f("valor_unitario").AsFloat()), 10), 0);
            rd.Imp(l, novo ? 111 : 122, AlinhaDireita(formataValor(f("valor_total").AsFloat()), 11), 0);
            rd.Imp(l, novo ? 123 : 133, aliquotaPercentual(f("aliquota_icms"), novo ? 3 : 5), 0);
            // The IPI fields may be read only here, since the item query was given the same flag
            // and leaves them out otherwise.
            if (novo) {
                rd.Imp(l, 127, aliquotaPercentual(f("aliquota_ipi"), 3), 0);
                rd.Imp(l, 129, AlinhaDireita(formata(QStringLiteral("###,##0.00"), f("valor_ipi").AsFloat()), 9), 0);
            }
        };
        // Ends a form that is not the last: asterisks fill the boxes for totals, carrier and
        // volumes, so amounts appear only on the final form. All this must precede Novapagina,
        // since it belongs to the page being left; the header after it belongs to the new one.
        auto quebra = [&] {
            for (int col : {24, 52, 72, 94, 114}) rd.Imp(41, col, QStringLiteral("******"), 0);
            for (int col : {24, 52, 94, 114}) rd.Imp(43, col, QStringLiteral("******"), 0);
            rd.Imp(46, 24, QStringLiteral("****************"), 0);
            rd.Imp(46, 109, QStringLiteral("***"), 0);
            rd.Imp(46, 114, QStringLiteral("********"), 0);
            rd.Imp(48, 24, QStringLiteral("****************"), 0);
            rd.Imp(48, 81, QStringLiteral("*******"), 0);
            rd.Imp(48, 114, QStringLiteral("*********"), 0);
            rd.Imp(50, 30, QStringLiteral("***"), 0);
            rd.Imp(50, 46, QStringLiteral("*****"), 0);
            rd.Imp(50, 64, QStringLiteral("DIVERSAS"), 0);
            rd.Imp(50, 102, QStringLiteral("*******"), 0);
            rd.Imp(50, 119, QStringLiteral("*******"), 0);
            rd.Imp(53, 78, postoFiscal, 0);
            rd.Imp(64, 124, textoDoNumero(numero), 0);
            rd.Novapagina();
            imprimeCabecalhoWendolar(rd, c, numero, propriedade.has_value(), false);
        };
        // The first form takes 19 items, on rows 19 to 37, with the subtotal on row 38. Later ones
        // take 18, since the carried amount uses row 19. An invoice of 45 items thus prints 19, 18
        // and 8, while one of 20 stays on one form.
        imprimeItensTransportados(rd, *itens, quantidade,
                                  {.linhaInicial = 18, .linhaContinua = 18, .capacidade = 19, .umaFolha = 20,
                                   .quebraAposUltimo = true, .colunaDe = 32, .colunaA = 32},
                                  linhaItem, quebra);

        const QString notas = c.FieldByName(QStringLiteral("observacoes_corpo")).AsString();
        rd.Imp(36, 33, notas.mid(0, 80), 0);
        rd.Imp(37, 33, notas.mid(80, 80), 0);
        rd.Imp(38, 33, notas.mid(160, 80).trimmed(), 0);
        // Amounts are padded on the left so that they align at their last digit: 15 characters
        // from column 24 end at column 38.
        rd.Imp(41, 24, AlinhaDireita(formataValor(v("base_icms")), 15), 0);
        rd.Imp(41, 41, AlinhaDireita(formataValor(v("imposto_icms")), 15), 0);
        rd.Imp(41, 72, QStringLiteral("0,00"), 0);
        rd.Imp(41, 94, QStringLiteral("0,00"), 0);
        rd.Imp(41, 105, AlinhaDireita(formataValor(v("total_produtos")), 21), 0);
        rd.Imp(43, 24, AlinhaDireita(formataValor(v("frete")), 15), 0);
        rd.Imp(43, 52, QStringLiteral("0,00"), 0);
        rd.Imp(43, 94, QStringLiteral("0,00"), 0);
        rd.Imp(43, 105, AlinhaDireita(formataValor(v("valor_total")), 21), 0);
        imprimeCelulas(rd, c,
                       {
                           {46, 24, "razao_social_transportadora"},
                           {46, 91, "tipo_frete"},
                           {46, 109, "uf_transportadora"},
                           {46, 114, "cgc_transportadora"},
                           {48, 24, "endereco_transportadora"},
                           {48, 81, "cidade_transportadora"},
                           {50, 30, "quantidade_volumes"},
                           {50, 46, "especie_volumes"},
                       });
        rd.Imp(50, 102, AlinhaDireita(formata(QStringLiteral("#,##0.000"), v("Peso_Bruto")), 9), 0);
        rd.Imp(50, 119, AlinhaDireita(formata(QStringLiteral("#,##0.000"), v("Peso_Liquido")), 9), 0);
        rd.Imp(53, 78, postoFiscal, 0);
        rd.Imp(64, 124, textoDoNumero(numero), 0);
        impressa = true;
        cabecalho->Next();
        // The page advances only if another header row follows, so no blank form comes out at the
        // end.
        if (!cabecalho->Eof()) rd.Novapagina();
    }
    cabecalho->Close();
    // No header row means no number was reserved either, so there is nothing to undo.
    if (!impressa) return avisaNadaAImprimir(AOwner, id, Participantes::Cliente);
    // Numbered only once the job reached the output.
    const bool entregue = rd.Fechar();
    job.concluido();
    // A reprint has no numeracao and stores nothing. If the output failed, the reserved number is
    // rolled back when the function returns, and the next print works it out again.
    if (entregue && numeracao) numeracao->confirma();
}

}  // namespace

// Item table without the IPI columns.
void ImprimeNotaEntradaWendolar(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) { imprimeWendolar(AOwner, RDprint, id, false); }

// Item table with the IPI rate and value, which the item query then also fetches.
void ImprimeNotaEntradaWendolarNovo(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) { imprimeWendolar(AOwner, RDprint, id, true); }
