#include "edoc/Inutilizacao.h"

#include "platform/core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QRegularExpression>

namespace edoc::inutilizacao {

namespace {

[[noreturn]] void recusaFaixa(const QString& texto, ui::TMsgDlgType tipo = ui::mtError) {
    ui::MessageDlg(texto, tipo, ui::mbOK);
    throw core::EAbort();
}

}  // namespace

Faixa faixaDe(const db::DataSet& q) {
    if (!q.Active() || q.IsEmpty()) return {};
    auto texto = [&](const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); };
    return {texto("SERIE"), texto("NUMERO_INICIAL"), texto("NUMERO_FINAL"), texto("MOTIVO")};
}

void declaraCampos(db::Query& q) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]*$"));
    for (const char* nome : {"SERIE", "NUMERO_INICIAL", "NUMERO_FINAL"})
        q.addField(QLatin1String(nome), db::FieldType::String, 10).OnValidate = [](db::Field& f) {
            if (!digitos.match(f.AsString().trimmed()).hasMatch()) throw core::Exception(QStringLiteral("Informe apenas números."));
        };
    q.addField(QStringLiteral("MOTIVO"), db::FieldType::String, 60);
}

Campos criaCampos(QWidget* pai, QGridLayout* grade, int linha, db::DataSource* fonte) {
    auto campo = [&](const char* nome, const char* rotulo, const char* coluna, int col, int largura) {
        auto* l = new ui::Label(pai, {}, QString::fromUtf8(rotulo));
        auto* e = new ui::DBEdit(pai, QLatin1String(nome));
        e->setDataSource(fonte);
        e->setDataField(QLatin1String(coluna));
        if (largura) e->setMaximumWidth(largura);
        l->setFocusControl(e);
        grade->addWidget(l, linha, col);
        grade->addWidget(e, linha + 1, col, 1, largura ? 1 : 3);
        return e;
    };
    Campos c{};
    c.serie = campo("DBEdit1", "Série", "SERIE", 0, 70);
    c.inicial = campo("DBEdit2", "Faixa Inicial", "NUMERO_INICIAL", 1, 110);
    c.final_ = campo("DBEdit3", "Faixa Final", "NUMERO_FINAL", 2, 110);
    c.motivo = campo("DBEdit4", "Motivo", "MOTIVO", 3, 0);
    return c;
}

ui::DBGrid* gradeInutilizadas(QWidget* pai, db::DataSource* fonte, bool operacao) {
    auto* g = new ui::DBGrid(pai, QStringLiteral("cxGridInutilizacao"));
    g->setDataSource(fonte);
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
    };
    for (const Coluna& c : {Coluna{"SERIE", "Série", 50}, Coluna{"NUMERO_INICIAL", "Faixa Inicial", 90}, Coluna{"NUMERO_FINAL", "Faixa Final", 90},
                            Coluna{"MOTIVO", "Motivo", 260}, Coluna{"DATA_CRIACAO", "Data", 120}, Coluna{"NUMERO_PROTOCOLO", "Protocolo", 120},
                            Coluna{"USUARIO_CRIACAO", "Usuário", 90}})
        g->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura).setReadOnly(true);
    if (operacao) g->addColumn(QStringLiteral("OPERACAO"), QStringLiteral("Operação"), 90).setReadOnly(true);
    g->setReadOnly(true);
    return g;
}

void verificaFaixa(const Faixa& faixa, bool verificaEmitente, bool semEmitente) {
    if (faixa.inicial.trimmed().isEmpty()) recusaFaixa(QStringLiteral("O Campo faixa inicial deve ser preenchido!"));
    if (faixa.final_.trimmed().isEmpty()) recusaFaixa(QStringLiteral("O Campo faixa final deve ser preenchido!"));
    if (faixa.serie.trimmed().isEmpty()) recusaFaixa(QStringLiteral("O Campo Série deve ser preenchido!"));
    if (verificaEmitente && semEmitente) recusaFaixa(QStringLiteral("O Emitente deve ser preenchido!"));
    if (faixa.final_.trimmed().toLongLong() < faixa.inicial.trimmed().toLongLong())
        recusaFaixa(QStringLiteral("O campo faixa inicial não pode ser maior que o campo faixa final!"), ui::mtWarning);
    if (faixa.motivo.trimmed().size() < 15) recusaFaixa(QStringLiteral("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"));
}

void validaException(const QString& retorno) {
    const QString maiusculo = retorno.toUpper();
    const bool aceito = !retorno.contains(QLatin1String("EXCEPTION")) && !maiusculo.contains(QLatin1String("REJEICAO")) &&
                        !maiusculo.contains(QStringLiteral("REJEIÇÃO")) && maiusculo.contains(QLatin1String("|102|"));
    if (aceito) return;
    const int primeira = retorno.indexOf(QLatin1Char(','));
    const int segunda = primeira < 0 ? -1 : retorno.indexOf(QLatin1Char(','), primeira + 1);
    throw core::Exception(segunda < 0 ? retorno : retorno.mid(segunda + 1));
}

Retorno lerRetorno(const QString& retorno, bool cte) {
    const QString invalido = QStringLiteral("Retorno da inutilização inválido");
    if (!retorno.contains(QLatin1Char('|'))) throw core::Exception(invalido);
    QString texto = retorno.trimmed();
    texto.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    const int branco = texto.indexOf(QLatin1Char(' '));
    if (branco <= 0) throw core::Exception(invalido);
    Retorno r;
    r.protocolo = texto.left(branco);
    texto = texto.mid(branco + 1);
    if (cte) {
        const int proximo = texto.indexOf(QLatin1Char(' '));
        texto = proximo < 0 ? QString() : texto.mid(proximo + 1);
    } else {
        texto = texto.mid(texto.indexOf(QLatin1Char(',')) + 1);
    }
    r.texto = texto;
    return r;
}

}  // namespace edoc::inutilizacao
