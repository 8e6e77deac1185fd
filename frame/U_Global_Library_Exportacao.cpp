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
#include <QHash>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstring>

namespace {

struct FechaPlanilha {
    void operator()(lxw_workbook* w) const { workbook_close(w); }
};

[[noreturn]] void falhou(const QString& arquivo, const QString& motivo) {
    throw core::Exception(QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(arquivo, motivo));
}

[[noreturn]] void falhou(const QString& arquivo, lxw_error erro) { falhou(arquivo, QString::fromUtf8(lxw_strerror(erro))); }

lxw_datetime dataHora(core::TDateTime d) {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, ms = 0;
    core::DecodeDate(d, ano, mes, dia);
    core::DecodeTime(d, hora, minuto, segundo, ms);
    return lxw_datetime{ano, mes, dia, hora, minuto, segundo + ms / 1000.0};
}

bool temHora(core::TDateTime d) { return d.value != d.datePart().value; }

// Column widths in characters: the longest text of the column plus a margin, 8 to 60.
class Larguras {
public:
    explicit Larguras(int colunas) : v_(std::size_t(std::max(colunas, 0)), 8) {}
    void mede(int c, const QString& t) { v_[std::size_t(c)] = std::min(60, std::max(v_[std::size_t(c)], int(t.size()) + 2)); }
    int operator[](int c) const { return v_[std::size_t(c)]; }

private:
    std::vector<int> v_;
};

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
    Larguras larguras(colunas);
    for (int c = 0; c < colunas; ++c) {
        const QString t = Grid.TituloColuna(c);
        worksheet_write_string(folha, 0, lxw_col_t(c), t.toUtf8().constData(), titulo);
        larguras.mede(c, t);
    }
    for (int l = 0; l < Grid.LinhaCount(); ++l) {
        const auto linha = lxw_row_t(l + 1);
        for (int c = 0; c < colunas; ++c) {
            const auto coluna = lxw_col_t(c);
            const core::Variant v = Grid.Valor(l, c);
            const QString texto = Grid.Texto(l, c);
            larguras.mede(c, texto);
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
    for (int c = 0; c < colunas; ++c) worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), larguras[c], nullptr);
    const lxw_error erro = workbook_close(livro.release());
    if (erro != LXW_NO_ERROR) falhou(Arquivo, erro);
}

// ---- XLS: BIFF8 records in a compound file ----

namespace {

namespace biff {

constexpr quint16 kBOF = 0x0809, kEOF = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D, kDate1904 = 0x0022,
                  kFont = 0x0031, kFormat = 0x041E, kXF = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085,
                  kSST = 0x00FC, kExtSST = 0x00FF, kContinue = 0x003C, kColInfo = 0x007D, kDimensions = 0x0200,
                  kNumber = 0x0203, kLabelSST = 0x00FD, kBoolErr = 0x0205, kWindow2 = 0x023E;
constexpr int kMaxCorpo = 8224;  // the data of one record
constexpr int kLinhas = 65536, kColunas = 256, kMaxTexto = 32767;
constexpr int kXFPadrao = 15, kPrimeiroXF = 16, kPrimeiroFormato = 164;
constexpr quint16 kFonteNegrito = 5;  // font index 4 does not exist: the fifth font record is 5

// Little-endian bytes.
class Bytes {
public:
    Bytes& u8(unsigned v) { b_.append(char(v & 0xFF)); return *this; }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f64(double d) {
        quint64 x = 0;
        std::memcpy(&x, &d, sizeof x);
        return u32(quint32(x)).u32(quint32(x >> 32));
    }
    Bytes& zeros(int n) { b_.append(n, '\0'); return *this; }
    // Characters only: one byte each when every one fits (compressed), else UTF-16LE.
    Bytes& caracteres(const QString& t, int de, int n, bool largo) {
        for (int i = de; i < de + n; ++i) largo ? u16(t[i].unicode()) : u8(t[i].unicode());
        return *this;
    }
    Bytes& bytes(const QByteArray& b) { b_.append(b); return *this; }
    const QByteArray& dados() const { return b_; }
    int size() const { return int(b_.size()); }
    void clear() { b_.clear(); }
    void poe32(int pos, quint32 v) {
        for (int i = 0; i < 4; ++i) b_[pos + i] = char((v >> (8 * i)) & 0xFF);
    }

private:
    QByteArray b_;
};

bool precisaLargo(const QString& t) {
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

// A string with a one-byte (fonts, sheet names) or two-byte (formats) count.
void cadeia(Bytes& b, const QString& t, bool contaCurta) {
    const bool largo = precisaLargo(t);
    contaCurta ? b.u8(unsigned(t.size())) : b.u16(unsigned(t.size()));
    b.u8(largo ? 1 : 0).caracteres(t, 0, int(t.size()), largo);
}

class Fluxo {
public:
    void registro(quint16 tipo, const Bytes& corpo) {
        b_.u16(tipo).u16(unsigned(corpo.size())).bytes(corpo.dados());
    }
    int posicao() const { return b_.size(); }
    Bytes& bytes() { return b_; }

private:
    Bytes b_;
};

void bof(Fluxo& f, quint16 tipo) {
    // BIFF8; build and year as Excel 97 writes them; no history flags; lowest version BIFF8.
    f.registro(kBOF, Bytes().u16(0x0600).u16(tipo).u16(0x0DBB).u16(0x07CC).u32(0).u32(6));
}

void fonte(Fluxo& f, bool negrito) {
    Bytes b;
    b.u16(200).u16(negrito ? 1 : 0).u16(0x7FFF).u16(negrito ? 700 : 400).u16(0).u8(0).u8(2).u8(0).u8(0);  // 10 pt, Swiss family
    cadeia(b, QStringLiteral("Arial"), true);
    f.registro(kFont, b);
}

// A style XF (all attributes its own) or a cell XF of the Normal style with its font and format.
void xf(Fluxo& f, bool estilo, quint16 fonteIdx, quint16 formato) {
    Bytes b;
    b.u16(fonteIdx).u16(formato).u16(estilo ? 0xFFF5 : 0x0001);  // locked; a style: fStyle, no parent
    b.u8(0x20).u8(0).u8(0).u8(estilo ? 0x00 : 0xFC);             // general, bottom; cell: own attributes used
    b.u32(0).u32(0).u16(0x40 | (0x41 << 7));                     // no borders, no pattern, default colours
    f.registro(kXF, b);
}

// The shared strings in SST and CONTINUE records, with the ExtSST index of every bucket's first
// string. A string's header stays in one record; where its characters go on in the next, that
// record starts with the width of the rest; a character (or surrogate pair) is never cut.
void sst(Fluxo& f, const QStringList& textos, int referencias) {
    const int porGrupo = std::max(8, int((textos.size() + 127) / 128));
    Bytes indice;
    indice.u16(unsigned(porGrupo));
    Bytes corpo;
    corpo.u32(quint32(referencias)).u32(quint32(textos.size()));
    quint16 tipo = kSST;
    const auto fecha = [&] {
        f.registro(tipo, corpo);
        corpo.clear();
        tipo = kContinue;
    };
    for (int s = 0; s < textos.size(); ++s) {
        const QString& t = textos[s];
        const bool largo = precisaLargo(t);
        const int tam = largo ? 2 : 1;
        const int n = int(t.size());
        if (corpo.size() + 3 + (n > 0 ? tam * (largo && t[0].isHighSurrogate() ? 2 : 1) : 0) > kMaxCorpo) fecha();
        if (s % porGrupo == 0) indice.u32(quint32(f.posicao() + 4 + corpo.size())).u16(unsigned(4 + corpo.size())).u16(0);
        corpo.u16(unsigned(n)).u8(largo ? 1 : 0);
        for (int i = 0; i < n;) {
            int cabe = std::min((kMaxCorpo - corpo.size()) / tam, n - i);
            if (largo && cabe > 0 && cabe < n - i && t[i + cabe - 1].isHighSurrogate()) --cabe;
            if (cabe == 0) {
                fecha();
                corpo.u8(largo ? 1 : 0);
                continue;
            }
            corpo.caracteres(t, i, cabe, largo);
            i += cabe;
        }
    }
    fecha();
    f.registro(kExtSST, indice);
}

// ---- compound file: version 3, 512-byte sectors, one stream "Workbook" ----

constexpr quint32 kFimCadeia = 0xFFFFFFFE, kLivre = 0xFFFFFFFF, kSetorFAT = 0xFFFFFFFD, kSetorDIFAT = 0xFFFFFFFC;
constexpr int kSetor = 512, kPorSetor = kSetor / 4, kNoCabecalho = 109, kMinimo = 4096;

void entrada(Bytes& d, const QString& nome, int tipo, quint32 filho, quint32 inicio, quint32 tamanho) {
    const int antes = d.size();
    d.caracteres(nome, 0, int(nome.size()), true).zeros(64 - 2 * int(nome.size()));
    d.u16(nome.isEmpty() ? 0 : unsigned(2 * (nome.size() + 1))).u8(unsigned(tipo)).u8(nome.isEmpty() ? 0 : 1);
    d.u32(kLivre).u32(kLivre).u32(filho).zeros(16 + 4 + 16);  // no siblings; class, state, times
    d.u32(inicio).u32(tamanho).u32(0);
    Q_ASSERT(d.size() - antes == 128);
}

QByteArray arquivoComposto(QByteArray livro) {
    // A stream under the cut-off would belong in the mini stream: the workbook is padded past
    // its last EOF to the cut-off instead, as the spreadsheet programs read it.
    if (livro.size() < kMinimo) livro.append(kMinimo - livro.size(), '\0');
    const quint32 tamanho = quint32(livro.size());
    const int setoresLivro = int((livro.size() + kSetor - 1) / kSetor);
    livro.append(setoresLivro * kSetor - livro.size(), '\0');
    int fat = 0, difat = 0;
    for (;;) {
        const int total = setoresLivro + 1 + fat + difat;
        const int f = (total + kPorSetor - 1) / kPorSetor;
        const int d = f > kNoCabecalho ? (f - kNoCabecalho + kPorSetor - 2) / (kPorSetor - 1) : 0;
        if (f == fat && d == difat) break;
        fat = f;
        difat = d;
    }
    const quint32 diretorio = quint32(setoresLivro), primeiroFAT = diretorio + 1, primeiroDIFAT = primeiroFAT + quint32(fat);

    std::vector<quint32> tabela(std::size_t(fat) * kPorSetor, kLivre);
    for (int s = 0; s < setoresLivro; ++s) tabela[std::size_t(s)] = s + 1 < setoresLivro ? quint32(s + 1) : kFimCadeia;
    tabela[diretorio] = kFimCadeia;
    for (int s = 0; s < fat; ++s) tabela[primeiroFAT + quint32(s)] = kSetorFAT;
    for (int s = 0; s < difat; ++s) tabela[primeiroDIFAT + quint32(s)] = kSetorDIFAT;

    Bytes c;
    c.u32(0xE011CFD0).u32(0xE11AB1A1).zeros(16);  // signature, class
    c.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6).zeros(6);
    c.u32(0).u32(quint32(fat)).u32(diretorio).u32(0).u32(quint32(kMinimo));
    c.u32(kFimCadeia).u32(0);                                               // no mini FAT
    c.u32(difat ? primeiroDIFAT : kFimCadeia).u32(quint32(difat));
    for (int i = 0; i < kNoCabecalho; ++i) c.u32(i < fat ? primeiroFAT + quint32(i) : kLivre);
    c.bytes(livro);
    Bytes d;
    entrada(d, QStringLiteral("Root Entry"), 5, 1, kFimCadeia, 0);
    entrada(d, QStringLiteral("Workbook"), 2, kLivre, 0, tamanho);
    entrada(d, {}, 0, kLivre, 0, 0);
    entrada(d, {}, 0, kLivre, 0, 0);
    c.bytes(d.dados());
    for (quint32 v : tabela) c.u32(v);
    for (int s = 0; s < difat; ++s) {
        for (int i = 0; i < kPorSetor - 1; ++i) {
            const int n = kNoCabecalho + s * (kPorSetor - 1) + i;
            c.u32(n < fat ? primeiroFAT + quint32(n) : kLivre);
        }
        c.u32(s + 1 < difat ? primeiroDIFAT + quint32(s + 1) : kFimCadeia);
    }
    return c.dados();
}

void grava(const GradeExportavel& Grid, const QString& Arquivo, const QString& Planilha) {
    const int colunas = Grid.ColunaCount();
    const int linhas = Grid.LinhaCount();
    if (linhas + 1 > kLinhas || colunas > kColunas)
        throw core::Exception(QStringLiteral("O formato XLS comporta até 65.535 linhas e 256 colunas; exporte para XLSX."));

    // The cell formats: a font and a number format each, after the 16 fixed XFs.
    struct Estilo {
        quint16 fonte;
        QString formato;
    };
    QList<Estilo> estilos;
    QStringList formatos;
    const auto estilo = [&](quint16 fonteIdx, const QString& formato) -> quint16 {
        if (fonteIdx == 0 && formato.isEmpty()) return kXFPadrao;
        for (int i = 0; i < estilos.size(); ++i)
            if (estilos[i].fonte == fonteIdx && estilos[i].formato == formato) return quint16(kPrimeiroXF + i);
        if (!formato.isEmpty() && !formatos.contains(formato)) formatos << formato;
        estilos.push_back({fonteIdx, formato});
        return quint16(kPrimeiroXF + estilos.size() - 1);
    };
    QStringList textos;
    QHash<QString, int> posicaoTexto;
    int referencias = 0;
    const auto indiceTexto = [&](const QString& t) -> quint32 {
        if (t.size() > kMaxTexto) falhou(Arquivo, QStringLiteral("texto com mais de 32.767 caracteres."));
        ++referencias;
        auto i = posicaoTexto.constFind(t);
        if (i != posicaoTexto.constEnd()) return quint32(*i);
        posicaoTexto.insert(t, int(textos.size()));
        textos << t;
        return quint32(textos.size() - 1);
    };

    std::vector<QString> formatoNumero, formatoData;
    for (int c = 0; c < colunas; ++c) {
        formatoNumero.push_back(FormatoPlanilha(Grid.FormatoColuna(c), false));
        formatoData.push_back(FormatoPlanilha(Grid.FormatoColuna(c), true));
    }
    Larguras larguras(colunas);
    Fluxo celulas;
    const quint16 titulo = estilo(kFonteNegrito, {});
    for (int c = 0; c < colunas; ++c) {
        const QString t = Grid.TituloColuna(c);
        larguras.mede(c, t);
        celulas.registro(kLabelSST, Bytes().u16(0).u16(unsigned(c)).u16(titulo).u32(indiceTexto(t)));
    }
    for (int l = 0; l < linhas; ++l) {
        const unsigned linha = unsigned(l + 1);
        for (int c = 0; c < colunas; ++c) {
            const core::Variant v = Grid.Valor(l, c);
            const QString texto = Grid.Texto(l, c);
            larguras.mede(c, texto);
            if (core::VarIsNull(v) && texto.isEmpty()) continue;
            Bytes b;
            b.u16(linha).u16(unsigned(c));
            if (v.typeId() == QMetaType::Bool) {
                celulas.registro(kBoolErr, b.u16(kXFPadrao).u8(v.toBool() ? 1 : 0).u8(0));
            } else if (core::VarIsDate(v)) {
                const core::TDateTime d = core::VarToDateTime(v);
                lxw_datetime dt = dataHora(d);
                const QString& f = formatoData[std::size_t(c)];
                const QString formato = !f.isEmpty() ? f
                                        : temHora(d) ? QStringLiteral("dd/mm/yyyy hh:mm:ss")
                                                     : QStringLiteral("dd/mm/yyyy");
                celulas.registro(kNumber, b.u16(estilo(0, formato)).f64(lxw_datetime_to_excel_datetime(&dt)));
            } else if (core::VarIsNumeric(v)) {
                celulas.registro(kNumber, b.u16(estilo(0, formatoNumero[std::size_t(c)])).f64(v.toDouble()));
            } else {
                celulas.registro(kLabelSST, b.u16(kXFPadrao).u32(indiceTexto(texto)));
            }
        }
    }

    Fluxo livro;
    bof(livro, 0x0005);
    livro.registro(kCodePage, Bytes().u16(1200));
    livro.registro(kWindow1, Bytes().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(600));
    livro.registro(kDate1904, Bytes().u16(0));
    for (int i = 0; i < 4; ++i) fonte(livro, false);
    fonte(livro, true);
    for (int i = 0; i < formatos.size(); ++i) {
        Bytes b;
        b.u16(unsigned(kPrimeiroFormato + i));
        cadeia(b, formatos[i], false);
        livro.registro(kFormat, b);
    }
    for (int i = 0; i < kXFPadrao; ++i) xf(livro, true, 0, 0);
    xf(livro, false, 0, 0);
    for (const Estilo& e : estilos)
        xf(livro, false, e.fonte, e.formato.isEmpty() ? 0 : quint16(kPrimeiroFormato + formatos.indexOf(e.formato)));
    livro.registro(kStyle, Bytes().u16(0x8000).u8(0).u8(0xFF));  // Normal, on XF 0
    const int posicaoFolha = livro.posicao() + 4;
    {
        QString nome = Planilha.isEmpty() ? QStringLiteral("Sheet1") : Planilha.left(31);
        Bytes b;
        b.u32(0).u8(0).u8(0);
        cadeia(b, nome, true);
        livro.registro(kBoundSheet, b);
    }
    sst(livro, textos, referencias);
    livro.registro(kEOF, Bytes());
    livro.bytes().poe32(posicaoFolha, quint32(livro.posicao()));

    bof(livro, 0x0010);
    for (int c = 0; c < colunas; ++c) {
        // In 1/256 of a character, with the cell's padding as the XLSX writer adds it.
        const unsigned largura = unsigned((larguras[c] * 7 + 5) * 256 / 7);
        livro.registro(kColInfo, Bytes().u16(unsigned(c)).u16(unsigned(c)).u16(largura).u16(kXFPadrao).u16(0).u16(0));
    }
    livro.registro(kDimensions,
                   Bytes().u32(0).u32(colunas > 0 ? quint32(linhas + 1) : 0).u16(0).u16(unsigned(colunas)).u16(0));
    livro.bytes().bytes(celulas.bytes().dados());
    livro.registro(kWindow2, Bytes().u16(0x06B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u16(0).u16(0));
    livro.registro(kEOF, Bytes());

    QSaveFile arquivo(Arquivo);
    if (!arquivo.open(QIODevice::WriteOnly)) falhou(Arquivo, arquivo.errorString());
    const QByteArray conteudo = arquivoComposto(livro.bytes().dados());
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) falhou(Arquivo, arquivo.errorString());
}

}  // namespace biff

}  // namespace

void GravaPlanilhaXLS(const GradeExportavel& Grid, const QString& Arquivo, const QString& Planilha) {
    biff::grava(Grid, Arquivo, Planilha);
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
void exporta(const std::function<void(const QString& arquivo, bool xls)>& grava) {
    const QString arquivo = EscolheArquivoExportacao();
    if (arquivo.isEmpty()) return;
    const QString extensao = QFileInfo(arquivo).suffix().toUpper();
    if (extensao != QLatin1String("XLSX") && extensao != QLatin1String("XLS"))
        throw core::Exception(QStringLiteral("Extensão de arquivo não suportada!"));
    grava(arquivo, extensao == QLatin1String("XLS"));
    ui::MessageDlg(QStringLiteral("Exportação do grid concluída."), ui::mtInformation, ui::mbOK);
}

}  // namespace

void ExportaGridExcel(const GradeExportavel& Grid) {
    exporta([&](const QString& arquivo, bool xls) {
        xls ? GravaPlanilhaXLS(Grid, arquivo) : GravaPlanilhaXLSX(Grid, arquivo);
    });
}

void ExportaGridExcel(ui::DBGrid& Grid) {
    exporta([&](const QString& arquivo, bool xls) {
        ui::HourGlass ampulheta;
        const GradeDeDBGrid grade(Grid);
        xls ? GravaPlanilhaXLS(grade, arquivo) : GravaPlanilhaXLSX(grade, arquivo);
    });
}
