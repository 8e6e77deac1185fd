// Loading the document read by the layout's unit: header, issuer, transport, payable titles
// and the documents a CT-e refers to.
#include "xmlimport/DeParaAnterior.h"

#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "platform/xml/XmlErrors.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoValidacao.h"
#include "xmlimport/ImportacaoSQL.h"

using importacao::numeroXML;

namespace {

// Reads one fixed form, dd/MM/yyyy with a day that exists. "31/02/2024" and the "//" of a document
// without a date both come back empty, and the caller decides what that means: carregaTitulos
// refuses the document, while titulosCTe passes the empty date on.
std::optional<core::TDateTime> dataBR(const QString& texto) {
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return std::nullopt;
    return core::TDateTime::fromDate(d);
}

// An amount of the document; a text that is there but no number is refused.
std::optional<double> valor(const QString& texto, const char* elemento) {
    // A blank text is not an error. The result is empty, and the caller either passes it on,
    // leaves its field unset or counts it as 0.
    if (texto.trimmed().isEmpty()) return std::nullopt;
    const auto v = numeroXML(texto);
    if (!v) throw core::Exception(QStringLiteral("Valor inválido no XML (%1): %2").arg(QLatin1String(elemento), texto.left(40)));
    return v;
}

}  // namespace

// The reader and the load share one try, so an XML error raised in either is reworded for the
// user. Refusals thrown as core::Exception, such as a bad amount, pass through as they are. If
// `le` fails, `Documento` and the tables still hold what they held before, because nothing has
// been assigned or emptied yet.
void TF_DE_PARA_Produtos_Anterior::carregaDocumento(const std::function<importacao_anterior::DocumentoXML()>& le) {
    try {
        Documento = le();
        carregaDocumento();
    } catch (const xml::EXMLDocError& e) {
        throw core::Exception(importacao::mensagemErroXML(e));
    }
}

void TF_DE_PARA_Produtos_Anterior::carregaDocumento() {
    const importacao_anterior::DocumentoXML& d = Documento;
    // 1. Start.
    edt_CategoriaEntrada->setText({});
    // Later steps branch on this text and not on Documento.cte: buscaDeParaCategoria takes the
    // NF-e path only for "NFe", and geraTitulosAutomaticos does nothing unless it is "CTe".
    TipoDocumentoXML = d.cte ? QStringLiteral("CTe") : QStringLiteral("NFe");
    const bool nfe = !d.cte;
    // pgcItens and its two tabs start as null in the class and belong to the oldest form, so they
    // may be touched only under `Antiga`.
    if (Antiga) {
        pgcItens->setMinimumHeight(nfe ? 347 : 135);
        pgcItens->setActivePage(tsItensNota);
        tsItensCompra->setTabVisible(nfe);
    } else {
        cxGrid1DBBandedTableView1->setMinimumHeight(nfe ? 262 : 135);
    }
    pTituloPagar->setVisible(d.cte);
    // Clears what an earlier document left behind. No line is built during the load: RxMemoryData
    // stays empty until the category is given, since each line needs the category's mappings.
    q_CategoriaEntrada->Close();
    Q_Almoxarifado->Close();
    RxMemoryData->EmptyTable();
    // Tested for null because the cost distribution exists in the V2 form only.
    if (RxMDistribuicaoCusto) RxMDistribuicaoCusto->EmptyTable();
    Q_ParametrosMateriais->Close();
    Q_ParametrosMateriais->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa());
    Q_ParametrosMateriais->Open();
    if (RxMemoryOrdemCompra) RxMemoryOrdemCompra->EmptyTable();

    // 2-3. Header.
    ChaveAcessoNFe = d.ChaveAcessoNFe;
    DataEmissao = d.dataEmissao;
    NumeroNota = d.numero;
    Serie = d.serie;
    Especie = d.especie;
    // A CT-e has no product totals of its own here, so these texts are set to "0" explicitly;
    // otherwise the figures of an NF-e loaded before would remain. Its total and its service value
    // are both vTPrest.
    if (d.cte) {
        DespesasAcessorias = Descontos = TotalProdutos = ValorIPINota = ValorFrete = SubstituicaoICMS = QStringLiteral("0");
        DadosIPI.Valor = QStringLiteral("0");
        ValorTotal = valorServico = d.vTPrest;
        cMunicipioOrigem = d.cMunIni;
        cMunicipioDestino = d.cMunFim;
    } else {
        DespesasAcessorias = d.despesas;
        ValorTotal = d.vNF;
        Descontos = d.vDesc;
        TotalProdutos = d.vProd;
        ValorIPINota = d.vIPI;
        ValorFrete = d.vFrete;
        SubstituicaoICMS = d.vST;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, Memo_OrdemCompra, B_OrdemCompra, B_LimpaOC}) w->setVisible(nfe);
    btnPreview->setVisible(nfe);
    grpDocReferenciados->setVisible(d.cte);

    // 4. Issuer.
    carregaEntidade();
    // "//" is what stands for a missing issue date. In that case the field is opened for the user
    // to type it; a date given by the document is locked.
    if (DataEmissao != QLatin1String("//")) {
        if (const auto e = dataBR(DataEmissao)) edt_DataEmi->setDate(e->toDate());
        edt_DataEmi->setEnabled(false);
    } else {
        edt_DataEmi->setEnabled(true);
    }
    L_Documento->setCaption(NumeroNota);
    L_Valor->setCaption(importacao::valorExibido(ValorTotal));

    // 5. Transport.
    if (d.cte) {
        PesoBruto = PesoLiquido = EspVol = QStringLiteral("0");
        PlacaTransporte.clear();
        UFTransportadora.clear();
    } else {
        PesoBruto = d.pesoB;
        PesoLiquido = d.pesoL;
        EspVol = d.esp;
        PlacaTransporte = d.placa;
        UFTransportadora = d.ufTransportadora;
    }
    // 6-7. Titles and referenced documents.
    carregaTitulos();
    carregaDocumentosReferenciados();
    // 8. End.
    Confere = true;
    if (!Antiga) {
        lbPreenchimento->setVisible(edt_Data->Empty() || edt_CategoriaEntrada->Value() == 0);
        HabilitaDesabilitaColunasImpostoAuto();
    }
}

// Finds the issuer and fills the state, name and codes that the later steps use. It has to run
// before carregaTitulos, which writes codFornec and NomeRemetente into each title, and before the
// lines are mapped by rules.
void TF_DE_PARA_Produtos_Anterior::carregaEntidade() {
    consultas::Consulta q(QStringLiteral("Q_Entidade"), QString());
    // A supplier code already known wins over the CNPJ. Several suppliers may share one CNPJ; the
    // ORDER BY then makes the lowest code the row that is read.
    if (codigo_fornecedor != 0) {
        q.SQL().setText(sql_importacao::kEntidade + QStringLiteral("WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"));
        q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(codigo_fornecedor);
    } else {
        q.SQL().setText(sql_importacao::kEntidade + QStringLiteral("WHERE E.CPF_CNPJ = :CNPJ ORDER BY F.CODIGO_FORNECEDOR"));
        q.ParamByName(QStringLiteral("CNPJ")).setAsString(CNPJEmitente);
    }
    q.Open();
    // The load ends here for an unknown issuer, before the row is read and before titles or
    // referenced documents are filled.
    if (q.IsEmpty()) {
        Recusa(QStringLiteral("Entidade não cadastrada"), QStringLiteral("Importação XML"), ui::MB_ICONINFORMATION, nullptr);
    }
    const auto f = [&](const char* c) -> db::Field& { return q.FieldByName(QString::fromLatin1(c)); };
    NomeRemetente = f("NOME").AsString();
    UF = f("UF").AsString();
    L_Remetente->setCaption(NomeRemetente);
    if (Antiga) {
        // The oldest form keys the carrier rules and the titles by the entity.
        codFornec = codigo_fornecedor = f("ID_ENTIDADE").AsFloat();
        // The fields below feed aplicaRegras, which runs only in the V2 form.
        return;
    }
    codFornec = f("CODIGO_FORNECEDOR").AsFloat();
    IdEntidade = f("ID_ENTIDADE").AsFloat();
    codigo_fornecedor = codFornec;
    NaturezaEstabelecimento = int(f("NATUREZA_ESTABELECIMENTO").AsInteger());
    // A nature without a description leaves the former text in place, unlike the two descriptions
    // below, which are overwritten even by an empty one.
    if (const QString t = importacao::descricaoNatureza(NaturezaEstabelecimento); !t.isEmpty()) NaturezaEstabelecimentoDescricao = t;
    EnquadramentoCliente = int(f("ENQUADRAMENTO_CLIENTE").AsInteger());
    EnquadramentoClienteDescricao = importacao::descricaoEnquadramento(EnquadramentoCliente);
    EnquadramentoFornecedor = int(f("ENQUADRAMENTO_FORNECEDOR").AsInteger());
    EnquadramentoFornecedorDescricao = importacao::descricaoEnquadramento(EnquadramentoFornecedor);
}

// Rebuilds the titles from nothing. A CT-e goes to titulosCTe, numbered from 1 and with 0 standing
// for a category not chosen yet. An NF-e gets one title per instalment in document order, so three
// instalments become 1, 2 and 3.
void TF_DE_PARA_Produtos_Anterior::carregaTitulos() {
    RxMTitulos->EmptyTable();
    if (Documento.cte) {
        titulosCTe(core::VarIsNull(SeqCategoriaEntrada) ? 0 : core::VarToStr(SeqCategoriaEntrada).toDouble(), 1, false);
        return;
    }
    int sequencial = 1;
    for (const auto& dup : Documento.duplicatas) {
        std::optional<core::TDateTime> vencimento;
        // A blank due date is accepted and gives a title without one; a date that is there but
        // cannot be read refuses the document. dataXML has to deliver dd/MM/yyyy, the form dataBR
        // reads.
        if (!dup.vencimento.isEmpty()) {
            vencimento = dataBR(importacao::dataXML(dup.vencimento));
            if (!vencimento) throw core::Exception(QStringLiteral("Data de vencimento inválida no XML: ") + dup.vencimento.left(20));
        }
        importacao::novoTitulo(*RxMTitulos, valor(dup.valor, "vDup"), dup.numero, vencimento, codFornec, NomeRemetente, sequencial++, 0);
    }
}

// Appends to RxMTitulos without emptying it; both callers reset the table first. The carrier's row
// for the category decides between titles computed by its rules and a single title taken from the
// invoice group.
void TF_DE_PARA_Produtos_Anterior::titulosCTe(double Categoria, int Sequencial, bool Geracao) {
    Q_VerificaTransportadora->Close();
    Q_VerificaTransportadora->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(codFornec);
    Q_VerificaTransportadora->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(Categoria);
    Q_VerificaTransportadora->Open();
    // Buttons and grid switch together, so that computed titles cannot be changed by hand through
    // one of them while the other is locked.
    const auto editaveis = [this](bool sim) {
        sbInserirTitulo->setEnabled(sim);
        sbExcluirTitulo->setEnabled(sim);
        cxGrid2DBTableView1->setReadOnly(!sim);
    };
    editaveis(true);
    db::Query& q = *Q_VerificaTransportadora;
    const auto emissao = dataBR(DataEmissao);
    // The load names the titles after the issuer, the generation after the carrier's row.
    const QString razao = Geracao ? q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString() : NomeRemetente;
    // No row for this carrier and category, or a row without the automatic flag, leaves the titles
    // editable. Without an invoice group no title is created, and the user inserts them.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("GERA_TITULO_FRETE_AUTO")).AsInteger() != 1) {
        // One title from the invoice group; its instalments carry no value of their own here.
        if (Documento.temFatura)
            importacao::novoTitulo(*RxMTitulos, valor(Documento.valorFatura, "vOrig"), NumeroNota, emissao, codFornec, razao, Sequencial, 0);
        return;
    }
    // From here on the titles follow from the carrier's rules and are locked. A blank total counts
    // as 0, while a total that is no number is refused.
    editaveis(false);
    // Load and generation follow one rule: the last instalment takes the rest.
    importacao::titulosTransportadora(q, *RxMTitulos, valor(ValorTotal, "vTPrest").value_or(0), emissao, NumeroNota, codFornec, razao,
                                      Sequencial, importacao::kCriterioParcelasAnterior);
}

// Runs when the user leaves the category field. An NF-e returns at once, because its titles come
// from its own instalments and do not depend on the category. It passes the category typed in the
// field, not SeqCategoriaEntrada, and counts from 0 where the load counts from 1.
void TF_DE_PARA_Produtos_Anterior::geraTitulosAutomaticos() {
    if (TipoDocumentoXML != QLatin1String("CTe")) return;
    RxMTitulos->Close();
    RxMTitulos->Open();
    titulosCTe(edt_CategoriaEntrada->Value(), 0, true);
}

void TF_DE_PARA_Produtos_Anterior::carregaDocumentosReferenciados() {
    db::MemTable& t = *RxMemoryDocRelacionados;
    t.EmptyTable();
    if (!Documento.cte) return;
    for (const auto& r : Documento.referenciados) {
        t.Append();
        const auto f = [&](const char* c) -> db::Field& { return t.FieldByName(QString::fromLatin1(c)); };
        // A row without a key whose model is not "NFe" describes itself, so its own date, series,
        // number and value are stored. Any other row is known by its key, and the rest is looked
        // up among the company's documents.
        if (r.chave.isEmpty() && r.mod != QLatin1String("NFe")) {
            f("DataEmissao").setAsString(r.dataEmissao);
            f("serie").setAsString(r.serie);
            if (const auto n = valor(r.nota, "nDoc")) f("Nota").setAsFloat(*n);
            f("Mod").setAsString(r.mod);
            // The result is dropped on purpose: the call is here to refuse a value that is no
            // number, and the text itself is what gets stored.
            valor(r.valor, "vNF");
            f("Valor").setAsString(r.valor);
            // Models "01" and "1" give "NF", "04" and "4" give "NFP"; any other model leaves the
            // kind unset.
            if (r.mod == QLatin1String("01") || r.mod == QLatin1String("1")) f("especie").setAsString(QStringLiteral("NF"));
            else if (r.mod == QLatin1String("04") || r.mod == QLatin1String("4")) f("especie").setAsString(QStringLiteral("NFP"));
        } else {
            f("chaveacesso").setAsString(r.chave);
            Q_BuscaNfe->Close();
            Q_BuscaNfe->ParamByName(QStringLiteral("chave_acesso")).setAsString(r.chave);
            Q_BuscaNfe->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa());
            Q_BuscaNfe->Open();
            // A key the company does not have is no error. The row keeps the key and the kind,
            // without date, series or number.
            if (!Q_BuscaNfe->IsEmpty()) {
                const core::TDateTime emissao = Q_BuscaNfe->FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime();
                // A null date has to become an empty text here, as it would otherwise be formatted
                // like a real one.
                f("DataEmissao").setAsString(Q_BuscaNfe->FieldByName(QStringLiteral("DATA_EMISSAO")).IsNull()
                                                 ? QString()
                                                 : emissao.toDate().toString(QStringLiteral("dd/MM/yyyy")));
                f("serie").setAsString(Q_BuscaNfe->FieldByName(QStringLiteral("SERIE")).AsString());
                f("Nota").setValue(Q_BuscaNfe->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).Value());
            }
            f("especie").setAsString(QStringLiteral("NFe"));
            f("Mod").setAsString(QStringLiteral("NFe"));
        }
        t.Post();
    }
    Q_BuscaNfe->Close();
}
