/*
 * Warns when the range of slip numbers of a bank account is running out or used up, and works out
 * the next number. The check and the next-number function read the same query, so both see the
 * same counter, and neither writes it back. The check compares that counter with the account's
 * limit, builds the text and shows it in a modal form. Its result is true only when the next
 * number already lies beyond the limit.
 */
#include "printing/slips/U_MensagemNossoNumero.h"

#include "frame/U_Consultas.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/StdControls.h"

#include <QFont>
#include <QVBoxLayout>

#include <memory>

TF_MensagemNossoNumero::TF_MensagemNossoNumero(QWidget* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_MensagemNossoNumero")) {
    setCaption(QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
    setClientSize(460, 260);
    B_Sair->setCaption(QStringLiteral("&Ok"));
    lblMensagem = new ui::Label(this, QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    QFont negrito = lblMensagem->font();
    negrito.setBold(true);
    lblMensagem->setFont(negrito);
    lblMensagem->setStyleSheet(QStringLiteral("color: red"));
    Label1 = new ui::Label(this, QStringLiteral("Label1"),
                           QStringLiteral("Para não exibir mais este aviso, desmarque a opção\n"
                                          "\"Exibir aviso de término da faixa\"\n"
                                          "no cadastro da conta corrente."));
    Label1->setAlignment(Qt::AlignCenter);
    Corpo->addWidget(lblMensagem, 1);
    Corpo->addWidget(Label1);
}

namespace {

// The counter is the bank's when the numbering type is 'B' or null, otherwise the account's, but
// the limits are the account's in both cases. The join through the agency means that an account of
// another bank gives no row.
const QStringList kFaixa{
    QStringLiteral("SELECT /*PRG# 4405*/ NVL(b.tipo_numeracao_boleto, 'B') tipo_numeracao_boleto,"),
    QStringLiteral("       CASE WHEN NVL(b.tipo_numeracao_boleto, 'B') = 'B' THEN NVL(b.numero_boleto, 0)"),
    QStringLiteral("            ELSE NVL(cc.numero_boleto, 0) END numero_boleto,"),
    QStringLiteral("       b.nome nome_banco, cc.numero_conta || '-' || cc.digito_conta || '(' || cc.nome || ')' nome_conta,"),
    QStringLiteral("       cc.nosso_numero_ini, cc.nosso_numero_fim, cc.flag_mensagem, cc.quantidade_resta_msg"),
    QStringLiteral("  FROM palun_fin.banco b"),
    QStringLiteral("  JOIN palun_fin.agencia ag ON ag.codigo_banco = b.codigo_banco"),
    QStringLiteral("  JOIN palun_fin.conta_corrente cc ON cc.sequencial_agencia = ag.sequencial_agencia"),
    QStringLiteral(" WHERE b.codigo_banco = :CODIGO_BANCO"),
    QStringLiteral("   AND cc.sequencial_conta_corrente = :SEQ_NUMERO_CONTA"),
};

}  // namespace

bool VerificaFaixaNossoNumero(const core::Variant& CodigoBanco, const core::Variant& SeqNumeroConta) {
    bool resultado = false;
    try {
        consultas::Consulta q(QString(), kFaixa);
        q.ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(CodigoBanco);
        q.ParamByName(QStringLiteral("SEQ_NUMERO_CONTA")).setValue(SeqNumeroConta);
        q.Open();
        // An account that is not found or has no upper limit is not checked at all.
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("NOSSO_NUMERO_FIM")).IsNull()) return false;
        auto texto = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
        const double atual = q.FieldByName(QStringLiteral("NUMERO_BOLETO")).AsFloat();
        const double fim = q.FieldByName(QStringLiteral("NOSSO_NUMERO_FIM")).AsFloat();
        const double proximo = atual + 1;
        const bool porBanco = texto("TIPO_NUMERACAO_BOLETO") == QLatin1String("B");
        const QString daConta = QStringLiteral("da conta corrente ") + texto("NOME_CONTA");
        QString mensagem;
        if (fim <= proximo) {
            // With a limit of 1000, a counter of 999 shows the message but returns false, since
            // 1000 can still be used; a counter of 1000 returns true. The value is set before the
            // dialog, so a failure while showing it does not lose the result.
            resultado = fim < proximo;
            mensagem = QStringLiteral("A faixa de nosso-número ") +
                       DecodeVariant(texto("TIPO_NUMERACAO_BOLETO"), QStringLiteral("B"), QStringLiteral("acabou!"),
                                     daConta + QStringLiteral(" acabou!"))
                           .toString();
        } else if (fim <= atual + q.FieldByName(QStringLiteral("QUANTIDADE_RESTA_MSG")).AsFloat() &&
                   q.FieldByName(QStringLiteral("FLAG_MENSAGEM")).AsInteger() == 1) {
            mensagem = QStringLiteral("A faixa de nosso-número atual ") +
                       (porBanco ? QStringLiteral("está acabando!!") : daConta + QStringLiteral(" está acabando!!"));
        } else {
            return false;
        }
        mensagem += QStringLiteral("\nNosso-Número: \n Atual  -> ") + core::FloatToStr(proximo) + QStringLiteral("\n Limite -> ") +
                    texto("NOSSO_NUMERO_FIM") + QStringLiteral("\n\nEntre em contato com o Banco ") + texto("NOME_BANCO") +
                    QStringLiteral(", para obter uma nova faixa.");
        ExibeMensagemNossoNumero(mensagem, SeqNumeroConta);
    } catch (...) {
        // The check only warns: whatever fails here must not stop the slip.
    }
    return resultado;
}

// Returns the counter plus one, or -1 when the bank and account give no row. Nothing is reserved:
// until the counter is stored elsewhere, a second call returns the same number. Unlike the check,
// it lets database errors through.
double ProximoNossoNumero(const core::Variant& CodigoBanco, const core::Variant& SeqNumeroConta) {
    consultas::Consulta q(QString(), kFaixa);
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(CodigoBanco);
    q.ParamByName(QStringLiteral("SEQ_NUMERO_CONTA")).setValue(SeqNumeroConta);
    q.Open();
    return q.IsEmpty() ? -1 : q.FieldByName(QStringLiteral("NUMERO_BOLETO")).AsFloat() + 1;
}

void ExibeMensagemNossoNumero(const QString& texto, const core::Variant& SeqNumeroConta) {
    // The deleter hands the form to ui::Free, also when ShowModal throws.
    std::unique_ptr<TF_MensagemNossoNumero, void (*)(TF_MensagemNossoNumero*)> dialogo(
        ui::CreateForm<TF_MensagemNossoNumero>(), [](TF_MensagemNossoNumero* f) { ui::Free(f); });
    dialogo->lblMensagem->setCaption(texto);
    dialogo->SeqNumeroConta = SeqNumeroConta;
    dialogo->ShowModal();
}

// Both outcomes are ordinary arguments, so the caller has evaluated them before the comparison
// picks one.
core::Variant DecodeVariant(const core::Variant& AValor, const core::Variant& AComparar, const core::Variant& ASeIgual,
                            const core::Variant& ASenao) {
    return AValor == AComparar ? ASeIgual : ASenao;
}
