// The import's save: the checks before and inside the transaction, the invoice header, the
// cattle orders and occurrence reports, the commit and the hand-over to the list and detail.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "bindings/nfe400/procNFe_v400.h"
#include "xmlimport/NotaDaImportacao.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoGravacao.h"
#include "xmlimport/ImportacaoValidacao.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_SQL.h"

#include <cmath>
#include <optional>

using namespace sql_importacao_v3;

namespace {

// Opens the refusal messages; the texts appended to it bring their own leading space.
const QString kNaoRealizada = QStringLiteral(" - Operação não realizada!");
const QString CR = QStringLiteral("\r");

// The document's decimal text as a number; 0 when empty.
double valorXML(const QString& texto) { return importacao::numeroXML(texto).value_or(0); }

// A value rounded to cents, ties to even, as the titles are compared with the document.
double centavosPar(double v) { return std::nearbyint(v * 100) / 100; }

// While the imported invoice is closed on screen: the close's warnings and errors are kept for
// the import's closing message instead of being shown one by one; questions and information
// still reach the user.
class AvisosDoFechamento {
public:
    // Puts a recording dialog service in place for the object's lifetime and keeps the previous
    // one to forward to. The recorder refers back to this object, so the object must stay at the
    // same address.
    AvisosDoFechamento() {
        ui::dialogs();  // the service in use, so that there is one to hand the rest to
        anterior_ = ui::setDialogs(std::make_unique<Gravador>(*this));
    }
    // Restores the previous service on every way out of the scope, exceptions included. The
    // recorder is handed back by setDialogs and destroyed there.
    ~AvisosDoFechamento() { ui::setDialogs(std::move(anterior_)); }
    // A copy would restore the previous service a second time, and the recorder would still point
    // to the first object.
    AvisosDoFechamento(const AvisosDoFechamento&) = delete;
    AvisosDoFechamento& operator=(const AvisosDoFechamento&) = delete;
    // Texts held back, in the order they came. Read them before the object goes out of scope.
    QStringList avisos;

private:
    class Gravador : public ui::Dialogs {
    public:
        explicit Gravador(AvisosDoFechamento& dono) : dono_(dono) {}
        using ui::Dialogs::MessageDlg;
        ui::TModalResult MessageDlg(const QString& texto, ui::TMsgDlgType tipo, ui::TMsgDlgButtons botoes) override {
            // A message is held back when OK is its sole button, and it is answered as if OK had
            // been pressed. A warning with other buttons needs a real answer and goes to the
            // previous service.
            if ((tipo == ui::mtError || tipo == ui::mtWarning) && botoes == ui::mbOK) return guarda(texto), ui::mrOk;
            return dono_.anterior_->MessageDlg(texto, tipo, botoes);
        }
        void ShowMessage(const QString& texto) override { dono_.anterior_->ShowMessage(texto); }
        int MessageBox(const QString& texto, const QString& titulo, int flags) override {
            // The low four bits hold the buttons and the next four the icon: flags 0x34 split into
            // icon 0x30 and buttons 0x04. As with MessageDlg, a box asking for more than OK is
            // forwarded.
            const int icone = flags & 0xF0, botoes = flags & 0x0F;
            if ((icone == ui::MB_ICONERROR || icone == ui::MB_ICONWARNING) && botoes == ui::MB_OK) return guarda(texto), ui::IDOK;
            return dono_.anterior_->MessageBox(texto, titulo, flags);
        }
        bool InputQuery(const QString& c, const QString& p, QString& v) override { return dono_.anterior_->InputQuery(c, p, v); }
        bool OpenFile(const ui::FileRequest& r, QString& f) override { return dono_.anterior_->OpenFile(r, f); }
        bool SaveFile(const ui::FileRequest& r, QString& f) override { return dono_.anterior_->SaveFile(r, f); }
        bool SelectDirectory(const QString& c, const QString& r, QString& d) override { return dono_.anterior_->SelectDirectory(c, r, d); }
        bool PrinterSetup(ui::PrinterSettings& s) override { return dono_.anterior_->PrinterSetup(s); }
        bool SerialSetup(ui::SerialSettings& s) override { return dono_.anterior_->SerialSetup(s); }
        bool ConfirmWithCheckBox(const QString& c, const QString& t, const QString& k, bool& m) override {
            return dono_.anterior_->ConfirmWithCheckBox(c, t, k, m);
        }

    private:
        void guarda(const QString& texto) {
            const QString t = texto.trimmed();
            // Blank texts are dropped and a repeated one is kept once, so the closing message does
            // not say the same thing twice.
            if (!t.isEmpty() && !dono_.avisos.contains(t)) dono_.avisos << t;
        }
        AvisosDoFechamento& dono_;
    };
    std::unique_ptr<ui::Dialogs> anterior_;
};

// What the situation an invoice was left in says of its close.
QString situacaoDoFechamento(const QString& situacao) {
    // D means divergences and V warnings; another value, an empty one included, is told as still
    // open. The caller does not come here for F, a closed invoice.
    if (situacao == QLatin1String("D")) return QStringLiteral("A nota foi importada e ficou com divergências: ");
    if (situacao == QLatin1String("V")) return QStringLiteral("A nota foi importada e ficou com advertências: ");
    return QStringLiteral("A nota foi importada e permaneceu aberta: ");
}

}  // namespace

// Binds the parameters by name and returns the query already open. The caller owns it, and the
// fields can be read for as long as the pointer lives.
std::unique_ptr<db::Query> TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::abreConsulta(
    const QString& sql, const std::vector<std::pair<QString, core::Variant>>& parametros) {
    std::unique_ptr<db::Query> q = std::make_unique<consultas::Consulta>(QStringLiteral("Q_Gravacao"), sql);
    for (const auto& [nome, valor] : parametros) q->ParamByName(nome).setValue(valor);
    q->Open();
    return q;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::executa(const QString& sql,
                                                      const std::vector<std::pair<QString, core::Variant>>& parametros) {
    consultas::Executa(sql, parametros, QStringLiteral("Q_Gravacao"));
}

int TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::categoriaFlag(const char* coluna) const {
    // With no category loaded a flag reads as 0, so tests for "not 1" and "equal to 0" both hold
    // in that case.
    if (!q_CategoriaEntrada->Active() || q_CategoriaEntrada->IsEmpty()) return 0;
    return int(q_CategoriaEntrada->FieldByName(QString::fromLatin1(coluna)).AsInteger());
}

// ---- the operation ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_GravaClick(QObject* Sender) {
    // A zero in the field does not overwrite the category already held; the check below refuses
    // the save in that case anyway.
    if (edt_CategoriaEntrada->Value() != 0) SeqCategoriaEntrada = edt_CategoriaEntrada->Value();
    // Stands outside the try block: a refusal here has nothing to roll back and leaves
    // ImportandoXML as it was.
    verificaAntesDaTransacao();

    db::Database& banco = q_CategoriaEntrada->database();
    // A transaction already open is joined instead of started, and the Commit or Rollback below
    // then ends that one too.
    if (!banco.InTransaction()) banco.StartTransaction();
    bool gravada = false;
    QString motivo;
    try {
        // The order matters. This check finds the supplier or client code that gravaCabecalho
        // writes, and gravaCabecalho draws the SequencialNota that the steps after it store in
        // their rows.
        verificaNaTransacao();
        gravaCabecalho();
        verificaOrdemCompraDireta();
        gravaOrdensGadoEBoletins();
        gravaItens();
        gravaFinanceiro();
        ImportadoComInconsistencia = false;
        // Set before the commit and left on for the hand-over; entregaNota clears it at its end,
        // and the handlers below clear it when the save fails.
        ImportandoXML = true;
        if (banco.InTransaction()) banco.Commit();
        gravada = true;
    } catch (const core::EAbort&) {
        // A refusal that showed its own dialog: nothing written, and no second box.
        if (banco.InTransaction()) banco.Rollback();
        ImportandoXML = false;
        throw;
    } catch (const std::exception& e) {
        if (banco.InTransaction()) banco.Rollback();
        ImportandoXML = false;
        // Another workstation that entered the same key first makes the key's unique index
        // refuse this one: said as the duplicate it is.
        throw core::Exception(QStringLiteral("Erro ao importar nota ") + NumeroNota + QStringLiteral(" - ") +
                              importacao::motivoDaFalha(e, ChaveAcessoNFe, CodigoEmpresa));
    }
    (void)gravada;
    // The invoice is committed: what fails from here on is reported against it, never as a
    // failed import (a second attempt would create it twice).
    entregaNota(Sender);
}

// ---- list A: before the transaction ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::verificaAntesDaTransacao() {
    // The server's date is the reference, so a workstation with a wrong clock cannot let a future
    // date through.
    const QDate hoje = DataHoraServidor().toDate();
    // Ends every refusal by raising, so the checks below run in order and the first one that fails
    // is the one reported.
    const auto recusa = [&](QWidget* foco, const QString& texto) {
        // The control is focused when it can take the focus; with the form not on screen the
        // message alone is raised.
        if (foco && isVisible() && foco->isVisible() && foco->isEnabled()) FocaControle(foco);
        throw core::Exception(kNaoRealizada + texto);
    };
    if (edt_Data->Empty()) recusa(edt_Data, QStringLiteral(" Data Entrada deve ser informada."));
    // Today itself is accepted; the refusal starts with tomorrow.
    if (edt_Data->Date() > hoje) recusa(edt_Data, QStringLiteral(" Data Entrada não pode ser superior a data atual."));
    if (edt_DataEmi->Empty() || edt_DataEmi->Date() > hoje)
        recusa(edt_DataEmi, QStringLiteral(" Data Emissão não pode ser superior a data atual ou Data Emissão não informada."));
    if (edt_CategoriaEntrada->Value() == 0) recusa(edt_CategoriaEntrada, QStringLiteral(" Categoria de Entrada deve ser informada."));
    // isHidden asks whether the group itself was hidden. isVisible would also be false while the
    // form is not on screen, and the check would then be skipped.
    if (!gbOrdemCompra->isHidden() && categoriaExigeOrdemCompra(edt_CategoriaEntrada->Value()) && RxMemoryOrdemCompra->IsEmpty())
        recusa(nullptr, QStringLiteral(" Ordem de Compra deve ser preenchida, pois na Categoria Informada é Obrigatório."));
    if (contrato_despesa == 1) {
        bool inteiro = false;
        // The whole text must be an integer: an empty field, "12a" and "12,5" all leave inteiro
        // false, and a plain 0 is refused as well.
        const qint64 contrato = edtContrato->Text().trimmed().toLongLong(&inteiro);
        if (!inteiro || contrato == 0)
            recusa(nullptr, QStringLiteral(" Contrato de Despesa deve ser preenchido, pois na Categoria Informada é Obrigatório."));
        // An empty due date passes, and so does one equal to the entry date.
        if (!edtDataVencimento->Empty() && edtDataVencimento->Date() < edt_Data->Date())
            recusa(nullptr, QStringLiteral(" A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!"));
    }
    if (ordem_compra_animais == 1 && RxMemoryOcAnimais->IsEmpty())
        recusa(nullptr, QStringLiteral(" Uma Ordem de Compra de Animais deve ser informada, pois na Categoria Informada é Obrigatório."));
    if (solicita_boletim_ocorrencia == 1 && RxMemoryBO->IsEmpty())
        recusa(nullptr, QStringLiteral(" Um Boletim de Ocorrência deve ser informado, pois na Categoria Informada é Obrigatório."));
    // A different supplier is a question and not a refusal: answering yes goes on, and
    // gravaTitulos later checks that each title's own supplier is active.
    if (!RxMTitulos->IsEmpty() && RxMTitulos->FieldByName(QStringLiteral("Fornecedor")).AsFloat() != codFornecNf &&
        ui::MessageDlg(QStringLiteral("O Fornecedor informado no Título a Pagar é diferente do Fornecedor da Nota de Entrada.") + CR +
                           QStringLiteral("Deseja realmente importar a nota, sendo o fornecedor do título diferente do fornecedor da nota?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        throw core::Exception(kNaoRealizada);
    if (TipoDocumentoXML == QLatin1String("NFe")) importacao::verificaDestinatarioEmProducao(CodigoEmpresa, CNPJDestinatario);
    // Titles with no species would be listed nowhere: refused before the transaction.
    if (temTitulosNovos()) importacao::especieTituloPadrao(CodigoEmpresa);
    // A CT-e may refer to goods invoices. Each must already be entered for this company and be in
    // situation F, closed, before the freight document can be imported.
    if (TipoDocumentoXML == QLatin1String("CTe") && !RxMemoryDocRelacionados->IsEmpty()) {
        db::MemTable& d = *RxMemoryDocRelacionados;
        for (d.First(); !d.Eof(); d.Next()) {
            const QString chave = d.FieldByName(QStringLiteral("chaveacesso")).AsString();
            auto nota = abreConsulta(kBuscaNotaEntrada, {{QStringLiteral("CHAVE_ACESSO"), chave}, {QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}});
            const QString aspas = QStringLiteral("\"Documentos Referenciados\"");
            if (nota->IsEmpty()) {
                ui::MessageDlg(QStringLiteral("Atenção! Não foi encontrada a Nota de Entrada correspondente a Nota informada em ") + aspas +
                                   QStringLiteral("!") + CR + QStringLiteral("Chave de acesso: ") + chave + CR +
                                   QStringLiteral("É necessário fazer a entrada dessa nota primeiro."),
                               ui::mtError, ui::mbOK);
                // The dialog has already told the reason, so the silent abort ends the save
                // without a second message.
                core::Abort();
            }
            if (nota->FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("F")) {
                ui::MessageDlg(QStringLiteral("Atenção! A Nota de Entrada correspondente a Nota informada em ") + aspas +
                                   QStringLiteral(" não está \"FECHADA\"!") + CR + QStringLiteral("Chave de acesso: ") + chave + CR +
                                   QStringLiteral("É necessário fechar essa nota primeiro."),
                               ui::mtError, ui::mbOK);
                core::Abort();
            }
        }
    }
}

// A category that is not found, or whose column is null, gives an empty text and so counts as not
// requiring an order.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::categoriaExigeOrdemCompra(double Categoria) {
    return core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("OBRIGATORIO_ORDEM_COMPRA"),
                                     QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, Categoria)) == QLatin1String("1");
}

// ---- list B: inside the transaction ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::verificaNaTransacao() {
    // The key not yet entered, read first inside the transaction that writes it (every route saves here).
    importacao::verificaChaveNaoImportada(ChaveAcessoNFe, CodigoEmpresa);
    // A line still being edited is posted first, so that the checks and the rows written
    // afterwards see what the user typed last.
    if (emEdicao()) RxMemoryData->Post();
    if (RxMDistribuicaoCusto->State() == db::DataSetState::Edit || RxMDistribuicaoCusto->State() == db::DataSetState::Insert)
        RxMDistribuicaoCusto->Post();

    // B1: every line's own codes.
    db::MemTable& l = *RxMemoryData;
    // Keeps the grid from following the cursor through the loop. Each disable needs its enable,
    // hence the catch that enables the controls and rethrows.
    l.DisableControls();
    try {
        l.SortOnFields(QStringLiteral("ProdutoPara;AgruparMaterial"));
        const std::pair<const char*, const char*> paras[] = {
            {"ProdutoPara", "produto"}, {"CfopPara", "CFOP"}, {"IcmsPara", "ICMS"}, {"IpiPara", "IPI"}, {"CofinsPara", "Pis/Cofins"}};
        for (l.First(); !l.Eof(); l.Next()) {
            // Lines marked S are exempt from the code and CFOP checks, but not from the remittance
            // invoice check below, which applies to all lines.
            if (linha(QStringLiteral("AgruparMaterial")).AsString() != QLatin1String("S")) {
                for (const auto& [campo, nome] : paras)
                    if (linha(QLatin1String(campo)).AsString().trimmed().isEmpty())
                        throw core::Exception(QStringLiteral(" - Existe campo Para do ") + QLatin1String(nome) +
                                              QStringLiteral(" que deve ser informado."));
                validaCFOP();
            }
            if (vRealizaApontamentoRetornoNotaRemessa == 1 && linha(QStringLiteral("SequencialNotaSaida")).IsNull())
                throw core::Exception(QStringLiteral(" - Existe campo Nota Remessa que deve ser informado."));
        }
    } catch (...) {
        l.EnableControls();
        throw;
    }
    l.EnableControls();

    // B2: the generated distribution, replacing what an earlier attempt generated.
    geraDistribuicaoCustoOrdemCompra();
    geraDistribuicaoCustoMultiCte();
    geraDistribuicaoCustoFrete();

    // B3: the distribution of each material of direct application against its lines.
    db::MemTable& aux = *RxMDistribuicaoCustoAux;
    // Copied after the generators have run, so that the comparison covers typed and generated rows
    // alike.
    importacao::copiaDistribuicao(*RxMDistribuicaoCusto, aux);
    // Hidden lines would be missing from the sums below, so the filter goes off before they are
    // taken.
    l.setFiltered(false);
    l.SortOnFields(QStringLiteral("ProdutoPara;AgruparMaterial"));
    CodigoProdutoAux = 0;
    QStringList materiais;
    for (l.First(); !l.Eof(); l.Next())
        if (linha(QStringLiteral("AplicacaoDireta")).AsInteger() == 1) {
            // Passing the code through a number makes one material of different spellings: "00123"
            // and "123" both become "123" and are checked once.
            const QString m = QString::number(linha(QStringLiteral("ProdutoPara")).AsString().toDouble(), 'g', 15);
            if (!materiais.contains(m)) materiais << m;
        }
    for (const QString& m : materiais) {
        double itens = 0, distribuido = 0;
        // The lines are matched by material alone, so one without the direct-application flag
        // still counts once another line of that material has it. A line brings its net value plus
        // ICMS ST.
        for (l.First(); !l.Eof(); l.Next())
            if (linha(QStringLiteral("ProdutoPara")).AsString().toDouble() == m.toDouble())
                itens += linha(QStringLiteral("ProdutoValorLiquido")).AsFloat() + linha(QStringLiteral("ValorIcmsST")).AsFloat();
        for (aux.First(); !aux.Eof(); aux.Next())
            if (aux.FieldByName(QStringLiteral("ProdutoPara")).AsString().toDouble() == m.toDouble())
                distribuido += aux.FieldByName(QStringLiteral("Valor")).AsFloat();
        // The two sums are compared as text: a residue of binary addition smaller than the digits
        // FloatToStr writes does not count as a difference.
        const QString textoItens = core::FloatToStr(itens), textoDistribuido = core::FloatToStr(distribuido);
        if (textoItens != textoDistribuido)
            throw core::Exception(QStringLiteral(" - Valor da Distribuição Financeira ") + textoDistribuido +
                                  QStringLiteral(" não confere com os itens da nota. Item:") + m + QStringLiteral(" = ") + textoItens);
    }

    // B4: the titles against the document total.
    if (!RxMTitulos->IsEmpty()) {
        double soma = 0;
        db::MemTable& t = *RxMTitulos;
        for (t.First(); !t.Eof(); t.Next()) soma += t.FieldByName(QStringLiteral("Valor")).AsFloat();
        // Both sides are rounded to cents first. For a total of 100.00, three titles of 33.33 make
        // 99.99 and are refused; with the last at 33.34 they pass. An empty document total counts
        // as 0.
        if (centavosPar(soma) != centavosPar(valorXML(ValorTotal)))
            throw core::Exception(QStringLiteral("Valor dos Títulos não confere com os itens da nota."));
    }

    // B5: the sending entity's role; B6: active.
    codigoCliente_ = core::Variant();
    // A return comes from a client, another entry from a supplier. The code found here is kept in
    // the form for gravaCabecalho.
    if (categoriaFlag("DEVOLUCAO") != 1) {
        const core::Variant f = BuscaCampo(QStringLiteral("PALUN_MAT.FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"),
                                           QStringLiteral("ID_ENTIDADE"), {}, IdEntidade);
        if (core::VarIsNull(f)) {
            // Cleared before raising, so that the code of an earlier attempt does not stay behind.
            codFornec = 0;
            throw core::Exception(QStringLiteral(" - Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor."));
        }
        codFornec = codigo_fornecedor = core::VarToFloat(f);
    } else {
        const core::Variant c = BuscaCampo(QStringLiteral("PALUN_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"),
                                           QStringLiteral("ID_ENTIDADE"), {}, IdEntidade);
        if (core::VarIsNull(c))
            throw core::Exception(QStringLiteral(" - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente."));
        codigoCliente_ = c;
    }
    // Checked for suppliers and clients alike, by the entity behind either role.
    if (EntidadeAtiva(IdEntidade) == 0)
        throw core::Exception(QStringLiteral(" - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades!"));
}

// ---- the invoice header ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaCabecalho() {
    RxMemoryData->SortOnFields(QStringLiteral("ProdutoPara"));
    // Drawn anew on each attempt. A sequence does not go back with a rollback, so a failed import
    // leaves a gap in the numbers.
    SequencialNota = ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_NOTA_ENTRADA"));
    // The detail is optional. It learns the number before the rest of the invoice is written, and
    // entregaNota gives it again after the commit.
    if (auto* detalhe = nota_da_importacao::Detalhe()) detalhe->defineNotaImportada(SequencialNota);
    const bool devolucao = categoriaFlag("DEVOLUCAO") != 0;
    const bool servico = vCategoriaServico != 0;
    const bool cte = TipoDocumentoXML == QLatin1String("CTe");
    const double totalProdutos = valorXML(TotalProdutos);
    // C stays for a CT-e, for a missing document and for a freight mode of "0"; another mode in
    // the NF-e, an empty text included, turns it into F.
    QString tipoFrete = QStringLiteral("C");
    if (!cte && DocXML && DocXML->Get_NFe()->Get_InfNFe()->Get_Transp()->Get_ModFrete() != QLatin1String("0"))
        tipoFrete = QStringLiteral("F");
    const bool contrato = contrato_despesa == 1;
    using V = core::Variant;
    importacao::CabecalhoNota c = importacao::cabecalhoDoFormulario(*this);
    // One of the two parties is filled and the other is null, following the category's return
    // flag.
    c.fornecedor = devolucao ? V() : V(codFornec);
    c.cliente = devolucao ? codigoCliente_ : V();
    c.sequencial = SequencialNota;
    c.empresa = CodigoEmpresa;
    c.totalProdutos = servico ? 0.0 : totalProdutos;
    // The document total goes to one of two columns. A service category with a total of 500 writes
    // 0 for products and 500 for services, a goods category the reverse. For a service CT-e the
    // amount comes from valorServico instead.
    c.valorServico = servico ? (cte ? valorXML(valorServico) : totalProdutos) : 0.0;
    c.tipoFrete = tipoFrete;
    c.municipioOrigem = cMunicipioOrigem;
    c.municipioDestino = cMunicipioDestino;
    // An id below 1 means no transport mode was chosen and is written as null, not as a number.
    c.modalidadeTransporte = vIdModalidadeTransporte >= 1 ? V(vIdModalidadeTransporte) : V();
    c.contrato = contrato ? V(edtContrato->Text().trimmed().toDouble()) : V();
    // The instalment's due date is written when there is an expense contract and the field is
    // filled; otherwise the column gets null.
    c.vencimentoParcela =
        contrato && !edtDataVencimento->Empty() ? core::VarFromDateTime(core::TDateTime::fromDate(edtDataVencimento->Date())) : V();
    importacao::gravaCabecalhoNota(c);
}

// ---- cattle purchase orders and occurrence reports ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaOrdensGadoEBoletins() {
    if (ordem_compra_animais == 1 && !RxMemoryOcAnimais->IsEmpty()) {
        try {
            db::MemTable& o = *RxMemoryOcAnimais;
            for (o.First(); !o.Eof(); o.Next())
                executa(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO, "
                                       "SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_ANIMAL) VALUES "
                                       "(PALUN_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO.NEXTVAL, :NOTA, :ORDEM)"),
                        {{QStringLiteral("NOTA"), SequencialNota}, {QStringLiteral("ORDEM"), o.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).Value()}});
        } catch (const std::exception& e) {
            // The database's text is kept after the friendly one, and the new exception makes
            // B_GravaClick roll back the whole save.
            throw core::Exception(kNaoRealizada + QStringLiteral(" Problemas ao adicionar o Ordem de Compra de Animais!") + QString::fromUtf8(e.what()));
        }
    }
    if (solicita_boletim_ocorrencia != 1 || RxMemoryBO->IsEmpty()) return;
    // When the category does not print the return invoice, the reports are also flagged with
    // NOTA_ENTRADA; the error path below uses the same choice to clear that flag.
    const bool marcaNota = categoriaFlag("IMPRIME_NOTA_DEVOLUCAO") == 0;
    db::MemTable& b = *RxMemoryBO;
    try {
        // NVL is needed because a comparison of NULL with 'R' is not true in SQL: without it,
        // reports whose OPERACAO is null would not be updated.
        for (b.First(); !b.Eof(); b.Next())
            executa(QStringLiteral("UPDATE PALUN_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = :NOTA") +
                        (marcaNota ? QStringLiteral(", NOTA_ENTRADA = 1") : QString()) +
                        QStringLiteral(" WHERE ID_BOLETIM_OCORRENCIA_DEV = :BO AND NVL(OPERACAO, ' ') <> 'R'"),
                    {{QStringLiteral("NOTA"), SequencialNota}, {QStringLiteral("BO"), b.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value()}});
        if (!GRB_RegraFinanceira->isHidden()) {
            // Enabled again first, since an earlier attempt may have locked the control for a card
            // order that no longer applies.
            cxDB_RegraFinanceira->setEnabled(true);
            // Has to come after the loop: the query finds the reports through the invoice number
            // just written to them.
            if (boletimPedidoCartao(SequencialNota)) {
                executa(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET REGRA_FINANCEIRA_DEVOLUCAO = 'R' WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                        {{QStringLiteral("NOTA"), SequencialNota}});
                // The control shows its first entry and is locked, because the rule has already
                // been decided and written to the invoice.
                cxDB_RegraFinanceira->setItemIndex(0);
                cxDB_RegraFinanceira->setEnabled(false);
            }
        }
    } catch (const std::exception& e) {
        // An error raised after the loop finds the cursor past the last row; stepping back gives
        // the update below a report to name.
        if (b.Eof() && !b.IsEmpty()) b.Last();
        executa(QStringLiteral("UPDATE PALUN_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = NULL") +
                    (marcaNota ? QStringLiteral(", NOTA_ENTRADA = 0") : QString()) +
                    QStringLiteral(" WHERE ID_BOLETIM_OCORRENCIA_DEV = :BO AND NVL(OPERACAO, ' ') <> 'R'"),
                {{QStringLiteral("BO"), b.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value()}});
        throw core::Exception(kNaoRealizada + QStringLiteral(" Problemas ao adicionar o B.O.!") + QString::fromUtf8(e.what()));
    }
}

// Follows each linked report to its sales order and that order's payment species; one report with
// species type CT is enough for true.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::boletimPedidoCartao(double SequencialNotaEntrada) {
    auto q = abreConsulta(QStringLiteral("SELECT 1 FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B JOIN PALUN_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO "
                                         "JOIN PALUN_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA "
                                         "WHERE B.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND E.TIPO = 'CT'"),
                          {{QStringLiteral("NOTA"), SequencialNotaEntrada}});
    return !q->IsEmpty();
}

// ---- after the commit ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::entregaNota(QObject* Sender) {
    QString motivo;
    // Either window may be absent. Without a list, storing the XML and closing the invoice are
    // both skipped and the result is told straight away.
    nota_da_importacao::ListaDeNotas* listaDeNotas = nota_da_importacao::Lista();
    nota_da_importacao::DetalheDaNota* detalhe = nota_da_importacao::Detalhe();
    if (listaDeNotas) {
        try {
            if (!ImportacaoAutomatica) {
                pnlGerandoNota->move((width() - pnlGerandoNota->width()) / 2, (height() - pnlGerandoNota->height()) / 2);
                pnlGerandoNota->setVisible(true);
                pnlGerandoNota->raise();
                // Painted at once, because the work that follows holds the thread and no paint
                // event would be handled until it ends.
                pnlGerandoNota->repaint();
            }
            if (detalhe) detalhe->defineNotaImportada(SequencialNota);
            // The list is placed on the new invoice before its query is read, as the detail's
            // header is filled from that row.
            importacao::abreListaNaNota(CodigoEmpresa, SequencialNota);
            db::Query& lista = listaDeNotas->notaDaLista();
            if (detalhe) detalhe->defineCabecalho(lista);
            // The XML is stored before the close is tried, so a close that fails does not keep the
            // file from being saved.
            gravaArquivoXML(SequencialNota);
            if (detalhe) {
                // The flag is raised for the close alone and put back afterwards; both handlers
                // around confereNota end normally, so the line that restores it is reached.
                const bool antes = vNotaImportadaXML;
                vNotaImportadaXML = true;
                QStringList avisos;
                {
                    // On screen the close's messages are told once, in the import's own.
                    std::optional<AvisosDoFechamento> guarda;
                    // In an automatic import nothing is installed, and the dialog service in use
                    // keeps receiving the messages.
                    if (!ImportacaoAutomatica) guarda.emplace();
                    try {
                        detalhe->confereNota(Sender);
                    } catch (const core::EAbort&) {
                        // An abort carries no text worth showing on screen, where the recorder may
                        // hold the reason; the automatic route has no recorder and gets a fixed
                        // text.
                        ImportadoComInconsistencia = true;
                        if (ImportacaoAutomatica) motivo = QStringLiteral("Operation aborted");
                    } catch (const std::exception& e) {
                        ImportadoComInconsistencia = true;
                        motivo = QString::fromUtf8(e.what());
                    }
                    // Copied out while the recorder still exists, as it ends with this block.
                    if (guarda) avisos = guarda->avisos;
                }
                vNotaImportadaXML = antes;
                // An exception's text joins the held-back messages unless the same text was
                // already shown by the close.
                if (!motivo.isEmpty() && !avisos.contains(motivo)) avisos << motivo;
                // Whatever the close said, the invoice's own situation tells whether it closed.
                auto situacao = abreConsulta(QStringLiteral("SELECT SITUACAO FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                                             {{QStringLiteral("NOTA"), SequencialNota}});
                const QString ficou = situacao->IsEmpty() ? QString() : situacao->Fields(0).AsString();
                // A situation other than F marks the import as inconsistent even if the close
                // raised nothing. When the invoice's row or situation is empty, that happens only
                // if the close had already failed.
                if (ficou != QLatin1String("F") && (!ficou.isEmpty() || ImportadoComInconsistencia)) {
                    ImportadoComInconsistencia = true;
                    motivo = situacaoDoFechamento(ficou) +
                             (avisos.isEmpty() ? QStringLiteral("o fechamento não foi concluído.") : avisos.join(CR));
                }
            }
        } catch (const std::exception& e) {
            ImportadoComInconsistencia = true;
            // A reason found earlier is kept, being nearer to the cause than a later error.
            if (motivo.isEmpty()) motivo = QString::fromUtf8(e.what());
        }
        // Placed after the handlers, so that the panel also goes away when something above failed.
        pnlGerandoNota->setVisible(false);
    }
    ImportandoXML = false;
    if (!ImportacaoAutomatica) {
        // On screen the user gets one of three messages: imported with inconsistencies, imported
        // with ICMS credits above the document's, or imported without remarks. An inconsistency
        // hides the credit list.
        if (ImportadoComInconsistencia)
            ui::MessageBox(QStringLiteral("Documento ") + NumeroNota + QStringLiteral(" - Importado com inconsistências!") +
                               (motivo.isEmpty() ? QString() : CR + motivo),
                           QStringLiteral("Atenção"), ui::MB_ICONWARNING);
        else if (!creditosAcimaDoDocumento_.isEmpty())
            ui::MessageBox(QStringLiteral("Documento ") + NumeroNota + QStringLiteral(" - Dados Importados com sucesso.") + CR +
                               QStringLiteral("Atenção: o crédito de ICMS destes itens é maior que o ICMS destacado no documento:") + CR +
                               creditosAcimaDoDocumento_.join(CR),
                           QStringLiteral("Atenção"), ui::MB_ICONWARNING);
        else
            ui::MessageBox(QStringLiteral("Documento ") + NumeroNota + QStringLiteral(" - Dados Importados com sucesso."),
                           QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
    } else if (ImportadoComInconsistencia) {
        // With nobody at the screen, the result goes to the caller as an exception, after the form
        // is closed. The invoice stays committed, so the caller must not take this as an import to
        // repeat.
        Close();
        throw core::Exception(QStringLiteral("Multi CTe importado com inconsistências") +
                              (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo));
    }
    // Both are asked for again because the close and the message box ran in between, and a window
    // from the start may be gone.
    listaDeNotas = nota_da_importacao::Lista();
    detalhe = nota_da_importacao::Detalhe();
    // The detail opens on the new invoice for a user at the screen; an automatic import just
    // closes the form.
    if (listaDeNotas && detalhe && !ImportacaoAutomatica) detalhe->abreNota(listaDeNotas->notaDaLista());
    Close();
}
