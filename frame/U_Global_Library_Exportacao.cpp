// Grid export to a spreadsheet file chosen by the user.
#include "frame/U_Global_Library_Servicos.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractItemModel>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

struct FechaPlanilha {
    void operator()(lxw_workbook* w) const { workbook_close(w); }
};

[[noreturn]] void falhou(const QString& arquivo, lxw_error erro) {
    throw core::Exception(QStringLiteral("Não foi possível gravar a planilha %1: %2")
                              .arg(arquivo, QString::fromUtf8(lxw_strerror(erro))));
}

lxw_datetime dataHora(core::TDateTime d) {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, ms = 0;
    core::DecodeDate(d, ano, mes, dia);
    core::DecodeTime(d, hora, minuto, segundo, ms);
    return lxw_datetime{ano, mes, dia, hora, minuto, segundo + ms / 1000.0};
}

bool temHora(core::TDateTime d) { return d.value != d.datePart().value; }

}  // namespace

int GradeDeModelo::ColunaCount() const { return modelo_.columnCount(); }

QString GradeDeModelo::TituloColuna(int Coluna) const {
    return modelo_.headerData(Coluna, Qt::Horizontal, Qt::DisplayRole).toString();
}

int GradeDeModelo::LinhaCount() const { return modelo_.rowCount(); }

core::Variant GradeDeModelo::Valor(int Linha, int Coluna) const {
    return modelo_.data(modelo_.index(Linha, Coluna), Qt::EditRole);
}

QString GradeDeModelo::Texto(int Linha, int Coluna) const {
    return modelo_.data(modelo_.index(Linha, Coluna), Qt::DisplayRole).toString();
}

void GravaPlanilhaXLSX(const GradeExportavel& Grid, const QString& Arquivo, const QString& Planilha) {
    const QByteArray nome = QFile::encodeName(Arquivo);
    std::unique_ptr<lxw_workbook, FechaPlanilha> livro(workbook_new(nome.constData()));
    if (!livro) falhou(Arquivo, LXW_ERROR_MEMORY_MALLOC_FAILED);
    const QByteArray nomePlanilha = Planilha.toUtf8();
    lxw_worksheet* folha = workbook_add_worksheet(livro.get(), Planilha.isEmpty() ? nullptr : nomePlanilha.constData());
    lxw_format* titulo = workbook_add_format(livro.get());
    format_set_bold(titulo);
    lxw_format* data = workbook_add_format(livro.get());
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format* dataHoraFmt = workbook_add_format(livro.get());
    format_set_num_format(dataHoraFmt, "dd/mm/yyyy hh:mm:ss");

    const int colunas = Grid.ColunaCount();
    std::vector<int> larguras(std::size_t(std::max(colunas, 0)), 8);
    const auto mede = [&larguras](int c, const QString& t) {
        larguras[std::size_t(c)] = std::min(60, std::max(larguras[std::size_t(c)], int(t.size()) + 2));
    };
    for (int c = 0; c < colunas; ++c) {
        const QString t = Grid.TituloColuna(c);
        worksheet_write_string(folha, 0, lxw_col_t(c), t.toUtf8().constData(), titulo);
        mede(c, t);
    }
    for (int l = 0; l < Grid.LinhaCount(); ++l) {
        const auto linha = lxw_row_t(l + 1);
        for (int c = 0; c < colunas; ++c) {
            const auto coluna = lxw_col_t(c);
            const core::Variant v = Grid.Valor(l, c);
            const QString texto = Grid.Texto(l, c);
            mede(c, texto);
            lxw_error erro = LXW_NO_ERROR;
            if (core::VarIsNull(v) && texto.isEmpty()) continue;
            if (v.typeId() == QMetaType::Bool) {
                erro = worksheet_write_boolean(folha, linha, coluna, v.toBool(), nullptr);
            } else if (core::VarIsDate(v)) {
                const core::TDateTime d = core::VarToDateTime(v);
                lxw_datetime dt = dataHora(d);
                erro = worksheet_write_datetime(folha, linha, coluna, &dt, temHora(d) ? dataHoraFmt : data);
            } else if (core::VarIsNumeric(v)) {
                erro = worksheet_write_number(folha, linha, coluna, v.toDouble(), nullptr);
            } else {
                erro = worksheet_write_string(folha, linha, coluna, texto.toUtf8().constData(), nullptr);
            }
            if (erro != LXW_NO_ERROR) falhou(Arquivo, erro);
        }
    }
    for (int c = 0; c < colunas; ++c) worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), larguras[std::size_t(c)], nullptr);
    const lxw_error erro = workbook_close(livro.release());
    if (erro != LXW_NO_ERROR) falhou(Arquivo, erro);
}

QString EscolheArquivoExportacao() {
    ui::FileRequest pedido;
    pedido.title = QStringLiteral("Exportar dados do grid");
    pedido.filter = QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    pedido.defaultExt = QStringLiteral("xlsx");
    QString arquivo;
    if (!ui::dialogs().SaveFile(pedido, arquivo) || arquivo.isEmpty()) return {};
    if (QFileInfo::exists(arquivo) &&
        ui::MessageDlg(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return {};
    return arquivo;
}

void ExportaGridExcel(const GradeExportavel& Grid) {
    const QString arquivo = EscolheArquivoExportacao();
    if (arquivo.isEmpty()) return;
    const QString extensao = QFileInfo(arquivo).suffix().toUpper();
    // The old binary format has no writer here: ".xls" gets the same XLSX content, which
    // the spreadsheet programs open by its content.
    if (extensao != QLatin1String("XLSX") && extensao != QLatin1String("XLS"))
        throw core::Exception(QStringLiteral("Extensão de arquivo não suportada!"));
    GravaPlanilhaXLSX(Grid, arquivo);
    ui::MessageDlg(QStringLiteral("Exportação do grid concluída."), ui::mtInformation, ui::mbOK);
}
