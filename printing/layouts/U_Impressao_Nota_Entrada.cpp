/*
 * Prints a purchase invoice on a dot-matrix form and marks it as printed in the database. The SQL
 * builders supply the header, titles and item rows; tables of cells say where and in what format
 * each column lands, so a form is mostly data handed to the common driver. That driver holds a job
 * guard from start to end, fills the page, closes it, and marks the invoice only after the output
 * was delivered. Refusals leave by exception and rely on the guard to drop the half-written page.
 * Two name tables at the end turn a layout or export name into the routine to call.
 */
#include "printing/layouts/U_Impressao_Nota_Entrada.h"

#include "frame/Exports.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "printing/layouts/Layouts.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Dialogs.h"

#include <cstring>

namespace impressao {

namespace {

const QString kDataBase = QStringLiteral("Data_Base");

}  // namespace

// An invoice whose company, category or party fails its inner join yields no row at all, which
// callers treat as nothing to print. Rural property, postal code, city and carrier are outer
// joins, so their absence only empties columns or selects the NVL fallback: without a property the
// address comes from the entity's own street and number.
QString sqlCabecalho(const QString& programa, bool porCliente) {
    QString sql = QStringLiteral(
               "SELECT %1 NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.CODIGO_FORNECEDOR, NE.CODIGO_EMPRESA, NE.ESPECIE, NE.SERIE,\n"
               " TO_CHAR(NE.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO, TO_CHAR(NE.DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA,\n"
               " NE.TOTAL_PRODUTOS, NE.VALOR_TOTAL, NE.FRETE, NE.OBSERVACOES, NE.DESCONTOS DESCONTO, NE.DESPESAS_ACESSORIAS, NE.USO_INTERNO,\n"
               " E.TIPO_ENTIDADE TIPO_PESSOA, E.ID_ENTIDADE,\n"
               " LPAD(NVL(E.CODIGO_ENTIDADE, E.ID_ENTIDADE), 8, '0') || ' - ' || E.NOME RAZAO_SOCIAL_FORNECEDOR,\n"
               " REPLACE(REPLACE(REPLACE(E.CPF_CNPJ, '.', ''), '-', ''), '/', '') CGC_FORNECEDOR,\n"
               " NVL(PR.INSCRICAO_PRODUTOR, E.RG_INSCRICAO) IE_FORNECEDOR,\n"
               " NVL(PR.DESCRICAO, E.ENDERECO || ' ' || E.NUMERO) ENDERECO_FORNECEDOR,\n"
               " NVL(PR.BAIRRO, E.BAIRRO) BAIRRO_FORNECEDOR, NVL(PR.CEP, E.CEP) CEP_FORNECEDOR,\n"
               " NVL(C.DESCRICAO, E.CIDADE) CIDADE_FORNECEDOR, NVL(C.UF, E.UF) UF_FORNECEDOR,\n"
               " E.FONE FONE_FORNECEDOR, E.REGIME_ESPECIAL,\n"
               " EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
               " SUBSTR(CAT.DESCRICAO, 1, 40) NOME_CATEGORIA, CAT.FRETE EH_FRETE,\n"
               " NVL(T.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA, T.CGC CGC_TRANSPORTADORA,\n"
               " T.INSCRICAO_ESTADUAL IE_TRANSPORTADORA, T.BAIRRO BAIRRO_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA,\n"
               " T.UF UF_TRANSPORTADORA, T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA,\n"
               " (SELECT SUM(IV.QUANTIDADE_UND) FROM PALUN_MAT.ITEM_ENTRADA IV\n"
               "   WHERE IV.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,\n"
               " NVL(T.PLACA_VEICULO, NVL(NE.PLACA_VEICULO, 'DVS')) PLACA_CAMINHAO,\n"
               " NE.ESPECIE_VOLUMES, NE.PESO_BRUTO, NE.PESO_LIQUIDO,\n"
               " DECODE(T.RAZAO_SOCIAL, 'PROPRIO', 1, 2) TIPO_FRETE,\n"
               " PALUN_MAT.F_NATUREZA_OPERACAO(NE.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,\n"
               " (SELECT MIN(N.DESCRICAO) FROM PALUN_MAT.NATUREZA_OPERACAO N\n"
               "   WHERE N.CODIGO_NATUREZA_OPERACAO = PALUN_MAT.NATUREZA_DEVOLUCAO(NE.SEQUENCIAL_NOTA_ENTRADA)) DESCRICAO_NATUREZA_OPERACAO,\n"
               " PALUN_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) BASE_CALCULO_ICMS,\n"
               " PALUN_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,\n"
               " PALUN_MAT.F_VALOR_IPI(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI\n"
               "FROM PALUN_MAT.NOTA_ENTRADA NE\n"
               " INNER JOIN PALUN_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
               " INNER JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA\n"
               " INNER JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
               " INNER JOIN PALUN_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
               " LEFT OUTER JOIN PALUN_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL\n"
               " LEFT OUTER JOIN PALUN_FIN.CEP CEP ON CEP.CEP = PR.CEP\n"
               " LEFT OUTER JOIN PALUN_FIN.CIDADE C ON C.ID_CIDADE = CEP.CODIGO_CIDADE\n"
               " LEFT OUTER JOIN PALUN_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NE.SEQUENCIAL_TRANSPORTADORA\n"
               "WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA")
                      .arg(programa);
    // Both replacements match the text above literally, line breaks and spacing included.
    // QString::replace does nothing when it finds no match, so changing the joins or the
    // entry-date column in the main text without changing them here would silently leave the
    // supplier variant in place. The client's entity keeps the alias E, which lets every other
    // column stay as it is.
    if (porCliente) {
        // The invoice's client fills the party's columns; the time of printing follows the entry date.
        sql.replace(QStringLiteral(" INNER JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
                                   " INNER JOIN PALUN_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"),
                    QStringLiteral(" INNER JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE\n"
                                   " INNER JOIN PALUN_VEN.ENTIDADE E ON E.ID_ENTIDADE = CL.ID_ENTIDADE\n"));
        sql.replace(QStringLiteral("TO_CHAR(NE.DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA,"),
                    QStringLiteral("TO_CHAR(NE.DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA, TO_CHAR(SYSDATE,'HH24:MI:SS') HORA_ENTRADA,"));
    }
    return sql;
}

// Only titles whose kind has the code 'TIT' are listed. The blank is added to the tag here because
// %1 touches the table name in the text; an empty tag therefore leaves the SELECT unchanged.
QString sqlTitulos(const QString& programa) {
    return QStringLiteral(
        "SELECT %1TITULO_PAGAR.NUMERO_TITULO,\n"
        " TO_CHAR(TITULO_PAGAR.DATA_VENCIMENTO, 'DD/MM/YYYY') DATA_VENCIMENTO,\n"
        " TITULO_PAGAR.VALOR\n"
        "FROM PALUN_FIN.TITULO_PAGAR, PALUN_MAT.NOTA_ENTRADA, PALUN_FIN.ESPECIE_TITULO\n"
        "WHERE TITULO_PAGAR.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA\n"
        " AND ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = TITULO_PAGAR.SEQUENCIAL_ESPECIE_TITULO\n"
        " AND ESPECIE_TITULO.CODIGO_ESPECIE = 'TIT'\n"
        " AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA")
        .arg(programa.isEmpty() ? QString() : programa + QLatin1Char(' '));
}

// Tag, unit price and the optional columns are pasted in as SQL text, so valorUnitario may be a
// whole expression over the aliases I, M and C, but must never be a value typed by a user. Rows
// are sorted by the material's name even where DESCRICAO prints the item's own details instead.
QString sqlItens(const Variante& v) {
    // The optional pieces carry their own commas, so leaving one out keeps the list valid.
    // COUNT(1) OVER() repeats the total on each row: with 3 items QTD_ITENS is 3 already on the
    // first, before the others are fetched.
    return QStringLiteral(
               "SELECT %1 I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, %2 VALOR_UNITARIO, I.VALOR_TOTAL, M.CODIGO_MATERIAL,\n"
               " NVL(I.DETALHES, M.NOME) DESCRICAO, C.CODIGO_NCM,%3 I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS%4\n"
               "FROM PALUN_MAT.ITEM_ENTRADA I\n"
               " INNER JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
               " LEFT OUTER JOIN PALUN_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL\n"
               "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
               "ORDER BY M.NOME")
        .arg(v.programa, v.valorUnitario, v.classificacao ? QStringLiteral(" C.CODIGO_CLASSIFICACAO,") : QString(),
             v.contagem ? QStringLiteral(",\n       COUNT(1) OVER() QTD_ITENS") : QString());
}

// The UPDATE and its COMMIT travel as one PL/SQL block, so a single ExecSQL does both. The tag
// goes between UPDATE and the table name, with its own trailing blank.
QString sqlMarcacao(const QString& programa) {
    return QStringLiteral("BEGIN\n"
                          " UPDATE %1PALUN_MAT.NOTA_ENTRADA \n"
                          "    SET USO_INTERNO = 'I' \n"
                          "  WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA; \n"
                          " COMMIT; \n"
                          "END; ")
        .arg(programa.isEmpty() ? QString() : programa + QLatin1Char(' '));
}

// The caller owns the returned query. With abrir false it comes back bound but closed, which is
// needed for a statement that returns no rows (marcaImpressa) or one with further parameters to
// bind before opening (avisaNadaAImprimir). The SQL must contain the parameter
// SEQUENCIAL_NOTA_ENTRADA.
std::unique_ptr<db::Query> abreConsulta(const QString& sql, double id, bool abrir) {
    std::unique_ptr<db::Query> q = std::make_unique<consultas::Consulta>(sql);
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(id);
    if (abrir) q->Open();
    return q;
}

// Call it after the job has been delivered: the commit inside the block cannot be undone by a
// later rollback.
void marcaImpressa(double id, const QString& programa) {
    abreConsulta(sqlMarcacao(programa), id, false)->ExecSQL();
}

QString formata(const QString& mascara, double valor) { return core::FormatFloat(mascara, valor); }

QString formataValor(double valor) { return formata(QStringLiteral("###,###,##0.00"), valor); }

// Expects bare digits, as the header query delivers them after stripping dots, dashes and slashes.
// The length alone picks the mask: 11222333000144 becomes 11.222.333/0001-44, and 11122233344
// becomes 111.222.333-44. Nothing is validated; a short text leaves gaps between the separators,
// and an empty one gives "..-".
QString formaCnpjCpf(const QString& d) {
    if (d.size() > 11)
        return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
    return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

// "42" to width 5 gets three blanks in front. A text of 12 characters asked to fit 10 is not cut,
// so it runs two columns further to the right than the form plans for.
QString PreencheEsquerda(const QString& texto, int tamanho, QChar caractere) {
    const qsizetype falta = tamanho - texto.size();
    return falta > 0 ? QString(falta, caractere) + texto : texto;
}

// Cuts at fixed positions without regard to words. A text of 200 characters at width 80 with n = 3
// gives slices of 80, 80 and 40; of 300 characters, the last 60 are dropped.
QStringList fatias(const QString& texto, int largura, int n) {
    QStringList r;
    for (int i = 0; i < n; ++i) {
        // The cast makes the product be computed in qsizetype; a start beyond the end of the text
        // yields an empty slice, which the next line skips.
        const QString f = texto.mid(qsizetype(i) * largura, largura);
        if (!f.isEmpty()) r << f;
    }
    return r;
}

// Turns one cell into its printed text: reads the named column of the dataset's current row and
// applies the rule. Position and font are not looked at, which lets imprimeLinhaItem reuse it for
// item columns.
QString textoDaCelula(const db::DataSet& q, const Celula& c) {
    // Must come before the field lookup: for a Fixo cell campo holds the literal text, not a
    // column name.
    if (c.regra == Regra::Fixo) return QString::fromUtf8(c.campo);
    const db::Field& f = q.FieldByName(QLatin1String(c.campo));
    switch (c.regra) {
    case Regra::Texto: return f.AsString();
    case Regra::Corta40: return f.AsString().left(40);
    case Regra::Valor: return formataValor(f.AsFloat());
    case Regra::ValorRA10: return AlinhaDireita(formataValor(f.AsFloat()), 10);
    case Regra::Numero: return formata(QStringLiteral("000000"), f.AsFloat());
    case Regra::CnpjCpf: return formaCnpjCpf(f.AsString());
    case Regra::SemAcento: return RemoveAcentos(f.AsString());
    case Regra::Quantidade: return formata(QStringLiteral("00#.###"), f.AsFloat());
    case Regra::Aliquota: return formata(QStringLiteral("#0.0"), f.AsFloat());
    case Regra::Aliquota2: return formata(QStringLiteral("##0.00"), f.AsFloat());
    case Regra::Corta28: return f.AsString().left(28);
    case Regra::Corta77: return f.AsString().left(77);
    case Regra::Corta94: return f.AsString().left(94);
    case Regra::PE5: return PreencheEsquerda(f.AsString(), 5);
    case Regra::QuantidadePE10: return PreencheEsquerda(formata(QStringLiteral("#,##0.00"), f.AsFloat()), 10);
    case Regra::QuantidadePE7: return PreencheEsquerda(formata(QStringLiteral("#,##0.00"), f.AsFloat()), 7);
    case Regra::ValorPE7: return PreencheEsquerda(formataValor(f.AsFloat()), 7);
    case Regra::ValorPE10: return PreencheEsquerda(formataValor(f.AsFloat()), 10);
    case Regra::Aliquota0: return formata(QStringLiteral("#0"), f.AsFloat());
    // Already handled above; listed so that the switch names every value of Regra.
    case Regra::Fixo: break;
    }
    return {};
}

namespace {

// A template so that the initializer_list and vector overloads share one body. The cells are
// written in table order, all from the dataset's current row.
template <class Lista>
void placeCells(dotmatrix::TRDprint& rd, const db::DataSet& q, const Lista& celulas) {
    for (const Celula& c : celulas) {
        const QString t = textoDaCelula(q, c);
        if (c.fonte == dotmatrix::normal)
            rd.Imp(c.linha, c.coluna, t, 0);
        else
            rd.ImpF(c.linha, c.coluna, t, c.fonte, 0);
    }
}

}  // namespace

void imprimeCelulas(dotmatrix::TRDprint& rd, const db::DataSet& q, std::initializer_list<Celula> celulas) { placeCells(rd, q, celulas); }
void imprimeCelulas(dotmatrix::TRDprint& rd, const db::DataSet& q, const std::vector<Celula>& celulas) { placeCells(rd, q, celulas); }

// Writes one item, the current row of itens, on the given form row. The caller advances both the
// dataset and the row number.
void imprimeLinhaItem(dotmatrix::TRDprint& rd, int linha, const db::DataSet& itens, const std::vector<ColunaItem>& colunas) {
    for (const ColunaItem& c : colunas) {
        // Skips zero as well as negative values, leaving the column blank instead of printing
        // 0.00.
        if (c.soPositivo && itens.FieldByName(QLatin1String(c.campo)).AsFloat() <= 0) continue;
        // The two zeros only fill the cell's row and column, which textoDaCelula ignores; the real
        // position is passed to Imp.
        rd.Imp(linha, c.coluna, textoDaCelula(itens, {0, 0, c.campo, c.regra}), 0);
    }
}

// The page is composed first and judged afterwards: limit, printer set-up and delivery are checked
// before the invoice is marked. Any exception on the way, including the abort of recusaItens,
// unwinds through the job guard, which discards the open page.
void imprimeFormulario(const Formulario& f, dotmatrix::TRDprint* RDprint, double id) {
    // Created before anything else so that a null print object is refused before a query runs, and
    // so that every later exit passes through its destructor.
    JobDaNota job(RDprint);
    dotmatrix::TRDprint& rd = job.rd();
    auto cabecalho = abreConsulta(sqlCabecalho(f.programaCabecalho, f.porCliente), id);
    // Font and page size are set before Abrir, so that the job is opened with this form's
    // measures.
    rd.FonteTamanhoPadrao = dotmatrix::S20cpp;
    rd.TamanhoQteColunas = f.colunas;
    rd.TamanhoQteLinhas = f.linhas;
    rd.TamanhoQteLPP = f.lpp;
    rd.UsaGerenciadorImpr = true;
    rd.Abrir();

    bool impressa = false;
    for (; !cabecalho->Eof(); cabecalho->Next()) {
        imprimeCelulas(rd, *cabecalho, f.cabecalho);
        if (f.antesDosItens) f.antesDosItens(rd, *cabecalho, id);

        Variante v;
        v.programa = f.programaItens;
        v.classificacao = f.classificacao;
        auto itens = abreConsulta(sqlItens(v), id);
        int linhas = 0;
        // The counter serves twice: it places each item (linhaItens 30 puts the third item on row
        // 32) and afterwards gives the number of lines used.
        for (; !itens->Eof(); itens->Next(), ++linhas) imprimeLinhaItem(rd, f.linhaItens + linhas, *itens, f.itens);
        // With linhaItens 30, 4 items on rows 30 to 33 and an interval of 0, the notes begin on
        // row 34; an interval of 2 moves them to row 36.
        const int primeiraNota = f.linhaItens + linhas + f.notas.intervalo;
        // At most three slices are printed; longer notes are cut off there without a message.
        const QStringList notas = fatias(JuntaLinhas(cabecalho->FieldByName(QStringLiteral("OBSERVACOES")).AsString()), f.notas.largura, 3);
        for (int i = 0; i < notas.size(); ++i) rd.Imp(primeiraNota + i, f.notas.coluna, notas[i], 0);
        // Items and note slices share the limit, while the interval rows do not count. With a
        // limit of 20, 18 items and 2 slices pass, but 18 and 3 are refused. The lines are already
        // on the page by then, yet nothing has been sent, because the page is closed only after
        // the loop.
        if (linhas + notas.size() > f.limite) recusaItens();

        imprimeCelulas(rd, *cabecalho, f.rodape);
        if (f.depoisDoRodape) f.depoisDoRodape(rd, *cabecalho, *itens);
        impressa = true;
    }
    // The job is still open here and not concluded, so the guard discards the blank page on
    // return. No owner is passed, which makes the client be looked up on the invoice's own row,
    // the same one the header query joins.
    if (!impressa) return avisaNadaAImprimir(nullptr, id, f.porCliente ? Participantes::Cliente : Participantes::Fornecedor);
    const bool entregue = fechaPagina(rd);
    // Set even when the delivery was refused, since fechaPagina has by then settled the job's
    // fate. If fechaPagina throws, this line is not reached and the guard discards what is still
    // open.
    job.concluido();
    // Stays last: a cancelled set-up or a failed Fechar leaves USO_INTERNO as it was.
    if (entregue) marcaImpressa(id, f.programaCabecalho);
}

// The customer and carrier of the caller's row when it stands on this invoice; any other caller
// (the host's print menu) has no such row, and the invoice's own row gives them.
std::pair<double, double> clienteETransportadora(QObject* AOwner, double id) {
    // A cross-cast from QObject to an unrelated interface: it succeeds only if the caller's class
    // derives from both, and gives null for any other object or for a null owner.
    const auto* origem = dynamic_cast<const OrigemDaNota*>(AOwner);
    const db::DataSet* q = origem ? origem->notaCorrente() : nullptr;
    // The order of the tests matters: the field is read only once the dataset is known to be open
    // and to have a row. A caller standing on another invoice is ignored, otherwise its customer
    // would be taken for this one.
    if (!q || !q->Active() || q->IsEmpty() || q->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat() != id) {
        q = nullptr;
    }
    // Declared outside the block because q may point into it until the return statement has read
    // both fields.
    std::unique_ptr<db::Query> propria;
    if (!q) {
        propria = abreConsulta(QStringLiteral("SELECT CODIGO_CLIENTE, SEQUENCIAL_TRANSPORTADORA FROM PALUN_MAT.NOTA_ENTRADA "
                                              "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                               id);
        if (propria->Eof()) return {0, 0};
        q = propria.get();
    }
    return {q->FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat(), q->FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).AsFloat()};
}

// Returning normally means that no listed company matched and the calling layout must print the
// invoice itself. After a match the call leaves by exception even though the print may have gone
// well, so the caller's remaining steps cannot print it a second time.
void despachaEmpresa(std::initializer_list<std::pair<int, RotinaImpressao>> destinos, QObject* AOwner,
                     dotmatrix::TRDprint* RDprint, double id) {
    // An invoice that does not exist gives 0, which matches nothing as long as 0 is not listed as
    // a company.
    const int empresa = empresaDaNota(id);
    for (const auto& [e, outra] : destinos) {
        if (e != empresa) continue;
        outra(AOwner, RDprint, id);
        core::Abort();
    }
}

int empresaDaNota(double id) {
    auto q = abreConsulta(QStringLiteral("SELECT CODIGO_EMPRESA FROM PALUN_MAT.NOTA_ENTRADA "
                                         "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                          id);
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

// The dialog comes before the abort because the abort itself shows no message to the user.
void recusaItens() {
    ui::dialogs().MessageDlg(QStringLiteral("A nota possui mais itens que o permitido!"), ui::mtInformation, ui::mbOK);
    core::Abort();
}

// Borrows the print object, which must outlive the guard. When the constructor throws on null, the
// destructor does not run, so rd_ is never null there.
JobDaNota::JobDaNota(dotmatrix::TRDprint* rd) : rd_(rd) {
    if (!rd_) throw core::Exception(QStringLiteral("Nenhum objeto de impressão foi passado para a impressão da nota."));
}

// The Aberto test covers exits before Abrir and jobs already discarded, where there is nothing
// left to drop.
JobDaNota::~JobDaNota() {
    if (!concluido_ && rd_->Aberto()) rd_->Descartar();
}

// The set-up dialog sits between finishing the page and Fechar, so the user can still cancel with
// the whole job composed. False means either that cancellation or a Fechar that did not deliver.
bool fechaPagina(dotmatrix::TRDprint& rd) {
    rd.Novapagina();
    if (!preparaImpressora(rd)) return false;
    return rd.Fechar();
}

// The accepted set-up is remembered in the object's Tag, so several invoices printed with the same
// object ask only once; a caller that sets Tag to a nonzero value beforehand gets no dialog.
bool preparaImpressora(dotmatrix::TRDprint& rd) {
    if (rd.Tag != 0) return true;
    // Cancel on the printer's set-up cancels the print: nothing reaches the printer or the
    // preview, and the next print asks again.
    if (!rd.Setup()) {
        rd.Descartar();
        return false;
    }
    rd.Tag = 1;
    return true;
}

// Finds the reason by elimination: it reads the invoice row without the joins that may have
// removed it and counts the matching parties in subqueries instead. The order of the tests decides
// which reason is told when several apply.
void avisaNadaAImprimir(QObject* AOwner, double id, Participantes participantes) {
    // The supplier variant needs neither value, so it binds zeros and saves the lookup.
    const auto [cliente, transportadora] =
        participantes == Participantes::Fornecedor ? std::pair<double, double>{0, 0} : clienteETransportadora(AOwner, id);
    // Left closed because CLIENTE and TRANSPORTADORA must be bound before it can run. The NVL
    // prefers the carrier on the invoice and falls back to the one the caller's row offered.
    auto q = abreConsulta(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM PALUN_MAT.FORNECEDOR F INNER JOIN PALUN_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
                       "          WHERE F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR) FORNECEDORES,\n"
                       " (SELECT COUNT(*) FROM PALUN_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE) CLIENTES,\n"
                       " (SELECT COUNT(*) FROM PALUN_VEN.TRANSPORTADORA T\n"
                       "   WHERE T.SEQUENCIAL_TRANSPORTADORA = NVL(NE.SEQUENCIAL_TRANSPORTADORA, :TRANSPORTADORA)) TRANSPORTADORAS\n"
                       "FROM PALUN_MAT.NOTA_ENTRADA NE WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
        id, false);
    q->ParamByName(QStringLiteral("CLIENTE")).setValue(cliente);
    q->ParamByName(QStringLiteral("TRANSPORTADORA")).setValue(transportadora);
    q->Open();
    auto nenhum = [&](const char* coluna) { return q->FieldByName(QLatin1String(coluna)).AsInteger() == 0; };
    QString falta;
    // Tested first, since the later branches read columns of a row that must exist.
    if (q->Eof())
        falta = QStringLiteral("a nota não foi encontrada.");
    else if (participantes == Participantes::Fornecedor && nenhum("FORNECEDORES"))
        falta = QStringLiteral("a nota não tem fornecedor.");
    else if (participantes != Participantes::Fornecedor && nenhum("CLIENTES"))
        falta = QStringLiteral("a nota não tem cliente.");
    else if (participantes == Participantes::ClienteETransportadora && nenhum("TRANSPORTADORAS"))
        falta = QStringLiteral("a nota não tem transportadora.");
    else
        falta = QStringLiteral("a empresa ou a categoria da nota não está cadastrada.");
    ui::dialogs().MessageDlg(QStringLiteral("Nada a imprimir: ") + falta, ui::mtInformation, ui::mbOK);
}

namespace {

struct Rotina {
    const char* nome;
    RotinaImpressao rotina;
};

// Maps routine names to the layouts. A new layout needs a row here, or ImprimeNotaEntrada reports
// it as not available.
const Rotina kLayouts[] = {
    {"ImprimeNotaEntradaXimbela", &ImprimeNotaEntradaXimbela},
    {"ImprimeNotaEntradaFaldemur", &ImprimeNotaEntradaFaldemur},
    {"ImprimeNotaEntradaDrusvel", &ImprimeNotaEntradaDrusvel},
    {"ImprimeNotaEntradaKenturia", &ImprimeNotaEntradaKenturia},
    {"ImprimeNotaEntradaOlvide", &ImprimeNotaEntradaOlvide},
    {"ImprimeNotaEntradaVaslomir", &ImprimeNotaEntradaVaslomir},
    {"ImprimeNotaEntradaBrastuno", &ImprimeNotaEntradaBrastuno},
    {"ImprimeNotaEntradaTarquisol", &ImprimeNotaEntradaTarquisol},
    {"ImprimeNotaEntradaDuramel", &ImprimeNotaEntradaDuramel},
    {"ImprimeNotaEntradaDuramelHeskova", &ImprimeNotaEntradaDuramelHeskova},
    {"ImprimeNotaEntradaDuramelLumbrel", &ImprimeNotaEntradaDuramelLumbrel},
    {"ImprimeNotaEntradaNorvessa", &ImprimeNotaEntradaNorvessa},
    {"ImprimeNotaEntradaDuramelContinuo", &ImprimeNotaEntradaDuramelContinuo},
    {"ImprimeNotaEntradaDuramelOrsanta", &ImprimeNotaEntradaDuramelOrsanta},
    {"ImprimeNotaEntradaDuramelZenvaro", &ImprimeNotaEntradaDuramelZenvaro},
    {"ImprimeNotaEntradaQuillmore", &ImprimeNotaEntradaQuillmore},
    {"ImprimeNotaEntradaWendolar", &ImprimeNotaEntradaWendolar},
    {"ImprimeNotaEntradaWendolarNovo", &ImprimeNotaEntradaWendolarNovo},
    {"ImprimeNotaEntradaPelvantor", &ImprimeNotaEntradaPelvantor},
};

// Applied by PALUN_PRINT_EXPORTS to each export: the identifier becomes both the name text and the
// address of the global function, so the two cannot drift apart. The layout argument is not used
// here.
#define PALUN_EXPORT_POINTER(exp, layout) {#exp, &::exp},
const Rotina kExportacoes[] = {PALUN_PRINT_EXPORTS(PALUN_EXPORT_POINTER)};
#undef PALUN_EXPORT_POINTER

// A linear search with an exact, case-sensitive comparison; the first match wins.
RotinaImpressao procura(const Rotina* inicio, const Rotina* fim, const QString& nome) {
    for (const Rotina* r = inicio; r != fim; ++r)
        if (nome == QLatin1String(r->nome)) return r->rotina;
    return nullptr;
}

}  // namespace

RotinaImpressao rotinaDoLayout(const QString& nome) { return procura(std::begin(kLayouts), std::end(kLayouts), nome); }

// Blanks around the name are trimmed here, whereas rotinaDoLayout compares the name just as it is
// given.
RotinaImpressao exportacaoImpressao(const QString& nome) {
    return procura(std::begin(kExportacoes), std::end(kExportacoes), nome.trimmed());
}

// The lookup happens at each call, so an unknown layout name shows up only when someone prints, as
// an exception raised before the print object is touched.
void ImprimeNotaEntrada(const char* layout, QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    const RotinaImpressao rotina = rotinaDoLayout(QLatin1String(layout));
    // Nothing was printed: the caller hears of it as a failure, not as a print that went well.
    if (!rotina) throw core::Exception(QStringLiteral("O layout de impressão %1 não está disponível.").arg(QLatin1String(layout)));
    rotina(AOwner, RDprint, id);
}

}  // namespace impressao
