// The report of today's import divergences of the company.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/U_ListagemColunas.h"
#include "platform/db/Query.h"

namespace {

// The page frame with the divergences' columns and the user on the header.
class RelatorioDivergencias : public TF_Relatorio_Default {
public:
    explicit RelatorioDivergencias(db::Query& dados) : TF_Relatorio_Default(QStringLiteral("QR_Divergencias")) {
        QRLabel1->caption = QStringLiteral("RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA");
        lblUsuario = &QRBand2->add<report::Label>(QStringLiteral("lblUsuario"));
        QRLabel1->width = Du(760);
        lblUsuario->left = Du(150);
        lblUsuario->top = Du(4);
        lblUsuario->width = Du(200);
        auto& titulos = band(report::BandKind::ColumnHeader);
        titulos.height = Du(18);
        auto& detalhe = band(report::BandKind::Detail);
        detalhe.height = Du(14);
        addPipeline(kPipelineListagem, dados);
        dataPipeline = kPipelineListagem;
        MontaColunasListagem(*this, {&titulos, &detalhe, 18, 14},
                             {{QStringLiteral("Data Importação"), QStringLiteral("DATA_IMPORTACAO"), 110},
                              {QStringLiteral("Usuário"), QStringLiteral("USUARIO_IMPORTACAO"), 80},
                              {QStringLiteral("Cód. Divergencia"), QStringLiteral("CODIGO_RETORNO_SEFAZ"), 80},
                              {QStringLiteral("Descrição Divergencia"), QStringLiteral("DESCRICAO_SEFAZ"), 300},
                              {QStringLiteral("Chave NFe"), QStringLiteral("CHAVE_NFE"), 380}});
    }
    // The logo once, and who prints.
    void QuickRepBeforePrint() override {
        TF_Relatorio_Default::QuickRepBeforePrint();
        lblUsuario->caption = QStringLiteral("Usuário: ") + UsuarioBanco();
    }
    report::Label* lblUsuario;
};

}  // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_NovoClick(QObject*) {
    Q_Divergencia->Close();
    Q_Divergencia->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(CodigoEmpresa);
    Q_Divergencia->Open();
    RelatorioDivergencias relatorio(*Q_Divergencia);
    relatorio.Preview();
    Q_Divergencia->Close();
}
