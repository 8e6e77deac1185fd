// The slip e-mail of a title: a notification to the customer's financial addresses with the
// slip PDF attached, queued through the notification dialog without showing it.
#include "frame/U_GerenciadorDocumentos.h"
#include "frame/U_Consultas.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"
#include "printing/notify/U_Notify.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>

#include <memory>

namespace {

// The inner join on the parameters yields a row only for a company with slip mailing switched on.
// The text and the notification process are left joins, so an incomplete set-up still gives a row
// with nulls, which the caller can report. A title related to several invoices gives several rows,
// of which the caller reads the first.
const QString kDadosEmail = QStringLiteral(
    "SELECT /*PRG# 9070*/ p.enviar_email_boleto, p.id_auto_texto, at.assunto, at.mensagem, pn.remetente_default, c.id_entidade,"
    "       c.razao_social, c.cgc cliente_cnpj, pn.id_processo_notificacao, tr.codigo_empresa, tr.sequencial_titulo_receber,"
    "       e.cgc empresa_cnpj, e.razao_social empresa_razao_social, e.endereco empresa_endereco, e.cep empresa_cep,"
    "       e.uf empresa_uf, e.cidade empresa_cidade, ns.nota_saida, tr.data_vencimento"
    "  FROM palun_fin.titulo_receber tr"
    "  JOIN palun_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente"
    "  JOIN palun_fin.parametros p ON p.codigo_empresa = tr.codigo_empresa AND p.enviar_email_boleto = 1"
    "  JOIN palun_fis.empresa e ON e.codigo_empresa = tr.codigo_empresa"
    "  LEFT JOIN palun.auto_texto at ON at.id_auto_texto = p.id_auto_texto"
    "  LEFT JOIN palun.processo_notificacao pn ON pn.id_processo_notificacao = at.id_processo_notificacao"
    "  LEFT JOIN palun_fin.relacionamento_titulo_receber rt ON rt.sequencial_titulo_receber = tr.sequencial_titulo_receber"
    "  LEFT JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida"
    " WHERE tr.sequencial_titulo_receber = :SEQUENCIAL_TITULO_RECEBER");

// Only addresses of type FI are taken. The inner join gives no row for an entity without one, and
// the order by id keeps the recipients in a fixed sequence.
const QString kEntidade = QStringLiteral(
    "SELECT e.codigo_entidade, e.nome, ee.email FROM palun_ven.entidade e"
    "  JOIN palun_ven.entidade_email ee ON ee.id_entidade = e.id_entidade"
    " WHERE e.id_entidade = :id_entidade AND ee.tipo_mail = 'FI' ORDER BY ee.id_entidade_email");

}  // namespace

// Two address rows give "first;second" and no row gives an empty string, which the caller treats
// as a missing recipient. The query component is shared by the form, so it is closed before and
// after use.
QString TF_eDocImpressaoBoleto::BuscaEmailsEntidade(const core::Variant& IdEntidade) {
    qryEntidade.Close();
    consultas::Prepara(qryEntidade, kEntidade);
    qryEntidade.ParamByName(QStringLiteral("id_entidade")).setValue(IdEntidade);
    qryEntidade.Open();
    QStringList emails;
    for (; !qryEntidade.Eof(); qryEntidade.Next()) emails << qryEntidade.FieldByName(QStringLiteral("EMAIL")).AsString();
    qryEntidade.Close();
    return emails.join(QLatin1Char(';'));
}

// Passes an empty path, which makes the longer overload attach the PDF stored with the title.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar) {
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
}

// True does not prove that a mail was queued: it is also returned when sending is off, when the
// company mails no slips and when the notification set-up is missing outside the title screen.
// False comes from the first notice about a missing address or from the dialog itself, and the
// invoice run then gives up its final printing for that title.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar) {
    if (!Enviar) return true;
    db::Query& q = qryDadosEmail;
    q.Close();
    consultas::Prepara(q, kDadosEmail);
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(SequencialTitulo);
    q.Open();
    // A company that does not mail slips has no row here.
    if (q.IsEmpty()) return true;
    auto campo = [&q](const char* nome) -> const db::Field& { return q.FieldByName(QLatin1String(nome)); };
    const QString destinatarios = BuscaEmailsEntidade(campo("ID_ENTIDADE").Value());
    const QString remetente = campo("REMETENTE_DEFAULT").AsString();
    IGerenciadorDocumentos* gerenciador = GerenciadorDocumentos();
    // Tested before the addresses because the default sender is read from the same process row:
    // without a process the sender is null as well, and the user would be told about the wrong
    // setting.
    if (core::VarIsNull(campo("ID_PROCESSO_NOTIFICACAO").Value())) {
        const QString m = QStringLiteral("Esta empresa não está com parâmetros de Notificação configurados.");
        if (ImpressaoBoletoPelaTelaTituloReceber) throw core::Exception(QStringLiteral("ATENÇÃO! ") + m);
        if (gerenciador) gerenciador->exibirLog(m, Qt::red);
        else ui::MessageDlg(QStringLiteral("ATENÇÃO! ") + m, ui::mtWarning, ui::mbOK);
        return true;
    }
    if (destinatarios.trimmed().isEmpty() || remetente.trimmed().isEmpty()) {
        // The notice is logged once per form while the flag stays set; later titles without an
        // address return true and are left without a mail.
        if (!gerenciador || AvisoEmailExibido) return true;
        // Looked up only to name the invoice in the log message.
        consultas::Consulta nfe(QStringLiteral(
            "SELECT nf.numero_documento, nf.serie FROM palun_fin.relacionamento_titulo_receber rt"
            "  JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida AND ns.situacao = 'I'"
            "  JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal AND nf.situacao = 'A'"
            " WHERE rt.sequencial_titulo_receber = :SEQ"));
        nfe.ParamByName(QStringLiteral("SEQ")).setAsFloat(SequencialTitulo);
        QString numero, serie;
        // A failed lookup must not hide the real notice, so number and series simply stay empty in
        // the text.
        try {
            nfe.Open();
            if (!nfe.IsEmpty()) {
                numero = nfe.Fields(0).AsString();
                serie = nfe.Fields(1).AsString();
            }
        } catch (const std::exception&) {
        }
        const QString daNota = QStringLiteral(" para a NFe ") + numero + QStringLiteral(" série ") + serie;
        if (remetente.trimmed().isEmpty())
            gerenciador->exibirLog(QStringLiteral("É necessário informar o email do remetente(Processo Notificação 1)") + daNota, Qt::red);
        if (destinatarios.trimmed().isEmpty())
            gerenciador->exibirLog(
                QStringLiteral("É necessário informar o email do destinatário(Grupo Financeiro dos emails da Entidade)") + daNota, Qt::red);
        AvisoEmailExibido = true;
        return false;
    }

    // The form is released through ui::Free instead of delete, on every way out, including an
    // exception while the notification is being built.
    std::unique_ptr<TF_Notify, void (*)(TF_Notify*)> notify(ui::CreateForm<TF_Notify>(this), [](TF_Notify* f) { ui::Free(f); });
    auto n = std::make_shared<TNotificacoes>();
    n->chave = SequencialTitulo;
    n->tabela = QStringLiteral("PALUN_FIN.TITULO_RECEBER");
    n->remetente = remetente;
    n->destinatario = destinatarios;
    n->assunto = campo("ASSUNTO").Value();
    n->mensagem = campo("MENSAGEM").Value();
    n->nome = campo("RAZAO_SOCIAL").Value();
    n->codigoEmpresa = campo("CODIGO_EMPRESA").Value();
    n->idProcesso = campo("ID_PROCESSO_NOTIFICACAO").Value();
    TEntidade& e = *n->Entidade;
    e.idEntidade = campo("ID_ENTIDADE").Value();
    // The column name itself becomes the tag, so EMPRESA_CNPJ fills <EMPRESA_CNPJ>. Renaming an
    // alias in kDadosEmail therefore changes the tag or breaks the field lookup.
    for (const char* c : {"EMPRESA_CNPJ", "EMPRESA_RAZAO_SOCIAL", "EMPRESA_ENDERECO", "EMPRESA_CEP", "EMPRESA_UF", "EMPRESA_CIDADE",
                          "CLIENTE_CNPJ"})
        e.adicionarTag(QStringLiteral("<%1>").arg(QLatin1String(c)), campo(c).AsString());
    // Set apart from the loop because the column is called RAZAO_SOCIAL and would give a different
    // tag name.
    e.adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), campo("RAZAO_SOCIAL").AsString());
    // This query has no figures for these tags, so they are registered with empty values.
    for (const char* c : {"CLIENTE_LISTA_ATRASADOS", "CLIENTE_TOTAL_ATRASADOS", "CLIENTE_LISTA_VENCER", "CLIENTE_TOTAL_VENCER",
                          "CLIENTE_LISTA_ABERTOS", "CLIENTE_TOTAL_ABERTOS", "CLIENTE_LIMITE_CREDITO", "CLIENTE_SALDO_LIMITE_CREDITO"})
        e.adicionarTag(QStringLiteral("<%1>").arg(QLatin1String(c)), QString());
    e.adicionarTag(QStringLiteral("<TITULO_DATA_VENCIMENTO>"), campo("DATA_VENCIMENTO").AsString());
    e.adicionarTag(QStringLiteral("<TITULO_NUMERO_NOTA>"), campo("NOTA_SAIDA").AsString());
    // A path from the caller wins; otherwise the stored slip is written to a temporary file.
    // carregarBoleto returns an empty path when nothing is stored or the read fails, and the
    // notification then goes on without an attachment and without <LISTA_ANEXO>.
    const QString arquivo = Caminho.isEmpty() ? carregarBoleto(SequencialTitulo) : Caminho;
    if (!arquivo.isEmpty()) {
        auto anexo = std::make_shared<TAnexo>();
        anexo->nomeArquivo = QFileInfo(arquivo).fileName();
        anexo->caminhoArquivo = arquivo;
        anexo->tamanhoArquivo = TF_Notify::getTamanhoArquivoFormatado(arquivo);
        n->ListaAnexos.push_back(anexo);
        e.adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QFileInfo(arquivo).fileName());
    }
    return notify->notificar({n});
}
