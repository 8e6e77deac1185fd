/*
 * Checks whether the settings a bank slip is printed with are still those approved for its account
 * and charge type. VerificaHomologacaoBoleto loads the approval row into HomologacaoBoletoAtual
 * and joins the form's current settings into one '|' key. While the account is in approval the key
 * is stored as the new reference; afterwards it is compared with the stored one, position by
 * position. Differences go to a table under the database session id, from which
 * TF_Rel_DivergenciaHomologacao prints them. The record must be loaded before the writing
 * functions run, since they take their ids from it.
 */
#include "printing/slips/U_Rel_DivergenciaHomologacao.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/Dialogs.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"

#include <QBuffer>
#include <QImage>

#include <memory>

// The one record shared by the functions below. CarregaHomologacaoBoleto fills it from the
// database, VerificaHomologacaoBoleto adds the title and settles the version, and it is empty
// again once the check ends. Being global, it holds a single check at a time.
THomologacaoBoleto HomologacaoBoletoAtual;

namespace {

const QString kBaseHomologacao = QStringLiteral("Data_Base");
// This is SQL text pasted into the statements, not a bound value: the server evaluates it. Rows
// are therefore found again only from the same database session that wrote them.
const QString kSessao = QStringLiteral("SYS_CONTEXT('USERENV','SESSIONID')");

// Where a key value is read: three of the sources are datasets of the form, where a column name is
// needed, and the other three are texts the form has already prepared, where the column stays
// null.
enum class Origem { Selecao, ParametrosFinanceiro, Observacao, PostoAgencia, DadosAgencia, ParametrosVenda };

// The 53 values of the key, in order; the agency data stands for positions 47 to 52.
struct Valor {
    Origem origem;
    const char* coluna;
};

// The order is part of the stored format. Keys already saved are compared by position and kRotulos
// names the positions, so moving, adding or removing an entry makes saved keys of version 1 differ
// from new ones.
const Valor kValores[] = {
    {Origem::Selecao, "NUMERO_DOCUMENTO_BOLETO"},      {Origem::Selecao, "IMPRESSAO_VENCIMENTO_FAT"},
    {Origem::Selecao, "COMPLEMENTO_CEDENTE"},          {Origem::Selecao, "VALOR_MINIMO_BOLETO"},
    {Origem::Selecao, "NAO_EMITE_BOLETO_FATURAMENTO"}, {Origem::Selecao, "TAXA_ADICIONAL"},
    {Origem::Selecao, "PERCENTUAL_MORA_DIARIA"},       {Origem::Selecao, "LOCAL_PAGAMENTO"},
    {Origem::Selecao, "CARTEIRA"},                     {Origem::Selecao, "CARTEIRA_IMPRESSAO"},
    {Origem::Selecao, "ESPECIE_BOLETO"},               {Origem::Selecao, "NOME_CEDENTE"},
    {Origem::Selecao, "IMPRIME_ENDERECO_CEDENTE"},     {Origem::Selecao, "ENDERECO_CEDENTE"},
    {Origem::Selecao, "IMPRIME_SACADOR_AVALISTA"},     {Origem::Selecao, "USO_BANCO_COBRANCA"},
    {Origem::Selecao, "IMPRIME_DIGITO_VERIFICADOR"},   {Origem::Selecao, "NOSSO_NUMERO_REGRA_PADRAO"},
    {Origem::Selecao, "ACEITE_COBRANCA"},              {Origem::Selecao, "CODIGO_CEDENTE_FORMATADO"},
    {Origem::Selecao, "CODIGO_CEDENTE"},               {Origem::Selecao, "DIGITO_CEDENTE"},
    {Origem::Selecao, "CODIGO_EMPRESA_BANCO"},         {Origem::Selecao, "IDENTIFICACAO_EMPRESA_COBRANCA"},
    {Origem::Selecao, "SEQ_CONTA_CORRENTE_DEFAULT"},   {Origem::Selecao, "CONTA_CORRENTE_DEFAULT"},
    {Origem::Selecao, "DIGITO_CONTA_CORRENTE_DEFAULT"}, {Origem::Selecao, "TIPO_CONTA"},
    {Origem::Selecao, "MULTA"},                        {Origem::Selecao, "TIPO_IDENTIFICADOR_BOLETO"},
    {Origem::Selecao, "COBRANCA_REGISTRADA"},          {Origem::Selecao, "TIPO_COBRANCA_CARTEIRA"},
    {Origem::Selecao, "CIP"},                          {Origem::Selecao, "BOLETO_RESPONSABILIDADE"},
    {Origem::Selecao, "DIAS_PROTESTO"},                {Origem::Selecao, "CODIGO_CONVENIO_PAGAMENTO"},
    {Origem::Selecao, "LINHA_DIGITAVEL_RECIB_PAGADOR"}, {Origem::Selecao, "OPERACAO_DAYCOVAL"},
    {Origem::Selecao, "CODIGO_CEDENTE_DAYCOVAL"},      {Origem::Selecao, "DIGITO_CEDENTE_DAYCOVAL"},
    {Origem::Selecao, "NOME_BENEFICIARIO"},            {Origem::ParametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA"},
    {Origem::Observacao, nullptr},                     {Origem::PostoAgencia, nullptr},
    {Origem::Selecao, "SEQ_CONTA_CORRESPONDENTE"},     {Origem::Selecao, "BANCO_CORRESPONDENTE"},
    {Origem::DadosAgencia, nullptr},                   {Origem::ParametrosVenda, "DESCONTO_ABATIMENTO_BOLETO"},
    {Origem::Selecao, "NOSSO_NUMERO_INI"},             {Origem::Selecao, "NOSSO_NUMERO_FIM"},
    {Origem::Selecao, "PREFIXO_BOLETO"},               {Origem::Selecao, "QUANTIDADE_RESTA_MSG"},
    {Origem::Selecao, "FLAG_MENSAGEM"},
};
// 53 entries make 58 positions: 52 single values plus the six parts of the agency data. That text
// must bring its own five '|' separators for the later labels to line up.
static_assert(std::size(kValores) == 53);

// Labels follow key positions, not indexes of kValores. After the agency data the two drift apart
// by five: NOSSO_NUMERO_INI is the 49th entry but position 54, "Início Faixa".
const char* const kRotulos[58] = {
    "Número Documento", "Impressão Vencimento", "Complemento Cedente", "Valor Mínimo Boleto",
    "Não Imprimir/Enviar Boleto no Faturamento", "Taxa Adicional", "Mora Diária", "Local Pagamento", "Carteira",
    "Carteira Boleto", "Espécie Boleto", "Nome Cedente", "Imprime Endereço Cedente", "Endereço Cedente",
    "Imprime Sacador Avalista", "Uso Banco", "Imprime Dígito Verificador", "Seguir Regra Padrão para o Nosso Número",
    "Aceite", "Código Cedente Formatado", "Código Cedente", "Dígito Cedente", "Código Empresa Banco",
    "Identificação Empresa", "Sequencial Conta Corrente Default", "Conta Corrente Default",
    "Dígito Conta Corrente Default", "Tipo Conta", "Multa", "Tipo Identificador Boleto", "Cobrança Registrada",
    "Tipo Cobrança", "CIP", "Responsabilidade Boleto", "Dias Protesto", "Convênio Pagamento",
    "Imprime Linha Digitável no Recibo do Pagador", "Operação DAYCOVAL", "Código Cedente DAYCOVAL",
    "Dígito Cedente DAYCOVAL", "Nome Beneficiário", "Imprime Comprovante Entrega", "Observação", "Posto Agência",
    "Conta Correspondente", "Banco Correspondente", "Agencia Default", "Dígito Agência Default",
    "Agência Correspondente", "Dígito Agência Correspondente", "Conta Correspondente", "Dígito Conta Correspondente",
    "Desconto Abatimento Boleto", "Início Faixa", "Fim Faixa", "Prefixo/Código Convenio", "Quantidade para Aviso",
    "Exibir Aviso de Término da Faixa",
};

// An empty dataset gives an empty text instead of an error, so the value still takes its place in
// the key and the later positions do not shift.
QString textoDe(const db::Query& q, const char* coluna) {
    if (q.IsEmpty()) return {};
    return q.FieldByName(QLatin1String(coluna)).AsString();
}

// Runs one statement on a query of its own. The callback binds the parameters, so it is called
// after the SQL text is set and before execution. No transaction is opened here.
void executa(const QString& sql, const std::function<void(db::Query&)>& parametros = {}) {
    db::Query q;
    q.setDatabaseName(kBaseHomologacao);
    q.SQL().setText(sql);
    if (parametros) parametros(q);
    q.ExecSQL();
}

// Clears the record whatever way the check ends.
struct LimpaAoSair {
    ~LimpaAoSair() { LimpaHomologacaoBoleto(); }
};

}  // namespace

// Positions count from 1: 1 gives "Número Documento" and 58 the last label. Anything outside that
// range, such as 0 or 59, gives an empty text.
QString RotuloHomologacao(int Posicao) {
    return Posicao >= 1 && Posicao <= 58 ? QString::fromUtf8(kRotulos[Posicao - 1]) : QString();
}

// Assigning a fresh record resets all the fields together, so no id of an earlier slip can reach
// the next write.
void LimpaHomologacaoBoleto() { HomologacaoBoletoAtual = THomologacaoBoleto(); }

// Removes just the rows of the current session; other users' divergences in the same table stay.
void LimpaDivergenciaHomologacao() {
    executa(QStringLiteral("DELETE FROM palun_fin.divergencia_homologacao_boleto WHERE sessao = ") + kSessao);
}

// The rows outlive HomologacaoBoletoAtual, so this can be asked after VerificaHomologacaoBoleto
// has returned. COUNT yields one row even when nothing matches, which is why no empty check is
// needed.
bool ExisteDivergenciaHomologacao() {
    db::Query q;
    q.setDatabaseName(kBaseHomologacao);
    q.SQL().setText(QStringLiteral("SELECT COUNT(*) quantidade FROM palun_fin.divergencia_homologacao_boleto WHERE sessao = ") +
                    kSessao);
    q.Open();
    return q.FieldByName(QStringLiteral("QUANTIDADE")).AsInteger() > 0;
}

// Builds the key in the order of kValores, keeping empty values: "10", "" and "S" would become
// "10||S". A '|' inside a value counts as a separator when the key is split again, which is how
// the agency data fills several positions from one entry.
QString MontaChaveHomologacao(TF_eDocImpressaoBoleto& form) {
    QStringList valores;
    for (const Valor& v : kValores) {
        switch (v.origem) {
        case Origem::Selecao: valores << textoDe(form.Q_Impressao_Boleto_Laser, v.coluna); break;
        case Origem::ParametrosFinanceiro: valores << textoDe(form.Q_ParametrosFinanceiro, v.coluna); break;
        case Origem::ParametrosVenda: valores << textoDe(form.Q_Parametros, v.coluna); break;
        case Origem::Observacao: valores << form.V_ObservacaoBoleto; break;
        case Origem::PostoAgencia: valores << form.V_PostoAgencia; break;
        case Origem::DadosAgencia: valores << form.V_DadosAgenciaBoleto; break;
        }
    }
    return valores.join(QLatin1Char('|'));
}

// Looks up the approval row by charge type and account together. When it returns false the shared
// record is untouched. The title is not set here; the caller fills it in afterwards.
bool CarregaHomologacaoBoleto(double Especie, double Conta) {
    db::Query q;
    q.setDatabaseName(kBaseHomologacao);
    q.SQL().setText(QStringLiteral(
        "SELECT h.id_homologacao_boleto, h.homologado, h.chave_boleto, h.data_chave_boleto, h.usuario_chave_boleto,"
        "       h.versao_chave_boleto"
        "  FROM palun_fin.homologacao_boleto h"
        " WHERE h.id_especie_cobranca = :ID_ESPECIE_COBRANCA AND h.sequencial_conta_corrente = :SEQUENCIAL_CONTA_CORRENTE"));
    q.ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setAsFloat(Especie);
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setAsFloat(Conta);
    q.Open();
    // An id of 0 is treated like a missing row, because the later UPDATE finds its row by this id.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("ID_HOMOLOGACAO_BOLETO")).AsFloat() == 0) return false;
    THomologacaoBoleto& h = HomologacaoBoletoAtual;
    h.Id_homologacao_boleto = q.FieldByName(QStringLiteral("ID_HOMOLOGACAO_BOLETO")).AsFloat();
    h.Homologado = q.FieldByName(QStringLiteral("HOMOLOGADO")).AsString();
    h.Chave_boleto = q.FieldByName(QStringLiteral("CHAVE_BOLETO")).AsString();
    h.Data_chave_boleto = q.FieldByName(QStringLiteral("DATA_CHAVE_BOLETO")).AsString();
    h.Usuario_chave_boleto = q.FieldByName(QStringLiteral("USUARIO_CHAVE_BOLETO")).AsString();
    h.Versao_chave_boleto = q.FieldByName(QStringLiteral("VERSAO_CHAVE_BOLETO")).AsString();
    h.Id_especie_cobranca = Especie;
    h.sequencial_conta_corrente = Conta;
    return true;
}

// The check for one slip, run on the row the form's selection stands on. It ends without a message
// when there is no selection or no approval row. Otherwise it either stores the current key as the
// reference or compares it with the stored one, by the approval state.
void VerificaHomologacaoBoleto(TF_eDocImpressaoBoleto& form) {
    LimpaAoSair limpa;
    const db::Query& q = form.Q_Impressao_Boleto_Laser;
    LimpaHomologacaoBoleto();
    if (q.IsEmpty()) return;
    // The old divergences go before the approval is looked up, so an account without an approval
    // row does not keep showing those of the previous slip.
    LimpaDivergenciaHomologacao();
    // A correspondent account takes precedence over the default one. With correspondent 12 and
    // default 5 the approval of account 12 is used; with a null correspondent, that of account 5.
    const db::Field& correspondente = q.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
    const double conta = correspondente.IsNull() ? q.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).AsFloat()
                                                 : correspondente.AsFloat();
    const double especie = q.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).AsFloat();
    if (!CarregaHomologacaoBoleto(especie, conta)) return;
    THomologacaoBoleto& h = HomologacaoBoletoAtual;
    h.Sequencial_titulo_receber = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
    // A row without a version, or with version 0, is handled as version 1, and
    // GravaChaveHomologacao then stores that 1 in the table.
    if (h.Versao_chave_boleto.isEmpty() || h.Versao_chave_boleto == QLatin1String("0")) h.Versao_chave_boleto = QStringLiteral("1");
    // Only version 1 has a known key layout. For any other version the key stays empty, and
    // ComparaChaveHomologacao compares no fields.
    const QString chave = h.Versao_chave_boleto == QLatin1String("1") ? MontaChaveHomologacao(form) : QString();
    // An empty state or "0" means approval is still in progress. Each slip checked in that state
    // overwrites the reference key, so the one that counts after approval is that of the last slip
    // checked before it.
    if (h.Homologado.isEmpty() || h.Homologado == QLatin1String("0")) {
        // An empty key is stored as it is, without going through the cipher.
        GravaChaveHomologacao(chave.isEmpty() ? QString() : CifraTexto(QStringLiteral("E"), chave, QString()));
        ui::MessageBox(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"), QStringLiteral(".:: Advertência ::."),
                       ui::MB_OK | ui::MB_ICONWARNING);
    } else {
        ComparaChaveHomologacao(chave);
    }
}

// Stores the already ciphered key on the approval row and adds a history row for it. It depends on
// the shared record for the row id, account, charge type and title, so it must run before that
// record is cleared.
void GravaChaveHomologacao(const QString& ChaveCifrada) {
    const THomologacaoBoleto& h = HomologacaoBoletoAtual;
    // Time and user are read once and used in both statements, so the approval row and its history
    // row carry the same values.
    const core::TDateTime agora = DataHoraServidor();
    const QString usuario = UsuarioBanco();
    bool ok = false;
    // A version that is not a number is stored as 1, through the ok flag; "2" is stored as 2.
    const int versao = h.Versao_chave_boleto.toInt(&ok);
    // A null state becomes 0, which the check reads the same way, as in approval. Any state
    // already set is kept, so storing a key does not change the approval itself.
    executa(QStringLiteral("UPDATE palun_fin.homologacao_boleto SET chave_boleto = :CHAVE, data_chave_boleto = :DATA,"
                           "       usuario_chave_boleto = :USUARIO, versao_chave_boleto = :VERSAO,"
                           "       homologado = CASE WHEN homologado IS NULL THEN 0 ELSE homologado END"
                           " WHERE id_homologacao_boleto = :ID"),
            [&](db::Query& u) {
                u.ParamByName(QStringLiteral("CHAVE")).setAsString(ChaveCifrada);
                u.ParamByName(QStringLiteral("DATA")).setAsDateTime(agora);
                u.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario);
                u.ParamByName(QStringLiteral("VERSAO")).setAsInteger(ok ? versao : 1);
                u.ParamByName(QStringLiteral("ID")).setAsFloat(h.Id_homologacao_boleto);
            });
    // The history gains a row each time a key is stored, so several slips checked during approval
    // leave several rows, each with its title.
    executa(QStringLiteral("INSERT INTO palun_fin.historico_homologacao (id_historico_homologacao, sequencial_conta_corrente,"
                           "       id_especie_cobranca, tipo, sequencial_titulo_receber, usuario, data)"
                           " VALUES (palun_fin.sq_historico_homologacao.NEXTVAL, :CONTA, :ESPECIE, 'B', :TITULO, :USUARIO, :DATA)"),
            [&](db::Query& i) {
                i.ParamByName(QStringLiteral("CONTA")).setAsFloat(h.sequencial_conta_corrente);
                i.ParamByName(QStringLiteral("ESPECIE")).setAsFloat(h.Id_especie_cobranca);
                i.ParamByName(QStringLiteral("TITULO")).setAsFloat(h.Sequencial_titulo_receber);
                i.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario);
                i.ParamByName(QStringLiteral("DATA")).setAsDateTime(agora);
            });
}

// Compares the stored key with the current one, which arrives unciphered. The stored key is turned
// back to plain text first, because the comparison works on the separate values and has to report
// the old ones.
void ComparaChaveHomologacao(const QString& ChaveAtual) {
    const THomologacaoBoleto& h = HomologacaoBoletoAtual;
    QString guardada;
    // With no stored key there is nothing to decipher; the comparison below then runs against an
    // empty text.
    if (!h.Chave_boleto.isEmpty()) {
        try {
            guardada = CifraTexto(QStringLiteral("D"), h.Chave_boleto, QString());
        } catch (const core::EConvertError&) {
            // A stored key that does not unscramble cannot be compared: it counts as changed.
            GravaDivergenciaHomologacao(QStringLiteral("Chave"), QString(), QString());
            ui::MessageBox(QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!"),
                           QStringLiteral(".:: Erro ::."), ui::MB_OK | ui::MB_ICONERROR);
            // Without a readable old key the fields cannot be listed, so the single "Chave" row
            // stands for the whole difference.
            return;
        }
    }
    // The split must use the same '|' that MontaChaveHomologacao joins with. Other versions end
    // here with no divergence recorded.
    if (h.Versao_chave_boleto == QLatin1String("1"))
        ComparaCamposHomologacao(SeparaTexto(guardada, QStringLiteral("|")), SeparaTexto(ChaveAtual, QStringLiteral("|")));
}

// Writes one divergence row per position whose text differs. The comparison is exact, so a change
// in case or number format, such as "1" to "1,0", counts as a difference.
void ComparaCamposHomologacao(const QStringList& Antigo, const QStringList& Novo) {
    // With different sizes the positions no longer match, and a field-by-field comparison would
    // blame the wrong labels. One row is written instead, holding each size less one: lists of 58
    // and 57 parts are recorded as 57 and 56.
    if (Antigo.size() != Novo.size()) {
        GravaDivergenciaHomologacao(QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"),
                                    QString::number(Antigo.size() - 1), QString::number(Novo.size() - 1));
        ui::MessageBox(QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!"),
                       QStringLiteral(".:: Erro ::."), ui::MB_OK | ui::MB_ICONERROR);
        return;
    }
    // The list index starts at 0 and the labels at 1, hence i + 1: a difference at index 53 is
    // reported as position 54, "Início Faixa". The limit of 58 keeps the loop within the labels.
    for (int i = 0; i < 58 && i < Antigo.size(); ++i)
        if (Antigo[i] != Novo[i]) GravaDivergenciaHomologacao(RotuloHomologacao(i + 1), Antigo[i], Novo[i]);
}

// Adds one row for the report, tied to the current session. Account, charge type and title come
// from the shared record, so the call is valid only while a check is under way.
void GravaDivergenciaHomologacao(const QString& Campo, const QString& Antigo, const QString& Novo) {
    const THomologacaoBoleto& h = HomologacaoBoletoAtual;
    executa(QStringLiteral("INSERT INTO palun_fin.divergencia_homologacao_boleto (sessao, sequencial_conta_corrente,"
                           "       id_especie_cobranca, sequencial_titulo_receber, campo_alterado, valor_antigo, valor_novo)"
                           " VALUES (") +
                kSessao + QStringLiteral(", :CONTA, :ESPECIE, :TITULO, :CAMPO, :ANTIGO, :NOVO)"),
            [&](db::Query& i) {
                // The values are bound because settings such as the note or an address are free
                // text and may contain quotes.
                i.ParamByName(QStringLiteral("CONTA")).setAsFloat(h.sequencial_conta_corrente);
                i.ParamByName(QStringLiteral("ESPECIE")).setAsFloat(h.Id_especie_cobranca);
                i.ParamByName(QStringLiteral("TITULO")).setAsFloat(h.Sequencial_titulo_receber);
                i.ParamByName(QStringLiteral("CAMPO")).setAsString(Campo);
                i.ParamByName(QStringLiteral("ANTIGO")).setAsString(Antigo);
                i.ParamByName(QStringLiteral("NOVO")).setAsString(Novo);
            });
}

// ---- the report of the divergences

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(QWidget* owner)
    : TFilter(owner, QStringLiteral("F_Rel_DivergenciaHomologacao")) {
    setCaption(QStringLiteral("Divergências Homologação Boleto"));
    Q_DivergenciaHomologacaoBoleto.setDatabaseName(kBaseHomologacao);
    // Each divergence is completed with the names of company, bank, agency, account and charge
    // type. These are inner joins, so a divergence whose title or account is not found drops out
    // of the report. Company 3 is shown as "(03)" followed by its name.
    Q_DivergenciaHomologacaoBoleto.SQL().setText(
        QStringLiteral("SELECT d.sequencial_conta_corrente,"
                       "       ec.id_especie_cobranca || ' - ' || ec.descricao especie_cobranca_descricao,"
                       "       d.sequencial_titulo_receber,"
                       "       '(' || LPAD(e.codigo_empresa, 2, '0') || ') ' || e.razao_social razao_social,"
                       "       b.codigo_banco || ' - ' || b.nome banco_descricao,"
                       "       ag.numero_agencia || ' - ' || ag.nome agencia_descricao,"
                       "       cc.numero_conta || '-' || cc.digito_conta || ' - ' || cc.nome conta_descricao,"
                       "       d.campo_alterado, d.valor_antigo, d.valor_novo"
                       "  FROM palun_fin.divergencia_homologacao_boleto d"
                       "  JOIN palun_fin.conta_corrente cc ON cc.sequencial_conta_corrente = d.sequencial_conta_corrente"
                       "  JOIN palun_fin.titulo_receber t ON t.sequencial_titulo_receber = d.sequencial_titulo_receber"
                       "  JOIN palun_fis.empresa e ON e.codigo_empresa = t.codigo_empresa"
                       "  JOIN palun_fin.especie_cobranca ec ON ec.id_especie_cobranca = d.id_especie_cobranca"
                       "  JOIN palun_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia"
                       "  JOIN palun_fin.banco b ON b.codigo_banco = ag.codigo_banco"
                       " WHERE d.sessao = ") +
        kSessao + QStringLiteral(" ORDER BY d.campo_alterado"));
    // The layout refers to the query by pipeline and column names, so it can be built while the
    // query is still closed; Pr_ImprimeDivergenciaHomologacao opens it.
    MontaRelatorio();
}

// Builds the layout in code: a page header with the account's details and column titles, one
// detail line per changed field, and a footer. It runs once, from the constructor, and keeps
// pointers to the logo, title and user label, whose contents are set later.
void TF_Rel_DivergenciaHomologacao::MontaRelatorio() {
    using namespace report;
    Report& r = ppR_DivergenciaHomologacao;
    r.paper = Paper::letter();
    r.paper.margins = {6.35, 6.35, 6.35, 6.35};
    // The name given here and the one in dataPipeline must be the same: it is what ties the detail
    // band to the query.
    r.addPipeline(QStringLiteral("DS_DivergenciaHomologacaoBoleto"), Q_DivergenciaHomologacaoBoleto);
    r.dataPipeline = QStringLiteral("DS_DivergenciaHomologacaoBoleto");
    const double largura = r.paper.printableWidth();
    // Both helpers below share this counter, so component names carry a number that is not
    // repeated: the title takes 1 and is then renamed, "Empresa:" becomes ppLabel2 and its value
    // ppDBText3.
    int n = 0;
    auto rotulo = [&n](Band& b, const QString& texto, double x, double y, double w, bool negrito = false) -> Label& {
        Label& l = b.add<Label>(QStringLiteral("ppLabel%1").arg(++n), texto);
        l.left = x, l.top = y, l.width = w, l.height = 5;
        l.font.setPointSizeF(9);
        l.font.setBold(negrito);
        return l;
    };
    auto campo = [&n](Band& b, const char* coluna, double x, double y, double w) -> DBText& {
        DBText& t = b.add<DBText>(QStringLiteral("ppDBText%1").arg(++n), QLatin1String(coluna));
        t.left = x, t.top = y, t.width = w, t.height = 5;
        t.font.setPointSizeF(9);
        return t;
    };
    Band& cabecalho = r.band(BandKind::PageHeader);
    cabecalho.height = 52;
    ppLogoEmpresa = &cabecalho.add<Image>(QStringLiteral("ppLogoEmpresa"));
    ppLogoEmpresa->left = 0, ppLogoEmpresa->top = 0, ppLogoEmpresa->width = 35, ppLogoEmpresa->height = 15;
    // The title starts without text; Pr_ImprimeDivergenciaHomologacao sets it before the preview.
    ppLbl_TituRelatorio = &rotulo(cabecalho, {}, 40, 2, largura - 80, true);
    ppLbl_TituRelatorio->name = QStringLiteral("ppLbl_TituRelatorio");
    ppLbl_TituRelatorio->font.setPointSizeF(12);
    ppLbl_TituRelatorio->alignment = Qt::AlignHCenter | Qt::AlignTop;
    const struct {
        const char* caption;
        const char* coluna;
    } dados[] = {{"Empresa:", "RAZAO_SOCIAL"},        {"Banco:", "BANCO_DESCRICAO"},
                 {"Agência:", "AGENCIA_DESCRICAO"},   {"Conta Corrente:", "CONTA_DESCRICAO"},
                 {"Espécie Cobrança:", "ESPECIE_COBRANCA_DESCRICAO"}};
    // The five rows start at 18, 23.5, 29, 34.5 and 40. The last ends at 45, just above the column
    // titles at 46, so a sixth row would need those titles and the band height moved.
    double y = 18;
    for (const auto& d : dados) {
        rotulo(cabecalho, QString::fromUtf8(d.caption), 0, y, 38, true);
        campo(cabecalho, d.coluna, 38, y, largura - 38);
        y += 5.5;
    }
    rotulo(cabecalho, QStringLiteral("Campo Alterado"), 0, 46, 60, true);
    rotulo(cabecalho, QStringLiteral("Valor Antigo"), 62, 46, 70, true);
    rotulo(cabecalho, QStringLiteral("Valor Novo"), 134, 46, largura - 134, true);
    Line& linha = cabecalho.add<Line>(QStringLiteral("ppLine1"));
    linha.top = 51, linha.width = largura;

    Band& detalhe = r.band(BandKind::Detail);
    detalhe.height = 6;
    campo(detalhe, "CAMPO_ALTERADO", 0, 0.5, 60).wordWrap = true;
    // The old and new values use memo fields, since a setting such as the note can be long. Their
    // left edges, 62 and 134, match the column titles in the header; changing one means changing
    // the other.
    DBMemo& antigo = detalhe.add<DBMemo>(QStringLiteral("ppDBMemoAntigo"), QStringLiteral("VALOR_ANTIGO"));
    antigo.left = 62, antigo.top = 0.5, antigo.width = 70, antigo.height = 5;
    DBMemo& novo = detalhe.add<DBMemo>(QStringLiteral("ppDBMemoNovo"), QStringLiteral("VALOR_NOVO"));
    novo.left = 134, novo.top = 0.5, novo.width = largura - 134, novo.height = 5;
    for (DBMemo* m : {&antigo, &novo}) m->font.setPointSizeF(9);

    Band& rodape = r.band(BandKind::PageFooter);
    rodape.height = 8;
    Line& linhaRodape = rodape.add<Line>(QStringLiteral("ppLine2"));
    linhaRodape.width = largura;
    rotulo(rodape, QStringLiteral("Usuário:"), 0, 2, 16);
    // Left empty here, because the user is read at each printing and not when the form is created.
    ppabl_USUARIO = &rotulo(rodape, {}, 16, 2, 50);
    ppabl_USUARIO->name = QStringLiteral("ppabl_USUARIO");
    rotulo(rodape, QStringLiteral("Emissão:"), 70, 2, 16);
    auto& emissao = rodape.add<SystemVariable>(QStringLiteral("ppSystemVariable1"), SystemValue::PrintDateTime);
    emissao.displayFormat = QStringLiteral("dd/mm/yyyy h:nn");
    emissao.left = 86, emissao.top = 2, emissao.width = 40, emissao.height = 5;
    auto& pagina = rodape.add<SystemVariable>(QStringLiteral("ppSystemVariable2"), SystemValue::PageNumber);
    pagina.left = largura - 30, pagina.top = 2, pagina.width = 30, pagina.height = 5;
    pagina.alignment = Qt::AlignRight | Qt::AlignTop;
    // The handler captures this form, so the report must not be printed after the form is gone.
    r.BeforePrint = [this](Report&) { ppR_DivergenciaHomologacaoBeforePrint(); };
}

// Puts the company logo into the header when printing starts, and does so once per form however
// often the report is printed.
void TF_Rel_DivergenciaHomologacao::ppR_DivergenciaHomologacaoBeforePrint() {
    if (logoCarregado_ || !ppLogoEmpresa) return;
    // The flag is set before loading, so a missing logo is not looked for again at the next
    // printing; the image then stays blank.
    logoCarregado_ = true;
    const QImage logo = LogotipoEmpresa();
    if (logo.isNull()) return;
    // The picture is handed over as encoded bytes, so the image is first written as PNG into a
    // memory buffer. If encoding fails, the report prints without a logo.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (logo.save(&buffer, "PNG")) ppLogoEmpresa->setPicture(bytes);
}

// Shows this session's divergences in the preview. The check must have run earlier in the same
// session, since the query reads the rows it left.
void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao() {
    // Closes the query also when opening or previewing throws. The preview is declared later and
    // so destroyed first, which keeps the data open for as long as the preview exists.
    const auto fecha = core::onScopeExit([&q = Q_DivergenciaHomologacaoBoleto] { q.Close(); });
    // Closing first makes Open run the query again, so rows written since an earlier printing are
    // included.
    Q_DivergenciaHomologacaoBoleto.Close();
    Q_DivergenciaHomologacaoBoleto.Open();
    ppabl_USUARIO->caption = UsuarioBanco();
    ppLbl_TituRelatorio->caption = QStringLiteral("Divergências Homologação Boleto");
    ppR_DivergenciaHomologacao.device = report::Device::Screen;
    // The form is released through ui::Free, not delete, as the counterpart of ui::CreateForm, and
    // this also happens when Execute throws.
    std::unique_ptr<TF_Preview, void (*)(TF_Preview*)> preview(ui::CreateForm<TF_Preview>(this),
                                                               [](TF_Preview* f) { ui::Free(f); });
    preview->Execute(ppR_DivergenciaHomologacao);
}
