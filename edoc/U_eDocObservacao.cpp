#include "edoc/U_eDocObservacao.h"

#include "edoc/U_eDoc.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QTextCursor>

TF_eDocObservacao::TF_eDocObservacao(QWidget* owner) : TF_DetailGrid5(owner, QStringLiteral("F_eDocObservacao")) {
    setCaption(QStringLiteral("Observações"));
    B_Novo->setVisible(false);
    B_Novo->setEnabled(false);
    ds_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Observacoes"), &gerenciador().Q_Observacoes);
    DS_Observacoes = ds_.get();
    auto* rotulo = new ui::Label(this, {}, QStringLiteral("Observações"));
    DBMemo1 = new ui::DBMemo(this, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DS_Observacoes);
    DBMemo1->setDataField(QStringLiteral("OBSERVACOES"));
    rotulo->setFocusControl(DBMemo1);
    lblDocumento = new ui::Label(this, QStringLiteral("lblDocumento"));
    lblDocumento->setVisible(false);
    Corpo->addWidget(lblDocumento);
    Corpo->addWidget(rotulo);
    Corpo->addWidget(DBMemo1, 1);
    resize(560, 320);
    DBMemo1->setFocus();
    FirstTabField = DBMemo1;
}

TF_eDocObservacao::~TF_eDocObservacao() { DBMemo1->setDataSource(nullptr); }

TF_eDoc& TF_eDocObservacao::gerenciador() const {
    if (auto* f = dynamic_cast<TF_eDoc*>(parentWidget())) return *f;
    if (!F_eDoc) throw core::Exception(QStringLiteral("Gerenciador e-Doc não está aberto."));
    return *F_eDoc;
}

void TF_eDocObservacao::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    db::Query& notas = gerenciador().selecionarNFe();
    DBMemo1->setReadOnly(!notas.IsEmpty() && notas.FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("C"));
    DBMemo1->moveCursor(QTextCursor::End);
    // The CT-e whose notes these are, by number.
    TF_eDoc& f = gerenciador();
    const bool cte = f.Q_Observacoes.Active() && !f.Q_Observacoes.IsEmpty() &&
                     f.Q_Observacoes.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("ct");
    QStringList numeros;
    if (cte) {
        db::Query& selecao = f.selecionarCTe();
        for (selecao.First(); !selecao.Eof(); selecao.Next()) numeros << selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        selecao.First();
    }
    lblDocumento->setCaption(QStringLiteral("CTe nº ") + numeros.join(QStringLiteral(", ")));
    lblDocumento->setVisible(!numeros.isEmpty());
}

// The notes are written by the save only: what the memo left in the row is dropped.
void TF_eDocObservacao::FormClose(QObject*, ui::TCloseAction&) {
    db::Query& q = gerenciador().Q_Observacoes;
    if (q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert) q.Cancel();
}

void TF_eDocObservacao::B_GravaClick(QObject*) {
    if (gravaObservacoes()) Close();
}

bool TF_eDocObservacao::gravaObservacoes() {
    TF_eDoc& f = gerenciador();
    const QString tipo = f.Q_Observacoes.Active() && !f.Q_Observacoes.IsEmpty() ? f.Q_Observacoes.FieldByName(QStringLiteral("TIPO")).AsString()
                                                                                 : QString();
    if (tipo == QLatin1String("ne")) return gravarObservacaoEntrada(f.selecionarNFe());
    if (tipo == QLatin1String("ct")) return gravarObservacaoCTe(f.selecionarCTe());
    if (tipo == QLatin1String("ns")) return gravarObservacaoSaida(f.selecionarNFe());
    if (tipo == QLatin1String("mdf")) return gravarObservacaoMDFe(f.selecionarMDFe());
    return true;
}

bool TF_eDocObservacao::gravarObservacaoEntrada(db::DataSet& Q_Notas) {
    return grava(Q_Notas, QStringLiteral("palun_mat.nota_entrada"), QStringLiteral("observacoes_adicionais"), QStringLiteral("id_nota_fiscal"),
                 QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("NFe"), QStringLiteral("NFe´s"));
}

bool TF_eDocObservacao::gravarObservacaoSaida(db::DataSet& Q_Notas) {
    return grava(Q_Notas, QStringLiteral("palun_mat.nota_saida"), QStringLiteral("observacoes_corpo"), QStringLiteral("id_nota_fiscal"),
                 QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("NFe"), QStringLiteral("NFe´s"));
}

bool TF_eDocObservacao::gravarObservacaoCTe(db::DataSet& Q_Notas) {
    return grava(Q_Notas, QStringLiteral("palun_fis.cte"), QStringLiteral("observacoes_gerais"), QStringLiteral("id_cte"), QStringLiteral("ID_CTE"),
                 QStringLiteral("CTe"), QStringLiteral("CTe´s"));
}

bool TF_eDocObservacao::gravarObservacaoMDFe(db::DataSet& Q_Notas) {
    return grava(Q_Notas, QStringLiteral("palun_fis.mdfe"), QStringLiteral("informacao_complementar"), QStringLiteral("id_mdfe"),
                 QStringLiteral("ID_MDFE"), QStringLiteral("MDFe"), QStringLiteral("MDFe´s"));
}

bool TF_eDocObservacao::grava(db::DataSet& selecao, const QString& tabela, const QString& coluna, const QString& chave, const QString& campo,
                              const QString& documento, const QString& plural) {
    selecao.First();
    if (selecao.RecordCount() > 1 &&
        ui::MessageBox(QStringLiteral("Atenção! Existe mais de uma %1 selecionada. Esta observação será aplicada em todas %2 selecionadas.")
                               .arg(documento, plural) +
                           QStringLiteral("\nCofirma a operação?"),
                       QStringLiteral("Atenção"), ui::MB_ICONWARNING | ui::MB_YESNO | ui::MB_DEFBUTTON2) != ui::IDYES)
        return true;
    db::Database& banco = BaseDeDados();
    const QString texto = DBMemo1->toPlainText();
    // Table and column are this unit's own names; the text and the key are bound.
    const QString bloco = QStringLiteral("BEGIN UPDATE %1 SET %2 = :1 WHERE %3 = :2; END;").arg(tabela, coluna, chave);
    try {
        if (!banco.InTransaction()) banco.StartTransaction();
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            db::execSql(banco.connection(), bloco, {texto, selecao.FieldByName(campo).Value()});
        banco.Commit();
        return true;
    } catch (const core::EAbort&) {
        if (banco.InTransaction()) banco.Rollback();
        throw;
    } catch (const std::exception& e) {
        if (banco.InTransaction()) banco.Rollback();
        ui::MessageDlg(QStringLiteral("Problemas ao gravar Observações!\n") + QString::fromUtf8(e.what()), ui::mtError, ui::mbOK);
        return false;
    }
}
