// Slips on the modality form: cutting a bar code or typed line into the row by the bar-code
// type's field layout, the field grid that shows and corrects the cut values, the checks on
// leaving a bar-code edit, and the serial bar-code reader.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"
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

#include <map>

namespace {

const QString kCR = QStringLiteral("\r");

std::unique_ptr<db::Query> consulta(const QString& sql) {
    auto q = std::make_unique<db::Query>(QStringLiteral("Q_Layout"));
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql);
    return q;
}

}  // namespace

ui::Edit* TF_Titulo_Pagar_Detalhe_Modalidade::editCodBarBanco() const {
    switch (bancoModalidade()) {
    case 1: return edtCodBarBB;
    case 33: return edtCodBarSantander;
    case 41: return edtBanrisulCodBarraTT;
    case 237: return leiaute_pagfor == QLatin1String("CNAB 240") ? edtCodBarBradesco : ed_Codigo_Barra;
    case 341: return edtCodBarItau;
    case 356: return edtCodBarReal;
    case 399: return edtCodBarHSBC;
    case 409: return edtCodBarUnb;
    case 422: return edtSafraCodBarraTT;
    case 637: return edtSofisaCodBarraTT;
    case 745: return edtCodBarCtb;
    case 756: return EdtCodBarraSicoob;
    default: return nullptr;
    }
}

ui::RadioGroup* TF_Titulo_Pagar_Detalhe_Modalidade::grupoCorteBanco() const {
    switch (bancoModalidade()) {
    case 1: return rgTipoLayoutBB;
    case 33: return rgTipoLayoutSantander;
    case 41: return rgpBanrisulTipoLayout;
    case 237: return leiaute_pagfor == QLatin1String("CNAB 240") ? rgTipoLayoutBradesco : rg_Linha_Barra;
    case 341: return rgTipoLayoutItau;
    case 356: return rgTipoLayoutReal;
    case 399: return rgTipoLayoutHSBC;
    case 409: return rgTipoLayoutUnb;
    case 422: return rgpSafraTipoLayout;
    case 637: return rgpSofisaTipoLayout;
    case 745: return rgTipoLayoutCtb;
    case 756: return RdGTipoLayoutSicoob;
    default: return nullptr;
    }
}

ui::RadioGroup* TF_Titulo_Pagar_Detalhe_Modalidade::grupoGradeBanco() const {
    return bancoModalidade() == 237 ? rg_Linha_Barra : grupoCorteBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto() {
    ui::Edit* edit = editCodBarBanco();
    ui::RadioGroup* grupo = grupoCorteBanco();
    if (!edit || !grupo || !MainTable) return;
    const QString codigo = edit->Text();
    if (codigo.isEmpty() || codigo == QLatin1String("!")) return;
    struct Peca {
        QString coluna;
        QString texto;
    };
    std::vector<Peca> pecas;
    {
        auto consultaCorte = consulta(modalidade_sql::LayoutCorte);
        db::Query& q = *consultaCorte;
        q.ParamByName(QStringLiteral("Id_Tipo_CodBar")).setAsFloat(campo("ID_TIPO_CODBAR").AsFloat());
        q.ParamByName(QStringLiteral("Tipo")).setAsInteger(std::max(0, grupo->ItemIndex()));
        q.Open();
        if (!q.IsEmpty()) {
            // The last position any row reaches.
            int maxima = 0;
            for (q.First(); !q.Eof(); q.Next())
                maxima = std::max(maxima, int(q.FieldByName(QStringLiteral("POSICAO")).AsInteger() +
                                                  q.FieldByName(QStringLiteral("TAMANHO")).AsInteger() - 1));
            if (maxima > codigo.size()) {
                ui::MessageDlg(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse "
                                              "banco!") +
                                   kCR + QStringLiteral("Existem campos parametrizados que vão até a posição ") +
                                   QString::number(maxima) + QStringLiteral(" e o código de barras informado possui apenas ") +
                                   QString::number(codigo.size()) + QStringLiteral(" posições."),
                               ui::mtError, ui::mbOK);
                CarregaCamposCodBar();
                return;
            }
            for (q.First(); !q.Eof(); q.Next()) {
                const QString coluna = q.FieldByName(QStringLiteral("NOME_CAMPO")).AsString().trimmed();
                if (coluna.isEmpty() || !MainTable->FindField(coluna)) continue;
                const int posicao = q.FieldByName(QStringLiteral("POSICAO")).AsInteger();
                const int tamanho = q.FieldByName(QStringLiteral("TAMANHO")).AsInteger();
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
        const bool primeira = !escrita[p.coluna.toUpper()];
        escrita[p.coluna.toUpper()] = true;
        if (primeira && p.coluna.compare(QLatin1String("VALOR_DOCUMENTO"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const double centavos = p.texto.trimmed().toDouble(&ok);
            if (!ok) throw core::EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(p.texto));
            escritas.push_back({p.coluna, centavos / 100.0, false});
        } else if (!primeira && f.DataType() == db::FieldType::Float) {
            bool ok = false;
            p.texto.trimmed().toDouble(&ok);
            if (!ok) throw core::EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(p.texto));
            escritas.push_back({p.coluna, p.texto, true});
        } else {
            if ((f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Integer) && !p.texto.trimmed().isEmpty()) {
                bool ok = false;
                p.texto.trimmed().toDouble(&ok);
                if (!ok) throw core::EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(p.texto));
            }
            escritas.push_back({p.coluna, p.texto, !primeira});
        }
    }
    for (const auto& [coluna, _] : escrita) MainTable->FieldByName(coluna).Clear();
    for (const Escrita& e : escritas) {
        db::Field& f = MainTable->FieldByName(e.coluna);
        if (!e.acrescenta) {
            f.setValue(e.valor);
        } else if (f.DataType() == db::FieldType::Float) {
            f.setAsString(core::FormatFloat(QStringLiteral("0.##"), f.AsFloat()) + core::VarToStr(e.valor));
        } else {
            f.setAsString(f.AsString() + core::VarToStr(e.valor));
        }
    }
    CarregaCamposCodBar();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CarregaCamposCodBar() {
    ui::RadioGroup* grupo = grupoGradeBanco();
    if (!grupo || !MainTable || campo("ID_TIPO_CODBAR").IsNull()) return;
    auto consultaGrade = consulta(modalidade_sql::LayoutGrade);
    db::Query& q = *consultaGrade;
    q.ParamByName(QStringLiteral("Id_Tipo_CodBar")).setAsFloat(campo("ID_TIPO_CODBAR").AsFloat());
    q.ParamByName(QStringLiteral("Tipo")).setAsInteger(std::max(0, grupo->ItemIndex()));
    q.Open();
    Q_Grid->Close();
    if (q.IsEmpty()) return;
    // The rows are built without the scroll handlers writing the rows back meanwhile.
    montandoGrade_ = true;
    auto antes = std::move(Q_Grid->BeforeScroll);
    auto depois = std::move(Q_Grid->AfterScroll);
    Q_Grid->BeforeScroll = {};
    Q_Grid->AfterScroll = {};
    try {
        Q_Grid->Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString nome = q.FieldByName(QStringLiteral("NOME_CAMPO")).AsString();
            QString valor = QStringLiteral(" ");
            if (db::Field* f = MainTable->FindField(nome)) {
                if (f->DataType() == db::FieldType::Float) valor = core::FormatFloat(QStringLiteral("0.##"), f->AsFloat());
                else if (!f->AsString().isEmpty()) valor = f->AsString();
            }
            Q_Grid->Append();
            Q_Grid->FieldByName(QStringLiteral("DESCRICAO_CAMPO")).setAsString(q.FieldByName(QStringLiteral("DESCRICAO")).AsString());
            Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO")).setAsString(valor);
            Q_Grid->FieldByName(QStringLiteral("NOME_CAMPO")).setAsString(nome);
            Q_Grid->Post();
        }
        Q_Grid->First();
    } catch (...) {
        montandoGrade_ = false;
        Q_Grid->BeforeScroll = std::move(antes);
        Q_Grid->AfterScroll = std::move(depois);
        throw;
    }
    montandoGrade_ = false;
    Q_Grid->BeforeScroll = std::move(antes);
    Q_Grid->AfterScroll = std::move(depois);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos) {
    if (!emEdicao() || montandoGrade_ || !Q_Grid->Active() || Q_Grid->IsEmpty()) return;
    auto escreve = [this] {
        const QString nome = Q_Grid->FieldByName(QStringLiteral("NOME_CAMPO")).AsString();
        if (nome.isEmpty()) return;
        if (db::Field* f = MainTable->FindField(nome)) f->setAsString(Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO")).AsString());
    };
    if (Q_Grid->State() == db::DataSetState::Edit) Q_Grid->Post();
    if (!todosCampos) {
        escreve();
        return;
    }
    for (Q_Grid->First(); !Q_Grid->Eof(); Q_Grid->Next()) escreve();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarKeyDown(QObject* Sender, int& Key) {
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
    auto* e = static_cast<ui::Edit*>(qobject_cast<QWidget*>(Sender));
    if (e && !e->Text().isEmpty() && e->Text() != QLatin1String("!") && e == editCodBarBanco()) SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarExit(QObject* Sender) {
    auto* e = static_cast<ui::Edit*>(qobject_cast<QWidget*>(Sender));
    if (!e || e != editCodBarBanco() || !MainTable) return;
    const int banco = bancoModalidade();
    auto* grupo = grupoCorteBanco();
    if (banco == 41 && static_cast<ui::DBEdit*>(Controle(QStringLiteral("edtBanrisulBancoFornecedorTT")))->text().trimmed().isEmpty() &&
        !e->Text().trimmed().isEmpty()) {
        ui::MessageBox(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), QStringLiteral(".:: Advertência ::."),
                       ui::MB_OK | ui::MB_ICONWARNING);
        throw core::EAbort();
    }
    QStringList boletos{QStringLiteral("31")};
    if (banco == 1 || banco == 356 || banco == 409 || banco == 41) boletos << QStringLiteral("30");
    if (CodigoEm(codigoModalidade(), boletos) && !e->Text().isEmpty()) {
        QString erro;
        if (grupo->ItemIndex() == 1) {
            if (e->Text().size() > 47) erro = QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
            else if (!ValidaLinhaDigitavel(e->Text()))
                erro = QStringLiteral("Atenção! Linha Digitável Incorreta!") + kCR + QStringLiteral("Dac´s da Linha Digitável não conferem!");
        } else {
            if (e->Text().size() > 44) erro = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
            else if (!ValidaCodigoBarras(e->Text()))
                erro = QStringLiteral("Atenção! Código de Barra Incorreto!") + kCR +
                       QStringLiteral("Dígito verificador do Código de Barras não confere!");
        }
        if (!erro.isEmpty()) {
            ui::MessageDlg(erro, ui::mtError, ui::mbOK);
            throw core::EAbort();
        }
    }
    if (grupo->ItemIndex() == 1) {
        int enter = Qt::Key_Return;
        CodBarKeyDown(Sender, enter);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoLayoutClick(QObject* Sender) {
    auto* g = static_cast<ui::RadioGroup*>(qobject_cast<QWidget*>(Sender));
    if (!g) return;
    static const std::pair<const char*, const char*> rotulos[] = {
        {"rgTipoLayoutBB", "lblCodBarBB"}, {"rgTipoLayoutReal", "lblCodBarReal"}, {"rgTipoLayoutUnb", "lblCodBarUnb"},
        {"rgTipoLayoutHSBC", "Label20"},   {"rg_Linha_Barra", "lb_Linha_Barra"},  {"rgTipoLayoutSantander", "lblCodBarSantander"},
        {"rgTipoLayoutBradesco", "lblCodBarBradesco"}, {"rgTipoLayoutItau", "lblCodBarItau"}, {"rgTipoLayoutCtb", "lblCodBarCtb"},
        {"rgpBanrisulTipoLayout", "lblBanrisulCodBarra"}, {"rgpSafraTipoLayout", "lblSafraCodBarra"},
        {"rgpSofisaTipoLayout", "lblSofisaCodBarra"}, {"RdGTipoLayoutSicoob", "lblSicoobCodBarra"}};
    for (const auto& [grupo, rotulo] : rotulos)
        if (g->objectName() == QLatin1String(grupo) && g->ItemIndex() >= 0)
            static_cast<ui::Label*>(Controle(QLatin1String(rotulo)))->setCaption(g->Items().at(g->ItemIndex()));
    if (!MainTable) return;
    if (g == rg_Linha_Barra && !campo("CODIGO_BANCO_FORNECEDOR").IsNull()) {
        BancoFornecedorBoletoExit(Controle(QStringLiteral("edBanco")));
        return;
    }
    CarregaCamposCodBar();
}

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
        if (taxa == 2400 || taxa == 4800 || taxa == 9600 || taxa == 14400 || taxa == 19200 || taxa == 38400) s.baudRate = taxa;
        const int bits = col("BITS_DADOS_LEITOR").AsInteger();
        if (bits >= 5 && bits <= 8) s.dataBits = bits;
        const double parada = col("BITS_PARADA_LEITOR").AsFloat();
        s.stopBits = parada == 1 ? serial::StopBits::One : parada == 1.5 ? serial::StopBits::OneAndHalf : serial::StopBits::Two;
        const QString paridade = col("PARIDADE_LEITOR").AsString();
        s.parity = paridade == QLatin1String("Nenhum") ? serial::Parity::None
                   : paridade == QLatin1String("Par")  ? serial::Parity::Even
                   : paridade == QStringLiteral("Ímpar") ? serial::Parity::Odd
                   : paridade == QLatin1String("Marca") ? serial::Parity::Mark
                                                        : serial::Parity::Space;
        const QString fluxo = col("CONTROLE_FLUXO_LEITOR").AsString();
        if (fluxo == QLatin1String("Nenhum")) s.flowControl = serial::FlowControl::None;
        else if (fluxo == QLatin1String("Hardware")) s.flowControl = serial::FlowControl::Hardware;
        else if (fluxo == QLatin1String("Software")) s.flowControl = serial::FlowControl::Software;
        ComPortLeitor->setSettings(s);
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

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick(QObject*) {
    try {
        if (ComPortLeitor->Connected()) ComPortLeitor->Close();
        serial::SetupPort(*ComPortLeitor);
        if (!ComPortLeitor->Connected()) ComPortLeitor->Open();
    } catch (const core::Exception&) {
        // The reader stays as the set-up left it; the form works without it.
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(QObject*, const QString& Str) {
    const QString codigo = Str.trimmed();
    const int banco = MainTable && MainTable->Active() ? bancoModalidade() : 0;
    const bool cnab240 = leiaute_pagfor == QLatin1String("CNAB 240");
    if (codigoModalidade() == QLatin1String("11")) {
        ui::DBEdit* contas = banco == 33                ? edtCodBarSantanderCtaTriComCodigoBarra
                             : banco == 41              ? EdtCodBarraBanrisulCtaTriComCodigoBarra
                             : banco == 237 && cnab240  ? edtCodBarBradescoCtaTriComCodigoBarra
                             : banco == 637             ? EdtCodBarraSofisaCtaTriComCodigoBarra
                             : banco == 756             ? EdtCodBarraSicoobCtaTriComCodigoBarra
                                                        : nullptr;
        if (contas) {
            if (emEdicao()) campo("CODIGO_BARRA_BOLETO").setAsString(codigo);
            return;
        }
    }
    if (ui::Edit* e = editCodBarBanco()) {
        e->setText(codigo);
        return;
    }
    ui::MessageDlg(QStringLiteral("Atenção!") + kCR + QStringLiteral("Informe o Banco da Modalidade para Ler o Codbar!"), ui::mtError, ui::mbOK);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComLed1Change(QObject* Sender) {
    for (size_t i = 0; i < lampadas.size(); ++i)
        if (lampadas[i] == Sender)
            rotulosLeitor[i]->setCaption(lampadas[i]->Lit() ? QStringLiteral("Leitor CodBar ativado") : QStringLiteral("Leitor CodBar desativado"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::EdtCodBarraBanrisulCtaTriComCodigoBarraExit(QObject*) {
    if (!emEdicao()) return;
    const QString codigo = texto("CODIGO_BARRA_BOLETO").trimmed();
    if (codigo.isEmpty()) return;
    if (codigo.size() != 44) {
        ui::MessageDlg(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"), ui::mtError, ui::mbOK);
        throw core::EAbort();
    }
    // Four blocks of eleven digits, each with its digit by the value type's modulus.
    const int modulo = (codigo.at(2) == QLatin1Char('6') || codigo.at(2) == QLatin1Char('7')) ? 10 : 11;
    QString linha;
    for (int i = 0; i < 4; ++i) {
        const QString bloco = codigo.mid(i * 11, 11);
        linha += bloco + QString::number(DigitoArrecadacao(bloco, modulo));
    }
    campo("LINHA_DIGITAVEL_BOLETO").setAsString(linha);
    for (int i = 0; i < 4; ++i)
        if (db::Field* f = MainTable->FindField(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1))) f->setAsString(linha.mid(i * 12, 12));
    bool ok = false;
    const double valor = codigo.mid(4, 11).toDouble(&ok);
    if (ok) campo("VALOR").setAsFloat(valor / 100.0);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::EdtLinDig1BanrisulCtaTriComCodigoBarraExit(QObject* Sender) {
    auto* rg = static_cast<ui::RadioGroup*>(Controle(QStringLiteral("RdGTipoLayoutTributosBanrisul")));
    auto* bloco = static_cast<ui::DBEdit*>(qobject_cast<QWidget*>(Sender));
    if (rg->ItemIndex() != 1 || !bloco || bloco->text().isEmpty() || !emEdicao()) return;
    if (bloco->text().size() != 12) {
        ui::MessageDlg(QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."), ui::mtWarning,
                       ui::mbOK);
        throw core::EAbort();
    }
    const QString suf = QStringLiteral("BanrisulCtaTriComCodigoBarra");
    QStringList blocos;
    for (const char* n : {"EdtLinDig1", "edtLinDig2", "edtLinDig3", "edtLinDig4"})
        blocos << static_cast<ui::DBEdit*>(Controle(QLatin1String(n) + suf))->text();
    if (blocos[0].size() != 12) {
        ui::MessageDlg(QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."),
                       ui::mtWarning, ui::mbOK);
        throw core::EAbort();
    }
    const int modulo = (blocos[0].at(2) == QLatin1Char('6') || blocos[0].at(2) == QLatin1Char('7')) ? 10 : 11;
    if (QString::number(DigitoArrecadacao(bloco->text().left(11), modulo)) != bloco->text().mid(11, 1)) {
        ui::MessageDlg(QStringLiteral("Atenção! Dígito Verificardo não confere!"), ui::mtError, ui::mbOK);
        throw core::EAbort();
    }
    if (blocos.join(QString()).size() == 48) {
        campo("CODIGO_BARRA_BOLETO").setAsString(blocos[0].left(11) + blocos[1].left(11) + blocos[2].left(11) + blocos[3].left(11));
        EdtCodBarraBanrisulCtaTriComCodigoBarraExit(EdtCodBarraBanrisulCtaTriComCodigoBarra);
    }
}
