/*
 * Fills one bank slip at a time from the current row of Q_Impressao_Boleto_Laser and returns the
 * texts a caller keeps: place of payment, instruction lines and typeable line. AbreDadosEmpresa
 * must have opened the company and parameter queries before preencheBoleto reads them; the agency
 * and the slip text are looked up during the filling. The slip text passes through
 * SubstituiVariaveis, whose steps replace placeholders and also set two flags that later steps of
 * the filling consult. FormCreate loads the billing method and the interest setting on which many
 * of the branches turn.
 */
#include "printing/slips/U_EdocImpressaoBoleto.h"

#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/cobranca/Bancos.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/ui/StdControls.h"

#include <QDateTime>
#include <QRegularExpression>

// One flag for the whole process and not one per form: creating another form resets it for those
// already open.
bool AvisoEmailExibido = false;

namespace {

const QString kBase = QStringLiteral("Data_Base");

// Agency and account of the default account and of the correspondent one: each half of the
// union fills its own columns, the maximum takes the one that has them.
const QStringList kAgenciaBoleto{
    QStringLiteral("SELECT /*PRG# 9070*/ MAX(codigo_agencia) codigo_agencia, MAX(digito_agencia) digito_agencia,"),
    QStringLiteral("       MAX(numero_conta) numero_conta, MAX(digito_conta) digito_conta, MAX(prefixo_boleto) prefixo_boleto,"),
    QStringLiteral("       MAX(codigo_agencia_correspondente) codigo_agencia_correspondente,"),
    QStringLiteral("       MAX(digito_agencia_correspondente) digito_agencia_correspondente,"),
    QStringLiteral("       MAX(numero_conta_correspondente) numero_conta_correspondente,"),
    QStringLiteral("       MAX(digito_conta_correspondente) digito_conta_correspondente,"),
    QStringLiteral("       MAX(prefixo_boleto_correspondente) prefixo_boleto_correspondente, MAX(posto_agencia) posto_agencia"),
    QStringLiteral("  FROM (SELECT ag.numero_agencia codigo_agencia, ag.digito_agencia, cc.numero_conta, cc.digito_conta,"),
    QStringLiteral("               cc.prefixo_boleto, NULL codigo_agencia_correspondente, NULL digito_agencia_correspondente,"),
    QStringLiteral("               NULL numero_conta_correspondente, NULL digito_conta_correspondente,"),
    QStringLiteral("               NULL prefixo_boleto_correspondente, ag.posto_agencia"),
    QStringLiteral("          FROM palun_fin.conta_corrente cc"),
    QStringLiteral("          JOIN palun_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia"),
    QStringLiteral("         WHERE cc.sequencial_conta_corrente = :SEQ_CONTA_CORRENTE_DEFAULT"),
    QStringLiteral("        UNION ALL"),
    QStringLiteral("        SELECT NULL, NULL, NULL, NULL, NULL, ag.numero_agencia, ag.digito_agencia, cc.numero_conta,"),
    QStringLiteral("               cc.digito_conta, cc.prefixo_boleto, ag.posto_agencia"),
    QStringLiteral("          FROM palun_fin.conta_corrente cc"),
    QStringLiteral("          JOIN palun_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia"),
    QStringLiteral("         WHERE cc.sequencial_conta_corrente = :SEQ_CONTA_CORRESPONDENTE)"),
};

// The account's own slip text when it uses one, else the bank's.
const QStringList kObservacaoBanco{
    QStringLiteral("SELECT /*PRG# 9070*/"),
    QStringLiteral("       CASE WHEN cc.utiliza_observacao_boleto = 1 THEN cc.observacao_boleto ELSE b.observacao_boleto END"),
    QStringLiteral("         observacao_boleto,"),
    QStringLiteral("       CASE WHEN cc.utiliza_observacao_boleto = 1 THEN NVL(cc.gerar_obs_padrao_variaveis, 0) ELSE 0 END"),
    QStringLiteral("         gerar_obs_padrao_variaveis"),
    QStringLiteral("  FROM palun_fin.banco b"),
    QStringLiteral("  LEFT JOIN palun_fin.conta_corrente cc ON cc.sequencial_conta_corrente = :SEQUENCIAL_CONTA_CORRENTE"),
    QStringLiteral(" WHERE b.codigo_banco = :BANCO"),
};

// The parameter is the company after the mapping in AbreDadosEmpresa, which may differ from the
// one its caller passed.
const QStringList kDadosCedente{
    QStringLiteral("SELECT /*PRG# 9070*/ e.razao_social cedente, e.cgc, e.endereco, e.cep, e.bairro, e.cidade, e.uf"),
    QStringLiteral("  FROM palun_fis.empresa e"),
    QStringLiteral(" WHERE e.codigo_empresa = :EMPRESA"),
};

// A company without a row here is accepted: the slip then carries no DESCONTO_ABATIMENTO amount.
const QStringList kParametros{
    QStringLiteral("SELECT /*PRG# 9070*/ p.valor_minimo_boleto, p.taxa_adicional, p.desconto_abatimento_boleto"),
    QStringLiteral("  FROM palun_ven.parametros p"),
    QStringLiteral(" WHERE p.codigo_empresa = :CODIGO_EMPRESA"),
};

// Without a row for the company, the delivery receipt setting of the slip stays as Limpa left it.
const QStringList kParametrosFinanceiro{
    QStringLiteral("SELECT /*PRG# 9070*/ p.imprime_comprovante_entrega, p.caminho_imagens_cobrebemx"),
    QStringLiteral("  FROM palun_fin.parametros p"),
    QStringLiteral(" WHERE p.codigo_empresa = :CODIGO_EMPRESA"),
};

// No thousands separator, unlike kMascaraMilhar: the whole part of 1234.5 is written unbroken here
// and grouped there. Both masks keep two decimals.
const QString kMascaraSimples = QStringLiteral("####0.00");
const QString kMascaraMilhar = QStringLiteral(",0.00");

QString formata(const QString& mascara, double valor) { return core::FormatFloat(mascara, valor); }

// A code the bank wants zero-filled: the text as a number under the mask, the text itself when
// it is no number.
QString codigoFormatado(const QString& texto, const QString& mascara) {
    // With the mask "000000000", " 123 " becomes "000000123", while "12-3" and an empty text fail
    // the conversion and come back untouched.
    bool ok = false;
    const double n = texto.trimmed().toDouble(&ok);
    return ok ? formata(mascara, n) : texto;
}

QString primeiros(const QString& texto, int n) { return texto.left(n); }

}  // namespace

// The wallet a slip prints, by the wallet text of the collection, the bank and its registration.
QString CarteiraDoBoleto(const db::Query& q, const QString& metodo) {
    // The tests run from the most specific to the general and the first match wins. Bank 741 has a
    // fixed wallet, so it is settled before CARTEIRA_IMPRESSAO is looked at.
    const int banco = int(q.FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger());
    const int registrada = int(q.FieldByName(QStringLiteral("COBRANCA_REGISTRADA")).AsInteger());
    const db::Field& impressao = q.FieldByName(QStringLiteral("CARTEIRA_IMPRESSAO"));
    if (banco == 741) return QStringLiteral("19");
    // Without a printing wallet, the bank's own default applies. Bank 422 has one under METODO_H
    // only; under another method it falls through to CARTEIRA like the remaining banks.
    if (impressao.IsNull()) {
        if (banco == 453) return QStringLiteral("CS-46");
        if (banco == 422 && metodo == QLatin1String("METODO_H")) return QStringLiteral("02");
        if (banco == 399) return registrada == 1 ? QStringLiteral("CSB") : QStringLiteral("CNR");
        return q.FieldByName(QStringLiteral("CARTEIRA")).AsString();
    }
    // For bank 399 a filled CARTEIRA_IMPRESSAO is not enough: a collection type of 0 still prints
    // CSB or CNR by registration.
    if (banco == 399 && q.FieldByName(QStringLiteral("TIPO_COBRANCA_CARTEIRA")).AsInteger() == 0)
        return registrada == 1 ? QStringLiteral("CSB") : QStringLiteral("CNR");
    return impressao.AsString();
}

namespace {

// Line breaks go without a blank in their place; other control characters become blanks.
QString semControles(const QString& texto) {
    // "A.\r\nB." becomes "A.B.", which suits CortaLinhasInstrucao, as it cuts at full stops and
    // not at line breaks. A tab leaves one blank, so the words around it stay apart.
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
        r += c.unicode() < 0x20 || c.unicode() == 0x7f ? QLatin1Char(' ') : c;
    }
    return r;
}

// In this mask mm is the month. Qt's own parser wants MM for it, as in SubstituiDataProtesto, so
// the two masks can't be swapped.
QString dataTexto(const core::TDateTime& d) { return core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), d); }

}  // namespace

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(QWidget* owner) : TFilter(owner, QStringLiteral("F_eDocImpressaoBoleto")) {
    setCaption(QStringLiteral("Detalhe Nota Faturada"));
    B_OK->setVisible(false);
    B_OK->setEnabled(false);
    B_Cancela->setVisible(false);
    B_Cancela->setEnabled(false);
    b_Sair = CriaBotao(ToolBar1, QStringLiteral("b_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    b_Sair->OnClick = [this](QObject* s) { b_SairClick(s); };
    B_ImpressaoLaser = CriaBotao(ToolBar1, QStringLiteral("B_ImpressaoLaser"), QStringLiteral("&Impressão"), {});
    B_ImpressaoLaser->setVisible(false);
    B_ImpressaoLaser->OnClick = [this](QObject* s) { B_ImpressaoLaserClick(s); };

    for (db::Query* q : {&Q_Impressao_Boleto_Laser, &Q_Impressao_Boleto_Avulsa_Laser, &Q_AgenciaBoleto, &Q_Observacao_Banco,
                         &Q_DadosCedente, &Q_Parametros, &Q_ParametrosFinanceiro, &Q_Duplicata})
        q->setDatabaseName(kBase);
    Q_AgenciaBoleto.SQL().setLines(kAgenciaBoleto);
    Q_Observacao_Banco.SQL().setLines(kObservacaoBanco);
    Q_DadosCedente.SQL().setLines(kDadosCedente);
    Q_Parametros.SQL().setLines(kParametros);
    Q_ParametrosFinanceiro.SQL().setLines(kParametrosFinanceiro);

    MontaSelecoes();
    MontaDuplicata();

    // FormCreate copies the SQL text of the two slip queries, so their statements have to be in
    // place before the create event runs.
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
}

TF_eDocImpressaoBoleto::~TF_eDocImpressaoBoleto() = default;

void TF_eDocImpressaoBoleto::FormCreate(QObject*) {
    AvisoEmailExibido = false;
    Empresa = 0;
    ID_SERASA_PEFIN_ITEM = 0;
    Imprimir = 1;
    Faturamento = 0;
    // The statements are kept as they stand at creation, so that the starting text is still at
    // hand after a query's SQL has been changed.
    sql_boleto_laser = Q_Impressao_Boleto_Laser.SQL().Text();
    sql_boleto_avulso = Q_Impressao_Boleto_Avulsa_Laser.SQL().Text();
    consultas::Consulta q(QStringLiteral("SELECT /*PRG# 9070*/ calculo_faturamento FROM palun.config_palun"));
    q.Open();
    // An empty configuration gives an empty method. It equals none of the METODO_ names, so the
    // slip takes the branches for other methods.
    Metodo_Faturamento = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("CALCULO_FATURAMENTO")).AsString();
    q.Close();
    Calculo_Mora = core::VarToStr(BuscaConfiguracao(QStringLiteral("calculo_mora")));
    Calculo_Multa = core::VarToStr(BuscaConfiguracao(QStringLiteral("calculo_multa")));
}

void TF_eDocImpressaoBoleto::FormShow(QObject*) { ObservacaoDiasProtesto = 0; }

void TF_eDocImpressaoBoleto::b_SairClick(QObject*) { Close(); }

// Prepares what preencheBoleto reads about the company, and leaves the three queries open for it.
// CodigoEmpresa picks the parameters and EmpresaLocal the beneficiary, so the two may name
// different companies. Call it again whenever either changes, since preencheBoleto does not reopen
// these queries.
void TF_eDocImpressaoBoleto::AbreDadosEmpresa(const core::Variant& CodigoEmpresa, const core::Variant& EmpresaLocal) {
    for (db::Query* q : {&Q_ParametrosFinanceiro, &Q_Parametros}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(CodigoEmpresa);
        q->Open();
    }
    // Under billing method E companies 1 and 2 invoice as companies 3 and 4.
    core::Variant cedente = EmpresaLocal;
    // The Null test comes before the conversion to a number, so a Null company is never compared.
    if (Metodo_Faturamento == QLatin1String("METODO_E") && !core::VarIsNull(EmpresaLocal)) {
        const double e = core::VarToFloat(EmpresaLocal);
        if (e == 1) cedente = 3;
        if (e == 2) cedente = 4;
    }
    Q_DadosCedente.Close();
    // A Null company is bound as it is and finds no row, because a comparison with NULL is never
    // true in SQL.
    Q_DadosCedente.ParamByName(QStringLiteral("EMPRESA")).setValue(cedente);
    Q_DadosCedente.Open();
}

// Brings the guarantor's number to 14 digits, whatever punctuation or zero padding it came with.
// "012.345.678/0001-90" yields 15 digits, loses its leading zero and ends as "12345678000190".
// Padding never cuts, so a number with more than 14 significant digits stays longer.
QString TF_eDocImpressaoBoleto::FormataCNPJAvalista(const QString& Texto) {
    QString digitos;
    for (QChar c : Texto)
        if (c.isDigit()) digitos += c;
    // A text without digits gives fifteen zeros, one more than the padded result below.
    if (digitos.isEmpty()) return QStringLiteral("000000000000000");
    // The lookahead demands a character after the zeros, so at least one digit survives: "000"
    // shrinks to "0" and is then padded to fourteen zeros.
    digitos.remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
    return digitos.rightJustified(14, QLatin1Char('0'));
}

// Returns exactly eight lines, one per sentence, the unused ones empty. "A. B. C" gives "A.", "B."
// and six empty lines: a piece counts as a sentence only when a full stop closes it.
QStringList TF_eDocImpressaoBoleto::CortaLinhasInstrucao(const QString& Texto) {
    QString resto = semControles(Texto);
    QStringList linhas;
    bool acabou = false;
    for (int i = 0; i < 8; ++i) {
        // Once no full stop is left the remainder no longer changes, so acabou spares further
        // searches and the rest of the loop just adds empty lines.
        const qsizetype ponto = acabou ? -1 : resto.indexOf(QLatin1Char('.'));
        if (ponto < 0) {
            acabou = true;
            linhas << QString();
            continue;
        }
        // The stop stays with its sentence. Blanks are trimmed before the cut, so they don't use
        // up the 70 characters.
        linhas << resto.left(ponto + 1).trimmed().left(70);
        // The whole sentence is taken off, including what exceeded 70 characters; the excess does
        // not run on into the next line.
        resto.remove(0, ponto + 1);
    }
    return linhas;
}

// Fills gbBoleto from the title on which Q_Impressao_Boleto_Laser stands, so the query must be
// open and on a row. Modo separates direct printing, which returns no instruction lines, from
// filling that also keeps the agency data and the lines. With OpcaoValor 2 the amount is already
// updated, so discount, daily interest and the fine sentences are left out. The order matters: the
// slip text is replaced before the steps that read its flags, and the typeable line is asked for
// last.
TF_eDocImpressaoBoleto::TConteudoBoleto TF_eDocImpressaoBoleto::preencheBoleto(int OpcaoValor, TPreenchimento Modo) {
    const bool direta = Modo == TPreenchimento::ImpressaoDireta;
    const db::Query& q = Q_Impressao_Boleto_Laser;
    auto campo = [&q](const char* nome) -> const db::Field& { return q.FieldByName(QLatin1String(nome)); };
    auto texto = [&campo](const char* nome) { return campo(nome).AsString(); };
    auto numero = [&campo](const char* nome) { return campo(nome).AsFloat(); };
    auto inteiro = [&campo](const char* nome) { return int(campo(nome).AsInteger()); };
    // A Null date becomes an invalid QDate and not some day, so the slip can tell that there is
    // none.
    auto dataDe = [&campo](const char* nome) {
        const db::Field& f = campo(nome);
        return f.IsNull() ? QDate() : f.AsDateTime().toDate();
    };
    auto cedente = [this](const char* nome) { return Q_DadosCedente.FieldByName(QLatin1String(nome)).AsString(); };

    // One slip object serves the run: nothing of the previous title may reach this one's slip.
    cobranca::TgbTitulo& b = gbBoleto;
    b.Limpa();
    // A reference into the slip: whatever is written to conta below lands in gbBoleto itself.
    auto& conta = b.Cedente.ContaBancaria;
    const int banco = inteiro("CODIGO_BANCO");
    Codigo_Banco = texto("CODIGO_BANCO");
    Seq_Titulo = numero("SEQUENCIAL_TITULO_RECEBER");
    Banco_Correspondente = campo("BANCO_CORRESPONDENTE").Value();
    conta_correspondente = campo("SEQ_CONTA_CORRESPONDENTE").Value();
    const QString correspondente = core::VarToStr(Banco_Correspondente);
    const bool temCorrespondente = !core::VarIsNull(Banco_Correspondente);

    // The column wins, then the fixed sentence of bank 341. The last resort is CIDADE, the same
    // column that gives the payer's city further down.
    if (!campo("LOCAL_PAGAMENTO").IsNull())
        b.LocalPagamento = texto("LOCAL_PAGAMENTO");
    else if (banco == 341)
        b.LocalPagamento = QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ");
    else
        b.LocalPagamento = texto("CIDADE");

    b.Cedente.LinhaDigitavelRecibPagador = texto("LINHA_DIGITAVEL_RECIB_PAGADOR");
    b.DataVencimento = dataDe("DATA_VENCIMENTO");
    b.DataJuliana = texto("VENCIMENTO_JULIANO");
    b.Parcela = texto("PARCELA");
    b.TipoIdentificadorBoleto = texto("TIPO_IDENTIFICADOR_BOLETO");
    b.CobrancaRegistrada = inteiro("COBRANCA_REGISTRADA") != 0;

    // The check for bank 399 with unregistered collection, further down, tests this converted
    // code, while the other bank checks use banco.
    conta.Banco.Codigo = cobranca::CodigoBancoEmissor(Codigo_Banco);

    // The name on the collection account goes first and the company's name stands in when it is
    // empty. Bank 604 then replaces either one, except in direct printing.
    b.Cedente.Nome = texto("NOME_CEDENTE").isEmpty() ? cedente("CEDENTE") : texto("NOME_CEDENTE");
    if (banco == 604 && !direta) b.Cedente.Nome = texto("NOME_BENEFICIARIO");
    // When the flag is off the text stays blank, which is one of the two conditions for falling
    // back on the company's address below.
    if (inteiro("IMPRIME_ENDERECO_CEDENTE") == 1) b.Cedente.EnderecoCedente = texto("ENDERECO_CEDENTE");
    b.Cedente.IdentificacaoEmpresa = texto("IDENTIFICACAO_EMPRESA_COBRANCA");
    b.Cedente.CodigoEmpresaBanco = texto("CODIGO_EMPRESA_BANCO");

    const QString codigoCedente = texto("CODIGO_CEDENTE");
    // Direct printing uses the general columns and nine digits for every bank, so it has to be
    // tested before the bank exceptions.
    if (direta) {
        b.Cedente.CodigoCedente = codigoFormatado(codigoCedente, QStringLiteral("000000000"));
        b.Cedente.DigitoCodigoCedente = texto("DIGITO_CEDENTE");
        b.Cedente.CodigoConvenio = texto("CODIGO_EMPRESA_BANCO");
    } else if (banco == 707) {
        // Bank 707 takes all three values, code, check digit and agreement, from its own columns.
        // Mixing one of them with the general columns would pair a code with another code's digit.
        b.Cedente.CodigoCedente = formata(QStringLiteral("000000000"), numero("CODIGO_CEDENTE_DAYCOVAL"));
        b.Cedente.DigitoCodigoCedente = texto("DIGITO_CEDENTE_DAYCOVAL");
        b.Cedente.CodigoConvenio = texto("OPERACAO_DAYCOVAL");
    } else {
        // Bank 33 has two code lengths. "12345" is padded to seven digits as "0012345", while the
        // eight digits of "12345678" take the usual nine as "012345678". The length is that of the
        // stored text, so blanks and leading zeros in it count.
        const bool santander7 = banco == 33 && codigoCedente.size() <= 7;
        b.Cedente.CodigoCedente =
            codigoFormatado(codigoCedente, santander7 ? QStringLiteral("0000000") : QStringLiteral("000000000"));
        b.Cedente.DigitoCodigoCedente = texto("DIGITO_CEDENTE");
        // Bank 224 borrows only the agreement from the operation column; its code and digit are
        // the general ones.
        b.Cedente.CodigoConvenio = banco == 224 ? texto("OPERACAO_DAYCOVAL") : texto("CODIGO_EMPRESA_BANCO");
    }
    // Only a code stored with exactly seven characters counts, and only for bank 104. Direct
    // printing leaves the flag as Limpa set it.
    if (!direta) b.Cedente.Cedente7posicoes = banco == 104 && codigoCedente.size() == 7;

    conta.NumeroConta = texto("CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = texto("DIGITO_CONTA_CORRENTE_DEFAULT");
    conta.TipoConta = texto("TIPO_CONTA");
    conta.BancoCorrespondente = correspondente;
    conta.UsoBanco = texto("USO_BANCO_COBRANCA");
    conta.ImprimirDigitoBoleto = inteiro("IMPRIME_DIGITO_VERIFICADOR") != 0;
    conta.CIP = texto("CIP");
    conta.NossoNumeroRegraPadrao = inteiro("NOSSO_NUMERO_REGRA_PADRAO") != 0;
    // A Null responsibility counts as "B"; an empty or other value is passed on as read.
    conta.BoletoResponsabilidade = campo("BOLETO_RESPONSABILIDADE").IsNull() ? QStringLiteral("B") : texto("BOLETO_RESPONSABILIDADE");
    b.AceiteDocumento = texto("ACEITE_COBRANCA") == QLatin1String("S") ? cobranca::adSim : cobranca::adNao;

    // Has to follow the choice of beneficiary code above, because it overwrites the agreement set
    // there for these two banks.
    if ((banco == 246 || banco == 643) && !direta) b.Cedente.CodigoConvenio = texto("CODIGO_CONVENIO_PAGAMENTO");
    if (banco == 453) {
        // The positions count from zero: "00001212345678" gives contract type "12", number
        // "1234567" and digit "8". A shorter text raises no error; the parts beyond its end come
        // out short or empty.
        const QString id = texto("IDENTIFICACAO_EMPRESA_COBRANCA");
        conta.TipoContrato = id.mid(4, 2);
        conta.NumeroContrato = id.mid(6, 7);
        conta.DigitoContrato = id.mid(13, 1);
    }
    // The beneficiary's CNPJ is printed on every slip; the correspondent's slips also carry its name and address.
    b.Cedente.NumeroCPFCGC = FormataDigitos15(cedente("CGC"));
    if (correspondente == QLatin1String("320")) {
        b.Cedente.RazaoSocial = cedente("CEDENTE");
        b.Cedente.Endereco.Rua = cedente("ENDERECO");
        b.Cedente.Endereco.CEP = cedente("CEP");
        b.Cedente.Endereco.Bairro = cedente("BAIRRO");
        b.Cedente.Endereco.Cidade = cedente("CIDADE");
        b.Cedente.Endereco.Estado = cedente("UF");
    }
    // Comes after the correspondent's address, so for this case the account's own street replaces
    // the company's. It is taken even when IMPRIME_ENDERECO_CEDENTE is off.
    if (conta.Banco.Codigo == QLatin1String("399") && inteiro("COBRANCA_REGISTRADA") == 0) {
        b.Cedente.Endereco.Rua = texto("ENDERECO_CEDENTE");
        b.Cedente.Endereco.Complemento = texto("COMPLEMENTO_CEDENTE");
    }
    // A slip shows its beneficiary's address: the company's when the account gives none.
    if (b.Cedente.EnderecoCedente.trimmed().isEmpty() && b.Cedente.Endereco.Rua.trimmed().isEmpty()) {
        // Decided after all the steps that can set an address, so whatever they filled is kept. A
        // text made only of blanks counts as no address.
        b.Cedente.Endereco.Rua = cedente("ENDERECO");
        b.Cedente.Endereco.CEP = cedente("CEP");
        b.Cedente.Endereco.Bairro = cedente("BAIRRO");
        b.Cedente.Endereco.Cidade = cedente("CIDADE");
        b.Cedente.Endereco.Estado = cedente("UF");
    }

    // The statement is a MAX without grouping, so it gives one row even when neither account
    // exists. The fields can be read without an IsEmpty test and are then Null.
    Q_AgenciaBoleto.Close();
    Q_AgenciaBoleto.ParamByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).setValue(campo("SEQ_CONTA_CORRENTE_DEFAULT").Value());
    Q_AgenciaBoleto.ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).setValue(conta_correspondente);
    Q_AgenciaBoleto.Open();
    auto agencia = [this](const char* nome) { return Q_AgenciaBoleto.FieldByName(QLatin1String(nome)).AsString(); };
    conta.CodigoAgencia = agencia("CODIGO_AGENCIA");
    conta.DigitoAgencia = agencia("DIGITO_AGENCIA");
    conta.CodigoAgenciaCorrespondente = agencia("CODIGO_AGENCIA_CORRESPONDENTE");
    conta.DigitoAgenciaCorrespondente = agencia("DIGITO_AGENCIA_CORRESPONDENTE");
    conta.NumeroContaCorrespondente = agencia("NUMERO_CONTA_CORRESPONDENTE");
    conta.DigitoContaCorrespondente = agencia("DIGITO_CONTA_CORRESPONDENTE");
    conta.PostoAgencia = agencia("POSTO_AGENCIA");
    // Six values in a fixed order, each keeping its place when empty: agency 1234 with digit 5 and
    // no correspondent gives "1234|5||||". A reader can therefore split by position. Direct
    // printing leaves the values of the last stored slip alone.
    if (!direta) {
        V_PostoAgencia = conta.PostoAgencia;
        V_DadosAgenciaBoleto = QStringList{conta.CodigoAgencia, conta.DigitoAgencia, conta.CodigoAgenciaCorrespondente,
                                           conta.DigitoAgenciaCorrespondente, conta.NumeroContaCorrespondente,
                                           conta.DigitoContaCorrespondente}
                                   .join(QLatin1Char('|'));
    }
    Q_AgenciaBoleto.Close();

    b.DataDocumento = dataDe("DATA_EMISSAO");
    b.NumeroDocumento = NomeArquivoValido(texto("NUMERO_TITULO"));
    b.DataProcessamento = QDateTime::currentDateTime();
    // NumeroBoletoTitulo is read as it stands, so the caller must have set it for this very title
    // before the call.
    b.NossoNumero = NumeroBoletoTitulo;
    b.Carteira = CarteiraDoBoleto(q, Metodo_Faturamento);
    b.ValorDocumento = cobranca::MoedaDe(numero("VALOR"));

    // Under these three methods VALOR_DESCONTO is printed as an abatement instead of a discount.
    const bool abatimentoMetodo = Metodo_Faturamento == QLatin1String("METODO_C") ||
                                  Metodo_Faturamento == QLatin1String("METODO_H") ||
                                  Metodo_Faturamento == QLatin1String("METODO_E");
    // With OpcaoValor 2 these fields keep the state Limpa gave them, as the updated amount already
    // includes interest and deductions.
    if (OpcaoValor != 2) {
        if (!abatimentoMetodo) {
            b.DataDesconto = dataDe("DATA_DESCONTO");
            b.ValorDesconto = cobranca::MoedaDe(numero("VALOR_DESCONTO"));
        } else {
            // Fills the abatement and leaves the discount fields untouched, so the same money is
            // not deducted twice. Only METODO_E gives the abatement a date.
            b.ValorAbatimento = cobranca::MoedaDe(numero("VALOR_DESCONTO"));
            if (Metodo_Faturamento == QLatin1String("METODO_E")) b.DataAbatimento = dataDe("DATA_DESCONTO");
        }
        // This depends on Calculo_Mora and not on the billing method. Under its METODO_C the
        // column is a percentage of the title: 500.00 at 0.2 gives 1.00 per day. Otherwise the
        // column is already an amount.
        b.ValorMoraJuros = cobranca::MoedaDe(Calculo_Mora != QLatin1String("METODO_C")
                                                 ? numero("MORA_DIARIA")
                                                 : numero("VALOR") * numero("MORA_DIARIA") / 100);
    }

    // The bank's or the account's slip text, its placeholders replaced. The two flags are this
    // title's: a title without text must not inherit the previous title's.
    ObservacaoValorAbatimento = 0;
    // SubstituiDiasProtesto resets this too, but it runs only when there is a slip text.
    ObservacaoDiasProtesto = 0;
    b.GeraObsevacaoPadraoVariaveis = 0;
    b.Instrucoes.clear();
    Q_Observacao_Banco.Close();
    // With a correspondent the text comes from that bank. The account bound below is still the
    // default one, and its own text, when in use, goes before either bank's.
    Q_Observacao_Banco.ParamByName(QStringLiteral("BANCO")).setValue(temCorrespondente ? Banco_Correspondente
                                                                                        : campo("CODIGO_BANCO").Value());
    Q_Observacao_Banco.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setValue(campo("SEQ_CONTA_CORRENTE_DEFAULT").Value());
    Q_Observacao_Banco.Open();
    // A reference into the open query: it must not be used after the Close below, which is why the
    // raw text is copied to V_ObservacaoBoleto first.
    const db::Field& observacao = Q_Observacao_Banco.FieldByName(QStringLiteral("OBSERVACAO_BOLETO"));
    const bool comObservacao = !Q_Observacao_Banco.IsEmpty() && !observacao.IsNull();
    QString observacaoSubstituida;
    if (comObservacao) {
        // A line of two blanks sets the text apart on the slip; the slips of correspondent 320
        // start directly with the text.
        if (correspondente != QLatin1String("320")) b.Instrucoes << QStringLiteral("  ");
        // Must be read before the replacement, which needs it: with 1 some placeholders become
        // whole sentences instead of bare values.
        b.GeraObsevacaoPadraoVariaveis = int(Q_Observacao_Banco.FieldByName(QStringLiteral("GERAR_OBS_PADRAO_VARIAVEIS")).AsInteger());
        // Besides the text, this call settles ObservacaoValorAbatimento and ObservacaoDiasProtesto
        // for this title. It therefore has to run before the abatement below is decided.
        observacaoSubstituida = SubstituiVariaveis(observacao.AsString(), Seq_Titulo, b.GeraObsevacaoPadraoVariaveis, OpcaoValor);
        b.Instrucoes << observacaoSubstituida;
    }
    // The text is kept with its placeholders still in it; the replaced one lives only in the slip
    // and in the result.
    V_ObservacaoBoleto = Q_Observacao_Banco.IsEmpty() ? QString() : observacao.AsString();
    Q_Observacao_Banco.Close();

    const QString especie = texto("ESPECIE_BOLETO").trimmed();
    // Another kind leaves what Limpa set. The method branches below may still overwrite the choice
    // with edFatura.
    if (especie == QLatin1String("DM")) b.EspecieDocumento = cobranca::edDuplicataMercantil;
    if (especie == QLatin1String("DMI")) b.EspecieDocumento = cobranca::edDuplicataMercantialIndicacao;

    const double valor = numero("VALOR");
    const QString multa = core::FloatToStr(numero("MULTA"));
    // Direct printing for this company gets no extra lines, yet it stays in this branch and so
    // skips the others as well.
    if (Metodo_Faturamento == QLatin1String("METODO_B") && inteiro("EMPRESA_LOCAL") == 1) {
        if (!direta) {
        b.Instrucoes << QStringLiteral("  ");
        // The limit is exclusive: a title of exactly 300.00 gets 20 days, one of 300.01 gets 5.
        b.Instrucoes << (valor > 300 ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                                     : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
        b.Instrucoes << QStringLiteral("  ") << QStringLiteral("C.N.P.J./CEDENTE - ") + cedente("CGC") << QStringLiteral("  ");
        if (!comObservacao) b.Instrucoes << QStringLiteral("  ") << QStringLiteral("  ");
        b.Instrucoes << QStringLiteral("(") + texto("CODIGO_CLIENTE_REPRESENTANTE") + QStringLiteral(") (NF: ") +
                            core::FloatToStr(numero("NOTA_SAIDA")) + QStringLiteral(")");
        }
    } else if (Metodo_Faturamento != QLatin1String("METODO_E") || comObservacao) {
        // This branch takes every other method, and METODO_E when a slip text exists, but only
        // METODO_H with bank 107 adds something here. What follows it is thus for METODO_E without
        // a slip text.
        if (Metodo_Faturamento == QLatin1String("METODO_H") && banco == 107) {
            b.EspecieDocumento = cobranca::edFatura;
            if (OpcaoValor != 2)
                b.Instrucoes << QStringLiteral("Após o vencimento cobrar R$") + formata(kMascaraMilhar, valor * numero("MULTA")) +
                                    QStringLiteral(" diários, referentes a mora.");
            b.Instrucoes << QStringLiteral("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
        }
    } else if (banco == 453) {
        // Replaces the kind taken from ESPECIE_BOLETO, whatever it was.
        b.EspecieDocumento = cobranca::edFatura;
        if (OpcaoValor != 2) b.Instrucoes << QStringLiteral("Apos o vencimento cobrar ") + multa + QStringLiteral("%");
        b.Instrucoes << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
    } else if (correspondente != QLatin1String("320")) {
        b.EspecieDocumento = cobranca::edFatura;
        // Bank 1 gets the kind above but none of these sentences.
        if (banco != 1) {
            if (OpcaoValor != 2) b.Instrucoes << QStringLiteral("Apos o vencimento cobrar ") + multa + QStringLiteral("%");
            if (direta) b.Instrucoes << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
            b.Instrucoes << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
            if (ObservacaoDiasProtesto == 0) b.Instrucoes << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
        }
    }
    if (OpcaoValor == 2) {
        // Comes after the other instructions, so it closes the list on the slip. When a slip text
        // exists, the returned lines are cut from that text alone and don't include these two
        // sentences.
        b.Instrucoes << QStringLiteral("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
        b.Instrucoes << QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
    }

    b.Sacado.Nome = texto("NOME_CLIENTE");
    // A person's number is passed on as stored; any other inscription type is treated as a
    // company, and its number goes through FormataDigitos15.
    if (texto("TIPO_INSCRICAO") == QLatin1String("F")) {
        b.Sacado.TipoInscricao = cobranca::tiPessoaFisica;
        b.Sacado.NumeroCPFCGC = texto("CNPJ_CLIENTE");
    } else {
        b.Sacado.TipoInscricao = cobranca::tiPessoaJuridica;
        b.Sacado.NumeroCPFCGC = FormataDigitos15(texto("CNPJ_CLIENTE"));
    }
    b.Sacado.Endereco.Rua = texto("ENDERECO");
    b.Sacado.Endereco.CEP = texto("CEP");
    b.Sacado.Endereco.Bairro = texto("BAIRRO");
    b.Sacado.Endereco.Cidade = texto("CIDADE");
    b.Sacado.Endereco.Estado = texto("UF");

    // A company without parameters counts as one that does not print the abatement.
    const bool abatimentoNoBoleto =
        !Q_Parametros.IsEmpty() && Q_Parametros.FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO")).AsInteger() == 1;
    // The amount is also zero when the slip text held <valor abatimento>, since the text then
    // states it and the slip would show it twice.
    b.ValorDescontoAbatimento = !abatimentoNoBoleto || ObservacaoValorAbatimento ? cobranca::MoedaDe(0)
                                                                                 : cobranca::MoedaDe(numero("DESCONTO_ABATIMENTO"));

    // A correspondent bank brings in the guarantor even when the account's own flag is off.
    if (temCorrespondente || inteiro("IMPRIME_SACADOR_AVALISTA") == 1) {
        b.SacadoAvalista.Nome = texto("SACADOR_AVALISTA");
        b.SacadoAvalista.NumeroCPFCGC = FormataCNPJAvalista(texto("SACADOR_AVALISTA_CNPJ"));
    }
    if (!Q_ParametrosFinanceiro.IsEmpty())
        b.ImprimeComprovanteEntrega =
            Q_ParametrosFinanceiro.FieldByName(QStringLiteral("IMPRIME_COMPROVANTE_ENTREGA")).AsInteger() == 1 ? cobranca::aSim
                                                                                                                : cobranca::aNao;

    TConteudoBoleto r;
    r.LocalPagamento = primeiros(b.LocalPagamento, 70);
    if (direta) {
        // Nothing is stored: no instruction lines.
    } else if (!observacaoSubstituida.trimmed().isEmpty()) {
        // The slip text alone supplies the lines here. Instructions added by the method branches
        // stay in the slip and are not returned.
        r.LinhasInstrucao = CortaLinhasInstrucao(observacaoSubstituida);
    } else {
        // value(i) gives an empty text past the end of the list, so eight lines come back however
        // few instructions there are.
        for (int i = 0; i < 8; ++i) r.LinhasInstrucao << primeiros(b.Instrucoes.value(i), 70);
    }
    // Asked for last, because a typeable line encodes the bank, the due date, the amount and the
    // bank's own fields, all of which must be in the slip by now.
    r.LinhaDigitavel = b.CodigoBarra.LinhaDigitavel();
    return r;
}

// ---- placeholders of the slip text

namespace {

// One lookup of the title's invoice, order or customer; Null when there is no row.
core::Variant consultaTitulo(const QString& sql, double titulo) {
    // Only the first column of the first row counts. The value is taken before the query closes.
    consultas::Consulta q(sql);
    q.ParamByName(QStringLiteral("sequencial_titulo_receber")).setAsFloat(titulo);
    q.Open();
    const core::Variant v = q.IsEmpty() ? core::Variant() : q.Fields(0).Value();
    q.Close();
    return v;
}

// A step that fails leaves the text as it was.
template <class F>
QString passo(const QString& texto, F&& f) {
    // The caller's text is returned whole, so a step that fails halfway leaves no partial
    // replacement. What the callers set before calling, such as the two flags, stays set.
    try {
        return f();
    } catch (const std::exception&) {
        return texto;
    }
}

}  // namespace

// Serves the placeholders with one value and one query. The lookup runs even when the mark is not
// in the text, and a failing query leaves the mark visible in the slip text.
QString TF_eDocImpressaoBoleto::substituiConsulta(const QString& Texto, const QString& Marca, const QString& Sql,
                                                  double SequencialTitulo) {
    return passo(Texto, [&] { return QString(Texto).replace(Marca, core::VarToStr(consultaTitulo(Sql, SequencialTitulo))); });
}

// Replaces several marks from columns of the current title as a single step: if one column can't
// be read, none of the marks given is replaced.
QString TF_eDocImpressaoBoleto::substituiValores(const QString& Texto,
                                                 std::initializer_list<std::pair<const char*, const char*>> marcas) {
    return passo(Texto, [&] {
        QString r = Texto;
        for (const auto& [marca, coluna] : marcas) {
            const double v = Q_Impressao_Boleto_Laser.FieldByName(QLatin1String(coluna)).AsFloat();
            r.replace(QString::fromLatin1(marca), formata(kMascaraSimples, v));
        }
        return r;
    });
}

// The invoice is reached through the table that relates titles to documents. The inner join means
// that a title without an invoice yields no row.
QString TF_eDocImpressaoBoleto::SubstituiNumeroNota(const QString& Texto, double SequencialTitulo) {
    return substituiConsulta(Texto, QStringLiteral("<numero nota>"),
                             QStringLiteral("SELECT /*PRG# 9070*/ nvl(ns.nota_saida,'')nota_saida"
                                            "  FROM palun_fin.relacionamento_titulo_receber rt"
                                            "  JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida"
                                            " WHERE rt.sequencial_titulo_receber = :sequencial_titulo_receber"),
                             SequencialTitulo);
}

// Works as SubstituiNumeroNota does, but follows the order's key in the same relation table.
QString TF_eDocImpressaoBoleto::SubstituiNumeroPedido(const QString& Texto, double SequencialTitulo) {
    return substituiConsulta(Texto, QStringLiteral("<numero pedido>"),
                             QStringLiteral("SELECT /*PRG# 9070*/ nvl(ped.numero_pedido,'')numero_pedido"
                                            "  FROM palun_fin.relacionamento_titulo_receber rt"
                                            "  JOIN palun_ven.pedido ped ON ped.sequencial_pedido = rt.sequencial_pedido"
                                            " WHERE rt.sequencial_titulo_receber = :sequencial_titulo_receber"),
                             SequencialTitulo);
}

// One query serves both marks, which is why this doesn't go through substituiConsulta. Without a
// row both marks are replaced by nothing and do not remain in the text.
QString TF_eDocImpressaoBoleto::SubstituiCodigoCliente(const QString& Texto, double SequencialTitulo) {
    return passo(Texto, [&] {
        consultas::Consulta q(QStringLiteral(
            "SELECT /*PRG# 9070*/ nvl(tr.codigo_cliente,'')codigo_cliente, nvl(tr.codigo_representante,'')codigo_representante"
            "  FROM palun_fin.titulo_receber tr WHERE tr.sequencial_titulo_receber = :sequencial_titulo_receber"));
        q.ParamByName(QStringLiteral("sequencial_titulo_receber")).setAsFloat(SequencialTitulo);
        q.Open();
        const bool vazio = q.IsEmpty();
        const QString cliente = vazio ? QString() : q.Fields(0).AsString();
        const QString agente = vazio ? QString() : q.Fields(1).AsString();
        return QString(Texto)
            .replace(QStringLiteral("<codigo cliente>"), cliente)
            .replace(QStringLiteral("<codigo agente>"), agente);
    });
}

// With GerarObsPadrao other than 1 the mark becomes the bare amount, even a zero. With 1 it
// becomes a whole sentence, but only for an amount above zero and OpcaoValor 0; otherwise it
// disappears.
QString TF_eDocImpressaoBoleto::SubstituiValorAbatimento(const QString& Texto, int GerarObsPadrao, int OpcaoValor) {
    ObservacaoValorAbatimento = 0;
    const QString marca = QStringLiteral("<valor abatimento>");
    // The flag follows the mark's presence in the text and not the outcome, so it is set even when
    // the sentence turns out empty or the column can't be read.
    if (Texto.contains(marca)) ObservacaoValorAbatimento = 1;
    return passo(Texto, [&] {
        const double valor = Q_Impressao_Boleto_Laser.FieldByName(QStringLiteral("DESCONTO_ABATIMENTO")).AsFloat();
        QString por;
        if (GerarObsPadrao != 1)
            por = formata(kMascaraMilhar, valor);
        else if (valor > 0 && OpcaoValor == 0)
            por = QStringLiteral(" Conceder Abatimento de R$") + formata(kMascaraMilhar, valor) +
                  QStringLiteral(" sobre o Valor do Título");
        return QString(Texto).replace(marca, por);
    });
}

// The spelling with an underscore is a mark of its own. SubstituiMulta handles the one with a
// blank, from the same column.
QString TF_eDocImpressaoBoleto::SubstituiValorMulta(const QString& Texto) {
    return substituiValores(Texto, {{"<valor_multa>", "VALOR_MULTA"}});
}

// Follows the pattern of SubstituiValorAbatimento: for 5 days the mark becomes "5", or the full
// sentence with GerarObsPadrao 1. With 1 and no days it disappears.
QString TF_eDocImpressaoBoleto::SubstituiDiasProtesto(const QString& Texto, int GerarObsPadrao) {
    ObservacaoDiasProtesto = 0;
    const QString marca = QStringLiteral("<dias protesto>");
    // Set from the incoming text, so this has to come before the replacement removes the mark.
    if (Texto.contains(marca)) ObservacaoDiasProtesto = 1;
    return passo(Texto, [&] {
        const double dias = Q_Impressao_Boleto_Laser.FieldByName(QStringLiteral("DIAS_PROTESTO")).AsFloat();
        QString por;
        if (GerarObsPadrao != 1)
            por = core::FloatToStr(dias);
        else if (dias > 0)
            por = QStringLiteral("Sujeito a Protesto após ") + core::FloatToStr(dias) + QStringLiteral(" dias do Vencimento");
        return QString(Texto).replace(marca, por);
    });
}

QString TF_eDocImpressaoBoleto::SubstituiMulta(const QString& Texto) {
    // Two marks share the MULTA column. Each mark includes its angle brackets, so "<multa>" does
    // not match inside "<percentual multa>" and their order is free.
    return substituiValores(Texto, {{"<valor multa>", "VALOR_MULTA"}, {"<multa>", "MULTA"}, {"<percentual multa>", "MULTA"}});
}

QString TF_eDocImpressaoBoleto::SubstituiMoraDiaria(const QString& Texto) {
    // The percentage has a column of its own here, unlike the fine, whose two percentage marks
    // read MULTA.
    return substituiValores(Texto, {{"<valor mora diaria>", "MORA_DIARIA"}, {"<percentual mora diaria>", "PERCENTUAL_MORA_DIARIA"}});
}

QString TF_eDocImpressaoBoleto::SubstituiDesconto(const QString& Texto) {
    return substituiValores(Texto, {{"<valor desconto>", "VALOR_DESCONTO"}, {"<percentual desconto>", "DESCONTO"}});
}

QString TF_eDocImpressaoBoleto::SubstituiDataDesconto(const QString& Texto) {
    return passo(Texto, [&] {
        const db::Field& f = Q_Impressao_Boleto_Laser.FieldByName(QStringLiteral("DATA_DESCONTO"));
        // The text is tested first, so a title without a discount date loses the mark instead of
        // having an empty date formatted.
        const QString por = f.AsString().isEmpty() ? QString() : dataTexto(f.AsDateTime());
        return QString(Texto).replace(QStringLiteral("<data desconto>"), por);
    });
}

QString TF_eDocImpressaoBoleto::SubstituiDataProtesto(const QString& Texto) {
    return passo(Texto, [&] {
        // Read as text, so the form of the date has to be checked here. A blank value simply
        // removes the mark.
        const QString t = Q_Impressao_Boleto_Laser.FieldByName(QStringLiteral("DATA_PROTESTO")).AsString().trimmed();
        QString por;
        if (!t.isEmpty()) {
            const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            // The exception does not leave this method: passo catches it and returns the text with
            // the mark still in it. "31/02/2024" takes this way, as there is no such day.
            if (!d.isValid()) throw core::EConvertError(QStringLiteral("'%1' não é uma data válida").arg(t));
            por = dataTexto(core::TDateTime::fromDate(d));
        }
        return QString(Texto).replace(QStringLiteral("<data protesto>"), por);
    });
}

// A chain in which each step works on the result of the one before. A step that fails hands on its
// input, so one bad column or query costs only its own marks and the later ones are still
// replaced.
QString TF_eDocImpressaoBoleto::SubstituiVariaveis(const QString& Texto, double SequencialTitulo, int GerarObsPadrao,
                                                   int OpcaoValor) {
    QString t = SubstituiNumeroNota(Texto, SequencialTitulo);
    t = SubstituiNumeroPedido(t, SequencialTitulo);
    t = SubstituiCodigoCliente(t, SequencialTitulo);
    // This step and SubstituiDiasProtesto leave their flags behind for preencheBoleto, so they
    // must run even for a text that has neither mark.
    t = SubstituiValorAbatimento(t, GerarObsPadrao, OpcaoValor);
    t = SubstituiValorMulta(t);
    t = SubstituiDiasProtesto(t, GerarObsPadrao);
    t = SubstituiMulta(t);
    t = SubstituiMoraDiaria(t);
    t = SubstituiDesconto(t);
    t = SubstituiDataDesconto(t);
    return SubstituiDataProtesto(t);
}
