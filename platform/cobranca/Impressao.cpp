// The slip page: payer receipt at the top, the cut line, the compensation slip with its bar code.
#include "platform/cobranca/Bancos.h"
#include "platform/cobranca/CodigoBarra.h"
#include "platform/cobranca/Titulo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

#include <QFontMetricsF>
#include <QRegularExpression>

namespace cobranca {

namespace {

constexpr double kLargura = 190;  // printable width of the A4 page, mm

QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Zero prints as an empty box, not as "0,00".
QString valor(const Moeda& m) {
    return m.isZero() ? QString() : core::FormatFloat(QStringLiteral("#,0.00"), core::decimal::toDouble(m));
}

QString especie(TEspecieDocumento e) {
    switch (e) {
    case edDuplicataMercantil: return QStringLiteral("DM");
    case edDuplicataMercantialIndicacao: return QStringLiteral("DMI");
    case edDuplicataServico: return QStringLiteral("DS");
    case edFatura: return QStringLiteral("FAT");
    case edNotaPromissoria: return QStringLiteral("NP");
    case edRecibo: return QStringLiteral("RC");
    // No default label, so a compiler that checks enum switches can point out a new kind; until it
    // gets a case it prints as "OU".
    case edOutros: break;
    }
    return QStringLiteral("OU");
}

QString endereco(const TgbEndereco& e) {
    QStringList partes;
    // Blank parts are dropped before joining, so a missing complement leaves no doubled " - " and
    // an address with no parts comes back empty.
    for (const QString& p : {e.Rua, e.Complemento, e.Bairro, e.CEP, e.Cidade, e.Estado})
        if (!p.trimmed().isEmpty()) partes << p.trimmed();
    return partes.join(QStringLiteral(" - "));
}

// A CPF (11 digits) or CNPJ (14 digits) as printed; the 15-digit stored form loses its leading zero.
QString inscricao(const QString& numero, bool pessoaFisica) {
    QString d = numero;
    d.remove(QRegularExpression(QStringLiteral("\\D")));
    // Without a digit there is no document to print, and comInscricao then shows the name alone.
    if (d.isEmpty()) return {};
    if (pessoaFisica) {
        // A number stored without its leading zero is filled up again: "1234567890" prints as
        // "012.345.678-90".
        d = d.right(11).rightJustified(11, QLatin1Char('0'));
        return QStringLiteral("CPF: %1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    }
    // Keeping the last 14 digits drops the stored form's extra zero: "012345678000195" prints as
    // "12.345.678/0001-95".
    d = d.right(14).rightJustified(14, QLatin1Char('0'));
    return QStringLiteral("CNPJ: %1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString comInscricao(const QString& nome, const QString& numero, bool pessoaFisica) {
    const QString i = inscricao(numero, pessoaFisica);
    return i.isEmpty() ? nome : nome + QStringLiteral(" - ") + i;
}

// Width of a text in millimetres at the given point size (measured on a 100-pixel em).
double larguraMm(const QString& texto, double pontos) {
    QFont f;
    f.setPixelSize(100);
    // Pixels over 100 give ems, times the point size gives points, and 25.4/72 turns points into
    // millimetres: 500 pixels at 8 points are 40 points, about 14.1 mm.
    return QFontMetricsF(f).horizontalAdvance(texto) / 100.0 * pontos * 25.4 / 72.0;
}

constexpr double kPontosInstrucao = 8;
// The 145 mm instruction box less 1 mm on each side. Wrapping and drawing share this width and the
// point size above, so a line measured as fitting also fits on the page.
constexpr double kLarguraInstrucao = 143;
constexpr int kLinhasInstrucao = 10;

// Places labels, boxes and rules on one band, in millimetres from the band's top left corner. It
// only borrows the band, which must outlive it.
class Pagina {
public:
    explicit Pagina(report::Band& b) : band_(b) {}

    report::Label& texto(double x, double y, double w, const QString& t, double pontos = 8, bool negrito = false,
                         int alinhamento = Qt::AlignLeft) {
        // One counter serves labels, shapes and lines, so each component gets a different name
        // within the page.
        auto& l = band_.add<report::Label>(QStringLiteral("T%1").arg(++n_), t);
        // The height in millimetres follows the point size: 8 points, about 2.8 mm, get 3.6 mm.
        // The label is returned so that a caller can still change it, as the place of payment
        // does.
        l.left = x, l.top = y, l.width = w, l.height = pontos * 0.45;
        l.font.setPointSizeF(pontos);
        l.font.setBold(negrito);
        l.alignment = alinhamento | Qt::AlignTop;
        return l;
    }
    // A box with its caption in small print and the value under it.
    void campo(double x, double y, double w, const QString& rotulo, const QString& conteudo, bool direita = false) {
        // The box is 8 mm high whatever it holds, which is why rows made of these boxes are 8 mm
        // apart.
        caixa(x, y, w, 8);
        texto(x + 1, y + 0.5, w - 2, rotulo, 6);
        texto(x + 1, y + 3.8, w - 2, conteudo, 9, false, direita ? Qt::AlignRight : Qt::AlignLeft);
    }
    void caixa(double x, double y, double w, double h) {
        auto& s = band_.add<report::Shape>(QStringLiteral("R%1").arg(++n_));
        s.left = x, s.top = y, s.width = w, s.height = h, s.penWidth = 0.2;
    }
    void linha(double y, double espessura = 0.5) {
        auto& l = band_.add<report::Line>(QStringLiteral("L%1").arg(++n_));
        l.left = 0, l.top = y, l.width = kLargura, l.height = 1, l.penWidth = espessura;
    }

private:
    report::Band& band_;
    int n_ = 0;
};

// Draws the whole page from finished texts: both codes arrive already built, and the report's
// device and output are left for imprime to set. The receipt uses fixed heights, the compensation
// slip a running one.
void montaPagina(const TgbTitulo& t, const QString& codigo, const QString& linha, report::Report& r) {
    r.name = QStringLiteral("Boleto");
    r.paper = report::Paper::a4();
    r.paper.margins = {10, 10, 10, 10};
    report::Band& b = r.band(report::BandKind::Detail);
    // The 297 mm of an A4 sheet less the two 10 mm margins, so the band fills one page.
    b.height = 277;
    Pagina p(b);
    const QString codigoBanco = CodigoBancoTitulo(t);
    const QString banco = CodigoBancoImpresso(codigoBanco);
    // Uses the lookup that answers nullptr instead of raising, so an unknown bank only leaves the
    // name blank at this point.
    const TBancoBoleto* dadosBanco = BancoBoleto(codigoBanco);
    const QString nomeBanco = dadosBanco ? QString::fromUtf8(dadosBanco->nome) : QString();
    const auto& conta = t.Cedente.ContaBancaria;
    // Each check digit brings its own hyphen and is left out with it when empty: "1234-5/67890-1",
    // or "1234/67890" without digits.
    const QString agenciaCodigo = conta.CodigoAgencia +
                                  (conta.DigitoAgencia.isEmpty() ? QString() : QLatin1Char('-') + conta.DigitoAgencia) +
                                  QLatin1Char('/') + conta.NumeroConta +
                                  (conta.DigitoConta.isEmpty() ? QString() : QLatin1Char('-') + conta.DigitoConta);
    const QString nossoNumero = t.CodigoBarra.NossoNumeroImpresso();
    const QString cedente = comInscricao(t.Cedente.Nome, t.Cedente.NumeroCPFCGC, false);
    // A free-text address on the beneficiary wins; the address record is joined only when that
    // text is blank.
    const QString enderecoCedente =
        t.Cedente.EnderecoCedente.trimmed().isEmpty() ? endereco(t.Cedente.Endereco) : t.Cedente.EnderecoCedente.trimmed();
    const QString sacado = comInscricao(t.Sacado.Nome, t.Sacado.NumeroCPFCGC, t.Sacado.TipoInscricao == tiPessoaFisica);
    const QStringList instrucoes = t.InstrucoesImpressas();

    // Payer receipt.
    p.texto(0, 1, 44, nomeBanco, 8, true);
    p.texto(44, 0, 18, banco, 14, true);
    p.texto(62, 1.5, 128, linha, 10, true, Qt::AlignRight);
    p.linha(7);
    p.texto(0, 8, 100, QStringLiteral("Recibo do Pagador"), 9, true);
    p.campo(0, 13, 120, QStringLiteral("Beneficiário"), cedente);
    p.campo(120, 13, 70, QStringLiteral("Agência/Código do Beneficiário"), agenciaCodigo);
    p.campo(0, 21, 50, QStringLiteral("Número do Documento"), t.NumeroDocumento);
    p.campo(50, 21, 45, QStringLiteral("Data do Documento"), data(t.DataDocumento));
    p.campo(95, 21, 50, QStringLiteral("Nosso Número"), nossoNumero);
    p.campo(145, 21, 45, QStringLiteral("Vencimento"), data(t.DataVencimento), true);
    p.campo(0, 29, 145, QStringLiteral("Pagador"), sacado);
    p.campo(145, 29, 45, QStringLiteral("(=) Valor do Documento"), valor(t.ValorDocumento), true);
    p.texto(0, 38, kLargura, endereco(t.Sacado.Endereco), 8);
    if (!enderecoCedente.isEmpty())
        p.texto(0, 42, kLargura, QStringLiteral("Endereço do Beneficiário: ") + enderecoCedente, 7);
    if (t.ImprimeComprovanteEntrega == aSim)
        p.texto(0, 46, kLargura, QStringLiteral("Recebi(emos) o bloqueto/título com as características acima."), 8);
    p.texto(120, 50, 70, QStringLiteral("Autenticação Mecânica"), 7, false, Qt::AlignRight);

    // Cut line.
    p.texto(0, 95, kLargura, QString(QStringLiteral("- ")).repeated(84) + QStringLiteral("Corte na linha pontilhada"), 7);

    // Compensation slip.
    const double y0 = 105;
    p.texto(0, y0 + 1, 44, nomeBanco, 8, true);
    p.texto(44, y0, 18, banco, 14, true);
    p.texto(62, y0 + 1.5, 128, linha, 10, true, Qt::AlignRight);
    p.linha(y0 + 7);
    // From here y is the top of the current row, and each row adds its own height once drawn.
    // Changing a height therefore moves everything below it; as it stands the rows end at 204 mm
    // and the bar code takes 205 to 218.
    double y = y0 + 8;
    // The whole place of payment, in a smaller print when it does not fit the box's line.
    p.caixa(0, y, 145, 8);
    p.texto(1, y + 0.5, 143, QStringLiteral("Local de Pagamento"), 6);
    const double pontosLocal = larguraMm(t.LocalPagamento, 9) > 143 ? 6.5 : 9;
    auto& local = p.texto(1, y + 3.0, 143, t.LocalPagamento, pontosLocal);
    // At the smaller size the text may still be wider than the box, so it may wrap. The height
    // replaces the one texto worked out and ends at 7.8 mm, inside the 8 mm box.
    local.wordWrap = true;
    local.height = 4.8;
    p.campo(145, y, 45, QStringLiteral("Vencimento"), data(t.DataVencimento), true);
    y += 8;
    // This row is 10 mm high instead of 8, to hold the address under the name, so the step after
    // it is 10 too.
    p.caixa(0, y, 145, 10);
    p.texto(1, y + 0.5, 143, QStringLiteral("Beneficiário"), 6);
    p.texto(1, y + 3.0, 143, cedente, 8);
    p.texto(1, y + 6.5, 143, enderecoCedente, 7);
    p.campo(145, y, 45, QStringLiteral("Agência/Código do Beneficiário"), agenciaCodigo, true);
    y += 10;
    p.campo(0, y, 30, QStringLiteral("Data do Documento"), data(t.DataDocumento));
    p.campo(30, y, 40, QStringLiteral("Nº do Documento"), t.NumeroDocumento);
    p.campo(70, y, 20, QStringLiteral("Espécie Doc."), especie(t.EspecieDocumento));
    p.campo(90, y, 15, QStringLiteral("Aceite"), t.AceiteDocumento == adSim ? QStringLiteral("S") : QStringLiteral("N"));
    p.campo(105, y, 40, QStringLiteral("Data Processamento"), data(t.DataProcessamento.date()));
    p.campo(145, y, 45, QStringLiteral("Nosso Número"), nossoNumero, true);
    y += 8;
    p.campo(0, y, 30, QStringLiteral("Uso do Banco"), conta.UsoBanco);
    p.campo(30, y, 25, QStringLiteral("Carteira"), t.Carteira);
    p.campo(55, y, 15, QStringLiteral("Espécie"), QStringLiteral("R$"));
    p.campo(70, y, 35, QStringLiteral("Quantidade"), QString());
    p.campo(105, y, 40, QStringLiteral("Valor"), QString());
    p.campo(145, y, 45, QStringLiteral("(=) Valor do Documento"), valor(t.ValorDocumento), true);
    y += 8;
    // Instructions beside the deduction and addition boxes.
    p.caixa(0, y, 145, 40);
    p.texto(1, y + 0.5, 143, QStringLiteral("Instruções (Texto de responsabilidade do beneficiário)"), 6);
    // The lines come already wrapped and limited by InstrucoesImpressas, so no label here needs
    // word wrap or a check against the box's bottom.
    for (int i = 0; i < instrucoes.size(); ++i)
        p.texto(1, y + 4 + i * 3.5, kLarguraInstrucao, instrucoes[i], kPontosInstrucao);
    // Five boxes of 8 mm stacked from y to y + 40, exactly as high as the instruction box beside
    // them.
    p.campo(145, y, 45, QStringLiteral("(-) Desconto/Abatimento"), valor(t.ValorDescontoAbatimento), true);
    p.campo(145, y + 8, 45, QStringLiteral("(-) Outras Deduções"), QString());
    p.campo(145, y + 16, 45, QStringLiteral("(+) Mora/Multa"), QString());
    p.campo(145, y + 24, 45, QStringLiteral("(+) Outros Acréscimos"), QString());
    p.campo(145, y + 32, 45, QStringLiteral("(=) Valor Cobrado"), QString());
    y += 40;
    p.caixa(0, y, kLargura, 16);
    p.texto(1, y + 0.5, 30, QStringLiteral("Pagador"), 6);
    p.texto(15, y + 1, 170, sacado, 9);
    p.texto(15, y + 5, 170, endereco(t.Sacado.Endereco), 8);
    if (!t.SacadoAvalista.Nome.isEmpty())
        p.texto(1, y + 10, 185,
                QStringLiteral("Sacador/Avalista: ") + comInscricao(t.SacadoAvalista.Nome, t.SacadoAvalista.NumeroCPFCGC, false),
                8);
    y += 17;
    auto& barras = b.add<report::BarCode>(QStringLiteral("CodigoBarras"));
    // This symbology codes digits in pairs, so it needs an even count; the 44 digits make 22
    // pairs.
    barras.barType = report::BarCodeType::Interleaved2of5;
    barras.data = codigo;
    barras.left = 0, barras.top = y + 1, barras.width = 103, barras.height = 13;
    p.texto(120, y, 70, QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), 7, false, Qt::AlignRight);
}

void imprime(TgbTitulo& t, report::Device device, const QString& arquivo, const QString& impressora) {
    report::Report r;
    // The page is built before the output is chosen and printed, so an exception while building
    // leaves through here without Print being called.
    t.MontaRelatorio(r);
    r.device = device;
    r.fileName = arquivo;
    r.printerName = impressora;
    r.Print();
}

}  // namespace

// Wraps the instructions greedily, word by word, into the lines the slip prints. Entries and their
// own line breaks always start a new line; words from two paragraphs are never joined.
QStringList TgbTitulo::InstrucoesImpressas() const {
    QStringList linhas;
    auto acrescenta = [&linhas](const QString& l) {
        // Lines past the tenth are dropped without an error, so a caller that must not lose text
        // has to compare beforehand.
        if (linhas.size() < kLinhasInstrucao) linhas << l;
    };
    for (const QString& entrada : Instrucoes) {
        // Carriage returns go first, so text with Windows line ends breaks once per line and
        // leaves no stray character to be measured.
        for (const QString& paragrafo : QString(entrada).replace(QLatin1Char('\r'), QString()).split(QLatin1Char('\n'))) {
            const QStringList palavras = paragrafo.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (palavras.isEmpty()) {
                // A blank paragraph, or an empty entry, keeps its place as an empty line and
                // counts towards the ten.
                acrescenta(QString());
                continue;
            }
            QString linha;
            for (const QString& palavra : palavras) {
                const QString tentativa = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
                // The test for an empty line matters when a single word is wider than the box: it
                // stays whole on a line of its own, with no empty line put before it.
                if (!linha.isEmpty() && larguraMm(tentativa, kPontosInstrucao) > kLarguraInstrucao) {
                    acrescenta(linha);
                    linha = palavra;
                } else {
                    linha = tentativa;
                }
            }
            // The loop stores a line only when the next word overflows it, so the paragraph's last
            // line is still pending here. It cannot be empty, since the paragraph has at least one
            // word.
            acrescenta(linha);
        }
    }
    return linhas;
}

void TgbTitulo::MontaRelatorio(report::Report& r) {
    // Both codes first: a title that cannot have a slip stops here, before any file is made.
    const QString codigo = CodigoBarra.Codigo();
    const QString linha = CodigoBarra.LinhaDigitavelFormatada();
    montaPagina(*this, codigo, linha, r);
}

void TgbTitulo::GerarPDF(const QString& caminho) {
    // A path of spaces is refused like an empty one, before the report is built; any other path is
    // handed on untrimmed.
    if (caminho.trimmed().isEmpty()) throw core::Exception(QStringLiteral("Arquivo do boleto não informado."));
    imprime(*this, report::Device::PdfFile, caminho, {});
}

void TgbTitulo::Imprimir(const QString& impressora) { imprime(*this, report::Device::Printer, {}, impressora); }

void TgbTitulo::Visualizar() { imprime(*this, report::Device::Screen, {}, {}); }

}  // namespace cobranca
