// The customer's shipping file in the text forms of its stored layout: "F" fixed-width fields,
// "P" separated by ";", "I" by "|", "T" by ",". Each field takes its format text by its position
// in the layout; the file appears whole under its name or not at all.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_Mascaras.h"

#include "platform/core/Exceptions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/FieldFormat.h"

#include <QSaveFile>
#include <QTextStream>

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
};

std::vector<CampoLayout> camposLayout(double id_layout) {
    auto q = edoc::consulta("Q_LocalizaFormatoCampo",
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

// A day typed as dd/mm/yyyy (the short date form), nothing more.
bool dataCurta(const QString& t, core::TDateTime& dia) {
    if (t.size() < 6 || t.size() > 10 || t.count(QLatin1Char('/')) != 2) return false;
    return core::TryStrToDate(t, dia);
}

class Escritor {
public:
    Escritor(const QString& formato, std::vector<CampoLayout> campos) : letra_(formato), campos_(std::move(campos)) {
        if (letra_ == QLatin1String("P")) sep_ = QStringLiteral(";");
        else if (letra_ == QLatin1String("I")) sep_ = QStringLiteral("|");
        else if (letra_ == QLatin1String("T")) sep_ = QStringLiteral(",");
    }

    // The pieces of the current row's column `i` (from 0), separator included.
    QString peca(const db::Field& f, int i) {
        const CampoLayout& c = campo(i);
        atual_ = i;
        if (c.formato.size() > 4000) invalido(i, c);
        const bool primeira = i == 0;
        if (letra_ == QLatin1String("F")) {
            if (c.formato.isEmpty()) invalido(i, c);
            return limpo(numerico(f) ? numeroBranco(f, i, c) : dataOuMascara(cadeiaFixa(f, i, c), i, c), false);
        }
        QString v;
        if (numerico(f)) {
            v = numeroBranco(f, i, c);
            if (letra_ == QLatin1String("T") && !primeira) v = numero(f.IsNull() ? core::Variant(0) : f.Value(), i, c).replace(QLatin1Char(','), QLatin1Char('.'));
        } else if (letra_ == QLatin1String("T")) {
            v = cadeiaSeparada(f, i, c);
            if (!primeira) {
                core::TDateTime dia;
                if (dataCurta(v, dia)) v = formataData(dia, i, c);
                v.replace(QLatin1Char(','), QLatin1Char('.'));
            }
        } else {
            v = dataOuMascara(primeira ? cadeiaFixa(f, i, c) : cadeiaSeparada(f, i, c), i, c);
        }
        return primeira ? limpo(v, true).trimmed() : (sep_ + limpo(v, true)).trimmed();
    }

    bool conhecido() const { return letra_ == QLatin1String("F") || !sep_.isEmpty(); }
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
    QString limpo(QString v, bool separado) const {
        v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (separado && sep_ != QLatin1String(",")) v.replace(sep_, QStringLiteral(" "));
        return v;
    }
    static QString numero(const core::Variant& v, int i, const CampoLayout& c) {
        exige(i, c);
        return c.numero.formata(v);
    }
    QString horario(const db::Field& f, int i, const CampoLayout& c) const {
        exige(i, c);
        return c.horario.formata(f.AsString(), agora_);
    }
    // A null number counts as 0, but under a mask of 9s it is a single blank.
    static QString numeroBranco(const db::Field& f, int i, const CampoLayout& c) {
        if (f.IsNull() && c.formato.startsWith(QLatin1Char('9'))) return QStringLiteral(" ");
        return numero(f.IsNull() ? core::Variant(0) : f.Value(), i, c);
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
        const bool virgula = sep_ == QLatin1String(",");
        if (c.textoFixo) return virgula ? exige(i, c) : QString(exige(i, c)).replace(sep_, QStringLiteral(" "));
        if (virgula && c.zeros) return c.formato;
        if (c.hora) return horario(f, i, c);
        if (c.zeros) return c.formato;
        return f.AsString().replace(QLatin1Char(','), QLatin1Char('.'));
    }
    static QString dataOuMascara(const QString& t, int i, const CampoLayout& c) {
        core::TDateTime dia;
        if (dataCurta(t, dia)) return formataData(dia, i, c);
        if (c.mascara) return db::fieldformat::applyMask(c.edicao, t);
        return t;
    }

    QString letra_, sep_;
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
        try {
            for (; !Dados.Eof(); Dados.Next()) {
                for (int i = 0; i < colunas; ++i) texto << escritor.peca(Dados.Fields(i), i);
                texto << "\r\n";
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
