// Slips of the accounts that print through the CobreBemX component: the account's settings and
// the title's document handed to the component, which prints it without preview.
#include "printing/slips/U_EdocImpressaoBoleto.h"

#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

#include <QDate>

namespace {

// Qt takes the slashes literally, so the text is day first whatever the locale, for example
// 05/03/2024. It has the same form as the due date set on the document.
QString hoje() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// A bank without a layout of its own gives an empty text, which ConfiguraDocumentoCobreBemX takes
// as the signal to use the standard carnet layout.
QString TF_eDocImpressaoBoleto::BuscaHTMLBoletoBanco(const core::Variant& CodigoBanco) {
    return core::VarToStr(BuscaCampo(QStringLiteral("palun_fin.banco"), QStringLiteral("html_boleto_cobrebemx"),
                                     QStringLiteral("codigo_banco"), QString(), CodigoBanco));
}

// The order matters: both configuration steps write into the account created here, and either can
// leave by an exception, in which case nothing is printed. A new account for each title keeps
// settings of the previous one from carrying over.
void TF_eDocImpressaoBoleto::ImprimeBoletoCobreBemX() {
    CobreBemX = cobranca::CriaContaCobreBemX();
    ConfiguraContaCobreBemX();
    ConfiguraDocumentoCobreBemX();
    CobreBemX->ImprimeBoletosSemPreview();
}

// Needs CobreBemX already created, the financial parameters open and the selection standing on the
// title to print.
void TF_eDocImpressaoBoleto::ConfiguraContaCobreBemX() {
    const db::Query& q = Q_Impressao_Boleto_Laser;
    auto texto = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
    const db::Field& caminho = Q_ParametrosFinanceiro.FieldByName(QStringLiteral("CAMINHO_IMAGENS_COBREBEMX"));
    if (Q_ParametrosFinanceiro.IsEmpty() || caminho.IsNull()) {
        const QString m = QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro!");
        // Thrown directly, the message reaches the receivable-title screen without the trailing
        // blank that the other route adds.
        if (ImpressaoBoletoPelaTelaTituloReceber) throw core::Exception(m);
        Recusa(m + QLatin1Char(' '));
    }
    // Must come before the agency fields are read, as it loads them for the current title.
    AbreAgenciaBoleto();
    cobranca::IContaCobreBemX& c = *CobreBemX;
    c.CodigoAgencia = Q_AgenciaBoleto.FieldByName(QStringLiteral("CODIGO_AGENCIA")).AsString();
    const QString digito = Q_AgenciaBoleto.FieldByName(QStringLiteral("DIGITO_AGENCIA")).AsString().trimmed();
    // Agency 1234 with digit 5 becomes 1234-5; a blank digit leaves 1234 without a dash.
    if (!digito.isEmpty()) c.CodigoAgencia += QLatin1Char('-') + digito;
    c.NumeroContaCorrente = texto("CONTA_CORRENTE_DEFAULT") + QLatin1Char('-') + texto("DIGITO_CONTA_CORRENTE_DEFAULT");
    c.CodigoCedente = texto("CODIGO_CEDENTE_FORMATADO").trimmed();
    // These three are the same for every account. The title's real number goes on the document,
    // from NumeroBoletoTitulo.
    c.InicioNossoNumero = QStringLiteral("1");
    c.FimNossoNumero = QStringLiteral("4");
    c.ProximoNossoNumero = QStringLiteral("2");
    // The component's own e-mail is never used (FormaEnvio 0); its placeholders are settings.
    const core::Settings ajustes;
    auto& email = c.PadroesBoleto.PadroesBoletoEmail;
    email.SMTP.Servidor = QStringLiteral("localhost");
    email.SMTP.Porta = 25;
    email.SMTP.Usuario = ajustes.value(QStringLiteral("CobreBemX/SMTPUsuario")).toString();
    email.SMTP.Senha = ajustes.value(QStringLiteral("CobreBemX/SMTPSenha")).toString();
    email.URLImagensCodigoBarras = ajustes.value(QStringLiteral("CobreBemX/URLImagensCodigoBarras")).toString();
    email.URLLogotipo = ajustes.value(QStringLiteral("CobreBemX/URLLogotipo")).toString();
    email.PadroesEmail.Assunto = QStringLiteral("Boleto de Cobrança");
    email.PadroesEmail.EmailFrom.Endereco = texto("EMAIL_FINANCEIRO");
    email.PadroesEmail.EmailFrom.Nome = texto("NOME_EMPRESA");
    email.PadroesEmail.FormaEnvio = 0;
    QString pasta = caminho.AsString();
    if (!pasta.endsWith(QLatin1Char('\\'))) pasta += QLatin1Char('\\');
    auto& impresso = c.PadroesBoleto.PadroesBoletoImpresso;
    impresso.CaminhoImagensCodigoBarras = pasta;
    impresso.ArquivoLogotipo = pasta + QStringLiteral("BannerCBX.gif");
    impresso.MargemSuperior = 3;
}

// Runs after the account is configured and expects the title's number in NumeroBoletoTitulo. The
// layout is chosen here, on the account, because it depends on the title's bank.
void TF_eDocImpressaoBoleto::ConfiguraDocumentoCobreBemX() {
    const db::Query& q = Q_Impressao_Boleto_Laser;
    auto campo = [&q](const char* c) -> const db::Field& { return q.FieldByName(QLatin1String(c)); };
    auto texto = [&campo](const char* c) { return campo(c).AsString(); };
    cobranca::IContaCobreBemX& c = *CobreBemX;
    c.DocumentosCobranca.clear();
    const QString html = BuscaHTMLBoletoBanco(campo("CODIGO_BANCO").Value());
    if (!html.isEmpty()) {
        c.PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto = QStringLiteral("PadraoReciboPersonalizado");
        c.PadroesBoleto.PadroesBoletoImpresso.HTMLReciboPersonalizado = html;
    } else {
        c.PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto = QStringLiteral("CarnetReciboTopo");
    }
    cobranca::TDocumentoCobranca& d = c.DocumentosCobrancaAdd();
    d.NumeroDocumento = NomeArquivoValido(texto("NUMERO_DOCUMENTO"));
    d.NomeSacado = texto("NOME_CLIENTE");
    // Only "F" fills the CPF; any other value, an empty one included, sends the same column as
    // CNPJ.
    if (texto("TIPO_INSCRICAO") == QLatin1String("F")) d.CPFSacado = texto("CNPJ_CLIENTE");
    else d.CNPJSacado = texto("CNPJ_CLIENTE");
    d.EnderecoSacado = texto("ENDERECO");
    d.BairroSacado = texto("BAIRRO");
    d.CidadeSacado = texto("CIDADE");
    d.EstadoSacado = texto("UF");
    d.CepSacado = texto("CEP");
    d.DataDocumento = hoje();
    // A title without a due date leaves the document's field untouched.
    if (!campo("DATA_VENCIMENTO").IsNull())
        d.DataVencimento = campo("DATA_VENCIMENTO").AsDateTime().toDate().toString(QStringLiteral("dd/MM/yyyy"));
    d.DataProcessamento = hoje();
    d.ValorDocumento = campo("VALOR").AsFloat();
    // The percentage of a per-cent interest stays on the document.
    if (Calculo_Mora != QLatin1String("METODO_C")) d.ValorJurosDiaAtraso = campo("MORA_DIARIA").AsFloat();
    else d.PercentualJurosDiaAtraso = campo("MORA_DIARIA").AsFloat();
    // A MULTA of 2 is sent as 2 per cent under METODO_A and as an amount of 2 under any other
    // method.
    if (Calculo_Multa != QLatin1String("METODO_A")) d.valorMultaAtraso = campo("MULTA").AsFloat();
    else d.PercentualMultaAtraso = campo("MULTA").AsFloat();

    // Closed first so that opening it again reads the text for this title's parameters.
    Q_Observacao_Banco.Close();
    // The correspondent bank, when there is one, decides whose text is used; the account is still
    // the default one.
    Q_Observacao_Banco.ParamByName(QStringLiteral("BANCO"))
        .setValue(campo("BANCO_CORRESPONDENTE").IsNull() ? campo("CODIGO_BANCO").Value() : campo("BANCO_CORRESPONDENTE").Value());
    Q_Observacao_Banco.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setValue(campo("SEQ_CONTA_CORRENTE_DEFAULT").Value());
    Q_Observacao_Banco.Open();
    QString observacao, instrucoes;
    if (!Q_Observacao_Banco.IsEmpty() && !Q_Observacao_Banco.FieldByName(QStringLiteral("OBSERVACAO_BOLETO")).IsNull()) {
        observacao = Q_Observacao_Banco.FieldByName(QStringLiteral("OBSERVACAO_BOLETO")).AsString();
        // The raw text stays in observacao, because the discount test below looks for a
        // placeholder that this substitution may have replaced.
        instrucoes = SubstituiVariaveis(observacao, campo("SEQUENCIAL_TITULO_RECEBER").AsFloat(),
                                        int(Q_Observacao_Banco.FieldByName(QStringLiteral("GERAR_OBS_PADRAO_VARIAVEIS")).AsInteger()), 0);
    }
    Q_Observacao_Banco.Close();
    const bool abatimento =
        !Q_Parametros.IsEmpty() && Q_Parametros.FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO")).AsInteger() == 1;
    // The discount goes in its own field only when the parameter is 1 and the raw text lacks the
    // placeholder. With a discount of 15 and the placeholder in the text, the field gets 0, so the
    // slip does not give it twice.
    d.ValorDesconto = abatimento && !observacao.contains(QStringLiteral("<valor abatimento>")) ? campo("DESCONTO_ABATIMENTO").AsFloat() : 0;
    d.ValorOutrosAcrescimos = 0;
    d.PadroesBoleto.Demonstrativo.clear();
    d.PadroesBoleto.InstrucoesCaixa = instrucoes;
    d.EnderecosEmailSacado.push_back({QString(), d.NomeSacado});
    d.ControleProcessamentoDocumento = {};
    d.NossoNumero = NumeroBoletoTitulo;
    // The component is asked for the check digit when the number is no longer than the mask: with
    // a mask of 11, a number of 11 characters gets one and a number of 12 is taken as complete.
    if (!d.NossoNumero.isEmpty() && d.NossoNumero.size() < c.MascaraNossoNumero() + 1) d.CalculaDacNossoNumero = true;
    bool numero = false;
    const double valor = NumeroBoletoTitulo.trimmed().toDouble(&numero);
    // Refuses a blank number, one that does not convert, such as 123-4, and zero, such as 000.
    // Recusa does not return, so ImprimeBoletoCobreBemX never reaches the print call.
    if (NumeroBoletoTitulo.trimmed().isEmpty() || !numero || valor == 0)
        Recusa(QStringLiteral("Nosso Número em branco ou Inválido (") + NumeroBoletoTitulo + QStringLiteral(")"));
}
