/*
 * Lists the company's coupons in a grid and runs the library's coupon exports on the selected one,
 * with a log strip that the exports are given for their output. A click handler that works on a
 * coupon reads it with selecionado(), directly or through doCupom(), and passes the work to
 * executa(). That method sets the library's parameters once through conecta(), switches the
 * operation buttons off while the work runs, shows exceptions as a message and reloads the grid.
 * atualizaBotoes() then decides from the database which issuing and CF-e buttons are available.
 * Exports receive addresses of local variables, which live until the call returns.
 */
#include "host/PdvDemo.h"

#include "host/ComprasLibrary.h"
#include "host/HostDatabase.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace host {

namespace {

// A coupon whose key is of model 55 was issued as NF-e.
TTipoEnvioNFCe tipoDoCupom(const QString& chave) { return chave.mid(20, 2) == QLatin1String("55") ? TeNFE : teNFCE; }

}  // namespace

// library and session are kept as references and must outlive the dialog. The widgets are made
// before the signals are connected, and the grid is filled last, because filling and selecting can
// already run atualizaBotoes(), which uses the buttons.
PdvDemo::PdvDemo(ComprasLibrary& library, const HostSession& session, QWidget* parent)
    : QDialog(parent), library_(library), session_(session) {
    setObjectName(QStringLiteral("PdvDemo"));
    setWindowTitle(QStringLiteral("Cupons PDV"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    // The five columns follow the SELECT in recarregar(). Other methods read the coupon's id from
    // column 0 and its key from column 4, so a change of order must be made in all those places.
    gradeCupons = new QTableWidget(0, 5, this);
    gradeCupons->setObjectName(QStringLiteral("gradeCupons"));
    gradeCupons->setHorizontalHeaderLabels({QStringLiteral("Cupom"), QStringLiteral("Número"), QStringLiteral("Situação"),
                                            QStringLiteral("Emissão"), QStringLiteral("Chave de acesso")});
    gradeCupons->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, so the current row names the coupon an operation works on.
    gradeCupons->setSelectionMode(QAbstractItemView::SingleSelection);
    gradeCupons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeCupons->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(gradeCupons, 2);

    auto* formulario = new QFormLayout;
    comboForma = new QComboBox(this);
    comboForma->setObjectName(QStringLiteral("comboForma"));
    // The number stored with each entry is what goes into TFormaEmissao::codigo; the visible text
    // goes into descricao. Changing the text therefore changes what the library receives.
    comboForma->addItem(QStringLiteral("Normal"), 1);
    comboForma->addItem(QStringLiteral("Contingencia Offline"), 9);
    formulario->addRow(QStringLiteral("&Forma de emissão:"), comboForma);
    editMotivo = new QLineEdit(this);
    editMotivo->setObjectName(QStringLiteral("editMotivo"));
    formulario->addRow(QStringLiteral("&Motivo da contingência:"), editMotivo);
    layout->addLayout(formulario);

    auto* botoes = new QHBoxLayout;
    // Takes the member pointer by reference and fills it, so each button exists before the
    // connects below use it. Buttons appear in the order of these calls.
    auto botao = [&](QPushButton*& b, const char* nome, const QString& texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b);
    };
    botao(btnStatus, "btnStatus", QStringLiteral("&Status"));
    botao(btnEnviar, "btnEnviar", QStringLiteral("&Enviar"));
    botao(btnConsultar, "btnConsultar", QStringLiteral("&Consultar"));
    botao(btnResolver, "btnResolver", QStringLiteral("&Resolver"));
    botao(btnReenviarCFe, "btnReenviarCFe", QStringLiteral("Reen&viar CF-e"));
    botao(btnCancelarCFe, "btnCancelarCFe", QStringLiteral("Cance&lar CF-e"));
    botoes->addStretch();
    botao(btnFechar, "btnFechar", QStringLiteral("F&echar"));
    layout->addLayout(botoes);
    // After the issue.
    auto* depois = new QHBoxLayout;
    // The same as botao, but for the second row of buttons.
    auto botaoDepois = [&](QPushButton*& b, const char* nome, const QString& texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        depois->addWidget(b);
    };
    botaoDepois(btnCancelar, "btnCancelar", QStringLiteral("Ca&ncelar"));
    botaoDepois(btnReimprimir, "btnReimprimir", QStringLiteral("Re&imprimir"));
    botaoDepois(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"));
    botaoDepois(btnEmail, "btnEmail", QStringLiteral("E-mai&l"));
    botaoDepois(btnXML, "btnXML", QStringLiteral("&XML"));
    botaoDepois(btnReenviar, "btnReenviar", QStringLiteral("Reenvi&ar"));
    botaoDepois(btnInutilizar, "btnInutilizar", QStringLiteral("In&utilizar"));
    depois->addStretch();
    layout->addLayout(depois);
    mmFita = new ui::RichLog(this, QStringLiteral("mmFita"));
    layout->addWidget(mmFita, 1);

    // Needs no coupon, so it goes straight to executa() and works with an empty grid.
    connect(btnStatus, &QPushButton::clicked, this, [this] {
        executa([this] {
            TStatusNFCe status;
            library_.Ex_NFCe_ConsultarStatusNFCe(mmFita, &status);
        });
    });
    // The coupon is read before executa(), so without a selection the user gets only the warning:
    // no parameters are set and the grid is not reloaded.
    connect(btnEnviar, &QPushButton::clicked, this, [this] {
        double id = 0;
        QString chave;
        if (!selecionado(id, chave)) return;
        // Capturing by reference is sound here because executa() runs the work before it returns,
        // while id and chave still exist.
        executa([&] {
            TFormaEmissao forma = formaEscolhida();
            // The coupon's terminal decides first: a SAT terminal sends a CF-e. Elsewhere the key
            // decides between the two types of tipoDoCupom(). The exception for an export the
            // library lacks is caught by executa() and shown as a message.
            if (cupomSAT()) {
                if (!library_.Ex_CFe_Enviar) throw core::Exception(QStringLiteral("A biblioteca não exporta o envio de CF-e."));
                TRetornoManager retorno;
                library_.Ex_CFe_Enviar(id, mmFita, &forma, &retorno);
            } else {
                library_.Ex_NFCe_Enviar(id, mmFita, &forma, tipoDoCupom(chave));
            }
        });
    });
    connect(btnConsultar, &QPushButton::clicked, this, [this] {
        double id = 0;
        QString chave;
        if (!selecionado(id, chave)) return;
        executa([&] {
            TRetornoManager retorno;
            // The library gets the address of this local copy of the key. The grid takes nothing
            // from it: executa() reloads the coupons from the database afterwards.
            library_.Ex_NFCe_Consultar(id, &chave, mmFita, tipoDoCupom(chave), &retorno);
        });
    });
    connect(btnResolver, &QPushButton::clicked, this, [this] {
        double id = 0;
        QString chave;
        if (!selecionado(id, chave)) return;
        executa([&] {
            QString resposta;
            library_.Ex_NFCe_Resolver(id, &chave, mmFita, tipoDoCupom(chave), &resposta);
        });
    });
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        // The body runs inside executa(), so a return from it ends only the operation; the buttons
        // are still switched on again and the grid reloaded.
        doCupom([this](double id, const QString& chave) {
            // Nothing is asked of a coupon whose cash is closed: the library would refuse it after the typing.
            if (caixaEncerrado(id)) {
                ui::MessageDlg(QStringLiteral("Fechamento de caixa já realizado."), ui::mtWarning, ui::mbOK);
                return;
            }
            QString justificativa;
            if (!ui::InputQuery(QStringLiteral("Cancelar cupom"), QStringLiteral("Justificativa (15 a 255 caracteres):"), justificativa)) return;
            library_.Ex_NFCe_Cancelar(id, &chave, &justificativa, mmFita, &session_.user, tipoDoCupom(chave));
        });
    });
    // An answer such as "OK| Impresso " is logged as "Reimpressão: Impresso.", with the
    // three-character mark cut off and the spaces trimmed. The mark is accepted in small letters
    // too. Any other text is logged as not confirmed, and an empty answer logs nothing.
    connect(btnReimprimir, &QPushButton::clicked, this, [this] {
        doCupom([this](double id, const QString& chave) {
            QString resposta;
            const QString tipo = QStringLiteral("R");
            library_.Ex_NFCe_ImprimirManager(id, &chave, tipoDoCupom(chave), &tipo, &resposta);
            // The manager answers "OK|" and its text, or an error text: said as a sentence.
            if (resposta.startsWith(QLatin1String("OK|"), Qt::CaseInsensitive))
                mmFita->addLine(QStringLiteral("   Reimpressão: ") + resposta.mid(3).trimmed() + QLatin1Char('.'));
            else if (!resposta.isEmpty())
                mmFita->addLine(QStringLiteral("   A reimpressão não foi confirmada pelo Manager eDoc: ") + resposta.trimmed());
        });
    });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] {
        doCupom([this](double, const QString& chave) { library_.Ex_NFCe_Preview(&chave, mmFita); });
    });
    connect(btnEmail, &QPushButton::clicked, this, [this] {
        doCupom([this](double id, const QString& chave) {
            // The address stored with the coupon is only a proposal. What the user leaves in the
            // field goes to the library; this handler does not write it back to the coupon.
            QString enderecos = core::VarToStr(db::selectValue(*session_.connection, QStringLiteral("SELECT email FROM palun_pdv.cupom WHERE id_cupom = :1"), {id}));
            if (!ui::InputQuery(QStringLiteral("Enviar e-mail"), QStringLiteral("E-mails (separados por \";\"):"), enderecos)) return;
            library_.Ex_NFCe_EnviarEmail(id, &enderecos, &chave, mmFita, tipoDoCupom(chave));
        });
    });
    connect(btnXML, &QPushButton::clicked, this, [this] {
        doCupom([this](double id, const QString& chave) { library_.Ex_NFCe_RecuperarXML(&chave, mmFita, id, tipoDoCupom(chave)); });
    });
    connect(btnReenviar, &QPushButton::clicked, this, [this] {
        doCupom([this](double id, const QString& chave) {
            TFormaEmissao forma = formaEscolhida();
            library_.Ex_NFCe_Reenviar(id, mmFita, &forma, &session_.user, tipoDoCupom(chave), 0);
        });
    });
    // Works on a range of numbers, not on a coupon, so nothing has to be selected and the type is
    // fixed as teNFCE instead of being taken from a key.
    connect(btnInutilizar, &QPushButton::clicked, this, [this] {
        executa([this] {
            QString serie = QStringLiteral("1"), inicial, final_, motivo;
            // The conditions are evaluated in order and stop at the first cancel, so no further
            // question appears and the library is not called.
            if (!ui::InputQuery(QStringLiteral("Inutilizar numeração"), QStringLiteral("Série:"), serie) ||
                !ui::InputQuery(QStringLiteral("Inutilizar numeração"), QStringLiteral("Número inicial:"), inicial) ||
                !ui::InputQuery(QStringLiteral("Inutilizar numeração"), QStringLiteral("Número final:"), final_) ||
                !ui::InputQuery(QStringLiteral("Inutilizar numeração"), QStringLiteral("Justificativa:"), motivo))
                return;
            TRetornoManager retorno;
            library_.Ex_NFCe_Inutilizar(&serie, &inicial, &final_, &motivo, true, teNFCE, &retorno);
            mmFita->addLine(QStringLiteral("   ") + retorno.retorno_completo);
        });
    });
    connect(btnReenviarCFe, &QPushButton::clicked, this, [this] {
        double id = 0;
        QString chave;
        if (!selecionado(id, chave)) return;
        executa([&] {
            if (!library_.Ex_CFe_Reenviar) throw core::Exception(QStringLiteral("A biblioteca não exporta o reenvio de CF-e."));
            // Only the code and the description are filled; the typed contingency reason is not
            // passed, unlike in formaEscolhida().
            TFormaEmissao forma;
            forma.codigo = static_cast<short>(comboForma->currentData().toInt());
            forma.descricao = comboForma->currentText();
            library_.Ex_CFe_Reenviar(id, mmFita, &forma, &session_.user);
        });
    });
    connect(btnCancelarCFe, &QPushButton::clicked, this, [this] {
        double id = 0;
        QString chave;
        if (!selecionado(id, chave)) return;
        // The closed cash and the confirmation are settled before executa(), so a refusal leaves
        // the buttons and the grid as they were.
        if (caixaEncerrado(id)) {
            ui::MessageDlg(QStringLiteral("Fechamento de caixa já realizado."), ui::mtWarning, ui::mbOK);
            return;
        }
        // Format 'f' with no decimals writes the double as a whole number, so coupon 1234567 is
        // not shown with an exponent.
        if (ui::MessageDlg(QStringLiteral("Deseja cancelar o CF-e do cupom %1?").arg(id, 0, 'f', 0), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            return;
        executa([&] {
            if (!library_.Ex_CFe_Cancelar) throw core::Exception(QStringLiteral("A biblioteca não exporta o cancelamento de CF-e."));
            // The user is not asked for a reason here, as btnCancelar does; this fixed text is
            // sent.
            const QString justificativa = QStringLiteral("Cancelamento solicitado no caixa");
            library_.Ex_CFe_Cancelar(id, &chave, &justificativa, mmFita, &session_.user);
        });
    });
    connect(gradeCupons, &QTableWidget::itemSelectionChanged, this, &PdvDemo::atualizaBotoes);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    recarregar();
    if (gradeCupons->rowCount() > 0) gradeCupons->selectRow(0);
    // With an empty grid no row is selected, so no selection signal sets the buttons. This call
    // does: btnEnviar and the two CF-e buttons start disabled.
    atualizaBotoes();
}

// Rebuilds the grid from the database and selects the same row position again. The position is
// kept, not the coupon's id; the order by id_cupom means a coupon with a higher id lands at the
// end and does not shift the selection. If the position no longer exists, nothing is selected
// again.
void PdvDemo::recarregar() {
    const int linha = gradeCupons->currentRow();
    gradeCupons->setRowCount(0);
    auto st = session_.connection->prepare(QStringLiteral(
        "SELECT c.id_cupom, c.numero_cupom, SUBSTR(palun_pdv.descricao_situacao(c.situacao), 1, 30), TO_CHAR(c.data_emissao, 'DD/MM/YYYY'), "
        "c.chave_acesso FROM palun_pdv.cupom c WHERE c.codigo_empresa = :1 ORDER BY c.id_cupom"));
    // bind() counts from 0, so index 0 fills :1.
    st->bind(0, session_.company);
    st->execute();
    while (st->fetch()) {
        const int r = gradeCupons->rowCount();
        gradeCupons->insertRow(r);
        // The table takes ownership of the items. All five cells are set, even for empty values,
        // so selecionado() can read columns 0 and 4 of a filled row without a test.
        for (int c = 0; c < 5; ++c) gradeCupons->setItem(r, c, new QTableWidgetItem(st->value(c).toString()));
    }
    if (linha >= 0 && linha < gradeCupons->rowCount()) gradeCupons->selectRow(linha);
}

TFormaEmissao PdvDemo::formaEscolhida() const {
    TFormaEmissao forma;
    forma.codigo = static_cast<short>(comboForma->currentData().toInt());
    forma.descricao = comboForma->currentText();
    // The reason is passed whatever form is chosen, also with "Normal"; blanks alone become an
    // empty text.
    forma.MotivoContingencia = editMotivo->text().trimmed();
    return forma;
}

// The buttons executa() switches off while an operation runs. btnFechar is left out and stays
// enabled. A new operation button must be added here, or it could be clicked during another
// operation.
QList<QPushButton*> PdvDemo::botoes() const {
    return {btnStatus, btnEnviar, btnConsultar, btnResolver, btnReenviarCFe, btnCancelarCFe, btnCancelar, btnReimprimir, btnVisualizar, btnEmail, btnXML, btnReenviar, btnInutilizar};
}

// The usual path for an operation on one coupon: without a selection operacao is not run and
// executa() is not entered. operacao may throw, since executa() catches and shows it.
void PdvDemo::doCupom(const std::function<void(double id, const QString& chave)>& operacao) {
    double id = 0;
    QString chave;
    if (!selecionado(id, chave)) return;
    executa([&] { operacao(id, chave); });
}

// On false the user has already been warned and id and chave are unchanged, so callers just
// return.
bool PdvDemo::selecionado(double& id, QString& chave) {
    const int r = gradeCupons->currentRow();
    if (r < 0) {
        ui::MessageDlg(QStringLiteral("Selecione um cupom."), ui::mtWarning, ui::mbOK);
        return false;
    }
    id = gradeCupons->item(r, 0)->text().toDouble();
    // The key may be empty. tipoDoCupom() then finds no "55" at its 21st and 22nd characters and
    // answers teNFCE.
    chave = gradeCupons->item(r, 4)->text();
    return true;
}

// A coupon counts as SAT when its terminal has a sat_ip, whatever its key says. TRIM makes an
// address of blanks alone count as none.
bool PdvDemo::cupomSAT() const {
    const int r = gradeCupons->currentRow();
    // A row can exist without cells for a moment, between insertRow() and setItem() in
    // recarregar(); it counts as no coupon.
    if (r < 0 || !gradeCupons->item(r, 0)) return false;
    return !core::VarToStr(db::selectValue(*session_.connection,
                                           QStringLiteral("SELECT TRIM(p.sat_ip) FROM palun_pdv.cupom c JOIN palun_pdv.pdv p"
                                                          " ON p.sequencial_pdv = c.sequencial_pdv WHERE c.id_cupom = :1"),
                                           {gradeCupons->item(r, 0)->text().toDouble()}))
                .isEmpty();
}

// One matching closing is enough. For a coupon created on the 10th at 14:00, a closing on the 10th
// at 18:00 gives true; if the terminal's last closing was on the 9th, the result is false. A
// closing at the very same moment counts as closed.
bool PdvDemo::caixaEncerrado(double id) const {
    // The library's rule: a closing of the coupon's terminal at or after its creation (its emission when it has none).
    return core::VarToFloat(db::selectValue(*session_.connection,
                                            QStringLiteral("SELECT COUNT(*) FROM palun_pdv.cupom c JOIN palun_pdv.fechamento f"
                                                           " ON f.sequencial_pdv = c.sequencial_pdv"
                                                           " WHERE c.id_cupom = :1 AND f.data_fechamento >= NVL(c.criacao_data, c.data_emissao)"),
                                            {id})) > 0;
}

// Reads the stored code, because the grid shows only its description and atualizaBotoes() compares
// codes. No selection gives an empty text, which matches no code.
QString PdvDemo::situacaoSelecionada() const {
    const int r = gradeCupons->currentRow();
    if (r < 0 || !gradeCupons->item(r, 0)) return {};
    return core::VarToStr(db::selectValue(*session_.connection, QStringLiteral("SELECT situacao FROM palun_pdv.cupom WHERE id_cupom = :1"),
                                          {gradeCupons->item(r, 0)->text().toDouble()}));
}

void PdvDemo::atualizaBotoes() {
    const bool sat = cupomSAT();
    btnReenviarCFe->setEnabled(sat);
    btnCancelarCFe->setEnabled(sat);
    // Only a coupon never issued is sent: typed, or (at a SAT) not transmitted.
    const QString situacao = situacaoSelecionada();
    // Code "D" can be sent from any terminal, "B" only from a SAT one: a "B" coupon at a terminal
    // without sat_ip leaves the button off. Any other code, or no coupon, disables it.
    btnEnviar->setEnabled(situacao == QLatin1String("D") || (sat && situacao == QLatin1String("B")));
}

bool PdvDemo::conecta() {
    if (conectado_) return true;
    // Two exports stand for the whole group of coupon operations. The CF-e exports are not covered
    // by this test, so their handlers check for them separately.
    if (!library_.Ex_NFCe_SetarParametrosEDoc || !library_.Ex_NFCe_Cancelar) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta as operações de cupons."), ui::mtError, ui::mbOK);
        return false;
    }
    // Takes the company's active terminal with the lowest number: with 3 and 7 active it passes 3,
    // and with none active 0. The selected coupon plays no part in this choice.
    const double pdv = core::VarToFloat(db::selectValue(
        *session_.connection, QStringLiteral("SELECT NVL(MIN(sequencial_pdv), 0) FROM palun_pdv.pdv WHERE codigo_empresa = :1 AND ativo = 1"),
        {session_.company}));
    library_.Ex_NFCe_SetarParametrosEDoc(static_cast<int>(session_.company), tcDBE, pdv, oePDV);
    // Set only after the library has returned. If the call throws, the flag stays false and the
    // next operation tries again; once true, the parameters are not sent again for this window.
    conectado_ = true;
    return true;
}

void PdvDemo::executa(const std::function<void()>& chamada) {
    try {
        // When this refuses, the method ends here: the buttons were not touched and the grid is
        // not reloaded.
        if (!conecta()) return;
        // Keeps a second operation from being started by a click while this one runs, for example
        // while it waits for an answer from the user.
        for (QPushButton* b : botoes()) b->setEnabled(false);
        // The guard must stay in a named variable, so that it acts when the try block ends, by
        // return or by exception. It therefore runs before a catch clause shows its message. It
        // enables every button first and then lets atualizaBotoes() switch off those the selected
        // coupon does not allow.
        const auto religa = core::onScopeExit([d = this] {
            for (QPushButton* b : d->botoes()) b->setEnabled(true);
            d->atualizaBotoes();
        });
        chamada();
    } catch (const core::EAbort&) {
    } catch (const std::exception& e) {
        ui::MessageDlg(QString::fromUtf8(e.what()), ui::mtError, ui::mbOK);
    }
    // Runs after a failure or an abort too, since the operation may have changed the coupon before
    // it stopped.
    recarregar();
}

}  // namespace host
