/*
 * Prints payable titles as a cheque request, one detail line each, by feeding the query text of
 * SqlTitulos through a pipeline into columns bound by field name, so an alias and its column have
 * to change together.
 */
#include "payables/U_Relatorio_Solicitacao_Cheque.h"

#include "frame/U_Consultas.h"
#include "payables/U_Titulo_Pagar_Relatorio.h"
#include "platform/db/Query.h"

TF_Relatorio_Solicitacao_Cheque* F_Relatorio_Solicitacao_Cheque = nullptr;

// Late interest is the daily amount times the whole days since the due date: 2.50 a day, due 10
// days ago, gives 25.00. The discount is a percentage of the value: 5 on 200.00 gives 10.00. NVL
// makes a missing rate count as 0 instead of turning the amount null.
QString TF_Relatorio_Solicitacao_Cheque::SqlTitulos(int ChaveLista) {
    return QStringLiteral(
               "SELECT /*PRG #4043*/ V.*,\n"
               "       NVL(V.MORA_DIARIA, 0) * (TRUNC(SYSDATE) - TRUNC(V.DATA_VENCIMENTO)) VALOR_MORA,\n"
               "       V.VALOR * NVL(V.DESCONTO, 0) / 100 VALOR_DESCONTO\n"
               "  FROM PALUN_FIN.V_TITULO_PAGAR V\n"
               " WHERE V.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = %1)\n"
               " ORDER BY V.SEQUENCIAL_TITULO_PAGAR")
        .arg(ChaveLista);
}

TF_Relatorio_Solicitacao_Cheque::TF_Relatorio_Solicitacao_Cheque() : TF_Relatorio_Default(QStringLiteral("F_Relatorio_Solicitacao_Cheque")) {
    using namespace titulo_pagar_relatorio;
    QRLabel1->caption = QStringLiteral("Solicitação de Cheque");
    printIfEmpty = false;
    Q_Relatorio = consultas::Cria(q_relatorio_, QStringLiteral("Q_Relatorio"), SqlTitulos(1));
    // The same name has to appear here, in dataPipeline and in the call to colunas.
    addPipeline(QStringLiteral("Relatorio"), *Q_Relatorio);
    dataPipeline = QStringLiteral("Relatorio");
    report::Band& titulos = band(report::BandKind::ColumnHeader);
    titulos.height = 6;
    report::Band& det = band(report::BandKind::Detail);
    det.height = 5;
    const std::vector<Coluna> lista = {{"Emp.", "CODIGO_EMPRESA", 9, false},   {"Chave", "SEQUENCIAL_TITULO_PAGAR", 13, false},
                              {"Número", "NUMERO_TITULO", 22, false}, {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 50, false},
                              {"Vencimento", "DATA_VENCIMENTO", 18, false}, {"Valor", "VALOR", 20, true},
                              {"Mora", "VALOR_MORA", 16, true},       {"Desconto", "VALOR_DESCONTO", 16, true},
                              {"Finalidade", "FINALIDADE_CHEQUE", 30, false}};
    colunas(titulos, 1, det, QStringLiteral("Relatorio"), lista, 0.5, kMoeda);
}

TF_Relatorio_Solicitacao_Cheque::~TF_Relatorio_Solicitacao_Cheque() {
    // Destroying an instance the global does not point to leaves the global alone.
    if (F_Relatorio_Solicitacao_Cheque == this) F_Relatorio_Solicitacao_Cheque = nullptr;
}
