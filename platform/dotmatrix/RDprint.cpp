/*
 * Collects placed texts into pages and hands the finished job on. Abrir starts the first page,
 * coloca checks and stores each text for Imp and ImpF, and Fechar takes a copy of the job, closes
 * the object and passes the copy to the preview or to imprime. Both ways end in imprime, which
 * turns the job into bytes and gives them to the installed output. That output and the preview
 * function are shared by the whole process, while pages and the delivery count belong to each
 * object.
 */
#include "platform/dotmatrix/RDprint.h"

#include "platform/dotmatrix/EscP.h"
#include "platform/dotmatrix/Preview.h"
#include "platform/dotmatrix/Saidas.h"
#include "platform/ui/Dialogs.h"

namespace dotmatrix {

namespace {

constexpr int kLimite = 1000;  // rows and columns from here on are refused

// A static inside the function is created on first use, so it is ready even for code that runs
// during static initialisation.
std::unique_ptr<Saida>& saidaInstalada() {
    static std::unique_ptr<Saida> instalada;
    return instalada;
}

PreviewFn& previewInstalado() {
    static PreviewFn instalado;
    return instalado;
}

// Control characters (C0, DEL, C1) would drive the printer: they print as blanks.
QString semControles(const QString& texto) {
    QString limpo = texto;
    for (QChar& c : limpo) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0)) c = QLatin1Char(' ');
    }
    return limpo;
}

}  // namespace

// The caller owns the returned output and can install it again later; it is null if none was
// installed or created yet. A reference obtained earlier from saida() is valid only as long as
// that returned object lives.
std::unique_ptr<Saida> defineSaida(std::unique_ptr<Saida> nova) {
    std::unique_ptr<Saida> anterior = std::move(saidaInstalada());
    saidaInstalada() = std::move(nova);
    return anterior;
}

// The default output is created on the first request, and again after a null one was installed.
Saida& saida() {
    if (!saidaInstalada()) saidaInstalada() = std::make_unique<SaidaPadrao>();
    return *saidaInstalada();
}

PreviewFn definePreview(PreviewFn preview) {
    PreviewFn anterior = std::move(previewInstalado());
    previewInstalado() = std::move(preview);
    return anterior;
}

TRDprint::TRDprint(QObject* owner) : QObject(owner) {}

TRDprint::~TRDprint() = default;

// The page settings are copied here, so formato_ keeps them for this job even if the properties
// change later. The single empty page lets coloca use paginas_.back() at once.
void TRDprint::Abrir() {
    paginas_.assign(1, Pagina{});
    formato_ = Formato{TamanhoQteLinhas, TamanhoQteColunas, TamanhoQteLPP, FonteTamanhoPadrao, Impressora, Acentuacao};
    aberto_ = true;
}

void TRDprint::Imp(int Linha, int Coluna, const QString& texto, int) { coloca(Linha, Coluna, texto, normal); }

void TRDprint::ImpF(int Linha, int Coluna, const QString& texto, TFontes Fonte, int) {
    coloca(Linha, Coluna, texto, Fonte);
}

// The checks run in order and only the first failure is reported. Positions are tested before the
// empty text, so an empty text at row 0 still reaches OnErro.
void TRDprint::coloca(int linha, int coluna, const QString& texto, TFontes fontes) {
    auto recusa = [&](TErroImpressao codigo) {
        if (OnErro) OnErro(codigo, linha, coluna, texto);
    };
    if (!aberto_) return recusa(erSemJob);
    if (linha < 1 || linha >= kLimite) return recusa(erLinhaInvalida);
    if (coluna < 1 || coluna >= kLimite || coluna > TamanhoQteColunas) return recusa(erColunaInvalida);
    if (texto.isEmpty()) return;
    paginas_.back().textos.push_back(Texto{linha, coluna, semControles(texto), fontes});
}

void TRDprint::Novapagina() {
    if (aberto_) paginas_.emplace_back();
}

// The dialog works on a copy, so cancelling leaves the properties as they were.
bool TRDprint::Setup() {
    ui::PrinterSettings pedido{NomeImpressora, PortaComunicacao, NumeroDeCopias, UsaGerenciadorImpr};
    if (!ui::dialogs().PrinterSetup(pedido)) return false;
    NomeImpressora = pedido.printer;
    PortaComunicacao = pedido.port;
    NumeroDeCopias = pedido.copies < 1 ? 1 : pedido.copies;
    UsaGerenciadorImpr = pedido.useSpooler;
    return true;
}

// Only empty pages at the end are dropped: text, empty, text, empty becomes three pages, and the
// blank one in the middle is still output. Title and copies are read now, unlike the page settings
// taken by Abrir.
Job TRDprint::job() const {
    Job j{formato_, paginas_, TitulodoRelatorio, NumeroDeCopias < 1 ? 1 : NumeroDeCopias};
    while (!j.paginas.empty() && j.paginas.back().textos.empty()) j.paginas.pop_back();
    return j;
}

bool TRDprint::Fechar() {
    if (!aberto_) return false;
    // The copy has to be taken before Descartar clears the pages. Closing before the output means
    // the object is no longer open if the output raises, and a new job can be started.
    const Job fechado = job();
    Descartar();
    if (fechado.paginas.empty()) return false;
    const int antes = entregues_;
    if (OpcoesPreview.Preview) {
        PreviewFn& preview = previewInstalado();
        if (preview)
            preview(*this, fechado);
        else
            mostraPreview(*this, fechado);
    } else {
        imprime(fechado);
    }
    // The count tells whether anything was delivered, since a preview returns no result of its
    // own.
    return entregues_ > antes;
}

void TRDprint::Descartar() {
    aberto_ = false;
    paginas_.clear();
}

QByteArray TRDprint::bytes(const Job& j) const { return escp(j); }

// The count rises only after envia returns; when it raises, the job does not count as delivered.
void TRDprint::imprime(const Job& j) {
    saida().envia(*this, j, bytes(j));
    ++entregues_;
}

QString nomeFontes(TFontes fontes) {
    static const std::pair<TFonte, const char*> nomes[] = {
        {negrito, "negrito"}, {italico, "italico"}, {sublinhado, "sublinhado"}, {expandido, "expandido"},
        {comp12, "comp12"},   {comp17, "comp17"},   {comp20, "comp20"},
    };
    QStringList partes;
    for (const auto& [fonte, nome] : nomes)
        if (fontes & fonte) partes << QLatin1String(nome);
    return partes.isEmpty() ? QStringLiteral("normal") : partes.join(QLatin1Char('+'));
}

double caracteresPorPolegada(TFonteTamanho fonte) {
    switch (fonte) {
    case S05cpp: return 5;
    case S10cpp: return 10;
    case S12cpp: return 12;
    case S15cpp: return 15;
    case S17cpp: return 120.0 / 7;  // condensed 10 cpi
    case S20cpp: return 20;
    }
    // Reached only by a value outside the enumeration.
    return 10;
}

// With several condensed fonts set the later test wins, so comp20 beats comp17 and comp17 beats
// comp12. Expanded then halves the result: comp12 with expandido gives 6.
double caracteresPorPolegada(TFontes fontes, TFonteTamanho padrao) {
    double cpp = caracteresPorPolegada(padrao);
    if (fontes & comp12) cpp = 12;
    if (fontes & comp17) cpp = caracteresPorPolegada(S17cpp);
    if (fontes & comp20) cpp = 20;
    if (fontes & expandido) cpp /= 2;
    return cpp;
}

}  // namespace dotmatrix
