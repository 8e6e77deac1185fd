// Customers' shipping files: after a loading list's notes are sent, each customer that asks for it
// gets, per invoice, a file of the boxes shipped in the layout stored for it (JSON or CSV here),
// queued as a notification to its billing addresses; and the masks the layout writers use.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_Mascaras.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/U_FilaNotificacoes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/PrivateFiles.h"
#include "platform/db/Field.h"
#include "platform/db/OracleDate.h"
#include "platform/db/OracleNumber.h"
#include "platform/db/OracleText.h"
#include "platform/net/Json.h"
#include "platform/ui/StdControls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextDocument>

#include <cmath>

namespace {

const QString kBase = QStringLiteral("Data_Base");

// A field of the layout: the view's column, its title and its mask (or fixed text), the mask
// read once as a number and a time.
struct Campo {
    // The kind of a field is read from its title: exactly "Texto Fixo" as the first ten
    // characters, exactly "Data" at the start, or "HORA" anywhere in any case. More than one can
    // hold: "Data e Hora" is both a date and a time, and valorCsv settles it by the order of its
    // tests.
    Campo(QString coluna, QString titulo, QString formato)
        : coluna(std::move(coluna)), titulo(std::move(titulo)), formato(std::move(formato)), numero(this->formato), horario(this->formato),
          textoFixo_(this->titulo.left(10) == QLatin1String("Texto Fixo")), data_(this->titulo.startsWith(QLatin1String("Data"))),
          hora_(this->titulo.toUpper().contains(QLatin1String("HORA"))) {}
    // These must stay declared before the masks and the flags. Members are built in declaration
    // order, and the later ones read this->formato and this->titulo because the constructor's
    // parameters have been moved from by then.
    QString coluna, titulo, formato;
    edoc::MascaraNumero numero;
    edoc::MascaraDataHora horario;
    bool textoFixo() const { return textoFixo_; }
    bool data() const { return data_; }
    bool hora() const { return hora_; }

private:
    bool textoFixo_, data_, hora_;
};

// A field that failed, by its position in the layout.
struct ErroCampo : core::Exception {
    // The position counts from 1, as the log shows it; porCampo adds the 1 to its index.
    ErroCampo(int posicao, const QString& titulo, const QString& texto)
        : core::Exception(texto), posicao(posicao), titulo(titulo) {}
    int posicao;
    QString titulo;
};

// Judged by the column's type and not by its value, so a null in a number column still counts as a
// number.
bool ehNumero(const db::Field& f) { return f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Integer; }

// A text in the system's date form, as a date.
bool leData(const QString& texto, core::TDateTime& data) {
    // The shape is tested before the conversion, so a bare number or a text such as "2024-03-05"
    // is never taken for a date, while "5/3/24 8:15" goes on to be converted. When the shape
    // fails, `data` is left untouched.
    static const QRegularExpression forma(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{2,4}( \\d{1,2}:\\d{2}(:\\d{2})?)?$"));
    return forma.match(texto.trimmed()).hasMatch() && core::TryStrToDateTime(texto.trimmed(), data);
}

// The value through an edit mask: the mask's digit and letter places take the value's characters
// in turn (a blank for each missing one), its other characters are written as they are.
QString mascaraEdicao(const QString& mascara, const QString& valor) {
    // With the mask "99/99", "1234" gives "12/34", "123" gives "12/3" and a blank, and "12345"
    // loses its last digit because the output is never longer than the mask.
    QString saida;
    int i = 0;
    for (QChar m : mascara) {
        if (m == QLatin1Char('9') || m == QLatin1Char('0') || m == QLatin1Char('#') || m == QLatin1Char('A') || m == QLatin1Char('a') ||
            m == QLatin1Char('L') || m == QLatin1Char('l') || m == QLatin1Char('C') || m == QLatin1Char('c')) {
            saida += i < valor.size() ? valor.at(i++) : QLatin1Char(' ');
        } else {
            saida += m;
            // A value that already carries the separator gives it up here, so "12/34" through
            // "99/99" stays "12/34" and the slash doesn't take a digit's place.
            if (i < valor.size() && valor.at(i) == m) ++i;
        }
    }
    return saida;
}

// The extension also picks the writer in enviarArquivoLayoutExpedicao: ".txt" goes to
// gerarArquivoLayout, the other two are built here. An empty result means an unknown letter, and
// no file is made.
QString extensao(const QString& letra) {
    if (letra == QLatin1String("J")) return QStringLiteral(".json");
    if (letra == QLatin1String("E")) return QStringLiteral(".csv");
    if (letra == QLatin1String("T") || letra == QLatin1String("P") || letra == QLatin1String("F") || letra == QLatin1String("I"))
        return QStringLiteral(".txt");
    return {};
}

// The file is removed when the mailing is over, whatever happened.
struct Remove {
    QString arquivo;
    ~Remove() {
        if (!arquivo.isEmpty()) QFile::remove(arquivo);
    }
};

// The value of field `i` as the CSV writes it; a time's missing parts from `agora`.
QString valorCsv(const db::Field& f, const Campo& c, core::TDateTime agora) {
    // The first test that holds decides, so the order matters: the column's type comes before
    // anything the title says, then fixed text, date, time, a text column with a numeric mask, and
    // last a plain text.
    QString v;
    if (ehNumero(f)) {
        // A null number counts as 0, but for a mask of 9s, which leaves it blank.
        v = f.IsNull() && c.formato.startsWith(QLatin1Char('9')) ? QStringLiteral(" ") : c.numero.formata(f.IsNull() ? core::Variant(0) : f.Value());
    } else if (c.textoFixo()) {
        v = c.formato;
    } else if (c.data()) {
        // A date goes out as the field's own text. Its mask is not applied here, and the second
        // pass below leaves dates out too.
        v = f.AsString();
    } else if (c.hora()) {
        v = c.horario.formata(f.AsString(), agora);
    } else if (c.formato.startsWith(QLatin1Char('0')) || c.formato.startsWith(QLatin1Char('9'))) {
        // A text column whose mask starts with 0 or 9 is written as a number: a string value is
        // parsed by MascaraNumero::formata, and a null counts as 0.
        v = c.numero.formata(f.IsNull() ? core::Variant(0) : f.Value());
    } else {
        // Only the length of the mask counts here. The blanks added on the right are dropped again
        // by the trim at the end.
        v = TF_eDoc::completarTexto(c.formato, f.Value());
    }
    // A second pass over the text made above. If it reads as a date it is rewritten with the mask;
    // otherwise a mask holding a 9 is used as an edit mask, so "123456" with "(99)9999" becomes
    // "(12)3456". Fixed text is kept out of the edit mask, or its own 9s would be read as digit
    // places.
    if (!c.data() && !ehNumero(f)) {
        core::TDateTime dia;
        if (leData(v, dia))
            v = core::FormatDateTime(c.formato, dia);
        else if (c.formato.contains(QLatin1Char('9')) && !c.textoFixo())
            v = mascaraEdicao(c.formato, v.trimmed());
    }
    return v.trimmed();
}

// Runs `valor` and turns a failure into an ErroCampo that carries the field's position and title,
// which the caller needs to tell the user which field to correct. EAbort is caught first and
// passes on unchanged, so an abort isn't reported as a bad field.
template <typename F>
auto porCampo(int i, const Campo& c, F&& valor) {
    try {
        return valor();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw ErroCampo(i + 1, c.titulo, QString::fromUtf8(e.what()));
    }
}

// Field `i` of the row is matched to campos[i] by position alone, so the query must select its
// columns in the order of the list. The titles form the first line, and each line ends with CR LF.
QByteArray arquivoCsv(db::DataSet& dados, const QList<Campo>& campos) {
    QStringList titulos;
    for (const Campo& c : campos) titulos << c.titulo;
    QString texto = titulos.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    QStringList linha;
    // Taken once for the whole file, so every row fills a time's missing parts from the same
    // moment.
    const core::TDateTime agora = core::Now();
    for (dados.First(); !dados.Eof(); dados.Next()) {
        linha.clear();
        for (int i = 0; i < campos.size(); ++i)
            linha << porCampo(i, campos[i], [&] { return valorCsv(dados.Fields(i), campos[i], agora); });
        texto += linha.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return texto.toUtf8();
}

// Gives an array with one object per row, keyed by the titles. As in arquivoCsv, the row's columns
// must follow the order of `campos`.
QByteArray arquivoJson(db::DataSet& dados, const QList<Campo>& campos) {
    net::Json lista = net::Json::array();
    for (dados.First(); !dados.Eof(); dados.Next()) {
        net::Json objeto = net::Json::object();
        for (int i = 0; i < campos.size(); ++i) {
            const Campo& c = campos[i];
            const db::Field& f = dados.Fields(i);
            objeto[net::utf8(c.titulo)] = porCampo(i, c, [&]() -> net::Json {
                if (ehNumero(f)) {
                    // A null number stays null here, while the CSV writes it as 0 or blank. Number
                    // masks play no part in the JSON.
                    if (f.IsNull()) return net::Json(nullptr);
                    const double v = f.AsFloat();
                    // A whole number is written as an integer, 12 rather than 12.0, and 12.5 stays
                    // as it is. The bound is just under 2^53, up to which a double holds every
                    // integer exactly, and it keeps the cast to qint64 in range.
                    if (std::abs(v) < 9.0e15 && v == std::trunc(v)) return net::Json(qint64(v));
                    return net::Json(v);
                }
                QString v = c.textoFixo() ? c.formato : f.AsString();
                core::TDateTime dia;
                // The mask is used only when the text reads as a date; other texts go out
                // unchanged, with no padding or edit mask. Fixed text is its mask, so it is not
                // tested.
                if (!c.textoFixo() && leData(v, dia)) v = core::FormatDateTime(c.formato, dia);
                return net::Json(net::utf8(v));
            });
        }
        lista.push_back(std::move(objeto));
    }
    return net::dump(lista);
}

}  // namespace

// ---- masks ----

QString TF_eDoc::formatarData(const QString& texto, const QString& mascara) { return formatarData(texto, mascara, core::Now()); }

// Reads the mask again at each call. A loop over many rows should keep a MascaraDataHora, as Campo
// does, and pass one `agora` throughout.
QString TF_eDoc::formatarData(const QString& texto, const QString& mascara, core::TDateTime agora) {
    return edoc::MascaraDataHora(mascara).formata(texto, agora);
}

QString TF_eDoc::formatarNumero(const QString& mascara, const core::Variant& valor) { return edoc::MascaraNumero(mascara).formata(valor); }

// The mask is copied first because replace changes the string in place.
edoc::MascaraDataHora::MascaraDataHora(const QString& mascara) : oracle_(QString(mascara).replace(QLatin1Char(','), QLatin1Char('.'))) {}

QString edoc::MascaraDataHora::formata(const QString& texto, core::TDateTime agora) const {
    static const db::oracle::DateMask entrada(QStringLiteral("DD/MM/YYYY HH24:MI:SS"));
    const double dia = entrada.parse(texto.trimmed(), agora);
    // Built at the first use and then kept. Campo makes a time mask and a number mask out of every
    // format, so reading it only on demand keeps a number's format from being read as a date mask.
    if (!formato_) formato_.emplace(oracle_);
    return formato_->format(dia);
}

// Any FM in the mask is taken out and one is put in front, so it isn't doubled. The decimal comma
// becomes a point for the Oracle format and virgula_ remembers to turn it back: "990,00" is kept
// as "FM990.00" with virgula_ true.
edoc::MascaraNumero::MascaraNumero(const QString& mascara) : mascara_(mascara) {
    QString m = mascara;
    m.remove(QStringLiteral("FM"), Qt::CaseInsensitive);
    virgula_ = m.contains(QLatin1Char(','));
    oracle_ = QStringLiteral("FM") + m.replace(QLatin1Char(','), QLatin1Char('.'));
}

// A null gives an empty text, so callers that want a zero must pass 0 themselves, as valorCsv
// does. A string is parsed as a number first, and a value too large for the mask ends in the
// exception of naoCabe.
QString edoc::MascaraNumero::formata(const core::Variant& valor) const {
    if (core::VarIsNull(valor)) return {};
    const double numero = valor.typeId() == QMetaType::QString ? db::oracle::parseNumber(valor.toString()) : valor.toDouble();
    if (std::optional<QString> texto = formataNumero(numero)) return *std::move(texto);
    naoCabe(valor);
}

// For callers that handle a misfit themselves: nullopt instead of the exception that formata
// throws.
std::optional<QString> edoc::MascaraNumero::formataNumero(double numero) const {
    QString texto;
    if (!acrescentaNumero(texto, numero)) return std::nullopt;
    return texto;
}

bool edoc::MascaraNumero::acrescentaNumero(QString& texto, double numero) const {
    if (!formato_) formato_.emplace(oracle_);
    const qsizetype inicio = texto.size();
    formato_->appendTo(texto, numero);
    // Without its blanks at either end.
    qsizetype de = inicio, ate = texto.size();
    while (de < ate && texto[de].isSpace()) ++de;
    while (ate > de && texto[ate - 1].isSpace()) --ate;
    // The end is cut before the start is removed; the other way round, the removal would shift the
    // text and `ate` would point past the right place.
    texto.truncate(ate);
    if (de > inicio) texto.remove(inicio, de - inicio);
    const QStringView valor = QStringView(texto).mid(inicio);
    // Oracle fills the result with # when a number has more digits than its mask, as 1234 does in
    // "990". A result made of nothing but # is therefore taken as not fitting.
    if (!valor.isEmpty() && valor.front() == QLatin1Char('#') && valor.count(QLatin1Char('#')) == valor.size()) {
        texto.truncate(inicio);
        return false;
    }
    // Puts back the comma that the constructor replaced, only in the appended part, so points in
    // the text before it are kept.
    if (virgula_)
        for (qsizetype k = inicio; k < texto.size(); ++k)
            if (texto[k] == QLatin1Char('.')) texto[k] = QLatin1Char(',');
    return true;
}

// The message shows the mask as it was registered, not the Oracle form made from it, so the user
// can find it in the layout.
void edoc::MascaraNumero::naoCabe(const core::Variant& valor) const {
    throw core::Exception(QStringLiteral("O valor ") + core::VarToStr(valor) + QStringLiteral(" não cabe na máscara ") + mascara_ + QStringLiteral("."));
}

QString TF_eDoc::completarTexto(const QString& mascara, const core::Variant& valor) {
    QString texto = core::VarToStr(valor);
    // Oracle treats an empty string as null, and RPAD of null is null; one blank gives rpad
    // something to pad to the mask's length.
    if (texto.isEmpty()) texto = QStringLiteral(" ");
    return db::oracle::rpad(texto, mascara.size());
}

// Returns the letter that extensao understands. A layout that isn't found gives an empty text,
// which the caller then reports as an unknown format.
QString TF_eDoc::formatoLayoutArquivo(double id_layout) {
    auto q = consultas::Nova("Q_FormatoLayout", {QStringLiteral("SELECT formato FROM palun_ven.layout_arquivo_exp_rec WHERE id_layout_arquivo_exp_rec = :id")});
    q->ParamByName(QStringLiteral("id")).setAsFloat(id_layout);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

// ---- the run after a send ----

void TF_eDoc::enviarArquivosExpedicao(db::DataSet& Selecao) {
    // Prepared once and run again for each note. The joins are inner ones, so a customer with no
    // layout set gives no row and is passed over like one that doesn't ask for the file; nulls in
    // the switches count as 0.
    auto preferencias = consultas::Nova(
        "Q_PreferenciasExpedicao",
        {QStringLiteral("SELECT COALESCE(c.enviar_arquivo_expedicao_email, 0) enviar, c.id_layout_arquivo_exp_rec id_layout,"),
         QStringLiteral("       l.descricao, COALESCE(l.ativo, 0) ativo, COALESCE(l.expedicao, 0) expedicao, e.nome"),
         QStringLiteral("  FROM palun_fin.cliente c"),
         QStringLiteral("  JOIN palun_ven.entidade e ON e.id_entidade = c.id_entidade"),
         QStringLiteral("  JOIN palun_ven.layout_arquivo_exp_rec l ON l.id_layout_arquivo_exp_rec = c.id_layout_arquivo_exp_rec"),
         QStringLiteral(" WHERE c.id_entidade = :id_entidade")});
    // The order set here is kept all the way: it gives the order of the columns in the file and
    // the position quoted in the messages about a field.
    consultas::Prepara(Q_LayoutArquivoCampos, {QStringLiteral("SELECT campo, descricao, formato FROM palun_ven.v_arquivo_expedicao"),
                                          QStringLiteral(" WHERE id_layout_arquivo_exp_rec = :id_layout ORDER BY ordem")});
    bool primeira = true;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        // Cleared before anything can skip the note, so a note passed over by one of the
        // `continue`s below leaves it at 0.
        FcontrolaExibicaoMSGExpedicao = 0;
        try {
            preferencias->Close();
            preferencias->ParamByName(QStringLiteral("id_entidade")).setValue(Selecao.FieldByName(QStringLiteral("ID_ENTIDADE_DEST")).Value());
            preferencias->Open();
            // A customer that doesn't ask for the file is skipped without a word. One that asks
            // but has an unusable layout gets a line in the log, below.
            if (preferencias->IsEmpty() || preferencias->FieldByName(QStringLiteral("ENVIAR")).AsInteger() != 1) continue;
            const QString layout = preferencias->FieldByName(QStringLiteral("ID_LAYOUT")).AsString() + QStringLiteral(" - ") +
                                   preferencias->FieldByName(QStringLiteral("DESCRICAO")).AsString();
            const QString entidade = Selecao.FieldByName(QStringLiteral("ID_ENTIDADE_DEST")).AsString() + QStringLiteral(" - ") +
                                     preferencias->FieldByName(QStringLiteral("NOME")).AsString();
            const QString inicio = QStringLiteral("Arquivo Expedição não enviado porque o Layout ") + layout +
                                   QStringLiteral(" parametrizado nas Preferências do Cliente ") + entidade;
            if (preferencias->FieldByName(QStringLiteral("ATIVO")).AsInteger() == 0) {
                exibirLog(inicio + QStringLiteral(" não está Ativo."), ui::clRed);
                continue;
            }
            if (preferencias->FieldByName(QStringLiteral("EXPEDICAO")).AsInteger() == 0) {
                exibirLog(inicio + QStringLiteral(" não é do tipo Expedição."), ui::clRed);
                continue;
            }
            // These two lines are logged once per run, and only when some customer has passed the
            // checks above.
            if (primeira) {
                exibirLog(QStringLiteral("Configurando Layout Da Expedição para envio de email..."), ui::clBlack);
                exibirLog(QStringLiteral("Carregando parâmetros..."), ui::clBlack);
                primeira = false;
            }
            const double id_layout = preferencias->FieldByName(QStringLiteral("ID_LAYOUT")).AsFloat();
            Q_LayoutArquivoCampos.Close();
            Q_LayoutArquivoCampos.ParamByName(QStringLiteral("id_layout")).setAsFloat(id_layout);
            Q_LayoutArquivoCampos.Open();
            // A layout without fields has to stop here, since its select list in
            // enviarArquivoLayoutExpedicao would be empty and the statement invalid.
            if (Q_LayoutArquivoCampos.IsEmpty()) continue;
            enviarArquivoLayoutExpedicao(Q_LayoutArquivoCampos, Selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString(),
                                         Selecao.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(),
                                         Selecao.FieldByName(QStringLiteral("NOME_DEST")).AsString(), id_layout,
                                         Selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString(),
                                         Selecao.FieldByName(QStringLiteral("ID_ENTIDADE_DEST")).AsFloat());
        } catch (const core::EAbort&) {
            // An abort ends the whole run. Other failures are logged below and the loop goes on to
            // the next note.
            throw;
        } catch (const std::exception& e) {
            // The send that called is never affected.
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
        }
    }
    if (FcontrolaExibicaoMSGExpedicao == 1 && vExisteAutoTexto)
        exibirLog(QStringLiteral("Envio de email com o Layout da Expedição finalizado."), ui::clBlack);
}

// Takes one note from layout to queue: checks the fields against the view, reads the note's data,
// writes the file and queues it once per address. `campos` must be open and have rows. The
// failures foreseen here are logged, set FcontrolaExibicaoMSGExpedicao back to 0 and return; other
// exceptions go up to enviarArquivosExpedicao.
void TF_eDoc::enviarArquivoLayoutExpedicao(db::DataSet& campos, const QString& numero, double empresa, const QString&, double id_layout,
                                           const QString& id_nota, double id_entidade) {
    const auto falhaCampo = [&](int posicao, const QString& titulo, const QString& texto) {
        exibirLog(QStringLiteral("Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout configurado possui o campo ") +
                      QString::number(posicao) + QStringLiteral(" - ") + titulo + QStringLiteral(" com problema de formato.") +
                      QStringLiteral(" Por favor, verifique o Cadastro de Layout de Arquivo Expedição/Recepção! ") + texto,
                  ui::clRed);
        FcontrolaExibicaoMSGExpedicao = 0;
    };

    auto emails = consultas::Nova("Q_email", {QStringLiteral("SELECT email FROM palun_ven.entidade_email WHERE id_entidade = :id_entidade"
                                                      "   AND tipo_mail = 'FA' ORDER BY id_entidade_email")});
    emails->ParamByName(QStringLiteral("id_entidade")).setAsFloat(id_entidade);
    emails->Open();

    // Only columns of the shipping-data view reach the statement, and the titles stay outside it.
    auto visao = consultas::Nova("Q_ColunasExpedicao", {QStringLiteral("SELECT * FROM palun_ven.v_dados_layout_arquivo_exp_rec WHERE 1 = 0")});
    // The condition is false for every row, so nothing is fetched, but the open query still tells
    // the names of the view's columns.
    visao->Open();
    QSet<QString> colunas;
    for (int i = 0; i < visao->FieldCount(); ++i) colunas.insert(visao->Fields(i).FieldName().toUpper());
    QList<Campo> lista;
    QStringList itens;
    for (campos.First(); !campos.Eof(); campos.Next()) {
        Campo c{campos.FieldByName(QStringLiteral("CAMPO")).AsString().trimmed().toUpper(), campos.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                campos.FieldByName(QStringLiteral("FORMATO")).AsString()};
        // One unknown column gives up the whole file. The position is the list's size plus 1
        // because this field hasn't been added yet.
        if (!colunas.contains(c.coluna)) {
            falhaCampo(int(lista.size()) + 1, c.titulo, QStringLiteral("Campo inexistente nos dados da expedição: ") + c.coluna);
            return;
        }
        // The alias comes from the position, so a third field on the column PESO becomes "TMP.PESO
        // C3", and a column used twice still gets two distinct names. `itens` and `lista` grow
        // together, which is what lets the writers match Fields(i) to the field `i` of the list.
        itens << QStringLiteral("TMP.") + c.coluna + QStringLiteral(" C") + QString::number(lista.size() + 1);
        lista << c;
    }
    auto dados = consultas::Nova("Q_DadosLayout", {QStringLiteral("SELECT ") + itens.join(QStringLiteral(", ")),
                                            QStringLiteral("  FROM (SELECT V.* FROM palun_ven.v_dados_layout_arquivo_exp_rec V"),
                                            QStringLiteral("         WHERE V.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) TMP")});
    dados->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).setAsString(id_nota);
    dados->Open();
    if (dados->IsEmpty()) {
        exibirLog(QStringLiteral("Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por Leitora para envio do Arquivo por E-mail!"),
                  ui::clRed);
        FcontrolaExibicaoMSGExpedicao = 0;
        return;
    }
    // Set to 1 once the note has data; each failure handled below that gives up the file sets it
    // back to 0.
    FcontrolaExibicaoMSGExpedicao = 1;
    const QString letra = formatoLayoutArquivo(id_layout);
    const QString ext = extensao(letra);
    if (ext.isEmpty()) {
        exibirLog(QStringLiteral("Arquivo Layout Da Expedição não foi gerado para o documento ") + numero +
                      QStringLiteral(": formato de arquivo desconhecido (") + letra + QStringLiteral(")."),
                  ui::clRed);
        FcontrolaExibicaoMSGExpedicao = 0;
        return;
    }
    const QString arquivo = QDir(PastaTemporariaPrivada()).filePath(NomeArquivoSeguro(QStringLiteral("EXPEDICAO_NF") + numero + ext));
    // Clears a file of the same name left by an earlier run, so only this run's content can be
    // attached.
    QFile::remove(arquivo);
    // Lives until this method ends, by any return or exception, so whatever NotificaFila needs
    // from the file must have been read by the time it returns.
    const Remove remove{arquivo};
    if (ext == QLatin1String(".txt")) {
        try {
            gerarArquivoLayout(*dados, letra, id_layout, arquivo);
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // gerarArquivoLayout reports the field it failed on through this member. When it is
            // empty the failure is not tied to a field, and the file itself is blamed.
            if (vCampoArquivoLayout.isEmpty()) {
                exibirLog(QStringLiteral("Arquivo Layout Da Expedição não pôde ser gravado: ") + QString::fromUtf8(e.what()), ui::clRed);
                FcontrolaExibicaoMSGExpedicao = 0;
            } else {
                // The text has the form "3 - Peso": the part before the first separator is the
                // position, and all that follows is the title, so a title such as "Peso - kg"
                // comes out whole.
                const int posicao = vCampoArquivoLayout.section(QStringLiteral(" - "), 0, 0).toInt();
                falhaCampo(posicao, vCampoArquivoLayout.section(QStringLiteral(" - "), 1), QString::fromUtf8(e.what()));
            }
            return;
        }
    } else {
        QByteArray conteudo;
        try {
            conteudo = letra == QLatin1String("J") ? arquivoJson(*dados, lista) : arquivoCsv(*dados, lista);
        } catch (const ErroCampo& e) {
            falhaCampo(e.posicao, e.titulo, QString::fromUtf8(e.what()));
            return;
        }
        try {
            core::writePrivateFile(arquivo, conteudo);
        } catch (const core::Exception& e) {
            exibirLog(QStringLiteral("Arquivo Layout Da Expedição não pôde ser gravado: ") + e.Message(), ui::clRed);
            FcontrolaExibicaoMSGExpedicao = 0;
            return;
        }
    }

    // Tested only now, after the file was made, so a problem in the layout is reported even for a
    // customer with no address.
    if (emails->IsEmpty()) {
        exibirLog(QStringLiteral("Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento do documento ") + numero +
                      QStringLiteral("!"),
                  ui::clRed);
        FcontrolaExibicaoMSGExpedicao = 0;
        return;
    }
    for (emails->First(); !emails->Eof(); emails->Next()) {
        const QString endereco = emails->Fields(0).AsString().trimmed();
        // A bad address is logged and skipped by itself; the customer's other addresses still get
        // the file.
        if (!EmailValidoFila(endereco)) {
            exibirLog(QStringLiteral("Endereço de e-mail inválido no cadastro da entidade, arquivo da Expedição do documento ") + numero +
                          QStringLiteral(" não enviado para: ") + endereco,
                      ui::clRed);
            continue;
        }
        enviarArquivoExpedicaoEmail(arquivo, endereco, empresa, numero, id_nota);
    }
}

// Queues one notification for one address. A company with no message text configured gets no row
// from the inner join and nothing is queued, while a missing sender row only leaves the sender
// empty, thanks to the left join.
void TF_eDoc::enviarArquivoExpedicaoEmail(const QString& arquivo, const QString& endereco, double empresa, const QString&,
                                          const QString& id_nota) {
    auto texto = consultas::Nova("Q_AutoTextoExpedicao",
                          {QStringLiteral("SELECT a.mensagem, a.assunto, pn.remetente_default"),
                           QStringLiteral("  FROM palun_ven.parametros p"),
                           QStringLiteral("  JOIN palun.auto_texto a ON a.id_auto_texto = p.id_auto_texto_exped_fat_email"),
                           QStringLiteral("  LEFT JOIN palun.processo_notificacao pn ON pn.id_processo_notificacao = 7"),
                           QStringLiteral(" WHERE p.codigo_empresa = :empresa")});
    texto->ParamByName(QStringLiteral("empresa")).setAsFloat(empresa);
    texto->Open();
    // Kept in a member because enviarArquivosExpedicao reads it after its loop to decide on the
    // closing message.
    vExisteAutoTexto = !texto->IsEmpty();
    if (!vExisteAutoTexto) {
        exibirLog(QStringLiteral("Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado! Por favor, "
                                 "verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!"),
                  ui::clRed);
        return;
    }
    // The order of the invoice whose file goes, as plain text in the message.
    auto pedido = consultas::Nova("Q_PedidoNota", {QStringLiteral("SELECT p.numero_pedido FROM palun_mat.nota_saida ns"),
                                            QStringLiteral("  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"),
                                            QStringLiteral(" WHERE ns.id_nota_fiscal = :id")});
    pedido->ParamByName(QStringLiteral("id")).setAsString(id_nota);
    pedido->Open();
    const QString numeroPedido = pedido->IsEmpty() ? QString() : pedido->Fields(0).AsString();
    QString mensagem = texto->FieldByName(QStringLiteral("MENSAGEM")).AsString();
    // In an HTML message the order number is escaped, so that characters such as & or < show as
    // text. The subject below always takes it plain.
    const QString noTexto = Qt::mightBeRichText(mensagem) ? numeroPedido.toHtmlEscaped() : numeroPedido;
    mensagem.replace(QStringLiteral("<NUMERO_PEDIDO>"), noTexto, Qt::CaseInsensitive);
    QString assunto = texto->FieldByName(QStringLiteral("ASSUNTO")).AsString();
    assunto.replace(QStringLiteral("<NUMERO_PEDIDO>"), numeroPedido, Qt::CaseInsensitive);

    TNotificacaoFila n;
    // The same process number as in the join above, so the sender belongs to the process the
    // notification is queued under.
    n.idProcesso = 7;
    n.remetente = texto->FieldByName(QStringLiteral("REMETENTE_DEFAULT")).AsString();
    n.destinatario = endereco;
    n.tabela = QStringLiteral("PALUN_NFE.NOTA_FISCAL");
    n.chave = id_nota;
    n.codigoEmpresa = empresa;
    n.assunto = assunto;
    n.mensagem = mensagem;
    n.anexos << arquivo;
    QString erro;
    try {
        // Both ways of failing end in the log line below: an exception fills `erro`, and a plain
        // false leaves it empty.
        if (NotificaFila(n)) return;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    exibirLog(QStringLiteral("ocorreu um erro e não foi possível gerar na Notificação o Layout da Expedição Verifique: ") + erro, ui::clRed);
}
