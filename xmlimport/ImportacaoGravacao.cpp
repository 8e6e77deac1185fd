/*
 * Writes an imported entry invoice to the database: its header, the supplier's material codes, the
 * category mappings, cost rows, delivered purchase orders, payable titles, referenced documents
 * and the XML text. The header row comes first, because the title insert selects from it and the
 * XML is stored by updating it. The functions for purchase orders share one scratch list in
 * CLAUSULA_IN, which each of them refills before its own query. Bulk reads and sequence draws are
 * gathered into few statements, and the supplier codes are decided in memory and written in one go
 * at the end. The only COMMIT issued here is the optional one that goes with the XML; otherwise
 * the transaction is left to the caller.
 */
#include "xmlimport/ImportacaoGravacao.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rateio.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoValidacao.h"
#include "xmlimport/TiposDePara.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace importacao {

namespace {

// Columns and values match by position, so a new column needs its value at the same place and,
// when it is a parameter, a binding in gravaCabecalhoNota. The ICMS amounts, the IPI base and rate
// and the exempt and other amounts start at 0; only VALOR_IPI and SUBSTITUICAO_ICMS carry taxes of
// the document. CODIGO_INDICE is fixed at 1, and gravaTituloPagar later copies it from this row
// into the titles.
const QString kInsereNotaEntrada = QStringLiteral(
    "INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CLIENTE, CODIGO_EMPRESA, "
    "NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, DESPESAS_ACESSORIAS, VALOR_TOTAL, DESCONTOS, TOTAL_PRODUTOS, "
    "SENHA, CONFERIDA, BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, ISENTOS_ICMS, OUTRAS_ICMS, BASE_IPI, ALIQUOTA_IPI, VALOR_IPI, "
    "ISENTOS_IPI, OUTRAS_IPI, FRETE, SITUACAO, VALOR_TRANSFERIDO, SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO, TIPO_FRETE, "
    "PESO_BRUTO, PESO_LIQUIDO, ESPECIE_VOLUMES, DATA_LIVRO, SUBSTITUICAO_ICMS, ORIGEM, UF, COMPLEMENTO, "
    "IMPRESSAO_BASE_ICMS, NECESSITA_AJUSTE_MANUAL, ACERTO_PESSOA_JURIDICA, VALOR_IMPOSTO_IMPORTACAO, VALOR_SERVICO, "
    "PLACA_VEICULO, CODIGO_INDICE, CHAVE_ACESSO_NFE, UF_PLACA, ID_MODELO_DOCUMENTO_EFD, SEQUENCIAL_CONDICAO_PAGAMENTO, "
    "IMPORTADA, CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO, ORIGEM_FRETE, DESTINO_FRETE, ID_MODALIDADE_TRANSPORTE, "
    "ID_CONTRATO, VENCIMENTO_PARCELA) VALUES (:SEQUENCIAL_NOTA_ENTRADA, :CODIGO_FORNECEDOR, :CODIGO_CLIENTE, "
    ":CODIGO_EMPRESA, :NOTA_ENTRADA, :SERIE, :ESPECIE, :DATA_EMISSAO, :DATA_ENTRADA, :DESPESAS_ACESSORIAS, :VALOR_TOTAL, "
    ":DESCONTOS, :TOTAL_PRODUTOS, :SENHA, 'N', 0, 0, 0, 0, 0, 0, 0, :VALOR_IPI, 0, 0, :FRETE, 'A', 0, "
    ":SEQUENCIAL_CATEGORIA_ENTRADA, :USUARIO, :TIPO_FRETE, :PESO_BRUTO, :PESO_LIQUIDO, :ESPECIE_VOLUMES, :DATA_LIVRO, "
    ":SUBSTITUICAO_ICMS, 'M', :UF, 0, 0, 0, 0, 0, :VALOR_SERVICO, :PLACA_VEICULO, 1, :CHAVE_ACESSO_NFE, :UF_PLACA, "
    ":ID_MODELO_DOCUMENTO_EFD, NULL, 1, :CODIGO_TIPO_LIGACAO, :CODIGO_GRUPO_TENSAO, :ORIGEM_FRETE, :DESTINO_FRETE, "
    ":ID_MODALIDADE_TRANSPORTE, :ID_CONTRATO, :VENCIMENTO_PARCELA)");

}  // namespace

// Rebuilds aux as a full copy of the distribution. Both filters are taken off first: a filter left
// on distribuicao would drop rows from the copy, and one on aux could hide old rows. The filters
// are not put back and distribuicao ends past its last row, so a caller that needs either must set
// it again.
void copiaDistribuicao(db::MemTable& distribuicao, db::MemTable& aux) {
    aux.setFiltered(false);
    aux.EmptyTable();
    distribuicao.setFiltered(false);
    for (distribuicao.First(); !distribuicao.Eof(); distribuicao.Next()) {
        aux.Append();
        for (const char* c : {"id_item", "ProdutoPara", "CodigoAlmoxarifado", "CodigoContaContabil", "Valor"})
            aux.FieldByName(QLatin1String(c)).setValue(distribuicao.FieldByName(QLatin1String(c)).Value());
        // A null cost object is not assigned at all, so the new row keeps whatever an appended row
        // holds in that field.
        if (!distribuicao.FieldByName(QStringLiteral("CodigoObjetoCusto")).IsNull())
            aux.FieldByName(QStringLiteral("CodigoObjetoCusto")).setValue(distribuicao.FieldByName(QStringLiteral("CodigoObjetoCusto")).Value());
        aux.Post();
    }
}

// Gives a null Variant both for a blank code and for a code no city has, so the invoice is written
// without the city instead of failing. The column is compared as a number, which is why the text
// is converted before it is bound.
core::Variant cidadeDoIbge(const QString& ibge) {
    if (ibge.trimmed().isEmpty()) return {};
    auto c = consultas::Abre(QStringLiteral("SELECT ID_CIDADE FROM PALUN_FIN.CIDADE WHERE CODIGO_IBGE = :C"),
                             {{QStringLiteral("C"), ibge.trimmed().toDouble()}}, QStringLiteral("Q_Gravacao"));
    return c->IsEmpty() ? core::Variant() : c->Fields(0).Value();
}

void gravaCabecalhoNota(const CabecalhoNota& c) {
    using V = core::Variant;
    // The number is drawn before the insert runs, so a failed insert leaves a gap in the sequence.
    const double senha = ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_SENHA_NOTA"));
    const QString& mod = c.modelo;
    // The model may come as a code or as a name: "55" and "NFe" both give "NFe", "57" and "CTe"
    // both give "CTe", and anything else, such as "06" or an empty text, gives "NF".
    const QString especie = mod == QLatin1String("55") || mod == QLatin1String("NFe")   ? QStringLiteral("NFe")
                            : mod == QLatin1String("57") || mod == QLatin1String("CTe") ? QStringLiteral("CTe")
                                                                                        : QStringLiteral("NF");
    // The lookup goes by the text exactly as the caller gave it. A model that is not in the table
    // is stored as id 0, not as null.
    auto modelo = consultas::Abre(QStringLiteral("SELECT ID_MODELO_DOCUMENTO_EFD, CODIGO FROM PALUN_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = :CODIGO"),
                                  {{QStringLiteral("CODIGO"), mod}}, QStringLiteral("Q_Gravacao"));
    const V idModelo = modelo->IsEmpty() ? V(0) : modelo->Fields(0).Value();
    V ligacao, tensao;
    // Only these three models take the connection type and tension group from the company's
    // material parameters. For other models, or a company without a parameter row, both stay null
    // in the invoice.
    if (!modelo->IsEmpty() && QStringList{QStringLiteral("06"), QStringLiteral("28"), QStringLiteral("29")}.contains(modelo->Fields(1).AsString())) {
        auto p = consultas::Abre(QStringLiteral("SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO FROM PALUN_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E"),
                                 {{QStringLiteral("E"), c.empresa}}, QStringLiteral("Q_Gravacao"));
        if (!p->IsEmpty()) {
            ligacao = p->Fields(0).Value();
            tensao = p->Fields(1).Value();
        }
    }
    // One value serves both DATA_ENTRADA and DATA_LIVRO, so the book date always starts equal to
    // the entry date.
    const V entrada = core::VarFromDateTime(core::TDateTime::fromDate(c.entrada));
    consultas::Executa(
        kInsereNotaEntrada,
        {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), c.sequencial},
         {QStringLiteral("CODIGO_FORNECEDOR"), c.fornecedor},
         {QStringLiteral("CODIGO_CLIENTE"), c.cliente},
         {QStringLiteral("CODIGO_EMPRESA"), c.empresa},
         {QStringLiteral("NOTA_ENTRADA"), c.numero},
         {QStringLiteral("SERIE"), c.serie},
         {QStringLiteral("ESPECIE"), especie},
         {QStringLiteral("DATA_EMISSAO"), core::VarFromDateTime(core::TDateTime::fromDate(c.emissao))},
         {QStringLiteral("DATA_ENTRADA"), entrada},
         {QStringLiteral("DESPESAS_ACESSORIAS"), c.despesas},
         {QStringLiteral("VALOR_TOTAL"), c.total},
         {QStringLiteral("DESCONTOS"), c.descontos},
         {QStringLiteral("TOTAL_PRODUTOS"), c.totalProdutos},
         {QStringLiteral("VALOR_SERVICO"), c.valorServico},
         {QStringLiteral("SENHA"), senha},
         {QStringLiteral("VALOR_IPI"), c.ipi},
         {QStringLiteral("FRETE"), c.frete},
         {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), c.categoria},
         {QStringLiteral("USUARIO"), UsuarioBanco()},
         {QStringLiteral("TIPO_FRETE"), c.tipoFrete},
         {QStringLiteral("PESO_BRUTO"), c.pesoBruto},
         {QStringLiteral("PESO_LIQUIDO"), c.pesoLiquido},
         {QStringLiteral("ESPECIE_VOLUMES"), c.especieVolumes},
         {QStringLiteral("DATA_LIVRO"), entrada},
         {QStringLiteral("SUBSTITUICAO_ICMS"), c.st},
         {QStringLiteral("UF"), c.uf},
         {QStringLiteral("PLACA_VEICULO"), c.placa},
         {QStringLiteral("CHAVE_ACESSO_NFE"), chaveDoId(c.chave)},
         {QStringLiteral("UF_PLACA"), c.ufPlaca},
         {QStringLiteral("ID_MODELO_DOCUMENTO_EFD"), idModelo},
         {QStringLiteral("CODIGO_TIPO_LIGACAO"), ligacao},
         {QStringLiteral("CODIGO_GRUPO_TENSAO"), tensao},
         {QStringLiteral("ORIGEM_FRETE"), cidadeDoIbge(c.municipioOrigem)},
         {QStringLiteral("DESTINO_FRETE"), cidadeDoIbge(c.municipioDestino)},
         {QStringLiteral("ID_MODALIDADE_TRANSPORTE"), c.modalidadeTransporte},
         {QStringLiteral("ID_CONTRATO"), c.contrato},
         {QStringLiteral("VENCIMENTO_PARCELA"), c.vencimentoParcela}},
        QStringLiteral("Q_Gravacao"));
}

namespace {

using V = core::Variant;

// The typed orders under the scratch key the order statements select from.
constexpr int kChaveOrdens = 97;
// The key is written out in the SQL text, so it must stay equal to kChaveOrdens; if only one of
// them changed, the statements would read another list or none.
const QString kOrdensListadas = QStringLiteral("(SELECT C.CARACTER FROM PALUN.CLAUSULA_IN C WHERE C.CHAVE = 97)");

// Replaces the whole list under the key, so two order lists cannot be in use at once: a statement
// using kOrdensListadas must be opened before the next call. Each entry must read "year/number",
// such as "2018/123", because the queries compare it with ANO_ORDEM_COMPRA || '/' ||
// NUMERO_ORDEM_COMPRA.
void listaOrdens(const QStringList& ordens) {
    LimpaClausulaIn(kChaveOrdens);
    for (const QString& o : ordens) InsereClausulaIn(kChaveOrdens, o);
}

}  // namespace

void lePorLista(const QString& sql, const QList<core::Variant>& lista, const Parametros& outros,
                const std::function<void(db::DataSet&)>& linha) {
    lePorListas({{sql, lista, outros, linha}});
}

// Splits each list into queries of at most 400 values: 900 values make three queries, of 400, 400
// and 100. An empty list makes no query, so its callback is never called. Values are not made
// unique here; one that falls into two different queries delivers its rows twice, so callers
// should pass distinct values. A callback also sees no overall order, since each query sorts only
// its own rows.
void lePorListas(const std::vector<LeituraPorLista>& leituras) {
    constexpr qsizetype kPorVez = 400;
    // This vector has the same name as the namespace consultas. Before "::" the language looks
    // only for namespaces and types, so consultas::Nova below still finds the namespace.
    std::vector<std::unique_ptr<db::Query>> consultas;
    // Holds, at the same index as the query, the reading it belongs to. The pointers go into the
    // caller's vector, which must stay unchanged until the callbacks have run.
    std::vector<const LeituraPorLista*> de;
    for (const LeituraPorLista& l : leituras) {
        for (qsizetype inicio = 0; inicio < l.lista.size(); inicio += kPorVez) {
            const qsizetype fim = std::min(l.lista.size(), inicio + kPorVez);
            QStringList marcas;
            // Each query starts from a fresh copy of the other parameters, and its markers count
            // again from L0; the last query of 900 values binds :L0 to :L99. The other parameters
            // must therefore not use names of that form.
            Parametros p = l.outros;
            for (qsizetype i = inicio; i < fim; ++i) {
                marcas << QStringLiteral(":L%1").arg(i - inicio);
                p.emplace_back(QStringLiteral("L%1").arg(i - inicio), l.lista[i]);
            }
            QString texto = l.sql;
            // Each occurrence of ":LISTA" in the text is replaced, so a statement may use the list
            // more than once, but no other parameter's name may begin with LISTA.
            texto.replace(QLatin1String(":LISTA"), marcas.join(QStringLiteral(", ")));
            consultas.push_back(consultas::Nova(QStringLiteral("Q_Gravacao"), texto));
            consultas::Liga(*consultas.back(), p);
            de.push_back(&l);
        }
    }
    std::vector<db::Query*> todas;
    for (auto& q : consultas) todas.push_back(q.get());
    // The queries are opened in a single call, after all of them have their text and values,
    // instead of one by one inside the loop.
    db::Query::OpenTogether(todas);
    // Rows are handed over only now, reading by reading in the given order. A callback may thus
    // rely on the rows of the earlier readings having been delivered already.
    for (size_t i = 0; i < consultas.size(); ++i)
        for (consultas[i]->First(); !consultas[i]->Eof(); consultas[i]->Next()) de[i]->linha(*consultas[i]);
}

// Draws n sequence values with one query instead of n calls. The result has one value per
// requested row in ascending order, so a caller can pair it by index with its own rows; the values
// need not be consecutive when other sessions draw as well. For n of 0 or less it returns an empty
// vector without touching the database.
std::vector<double> proximasSequencias(const QString& sequencia, int n) {
    std::vector<double> v;
    if (n <= 0) return v;
    // A sequence name cannot be bound as a parameter and is joined to the SQL text below, so only
    // the form owner.name made of identifier characters is accepted. A name without its owner is
    // refused too.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*\\.[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (!nome.match(sequencia.trimmed()).hasMatch()) throw core::Exception(QStringLiteral("Sequence ") + sequencia + QStringLiteral(" não existe!"));
    // The recursive part counts X from 1 while it is below N, which yields exactly N rows and so N
    // values: for N = 3 the rows are 1, 2 and 3. With N below 1 the first row would still come
    // out, which the early return above prevents.
    auto q = consultas::Abre(QStringLiteral("WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < :N) SELECT ") +
                                 sequencia.trimmed() + QStringLiteral(".NEXTVAL SEQUENCIAL FROM C"),
                             {{QStringLiteral("N"), n}}, QStringLiteral("Q_Gravacao"));
    for (q->First(); !q->Eof(); q->Next()) v.push_back(q->Fields(0).AsFloat());
    std::sort(v.begin(), v.end());
    return v;
}

// Loads the codes already stored for these materials in one pass, so that grava can decide each
// line without a query. A material left out of the list would look as if it had no codes, and
// grava would queue rows that may exist already.
MateriaisFornecedor::MateriaisFornecedor(double fornecedor, const QList<core::Variant>& materiais) : fornecedor_(fornecedor) {
    lePorLista(QStringLiteral("SELECT MF.CODIGO_MATERIAL, MF.CODIGO_MATERIAL_FORNECEDOR FROM PALUN_MAT.MATERIAL_FORNECEDOR MF "
                              "JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL "
                              "WHERE MF.CODIGO_FORNECEDOR = :FORNECEDOR AND MF.CODIGO_MATERIAL IN (:LISTA)"),
               materiais, {{QStringLiteral("FORNECEDOR"), fornecedor}},
               [&](db::DataSet& q) { codigos_[q.Fields(0).AsInteger()] << q.Fields(1).AsString(); });
}

// Decides in memory what a line needs and only queues it; nothing reaches the database before
// escreve. There are three outcomes: the whole code is known and nothing happens, a stored code
// equals the digits of the new one and is rewritten, or a new row is queued. An empty supplier
// code is ignored.
void MateriaisFornecedor::grava(double material, const QString& descricao, const QString& codigoFornecedor) {
    if (codigoFornecedor.isEmpty()) return;
    const QString digitos = SomenteNumeros(codigoFornecedor);
    // The reference points into the map, creating an empty list for a material without codes. What
    // is added to it below is seen by the next line with the same material.
    QStringList& codigos = codigos_[qint64(material)];
    // Each of the supplier's codes of the material keeps its own row, as the document writes it: a
    // second code is added, never written over the first (the next document would come with that
    // line unmapped); codes differing only in letters are different codes.
    QString antigo;
    // The loop runs to the end even after a digits-only match, because an exact match further on
    // must win. With "123" and "AB123" stored, a document's "AB123" returns without change; with
    // only "123" stored, that row is marked for rewriting.
    for (const QString& codigo : codigos) {
        if (codigo == codigoFornecedor) return;
        if (!digitos.isEmpty() && codigo == digitos) antigo = codigo;
    }
    if (!antigo.isEmpty()) {
        // The row an earlier import stored as the code's digits only now holds the whole code.
        reescritos_.push_back({{QStringLiteral("DE"), codigoFornecedor},
                               {QStringLiteral("MATERIAL"), material},
                               {QStringLiteral("FORNECEDOR"), fornecedor_},
                               {QStringLiteral("ANTIGO"), antigo}});
        // The list in memory must follow the queued update, or a second line with the same code
        // would queue it again. The pattern is anchored at both ends, so replacing "123" leaves an
        // entry such as "1234" alone.
        codigos.replaceInStrings(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(antigo) + QStringLiteral("$")), codigoFornecedor);
        return;
    }
    novos_.push_back({{QStringLiteral("FORNECEDOR"), fornecedor_},
                      {QStringLiteral("MATERIAL"), material},
                      {QStringLiteral("DESCRICAO"), descricao},
                      {QStringLiteral("DE"), codigoFornecedor}});
    codigos << codigoFornecedor;
}

// Sends the queued work, rewritten rows first and new rows after them. Both queues are emptied by
// std::exchange as they are taken, so a second call does not write the same rows again; it also
// means that a failure here loses the queue.
void MateriaisFornecedor::escreve() {
    consultas::ExecutaLinhas(QStringLiteral("UPDATE PALUN_MAT.MATERIAL_FORNECEDOR SET CODIGO_MATERIAL_FORNECEDOR = :DE "
                                            "WHERE CODIGO_MATERIAL = :MATERIAL AND CODIGO_FORNECEDOR = :FORNECEDOR AND CODIGO_MATERIAL_FORNECEDOR = :ANTIGO"),
                             std::exchange(reescritos_, {}), QStringLiteral("Q_Gravacao"));
    std::vector<Parametros> novos = std::exchange(novos_, {});
    // Exactly one key is drawn for each new row and paired with it by index; with nothing queued
    // no key is drawn.
    const std::vector<double> chaves = proximasSequencias(QStringLiteral("PALUN_MAT.SQ_MATERIAL_FORNECEDOR"), int(novos.size()));
    for (size_t i = 0; i < novos.size(); ++i) novos[i].emplace_back(QStringLiteral("SEQ"), chaves[i]);
    // The unit of measure comes from the material's own row at the moment of the insert. A
    // material code that does not exist selects nothing, so it adds no row and raises no error by
    // itself.
    consultas::ExecutaLinhas(QStringLiteral("INSERT INTO PALUN_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL, "
                                            "DESCRICAO, CODIGO_UNIDADE_MEDIDA, CODIGO_MATERIAL_FORNECEDOR) SELECT :SEQ, :FORNECEDOR, :MATERIAL, :DESCRICAO, "
                                            "M.CODIGO_UNIDADE_MEDIDA, :DE FROM PALUN_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :MATERIAL"),
                             novos, QStringLiteral("Q_Gravacao"));
}

// Walks the lines twice: first to collect the distinct materials for the single load, then to
// decide each line. The table's cursor is left past the last row.
void gravaMateriaisFornecedor(double fornecedor, db::MemTable& linhas) {
    const auto campo = [&](const char* c) { return linhas.FieldByName(QLatin1String(c)).AsString(); };
    QList<V> materiais;
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        if (const V m = campo("ProdutoPara").toDouble(); !materiais.contains(m)) materiais << m;
    MateriaisFornecedor gravados(fornecedor, materiais);
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        gravados.grava(campo("ProdutoPara").toDouble(), campo("DescricaoProdutoPara"), campo("ProdutoDe"));
    gravados.escreve();
}

// Tells whether a mapping still has to be written in this run. For the same table, category and
// source code, a first target "1102" gives true, "1102" again gives false, and a later "1556"
// gives true and replaces the remembered one, so the last line wins in the database as well.
bool DeParaGravados::novo(int tabela, const QString& categoria, const QString& de, const QString& para) {
    auto [at, inserido] = feitos_.try_emplace({tabela, categoria, de}, para);
    if (inserido) return true;
    if (at->second == para) return false;
    at->second = para;
    return true;
}

// Source and target texts are placed in turn, type 0 at positions 0 and 1, type 1 at 2 and 3. They
// then fill DeParaLinha by position, so the order of kTiposDePara and the order of that struct's
// fields must change together.
DeParaLinha deParaDaLinha(db::DataSet& linha) {
    QString c[2 * std::size(kTiposDePara)];
    for (std::size_t i = 0; i < std::size(kTiposDePara); ++i) {
        c[2 * i] = linha.FieldByName(QLatin1String(kTiposDePara[i].campoDe)).AsString();
        c[2 * i + 1] = linha.FieldByName(QLatin1String(kTiposDePara[i].campoPara)).AsString();
    }
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
}

// Stores the line's four code mappings for the category, each in the table that kTiposDePara names
// for it. The caller keeps gravados across the lines of an import, which spares the queries for
// mappings that repeat from line to line.
void gravaDePara(const core::Variant& categoria, const DeParaLinha& linha, DeParaGravados& gravados) {
    // The pairs stand in the order of kTiposDePara, since the loop joins them by index. An empty
    // ICMS source is keyed as "000" and an empty IPI source as "049", so a line without these
    // codes still gets a mapping that can be found again.
    const std::pair<QString, QString> pares[] = {
        {linha.cfopDe, linha.cfopPara},
        {linha.icmsDe.isEmpty() ? QStringLiteral("000") : linha.icmsDe, linha.icmsPara},
        {linha.ipiDe.isEmpty() ? QStringLiteral("049") : ZerosEsquerda(linha.ipiDe, 3), ZerosEsquerda(linha.ipiPara, 3)},
        {linha.cofinsDe, linha.cofinsPara},
    };
    for (std::size_t i = 0; i < std::size(kTiposDePara); ++i) {
        const TipoDePara& t = kTiposDePara[i];
        const auto& [de, para] = pares[i];
        // PIS/COFINS has no substitute for an empty source code, so that mapping is left out.
        if (DePara(i) == DePara::PisCofins && de.isEmpty()) continue;
        if (!gravados.novo(int(i), categoria.toString(), de, para)) continue;
        // Table and column names come from kTiposDePara and are put into the text, while the codes
        // and the category are bound. The same condition serves the count and the update, so the
        // update touches exactly the rows that were counted.
        const QString onde = QStringLiteral(" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA AND %1 = :DE").arg(QLatin1String(t.colunaDe));
        auto existe = consultas::Abre(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t.tabela) + onde,
                               {{QStringLiteral("CATEGORIA"), categoria}, {QStringLiteral("DE"), de}}, QStringLiteral("Q_Gravacao"));
        if (existe->Fields(0).AsInteger() > 0)
            consultas::Executa(QStringLiteral("UPDATE %1 SET %2 = :PARA").arg(QLatin1String(t.tabela), QLatin1String(t.colunaPara)) + onde,
                    {{QStringLiteral("PARA"), para}, {QStringLiteral("CATEGORIA"), categoria}, {QStringLiteral("DE"), de}}, QStringLiteral("Q_Gravacao"));
        else
            consultas::Executa(QStringLiteral("INSERT INTO %1 (%2, SEQUENCIAL_CATEGORIA_ENTRADA, %3, %4) VALUES (:ID, :CATEGORIA, :DE, :PARA)")
                        .arg(QLatin1String(t.tabela), QLatin1String(t.colunaId), QLatin1String(t.colunaDe), QLatin1String(t.colunaPara)),
                    {{QStringLiteral("ID"), ProximaSequencia(QLatin1String(t.sequencia))},
                     {QStringLiteral("CATEGORIA"), categoria},
                     {QStringLiteral("DE"), de},
                     {QStringLiteral("PARA"), para}}, QStringLiteral("Q_Gravacao"));
    }
}

// Adds one cost row for an item of the invoice. Object and commitment are Variants because either
// may be null, as in a rateioOrdens row whose LEFT JOIN found none.
void gravaCustoItem(const core::Variant& material, double almoxarifado, double nota, const core::Variant& objeto,
                    const core::Variant& empenho, double valor) {
    consultas::Executa(QStringLiteral("INSERT INTO PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL, "
                           "CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR) VALUES "
                           "(:ID, :MATERIAL, :ALMOX, :NOTA, :OBJETO, :EMPENHO, :VALOR)"),
            {{QStringLiteral("ID"), ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"))},
             {QStringLiteral("MATERIAL"), material},
             {QStringLiteral("ALMOX"), almoxarifado},
             {QStringLiteral("NOTA"), nota},
             {QStringLiteral("OBJETO"), objeto},
             {QStringLiteral("EMPENHO"), empenho},
             {QStringLiteral("VALOR"), valor}}, QStringLiteral("Q_Gravacao"));
}

// Links each listed order that exists to the invoice; a listed text without a matching order is
// passed over silently. The invoice header must have been written before.
void gravaOrdensEntregues(const QStringList& ordens, double nota, const QDate& entrada) {
    if (ordens.isEmpty()) return;
    listaOrdens(ordens);
    auto q = consultas::Abre(QStringLiteral("SELECT SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM PALUN_MAT.ORDEM_COMPRA "
                                     "WHERE ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA IN ") +
                          kOrdensListadas + QStringLiteral(" ORDER BY SEQUENCIAL_ORDEM_COMPRA"),
                      {}, QStringLiteral("Q_Gravacao"));
    // The link is inserted before the package call so that the call can see it. The order is
    // updated here only when no start date is configured or the entry lies before it: with a start
    // of 01/03, an entry of 28/02 updates the order and one of 01/03 does not. MAX returns a row
    // even from an empty table, so the SELECT INTO does not raise for want of data.
    for (q->First(); !q->Eof(); q->Next())
        consultas::Executa(QStringLiteral("DECLARE v_inicio DATE; BEGIN "
                               "INSERT INTO PALUN_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_ORDEM_COMPRA, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                               "NUMERO_ORDEM_COMPRA) VALUES (:ORDEM, :NOTA, :ANO, :NUMERO); "
                               "SELECT MAX(INICIO_BAIXA_OC_FECHAMENTO) INTO v_inicio FROM PALUN.CONFIG_PALUN; "
                               "IF v_inicio IS NULL OR :p_data_entrada < v_inicio THEN "
                               "PALUN_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA(:NOTA); END IF; END;"),
                {{QStringLiteral("ORDEM"), q->Fields(0).Value()},
                 {QStringLiteral("NOTA"), nota},
                 {QStringLiteral("ANO"), q->Fields(1).Value()},
                 {QStringLiteral("NUMERO"), q->Fields(2).Value()},
                 {QStringLiteral("p_data_entrada"), core::VarFromDateTime(core::TDateTime::fromDate(entrada))}}, QStringLiteral("Q_Gravacao"));
}

// The weights are gathered in row order, and the query then returns to its first row, so the
// caller can walk the rows and the returned values side by side.
QList<double> valoresPorRateio(db::Query& rateio, double valorLinha, const QString& coluna) {
    QList<double> pesos;
    for (rateio.First(); !rateio.Eof(); rateio.Next()) pesos << rateio.FieldByName(coluna).AsFloat();
    rateio.First();
    return core::RateiaCentavos(valorLinha, pesos);
}

// Shows how the cost of one material is spread over commitments and cost objects in the listed
// orders. Direct orders keep that split in ITEM_COMPRA_CUSTO; for the others it comes from the
// purchase request behind each item. RATEIO is the group's value over the material's total in the
// same orders: direct groups of 300 and 100 give 0.75 and 0.25. The inner and outer filters must
// stay alike, or the shares no longer refer to the same total.
std::unique_ptr<db::Query> rateioOrdens(const QStringList& ordens, double material, bool direta) {
    listaOrdens(ordens);
    if (direta)
        return consultas::Abre(
            QStringLiteral("SELECT ITC.CODIGO_MATERIAL, IT.CODIGO_EMPENHO, E.DESCRICAO desc_empenho, IT.CODIGO_OBJETO_CUSTO, "
                           "O.DESCRICAO desc_objeto_custo, SUM(IT.VALOR) VALOR_TOTAL, "
                           "SUM(IT.VALOR) / (SELECT SUM(IT2.VALOR) FROM PALUN_MAT.ITEM_COMPRA_CUSTO IT2 JOIN PALUN_MAT.ITEM_COMPRA I2 "
                           "  ON I2.ID_ITEM_COMPRA = IT2.ID_ITEM_COMPRA JOIN PALUN_MAT.ORDEM_COMPRA C2 ON C2.SEQUENCIAL_ORDEM_COMPRA = "
                           "  I2.SEQUENCIAL_ORDEM_COMPRA WHERE I2.CODIGO_MATERIAL = :MATERIAL AND C2.ANO_ORDEM_COMPRA || '/' || "
                           "  C2.NUMERO_ORDEM_COMPRA IN ") +
                kOrdensListadas +
                QStringLiteral(") RATEIO "
                               "FROM PALUN_MAT.ITEM_COMPRA_CUSTO IT JOIN PALUN_MAT.ITEM_COMPRA ITC ON ITC.ID_ITEM_COMPRA = IT.ID_ITEM_COMPRA "
                               "JOIN PALUN_MAT.ORDEM_COMPRA C ON C.SEQUENCIAL_ORDEM_COMPRA = ITC.SEQUENCIAL_ORDEM_COMPRA "
                               "LEFT JOIN PALUN_GER.EMPENHO E ON E.CODIGO_EMPENHO = IT.CODIGO_EMPENHO "
                               "LEFT JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = IT.CODIGO_OBJETO_CUSTO "
                               "WHERE ITC.CODIGO_MATERIAL = :MATERIAL AND C.ANO_ORDEM_COMPRA || '/' || C.NUMERO_ORDEM_COMPRA IN ") +
                kOrdensListadas +
                QStringLiteral(" GROUP BY ITC.CODIGO_MATERIAL, IT.CODIGO_EMPENHO, E.DESCRICAO, IT.CODIGO_OBJETO_CUSTO, O.DESCRICAO "
                               "ORDER BY IT.CODIGO_EMPENHO, IT.CODIGO_OBJETO_CUSTO"),
            {{QStringLiteral("MATERIAL"), material}}, QStringLiteral("Q_Gravacao"));
    return consultas::Abre(
        QStringLiteral("SELECT I.CODIGO_MATERIAL, S.CODIGO_EMPENHO, E.DESCRICAO desc_empenho, S.CODIGO_OBJETO_CUSTO, "
                       "O.DESCRICAO desc_objeto_custo, SUM(I.VALOR_TOTAL) VALOR_TOTAL, "
                       "SUM(I.VALOR_TOTAL) / (SELECT SUM(I2.VALOR_TOTAL) FROM PALUN_MAT.ITEM_COMPRA I2 JOIN PALUN_MAT.ORDEM_COMPRA C2 "
                       "  ON C2.SEQUENCIAL_ORDEM_COMPRA = I2.SEQUENCIAL_ORDEM_COMPRA WHERE I2.CODIGO_MATERIAL = :MATERIAL AND "
                       "  C2.ANO_ORDEM_COMPRA || '/' || C2.NUMERO_ORDEM_COMPRA IN ") +
            kOrdensListadas +
            QStringLiteral(") RATEIO "
                           "FROM PALUN_MAT.ITEM_COMPRA I JOIN PALUN_MAT.ORDEM_COMPRA C ON C.SEQUENCIAL_ORDEM_COMPRA = I.SEQUENCIAL_ORDEM_COMPRA "
                           "LEFT JOIN PALUN_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA "
                           "LEFT JOIN PALUN_GER.EMPENHO E ON E.CODIGO_EMPENHO = S.CODIGO_EMPENHO "
                           "LEFT JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = S.CODIGO_OBJETO_CUSTO "
                           "WHERE I.CODIGO_MATERIAL = :MATERIAL AND C.ANO_ORDEM_COMPRA || '/' || C.NUMERO_ORDEM_COMPRA IN ") +
            kOrdensListadas +
            QStringLiteral(" GROUP BY I.CODIGO_MATERIAL, S.CODIGO_EMPENHO, E.DESCRICAO, S.CODIGO_OBJETO_CUSTO, O.DESCRICAO "
                           "ORDER BY S.CODIGO_EMPENHO, S.CODIGO_OBJETO_CUSTO"),
        {{QStringLiteral("MATERIAL"), material}}, QStringLiteral("Q_Gravacao"));
}

// The listed order with the lowest SEQUENCIAL_ORDEM_COMPRA decides for the whole list. A null
// DIRETA counts as 0, and an empty list or one without a matching order gives false.
bool ordemCompraDireta(const QStringList& ordens) {
    if (ordens.isEmpty()) return false;
    listaOrdens(ordens);
    auto q = consultas::Abre(QStringLiteral("SELECT NVL(O.DIRETA, 0) FROM PALUN_MAT.ORDEM_COMPRA O WHERE O.ANO_ORDEM_COMPRA || '/' || "
                                     "O.NUMERO_ORDEM_COMPRA IN ") +
                          kOrdensListadas + QStringLiteral(" ORDER BY O.SEQUENCIAL_ORDEM_COMPRA"),
                      {}, QStringLiteral("Q_Gravacao"));
    return !q->IsEmpty() && q->Fields(0).AsInteger() == 1;
}

// A missing parameter row and a null column both raise. The message says that nothing was
// imported, so this has to be called before anything is committed.
core::Variant especieTituloPadrao(double empresa) {
    auto q = consultas::Abre(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_DEFAULT FROM PALUN_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :EMPRESA"),
                             {{QStringLiteral("EMPRESA"), empresa}}, QStringLiteral("Q_Gravacao"));
    if (q->IsEmpty() || q->Fields(0).IsNull())
        throw core::Exception(QStringLiteral("A empresa %1 não tem a espécie padrão dos títulos a pagar (parâmetro SEQUENCIAL_ESPECIE_DEFAULT de "
                                             "PALUN_MAT.PARAMETRO_MATERIAIS): os títulos da nota não apareceriam em Títulos a pagar. "
                                             "Informe-a nos parâmetros de materiais; nada foi importado.")
                                  .arg(QString::number(empresa, 'g', 15)));
    return q->Fields(0).Value();
}

// Inserts the title by selecting from the invoice's row, so the header must already exist in this
// transaction; without it the SELECT yields no row and no title is written. Original and current
// due date start equal, and the amounts for penalty, interest, discount and payment start at 0.
// The key is returned for custoTituloPagar.
double gravaTituloPagar(const TituloNota& t) {
    const double titulo = ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_TITULO_PAGAR"));
    consultas::Executa(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, "
                           "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, "
                           "CODIGO_EMPRESA_LOCAL, MULTA, MORA_DIARIA, DESCONTO, VALOR_PAGO, ABATIMENTO, DESPESAS, DESCONTO_DIARIO, "
                           "JUROS_MULTA, JUROS_MORA, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_INDICE, NUMERO_TITULO_BANCO) "
                           "SELECT :TITULO, :FORNECEDOR, :EMISSAO, :VENCIMENTO, :VENCIMENTO, :VALOR, :NUMERO, :EMPRESA, :NOTA, :LOCAL, "
                           "0, 0, 0, 0, 0, 0, 0, 0, 0, :ESPECIE, 'M', N.CODIGO_INDICE, '.' FROM PALUN_MAT.NOTA_ENTRADA N "
                           "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
            {{QStringLiteral("TITULO"), titulo},
             {QStringLiteral("FORNECEDOR"), t.fornecedor},
             {QStringLiteral("EMISSAO"), core::VarFromDateTime(core::TDateTime::fromDate(t.emissao))},
             {QStringLiteral("VENCIMENTO"), t.vencimento},
             {QStringLiteral("VALOR"), t.valor},
             {QStringLiteral("NUMERO"), t.numero},
             {QStringLiteral("EMPRESA"), t.empresa},
             {QStringLiteral("NOTA"), t.nota},
             {QStringLiteral("LOCAL"), t.empresaLocal},
             {QStringLiteral("ESPECIE"), t.especie}}, QStringLiteral("Q_Gravacao"));
    return titulo;
}

// The title must have been inserted before. For an approved one the status is changed between
// switching replication mode on and off, and the handler switches it off again on any error before
// raising it anew, so a failure cannot leave the mode on. The NVL matters: a null status compared
// with <> 'A' would be neither true nor false, and the title would not be approved.
void custoTituloPagar(double nota, double titulo, bool aprovado) {
    consultas::Executa(QStringLiteral("BEGIN PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:NOTA, :TITULO); ") +
                (aprovado ? QStringLiteral("PALUN.PKG_RPL.ENABLE_REPLICATION_MODE; "
                                           "UPDATE PALUN_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO "
                                           "AND NVL(SITUACAO_APROVACAO, ' ') <> 'A'; "
                                           "PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; ")
                          : QString()) +
                QStringLiteral("EXCEPTION WHEN OTHERS THEN PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; RAISE; END;"),
            {{QStringLiteral("NOTA"), nota}, {QStringLiteral("TITULO"), titulo}}, QStringLiteral("Q_Gravacao"));
}

// Records each document the invoice refers to, linked to a stored one when it can be found. A key
// is tried first; without a key, models 1 and 4 are sought among the producers' invoices. A row
// with neither keeps tipoDesconhecido and null references.
void gravaDocumentosReferenciados(db::DataSet& r, double nota, double empresa, const core::Variant& tipoDesconhecido) {
    for (r.First(); !r.Eof(); r.Next()) {
        Parametros p = {{QStringLiteral("ID"), ProximaSequencia(QStringLiteral("palun_mat.sq_nota_entrada_documentos"))},
                        {QStringLiteral("NOTA"), nota}};
        V entrada, saida, chave, produtor, tipo = tipoDesconhecido, modelo, numero, serie, emissao;
        const QString ch = r.FieldByName(QStringLiteral("chaveacesso")).AsString().trimmed();
        const QString mod = r.FieldByName(QStringLiteral("Mod")).AsString().trimmed();
        if (!ch.isEmpty()) {
            auto nf = consultas::Abre(QStringLiteral("SELECT TIPO_DOCUMENTO, SEQUENCIAL_NOTA FROM PALUN_NFE.NOTA_FISCAL WHERE CHAVE_ACESSO = :CHAVE "
                                              "AND CODIGO_EMPRESA = :EMPRESA ORDER BY ID_NOTA_FISCAL"),
                               {{QStringLiteral("CHAVE"), ch}, {QStringLiteral("EMPRESA"), empresa}}, QStringLiteral("Q_Gravacao"));
            // "I" stays when no invoice of the company has this key. Otherwise document type 1 is
            // linked as an outgoing invoice, "S", and any other as an incoming one, "E"; with
            // several matches the last by ID_NOTA_FISCAL sets the type.
            tipo = QStringLiteral("I");
            for (nf->First(); !nf->Eof(); nf->Next()) {
                modelo = QStringLiteral("NFE");
                chave = ch;
                if (nf->Fields(0).AsInteger() == 1) {
                    tipo = QStringLiteral("S");
                    saida = nf->Fields(1).Value();
                } else {
                    tipo = QStringLiteral("E");
                    entrada = nf->Fields(1).Value();
                }
            }
        } else if (QStringList{QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("4"), QStringLiteral("04")}.contains(mod)) {
            // Of the four models accepted here, "1" and "01" give "NF", while "4" and "04" give
            // "NFP".
            modelo = mod.endsWith(QLatin1Char('1')) ? QStringLiteral("NF") : QStringLiteral("NFP");
            const QString valor = r.FieldByName(QStringLiteral("Valor")).AsString();
            const QString data = r.FieldByName(QStringLiteral("DataEmissao")).AsString();
            const std::optional<double> total = numeroXML(valor);
            Parametros b = {{QStringLiteral("SERIE"), r.FieldByName(QStringLiteral("serie")).AsString()},
                            {QStringLiteral("DATA"), data},
                            {QStringLiteral("NUMERO"), r.FieldByName(QStringLiteral("Nota")).Value()},
                            {QStringLiteral("ESPECIE"), r.FieldByName(QStringLiteral("especie")).AsString()}};
            QString sql = QStringLiteral("SELECT ID_NOTA_FISCAL_PRODUTOR FROM PALUN_PEC.NOTA_FISCAL_PRODUTOR WHERE TRUNC(DATA_EMISSAO) = "
                                         "TO_DATE(:DATA, 'DD/MM/YYYY') AND ESPECIE = :ESPECIE AND NUMERO_NOTA_FISCAL_PRODUTOR = :NUMERO "
                                         "AND SERIE = :SERIE AND CHAVE_ACESSO IS NULL");
            // A value text of "0" leaves the total out of the search. Any other text adds the
            // condition; an unreadable one binds null, which equals nothing in SQL, so no invoice
            // is found.
            if (valor != QLatin1String("0")) {
                sql += QStringLiteral(" AND VALOR_TOTAL = :VALOR");
                b.emplace_back(QStringLiteral("VALOR"), total ? V(*total) : V());
            }
            auto nfp = consultas::Abre(sql + QStringLiteral(" ORDER BY ID_NOTA_FISCAL_PRODUTOR"), b, QStringLiteral("Q_Gravacao"));
            tipo = QStringLiteral("I");
            for (nfp->First(); !nfp->Eof(); nfp->Next()) {
                produtor = nfp->Fields(0).Value();
                tipo = QStringLiteral("R");
            }
            // Series, number and date are written only when no producer's invoice was found;
            // otherwise the link by id identifies the document and these columns stay null.
            if (core::VarIsNull(produtor)) {
                serie = r.FieldByName(QStringLiteral("serie")).AsString();
                numero = r.FieldByName(QStringLiteral("Nota")).AsString();
                emissao = data;
            }
        }
        p.insert(p.end(), {{QStringLiteral("ENTRADA"), entrada}, {QStringLiteral("SAIDA"), saida}, {QStringLiteral("CHAVE"), chave},
                           {QStringLiteral("PRODUTOR"), produtor}, {QStringLiteral("TIPO"), tipo}, {QStringLiteral("MODELO"), modelo},
                           {QStringLiteral("NUMERO"), numero}, {QStringLiteral("SERIE"), serie}, {QStringLiteral("EMISSAO"), emissao}});
        consultas::Executa(QStringLiteral("BEGIN INSERT INTO PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, "
                               "NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA, CHAVE_ACESSO, ID_NOTA_FISCAL_PRODUTOR, TIPO, MODELO, "
                               "NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO) VALUES (:ID, :NOTA, :ENTRADA, :SAIDA, :CHAVE, :PRODUTOR, :TIPO, :MODELO, "
                               ":NUMERO, :SERIE, :EMISSAO); END;"),
                p, QStringLiteral("Q_Gravacao"));
    }
}

// Stores the document's text in the invoice's row, which must already exist, as an update of no
// row raises nothing. With commit the COMMIT runs in the same block, so it also makes permanent
// whatever else is pending on that connection; it belongs at the very end of the save.
void gravaArquivoXML(const QByteArray& original, double nota, bool commit) {
    consultas::Consulta q(QStringLiteral("Q_GravaXML"), QStringLiteral("BEGIN UPDATE PALUN_MAT.NOTA_ENTRADA SET ARQUIVO_XML = :ARQUIVO_XML WHERE "
                                   "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA; ") +
                    (commit ? QStringLiteral("COMMIT; ") : QString()) + QStringLiteral("END;"));
    // The text in the document's own encoding: read back in that encoding it is the file's bytes.
    q.ParamByName(QStringLiteral("ARQUIVO_XML")).setAsMemo(textoXML(original));
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(nota);
    q.ExecSQL();
}

// Reopens the invoice list on just this invoice. The date filter is switched off and all six
// status flags are set, so the invoice is not left out for its date or state. Without a registered
// list there is nothing to do.
void abreListaNaNota(double empresa, double nota) {
    nota_da_importacao::ListaDeNotas* listaDeNotas = nota_da_importacao::Lista();
    if (!listaDeNotas) return;
    db::Query& lista = listaDeNotas->notaDaLista();
    // The query is closed before its parameters change, and the Open at the end runs it with the
    // new values.
    lista.Close();
    lista.ParamByName(QStringLiteral("eliminar_filtro_data")).setAsInteger(1);
    for (const char* s : {"aberta", "divergente", "fechada", "advertencia", "cancelada", "denegada"})
        lista.ParamByName(QLatin1String(s)).setAsString(QStringLiteral("S"));
    lista.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    lista.ParamByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(nota);
    lista.Open();
}

}  // namespace importacao
