// The customer's shipping file in the text forms of its stored layout: "F" fixed-width fields,
// "P" separated by ";", "I" by "|", "T" by ",". Each field takes its format text by its position
// in the layout; the file appears whole under its name or not at all.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_Mascaras.h"

#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/FieldFormat.h"

#include <QHash>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// What the writer knows of one position of the layout: its format text and its catalogue name,
// and that text read once as a number, time and edit mask.
struct CampoLayout {
    QString formato, nome;
    bool textoFixo = false, zeros = false, data = false, hora = false, mascara = false;
    edoc::MascaraNumero numero{QString()};
    edoc::MascaraDataHora horario{QString()};
    db::fieldformat::EditMask edicao;
    // Days and times as written, by their text: a file repeats a few of them over many rows.
    mutable QHash<QString, QString> datas, horas;
};

constexpr qsizetype kLembrados = 4096;  // texts each field keeps formatted

std::vector<CampoLayout> camposLayout(double id_layout) {
    auto q = consultas::Nova("Q_LocalizaFormatoCampo",
                            {QStringLiteral("SELECT c.formato, COALESCE(d.descricao, c.campo) descricao"),
                             QStringLiteral("  FROM palun_ven.layout_exp_rec_campos c"),
                             QStringLiteral("  LEFT JOIN palun_ven.v_exp_expedicao_campos_disp d ON d.campo = c.campo"),
                             QStringLiteral(" WHERE c.id_layout_arquivo_exp_rec = :ID_LAYOUT ORDER BY c.ordem, c.id_layout_exp_rec_campos")});
    q->ParamByName(QStringLiteral("ID_LAYOUT")).setAsFloat(id_layout);
    q->Open();
    std::vector<CampoLayout> campos;
    for (q->First(); !q->Eof(); q->Next()) {
        CampoLayout c;
        c.formato = q->Fields(0).AsString();
        c.nome = q->Fields(1).AsString();
        c.textoFixo = c.nome.left(10) == QLatin1String("Texto Fixo");
        c.zeros = c.nome.left(5) == QLatin1String("Zeros");
        c.data = c.nome.left(4) == QLatin1String("Data");
        c.hora = c.nome.toUpper().contains(QLatin1String("HORA"));
        c.numero = edoc::MascaraNumero(c.formato);
        c.horario = edoc::MascaraDataHora(c.formato);
        c.mascara = !c.textoFixo && c.formato.contains(QLatin1Char('9'));
        if (c.mascara) {
            c.edicao = db::fieldformat::EditMask::parse(c.formato);
            c.edicao.blank = QLatin1Char(' ');
        }
        campos.push_back(std::move(c));
    }
    return campos;
}

bool numerico(const db::Field& f) { return f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Integer; }

// A day typed as dd/mm/yyyy (the short date form) has this shape.
bool formaDataCurta(const QString& t) { return t.size() >= 6 && t.size() <= 10 && t.count(QLatin1Char('/')) == 2; }


// Appends `v` without the blanks at its ends (only at its right when `direita`).
void acrescentaAparado(QString& linha, const QString& v, bool direita) {
    qsizetype inicio = 0, fim = v.size();
    if (!direita)
        while (inicio < fim && v[inicio].isSpace()) ++inicio;
    while (fim > inicio && v[fim - 1].isSpace()) --fim;
    linha.append(v.constData() + inicio, fim - inicio);
}

class Escritor {
public:
    Escritor(const QString& formato, std::vector<CampoLayout> campos) : campos_(std::move(campos)) {
        if (formato == QLatin1String("F")) fixo_ = true;
        else if (formato == QLatin1String("P")) sep_ = QLatin1Char(';');
        else if (formato == QLatin1String("I")) sep_ = QLatin1Char('|');
        else if (formato == QLatin1String("T")) sep_ = QLatin1Char(','), virgula_ = true;
    }

    // Appends the current row's column `i` (from 0) to the line, separator included.
    void peca(QString& linha, const db::Field& f, int i) {
        const CampoLayout& c = campo(i);
        atual_ = i;
        if (c.formato.size() > 4000) invalido(i, c);
        const bool primeira = i == 0;
        if (fixo_) {
            if (c.formato.isEmpty()) invalido(i, c);
            QString v = numerico(f) ? numeroBranco(f, i, c) : dataOuMascara(cadeiaFixa(f, i, c), i, c);
            limpa(v, false);
            linha += v;
            return;
        }
        if (numerico(f) && !virgula_ && !f.IsNull()) {
            // Straight into the line, cleaned and trimmed there as any other value.
            exige(i, c);
            const qsizetype antes = linha.size();
            if (!primeira) linha += sep_;
            const qsizetype valor = linha.size();
            if (!c.numero.acrescentaNumero(linha, f.AsFloat())) {
                linha.truncate(antes);
                c.numero.naoCabe(f.Value());
            }
            limpaTrecho(linha, valor, primeira);
            return;
        }
        QString v;
        if (numerico(f)) {
            if (virgula_ && !primeira) v = numero(f.IsNull() ? core::Variant(0) : f.Value(), i, c).replace(QLatin1Char(','), QLatin1Char('.'));
            else v = numeroBranco(f, i, c);
        } else if (virgula_) {
            v = cadeiaSeparada(f, i, c);
            if (!primeira) {
                comoData(v, i, c, v);
                v.replace(QLatin1Char(','), QLatin1Char('.'));
            }
        } else {
            v = dataOuMascara(primeira ? cadeiaFixa(f, i, c) : cadeiaSeparada(f, i, c), i, c);
        }
        limpa(v, true);
        if (!primeira) linha += sep_;
        acrescentaAparado(linha, v, !primeira);
    }

    bool conhecido() const { return fixo_ || !sep_.isNull(); }
    // The position and name of the field being written, "" before the first.
    QString campoAtual() const { return atual_ < 0 ? QString() : QString::number(atual_ + 1) + QStringLiteral(" - ") + campo(atual_).nome; }

private:
    const CampoLayout& campo(int i) const {
        static const CampoLayout vazio;
        return size_t(i) < campos_.size() ? campos_[size_t(i)] : vazio;
    }
    [[noreturn]] static void invalido(int i, const CampoLayout& c) {
        throw core::Exception(QStringLiteral("Formato inválido no campo ") + QString::number(i + 1) + QStringLiteral(" (") + c.nome +
                              QStringLiteral(")"));
    }
    static const QString& exige(int i, const CampoLayout& c) {
        if (c.formato.isEmpty()) invalido(i, c);
        return c.formato;
    }
    // Line breaks never reach the file; in a separated file neither does the separator (the comma
    // of "," files is already a point).
    void limpa(QString& v, bool separado) const {
        const QChar sep = separado && !virgula_ ? sep_ : QLatin1Char('\n');
        auto troca = [sep](QChar ch) { return ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == sep; };
        const QChar* inicio = v.constData();
        const QChar* achado = std::find_if(inicio, inicio + v.size(), troca);
        if (achado == inicio + v.size()) return;
        for (qsizetype k = achado - inicio; k < v.size(); ++k)
            if (troca(v[k])) v[k] = QLatin1Char(' ');
    }
    // limpa and the trimming of a value already appended to the line from `de`.
    void limpaTrecho(QString& linha, qsizetype de, bool esquerda) const {
        const QChar sep = virgula_ ? QLatin1Char('\n') : sep_;
        for (qsizetype k = de; k < linha.size(); ++k)
            if (linha[k] == QLatin1Char('\r') || linha[k] == QLatin1Char('\n') || linha[k] == sep) linha[k] = QLatin1Char(' ');
        qsizetype fim = linha.size(), inicio = de;
        while (fim > inicio && linha[fim - 1].isSpace()) --fim;
        if (esquerda)
            while (inicio < fim && linha[inicio].isSpace()) ++inicio;
        if (inicio > de) linha.remove(de, inicio - de), fim -= inicio - de;
        linha.truncate(fim);
    }
    static QString numero(const core::Variant& v, int i, const CampoLayout& c) {
        exige(i, c);
        return c.numero.formata(v);
    }
    QString horario(const db::Field& f, int i, const CampoLayout& c) const {
        exige(i, c);
        const QString texto = f.AsString();
        if (auto achado = c.horas.constFind(texto); achado != c.horas.cend()) return *achado;
        QString saida = c.horario.formata(texto, agora_);
        if (c.horas.size() < kLembrados) c.horas.insert(texto, saida);
        return saida;
    }
    // The short date `t` through the field's format; false when `t` is not one.
    static bool comoData(const QString t, int i, const CampoLayout& c, QString& saida) {
        if (!formaDataCurta(t)) return false;
        if (auto achado = c.datas.constFind(t); achado != c.datas.cend()) {
            saida = *achado;
            return true;
        }
        core::TDateTime dia;
        if (!core::TryStrToDate(t, dia)) return false;
        saida = formataData(dia, i, c);
        if (c.datas.size() < kLembrados) c.datas.insert(t, saida);
        return true;
    }
    // A null number counts as 0, but under a mask of 9s it is a single blank.
    static QString numeroBranco(const db::Field& f, int i, const CampoLayout& c) {
        if (f.IsNull()) return c.formato.startsWith(QLatin1Char('9')) ? QStringLiteral(" ") : numero(core::Variant(0), i, c);
        exige(i, c);
        if (std::optional<QString> texto = c.numero.formataNumero(f.AsFloat())) return *std::move(texto);
        c.numero.naoCabe(f.Value());
    }
    static QString formataData(core::TDateTime dia, int i, const CampoLayout& c) { return core::FormatDateTime(exige(i, c), dia); }
    QString cadeiaFixa(const db::Field& f, int i, const CampoLayout& c) const {
        if (c.textoFixo) return exige(i, c);
        if (c.data) return f.AsString();
        if (c.hora) return horario(f, i, c);
        if (!c.formato.startsWith(QLatin1Char('0')) && !c.formato.startsWith(QLatin1Char('9'))) return TF_eDoc::completarTexto(exige(i, c), f.Value());
        return numero(f.IsNull() ? core::Variant(0) : f.Value(), i, c);
    }
    QString cadeiaSeparada(const db::Field& f, int i, const CampoLayout& c) const {
        if (c.textoFixo) return virgula_ ? exige(i, c) : QString(exige(i, c)).replace(sep_, QLatin1Char(' '));
        if (virgula_ && c.zeros) return c.formato;
        if (c.hora) return horario(f, i, c);
        if (c.zeros) return c.formato;
        return f.AsString().replace(QLatin1Char(','), QLatin1Char('.'));
    }
    static QString dataOuMascara(const QString& t, int i, const CampoLayout& c) {
        if (QString dia; comoData(t, i, c, dia)) return dia;
        if (c.mascara) return db::fieldformat::applyMask(c.edicao, t);
        return t;
    }

    bool fixo_ = false, virgula_ = false;
    QChar sep_;
    std::vector<CampoLayout> campos_;
    int atual_ = -1;
    const core::TDateTime agora_ = core::Now();
};

}  // namespace

void TF_eDoc::gerarArquivoLayout(db::DataSet& Dados, const QString& Formato, double IdLayout, const QString& Arquivo) {
    vCampoArquivoLayout.clear();
    Escritor escritor(Formato, camposLayout(IdLayout));
    // Written beside the file and put in its place only when every row is in it.
    QSaveFile saida(Arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        throw core::Exception(QStringLiteral("Não foi possível criar o arquivo ") + Arquivo + QStringLiteral(": ") + saida.errorString());
    if (escritor.conhecido()) {
        QTextStream texto(&saida);
        texto.setEncoding(QStringConverter::Utf8);
        const int colunas = Dados.FieldCount();
        QString linha;
        linha.reserve(512);
        try {
            for (; !Dados.Eof(); Dados.Next()) {
                linha.resize(0);  // keeps its room for the next row
                for (int i = 0; i < colunas; ++i) escritor.peca(linha, Dados.Fields(i), i);
                linha += QLatin1String("\r\n");
                texto << linha;
            }
        } catch (...) {
            vCampoArquivoLayout = escritor.campoAtual();
            throw;
        }
        texto.flush();
        if (texto.status() != QTextStream::Ok)
            throw core::Exception(QStringLiteral("Falha ao gravar o arquivo ") + Arquivo + QStringLiteral("."));
    }
    if (!saida.commit()) throw core::Exception(QStringLiteral("Falha ao gravar o arquivo ") + Arquivo + QStringLiteral(": ") + saida.errorString());
}
