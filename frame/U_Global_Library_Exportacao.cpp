// Grid export to a spreadsheet file chosen by the user.
#include "frame/U_Global_Library_Servicos.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridRows.h"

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

// A literal of the spreadsheet's format: between double quotes, which it cannot hold itself.
QString literal(const QString& texto) {
    if (texto.isEmpty()) return {};
    QString t = texto;
    t.remove(QLatin1Char('"'));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// One section of a number mask: the placeholders become one number with the same
// decimals and thousands grouping; the texts around it are kept as literals.
QString secaoNumero(const QString& secao) {
    QString antes, depois, inteiros, decimais;
    bool milhar = false, emNumero = false, numeroVisto = false, aposPonto = false;
    for (int i = 0; i < secao.size(); ++i) {
        const QChar c = secao[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int fim = secao.indexOf(c, i + 1);
            const QString t = secao.mid(i + 1, (fim < 0 ? secao.size() : fim) - i - 1);
            (numeroVisto ? depois : antes) += t;
            if (numeroVisto) emNumero = false;
            i = fim < 0 ? int(secao.size()) : fim;
            continue;
        }
        const bool marcador = c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (marcador && (emNumero || !numeroVisto)) {
            emNumero = numeroVisto = true;
            if (c == QLatin1Char(',')) milhar = true;
            else if (c == QLatin1Char('.')) aposPonto = true;
            else (aposPonto ? decimais : inteiros) += c;
            continue;
        }
        if (numeroVisto) emNumero = false;
        (numeroVisto ? depois : antes) += c;
    }
    if (!numeroVisto) return literal(antes);
    const int zeros = int(inteiros.count(QLatin1Char('0')));
    QString numero = milhar ? QStringLiteral("#,##") + QString(std::max(zeros, 1), QLatin1Char('0'))
                            : (zeros > 0 ? QString(zeros, QLatin1Char('0')) : QStringLiteral("#"));
    if (!decimais.isEmpty()) numero += QLatin1Char('.') + decimais;
    return literal(antes) + numero + literal(depois);
}

QString formatoData(const QString& f) {
    QString r;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int fim = f.indexOf(c, i + 1);
            r += literal(f.mid(i + 1, (fim < 0 ? f.size() : fim) - i - 1));
            i = fim < 0 ? int(f.size()) : fim;
        } else if (f.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            r += QStringLiteral("AM/PM");
            i += 3;
        } else if (c.toLower() == QLatin1Char('n')) {
            r += QLatin1Char('m');  // minutes
        } else if (c.toLower() == QLatin1Char('z')) {
            r += QLatin1Char('0');  // milliseconds
        } else {
            r += c;
        }
    }
    return r;
}

}  // namespace

QString FormatoPlanilha(const QString& Formato, bool Data) {
    if (Formato.trimmed().isEmpty()) return {};
    if (Data) return formatoData(Formato);
    QStringList secoes;
    for (const QString& s : Formato.split(QLatin1Char(';'))) secoes << secaoNumero(s);
    return secoes.join(QLatin1Char(';'));
}

QAbstractItemModel& GradeDeModelo::modelo() const { return const_cast<QAbstractItemModel&>(modelo_); }

int GradeDeModelo::ColunaCount() const { return modelo_.columnCount(); }

QString GradeDeModelo::TituloColuna(int Coluna) const {
    return modelo_.headerData(Coluna, Qt::Horizontal, Qt::DisplayRole).toString();
}

int GradeDeModelo::LinhaCount() const {
    // Models that fetch their rows in steps give them all to the export.
    while (modelo().canFetchMore({})) modelo().fetchMore({});
    return modelo_.rowCount();
}

core::Variant GradeDeModelo::Valor(int Linha, int Coluna) const {
    return modelo_.data(modelo_.index(Linha, Coluna), Qt::EditRole);
}

QString GradeDeModelo::Texto(int Linha, int Coluna) const {
    return modelo_.data(modelo_.index(Linha, Coluna), Qt::DisplayRole).toString();
}

GradeDeDBGrid::GradeDeDBGrid(ui::DBGrid& Grid) {
    const ui::GridExport x = Grid.ExportData();
    for (ui::GridColumn* c : x.columns) {
        titulos_ << c->Caption();
        const db::Field* f = c->Field();
        formatos_ << (c->DisplayFormat().isEmpty() && f ? f->DisplayFormat() : c->DisplayFormat());
    }
    for (size_t l = 0; l < x.values.size(); ++l) {
        std::vector<core::Variant> valores;
        for (size_t c = 0; c < x.columns.size(); ++c) {
            ui::GridColumn& coluna = *x.columns[c];
            const core::Variant& v = x.values[l][c];
            const QString& texto = x.texts[l][int(c)];
            // A lookup, or a text that the column's hook put in place of the value: the text; a
            // check box: true or false.
            const db::Field* f = coluna.Field();
            const bool textoProprio =
                coluna.Kind() == ui::ColumnKind::Lookup ||
                (coluna.OnGetDisplayText && (!f || texto != ui::cellText(*f, v, formatos_[int(c)])));
            if (coluna.Kind() == ui::ColumnKind::CheckBox && !core::VarIsNull(v))
                valores.push_back(v.typeId() == QMetaType::Bool
                                      ? v.toBool()
                                      : core::VarToStr(v).compare(coluna.ValueChecked(), Qt::CaseInsensitive) == 0);
            else
                valores.push_back(textoProprio ? core::Null() : v);
        }
        valores_.push_back(std::move(valores));
        textos_.push_back(x.texts[l]);
    }
}

core::Variant GradeDeDBGrid::Valor(int Linha, int Coluna) const { return valores_[size_t(Linha)][size_t(Coluna)]; }

QString GradeDeDBGrid::Texto(int Linha, int Coluna) const { return textos_[size_t(Linha)].value(Coluna); }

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
    // Each column's own formats for numbers and dates, from its display format.
    std::vector<lxw_format*> formatoNumero(std::size_t(std::max(colunas, 0)), nullptr);
    std::vector<lxw_format*> formatoData(std::size_t(std::max(colunas, 0)), nullptr);
    for (int c = 0; c < colunas; ++c) {
        const QString formato = Grid.FormatoColuna(c);
        const auto cria = [&](bool ehData) -> lxw_format* {
            const QString f = FormatoPlanilha(formato, ehData);
            if (f.isEmpty()) return nullptr;
            lxw_format* x = workbook_add_format(livro.get());
            format_set_num_format(x, f.toUtf8().constData());
            return x;
        };
        formatoNumero[std::size_t(c)] = cria(false);
        formatoData[std::size_t(c)] = cria(true);
    }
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
                lxw_format* f = formatoData[std::size_t(c)];
                erro = worksheet_write_datetime(folha, linha, coluna, &dt, f ? f : temHora(d) ? dataHoraFmt : data);
            } else if (core::VarIsNumeric(v)) {
                erro = worksheet_write_number(folha, linha, coluna, v.toDouble(), formatoNumero[std::size_t(c)]);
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

namespace {

// The file first: the rows are read only when there is somewhere to write them.
void exporta(const std::function<void(const QString& arquivo)>& grava) {
    const QString arquivo = EscolheArquivoExportacao();
    if (arquivo.isEmpty()) return;
    const QString extensao = QFileInfo(arquivo).suffix().toUpper();
    // The old binary format has no writer here: ".xls" gets the same XLSX content, which
    // the spreadsheet programs open by its content.
    if (extensao != QLatin1String("XLSX") && extensao != QLatin1String("XLS"))
        throw core::Exception(QStringLiteral("Extensão de arquivo não suportada!"));
    grava(arquivo);
    ui::MessageDlg(QStringLiteral("Exportação do grid concluída."), ui::mtInformation, ui::mbOK);
}

}  // namespace

void ExportaGridExcel(const GradeExportavel& Grid) {
    exporta([&](const QString& arquivo) { GravaPlanilhaXLSX(Grid, arquivo); });
}

void ExportaGridExcel(ui::DBGrid& Grid) {
    exporta([&](const QString& arquivo) {
        ui::HourGlass ampulheta;
        GravaPlanilhaXLSX(GradeDeDBGrid(Grid), arquivo);
    });
}
