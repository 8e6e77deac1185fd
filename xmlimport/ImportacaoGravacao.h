#pragma once
// The writers every generation of the import's save uses, on the shared database and inside the
// caller's transaction: the supplier's item codes, the category's mappings, the items' cost rows,
// the delivered purchase orders, the payable titles with their cost and approval, the referenced
// documents, the shares of the listed orders and the stored XML.
#include "platform/core/Variant.h"
#include "xmlimport/ImportacaoApoio.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace db {
class DataSet;
class MemTable;
class Query;
}  // namespace db

namespace importacao {

// A statement's named parameters and the values bound to them.
using Parametros = std::vector<std::pair<QString, core::Variant>>;

// The invoice header of an import, as the form decided it: the model is the document's (mod
// "55"/"NFe", "57"/"CTe", any other a paper NF), the towns their IBGE codes (empty: none).
struct CabecalhoNota {
    double sequencial = 0, empresa = 0;
    core::Variant fornecedor, cliente, categoria;
    QString numero, serie, modelo;
    QDate emissao, entrada;
    double despesas = 0, total = 0, descontos = 0, totalProdutos = 0, valorServico = 0, ipi = 0, frete = 0, st = 0;
    double pesoBruto = 0, pesoLiquido = 0;
    QString tipoFrete, especieVolumes, uf, placa, ufPlaca, chave;
    QString municipioOrigem, municipioDestino;
    core::Variant modalidadeTransporte, contrato, vencimentoParcela;
};
// The header's fields both forms keep under the same names, from the form f (the document's
// values as its texts, the dates of its entry and issue fields); the rest is the form's to set.
template <class Form>
CabecalhoNota cabecalhoDoFormulario(const Form& f) {
    const auto valor = [](const QString& texto) { return numeroXML(texto).value_or(0); };
    CabecalhoNota c;
    c.categoria = f.SeqCategoriaEntrada;
    c.numero = f.NumeroNota;
    c.serie = f.Serie;
    c.modelo = f.Especie;
    c.emissao = f.edt_DataEmi->Date();
    c.entrada = f.edt_Data->Date();
    c.despesas = valor(f.DespesasAcessorias);
    c.total = valor(f.ValorTotal);
    c.descontos = valor(f.Descontos);
    c.ipi = valor(f.ValorIPINota);
    c.frete = valor(f.ValorFrete);
    c.st = valor(f.SubstituicaoICMS);
    c.pesoBruto = valor(f.PesoBruto);
    c.pesoLiquido = valor(f.PesoLiquido);
    c.especieVolumes = f.EspVol;
    c.uf = f.UF;
    c.placa = f.PlacaTransporte;
    c.ufPlaca = f.UFTransportadora;
    c.chave = f.ChaveAcessoNFe;
    return c;
}
// Writes the header (its password drawn from the notes' sequence), with the model's EFD id and,
// for the energy and gas models ("06", "28", "29"), the company's connection and voltage group.
void gravaCabecalhoNota(const CabecalhoNota& c);
// The town of an IBGE code (ID_CIDADE), null when the code is empty or unknown.
core::Variant cidadeDoIbge(const QString& ibge);

// The generated distribution copied into its scratch table (emptied first), both unfiltered.
void copiaDistribuicao(db::MemTable& distribuicao, db::MemTable& aux);

// The supplier's item code of an own material, kept as the document writes it: a code the
// material already has for the supplier is left, a row an earlier import stored as the code's
// digits only is given the whole code, any other code is added beside the material's others. An
// empty code is passed over. For the lines of one save: the supplier's codes of all their
// materials read at once, each line then seeing what the earlier ones wrote, and the rows written
// together by escreve().
class MateriaisFornecedor {
public:
    MateriaisFornecedor(double fornecedor, const QList<core::Variant>& materiais);
    void grava(double material, const QString& descricao, const QString& codigoFornecedor);
    // What the lines gave: the codes rewritten as their digits, then the new ones, in the lines' order.
    void escreve();

private:
    double fornecedor_;
    std::map<qint64, QStringList> codigos_;
    std::vector<Parametros> reescritos_, novos_;
};

// The supplier's codes of every line of a save (its fields ProdutoPara, DescricaoProdutoPara and
// ProdutoDe), in the lines' order, through MateriaisFornecedor.
void gravaMateriaisFornecedor(double fornecedor, db::MemTable& linhas);

// A read of the save for many keys at once: the statement's ":LISTA" stands for the values, a
// few hundred a run; each row it gives goes to linha.
void lePorLista(const QString& sql, const QList<core::Variant>& lista, const Parametros& outros,
                const std::function<void(db::DataSet&)>& linha);
// Several such reads sent together, their rows then given in the reads' order.
struct LeituraPorLista {
    QString sql;
    QList<core::Variant> lista;
    Parametros outros;
    std::function<void(db::DataSet&)> linha;
};
void lePorListas(const std::vector<LeituraPorLista>& leituras);
// n values of a sequence in one statement, in increasing order.
std::vector<double> proximasSequencias(const QString& sequencia, int n);

// What one line teaches the entry category: the CFOP, the ICMS code ("000" when the document has
// none), the IPI code padded to three ("049" when none) and, when the document has one, the
// PIS/COFINS code; each updated when the category already maps it, else added.
struct DeParaLinha {
    QString cfopDe, cfopPara, icmsDe, icmsPara, ipiDe, ipiPara, cofinsDe, cofinsPara;
};
// The mappings one save wrote so far: a line that teaches what an earlier one taught already
// (the same code DE to the same code PARA) writes nothing again.
class DeParaGravados {
public:
    // Whether the mapping still has to be written; from now on it counts as written.
    bool novo(int tabela, const QString& categoria, const QString& de, const QString& para);

private:
    std::map<std::tuple<int, QString, QString>, QString> feitos_;
};
void gravaDePara(const core::Variant& categoria, const DeParaLinha& linha, DeParaGravados& gravados);
// A staging line's DE and PARA codes, read from the fields each mapping kind names.
DeParaLinha deParaDaLinha(db::DataSet& linha);

// One cost row of an item of the invoice (no cost object when objeto is null).
void gravaCustoItem(const core::Variant& material, double almoxarifado, double nota, const core::Variant& objeto,
                    const core::Variant& empenho, double valor);

// The typed orders ("year/number"), bound through the scratch key list, that exist: each linked
// to the invoice, and delivered by the server when the entry comes before the configured start
// (or none is configured). A line that is no order finds nothing.
void gravaOrdensEntregues(const QStringList& ordens, double nota, const QDate& entrada);

// The shares of the typed orders for a material: per account and cost object, the items' total
// and its part of the material's total (RATEIO). direta reads the order items' own cost rows,
// otherwise the items' purchase requests. Columns CODIGO_MATERIAL, CODIGO_EMPENHO,
// desc_empenho, CODIGO_OBJETO_CUSTO, desc_objeto_custo, VALOR_TOTAL, RATEIO.
std::unique_ptr<db::Query> rateioOrdens(const QStringList& ordens, double material, bool direta = false);
// A line's value split over the rows of a share query (its column `coluna`, RATEIO or a
// percentage), one value per row in the query's order: in whole cents by the largest remainder,
// so the rows add up to the line's value and none is below zero.
QList<double> valoresPorRateio(db::Query& rateio, double valorLinha, const QString& coluna = QStringLiteral("RATEIO"));

// The flag DIRETA of the first typed order that exists.
bool ordemCompraDireta(const QStringList& ordens);

// A payable title of the invoice; its number, drawn from the titles' sequence.
struct TituloNota {
    double fornecedor = 0;
    QDate emissao;
    core::Variant vencimento;
    double valor = 0;
    QString numero;
    double empresa = 0, nota = 0;
    core::Variant empresaLocal, especie;
};
double gravaTituloPagar(const TituloNota& t);
// The species the company gives the titles of an import (SEQUENCIAL_ESPECIE_DEFAULT of its
// materials parameters): without one the titles would be listed nowhere, so it raises, naming
// the parameter, before anything is written.
core::Variant especieTituloPadrao(double empresa);
// The title's cost rows from the invoice's, and its approval inside the replication mode when
// aprovado (the mode is left again whatever happens).
void custoTituloPagar(double nota, double titulo, bool aprovado);

// The documents a CT-e carried, one row each: by key among the company's issued documents (entry
// "E", exit "S"), a paper invoice ("1"/"01" NF, "4"/"04" NFP) among the producers' notes by date,
// species, number, series and, when not "0", value ("R"); what is not found is written with its
// series, number and date and tipoDesconhecido.
void gravaDocumentosReferenciados(db::DataSet& documentos, double nota, double empresa, const core::Variant& tipoDesconhecido);

// The document's original text in the invoice's ARQUIVO_XML, whatever its size, bound as a large
// object; with commit the block commits by itself.
void gravaArquivoXML(const QByteArray& original, double nota, bool commit);

// The purchase-invoice list, when open, reopened on the new invoice of the company (every
// situation, no date filter).
void abreListaNaNota(double empresa, double nota);

}  // namespace importacao
