// The PIX key family of the modality form: the same typing, leaving and key-type rules on the
// Itaú, Bradesco CNAB 240, Sofisa and Banrisul groups.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/Recusa.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QTextCursor>

namespace {

struct Membro {
    ui::DBRadioGroup* tipo;
    ui::DBMemo* chave;
    bool limpaAoTrocar;
};

std::vector<Membro> membros(TF_Titulo_Pagar_Detalhe_Modalidade& f) {
    return {{f.cxTipoChave, f.memoChave, true},
            {f.cxDBRG_tipo_chave_pix, f.DBM_chave_pix, false},
            {f.ckb_Sofisa_tipo_chave_pix, f.edt_Sofisa_chave_pix, false},
            {f.ckb_Banrisul_tipo_chave_pix, f.edt_Banrisul_chave_pix, false}};
}

// The leaving rules for key type index k; raises after the message when the key is refused.
void confereChave(int k, const QString& chave) {
    const QString aparada = chave.trimmed();
    if (k == 1 && !aparada.isEmpty() && !chave.contains(QLatin1Char('@'))) {
        ui::MessageDlg(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."), ui::mtError, ui::mbOK);
        throw core::EAbort();
    }
    if (k == 2 && !aparada.isEmpty() && aparada.size() != 11 && aparada.size() != 14) {
        ui::MessageDlg(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."), ui::mtError, ui::mbOK);
        throw core::EAbort();
    }
    if (k == 2 && !aparada.isEmpty() && !ChavePixCpfCnpjValida(aparada)) {
        ui::MessageDlg(kChaveCpfCnpjInvalida, ui::mtError, ui::mbOK);
        throw core::EAbort();
    }
}

bool digitoAscii(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF), as the BR Code closes its payload.
quint16 crc16(const QByteArray& dados) {
    quint16 crc = 0xFFFF;
    for (const char byte : dados) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

struct Campo {
    QString id, valor;
};

// The EMV fields (two-digit id, two-digit length, value) of a text; false when they do not
// cover it exactly.
bool camposEmv(const QString& texto, std::vector<Campo>& campos) {
    qsizetype i = 0;
    while (i < texto.size()) {
        if (i + 4 > texto.size()) return false;
        const QString id = texto.mid(i, 2), tamanho = texto.mid(i + 2, 2);
        if (!digitoAscii(id[0]) || !digitoAscii(id[1]) || !digitoAscii(tamanho[0]) || !digitoAscii(tamanho[1])) return false;
        const int n = tamanho.toInt();
        if (n == 0 || i + 4 + n > texto.size()) return false;
        campos.push_back({id, texto.mid(i + 4, n)});
        i += 4 + n;
    }
    return !campos.empty();
}

}  // namespace

const QString kChaveCpfCnpjInvalida =
    QStringLiteral("Tipo Chave CPF/CNPJ inválida: os dígitos verificadores não conferem!\r\nFavor verificar.");

bool ChavePixCpfCnpjValida(const QString& Chave) {
    QString numero;
    for (const QChar c : Chave.trimmed()) {
        if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/')) continue;
        if (!digitoAscii(c)) return false;
        numero += c;
    }
    return numero.size() == 11 ? core::CpfValido(numero) : numero.size() == 14 && core::CnpjValido(numero);
}

bool PixQrCodeValido(const QString& Codigo) {
    // ASCII only: the CRC is taken over the payload's bytes.
    for (const QChar c : Codigo)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    std::vector<Campo> campos;
    if (!camposEmv(Codigo, campos)) return false;
    // Payload format "01" first, the CRC last over everything before its value.
    if (campos.front().id != QLatin1String("00") || campos.front().valor != QLatin1String("01")) return false;
    const Campo& crc = campos.back();
    if (crc.id != QLatin1String("63") || crc.valor.size() != 4) return false;
    bool ok = false;
    const uint informado = crc.valor.toUInt(&ok, 16);
    if (!ok || informado != crc16(Codigo.left(Codigo.size() - 4).toLatin1())) return false;
    // A PIX account template (ids 26 to 51) under the PIX arrangement's own identifier.
    for (const Campo& c : campos) {
        const int id = c.id.toInt();
        if (id < 26 || id > 51) continue;
        std::vector<Campo> sub;
        if (camposEmv(c.valor, sub) && sub.front().id == QLatin1String("00") &&
            sub.front().valor.compare(QLatin1String("br.gov.bcb.pix"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChavePixKeyPress(QObject* Sender, QChar& Key) {
    for (const Membro& m : membros(*this)) {
        if (m.chave != Sender) continue;
        const int k = m.tipo->ItemIndex();
        if ((k == 0 || k == 2) && !digitoAscii(Key) && Key != QLatin1Char('\b')) {
            Key = QChar();
            return;
        }
        const QString atual = m.chave->Text();
        if (k == 0 && atual.size() == 1 && digitoAscii(atual.at(0))) {
            m.chave->setText(QStringLiteral("+55") + atual);
            m.chave->moveCursor(QTextCursor::End);
        }
        return;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChavePixExit(QObject* Sender) {
    for (const Membro& m : membros(*this)) {
        if (m.chave != Sender) continue;
        confereChave(m.tipo->ItemIndex(), m.chave->Text());
        const QString maiuscula = m.chave->Text().toUpper();
        if (maiuscula != m.chave->Text()) m.chave->setText(maiuscula);
        if (emEdicao() && texto("CHAVE_PIX") != maiuscula) campo("CHAVE_PIX").setAsString(maiuscula);
        return;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBM_chave_pixExit(QObject*) {
    // Run by the save and the supplier update: the row's own key type and key.
    if (!MainTable) return;
    const QString tipo = texto("TIPO_CHAVE");
    confereChave(tipo.isEmpty() ? -1 : tipo.toInt() - 1, texto("CHAVE_PIX"));
    if (emEdicao() && texto("CHAVE_PIX") != texto("CHAVE_PIX").toUpper()) campo("CHAVE_PIX").setAsString(texto("CHAVE_PIX").toUpper());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoChavePixChange(QObject* Sender) {
    for (const Membro& m : membros(*this)) {
        if (m.tipo != Sender) continue;
        // Every group follows TIPO_CHAVE; only the shown one empties its key when the type changes.
        if (m.limpaAoTrocar && m.tipo->isVisibleTo(this)) {
            m.chave->Clear();
            if (emEdicao()) campo("CHAVE_PIX").Clear();
        }
        const int k = m.tipo->ItemIndex();
        m.chave->setMaxLength(k == 0 || k == 2 ? 14 : k == 1 ? 77 : 40);
        if (m.tipo == ckb_Banrisul_tipo_chave_pix) ckb_Banrisul_tipo_chave_pixClick(m.tipo);
        return;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ckb_Banrisul_tipo_chave_pixClick(QObject*) {
    // The payee's account is typed only when the key is the bank data itself, or there is no key.
    const int k = ckb_Banrisul_tipo_chave_pix->ItemIndex();
    const bool conta = !ckb_Banrisul_tipo_chave_pix->isEnabled() || k == 4 || k < 0;
    for (const char* c : {"edtBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor", "edtBanrisulDigitoAgenciaFornecedor",
                          "edtBanrisulContaCorrenteFornecedor", "edtBanrisulDigitoContaCorrenteFornecedor"})
        HabilitaEdicaoCampo(Controle(QLatin1String(c)), conta);
    Controle(QStringLiteral("btnBanrisulBancoFornecedor"))->setEnabled(conta);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick(QObject* Sender) {
    // The groups follow CODIGO_COMPENSACAO; a group not shown does not react to the row's changes.
    auto* grupo = qobject_cast<QWidget*>(Sender);
    if (!MainTable || (grupo && !grupo->isVisibleTo(this))) return;
    const bool pix = rgpBanrisulCamaraCompensacao->ItemIndex() == 2;
    if (rgpBanrisulCamaraCompensacao->isEnabled()) {
        for (QWidget* c : std::initializer_list<QWidget*>{Controle(QStringLiteral("pnlBanrisulPix")), ckb_Banrisul_tipo_chave_pix,
                                                          ckb_Banrisul_tipo_conta_pix})
            c->setEnabled(pix);
        edt_Banrisul_chave_pix->setEnabled(pix);
        edt_Banrisul_chave_pix->setReadOnly(!pix);
    }
    const bool chave = codigoModalidade() == QLatin1String("45");
    if (!chave && emEdicao()) {
        campo("CHAVE_PIX").Clear();
        campo("TIPO_CHAVE").Clear();
    }
    if (pix && !chave) {
        Recusa(QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""),
               QStringLiteral(".:: Opção Não Disponível ::."), ui::MB_OK | ui::MB_ICONINFORMATION, nullptr);
    }
}
