// Freight letters of the selected CT-e: the print record, the reprint rule (only users with the
// right reprint a valid letter; anyone else gets a draft marked "Sem Valor"), the report's texts
// by CIOT and carrier, and the purchase invoice each letter gives rise to, once per letter.
#include "edoc/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_DocumentosCTe.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/Dialogs.h"

namespace {

// The vehicles of the CT-e in their order, each with its fleet equipment: the make (or the
// equipment's description) cut to 30 characters and the plate's city and state.
const QString kVeiculos = QStringLiteral(
    "(SELECT cv.id_cte, cv.codigo_equipamento codigo, cv.placa_veiculo placa, SUBSTR(NVL(mb.descricao, eq.descricao), 1, 30) marca,\n"
    "        eq.cidade_placa cidade, NVL(eq.uf_placa, cv.uf) uf, ROW_NUMBER() OVER (PARTITION BY cv.id_cte ORDER BY cv.id_cte_veiculo) n\n"
    "   FROM palun_fis.cte_veiculo cv\n"
    "   LEFT JOIN palun_fro.equipamento eq ON TO_CHAR(eq.codigo_equipamento) = cv.codigo_equipamento\n"
    "   LEFT JOIN palun_fis.bem b ON b.id_bem = eq.id_bem\n"
    "   LEFT JOIN palun_fis.marca_bem mb ON mb.id_marca_bem = b.id_marca_bem)");

// The letters of the CT-e under key 1 whose letter stands under `chave`, for subcontractors that
// are not the company's own fleet (no company has their CPF or CNPJ). The letter's number keeps
// only the digits of the series and the number; the balance reads missing values as 0. The
// driver is the trip's first (its employee row gives the licence and PIS), else the trip's driver.
QString sqlCartas(int chave) {
    // An Oracle expression used twice inside the next string, so both %1 marks there are filled by
    // the one arg call.
    const QString serieNumero = QStringLiteral("C.SERIE || TO_CHAR(C.NUMERO_DOCUMENTO)");
    // The inner TRANSLATE drops the digits and leaves the other characters; the outer one then
    // deletes exactly those. For 'A1205' the inner gives 'A', and TRANSLATE('A1205', '0A', '0')
    // gives '1205'. The leading 'x' and '0' map to themselves because Oracle returns null when the
    // last argument is empty. With no letters at all the inner result is null, '0' || null is '0',
    // and the text passes unchanged.
    const QString digitos =
        QStringLiteral("TRANSLATE(%1, '0' || TRANSLATE(%1, 'x0123456789', 'x'), '0')").arg(serieNumero);
    QString veiculos, juncoes;
    // Four numbered joins turn up to four vehicle rows into columns of one letter row. ROW_NUMBER
    // gives each vehicle of a CT-e its own N, so a join matches one row at most and can't multiply
    // the letters. With two vehicles VE3 and VE4 come back null; a fifth vehicle isn't fetched.
    for (int n = 1; n <= 4; ++n) {
        veiculos += QStringLiteral("       VE%1.CODIGO VEICULO%1_CODIGO, VE%1.MARCA VEICULO%1_MARCA, VE%1.PLACA VEICULO%1_PLACA,\n"
                                   "       VE%1.CIDADE VEICULO%1_CIDADE, VE%1.UF VEICULO%1_UF,\n")
                        .arg(n);
        juncoes += QStringLiteral("  LEFT JOIN %1 VE%2 ON VE%2.ID_CTE = C.ID_CTE AND VE%2.N = %2\n").arg(kVeiculos).arg(n);
    }
    // Here %1 is a table alias, filled below with EXP and REC. The comma and house number are
    // added only when there is a number, so an address without one doesn't end in a loose comma.
    const QString pessoaEndereco = QStringLiteral("%1.NOME || ' - ' || %1.ENDERECO || CASE WHEN %1.NUMERO IS NOT NULL THEN ', ' || %1.NUMERO END");
    // The letter's own trip, CIOT and subcontractor win over those of the CT-e or its trip. Cargo
    // and driver are joined through a MIN subquery, which keeps one row per letter when there are
    // several. A subcontractor without CPF or CNPJ passes the fleet test. Balance example: 1000
    // less INSS 110, SEST/SENAT 25, advance 300, toll 50, IRRF 0 and insurance 15 gives 500. The
    // first arg fills the key in %1, the second fills %2 to %6 in order, so a new mark must keep
    // that numbering.
    return QStringLiteral(
               "SELECT CF.SEQUENCIAL_CARTA_FRETE, C.ID_CTE, C.SERIE, C.NUMERO_DOCUMENTO, C.CHAVE_ACESSO,\n"
               "       TO_NUMBER(LPAD(%2, 13, '0')) NUMERO_CARTA_FRETE,\n"
               "       TO_CHAR(C.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO, NVL(CF.ID_CTE_VIAGEM, C.ID_CTE_VIAGEM) ID_CTE_VIAGEM,\n"
               "       NVL(CF.REGISTRO_CIOT, C.REGISTRO_CIOT) REGISTRO_CIOT,\n"
               "       TO_CHAR(NVL(CF.VALOR_SUBCONTRATACAO, 0), 'FM999G999G990D00') TOTAL_SUBCONTRATACAO,\n"
               "       NVL(CF.VALOR_SEGURO, 0) VALOR_SEGURO, NVL(CF.VALOR_PEDAGIO, 0) VALOR_PEDAGIO, NVL(CF.VALOR_INSS, 0) VALOR_INSS,\n"
               "       NVL(CF.VALOR_SEST_SENAT, 0) VALOR_SEST_SENAT, NVL(CF.VALOR_IRRF, 0) VALOR_IRRF,\n"
               "       NVL(CF.VALOR_ADIANTAMENTO, 0) VALOR_ADIANTAMENTO, NVL(CF.OUTROS_DESCONTOS, 0) OUTROS_DESCONTOS,\n"
               "       TO_CHAR(NVL(CF.VALOR_SUBCONTRATACAO, 0) - NVL(CF.VALOR_INSS, 0) - NVL(CF.VALOR_SEST_SENAT, 0) - NVL(CF.VALOR_ADIANTAMENTO, 0)\n"
               "               - NVL(CF.VALOR_PEDAGIO, 0) - NVL(CF.VALOR_IRRF, 0) - NVL(CF.VALOR_SEGURO, 0), 'FM999G999G990D00') SALDO_RECEBER,\n"
               "       C.EMITENTE_ID_ENTIDADE, EMI.NOME EMITENTE_NOME, EMI.CPF_CNPJ EMITENTE_CNPJ, EMI.RG_INSCRICAO EMITENTE_IE,\n"
               "       EMI.ENDERECO EMITENTE_ENDERECO, EMI.CEP EMITENTE_CEP, TOM.NOME TOMADOR_NOME, TOM.CPF_CNPJ TOMADOR_CNPJ,\n"
               "       SUB.NOME SUBCONTRATADO_NOME, SUB.CPF_CNPJ SUBCONTRATADO_CNPJ,\n"
               "       MOT.NOME MOTORISTA_NOME, PALUN.FORMATA_CPF(MOT.CPF_CNPJ) MOTORISTA_CPF, MOT.RG_INSCRICAO MOTORISTA_RG,\n"
               "       MOT.FONE MOTORISTA_FONE, MOT.CIDADE MOTORISTA_CIDADE, MOT.UF MOTORISTA_UF, FM.NUMERO_CNH MOTORISTA_CNH,\n"
               "       TO_CHAR(FM.VALIDADE_CNH, 'DD/MM/YYYY') MOTORISTA_VALIDADE_CNH, FM.NUMERO_PIS MOTORISTA_PIS,\n"
               "%3"
               "       NVL(VE1.PLACA, V.PLACA_VEICULO) PLACA_VEICULO,\n"
               "       %4 EXPEDIDOR, %5 RECEBEDOR,\n"
               "       C.PRODUTO_PREDOMINANTE, C.VALOR_TOTAL_CARGA, C.VALOR_PRESTACAO_SERVICO_TOTAL,\n"
               "       CG.QUANTIDADE QUANTIDADE_CARGA, CG.TIPO_MEDIDA MEDIDA_CARGA,\n"
               "       (SELECT LISTAGG(TO_CHAR(D.NUMERO), ',') WITHIN GROUP (ORDER BY D.NUMERO) FROM PALUN_FIS.CTE_DOCUMENTO D\n"
               "         WHERE D.ID_CTE = C.ID_CTE) NOTAS,\n"
               "       (SELECT MAX(F.NOME) FROM PALUN_RH.FUNCIONARIO F WHERE UPPER(F.USERNAME) = UPPER(TRIM(USER))) USUARIO_NOME\n"
               "  FROM PALUN_FIS.CTE_CARTA_FRETE CF\n"
               "  JOIN PALUN_FIS.CTE C ON C.ID_CTE = CF.ID_CTE\n"
               "  LEFT JOIN PALUN_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = NVL(CF.ID_CTE_VIAGEM, C.ID_CTE_VIAGEM)\n"
               "  LEFT JOIN PALUN_VEN.ENTIDADE EMI ON EMI.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE\n"
               "  LEFT JOIN PALUN_VEN.ENTIDADE TOM ON TOM.ID_ENTIDADE = CASE C.TOMADOR_PAPEL WHEN 0 THEN C.REMETENTE_ID_ENTIDADE\n"
               "       WHEN 1 THEN C.EXPEDIDOR_ID_ENTIDADE WHEN 2 THEN C.RECEBEDOR_ID_ENTIDADE WHEN 3 THEN C.DESTINATARIO_ID_ENTIDADE\n"
               "       ELSE C.TOMADOR_ID_ENTIDADE END\n"
               "  LEFT JOIN PALUN_VEN.ENTIDADE SUB ON SUB.ID_ENTIDADE = NVL(CF.SUBCONTRATADO_ID_ENTIDADE, V.SUBCONTRATADO_ID_ENTIDADE)\n"
               "  LEFT JOIN PALUN_FIS.CTE_VIAGEM_MOTORISTA VM ON VM.ID_CTE_VIAGEM_MOTORISTA =\n"
               "       (SELECT MIN(X.ID_CTE_VIAGEM_MOTORISTA) FROM PALUN_FIS.CTE_VIAGEM_MOTORISTA X WHERE X.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM)\n"
               "  LEFT JOIN PALUN_RH.FUNCIONARIO FM ON FM.CODIGO_FUNCIONARIO = VM.CODIGO_FUNCIONARIO\n"
               "  LEFT JOIN PALUN_VEN.ENTIDADE MOT ON MOT.ID_ENTIDADE = NVL(FM.ID_ENTIDADE, V.ID_ENTIDADE_MOTORISTA)\n"
               "  LEFT JOIN PALUN_VEN.ENTIDADE EXP ON EXP.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE\n"
               "  LEFT JOIN PALUN_VEN.ENTIDADE REC ON REC.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE\n"
               "  LEFT JOIN PALUN_FIS.CTE_CARGA CG ON CG.ID_CTE_CARGA = (SELECT MIN(Y.ID_CTE_CARGA) FROM PALUN_FIS.CTE_CARGA Y WHERE Y.ID_CTE = C.ID_CTE)\n"
               "%6"
               " WHERE C.ID_CTE IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 1)\n"
               "   AND CF.SEQUENCIAL_CARTA_FRETE IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = %1)\n"
               "   AND NOT EXISTS (SELECT 1 FROM PALUN_FIS.EMPRESA E WHERE SUB.CPF_CNPJ IS NOT NULL AND E.CGC = SUB.CPF_CNPJ)\n"
               " ORDER BY C.ID_CTE, CF.SEQUENCIAL_CARTA_FRETE")
        .arg(chave)
        .arg(digitos, veiculos, pessoaEndereco.arg(QStringLiteral("EXP")), pessoaEndereco.arg(QStringLiteral("REC")), juncoes);
}

// Indexed by copy: relatorioCartaFrete names the draft label of copy 0, 1 and 2 from this array,
// and mostraSemValor finds them again by the same names. Its length must stay equal to the number
// of copies.
const char* const kSemValor[] = {"pplblSemValor1", "pplblSemValor2", "pplblSemValor3"};
// The header of each copy: what the carrier's setting shows or hides.
const char* const kCabecalho[] = {"ppLogoEmpresa", "ppLogoEmpresa1", "ppLogoEmpresa2", "pplblEmitente", "pplblEmitente1", "pplblEmitente2",
                                  "pplblAdiantamento", "pplblAdiantamento1", "pplblAdiantamento2", "pplblMotorista", "pplblMotorista1",
                                  "pplblMotorista2", "pplblRodoviario", "pplblRodoviario1", "pplblRodoviario2"};

// The documents dialog reaches the manager's prints through these.
const bool kServicosInstalados = [] {
    // Runs while the program's static objects are initialised, before there need be a manager. The
    // functions therefore look at F_eDoc when they are called, not when they are stored, and raise
    // an error if no manager is open at that moment.
    auto& servicos = ServicosDocumentosCTe();
    servicos.ImprimeCartaFrete = [](bool imprimir) {
        if (!F_eDoc) throw core::Exception(QStringLiteral("Gerenciador e-Doc não está aberto."));
        F_eDoc->imprimeCartaFrete(imprimir);
    };
    servicos.PreviewAbastecimentoViagem = [](bool imprimir) {
        if (!F_eDoc) throw core::Exception(QStringLiteral("Gerenciador e-Doc não está aberto."));
        F_eDoc->previewAbastecimentoViagem(imprimir);
    };
    // The value carries no information; it lets the registration run as the initialiser of a
    // constant.
    return true;
}();

// Must be called for valid letters as well as for drafts: the report object is kept between
// prints, so a label switched on for a draft would otherwise still show on the next valid letter.
// A label that isn't in the layout is skipped.
void mostraSemValor(report::Report& r, bool visivel) {
    for (const char* nome : kSemValor)
        if (auto* l = r.find<report::Label>(QLatin1String(nome))) l->visible = visivel;
}

}  // namespace

// Builds the layout on the first call and keeps it in ppCartaFrete; later calls only exchange the
// data set. Changes made to components, such as visibility and captions, therefore survive from
// one print to the next and have to be set again by the code that prints.
report::Report& TF_eDoc::relatorioCartaFrete(db::DataSet& dados) {
    if (!ppCartaFrete) {
        ppCartaFrete = std::make_unique<report::Report>(QStringLiteral("Carta Frete"));
        report::Report& r = *ppCartaFrete;
        r.dataPipeline = QStringLiteral("ppBDECartaFrete");
        r.printIfEmpty = false;
        report::Band& detalhe = r.band(report::BandKind::Detail);
        // Three copies of 92 each fill the band. The copies start 12 lower to leave room for the
        // title, and the last one still fits: it starts at 196 and its lowest row ends at 196 + 75
        // + 4 = 275.
        detalhe.height = 276;
        auto& titulo = detalhe.add<report::Label>(QStringLiteral("pplblcontrato"), QStringLiteral("CARTA FRETE"));
        titulo.left = 60, titulo.width = 90, titulo.font.setPointSizeF(12), titulo.font.setBold(true);
        auto& subtitulo = detalhe.add<report::Label>(QStringLiteral("ppLabel278"));
        subtitulo.left = 60, subtitulo.top = 6, subtitulo.width = 90;
        // Most components of the three copies are named with these endings, which is how
        // kCabecalho lists them. The memos and the draft labels count from 1 instead, so the copy
        // with ppLogoEmpresa has ppMemo1 and pplblSemValor1.
        const char* sufixos[] = {"", "1", "2"};
        for (int copia = 0; copia < 3; ++copia) {
            // Top of the copy: 12, 104 and 196. The offsets passed as dy below are relative to it.
            const double y = copia * 92.0 + 12;
            const QString s = QLatin1String(sufixos[copia]);
            // Adds a data-bound text under the copy's suffix and returns it by reference, so that
            // miudo can change its height and font afterwards. It captures y and s of this pass
            // and must not be kept beyond it.
            auto texto = [&](const char* nome, const QString& campo, double x, double dy, double largura) -> report::DBText& {
                auto& t = detalhe.add<report::DBText>(QLatin1String(nome) + s, campo);
                t.left = x, t.top = y + dy, t.width = largura;
                return t;
            };
            auto rotulo = [&](const char* nome, const char* legenda, double x, double dy, double largura) -> report::Label& {
                auto& l = detalhe.add<report::Label>(QLatin1String(nome) + s, QString::fromUtf8(legenda));
                l.left = x, l.top = y + dy, l.width = largura;
                return l;
            };
            auto& logo = detalhe.add<report::Image>(QStringLiteral("ppLogoEmpresa") + s);
            logo.top = y, logo.width = 30, logo.height = 15;
            rotulo("pplblEmitente", "EMITENTE", 35, 0, 25);
            texto("txtEmitente", QStringLiteral("EMITENTE_NOME"), 60, 0, 110);
            texto("txtEmitenteCnpj", QStringLiteral("EMITENTE_CNPJ"), 60, 5, 50);
            texto("txtEmitenteEndereco", QStringLiteral("EMITENTE_ENDERECO"), 60, 10, 110);
            rotulo("pplblAdiantamento", "ADIANTAMENTO DE FRETE", 0, 18, 60);
            texto("txtNumero", QStringLiteral("NUMERO_CARTA_FRETE"), 130, 18, 50);
            rotulo("pplblRodoviario", "RODOVIARIO DE BENS", 0, 24, 60);
            texto("txtValor", QStringLiteral("TOTAL_SUBCONTRATACAO"), 130, 24, 50);
            rotulo("pplblSaldo", "SALDO A RECEBER", 125, 36, 36);
            texto("txtSaldo", QStringLiteral("SALDO_RECEBER"), 162, 36, 28);
            rotulo("pplblMotorista", "MOTORISTA", 0, 30, 30);
            texto("txtMotorista", QStringLiteral("MOTORISTA_NOME"), 30, 30, 100);
            texto("txtPlaca", QStringLiteral("PLACA_VEICULO"), 130, 30, 40);
            texto("txtSubcontratado", QStringLiteral("SUBCONTRATADO_NOME"), 30, 36, 100);
            // The driver, the vehicles, dispatcher and receiver and the cargo, small, under the notice.
            auto miudo = [&](const char* nome, const QString& campo, double x, double dy, double largura) {
                // The small rows stand 4 apart (59, 63, 67, 71, 75), so the height is brought down
                // to 4 to keep one row from running into the next.
                auto& t = texto(nome, campo, x, dy, largura);
                t.height = 4, t.font.setPointSizeF(7);
            };
            auto legenda = [&](const char* nome, const char* caption, double x, double dy, double largura) {
                auto& l = rotulo(nome, caption, x, dy, largura);
                l.height = 4, l.font.setPointSizeF(7), l.font.setBold(true);
            };
            legenda("pplblCpfMotorista", "CPF", 0, 59, 8);
            miudo("txtCpfMotorista", QStringLiteral("MOTORISTA_CPF"), 8, 59, 26);
            legenda("pplblRgMotorista", "RG", 35, 59, 6);
            miudo("txtRgMotorista", QStringLiteral("MOTORISTA_RG"), 41, 59, 24);
            legenda("pplblCnh", "CNH", 66, 59, 8);
            miudo("txtCnh", QStringLiteral("MOTORISTA_CNH"), 74, 59, 24);
            legenda("pplblValidadeCnh", "VALIDADE", 99, 59, 15);
            miudo("txtValidadeCnh", QStringLiteral("MOTORISTA_VALIDADE_CNH"), 114, 59, 18);
            legenda("pplblPis", "PIS", 133, 59, 7);
            miudo("txtPis", QStringLiteral("MOTORISTA_PIS"), 140, 59, 24);
            legenda("pplblFoneMotorista", "FONE", 0, 63, 8);
            miudo("txtFoneMotorista", QStringLiteral("MOTORISTA_FONE"), 8, 63, 26);
            miudo("txtCidadeMotorista", QStringLiteral("MOTORISTA_CIDADE"), 35, 63, 40);
            miudo("txtUfMotorista", QStringLiteral("MOTORISTA_UF"), 76, 63, 6);
            legenda("pplblCarga", "CARGA", 84, 63, 10);
            miudo("txtQuantidadeCarga", QStringLiteral("QUANTIDADE_CARGA"), 94, 63, 20);
            miudo("txtMedidaCarga", QStringLiteral("MEDIDA_CARGA"), 115, 63, 24);
            miudo("txtProduto", QStringLiteral("PRODUTO_PREDOMINANTE"), 140, 63, 50);
            // Two vehicles a line: plate, state and make.
            for (int v = 1; v <= 4; ++v) {
                // The integer divisions place the vehicles in a grid of two by two. For v = 3, x
                // is (2 % 2) * 95 = 0 and dy is 67 + (2 / 2) * 4 = 71; for v = 4, x is 95 with the
                // same dy.
                const double x = ((v - 1) % 2) * 95.0, dy = 67 + ((v - 1) / 2) * 4;
                // The pointer from constData is good only until the end of this statement. That is
                // enough because texto turns the name into a QString during the call; a lambda
                // that stored the pointer would break this.
                miudo(QStringLiteral("txtVeiculo%1Placa").arg(v).toLatin1().constData(), QStringLiteral("VEICULO%1_PLACA").arg(v), x, dy, 16);
                miudo(QStringLiteral("txtVeiculo%1Uf").arg(v).toLatin1().constData(), QStringLiteral("VEICULO%1_UF").arg(v), x + 16, dy, 6);
                miudo(QStringLiteral("txtVeiculo%1Marca").arg(v).toLatin1().constData(), QStringLiteral("VEICULO%1_MARCA").arg(v), x + 22, dy, 72);
            }
            legenda("pplblExpedidor", "EXPEDIDOR", 0, 75, 18);
            miudo("txtExpedidor", QStringLiteral("EXPEDIDOR"), 18, 75, 76);
            legenda("pplblRecebedor", "RECEBEDOR", 95, 75, 18);
            miudo("txtRecebedor", QStringLiteral("RECEBEDOR"), 113, 75, 77);
            // Left empty here, since the notice depends on the CIOT and is written by
            // ppCartaFreteBeforePrint. It covers 44 to 58 of the copy, just above the small rows
            // that begin at 59.
            auto& memo = detalhe.add<report::Memo>(QStringLiteral("ppMemo%1").arg(copia + 1));
            memo.top = y + 44, memo.width = 180, memo.height = 14;
            // Light grey and hidden at first, lying over the middle of the copy. Its visibility is
            // decided for each print by mostraSemValor.
            auto& semValor = detalhe.add<report::Label>(QLatin1String(kSemValor[copia]), QStringLiteral("Sem Valor"));
            semValor.top = y + 20, semValor.left = 40, semValor.width = 120, semValor.height = 25;
            semValor.font.setPointSize(60), semValor.font.setBold(true), semValor.color = QColor(211, 211, 211);
            semValor.visible = false;
        }
        // The handler keeps a pointer to this manager, which is sound as long as the report stays
        // a member of it and isn't handed to a longer-lived owner.
        r.BeforePrint = [this](report::Report& rel) { ppCartaFreteBeforePrint(rel); };
    }
    // One layout serves first prints and reprints, so the old data set is taken off before the new
    // one goes in under the name that dataPipeline expects.
    ppCartaFrete->removePipeline(QStringLiteral("ppBDECartaFrete"));
    ppCartaFrete->addPipeline(QStringLiteral("ppBDECartaFrete"), dados);
    return *ppCartaFrete;
}

// Sets what depends on the data just before printing. Both branches on the CIOT write the three
// memos, the title and the subtitle, since the kept report still holds the texts of the previous
// print.
void TF_eDoc::ppCartaFreteBeforePrint(report::Report& Sender) {
    db::DataSet* dados = Sender.findPipeline(QStringLiteral("ppBDECartaFrete"));
    if (!dados || dados->IsEmpty()) return;
    // The CIOT and, further down, the issuer are taken from the first row of the data set.
    dados->First();
    const QString ciot = dados->FieldByName(QStringLiteral("REGISTRO_CIOT")).AsString().trimmed();
    // The names are those given in relatorioCartaFrete and the results are used without a test, so
    // renaming a memo, the title or the subtitle there means changing it here too.
    auto memo = [&](int n) { return Sender.find<report::Memo>(QStringLiteral("ppMemo%1").arg(n)); };
    auto* titulo = Sender.find<report::Label>(QStringLiteral("pplblcontrato"));
    auto* subtitulo = Sender.find<report::Label>(QStringLiteral("ppLabel278"));
    if (!ciot.isEmpty()) {
        const QStringList aviso{QStringLiteral("A T E N Ç Ã O"), QStringLiteral("NÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS"),
                                QStringLiteral("REGISTRO NO CIOT: ") + ciot};
        // With a CIOT the three copies carry the same notice; without one each has its own: the
        // first about paying the advance, the second not valid for receiving the freight, the
        // third exchangeable at fuel stations within 10 days.
        for (int n = 1; n <= 3; ++n) memo(n)->lines = aviso;
        titulo->caption = QStringLiteral("CONTRATO DE TRANSPORTES");
        subtitulo->caption = QStringLiteral("RODOVIÁRIO DE BENS");
    } else {
        memo(3)->lines = {QStringLiteral("A T E N Ç Ã O"), QStringLiteral("VALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS"), QStringLiteral("EM ATÉ 10 DIAS DA EMISSÃO")};
        memo(1)->lines = {QStringLiteral("A T E N Ç Ã O"), QStringLiteral("NO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,"),
                          QStringLiteral("PLACA E DADOS DO MOTORISTA")};
        memo(2)->lines = {QStringLiteral("A T E N Ç Ã O"), QStringLiteral("NÃO VALE PARA RECEBIMENTO DE FRETE")};
        titulo->caption = QStringLiteral("CARTA FRETE");
        // Emptied explicitly, or the subtitle of an earlier contract with a CIOT would remain
        // under the title.
        subtitulo->caption.clear();
    }
    // Undoes the hiding that an earlier print may have done below.
    titulo->visible = true;
    // The issuer's carrier may take the company header off the letters without a CIOT.
    const core::Variant retira = db::selectValue(BaseDeDados().connection(),
                                                 QStringLiteral("SELECT MAX(NVL(p.retirar_cabecalho_carta_frete, 0)) FROM palun_ven.parametros p\n"
                                                                "  JOIN palun_ven.transportadora t ON t.sequencial_transportadora = p.sequencial_transportadora\n"
                                                                " WHERE t.id_entidade = :1"),
                                                 {dados->FieldByName(QStringLiteral("EMITENTE_ID_ENTIDADE")).Value()});
    if (!core::VarIsNull(retira) && core::VarToFloat(retira) == 1) {
        // With the setting at 1 the header parts show only if there is a CIOT, whereas the title
        // is hidden in both cases.
        for (const char* nome : kCabecalho)
            if (report::Component* c = Sender.find(QLatin1String(nome))) c->visible = !ciot.isEmpty();
        titulo->visible = false;
    }
    for (const char* nome : {"ppLogoEmpresa", "ppLogoEmpresa1", "ppLogoEmpresa2"}) carregaLogotipo(Sender, QLatin1String(nome));
}

// Adds one row to the print history of a letter. imprimeCartaFrete later takes the existence of
// such a row as the sign that the letter was already printed, so drafts must not come through
// here.
void TF_eDoc::registrarImpressaoCartaFrete(double Letra) {
    // The update object doubles as the mark that the query is set up, so SQL and handlers are
    // assigned once. The query holds a bare pointer to it, hence it must live as long as the query
    // is in use.
    if (!updImpressaoCartaFrete) {
        updImpressaoCartaFrete = std::make_unique<db::UpdateSql>(QStringLiteral("updImpressaoCartaFrete"));
        updImpressaoCartaFrete->InsertSQL().setText(QStringLiteral(
            "INSERT INTO palun_fis.cte_carta_frete_emissao (id_cte_carta_frete_emissao, sequencial_carta_frete, usuario, data_emissao) "
            "VALUES (:ID_CTE_CARTA_FRETE_EMISSAO, :SEQUENCIAL_CARTA_FRETE, :USUARIO, :DATA_EMISSAO)"));
        qryImpressaocartaFrete.setDatabaseName(QStringLiteral("Data_Base"));
        qryImpressaocartaFrete.setCachedUpdates(true);
        qryImpressaocartaFrete.setUpdateObject(updImpressaoCartaFrete.get());
        qryImpressaocartaFrete.SQL().setText(QStringLiteral(
            "SELECT id_cte_carta_frete_emissao, sequencial_carta_frete, usuario, data_emissao FROM palun_fis.cte_carta_frete_emissao "
            "WHERE sequencial_carta_frete = :SEQUENCIAL_CARTA_FRETE"));
        // Runs on Append, which is why only the key and the letter are filled in below. The time
        // comes from the server, not from the workstation's clock.
        qryImpressaocartaFrete.OnNewRecord = [](db::DataSet& d) {
            d.FieldByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
            d.FieldByName(QStringLiteral("DATA_EMISSAO")).setAsDateTime(DataHoraServidor());
        };
        // Post alone would leave the row in the cache; this handler sends it through InsertSQL at
        // once. It opens no transaction, so the row stands or falls with the one held by
        // registrarImpressoes. The cast holds because the handler is attached to a db::Query.
        qryImpressaocartaFrete.AfterPost = [](db::DataSet& d) {
            auto& q = static_cast<db::Query&>(d);
            q.ApplyUpdates();
            q.CommitUpdates();
        };
    }
    // An open query would still belong to the previous letter, so it is closed before the
    // parameter changes.
    qryImpressaocartaFrete.Close();
    qryImpressaocartaFrete.ParamByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE")).setAsFloat(Letra);
    qryImpressaocartaFrete.Open();
    qryImpressaocartaFrete.Append();
    qryImpressaocartaFrete.FieldByName(QStringLiteral("ID_CTE_CARTA_FRETE_EMISSAO"))
        .setValue(ProximaSequencia(QStringLiteral("PALUN_FIS.SQ_CTE_CARTA_FRETE_EMISSAO")));
    qryImpressaocartaFrete.FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE")).setAsFloat(Letra);
    qryImpressaocartaFrete.Post();
}

// The print rows of every letter of `cartas` in one transaction: all recorded before anything
// prints, or none (the failure goes on to the caller and nothing prints).
void TF_eDoc::registrarImpressoes(db::Query& cartas) {
    db::Database& base = BaseDeDados();
    // If the caller already has a transaction open, the rows join it, and both commit and rollback
    // are left to the caller.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        // The loop leaves the cursor at the end of the data set, so it has to be moved back to the
        // first row before printing.
        for (cartas.First(); !cartas.Eof(); cartas.Next())
            registrarImpressaoCartaFrete(cartas.FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE")).AsFloat());
        if (propria) base.Commit();
    } catch (...) {
        // A failed commit may already have ended the transaction, so it is asked again before
        // rolling back.
        if (propria && base.InTransaction()) base.Rollback();
        throw;
    }
}

// Sorts the letters of the authorised CT-e by whether they have a print row, records and prints
// the new ones, then hands the others to reimprimirCartaFrete. One call can thus show two reports.
// The numbers travel through the IN-clause table: key 1 holds the CT-e, 5 the letters already
// printed, 6 those not yet printed.
void TF_eDoc::imprimeCartaFrete(bool p_imprimir) {
    const BotoesDesligados desligados(this);
    LimpaClausulaIn(5);
    LimpaClausulaIn(6);
    db::Query& selecao = selecionarCTe();
    if (selecao.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    QList<double> autorizados, vistos;  // the selection has a row per letter: each CT-e once
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const double id = selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat();
        // The CT-e is noted before its situation is tested, so one that is refused and has three
        // letters gives one warning, not three.
        if (vistos.contains(id)) continue;
        vistos << id;
        // Authorisation is demanded only under form of emission 1; other forms pass in any
        // situation. A refused CT-e is left out and the rest of the selection goes on.
        if (selecao.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 1 &&
            selecao.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A")) {
            ui::MessageDlg(QStringLiteral("O CT-e ") + selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                               QStringLiteral(" Não esta com situação Autorizada! Por favor Verifique."),
                           ui::mtWarning, ui::mbOK);
            continue;
        }
        autorizados << id;
    }
    // Must be refilled before the query below and before sqlCartas is opened, since both read key
    // 1. If no CT-e was accepted it stays empty and nothing prints.
    LimpaClausulaIn(1);
    for (double id : autorizados) InsereClausulaIn(1, id);
    consultas::Consulta cartas(QStringLiteral("Q_CartasSelecionadas"), QStringLiteral(
        "SELECT cf.sequencial_carta_frete, CASE WHEN EXISTS (SELECT 1 FROM palun_fis.cte_carta_frete_emissao ce "
        "WHERE ce.sequencial_carta_frete = cf.sequencial_carta_frete) THEN 1 ELSE 0 END impressa FROM palun_fis.cte_carta_frete cf "
        "WHERE cf.id_cte IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"));
    cartas.Open();
    // A letter with a row in cte_carta_frete_emissao goes to key 5, one without to key 6. The
    // split is fixed here, before anything is recorded, so a letter printed for the first time in
    // this call isn't offered again as a reprint at the end.
    for (; !cartas.Eof(); cartas.Next())
        InsereClausulaIn(cartas.FieldByName(QStringLiteral("IMPRESSA")).AsInteger() == 1 ? 5 : 6,
                         cartas.FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE")).AsFloat());
    for (db::Query* q : {&Q_CartaFrete, &Q_CartaFreteImpressa}) q->setDatabaseName(QStringLiteral("Data_Base"));
    Q_CartaFrete.SQL().setText(sqlCartas(6));
    Q_CartaFreteImpressa.SQL().setText(sqlCartas(5));
    Q_CartaFreteImpressa.Close();
    Q_CartaFreteImpressa.Open();
    Q_CartaFrete.Close();
    Q_CartaFrete.Open();
    if (!Q_CartaFrete.IsEmpty()) {
        // Recorded ahead of the output, so a failure here prevents the print. A preview is
        // recorded as well, which makes the next request for the same letter a reprint.
        registrarImpressoes(Q_CartaFrete);
        Q_CartaFrete.First();
        report::Report& r = relatorioCartaFrete(Q_CartaFrete);
        // Clears the draft mark that an earlier reprint may have left on the shared report.
        mostraSemValor(r, false);
        if (p_imprimir)
            ImprimeRelatorio(r, false);
        else
            ExecutaPreview(r);
    }
    if (!Q_CartaFreteImpressa.IsEmpty()) reimprimirCartaFrete(p_imprimir);
}

void TF_eDoc::reimprimirCartaFrete(bool Imprimir) {
    // The right is the mere existence of a row for the database user; without one selectValue
    // gives a null value.
    const bool temDireito =
        !core::VarIsNull(db::selectValue(BaseDeDados().connection(),
                                         QStringLiteral("SELECT 1 FROM palun_fis.parametros_usuario_2via WHERE usuario = TRIM(:1)"), {UsuarioBanco()}));
    // Fetched before the labels are touched, because this call creates them when no letter has
    // been printed yet.
    report::Report& r = relatorioCartaFrete(Q_CartaFreteImpressa);
    if (!temDireito) {
        // Without the right the letter always comes out as a draft, and nothing is recorded.
        mostraSemValor(r, true);
        imprimirCartasFreteImpressas(Imprimir);
        return;
    }
    QStringList numeros;
    for (Q_CartaFreteImpressa.First(); !Q_CartaFreteImpressa.Eof(); Q_CartaFreteImpressa.Next())
        numeros << core::FormatFloat(QStringLiteral("0"), Q_CartaFreteImpressa.FieldByName(QStringLiteral("NUMERO_CARTA_FRETE")).AsFloat());
    // The box starts ticked, so simply confirming yields a draft; a valid reprint takes a
    // deliberate untick. The dialog puts the user's choice back into this variable.
    bool rascunho = true;
    if (!ui::dialogs().ConfirmWithCheckBox(QStringLiteral("Reimpressão de Carta frete"),
                                           QStringLiteral("Carta Frete  Nº [%1] já impressa.\nDeseja reimprimir?").arg(numeros.join(QStringLiteral(", "))),
                                           QStringLiteral("Modo Rascunho."), rascunho))
        return;
    mostraSemValor(r, rascunho);
    // Only a valid reprint adds print rows, and it does so before printing, as for a first print.
    // Refusing the question has already returned without recording or printing.
    if (!rascunho) registrarImpressoes(Q_CartaFreteImpressa);
    imprimirCartasFreteImpressas(Imprimir);
}

void TF_eDoc::imprimirCartasFreteImpressas(bool Imprimir) {
    // The callers may have run the cursor to its end while listing or recording the letters.
    Q_CartaFreteImpressa.First();
    report::Report& r = relatorioCartaFrete(Q_CartaFreteImpressa);
    if (Imprimir)
        ImprimeRelatorio(r, false);
    else
        ExecutaPreview(r);
}

// Works on the two queries that imprimeCartaFrete leaves open, so it has to run after the
// printing.
void TF_eDoc::geraNotaEntradaCartaFrete() {
    // Both kinds of letter are checked first: a letter gets one purchase invoice however often it prints.
    for (db::Query* q : {&Q_CartaFrete, &Q_CartaFreteImpressa}) {
        // A query is not open if no letters have been requested yet; there is then nothing to
        // invoice.
        if (!q->Active()) continue;
        for (q->First(); !q->Eof(); q->Next()) {
            const double letra = q->FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE")).AsFloat();
            // MIN always yields a row, with null meaning that no invoice refers to this letter.
            // The test is repeated right before each call, so running this method again doesn't
            // invoice the same letter twice.
            const core::Variant nota = db::selectValue(
                BaseDeDados().connection(), QStringLiteral("SELECT MIN(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE sequencial_carta_frete = :1"),
                {letra});
            if (!core::VarIsNull(nota)) continue;
            // The package procedure receives the CT-e, not the letter.
            db::execSql(BaseDeDados().connection(), QStringLiteral("BEGIN\n  PALUN_FIS.PKG_CTE.gerar_nota_entrada_carta_frete(:id_cte);\nEND;"),
                        {q->FieldByName(QStringLiteral("ID_CTE")).Value()});
        }
    }
}

void TF_eDoc::documentosCTe() {
    (void)kServicosInstalados;  // the registration above is made before the dialog asks for it
    db::Query& selecao = selecionarCTe();
    // Key 16 carries the selected CT-e and is emptied first so that no earlier selection mixes in.
    LimpaClausulaIn(16);
    QList<qint64> ids;  // once each, however many rows the selection has of a CT-e
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const qint64 id = selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger();
        if (ids.contains(id)) continue;
        ids << id;
        InsereClausulaIn(16, id);
    }
    // The dialog may print letters through the ImprimeCartaFrete function registered above; the
    // invoices are made after it returns, from the letters those prints left in the queries.
    ServicosDocumentosCTe().MostraDocumentos();
    geraNotaEntradaCartaFrete();
}
