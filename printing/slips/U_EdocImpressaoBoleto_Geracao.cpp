// The slip run: per title of the selection a new bank number, the filled slip, its PDF stored
// with the title, the slip e-mail; at the end the run's PDFs merged and opened or printed.
#include "frame/Rotinas.h"
#include "frame/U_GerenciadorDocumentos.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"
#include "printing/slips/U_MensagemNossoNumero.h"
#include "printing/slips/U_Rel_DivergenciaHomologacao.h"
#include "platform/cobranca/Bancos.h"
#include "platform/cobranca/CodigoBarra.h"
#include "platform/core/DigitosModulo.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <memory>

namespace {

// Every query set up by prepara goes to this database. GeraNossoNumero opens its transaction on
// the selection query's database, so the two have to be the same for that transaction to cover the
// numbering block.
const QString kBaseGeracao = QStringLiteral("Data_Base");

void prepara(db::Query& q, const QString& sql) {
    q.setDatabaseName(kBaseGeracao);
    q.SQL().setText(sql);
}

// The digits of the current date and time as the session writes them.
QString digitosAgora() {
    // Only the digits are kept, which leaves 14 of them: eight for the date and six for the time.
    // Two names built within the same second get the same suffix.
    QString d;
    for (QChar c : QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyyHH:mm:ss")))
        if (c.isDigit()) d += c;
    return d;
}

QString texto(const db::Query& q, const char* coluna) { return q.FieldByName(QLatin1String(coluna)).AsString(); }

}  // namespace

// Never returns, and callers count on that: after an empty selection has been refused they read
// the current row without another test. From the title screen the text travels in the exception;
// elsewhere it is shown here first, and EAbort then only ends the run.
void TF_eDocImpressaoBoleto::Recusa(const QString& Mensagem) {
    if (ImpressaoBoletoPelaTelaTituloReceber) throw core::Exception(Mensagem);
    ui::MessageDlg(Mensagem, ui::mtError, ui::mbOK);
    throw core::EAbort();
}

void TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto operacao, bool Enviar, bool SomenteLinhaDigitavel) {
    IGerenciadorDocumentos* g = GerenciadorDocumentos();
    QString origem = QStringLiteral("A");
    QString op = operacao == TOperacaoBoleto::opVisualizar ? QStringLiteral("I") : QStringLiteral("N");
    if (g && g->Exibindo() && g->AbaNFSeVisivel() && operacao == TOperacaoBoleto::opVisualizar) origem = QStringLiteral("M");
    ResultadoGeracao = GerarBoleto(origem, op, 0, QDate::currentDate(), QString(), false, Enviar, SomenteLinhaDigitavel);
}

void TF_eDocImpressaoBoleto::AbreSelecao(const QString& Texto, const QString& Bloco, const QString& Ordem,
                                         const core::Variant& DataBase, int OpcaoValor) {
    db::Query& q = Q_Impressao_Boleto_Laser;
    q.Close();
    q.SQL().setText(Texto);
    // Exactly one of the two criteria blocks may be active. For CRITERIO-01 this gives CRITERIO-00
    // as the one to switch off, and the other way round.
    const QString outro = Bloco == QLatin1String("CRITERIO-00") ? QStringLiteral("CRITERIO-01") : QStringLiteral("CRITERIO-00");
    AtivaBlocoSQL(q, {outro}, false);
    AtivaBlocoSQL(q, {Bloco}, true);
    // The order clause goes at the very end of the text, after the blocks have been switched, and
    // brings its own leading space so that it cannot run into the last word. The parameters are
    // bound once the text is final.
    q.SQL().setText(q.SQL().Text() + Ordem);
    q.ParamByName(QStringLiteral("DATA_BASE")).setValue(DataBase);
    q.ParamByName(QStringLiteral("OPCAO_VALOR")).setValue(OpcaoValor);
    q.Open();
    q.First();
}

void TF_eDocImpressaoBoleto::VerificaBancoConta(bool TodosOsTitulos) {
    // Every title is checked before the first is generated: a later title without bank or
    // account would otherwise be numbered and stored half-way through the run.
    db::Query& q = Q_Impressao_Boleto_Laser;
    q.First();
    while (!q.Eof()) {
        // GerarBoleto passes false and so leaves out titles that already carry an authorization
        // code; the direct print passes true because it gives every title a new number.
        if (TodosOsTitulos || texto(q, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty()) {
            if (q.FieldByName(QStringLiteral("CODIGO_BANCO")).IsNull())
                Recusa(QStringLiteral("O título referente a nota ") + texto(q, "NOTA_SAIDA") +
                       QStringLiteral(" não esta relacionado a nenhum banco!"));
            if (q.FieldByName(QStringLiteral("CONTA_CORRENTE_DEFAULT")).IsNull())
                Recusa(QStringLiteral("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
        }
        q.Next();
    }
    // The direct print loop starts at the current row without a call to First, so the cursor has
    // to be back at the beginning.
    q.First();
}

// Returns an empty string when the title can have a slip, otherwise the tail of a sentence that
// VerificaTitulosAGerar completes, which is why the texts start in lower case and have no full
// stop.
QString TF_eDocImpressaoBoleto::RecusaDoTitulo() const {
    const db::Query& q = Q_Impressao_Boleto_Laser;
    // These titles are printed by the CobreBemX component, so the limits of the built-in generator
    // do not apply to them.
    if (q.FieldByName(QStringLiteral("UTILIZA_COBREBEMX")).AsInteger() == 1) return {};
    // Padding to three digits turns "1" into "001", the form that the comparisons below use.
    const QString banco = cobranca::CodigoBancoEmissor(texto(q, "CODIGO_BANCO")).rightJustified(3, QLatin1Char('0'));
    if (!cobranca::BancoBoleto(banco))
        return QStringLiteral("o banco %1 não é suportado pelo gerador de boletos").arg(texto(q, "CODIGO_BANCO"));
    const db::Field& vencimento = q.FieldByName(QStringLiteral("DATA_VENCIMENTO"));
    if (vencimento.IsNull()) return QStringLiteral("não tem data de vencimento");
    if (cobranca::FatorVencimento(vencimento.AsDateTime().toDate()) < 0)
        return QStringLiteral("o vencimento %1 está fora da faixa do boleto").arg(vencimento.AsDateTime().toDate().toString(QStringLiteral("dd/MM/yyyy")));
    // Half a cent is the threshold because the value is a double: 0.004 would print as 0.00 and is
    // refused, while 0.01 passes.
    if (q.FieldByName(QStringLiteral("VALOR")).AsFloat() < 0.005) return QStringLiteral("o valor deve ser maior que zero");
    const QString convenio = texto(q, "CODIGO_EMPRESA_BANCO").trimmed();
    if (banco == QLatin1String("001") && !(core::SoDigitos(convenio) && (convenio.size() == 4 || convenio.size() == 6 || convenio.size() == 7)))
        return QStringLiteral("o convênio \"%1\" da conta deve ter 4, 6 ou 7 dígitos").arg(convenio);
    if (banco == QLatin1String("001") && convenio.size() == 6) {
        const bool correspondente = !q.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).IsNull();
        // Uses the correspondent's bank and account when the title has one, the same choice
        // NumeraTitulo makes for its range check, so that both look at the same number range.
        const double proximo =
            ProximoNossoNumero(q.FieldByName(correspondente ? QStringLiteral("BANCO_CORRESPONDENTE") : QStringLiteral("CODIGO_BANCO")).Value(),
                               q.FieldByName(correspondente ? QStringLiteral("SEQ_CONTA_CORRESPONDENTE")
                                                            : QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))
                                   .Value());
        // When no positive next number is known, this check is skipped and the title is not
        // refused for it.
        if (proximo > 0) {
            const QString recusa =
                cobranca::RecusaNossoNumeroBB(convenio, CarteiraDoBoleto(q, Metodo_Faturamento), int(QString::number(qint64(proximo)).size()));
            if (!recusa.isEmpty()) return recusa;
        }
    }
    return {};
}

void TF_eDocImpressaoBoleto::VerificaTitulosAGerar(bool regerar) {
    // What can be known before a title is numbered is checked for every title that will get a new
    // slip, so that no title takes a bank number it cannot use.
    db::Query& q = Q_Impressao_Boleto_Laser;
    for (q.First(); !q.Eof(); q.Next()) {
        // Repeats the decision GerarBoleto takes later, on a local copy of regerar, and the two
        // must stay in step. With regerar on and three titles of which the second has an
        // authorization code, the first is checked as a new slip; from the second on regerar is
        // off, so the second and third are skipped if they have a stored slip.
        const bool carrega = !regerar || !texto(q, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty();
        if (!texto(q, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty()) regerar = false;
        if (carrega && ExisteBoletoGerado(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat())) continue;
        const QString recusa = RecusaDoTitulo();
        if (!recusa.isEmpty())
            Recusa(QStringLiteral("Atenção! O título referente a nota ") + texto(q, "NOTA_SAIDA") + QStringLiteral(" não pode ter boleto: ") +
                   recusa + QStringLiteral(". Nenhum boleto foi gerado."));
    }
    q.First();
}

// Has to run again for each title, because both accounts are taken from the current row of the
// selection.
void TF_eDocImpressaoBoleto::AbreAgenciaBoleto() {
    Q_AgenciaBoleto.Close();
    Q_AgenciaBoleto.ParamByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))
        .setValue(Q_Impressao_Boleto_Laser.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
    Q_AgenciaBoleto.ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))
        .setValue(Q_Impressao_Boleto_Laser.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).Value());
    Q_AgenciaBoleto.Open();
}

// Takes the title's bank number and returns true when CobreBemX has already printed the slip, in
// which case the caller must go on to the next title. The number is taken before the range is
// checked.
bool TF_eDocImpressaoBoleto::NumeraTitulo() {
    db::Query& q = Q_Impressao_Boleto_Laser;
    AbreAgenciaBoleto();
    NumeroBoletoTitulo = GeraNossoNumero();
    // The range is the correspondent's when the title has one; the check only warns.
    const bool correspondente = !q.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).IsNull();
    VerificaFaixaNossoNumero(correspondente ? q.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).Value()
                                            : q.FieldByName(QStringLiteral("CODIGO_BANCO")).Value(),
                             correspondente ? q.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).Value()
                                            : q.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
    if (q.FieldByName(QStringLiteral("UTILIZA_COBREBEMX")).AsInteger() != 1) return false;
    // For bank 104 the component gets the number without its first character, so 1234 becomes 234.
    if (texto(q, "CODIGO_BANCO") == QLatin1String("104")) NumeroBoletoTitulo.remove(0, 1);
    ImprimeBoletoCobreBemX();
    return true;
}

// Works in two phases: everything that can be refused beforehand is checked for the whole
// selection, and only then does the loop number and store title by title. If the slips are printed
// at the end, the result of that printing replaces the result gathered in the loop.
bool TF_eDocImpressaoBoleto::GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor, const QDate& DataBase,
                                         const QString& Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel) {
    VDivergenciaHomologacao = false;
    IGerenciadorDocumentos* g = GerenciadorDocumentos();
    const bool avulso = g && g->Exibindo() && (g->AbaNFeVisivel() || g->AbaNFSeVisivel());
    const bool porNota = Origem == QLatin1String("A");
    // Origin A selects by CRITERIO-01 and sorts by invoice and then title, which keeps an
    // invoice's slips together in the merged file; any other origin uses CRITERIO-00 and sorts by
    // title alone.
    AbreSelecao(avulso ? sql_boleto_avulso : sql_boleto_laser, porNota ? QStringLiteral("CRITERIO-01") : QStringLiteral("CRITERIO-00"),
                porNota ? QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber ")
                        : QStringLiteral(" ORDER BY t.sequencial_titulo_receber "),
                core::VarFromDateTime(core::TDateTime::fromDate(DataBase)), OpcaoValor);
    db::Query& q = Q_Impressao_Boleto_Laser;
    if (q.IsEmpty()) Recusa(QStringLiteral("Não há boletos a serem impressos!"));
    VerificaBancoConta(false);
    VerificaTitulosAGerar(regerar);
    // The merge is built in: nothing to install, so the libraries' message never shows.
    AbreDadosEmpresa(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value(), q.FieldByName(QStringLiteral("EMPRESA_LOCAL")).Value());

    bool resultado = true;
    bool imprimirAoFinal = false;
    QStringList boletos;
    QStringList gravados;  // titles whose new slip is stored in this run
    try {
    while (!q.Eof()) {
        const double titulo = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
        if (texto(q, "SITUACAO_APROVACAO") != QLatin1String("A") && !SomenteLinhaDigitavel)
            Recusa(QStringLiteral("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!"));

        bool listado = true, envia = Enviar;
        // A row with this flag in an invoice run that sends still gets its slip generated and
        // stored, but the slip is neither printed nor mailed.
        if (porNota && Enviar && q.FieldByName(QStringLiteral("NAO_EMITE_BOLETO_FATURAMENTO")).AsInteger() == 1) {
            listado = false;
            envia = false;
        } else if (EnviaBoletoApenasSeNaoExistir() == 1) {
            // Has to be asked before this title's slip is stored; afterwards the query would find
            // the new slip and the title would never be listed.
            listado = imprimirAoFinal = !ExisteBoletoGerado(titulo);
        } else {
            imprimirAoFinal = true;
        }

        // These texts belong to a single title; left uncleared, they could carry over into the
        // next slip.
        V_DadosAgenciaBoleto.clear();
        V_PostoAgencia.clear();
        V_ObservacaoBoleto.clear();
        // One title with an authorization code switches regeneration off for itself and for all
        // titles after it. VerificaTitulosAGerar follows the same rule.
        if (!texto(q, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty()) regerar = false;

        QString caminho;
        bool feito = false;
        if (!regerar) {
            // An empty path means that no stored slip could be loaded, so feito stays false and a
            // new one is made below.
            caminho = carregarBoleto(titulo);
            if (!caminho.isEmpty()) {
                feito = true;
                // A stored slip is mailed again only for operation N; viewing it counts as success
                // at once.
                if (Operacao != QLatin1String("N")) {
                    resultado = true;
                } else if (GerarNotificacaoEnvioBoleto(titulo, envia)) {
                    resultado = true;
                } else {
                    resultado = false;
                    imprimirAoFinal = false;
                }
            }
        }
        if (!feito) {
            // Each CobreBemX title prints through the component and the run goes on with the next.
            if (NumeraTitulo()) {
                // The continue skips the step at the end of the loop, so the cursor is moved here;
                // otherwise the same title would be numbered again without end.
                q.Next();
                continue;
            }
            const TConteudoBoleto conteudo = preencheBoleto(OpcaoValor);
            // A title whose homologated configuration changed gets no slip; the flag tells the
            // caller that one was refused.
            bool divergente = false;
            if (ImpressaoBoletoPelaTelaTituloReceber) {
                VerificaHomologacaoBoleto(*this);
                if (ExisteDivergenciaHomologacao()) {
                    ui::MessageDlg(QStringLiteral("Chave inválida! Não é possível gerar o boleto porque a parametrização homologada "
                                                  "foi alterada!"),
                                   ui::mtError, ui::mbOK);
                    std::unique_ptr<TF_Rel_DivergenciaHomologacao, void (*)(TF_Rel_DivergenciaHomologacao*)> rel(
                        ui::CreateForm<TF_Rel_DivergenciaHomologacao>(this), [](TF_Rel_DivergenciaHomologacao* f) { ui::Free(f); });
                    rel->Pr_ImprimeDivergenciaHomologacao();
                    divergente = VDivergenciaHomologacao = true;
                }
            }
            if (!divergente) {
                try {
                    // Bank number 123 and document 456 give Tit123456, then the 14 digits of the
                    // current time and .pdf. The time keeps a repeated slip of the same title from
                    // reusing the earlier file name.
                    caminho = PastaTemporariaPrivada() + QLatin1Char('/') +
                              NomeArquivoSeguro(NomeArquivoValido(QStringLiteral("Tit") + NumeroBoletoTitulo + gbBoleto.NumeroDocumento +
                                                                  digitosAgora() + QStringLiteral(".pdf")));
                    gbBoleto.GerarPDF(caminho);
                    // Comes after GerarPDF because it reads the file back from disk, and before
                    // the mail because the invoice branch below attaches the stored copy.
                    GravaBoletoGerado(caminho, Origem, gbBoleto.InstrucoesImpressas(), conteudo.LocalPagamento, conteudo.LinhasInstrucao,
                                      conteudo.LinhaDigitavel, Justificativa, q.FieldByName(QStringLiteral("VALOR")).AsFloat(), titulo);
                    gravados << texto(q, "SEQUENCIAL_TITULO_RECEBER");
                    resultado = true;
                    // Outside an invoice run the file just written is attached directly and the
                    // mail's outcome is ignored. In an invoice run a false result also cancels the
                    // final printing decided for this title.
                    if (!porNota) {
                        GerarNotificacaoEnvioBoleto(titulo, caminho, envia);
                    } else if (!GerarNotificacaoEnvioBoleto(titulo, envia)) {
                        resultado = false;
                        imprimirAoFinal = false;
                    }
                } catch (...) {
                    resultado = false;
                    throw;
                }
            }
        }
        // A title refused for a divergence arrives here with an empty path, which
        // ImprimeBoletosGerados leaves out of the merge.
        if (listado) boletos << caminho;
        q.Next();
    }
    } catch (const core::EAbort&) {
        // The reason has already been shown by Recusa, so no error text is passed on.
        AvisaGravadosNaoImpressos(gravados, QString());
        throw;
    } catch (const core::Exception& e) {
        // From the title screen the notice is thrown as a new exception in place of this one, so
        // the original message has to travel inside it.
        AvisaGravadosNaoImpressos(gravados, e.Message());
        throw;
    }
    // Any value of Faturamento other than 0 leaves the slips stored but not opened or printed
    // here.
    if (imprimirAoFinal && Faturamento == 0) resultado = ImprimeBoletosGerados(boletos);
    return resultado;
}

// Tells the user which titles already have a stored slip when a run breaks off. With nothing
// stored it returns and the caller rethrows the original error. From the title screen, an error X
// after titles 10 and 11 becomes one exception with X on the first line and the notice ending in
// "10, 11." below it.
void TF_eDocImpressaoBoleto::AvisaGravadosNaoImpressos(const QStringList& Gravados, const QString& Erro) {
    if (Gravados.isEmpty()) return;
    const QString aviso = QStringLiteral("A geração dos boletos foi interrompida. Boletos gravados e não impressos (títulos): ") +
                          Gravados.join(QStringLiteral(", ")) + QStringLiteral(".");
    if (ImpressaoBoletoPelaTelaTituloReceber) throw core::Exception(Erro.isEmpty() ? aviso : Erro + QLatin1Char('\n') + aviso);
    ui::MessageDlg(aviso, ui::mtWarning, ui::mbOK);
}

// The direct print: each title gets a new bank number and its own report, which is printed when
// Imprimir is 1 and shown otherwise. This path does not look for a stored slip and calls neither
// GravaBoletoGerado nor the mailing.
void TF_eDocImpressaoBoleto::B_ImpressaoLaserClick(QObject*) {
    IGerenciadorDocumentos* g = GerenciadorDocumentos();
    AbreSelecao(g && g->AbaNFeVisivel() ? sql_boleto_avulso : sql_boleto_laser, QStringLiteral("CRITERIO-01"),
                QStringLiteral(" ORDER BY t.nota_saida "), core::VarFromDateTime(DataHoraServidor()), 0);
    db::Query& q = Q_Impressao_Boleto_Laser;
    if (q.IsEmpty()) Recusa(QStringLiteral("Não há boletos a serem impressos!"));
    VerificaBancoConta(true);
    AbreDadosEmpresa(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value(), q.FieldByName(QStringLiteral("EMPRESA_LOCAL")).Value());
    for (; !q.Eof(); q.Next()) {
        if (NumeraTitulo()) continue;
        preencheBoleto(0, TPreenchimento::ImpressaoDireta);
        if (Imprimir == 1) {
            report::Report r;
            r.name = QStringLiteral("Boleto");
            gbBoleto.MontaRelatorio(r);
            ImprimeRelatorio(r, false);
        } else {
            gbBoleto.Visualizar();
        }
    }
}

// The number is not returned by the database procedure; it is read back from the title's
// numero_titulo_banco after the block has run.
QString TF_eDocImpressaoBoleto::GeraNossoNumero() {
    const double titulo = Q_Impressao_Boleto_Laser.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
    db::Database& base = Q_Impressao_Boleto_Laser.database();
    // A transaction is started only when none is active. Inside a caller's transaction neither
    // commit nor rollback happens here, so the new number stands or falls with the caller's work.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        db::Query bloco;
    prepara(bloco, QStringLiteral("begin\n palun_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber);\nend;"));
        bloco.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).setAsFloat(titulo);
        bloco.ExecSQL();
        if (propria) base.Commit();
    } catch (...) {
        if (propria && base.InTransaction()) base.Rollback();
        throw;
    }
    return core::VarToStr(BuscaCampo(QStringLiteral("palun_fin.titulo_receber"), QStringLiteral("numero_titulo_banco"),
                                     QStringLiteral("sequencial_titulo_receber"), QString(), titulo));
}

bool TF_eDocImpressaoBoleto::ExisteBoletoGerado(double SequencialTitulo) {
    db::Query q;
    prepara(q, QStringLiteral("SELECT 1 FROM palun_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = :SEQ_BOLETO"));
    q.ParamByName(QStringLiteral("SEQ_BOLETO")).setAsFloat(SequencialTitulo);
    q.Open();
    return !q.IsEmpty();
}

// A title can have several stored slips; the highest id, the latest one, is written to a temporary
// file whose path is returned. No row and a failed read both give an empty path, which GerarBoleto
// takes as the signal to make a new slip.
QString TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo) {
    try {
        db::Query q;
    prepara(q, QStringLiteral(
            "SELECT nome_arquivo, boleto_impresso FROM palun_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = :SEQ "
            "ORDER BY id_titulo_receber_boleto DESC"));
        q.ParamByName(QStringLiteral("SEQ")).setAsFloat(SequencialTitulo);
        q.Open();
        if (q.IsEmpty()) return {};
        QString nome = texto(q, "NOME_ARQUIVO").trimmed();
        // A row without a file name gets one from the title, so title 77 becomes Tit77 plus the
        // time digits. The cast to qint64 keeps long title numbers out of exponent form.
        if (nome.isEmpty())
            nome = QStringLiteral("Tit") + QString::number(qint64(SequencialTitulo)) + digitosAgora() + QStringLiteral(".pdf");
        return GravaArquivoTemporario(NomeArquivoValido(NomeArquivoSeguro(nome)), q.FieldByName(QStringLiteral("BOLETO_IMPRESSO")).AsBytes());
    } catch (const std::exception&) {
        return {};
    }
}

// Has two destinations. With a Serasa item set, the PDF and its texts overwrite that item's row
// and the method returns there, leaving the title untouched. Otherwise a new slip row is added and
// the typeable line is written to the title.
bool TF_eDocImpressaoBoleto::GravaBoletoGerado(const QString& Caminho, const QString& Origem, const QStringList& LinhasImpressas,
                                               const QString& LocalPagamento, const QStringList& LinhasInstrucao,
                                               const QString& LinhaDigitavel, const QString& Justificativa, double Valor,
                                               double SequencialTitulo) {
    QFile f(Caminho);
    if (!f.open(QIODevice::ReadOnly)) throw core::Exception(QStringLiteral("Não foi possível ler o boleto ") + Caminho);
    const QByteArray pdf = f.readAll();
    const QString nome = QFileInfo(Caminho).fileName();
    // The statements have eight instruction columns, so the list is padded to let the loops read
    // indexes 0 to 7: three lines are followed by five empty ones. A ninth line would not be
    // written.
    QStringList linhas = LinhasInstrucao;
    while (linhas.size() < 8) linhas << QString();
    if (ID_SERASA_PEFIN_ITEM != 0) {
        db::Query u;
    prepara(u, QStringLiteral(
            "UPDATE palun_fin.serasa_pefin_item SET boleto_impresso = :BOLETO_IMPRESSO, nome_arquivo = :NOME_ARQUIVO, "
            "linha_digitavel = :LINHA_DIGITAVEL, linha_instrucao_1 = :LINHA_INSTRUCAO_1, linha_instrucao_2 = :LINHA_INSTRUCAO_2, "
            "linha_instrucao_3 = :LINHA_INSTRUCAO_3, linha_instrucao_4 = :LINHA_INSTRUCAO_4, linha_instrucao_5 = :LINHA_INSTRUCAO_5, "
            "linha_instrucao_6 = :LINHA_INSTRUCAO_6, linha_instrucao_7 = :LINHA_INSTRUCAO_7, linha_instrucao_8 = :LINHA_INSTRUCAO_8, "
            "local_pagamento = :LOCAL_PAGAMENTO WHERE id_serasa_pefin_item = :ID_SERASA_PEFIN_ITEM"));
        u.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).setAsBlob(pdf);
        u.ParamByName(QStringLiteral("NOME_ARQUIVO")).setAsString(nome);
        u.ParamByName(QStringLiteral("LINHA_DIGITAVEL")).setAsString(LinhaDigitavel);
        // The list counts from 0 and the parameters from 1, so linhas[0] goes to
        // LINHA_INSTRUCAO_1.
        for (int i = 0; i < 8; ++i) u.ParamByName(QStringLiteral("LINHA_INSTRUCAO_%1").arg(i + 1)).setAsString(linhas[i]);
        // At most 70 characters are written; a longer place of payment is cut.
        u.ParamByName(QStringLiteral("LOCAL_PAGAMENTO")).setAsString(LocalPagamento.left(70));
        u.ParamByName(QStringLiteral("ID_SERASA_PEFIN_ITEM")).setAsFloat(ID_SERASA_PEFIN_ITEM);
        u.ExecSQL();
        return true;
    }
    db::Query i;
    // Earlier slips of the title are kept. The new row takes its id from the sequence, and
    // carregarBoleto picks the highest id, so this is the slip that later calls find.
    prepara(i, QStringLiteral(
        "INSERT INTO palun_fin.titulo_receber_boleto (id_titulo_receber_boleto, sequencial_titulo_receber, nome_arquivo, "
        "boleto_impresso, usuario_criacao, data_criacao, origem, valor_boleto, linha_instrucao_1, linha_instrucao_2, "
        "linha_instrucao_3, linha_instrucao_4, linha_instrucao_5, linha_instrucao_6, linha_instrucao_7, linha_instrucao_8, "
        "mensagem_completa, justificativa) VALUES (palun_fin.sq_titulo_receber_boleto.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, "
        ":NOME_ARQUIVO, :BOLETO_IMPRESSO, USER, SYSDATE, :ORIGEM, :VALOR_BOLETO, :LINHA_INSTRUCAO_1, :LINHA_INSTRUCAO_2, "
        ":LINHA_INSTRUCAO_3, :LINHA_INSTRUCAO_4, :LINHA_INSTRUCAO_5, :LINHA_INSTRUCAO_6, :LINHA_INSTRUCAO_7, :LINHA_INSTRUCAO_8, "
        ":MENSAGEM_COMPLETA, :JUSTIFICATIVA)"));
    i.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(SequencialTitulo);
    i.ParamByName(QStringLiteral("NOME_ARQUIVO")).setAsString(nome);
    i.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).setAsBlob(pdf);
    i.ParamByName(QStringLiteral("ORIGEM")).setAsString(Origem);
    i.ParamByName(QStringLiteral("VALOR_BOLETO")).setAsFloat(Valor);
    for (int n = 0; n < 8; ++n) i.ParamByName(QStringLiteral("LINHA_INSTRUCAO_%1").arg(n + 1)).setAsString(linhas[n]);
    i.ParamByName(QStringLiteral("MENSAGEM_COMPLETA")).setAsString(LinhasImpressas.join(QStringLiteral("\r\n")));
    i.ParamByName(QStringLiteral("JUSTIFICATIVA")).setAsString(Justificativa);
    i.ExecSQL();
    db::Query u;
    prepara(u, QStringLiteral(
        "UPDATE palun_fin.titulo_receber SET linha_digitavel_boleto = :LINHA_DIGITAVEL "
        "WHERE sequencial_titulo_receber = :SEQUENCIAL_TITULO_RECEBER"));
    u.ParamByName(QStringLiteral("LINHA_DIGITAVEL")).setAsString(LinhaDigitavel);
    u.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(SequencialTitulo);
    u.ExecSQL();
    return true;
}

// False covers both a title without a stored slip and any failure on the way; the caller cannot
// tell them apart.
bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar) {
    try {
        const QString arquivo = carregarBoleto(SequencialTitulo);
        if (arquivo.isEmpty()) return false;
        return Visualizar ? AbreArquivo(arquivo) : ImprimeArquivo(arquivo);
    } catch (const std::exception&) {
        return false;
    }
}

// Merges the run's files into one document so that the user gets a single print or window.
// Failures do not leave the method as exceptions: it returns false and keeps the message in
// FalhaImpressao.
bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const QStringList& Boletos) {
    try {
        db::Query q;
    prepara(q, QStringLiteral(
            "SELECT f.modo_emissao_documento_edoc FROM palun_rh.funcionario f WHERE trim(f.username) = trim(user)"));
        q.Open();
        // A user without an employee row has an empty mode, which leaves the choice to Imprimir.
        const QString modo = q.IsEmpty() ? QString() : texto(q, "MODO_EMISSAO_DOCUMENTO_EDOC");
        QStringList arquivos;
        for (const QString& b : Boletos)
            if (!b.isEmpty()) arquivos << b;
        const QString mesclado = MesclaPDF(arquivos, QStringLiteral("Merge.pdf"));
        // Mode V opens the file even when printing was asked for; in any other mode Imprimir at 0
        // opens it and any other value prints it.
        if (modo == QLatin1String("V") || Imprimir == 0)
            AbreArquivoOuRecusa(mesclado);
        else
            ImprimeArquivoOuRecusa(mesclado);
        return true;
    } catch (const std::exception& e) {
        FalhaImpressao = QString::fromUtf8(e.what());
        return false;
    }
}
