/*
 * Generates the electronic invoices of up to 200 notes of one type. gerarNFe reads the company's
 * parameters, loads the SQL of the type into the form's queries and walks the headers; for each
 * note the server procedure writes the record, which is then read back and adjusted in a
 * transaction of its own. TIPO_EMISSOR picks the path: 1 only collects records that already exist,
 * 2 also writes a text file, and other values stage the records without a file. Two shared lists
 * carry state between the steps: list 1 takes the requested sequence numbers, list 2 the record
 * ids.
 */
#include "items/U_NFe.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "items/U_NFe_Arquivo.h"
#include "items/U_NFe_Msg.h"
#include "items/U_NFe_SQL.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <vector>

TF_NFe* F_NFe = nullptr;

namespace {

// The failure of a step, with its fixed prefix before the database's message.
[[noreturn]] void falha(const QString& prefixo, const std::exception& e) {
    // A core::Exception gives its message as a QString; another exception offers only what(), read
    // as UTF-8.
    const auto* ex = dynamic_cast<const core::Exception*>(&e);
    throw core::Exception(prefixo + (ex ? ex->Message() : QString::fromUtf8(e.what())));
}

// Runs f and raises its failure again with the step's prefix. The new exception is a plain
// core::Exception, so a caller further out can no longer tell a database error by its type.
template <class F>
void passo(const QString& prefixo, F&& f) {
    try {
        // EAbort has to be caught ahead of the general handler, or it would lose its type and come
        // out as an ordinary error with a prefix.
        f();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        falha(prefixo, e);
    }
}

// Prefixes for passo, one for each kind of step; the user tells from them which step the database
// refused.
const QString kErroNotas = QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s):  ");
const QString kErroReferenciadas = QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s) referenciada(s):  ");
const QString kErroItens = QStringLiteral(" - Erro ao selecionar os dados do(s) item(ns) da nota:  ");
const QString kErroInclusao = QStringLiteral(" - Erro ao gerar registro de Nota Fiscal Eletrônica:  ");
const QString kErroAtualizacao = QStringLiteral(" - Erro ao atualizar dados da(s) nota(s):  ");

// The tables of the list that this database does not have.
QStringList tabelasAusentes(const QStringList& tabelas) {
    // Splits each name at the dot, so PALUN_MAT.NOTA_SAIDA is looked up as owner PALUN_MAT and
    // table NOTA_SAIDA. ALL_TAB_COLUMNS lists only what the connected user may access, so a table
    // without a grant also counts as absent.
    QStringList ausentes;
    for (const QString& t : tabelas) {
        const int ponto = int(t.indexOf(QLatin1Char('.')));
        auto q = consultas::Nova(QStringLiteral("Q_Tabela"), QStringLiteral("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = :DONO AND TABLE_NAME = :TABELA"));
        q->ParamByName(QStringLiteral("DONO")).setAsString(t.left(ponto));
        q->ParamByName(QStringLiteral("TABELA")).setAsString(t.mid(ponto + 1));
        q->Open();
        if (q->Fields(0).AsInteger() == 0) ausentes << t;
    }
    return ausentes;
}

}  // namespace

// The settings of one run, read from PALUN_VEN.PARAMETROS. The initial values hold when the
// company has no row there: no text file is then written, and the records are staged by the
// server.
struct TF_NFe::Parametros {
    QString pasta;
    int ambiente = 2;
    QString ip, porta;
    int tipoEmissor = 0;
    int imprimeConferencia = 0;
};

TF_NFe::TF_NFe(QWidget* owner) : ui::Form(owner, QStringLiteral("F_NFe")) {
    F_NFe = this;
    setCaption(QStringLiteral(" Nota Fiscal Eletrônica"));
    auto* l = new QVBoxLayout(this);
    lblBuscandoNFs = new ui::Label(this, QStringLiteral("lblBuscandoNFs"), QStringLiteral("Buscando dados da Nota Fiscal"));
    lblMontandoNFe = new ui::Label(this, QStringLiteral("lblMontandoNFe"), QStringLiteral("Montando estrutura do arquivo NFe"));
    lblGravandoNFe = new ui::Label(this, QStringLiteral("lblGravandoNFe"), QStringLiteral("Gravando arquivo NFe"));
    GaugeProgressao = new QProgressBar(this);
    GaugeProgressao->setObjectName(QStringLiteral("GaugeProgressao"));
    for (QWidget* w : std::initializer_list<QWidget*>{lblBuscandoNFs, lblMontandoNFe, lblGravandoNFe, GaugeProgressao}) l->addWidget(w);
    for (ui::Label* lb : {lblBuscandoNFs, lblMontandoNFe, lblGravandoNFe}) lb->setVisible(false);
    setBorderStyle(ui::bsDialog);
    resize(380, 130);

    // The queries start without SQL, because it depends on the note type and gerarNFe sets it on
    // each run. The unique_ptr members own them; the public pointers only refer to them.
    q_nf_ = consultas::Nova(QStringLiteral("Q_NF"), QString());
    q_nfitem_ = consultas::Nova(QStringLiteral("Q_NFItem"), QString());
    q_ref_ = consultas::Nova(QStringLiteral("Q_NF_Referenciadas"), QString());
    Q_NF = q_nf_.get();
    Q_NFItem = q_nfitem_.get();
    Q_NF_Referenciadas = q_ref_.get();
    montaRelatorio();
}

TF_NFe::~TF_NFe() {
    // Leaves the global alone when a newer form has already replaced this one in it.
    if (F_NFe == this) F_NFe = nullptr;
}

// Shows a progress label, bold while its step runs and normal once it is done.
void TF_NFe::estado(ui::Label* label, bool negrito) {
    QFont f = label->font();
    f.setBold(negrito);
    label->setFont(f);
    label->setVisible(true);
    // gerarNFe keeps the interface thread busy, so pending events are handled here to let the
    // label be painted.
    ui::Application::instance().processMessages();
}

// Links the record id to the records of the notes that this one refers to. It expects
// Q_NF_Referenciadas to hold the SQL of the type already, and gives it the note's sequence number.
// It opens no transaction, so the links are kept or undone with the caller's.
void TF_NFe::GravaNotasReferenciadas(const QString& tpnf, int sequencial, double id) {
    if (tpnf != QLatin1String("DE") && tpnf != QLatin1String("DS") && tpnf != QLatin1String("A")) return;
    passo(kErroReferenciadas, [&] {
        Q_NF_Referenciadas->Close();
        Q_NF_Referenciadas->ParamByName(QStringLiteral("SEQUENCIAL_NOTA")).setAsFloat(sequencial);
        Q_NF_Referenciadas->Open();
    });
    auto ins = consultas::Nova(QStringLiteral("Q_Insere"), QStringLiteral("INSERT /*PRG #8110*/ INTO PALUN_NFE.NOTA_FISCAL_DEVOLUCAO "
                                                                    "(ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL_REFERENCIADA) VALUES (:ID, :REF)"));
    for (Q_NF_Referenciadas->First(); !Q_NF_Referenciadas->Eof(); Q_NF_Referenciadas->Next()) {
        const db::Field& ref = Q_NF_Referenciadas->FieldByName(QStringLiteral("ID_NOTA_FISCAL"));
        // A referenced note without an electronic record has no id to link to.
        if (ref.IsNull() || ref.AsString().trimmed().isEmpty()) continue;
        // One refused insert must not cost the note its other links or its record, so a database
        // error stops here and is not passed on to the caller's rollback.
        try {
            ins->ParamByName(QStringLiteral("ID")).setAsFloat(id);
            ins->ParamByName(QStringLiteral("REF")).setAsFloat(ref.AsFloat());
            ins->ExecSQL();
        } catch (const core::EDatabaseError&) {
            // a link already there, or one the database refuses: the next one is tried
        }
    }
}

// Runs the whole generation in the numbered steps below. The checks at the top raise before
// anything is written. Later, an exception leaves the method at once, so the file, the list of
// notes left out and the preview are reached only when no note failed.
void TF_NFe::gerarNFe(TNronf nronf, int count, const QString& tpnf, double nfini, int funcaoEmissor) {
    // count also bounds the reading of nronf further down, where the index is not checked again.
    if (count < 1 || count > 200) throw core::Exception(QStringLiteral("Atenção! Informe de 1 a 200 notas para gerar a NF-e."));
    const nfe_sql::ConsultasTipo* tipo = nfe_sql::consultas(tpnf);
    if (!tipo) throw core::Exception(QStringLiteral("Atenção! Tipo de nota \"%1\" desconhecido para a NF-e.").arg(tpnf));
    // The type is known but has no header SQL. The message names the tables that are absent, or
    // speaks of the installation when none of them is.
    if (tipo->cabecalho.isEmpty()) {
        const QStringList ausentes = tabelasAusentes(tipo->tabelas);
        throw core::Exception(
            ausentes.isEmpty()
                ? QStringLiteral("Atenção! A geração da NF-e de notas do tipo \"%1\" não está disponível nesta instalação.").arg(tpnf)
                : QStringLiteral("Atenção! A geração da NF-e de notas do tipo \"%1\" não está disponível: as tabelas %2 não existem neste "
                                 "banco de dados.")
                      .arg(tpnf, ausentes.join(QStringLiteral(", "))));
    }

    // 1. start
    GaugeProgressao->setMaximum(count);
    GaugeProgressao->setValue(0);
    lblBuscandoNFs->setCaption(count < 2 ? QStringLiteral("Buscando dados da Nota Fiscal") : QStringLiteral("Buscando dados das Notas Fiscais"));
    for (ui::Label* lb : {lblBuscandoNFs, lblMontandoNFe, lblGravandoNFe}) lb->setVisible(false);
    Parametros par;
    {
        auto p = consultas::Nova(QStringLiteral("Q_Parametros"),
                          QStringLiteral("SELECT /*PRG #8110*/ PASTA_DESTINO_NFE, IDENTIFICACAO_AMBIENTE_NFE, TRIM(IP_NFE) IP_NFE, "
                                         "TRIM(PORTA_NFE) PORTA_NFE, TIPO_EMISSOR, IMPRIME_DANFE_CONFERENCIA FROM PALUN_VEN.PARAMETROS "
                                         "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        p->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(EmpresaAtual());
        p->Open();
        if (!p->IsEmpty()) {
            par.pasta = p->FieldByName(QStringLiteral("PASTA_DESTINO_NFE")).AsString();
            par.ambiente = int(p->FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")).AsInteger());
            par.ip = p->FieldByName(QStringLiteral("IP_NFE")).AsString();
            par.porta = p->FieldByName(QStringLiteral("PORTA_NFE")).AsString();
            par.tipoEmissor = int(p->FieldByName(QStringLiteral("TIPO_EMISSOR")).AsInteger());
            par.imprimeConferencia = int(p->FieldByName(QStringLiteral("IMPRIME_DANFE_CONFERENCIA")).AsInteger());
        }
    }
    const bool arquivoTexto = par.tipoEmissor == 2;
    // Checked before the notes are touched, so that a missing folder does not come to light after
    // the records are committed.
    if (arquivoTexto && par.pasta.trimmed().isEmpty())
        throw core::Exception(QStringLiteral("Atenção! A pasta de destino do arquivo NF-e não está configurada nos parâmetros da empresa."));

    // 2. the requested notes
    struct Pedida {
        QString sequencial, nota, serie, destinatario;
    };
    // Notes that could be identified, kept with their display data for step 8, which compares them
    // with those really handled.
    std::vector<Pedida> pedidas;
    LimpaClausulaIn(1);
    {
        auto ident = consultas::Nova(QStringLiteral("Q_Identificacao"), nfe_sql::identificacao(tpnf));
        for (int i = 0; i < count; ++i) {
            // The number enters list 1 before the note is looked up, so a note that cannot be
            // identified is still requested; it only lacks a row in pedidas.
            InsereClausulaIn(1, double(nronf[size_t(i)]));
            ident->Close();
            ident->ParamByName(QStringLiteral("SEQUENCIAL_NOTA")).setAsFloat(nronf[size_t(i)]);
            ident->Open();
            if (!ident->IsEmpty())
                pedidas.push_back({QString::number(nronf[size_t(i)]), ident->FieldByName(QStringLiteral("NOTA")).AsString(),
                                   ident->FieldByName(QStringLiteral("SERIE")).AsString(),
                                   ident->FieldByName(QStringLiteral("DESTINATARIO")).AsString()});
        }
    }

    // 3. the type's queries
    Q_NF->Close();
    // The SQL is replaced only after the query is closed. A type without referenced notes leaves
    // that query closed, and textoNota then gets a null pointer for it.
    Q_NF->SQL().setText(tipo->cabecalho);
    Q_NFItem->Close();
    Q_NFItem->SQL().setText(tipo->itens);
    Q_NF_Referenciadas->Close();
    if (!tipo->referenciadas.isEmpty()) Q_NF_Referenciadas->SQL().setText(tipo->referenciadas);

    // 4. the headers
    estado(lblBuscandoNFs, true);
    passo(kErroNotas, [&] { Q_NF->Open(); });
    Q_NF->First();

    // Sequence numbers of the headers walked in step 5, written as text so that they can be
    // compared with pedidas.
    QStringList tratadas;
    // Starting values that the first note replaces: with the numbers 120, 118 and 125 they end as
    // 118 and 125, the range given to the file name.
    qint64 menor = 999999999, maior = 0;
    QString textoArquivo;
    if (!Q_NF->IsEmpty()) {
        // 5. the notes
        if (funcaoEmissor == 1) {
            Show();
            estado(lblBuscandoNFs, false);
            estado(lblMontandoNFe, true);
        }
        // Emptied here as well as at the end, because a run that ended in an exception leaves its
        // ids behind.
        LimpaClausulaIn(2);
        // With this emitter nothing is staged or updated: the ids that the headers already carry
        // go into list 2, and a note without a record goes in as 0.
        if (par.tipoEmissor == 1) {
            for (; !Q_NF->Eof(); Q_NF->Next()) {
                const db::Field& id = Q_NF->FieldByName(QStringLiteral("ID_NOTA_FISCAL"));
                InsereClausulaIn(2, id.IsNull() ? 0.0 : id.AsFloat());
            }
        } else {
            // The records and their items are the server's staging (GERAR_NFE); a record it rewrote is in typing with no DANFE.
            auto qGera = consultas::Nova(QStringLiteral("Q_GeraNota"), QStringLiteral("BEGIN palun_nfe.pkg_nota_fiscal.gerar_nfe(:SEQ, :ORIGEM, 0); END;"));
            // Reads back what the procedure left. The left join keeps the note's row even when it
            // has no record; SITUACAO is then null and the note is not taken for adjustment.
            auto qRegistro = consultas::Nova(QStringLiteral("Q_Registro"),
                                      QStringLiteral("SELECT N.ID_NOTA_FISCAL, NF.SITUACAO, NVL(NF.DANFE_IMPRESSO, 0) DANFE_IMPRESSO, NF.NUMERO_DOCUMENTO, "
                                                     "NF.INF_COMPLEMENTARES FROM %1 N LEFT JOIN PALUN_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
                                                     "WHERE N.%2 = :SEQUENCIAL_NOTA")
                                          .arg(tipo->saida ? QStringLiteral("PALUN_MAT.NOTA_SAIDA") : QStringLiteral("PALUN_MAT.NOTA_ENTRADA"),
                                               tipo->saida ? QStringLiteral("SEQUENCIAL_NOTA_SAIDA") : QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")));
            auto qAjusta = consultas::Nova(QStringLiteral("Q_AjustaNota"), QStringLiteral("UPDATE /*PRG #8110*/ PALUN_NFE.NOTA_FISCAL SET numero_documento = :NUMERO, "
                                                                                  "inf_complementares = :INF WHERE id_nota_fiscal = :ID"));
            db::Database& base = BaseDeDados();
            for (; !Q_NF->Eof(); Q_NF->Next()) {
                GaugeProgressao->setValue(GaugeProgressao->value() + 1);
                const double sequencial = Q_NF->FieldByName(QStringLiteral("sequencial_nota")).AsFloat();
                tratadas << QString::number(qRound64(sequencial));
                QString adicional;
                // the number
                QString numero = Q_NF->FieldByName(QStringLiteral("nNF")).AsString().trimmed();
                // Renumbers type F when the caller gives a first number and the environment is 2:
                // nfini 500 numbers three notes 500, 501 and 502. An nfini of -1 keeps the numbers
                // from the header.
                if (tpnf == QLatin1String("F") && nfini > -1 && par.ambiente == 2) {
                    numero = QString::number(qRound64(nfini));
                    nfini += 1;
                }
                // An empty or non-numeric number becomes 0 here, since toLongLong does not raise.
                const qint64 n = numero.toLongLong();
                if (!tipo->referenciadas.isEmpty())
                    passo(kErroReferenciadas, [&] {
                        Q_NF_Referenciadas->Close();
                        Q_NF_Referenciadas->ParamByName(QStringLiteral("SEQUENCIAL_NOTA")).setAsFloat(sequencial);
                        Q_NF_Referenciadas->Open();
                    });
                // The items are read here for the text file only; the server stages them itself.
                if (arquivoTexto) {
                    passo(kErroItens, [&] {
                        Q_NFItem->Close();
                        Q_NFItem->ParamByName(QStringLiteral("SEQUENCIAL_NOTA")).setAsFloat(sequencial);
                        Q_NFItem->Open();
                    });
                    menor = std::min(menor, n);
                    maior = std::max(maior, n);
                    // adicional can receive text only from this call; without the text file it
                    // stays empty and adds nothing to the complementary information below.
                    const QString texto = nfe_arquivo::textoNota(*Q_NF, *Q_NFItem, tipo->referenciadas.isEmpty() ? nullptr : Q_NF_Referenciadas,
                                                                 tpnf, numero, adicional);
                    nfe_arquivo::gravaCopiaBanco(tpnf, sequencial, texto);
                    textoArquivo += texto;
                }

                // 6. the record, in a transaction of its own
                base.StartTransaction();
                // A failure undoes this note alone and is raised again. If the third note fails,
                // the first two are already committed and stay, and the notes after it are not
                // tried.
                try {
                    const db::Field& existente = Q_NF->FieldByName(QStringLiteral("ID_NOTA_FISCAL"));
                    // Chooses only the wording of an error, inclusion or update; the same
                    // procedure is called in both cases.
                    const bool novo = existente.IsNull() || existente.AsFloat() == 0;
                    passo(novo ? kErroInclusao : kErroAtualizacao, [&] {
                        qGera->ParamByName(QStringLiteral("SEQ")).setAsFloat(sequencial);
                        qGera->ParamByName(QStringLiteral("ORIGEM")).setAsString(tpnf);
                        qGera->ExecSQL();
                        qRegistro->Close();
                        qRegistro->ParamByName(QStringLiteral("SEQUENCIAL_NOTA")).setAsFloat(sequencial);
                        qRegistro->Open();
                    });
                    const double id = qRegistro->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
                    // Only a record in situation D whose DANFE has not been printed may be
                    // changed. One that fails the test keeps its data and stays out of list 2, yet
                    // it counts as handled and is not listed in step 8.
                    const bool grava = !qRegistro->IsEmpty() && qRegistro->FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("D") &&
                                       qRegistro->FieldByName(QStringLiteral("DANFE_IMPRESSO")).AsInteger() == 0;
                    if (grava) {
                        // A renumbered note or the text file's addition, over what the server wrote.
                        const QString inf = (Q_NF->FieldByName(QStringLiteral("infCpl")).AsString().trimmed() + adicional.trimmed());
                        // Compared first, so that the update runs only when the server's number or
                        // text differs from the one wanted here.
                        if (qRegistro->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsFloat() != double(n) ||
                            qRegistro->FieldByName(QStringLiteral("INF_COMPLEMENTARES")).AsString() != inf)
                            passo(kErroAtualizacao, [&] {
                                qAjusta->ParamByName(QStringLiteral("NUMERO")).setAsFloat(double(n));
                                if (inf.isEmpty()) {
                                    // The query is reused for each note, so the previous text has
                                    // to be cleared. A null carries no type of its own, and the
                                    // parameter is therefore declared a string first.
                                    qAjusta->ParamByName(QStringLiteral("INF")).setDataType(db::FieldType::String);
                                    qAjusta->ParamByName(QStringLiteral("INF")).Clear();
                                } else {
                                    qAjusta->ParamByName(QStringLiteral("INF")).setAsString(inf);
                                }
                                qAjusta->ParamByName(QStringLiteral("ID")).setAsFloat(id);
                                qAjusta->ExecSQL();
                            });
                        // Done before the commit, so that the links and the record they belong to
                        // are kept together.
                        if (tpnf == QLatin1String("DS") || tpnf == QLatin1String("A")) GravaNotasReferenciadas(tpnf, int(sequencial), id);
                        InsereClausulaIn(2, id);
                    }
                    base.Commit();
                } catch (...) {
                    // A failed commit may already have ended the transaction, hence the test
                    // before rolling back. Catching everything also covers EAbort.
                    if (base.InTransaction()) base.Rollback();
                    throw;
                }
            }
        }
        // 7. the file
        estado(lblMontandoNFe, false);
        estado(lblGravandoNFe, true);
        // The text of the notes was gathered in the loop and is written once, after the last
        // commit. With no note handled there is neither a file nor a range for its name.
        if (arquivoTexto && !tratadas.isEmpty()) {
            const QString nome = nfe_arquivo::nomeArquivo(menor, maior, UsuarioBanco(), DataHoraServidor());
            // The first line carries the number of notes: three of them give NOTA FISCAL|3| and a
            // carriage return, followed by the texts in header order.
            const QString conteudo = QStringLiteral("NOTA FISCAL|%1|").arg(tratadas.size()) + QChar(13) + textoArquivo;
            arquivoGerado_ = nfe_arquivo::gravaArquivo(par.pasta, nome, conteudo);
            ui::MessageDlg(QStringLiteral("Arquivo ") + nome + QStringLiteral(" gerado com sucesso!") + QChar(13) + QStringLiteral("Salvo em: ") +
                               par.pasta,
                           ui::mtInformation, ui::mbOK);
        }
        estado(lblGravandoNFe, false);
    }

    // 8. the notes without text
    if (arquivoTexto) {
        TMatrizNotas matriz{};
        int linhas = 0;
        for (const Pedida& p : pedidas) {
            // Leaves the notes that were requested and identified but that the header query did
            // not return: with 10, 11 and 12 requested and 10 and 12 returned, only 11 is listed.
            // The limit keeps the index inside the matrix.
            if (tratadas.contains(p.sequencial) || linhas >= 200) continue;
            matriz[size_t(linhas)] = {p.sequencial, QStringLiteral("Nota: ") + p.nota, QStringLiteral("Série: ") + p.serie,
                                      QStringLiteral("Destinatário: ") + p.destinatario};
            ++linhas;
        }
        if (linhas > 0) {
            TF_NFe_Msg msg(this);
            msg.preencher_grid(matriz, linhas);
            msg.ShowModal();
        }
    }

    // 9. to 12.
    Hide();
    // The preview needs both the caller's request and the company's parameter. The offer to
    // transmit sits inside it, so without the preview the question is not asked.
    if (funcaoEmissor == 1 && par.imprimeConferencia == 1) {
        Relatorio->device = report::Device::Screen;
        ExecutaPreview(*Relatorio);
        if (par.tipoEmissor == 1) {
            // Opened again to make sure that the report has rows; with none there is nothing to
            // transmit and no question.
            Q_Relatorio->Close();
            Q_Relatorio->Open();
            if (!Q_Relatorio->IsEmpty() &&
                ui::MessageDlg(QStringLiteral("NF-e(s) gerada(s) com sucesso!") + QChar(13) + QStringLiteral("Deseja transmití-la(s)?"),
                               ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
                // The port is optional: 8080 adds :8080 after the host, an empty one adds nothing,
                // not even the colon.
                const QString endereco = QStringLiteral("http://") + par.ip + (par.porta.isEmpty() ? QString() : QLatin1Char(':') + par.porta) +
                                         QStringLiteral("/palun-nfe/");
                if (!AbreEndereco(endereco))
                    ui::MessageDlg(QStringLiteral("Não foi possível abrir o emissor de NF-e no endereço ") + endereco + QStringLiteral(" !"),
                                   ui::mtWarning, ui::mbOK);
            }
        }
    }
    // List 2 has to last until the preview and the transmission question are over, so it is
    // emptied only here.
    LimpaClausulaIn(2);
}
