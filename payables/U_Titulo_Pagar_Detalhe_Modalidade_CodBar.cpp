// Slips on the modality form: cutting a bar code or typed line into the row by the bar-code
// type's field layout, the field grid that shows and corrects the cut values, the checks on
// leaving a bar-code edit, and the serial bar-code reader.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"
#include "platform/cobranca/CodigoBarra.h"
#include "platform/core/DigitosModulo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/serial/ComLed.h"
#include "platform/serial/PacketSplitter.h"
#include "platform/serial/PortSetup.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <cmath>
#include <map>

namespace {

const QString kCR = QStringLiteral("\r");

// A piece of the code cut into a numeric column: digits only (no sign, no exponent).
qlonglong numeroDaPeca(const QString& peca) {
    const QString t = peca.trimmed();
    // Eighteen digits always fit a signed 64-bit integer, whose limit is about 9.2e18, so the
    // conversion below cannot overflow. Callers count on the throw to stop before the row is
    // changed.
    if (t.size() > 18 || !core::SoDigitos(t))
        throw core::EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(peca));
    return t.toLongLong();
}

}  // namespace

// Drops dots, spaces and tabs wherever they stand, and a byte-order mark in first place only, so
// "23793.38128 6" becomes "23793381286". Other characters, line ends and letters included, pass
// through and are left for the later checks.
QString NormalizaCodigoBoleto(const QString& Codigo) {
    QString r;
    r.reserve(Codigo.size());
    for (qsizetype i = 0; i < Codigo.size(); ++i) {
        const QChar c = Codigo[i];
        if (i == 0 && c == QChar(0xFEFF)) continue;
        if (c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
        r += c;
    }
    return r;
}

// Returns an empty string when the code is accepted and otherwise the message to show; it opens no
// dialog itself. Only excess length is tested by size here, and a short code is left to the digit
// checks.
QString ConfereCodigoBoleto(const QString& Codigo, bool Linha) {
    if (Linha) {
        if (Codigo.size() > 47) return QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
        // The field digits and then the general digit of the bar code the line stands for.
        QString barras;
        // barras stays empty when the line fails its own check, so the test below gives the same
        // message for a bad field digit and for a bad general digit.
        if (cobranca::ValidaLinhaDigitavel(Codigo)) TF_Titulo_Pagar_Detalhe_Modalidade::LinhaDigitavelParaCodBarra(Codigo, barras);
        if (barras.isEmpty() || !cobranca::ValidaCodigoBarras(barras))
            return QStringLiteral("Atenção! Linha Digitável Incorreta!") + kCR + QStringLiteral("Dac´s da Linha Digitável não conferem!");
        return {};
    }
    if (Codigo.size() > 44) return QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
    // A utility or tax code (product digit 8) has its own general digit, by modulo 10 or 11.
    const bool valido = Codigo.startsWith(QLatin1Char('8')) ? ConfereCodigoArrecadacao(Codigo).isEmpty() : cobranca::ValidaCodigoBarras(Codigo);
    if (!valido)
        return QStringLiteral("Atenção! Código de Barra Incorreto!") + kCR + QStringLiteral("Dígito verificador do Código de Barras não confere!");
    return {};
}

// The bank table holds pointers to members, so the edit is picked from this form by the row's
// current bank. The result is null when there is no bank or its entry has no bar-code edit, and
// callers must allow for that.
ui::Edit* TF_Titulo_Pagar_Detalhe_Modalidade::editCodBarBanco() const {
    const BancoModalidade* b = bancoDaModalidade();
    return b && b->codbar ? this->*b->codbar : nullptr;
}

// This group's index is the layout type used for cutting the code, and index 1 also means that the
// edit holds a typed line and not a bar code.
ui::RadioGroup* TF_Titulo_Pagar_Detalhe_Modalidade::grupoCorteBanco() const {
    const BancoModalidade* b = bancoDaModalidade();
    return b && b->corte ? this->*b->corte : nullptr;
}

// The field grid has its own group in the bank table, apart from the cutting one, so the layout
// shown is chosen by this group's index.
ui::RadioGroup* TF_Titulo_Pagar_Detalhe_Modalidade::grupoGradeBanco() const {
    const BancoModalidade* b = bancoDaModalidade();
    return b && b->grade ? this->*b->grade : nullptr;
}

// Works in three passes: the layout rows become pieces of text, the pieces become checked writes,
// and only then are the columns cleared and filled. Keep that order, because a throw in the first
// two passes must find the row unchanged.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto() {
    ui::Edit* edit = editCodBarBanco();
    ui::RadioGroup* grupo = grupoCorteBanco();
    if (!edit || !grupo || !MainTable) return;
    const QString codigo = NormalizaCodigoBoleto(edit->Text());
    // A lone "!" counts as no code, as it does in CodBarKeyDown, so the row and the grid stay as
    // they are.
    if (codigo.isEmpty() || codigo == QLatin1String("!")) return;
    struct Peca {
        QString coluna;
        QString texto;
    };
    std::vector<Peca> pecas;
    {
        auto consultaCorte = consultas::Nova(QStringLiteral("Q_Layout"), modalidade_sql::LayoutCorte);
        db::Query& q = *consultaCorte;
        q.ParamByName(QStringLiteral("Id_Tipo_CodBar")).setAsFloat(campo("ID_TIPO_CODBAR").AsFloat());
        // With nothing chosen in the group the index is negative, and type 0 is used.
        q.ParamByName(QStringLiteral("Tipo")).setAsInteger(std::max(0, grupo->ItemIndex()));
        q.Open();
        if (!q.IsEmpty()) {
            // The last position any row reaches.
            int maxima = 0;
            // POSICAO counts from 1, so the last position is start plus size minus 1: a field at
            // 10 with size 10 ends at 19.
            for (q.First(); !q.Eof(); q.Next())
                maxima = std::max(maxima, int(q.FieldByName(QStringLiteral("POSICAO")).AsInteger() +
                                                  q.FieldByName(QStringLiteral("TAMANHO")).AsInteger() - 1));
            // One field out of reach refuses the whole code. Without this test mid would quietly
            // return short or empty pieces and the row would be partly filled.
            if (maxima > codigo.size()) {
                ui::MessageDlg(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse "
                                              "banco!") +
                                   kCR + QStringLiteral("Existem campos parametrizados que vão até a posição ") +
                                   QString::number(maxima) + QStringLiteral(" e o código de barras informado possui apenas ") +
                                   QString::number(codigo.size()) + QStringLiteral(" posições."),
                               ui::mtError, ui::mbOK);
                // The grid is rebuilt from the untouched row, so it does not suggest that the
                // refused code was cut.
                MontaGridCamposBoleto();
                return;
            }
            for (q.First(); !q.Eof(); q.Next()) {
                const QString coluna = q.FieldByName(QStringLiteral("NOME_CAMPO")).AsString().trimmed();
                // A layout row naming a column the table does not have is skipped, though its
                // position has already counted towards the length the code must reach.
                if (coluna.isEmpty() || !MainTable->FindField(coluna)) continue;
                const int posicao = q.FieldByName(QStringLiteral("POSICAO")).AsInteger();
                const int tamanho = q.FieldByName(QStringLiteral("TAMANHO")).AsInteger();
                // mid counts from 0, hence the minus 1: position 1 starts at index 0. The two max
                // calls matter because mid takes a negative length as "to the end", which would
                // swallow the rest of the code.
                pecas.push_back({coluna, codigo.mid(std::max(0, posicao - 1), std::max(0, tamanho))});
            }
        }
    }
    // Every piece is converted before anything is cleared, so a piece that is not a number
    // leaves the row as it was.
    std::map<QString, bool> escrita;
    struct Escrita {
        QString coluna;
        db::Variant valor;
        bool acrescenta;
    };
    std::vector<Escrita> escritas;
    for (const Peca& p : pecas) {
        db::Field& f = MainTable->FieldByName(p.coluna);
        // The map creates a false entry the first time a column is met, so the first piece
        // replaces and later ones append. Keys are upper case so that two spellings of one column
        // name count as the same column.
        const bool primeira = !escrita[p.coluna.toUpper()];
        escrita[p.coluna.toUpper()] = true;
        if (primeira && p.coluna.compare(QLatin1String("VALOR_DOCUMENTO"), Qt::CaseInsensitive) == 0) {
            // The first piece of the slip's amount is in cents: "0000012345" becomes 12345 and is
            // stored as 123.45.
            escritas.push_back({p.coluna, double(numeroDaPeca(p.texto)) / 100.0, false});
        } else if (!primeira && f.DataType() == db::FieldType::Float) {
            // Called only for its throw. The piece stays as text because its leading zeros matter
            // when it is joined to the earlier digits.
            numeroDaPeca(p.texto);
            escritas.push_back({p.coluna, p.texto.trimmed(), true});
        } else {
            const bool numerica = f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Integer;
            // A piece for a numeric column must be all digits, but a blank one skips the check.
            // The text itself is what gets written.
            if (numerica && !p.texto.trimmed().isEmpty()) numeroDaPeca(p.texto);
            escritas.push_back({p.coluna, p.texto, !primeira});
        }
    }
    // Each column is cleared once, before any write, so pieces appended later join only what this
    // code supplied and not a value left from an earlier one.
    for (const auto& [coluna, _] : escrita) MainTable->FieldByName(coluna).Clear();
    for (const Escrita& e : escritas) {
        db::Field& f = MainTable->FieldByName(e.coluna);
        if (!e.acrescenta) {
            f.setValue(e.valor);
        } else if (f.DataType() == db::FieldType::Float) {
            // Digits are joined as text, not added: a first piece "0012" is held as 12, and a
            // second piece "034" makes "12034". Leading zeros survive in the later pieces but not
            // in the first.
            f.setAsString(core::FormatFloat(QStringLiteral("0.##"), f.AsFloat()) + core::VarToStr(e.valor));
        } else {
            // Text columns are joined in the order in which the layout query returns its rows, so
            // that order decides the result.
            f.setAsString(f.AsString() + core::VarToStr(e.valor));
        }
    }
    // The slip's value read from the code is what is paid, unless the clerk typed another.
    if (db::Field* valor = MainTable->FindField(QStringLiteral("VALOR")); valor && escrita.count(QStringLiteral("VALOR_DOCUMENTO")) &&
                                                                          !valor->ReadOnly() && valor->AsFloat() == 0)
        valor->setValue(MainTable->FieldByName(QStringLiteral("VALOR_DOCUMENTO")).Value());
    MontaGridCamposBoleto();
}

// Builds one grid row per layout field, with its description, the value now in the row and the
// column name. SetaValorCampoBoleto later uses that name to find where a corrected value goes.
void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGridCamposBoleto() {
    ui::RadioGroup* grupo = grupoGradeBanco();
    // Without a bar-code type there is no layout to read, and the grid is left as it stands.
    if (!grupo || !MainTable || campo("ID_TIPO_CODBAR").IsNull()) return;
    auto consultaGrade = consultas::Nova(QStringLiteral("Q_Layout"), modalidade_sql::LayoutGrade);
    db::Query& q = *consultaGrade;
    q.ParamByName(QStringLiteral("Id_Tipo_CodBar")).setAsFloat(campo("ID_TIPO_CODBAR").AsFloat());
    q.ParamByName(QStringLiteral("Tipo")).setAsInteger(std::max(0, grupo->ItemIndex()));
    q.Open();
    // Closed before the test for an empty layout, so a type without fields leaves a closed grid,
    // which SetaValorCampoBoleto ignores, and not the fields of the previous type.
    Q_Grid->Close();
    if (q.IsEmpty()) return;
    // The rows are built without the scroll handlers writing the rows back meanwhile.
    montandoGrade_ = true;
    auto antes = std::move(Q_Grid->BeforeScroll);
    auto depois = std::move(Q_Grid->AfterScroll);
    // Moving from a handler does not promise to leave it empty, so both are reset explicitly
    // before the grid starts to scroll.
    Q_Grid->BeforeScroll = {};
    Q_Grid->AfterScroll = {};
    try {
        Q_Grid->Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString nome = q.FieldByName(QStringLiteral("NOME_CAMPO")).AsString();
            // A blank stands for a column that is missing or has no text, and SetaValorCampoBoleto
            // reads a blank back as an empty column.
            QString valor = QStringLiteral(" ");
            if (db::Field* f = MainTable->FindField(nome)) {
                // The slip's amount is money: its cents show also when they are zero.
                if (f->DataType() == db::FieldType::Float)
                    valor = core::FormatFloat(nome.compare(QLatin1String("VALOR_DOCUMENTO"), Qt::CaseInsensitive) == 0 ? QStringLiteral("0.00")
                                                                                                                    : QStringLiteral("0.##"),
                                              f->AsFloat());
                else if (!f->AsString().isEmpty()) valor = f->AsString();
            }
            Q_Grid->Append();
            Q_Grid->FieldByName(QStringLiteral("DESCRICAO_CAMPO")).setAsString(q.FieldByName(QStringLiteral("DESCRICAO")).AsString());
            Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO")).setAsString(valor);
            Q_Grid->FieldByName(QStringLiteral("NOME_CAMPO")).setAsString(nome);
            Q_Grid->Post();
        }
        // The move to the first row is made while the handlers are still detached, so it triggers
        // no write-back.
        Q_Grid->First();
    } catch (...) {
        // The same restoring as on the normal path, needed here because the exception goes on to
        // the caller. If the flag stayed true, SetaValorCampoBoleto would return early from then
        // on and corrections would no longer reach the row.
        montandoGrade_ = false;
        Q_Grid->BeforeScroll = std::move(antes);
        Q_Grid->AfterScroll = std::move(depois);
        throw;
    }
    montandoGrade_ = false;
    Q_Grid->BeforeScroll = std::move(antes);
    Q_Grid->AfterScroll = std::move(depois);
}

// Copies the grid's values back into the row, either the current grid row alone or all of them.
// Nothing happens while the grid is being built, when it is closed or empty, or when the row is
// not being edited.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos) {
    if (!emEdicao() || montandoGrade_ || !Q_Grid->Active() || Q_Grid->IsEmpty()) return;
    auto escreve = [this] {
        const QString nome = Q_Grid->FieldByName(QStringLiteral("NOME_CAMPO")).AsString();
        if (nome.isEmpty()) return;
        db::Field* f = MainTable->FindField(nome);
        if (!f) return;
        // The grid shows an empty column as one blank: a blank value empties the column.
        const QString valor = Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO")).AsString();
        if (valor.trimmed().isEmpty()) f->Clear();
        else f->setAsString(valor);
    };
    // A correction still being typed is posted first, so it is settled before its value is read
    // and before the loop leaves that grid row.
    if (Q_Grid->State() == db::DataSetState::Edit) Q_Grid->Post();
    if (!todosCampos) {
        escreve();
        return;
    }
    for (Q_Grid->First(); !Q_Grid->Eof(); Q_Grid->Next()) escreve();
}

namespace {

// Whether the slip code of the bank's sub-tab is checked for the payment code: a whole code of
// its list, or (contido) a part of the list's text.
bool modalidadeChecada(const AbaBoletoBanco& c, const QString& codigo) {
    // This guard is needed because an empty string is found inside any text, so with contido a
    // missing payment code would count as listed.
    if (codigo.isEmpty()) return false;
    const QString lista = QLatin1String(c.conferidos);
    // With a list "30,31", a whole match accepts "30" but not "3", while contido accepts "3" as
    // well.
    return c.contido ? lista.contains(codigo) : lista.split(QLatin1Char(',')).contains(codigo);
}

// The slip sub-tab whose bar-code edit e is.
const AbaBoletoBanco* checagemDoEdit(const QWidget* e) {
    // The search goes by object name through all banks and not just the row's current one. The
    // pointer returned leads into the table's own entry, so the caller must not free it.
    for (const BancoModalidade& b : TabelaBancos())
        if (b.boleto.codbar && e->objectName() == QLatin1String(b.boleto.codbar)) return &b.boleto;
    return nullptr;
}

}  // namespace

// Has three outcomes: true when the code was checked and is right, false when no check applies to
// this edit, payment code or empty text, and EAbort after a message when the code is wrong. False
// therefore does not mean a bad code.
bool TF_Titulo_Pagar_Detalhe_Modalidade::ConfereCodBarBoleto(ui::Edit* e) {
    // The printed form and a reader's byte-order mark become the digits that are checked and cut.
    const QString codigo = NormalizaCodigoBoleto(e->Text());
    if (codigo != e->Text()) e->setText(codigo);
    const AbaBoletoBanco* c = checagemDoEdit(e);
    if (!c || !modalidadeChecada(*c, codigoModalidade()) || codigo.isEmpty()) return false;
    const QString erro = ConfereCodigoBoleto(codigo, grupoCorteBanco()->ItemIndex() == 1);
    if (!erro.isEmpty()) {
        ui::MessageDlg(erro, ui::mtError, ui::mbOK);
        throw core::EAbort();
    }
    return true;
}

// Enter checks the code and cuts it into the row; other keys are ignored. CodBarExit also calls
// this with an Enter of its own to cut a typed line.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarKeyDown(QObject* Sender, int& Key) {
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
    auto* e = static_cast<ui::Edit*>(qobject_cast<QWidget*>(Sender));
    // Only the edit of the row's current bank is served, because SetarCodBarraBoleto reads that
    // edit and not the sender.
    if (!e || e != editCodBarBanco() || !MainTable) return;
    // Checked before it is cut: a refused code leaves nothing in the row.
    ConfereCodBarBoleto(e);
    // The text is read again here because the check may have rewritten it without dots and spaces.
    if (!e->Text().isEmpty() && e->Text() != QLatin1String("!")) SetarCodBarraBoleto();
}

// Leaving the edit checks the code and, for banks that keep it, stores the bar code. Only a typed
// line is also cut into the row here; a bar code is cut when Enter is pressed.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarExit(QObject* Sender) {
    auto* e = static_cast<ui::Edit*>(qobject_cast<QWidget*>(Sender));
    if (!e || e != editCodBarBanco() || !MainTable) return;
    const AbaBoletoBanco* c = checagemDoEdit(e);
    if (!c) return;
    auto* grupo = grupoCorteBanco();
    if (c->exigeBanco) {
        auto* banco = static_cast<ui::DBEdit*>(Controle(QLatin1String(c->banco)));
        // A code without a bank sends the focus to the bank edit and ends before any check or
        // write. With an empty code the user may leave freely.
        if (banco->text().trimmed().isEmpty() && !e->Text().trimmed().isEmpty()) {
            ui::MessageBox(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), QStringLiteral(".:: Advertência ::."),
                           ui::MB_OK | ui::MB_ICONWARNING);
            banco->SetFocus();
            return;
        }
    }
    const bool linha = grupo->ItemIndex() == 1;
    // Only a code that was really checked is stored. When no check applies, the column keeps what
    // it had.
    if (ConfereCodBarBoleto(e)) {
        if (const BancoModalidade* b = bancoDaModalidade(); b && b->guardaCodBarra && emEdicao()) {
            QString codbar = e->Text();
            // The column holds the bar-code form whichever way the code was entered, so a typed
            // line is converted first.
            if (linha) LinhaDigitavelParaCodBarra(e->Text(), codbar);
            campo("CODIGO_BARRA_BOLETO").setAsString(codbar);
        }
    }
    if (linha) {
        int enter = Qt::Key_Return;
        // Reuses the Enter path, which runs the check a second time on text that has already been
        // normalized and accepted.
        CodBarKeyDown(Sender, enter);
    }
}

// The clicked group is matched by name to a bank's sub-tab. The code edit's label then takes the
// caption of the chosen layout, and the field grid is rebuilt for it.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoLayoutClick(QObject* Sender) {
    auto* g = static_cast<ui::RadioGroup*>(qobject_cast<QWidget*>(Sender));
    if (!g) return;
    const AbaBoletoBanco* aba = nullptr;
    for (const BancoModalidade& b : TabelaBancos())
        if (b.boleto.layout && g->objectName() == QLatin1String(b.boleto.layout)) aba = &b.boleto;
    // With no option chosen the index is negative and there is no caption to take, so the label
    // keeps its text.
    if (aba && g->ItemIndex() >= 0)
        static_cast<ui::Label*>(Controle(QLatin1String(aba->rotuloCodBar)))->setCaption(g->Items().at(g->ItemIndex()));
    if (!MainTable) return;
    // For banks marked this way, a row that already has a bank goes through the bank edit's exit
    // handler, and the direct rebuilding of the grid below is skipped.
    if (aba && aba->layoutRefazBanco && !campo("CODIGO_BANCO_FORNECEDOR").IsNull()) {
        BancoFornecedorBoletoExit(Controle(QLatin1String(aba->banco)));
        return;
    }
    MontaGridCamposBoleto();
}

// Opens the reader with the settings stored for this company and workstation. If there are none it
// stays closed without a message, and a failure on the way is reported here and does not reach the
// caller.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbreLeitorCodBar() {
    try {
        if (ComPortLeitor->Connected()) ComPortLeitor->Close();
        Q_ParametroPerifericos->Close();
        Q_ParametroPerifericos->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(core::VarToInt(EmpresaAtual()));
        Q_ParametroPerifericos->ParamByName(QStringLiteral("ESTACAO")).setAsString(NomeMaquinaCliente().toUpper());
        Q_ParametroPerifericos->Open();
        if (Q_ParametroPerifericos->IsEmpty()) return;
        auto col = [this](const char* c) -> db::Field& { return Q_ParametroPerifericos->FieldByName(QLatin1String(c)); };
        serial::PortSettings s = ComPortLeitor->Settings();
        s.port = col("PORTA_LEITOR").AsString();
        const int taxa = col("BITS_SEGUNDOS_LEITOR").AsInteger();
        // A rate outside this list leaves the port's present rate in force, and data bits outside
        // 5 to 8 are treated the same way.
        if (taxa == 2400 || taxa == 4800 || taxa == 9600 || taxa == 14400 || taxa == 19200 || taxa == 38400) s.baudRate = taxa;
        const int bits = col("BITS_DADOS_LEITOR").AsInteger();
        if (bits >= 5 && bits <= 8) s.dataBits = bits;
        const double parada = col("BITS_PARADA_LEITOR").AsFloat();
        // Comparing doubles for equality works here because 1 and 1.5 have exact binary forms. Any
        // other stored value, zero included, gives two stop bits.
        s.stopBits = parada == 1 ? serial::StopBits::One : parada == 1.5 ? serial::StopBits::OneAndHalf : serial::StopBits::Two;
        const QString paridade = col("PARIDADE_LEITOR").AsString();
        // The stored words are compared exactly, with case and accent. A word not listed here, or
        // an empty one, ends as Space and does not keep the port's setting.
        s.parity = paridade == QLatin1String("Nenhum") ? serial::Parity::None
                   : paridade == QLatin1String("Par")  ? serial::Parity::Even
                   : paridade == QStringLiteral("Ímpar") ? serial::Parity::Odd
                   : paridade == QLatin1String("Marca") ? serial::Parity::Mark
                                                        : serial::Parity::Space;
        const QString fluxo = col("CONTROLE_FLUXO_LEITOR").AsString();
        // Unlike parity, an unknown word changes nothing here and the port keeps its flow control.
        if (fluxo == QLatin1String("Nenhum")) s.flowControl = serial::FlowControl::None;
        else if (fluxo == QLatin1String("Hardware")) s.flowControl = serial::FlowControl::Hardware;
        else if (fluxo == QLatin1String("Software")) s.flowControl = serial::FlowControl::Software;
        ComPortLeitor->setSettings(s);
        // There is no start mark, so a reading is whatever arrives up to the carriage return and
        // line feed set below.
        ComDataPacketLeitor->setStartString({});
        ComDataPacketLeitor->setStopString(QStringLiteral("\r\n"));
        ComDataPacketLeitor->reset();
        ComPortLeitor->Open();
    } catch (const core::Exception&) {
        ui::MessageDlg(QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!") + kCR +
                           QStringLiteral("Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!"),
                       ui::mtError, ui::mbOK);
    }
}

// The port is closed before its set-up is shown, and opened afterwards only if the set-up did not
// leave it connected.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick(QObject*) {
    try {
        if (ComPortLeitor->Connected()) ComPortLeitor->Close();
        serial::SetupPort(*ComPortLeitor);
        if (!ComPortLeitor->Connected()) ComPortLeitor->Open();
    } catch (const core::Exception&) {
        // The reader stays as the set-up left it; the form works without it.
    }
}

// Sends a reading to the bills' edit for payment code 11 when the bank's entry allows it,
// otherwise to the slip edit of the current bank. If there is neither, the user is asked for the
// bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(QObject*, const QString& Str) {
    // Line ends around the reading are trimmed here because NormalizaCodigoBoleto does not remove
    // them.
    const QString codigo = NormalizaCodigoBoleto(Str.trimmed());
    if (!MainTable || !MainTable->Active()) return;
    const BancoModalidade* b = bancoDaModalidade();
    if (codigoModalidade() == QLatin1String("11")) {
        ui::DBEdit* contas =
            b && b->contas && b->leitorNasContas ? static_cast<ui::DBEdit*>(Controle(QLatin1String(b->contas->codbar))) : nullptr;
        if (contas) {
            // A reading longer than a bill's code is refused, not cut into the column.
            if (codigo.size() > 44) {
                ui::MessageDlg(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"), ui::mtError, ui::mbOK);
                return;
            }
            // The bills' edit shows the row's code; out of edit state only the edit takes it.
            if (emEdicao()) campo("CODIGO_BARRA_BOLETO").setAsString(codigo);
            else contas->setText(codigo);
            return;
        }
    }
    if (ui::Edit* e = editCodBarBanco()) {
        // A reading the edit cannot hold whole is refused, not cut.
        if (e->MaxLength() > 0 && codigo.size() > e->MaxLength()) {
            ui::MessageDlg(QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"), ui::mtError, ui::mbOK);
            return;
        }
        // The reading is only placed in the edit. Checking and cutting belong to CodBarKeyDown and
        // CodBarExit.
        e->setText(codigo);
        return;
    }
    ui::MessageDlg(QStringLiteral("Atenção!") + kCR + QStringLiteral("Informe o Banco da Modalidade para Ler o Codbar!"), ui::mtError, ui::mbOK);
}

// Lamps and labels are paired by index, so both lists must keep the same order and the labels must
// be at least as many as the lamps.
void TF_Titulo_Pagar_Detalhe_Modalidade::ComLed1Change(QObject* Sender) {
    for (size_t i = 0; i < lampadas.size(); ++i)
        if (lampadas[i] == Sender)
            rotulosLeitor[i]->setCaption(lampadas[i]->Lit() ? QStringLiteral("Leitor CodBar ativado") : QStringLiteral("Leitor CodBar desativado"));
}

namespace {

// Value types 6 and 7 check by modulo 10, the others by modulo 11.
int moduloArrecadacao(QChar tipoValor) { return tipoValor == QLatin1Char('6') || tipoValor == QLatin1Char('7') ? 10 : 11; }

}  // namespace

const AbaContasTributos* TF_Titulo_Pagar_Detalhe_Modalidade::abaContas() const {
    const BancoModalidade* b = bancoDaModalidade();
    return b ? b->contas : nullptr;
}

// A zero date means that the code carries no usable due date, and callers test for a value above
// zero. The free field may hold something else, so its digits have to pass each test below before
// they count as a date.
core::TDateTime TF_Titulo_Pagar_Detalhe_Modalidade::VencimentoCodBar(const QString& CodBarra) const {
    // The free field starts at 20, or at 24 for segment 6; its first eight characters are yyyymmdd.
    const QString livre = CodBarra.mid(CodBarra.mid(1, 1) == QLatin1String("6") ? 23 : 19, 8);
    if (livre.size() != 8) return core::TDateTime(0.0);
    core::TDateTime data(0.0);
    const QString texto = livre.mid(6, 2) + QLatin1Char('/') + livre.mid(4, 2) + QLatin1Char('/') + livre.left(4);
    // Eight characters that form no calendar date are taken as other content of the free field and
    // not as an error.
    if (!core::TryStrToDate(texto, data)) return core::TDateTime(0.0);
    if (F_Titulo_Pagar && F_Titulo_Pagar->Q_TituloPagar->Active()) {
        const db::Field& emissao = F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("DATA_EMISSAO"));
        // A date before the title's issue is not accepted as a due date. The floor drops the time
        // of day, so with an issue at 45000.6 a due date of 45000 still counts.
        if (!emissao.IsNull() && data.value < std::floor(emissao.AsDateTime().value)) return core::TDateTime(0.0);
    }
    return data;
}

QString ConfereCodigoArrecadacao(const QString& Codigo) {
    // Only the 44 digits are read: a shorter code would be read past its end.
    if (Codigo.size() != 44 || !core::SoDigitos(Codigo)) return QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
    // The general digit is the fourth character and is worked out from the other 43, the first 3
    // and the last 40. The third character chooses the modulo.
    if (DigitoArrecadacao(Codigo.left(3) + Codigo.mid(4), moduloArrecadacao(Codigo.at(2))) != Codigo.mid(3, 1).toInt())
        return QStringLiteral("Atenção! Dígito Verificador não confere!");
    return {};
}

// ConfereCodigoBoleto would also send an 8 code to the collection check, but it replaces the
// answer with its own message. Calling the check directly keeps the distinction between a wrong
// length and a wrong digit.
QString ConfereCodigoBarraGuardado(const QString& Codigo) {
    // Collection codes (utility bills and taxes) start with their product digit 8.
    return Codigo.startsWith(QLatin1Char('8')) ? ConfereCodigoArrecadacao(Codigo) : ConfereCodigoBoleto(Codigo, false);
}

// Dados is emptied first, so after a refused code, which shows a message and throws EAbort, no
// values of an earlier one remain in it.
void TF_Titulo_Pagar_Detalhe_Modalidade::DecompoeCodBarArrecadacao(const QString& CodBarra, TCodBarFEBRABAN& Dados) {
    Dados = TCodBarFEBRABAN{};
    if (const QString erro = ConfereCodigoArrecadacao(CodBarra); !erro.isEmpty()) {
        ui::MessageDlg(erro, ui::mtError, ui::mbOK);
        throw core::EAbort();
    }
    Dados.codigoBarra = CodBarra;
    // The eleven digits after the general digit are the amount in cents: "00000012345" gives
    // 123.45.
    Dados.Valor = CodBarra.mid(4, 11).toDouble() / 100.0;
    Dados.DataVencimento = VencimentoCodBar(CodBarra);
    const int modulo = moduloArrecadacao(CodBarra.at(2));
    QString* blocos[] = {&Dados.linhaDigitavelBloco1, &Dados.linhaDigitavelBloco2, &Dados.linhaDigitavelBloco3,
                         &Dados.linhaDigitavelBloco4};
    for (int i = 0; i < 4; ++i) {
        // The 44 digits split evenly into four blocks of 11, and each gains its own check digit,
        // which makes the 48 digits of the typed line.
        const QString bloco = CodBarra.mid(i * 11, 11);
        *blocos[i] = bloco + QString::number(DigitoArrecadacao(bloco, modulo));
    }
}

// The length is tested here because VencimentoCodBar would read a date from any code long enough
// to reach the free field.
bool TF_Titulo_Pagar_Detalhe_Modalidade::CodBarTemVencimento(const QString& CodBarra) {
    return CodBarra.size() == 44 && VencimentoCodBar(CodBarra).value > 0;
}

// Converts without checking; the callers here validate the line first.
void TF_Titulo_Pagar_Detalhe_Modalidade::LinhaDigitavelParaCodBarra(const QString& Linha, QString& CodBarra) {
    CodBarra = cobranca::CodigoBarrasDaLinha(Linha);
}

// Layout "B" opens the bar-code edit and locks the four blocks, and any other value does the
// reverse, so the code has one point of entry at a time.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaLayoutContasTributos(const QString& Layout) {
    const AbaContasTributos* a = abaContas();
    if (!a) return;
    const bool barra = Layout == QLatin1String("B");
    static_cast<ui::DBEdit*>(Controle(QLatin1String(a->codbar)))->setReadOnly(!barra);
    for (const char* b : a->blocos) static_cast<ui::DBEdit*>(Controle(QLatin1String(b)))->setReadOnly(barra);
    // The due date can be typed only when the stored code does not carry one. The amount below is
    // locked in both layouts because it is taken from the code.
    static_cast<ui::DBEdit*>(Controle(QLatin1String(a->vencimento)))->setReadOnly(CodBarTemVencimento(texto("CODIGO_BARRA_BOLETO")));
    static_cast<ui::DBEdit*>(Controle(QLatin1String(a->valor)))->setReadOnly(true);
}

// Fills the row's due date, blocks, typed line and amounts from one bar code. It runs when the
// user leaves the edit, and with a null Sender from BlocoContasTributosExit once the blocks are
// complete.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarContasTributosExit(QObject* Sender) {
    const AbaContasTributos* a = abaContas();
    auto* edit = a ? static_cast<ui::DBEdit*>(Controle(QLatin1String(a->codbar))) : nullptr;
    if (!edit || (Sender && Sender != edit)) return;
    // Left by the user: what the edit shows; rebuilt from the blocks: the row's code.
    const QString codigo = NormalizaCodigoBoleto(Sender ? edit->text() : texto("CODIGO_BARRA_BOLETO"));
    if (codigo.isEmpty()) return;
    TCodBarFEBRABAN dados;
    // Comes before the edit-state test, so a wrong code is reported even when the row cannot be
    // written. The EAbort it throws leaves the row untouched.
    DecompoeCodBarArrecadacao(codigo, dados);
    if (!emEdicao()) return;
    if (texto("CODIGO_BARRA_BOLETO") != codigo) campo("CODIGO_BARRA_BOLETO").setAsString(codigo);
    // A code without a date leaves the row's due date alone, since the user may have typed it.
    if (dados.DataVencimento.value > 0) campo("DATA_VENCIMENTO_BOLETO").setAsDateTime(dados.DataVencimento);
    const QString blocos[] = {dados.linhaDigitavelBloco1, dados.linhaDigitavelBloco2, dados.linhaDigitavelBloco3, dados.linhaDigitavelBloco4};
    // Fills LINHA_DIGITAVEL_BLOCO1 to LINHA_DIGITAVEL_BLOCO4, passing over those the table does
    // not have.
    for (int i = 0; i < 4; ++i)
        if (db::Field* f = MainTable->FindField(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1))) f->setAsString(blocos[i]);
    campo("LINHA_DIGITAVEL_BOLETO").setAsString(blocos[0] + blocos[1] + blocos[2] + blocos[3]);
    campo("VALOR").setAsFloat(dados.Valor);
    if (a->valorDocumento) campo("VALOR_DOCUMENTO").setAsFloat(dados.Valor);
    // Applies the same rule as AjustaLayoutContasTributos, because the code, and with it the
    // presence of a date, may just have changed.
    static_cast<ui::DBEdit*>(Controle(QLatin1String(a->vencimento)))->setReadOnly(dados.DataVencimento.value > 0);
}

// Checks the block being left and, once all four are complete, rebuilds the bar code from them and
// fills the row from it.
void TF_Titulo_Pagar_Detalhe_Modalidade::BlocoContasTributosExit(QObject* Sender) {
    const AbaContasTributos* a = abaContas();
    auto* bloco = static_cast<ui::DBEdit*>(qobject_cast<QWidget*>(Sender));
    if (!a || !bloco) return;
    auto* grupo = static_cast<ui::RadioGroup*>(Controle(QLatin1String(a->grupo)));
    // The blocks are checked only when the group is on its second option, and an empty block may
    // be left without complaint.
    if (grupo->ItemIndex() != 1 || bloco->text().isEmpty()) return;
    if (bloco->text().size() != 12) {
        ui::MessageDlg(QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."), ui::mtWarning,
                       ui::mbOK);
        throw core::EAbort();
    }
    QStringList blocos;
    for (const char* b : a->blocos) blocos << static_cast<ui::DBEdit*>(Controle(QLatin1String(b)))->text();
    // The bank's entry decides how a refusal ends: with the focus moved and a normal return, or
    // with EAbort. Since the first way throws nothing, each use has to return at once.
    auto recusa = [&](QWidget* destino) {
        if (a->focaAoRecusar) {
            destino->setFocus();
            return;
        }
        throw core::EAbort();
    };
    // The third digit of block 1 chooses the modulo for all the blocks, so none can be checked
    // until it is complete. The test also guarantees that the character read below exists.
    if (blocos[0].size() < 12) {
        ui::MessageDlg(QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."),
                       ui::mtWarning, ui::mbOK);
        return recusa(Controle(QLatin1String(a->codbar)));
    }
    const int modulo = moduloArrecadacao(blocos[0].at(2));
    // The first 11 digits must give the twelfth. Only the block being left is tested here.
    if (QString::number(DigitoArrecadacao(bloco->text().left(11), modulo)) != bloco->text().mid(11, 1)) {
        ui::MessageDlg(QStringLiteral("Atenção! Dígito Verificardo não confere!"), ui::mtError, ui::mbOK);
        return recusa(Controle(QLatin1String(a->blocos[0])));
    }
    // Four blocks of 12 make 48, so nothing is written while a block is missing or short.
    if (blocos.join(QString()).size() == 48 && emEdicao()) {
        // The rebuilt code is written only once its general digit is right.
        const QString codigo = blocos[0].left(11) + blocos[1].left(11) + blocos[2].left(11) + blocos[3].left(11);
        TCodBarFEBRABAN dados;
        DecompoeCodBarArrecadacao(codigo, dados);
        campo("CODIGO_BARRA_BOLETO").setAsString(codigo);
        // The null Sender makes it read the code from the row and not from the edit, so the column
        // has to be written first.
        CodBarContasTributosExit(nullptr);
    }
}
