// Binding the document and loading it: header, sending entity, transport, payable titles and
// the referenced documents of a CT-e.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "frame/U_Consultas.h"
#include "xmlimport/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include "bindings/cte/procCTe_v200.h"
#include "bindings/nfe400/procNFe_v400.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/ReadScope.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "platform/xml/XmlErrors.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoValidacao.h"
#include "xmlimport/ImportacaoGravacao.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_SQL.h"

using importacao::numeroXML;

namespace {

const auto filho = importacao::filhoXML;

// Only the first ten characters count, so "2024-03-15T22:40:00-03:00" gives 15/03/2024: the time
// and its offset are dropped without any conversion. Text that is empty or not a real date gives
// no value instead of an error, and the caller chooses the fallback.
std::optional<core::TDateTime> dataISO(const QString& texto) {
    const QDate d = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return core::TDateTime::fromDate(d);
}

// Reads the form in which DataEmissao is held. The whole text must match, with no cutting as in
// dataISO, so "//" or an empty text gives no value.
std::optional<core::TDateTime> dataBR(const QString& texto) {
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return std::nullopt;
    return core::TDateTime::fromDate(d);
}

}  // namespace

// Must run before CarregaDadosNotaFiscal, which refuses to load while the pointer of its kind is
// null. The root element and the protocol are checked before any binding. One of DocXML and
// DocXMLCTe is then set and the other cleared, so the two never describe different documents.
// CNPJEmitente is overwritten from the document, whatever the caller had put there;
// carregaEntidade and the advance search use it afterwards.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ExecutaWS(const QString& sEspecie) {
    // Has to be set before the getters run: with automatic creation, an absent optional element
    // reads as an empty node. Chains such as Get_Dest()->Get_CNPJ() depend on this, as they test
    // no pointer on the way and see a missing element as empty text.
    XMLDocument1.SetOptions(xml::doNodeAutoCreate);
    importacao::verificaDocumento(XMLDocument1, sEspecie == QLatin1String("NFE") ? QStringLiteral("nfeProc") : QStringLiteral("cteProc"));
    importacao::verificaProtocolo(XMLDocument1);
    if (sEspecie == QLatin1String("NFE")) {
        DocXML = procNFe_v400::NfeProcFromDocument(XMLDocument1);
        DocXMLCTe = nullptr;
        auto* inf = DocXML->Get_NFe()->Get_InfNFe();
        CNPJDestinatario = inf->Get_Dest()->Get_CNPJ();
        // The receiver and the issuer of an NF-e are identified by either CNPJ or CPF, so an empty
        // CNPJ means a natural person. The field then holds a CPF in spite of its name.
        if (CNPJDestinatario.isEmpty()) CNPJDestinatario = inf->Get_Dest()->Get_CPF();
        CNPJEmitente = inf->Get_Emit()->Get_CNPJ();
        if (CNPJEmitente.isEmpty()) CNPJEmitente = inf->Get_Emit()->Get_CPF();
    } else {
        DocXMLCTe = procCTe_v200::CteProcFromDocument(XMLDocument1);
        DocXML = nullptr;
        auto* inf = DocXMLCTe->Get_CTe()->Get_InfCte();
        CNPJDestinatario = inf->Get_Dest()->Get_CNPJ();
        if (CNPJDestinatario.isEmpty()) CNPJDestinatario = inf->Get_Dest()->Get_CPF();
        CNPJEmitente = inf->Get_Emit()->Get_CNPJ();
    }
}

// A binding error of the document (an element where a text goes) reaches the user in Portuguese.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CarregaDadosNotaFiscal() {
    // One action: the document's lookups of the same facts are read once.
    db::ReadScope leituras;
    // Only binding errors are reworded here. Other exceptions of the loading, such as the one for
    // an unregistered entity, already carry their message and pass through unchanged.
    try {
        carregaDocumento();
    } catch (const xml::EXMLDocError& e) {
        throw core::Exception(importacao::mensagemErroXML(e));
    }
}

// The order of the steps matters. The header gives ValorTotal, DataEmissao and NumeroNota; the
// entity gives codFornec and NomeRemetente; the titles need all of these. An exception in any step
// leaves the later ones undone, with the tables already emptied and perhaps partly filled. The
// item table is only emptied here, not filled.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::carregaDocumento() {
    // 1-3: the look-up of the withheld ST, the category and the sets start empty.
    Q_FormatoST->Close();
    Q_FormatoST->Open();
    edt_CategoriaEntrada->setText({});
    DataEmissao.clear();
    edt_DataEmi->setText({});
    TipoDocumentoXML = nEspecie == QLatin1String("NFE") ? QStringLiteral("NFe") : QStringLiteral("CTe");
    // The kind comes from nEspecie, while ExecutaWS bound the document by its own argument. If the
    // two disagree, the pointer needed here is null, and the load stops before the tables are
    // emptied and the header readers dereference it.
    if (TipoDocumentoXML == QLatin1String("NFe") ? !DocXML : !DocXMLCTe)
        throw core::Exception(QStringLiteral("O documento XML não foi carregado como %1.").arg(TipoDocumentoXML));
    cxGrid1DBBandedTableView1->setMinimumHeight(TipoDocumentoXML == QLatin1String("NFe") ? 262 : 210);
    pTituloPagar->setVisible(TipoDocumentoXML == QLatin1String("CTe"));
    q_CategoriaEntrada->Close();
    Q_Almoxarifado->Close();
    RxMemoryData->EmptyTable();
    RxMDistribuicaoCusto->EmptyTable();
    Q_ParametrosMateriais->Close();
    Q_ParametrosMateriais->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(CodigoEmpresa);
    Q_ParametrosMateriais->Open();
    RxMemoryOrdemCompra->EmptyTable();
    RxMemoryBO->EmptyTable();
    RxMemoryOcAnimais->EmptyTable();

    // 4: header.
    if (TipoDocumentoXML == QLatin1String("CTe")) carregaCabecalhoCTe();
    else carregaCabecalhoNFe();
    // 5-6: the sending entity.
    carregaEntidade();
    // 7-8.
    if (DataEmissao != QLatin1String("//")) {
        // "//" is a dd/MM/yyyy date with no parts, meaning the document gave none: only then may
        // the user type the emission date. Otherwise the document's date is shown and the field is
        // locked.
        if (const auto d = dataBR(DataEmissao)) edt_DataEmi->setDate(d->toDate());
        edt_DataEmi->setEnabled(false);
    } else {
        edt_DataEmi->setEnabled(true);
    }
    // The state comes from the company's own register, by CodigoEmpresa, and not from the
    // receiver's address in the document. It replaces any value the caller had set.
    UfDestinatario = core::VarToStr(BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("UF"),
                                               QStringLiteral("CODIGO_EMPRESA"), {}, CodigoEmpresa));
    L_Documento->setCaption(NumeroNota);
    L_Valor->setCaption(importacao::valorExibido(ValorTotal));
    // 9: transport; the last volume wins.
    if (TipoDocumentoXML == QLatin1String("CTe")) {
        // A CT-e load fills these without reading any volumes; "0" keeps them readable as numbers,
        // and clearing the plate and its state removes what an NF-e loaded earlier on the same
        // form may have left.
        PesoBruto = EspVol = PesoLiquido = QStringLiteral("0");
        PlacaTransporte.clear();
        UFTransportadora.clear();
    } else {
        auto* transp = DocXML->Get_NFe()->Get_InfNFe()->Get_Transp();
        auto* vols = transp->Get_Vol();
        for (int i = 0; i < vols->Count(); ++i) {
            auto* vol = vols->Get_Item(i);
            // Each pass replaces the texts and adds nothing up: volumes of 100 and 40 kg leave
            // PesoBruto at 40.
            PesoBruto = vol->Get_PesoB();
            EspVol = vol->Get_Esp();
            PesoLiquido = vol->Get_PesoL();
        }
        PlacaTransporte = transp->Get_VeicTransp()->Get_Placa();
        UFTransportadora = transp->Get_Transporta()->Get_UF();
    }
    // 10-13: titles.
    carregaTitulos();
    // 14: referenced documents.
    carregaDocumentosReferenciados();
    // 15.
    RxMemoryData->SortOnFields(QStringLiteral("ProdutoPara"));
    // Reached only when no step above threw, so it marks a load that ran to its end.
    Confere = true;
    lbPreenchimento->setVisible(edt_Data->Empty() || edt_CategoriaEntrada->Value() == 0);
    HabilitaDesabilitaColunasImpostoAuto();
}

// Relies on the pointer check in carregaDocumento. Amounts stay as the XML's text and are
// converted by numeroXML where a number is needed. The service total serves as both ValorTotal and
// valorServico; the product, discount and tax totals, which a CT-e does not have in this form,
// become "0" so that nothing remains of an earlier NF-e.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::carregaCabecalhoCTe() {
    auto* inf = DocXMLCTe->Get_CTe()->Get_InfCte();
    ChaveAcessoNFe = importacao::chaveDoId(inf->Get_Id());
    auto* ide = inf->Get_Ide();
    DataEmissao = importacao::dataXML(ide->Get_DhEmi());
    NumeroNota = ide->Get_NCT();
    Serie = ide->Get_Serie();
    // Especie holds the fiscal model code. For an NF-e it is read from the document; for a CT-e it
    // is the fixed model 57.
    Especie = QStringLiteral("57");
    ValorTotal = valorServico = inf->Get_VPrest()->Get_VTPrest();
    DespesasAcessorias = Descontos = TotalProdutos = ValorIPI = ValorIPINota = ValorFrete = SubstituicaoICMS = QStringLiteral("0");
    cMunicipioOrigem = ide->Get_CMunIni();
    cMunicipioDestino = ide->Get_CMunFim();
    UFIni = ide->Get_UFIni();
    UFFim = ide->Get_UFFim();
    btnPreview->setVisible(false);
    grpDocReferenciados->setVisible(true);
}

// Counterpart of carregaCabecalhoCTe, with the amounts taken from the ICMSTot totals group and not
// summed from the items. It also reverses the visibility the other method sets, so that loading
// both kinds in turn on one form shows the right controls.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::carregaCabecalhoNFe() {
    auto* inf = DocXML->Get_NFe()->Get_InfNFe();
    // Taken as Get_Id returns it, without the chaveDoId step of the CT-e header. The standard
    // writes this Id with "NFe" ahead of the 44 digits, so do not assume a bare key here.
    ChaveAcessoNFe = inf->Get_Id();
    auto* ide = inf->Get_Ide();
    DataEmissao = importacao::dataXML(ide->Get_DhEmi());
    NumeroNota = ide->Get_NNF();
    Serie = ide->Get_Serie();
    Especie = ide->Get_Mod();
    auto* t = inf->Get_Total()->Get_ICMSTot();
    // The insurance goes in together with the other expenses, as the header has no separate field
    // for it.
    DespesasAcessorias = importacao::despesasAcessoriasXML(t->Get_VOutro(), t->Get_VSeg());
    ValorTotal = t->Get_VNF();
    Descontos = t->Get_VDesc();
    TotalProdutos = t->Get_VProd();
    ValorIPINota = t->Get_VIPI();
    ValorFrete = t->Get_VFrete();
    SubstituicaoICMS = t->Get_VST();
    btnPreview->setVisible(true);
    grpDocReferenciados->setVisible(false);
}

// A supplier code that is already set takes precedence over the issuer's CPF or CNPJ, which lets a
// caller choose between suppliers registered under the same number. The code found is written back
// to codigo_fornecedor, so a later load on the same form searches by it; for a document of another
// sender it must first be set back to 0.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::carregaEntidade() {
    consultas::Consulta q(QStringLiteral("Q_Entidade"), QString());
    if (codigo_fornecedor != 0) {
        q.SQL().setText(sql_importacao_v3::kEntidade + QStringLiteral("WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"));
        q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(codigo_fornecedor);
    } else {
        q.SQL().setText(sql_importacao_v3::kEntidade +
                        QStringLiteral("WHERE E.CPF_CNPJ = :CPF_CNPJ ORDER BY F.CODIGO_FORNECEDOR"));
        // Several suppliers can share one CPF or CNPJ. The query orders them by code and the first
        // row is used: with codes 120 and 305, the result is 120.
        q.ParamByName(QStringLiteral("CPF_CNPJ")).setAsString(CNPJEmitente);
    }
    q.Open();
    if (q.IsEmpty()) throw core::Exception(QStringLiteral("Entidade não cadastrada"));
    codFornec = q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat();
    IdEntidade = q.FieldByName(QStringLiteral("ID_ENTIDADE")).AsFloat();
    codigo_fornecedor = codFornecNf = codFornec;
    UF = q.FieldByName(QStringLiteral("UF")).AsString();
    NomeRemetente = q.FieldByName(QStringLiteral("NOME")).AsString();
    L_Remetente->setCaption(NomeRemetente);
    NaturezaEstabelecimento = int(q.FieldByName(QStringLiteral("NATUREZA_ESTABELECIMENTO")).AsInteger());
    NaturezaEstabelecimentoDescricao = importacao::descricaoNatureza(NaturezaEstabelecimento);
    EnquadramentoCliente = int(q.FieldByName(QStringLiteral("ENQUADRAMENTO_CLIENTE")).AsInteger());
    EnquadramentoClienteDescricao = importacao::descricaoEnquadramento(EnquadramentoCliente);
    EnquadramentoFornecedor = int(q.FieldByName(QStringLiteral("ENQUADRAMENTO_FORNECEDOR")).AsInteger());
    EnquadramentoFornecedorDescricao = importacao::descricaoEnquadramento(EnquadramentoFornecedor);
}

// Sums the rows marked as advances, whether carregaAdiantamentos or the selection form added them.
// The controls are disabled so that the grid does not follow the walk. The table is left at its
// end, so a caller that needs a current row must position it again.
double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::totalTitulosAdiantamento() {
    double total = 0;
    RxMTitulos->DisableControls();
    for (RxMTitulos->First(); !RxMTitulos->Eof(); RxMTitulos->Next())
        if (RxMTitulos->FieldByName(QStringLiteral("Adiantamento")).AsInteger() == 1)
            total += RxMTitulos->FieldByName(QStringLiteral("Valor")).AsFloat();
    RxMTitulos->EnableControls();
    return total;
}

namespace {

// Instalments of the document with the advances taken off once; a text without a value
// gives a title without one, an instalment the advances cover gives none.
struct TituloDocumento {
    // No value is different from zero: it means the document's text held no number, and the title
    // is then written with its value missing.
    std::optional<double> valor;
    QString numero;
    std::optional<core::TDateTime> vencimento;
};

// The instalments go to descontaAdiantamento in order, and resto[i] is what remains of titulos[i].
// If it leaves 0 of an instalment of 300 and 200 of the next one of 400, the first gives no title
// and the second gives one of 200. An instalment without a value enters the discount as 0 but is
// still written without one. Rows are appended, so the caller empties the table when it needs to.
void gravaTitulosDocumento(db::MemTable& t, const std::vector<TituloDocumento>& titulos, double adiantamentos,
                           double fornecedor, const QString& razao, int& sequencial) {
    std::vector<importacao::Parcela> parcelas;
    for (const TituloDocumento& d : titulos) parcelas.push_back({d.valor.value_or(0), d.vencimento});
    const std::vector<double> resto = importacao::descontaAdiantamento(parcelas, adiantamentos);
    for (std::size_t i = 0; i < titulos.size(); ++i) {
        std::optional<double> valor = titulos[i].valor;
        if (valor) {
            // Testing the original value as well keeps an instalment that was zero in the
            // document; only one brought down to zero by the advances is dropped. The jump also
            // skips the increment of sequencial, so the numbering has no gaps.
            if (*valor > 0 && resto[i] <= 0) continue;
            valor = resto[i];
        }
        importacao::novoTitulo(t, valor, titulos[i].numero, titulos[i].vencimento, fornecedor, razao, sequencial++, 0);
    }
}

}  // namespace

// Advances come first and the document's instalments cover what is left. nValotTotalNF has to be
// set before carregaAdiantamentos, because it caps the value of each advance added there, and the
// sum of the advances is read back from the table afterwards.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::carregaTitulos() {
    RxMTitulos->EmptyTable();
    RxMemoryDocRelacionados->EmptyTable();
    // The list of advances to skip is emptied together with the title rows. Otherwise an advance
    // taken in by an earlier load would no longer be offered, although its row is gone.
    LimpaClausulaIn(1);
    Q_Titulo_Adiantamento->Close();
    Q_Titulo_Adiantamento->ParamByName(QStringLiteral("CGC_FORNECEDOR")).setAsString(CNPJEmitente);
    Q_Titulo_Adiantamento->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(CodigoEmpresa);
    Q_Titulo_Adiantamento->Open();
    // The document total, as the XML writes it.
    nValotTotalNF = numeroXML(ValorTotal).value_or(0);
    carregaAdiantamentos();
    const double adiantamentos = totalTitulosAdiantamento();
    // With a total of 1000, advances of 1000 end the work here, while advances of 400 let the
    // instalments be written with 400 taken off. A total of zero, or one that is not a number,
    // still goes on. For a CT-e, ending here also means that the carrier's rules are not read and
    // the title buttons keep their state.
    if (!(nValotTotalNF == 0 || nValotTotalNF > adiantamentos)) return;
    if (TipoDocumentoXML == QLatin1String("NFe")) {
        std::vector<TituloDocumento> titulos;
        auto* cobr = DocXML->Get_NFe()->Get_InfNFe()->Get_Cobr();
        // The walk goes over siblings, which can be other elements or plain text, so the name is
        // tested again for each node. A document without instalments gives an empty list and no
        // titles.
        for (xml::TXMLNode* n = cobr->ChildNodes().FindNode(QStringLiteral("dup")); n; n = n->NextSibling())
            if (n->NodeName() == QLatin1String("dup"))
                titulos.push_back({numeroXML(filho(n, "vDup")), filho(n, "nDup"), dataISO(filho(n, "dVenc"))});
        int sequencial = 1;
        gravaTitulosDocumento(*RxMTitulos, titulos, adiantamentos, codFornec, NomeRemetente, sequencial);
        return;
    }
    titulosCTe(1, adiantamentos, NomeRemetente);
}

// Expects Q_Titulo_Adiantamento to be open. Nothing is returned: accepted advances become rows of
// RxMTitulos, which carregaTitulos sums afterwards. Both questions are dialogs, so in an
// unattended import a supplier with an advance in this query stops the run with an exception.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::carregaAdiantamentos() {
    db::Query& q = *Q_Titulo_Adiantamento;
    for (const char* c : {"VALOR", "VALOR_ABERTO", "RESSARCIMENTO_ABERTO"})
        q.FieldByName(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral(",0.00"));
    if (q.IsEmpty()) return;
    if (q.RecordCount() > 1) {
        if (ui::dialogs().MessageDlg(QStringLiteral("Foram localizados adiantamentos lançados para esse fornecedor. Deseja "
                                                    "selecionar os títulos para adicionar na Nota Entrada?"),
                                     ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            auto* d = ui::CreateForm<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3>(nullptr);
            F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 = d;
            // The selection form gets the document total before it is shown. The chosen titles do
            // not come back through this method, which only opens the form.
            d->rVALOR_TOTAL = nValotTotalNF;
            // Frees the form even when ShowModal throws.
            const auto libera = core::onScopeExit([f = d] { ui::Free(f); });
            d->ShowModal();
        }
        return;
    }
    if (ui::dialogs().MessageDlg(QStringLiteral("Foi localizado um título de adiantamento lançado para esse fornecedor. Deseja "
                                                "adicionar esse título na Nota Entrada?"),
                                 ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    adicionaAdiantamento(q, nValotTotalNF, codFornec, NomeRemetente);
}

// Works from the open balance and not from the title's full value: 1500 open against a Total of
// 1000 gives a row of 1000, and 300 open gives 300. The comparison looks at this row alone and not
// at advances already in the table.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::adicionaAdiantamento(db::DataSet& Titulo, double Total, double Fornecedor,
                                                                    const QString& Razao) {
    const double aberto = Titulo.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat();
    db::MemTable& t = *RxMTitulos;
    t.Append();
    t.FieldByName(QStringLiteral("Valor")).setAsFloat(aberto > Total ? Total : aberto);
    t.FieldByName(QStringLiteral("NumeroDuplicata")).setValue(Titulo.FieldByName(QStringLiteral("NUMERO_TITULO")).Value());
    t.FieldByName(QStringLiteral("DataVencimento")).setValue(Titulo.FieldByName(QStringLiteral("DATA_VENCIMENTO")).Value());
    t.FieldByName(QStringLiteral("Fornecedor")).setAsFloat(Fornecedor);
    t.FieldByName(QStringLiteral("RazaoSocial")).setAsString(Razao);
    // An advance already exists as a payable title, so its own key goes into both fields. The
    // document's instalments instead get their Sequencial from a running counter.
    t.FieldByName(QStringLiteral("Sequencial")).setValue(Titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    t.FieldByName(QStringLiteral("SequencialTitulo")).setValue(Titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    t.FieldByName(QStringLiteral("Aprovado")).setValue(Titulo.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).Value());
    t.FieldByName(QStringLiteral("Adiantamento")).setAsInteger(1);
    t.Post();
}

// Adds rows without emptying the table, which is left to the caller, and needs codFornec from
// carregaEntidade. The first row of the carrier query decides the route: with
// GERA_TITULO_FRETE_AUTO equal to 1 the carrier's rules generate the titles, otherwise they come
// from the document's billing group.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::titulosCTe(int PrimeiroSequencial, double Adiantamentos, const QString& Razao) {
    Q_VerificaTransportadora->Close();
    Q_VerificaTransportadora->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(codFornec);
    // The carrier's rules depend on the entry category. While none has been chosen, the query runs
    // with 0.
    Q_VerificaTransportadora->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
        .setAsFloat(core::VarIsNull(SeqCategoriaEntrada) ? 0 : core::VarToStr(SeqCategoriaEntrada).toDouble());
    Q_VerificaTransportadora->Open();
    // Enabled again on every run, because an earlier one that followed the carrier's rules may
    // have left both buttons disabled.
    sbInserirTitulo->setEnabled(true);
    sbExcluirTitulo->setEnabled(true);
    int sequencial = PrimeiroSequencial;
    auto* inf = DocXMLCTe->Get_CTe()->Get_InfCte();
    const bool regras = !Q_VerificaTransportadora->IsEmpty() &&
                        Q_VerificaTransportadora->FieldByName(QStringLiteral("GERA_TITULO_FRETE_AUTO")).AsInteger() == 1;
    // Without a name given, the titles take the carrier's.
    QString RazaoSocial = Razao;
    if (RazaoSocial.isEmpty())
        RazaoSocial = Q_VerificaTransportadora->IsEmpty() ? NomeRemetente
                                                          : Q_VerificaTransportadora->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
    if (!regras) {
        // From fat onwards: the invoice by its original value (else the first component), each
        // instalment by its own value and due date.
        xml::TXMLNode* cobr = inf->Get_InfCTeNorm()->ChildNodes().FindNode(QStringLiteral("cobr"));
        // Without a cobr or fat element the pointer is null, the loop below does not start and no
        // title is written.
        xml::TXMLNode* fat = cobr ? cobr->ChildNodes().FindNode(QStringLiteral("fat")) : nullptr;
        std::vector<TituloDocumento> titulos;
        const auto emissao = dataBR(DataEmissao);
        for (xml::TXMLNode* n = fat; n; n = n->NextSibling()) {
            // Text between the elements, such as line breaks and indentation, would otherwise fall
            // through to the branch below and produce a title from the first component's value.
            if (n->nodeType() != xml::NodeType::Element) continue;
            if (n->NodeName() == QLatin1String("dup")) {
                const auto vencimento = dataISO(filho(n, "dVenc"));
                // Unlike the NF-e, the title takes the document's number and not the instalment's
                // own, and an instalment without a readable due date falls due on the emission
                // date.
                titulos.push_back({numeroXML(filho(n, "vDup")), NumeroNota, vencimento ? vencimento : emissao});
                continue;
            }
            std::optional<double> valor = numeroXML(filho(n, "vOrig"));
            // The count is tested before the first component is read. If neither source gives a
            // number, the title is still added, without a value.
            if (!valor && inf->Get_VPrest()->Get_Comp()->Count() > 0)
                valor = numeroXML(inf->Get_VPrest()->Get_Comp()->Items(0)->Get_VComp());
            titulos.push_back({valor, NumeroNota, emissao});
        }
        gravaTitulosDocumento(*RxMTitulos, titulos, Adiantamentos, codFornec, RazaoSocial, sequencial);
        return;
    }
    // The carrier's instalment rules: fixed, born approved when the criterion asks for it.
    sbInserirTitulo->setEnabled(false);
    sbExcluirTitulo->setEnabled(false);
    // The rules divide one total and not a list of instalments, so the advances are taken off
    // beforehand: 1000 with 300 advanced leaves 700 to divide.
    importacao::titulosTransportadora(*Q_VerificaTransportadora, *RxMTitulos, numeroXML(ValorTotal).value_or(0) - Adiantamentos,
                                      dataBR(DataEmissao), NumeroNota, codFornec, RazaoSocial, sequencial);
}

// Builds the titles of a CT-e again from nothing, so rows the user added or changed are lost.
// SeqCategoriaEntrada must already hold the new category, since titulosCTe selects the carrier's
// rules by it. The advances passed are 0 because their rows have just been removed, and the empty
// name selects the carrier's. The titles of an NF-e do not depend on the category and stay as they
// are.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraTitulosAutomaticos() {
    if (TipoDocumentoXML != QLatin1String("CTe")) return;
    // The advances go with their rows: their keys leave the list the advance search skips.
    RxMTitulos->EmptyTable();
    LimpaClausulaIn(1);
    titulosCTe(0, 0, {});
}

// Collects the keys first, from the NF-e documents carried or from the CT-e being complemented,
// and then looks each one up among the company's entry invoices. Every key gives a row, found or
// not. The table is emptied before the kind is tested, so that loading an NF-e also clears the
// rows of an earlier CT-e.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::carregaDocumentosReferenciados() {
    RxMemoryDocRelacionados->EmptyTable();
    if (TipoDocumentoXML != QLatin1String("CTe")) return;
    auto* inf = DocXMLCTe->Get_CTe()->Get_InfCte();
    std::vector<std::pair<QString, QString>> chaves;  // key, kind when not found
    if (xml::TXMLNode* norm = inf->ChildNodes().FindNode(QStringLiteral("infCTeNorm")))
        if (xml::TXMLNode* docs = norm->ChildNodes().FindNode(QStringLiteral("infDoc")))
            for (xml::TXMLNode* n = docs->ChildNodes().FindNode(QStringLiteral("infNFe")); n; n = n->NextSibling())
                if (n->NodeName() == QLatin1String("infNFe")) chaves.push_back({filho(n, "chave"), QStringLiteral("NFe")});
    if (xml::TXMLNode* comp = inf->ChildNodes().FindNode(QStringLiteral("infCteComp")))
        chaves.push_back({filho(comp, "chCTe"), QStringLiteral("CTe")});
    db::MemTable& t = *RxMemoryDocRelacionados;
    for (const auto& [chave, especie] : chaves) {
        Q_BuscaNotaEntrada->Close();
        Q_BuscaNotaEntrada->ParamByName(QStringLiteral("chave_acesso")).setAsString(chave);
        Q_BuscaNotaEntrada->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(CodigoEmpresa);
        Q_BuscaNotaEntrada->Open();
        t.Append();
        t.FieldByName(QStringLiteral("chaveacesso")).setAsString(chave);
        // A stored invoice supplies the row's details, and its key links the row to it. The flag
        // is written in both branches, so it is never left unset.
        if (!Q_BuscaNotaEntrada->IsEmpty()) {
            const auto f = [&](const char* c) -> db::Field& { return Q_BuscaNotaEntrada->FieldByName(QString::fromLatin1(c)); };
            t.FieldByName(QStringLiteral("DataEmissao")).setAsString(f("DATA_EMISSAO").AsString());
            t.FieldByName(QStringLiteral("serie")).setAsString(f("SERIE").AsString());
            t.FieldByName(QStringLiteral("Nota")).setValue(f("DOCUMENTO").Value());
            t.FieldByName(QStringLiteral("Mod")).setAsString(f("CODIGO_MODELO_DOCUMENTO").AsString());
            t.FieldByName(QStringLiteral("Valor")).setAsString(f("VALOR_TOTAL").AsString());
            t.FieldByName(QStringLiteral("especie")).setAsString(f("ESPECIE").AsString());
            t.FieldByName(QStringLiteral("sequencial_nota_enbtrada")).setValue(f("SEQUENCIAL_NOTA_ENTRADA").Value());
            t.FieldByName(QStringLiteral("NotaEntradaNaoEncontrada")).setAsInteger(0);
        } else {
            t.FieldByName(QStringLiteral("NotaEntradaNaoEncontrada")).setAsInteger(1);
            // An access key has fixed positions, counted here from 0: the model at 20 (2 digits),
            // the series at 22 (3) and the number at 25 (9). Digits "55001000012345" starting at
            // position 20 give model 55, series 001 and number 000012345. The emission date and
            // the value cannot be had from the key and stay unset. A key that is too short gives
            // empty pieces, not an error.
            t.FieldByName(QStringLiteral("serie")).setAsString(chave.mid(22, 3));
            t.FieldByName(QStringLiteral("Nota")).setAsString(chave.mid(25, 9));
            t.FieldByName(QStringLiteral("Mod")).setAsString(chave.mid(20, 2));
            t.FieldByName(QStringLiteral("especie")).setAsString(especie);
        }
        t.Post();
    }
    Q_BuscaNotaEntrada->Close();
}

// Only applies the flag: code that changes vRealizaApontamentoRetornoNotaRemessa has to call this
// again, or the column keeps its old state.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::exibeColunaNotaRemessa() {
    cxGrid1DBBandedTableView1NotaRemessa->setVisible(vRealizaApontamentoRetornoNotaRemessa == 1);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaArquivoXML(double SequencialNotaEntrada) {
    // Passes on the original text and not the bound tree, since reading the tree with automatic
    // creation can add empty nodes to it.
    importacao::gravaArquivoXML(XMLDocument1.OriginalXML(), SequencialNotaEntrada, true);
}
