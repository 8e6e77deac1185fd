#pragma once
// The staging of the company's own NF-e: gerarNFe reads the requested notes through the source
// queries of their type and, by the company's emitter, collects the records its own emitter works
// on (key list 2), or stages each note as a PALUN_NFE.NOTA_FISCAL record with its items (linked
// back through the note's ID_NOTA_FISCAL) and, for an outside emitter fed by a text file, writes
// the notes' text records into a file and a copy of each into the database. A conference print
// of the staged records and the offer to open the own emitter may follow.
#include "platform/ui/Form.h"

#include <array>
#include <memory>

class QProgressBar;
namespace db {
class Query;
}
namespace report {
class Report;
}
namespace ui {
class Label;
}

// The notes' sequentials; elements 1 to count are used (index 0 is element 1).
using TNronf = std::array<int, 200>;

class TF_NFe : public ui::Form {
public:
    explicit TF_NFe(QWidget* owner = nullptr);
    ~TF_NFe() override;

    ui::Label *lblBuscandoNFs, *lblMontandoNFe, *lblGravandoNFe;
    QProgressBar* GaugeProgressao;
    db::Query *Q_NF, *Q_NFItem, *Q_NF_Referenciadas;
    report::Report* Relatorio;
    db::Query *Q_Relatorio, *Q_RelatorioItens, *Q_RelatorioFatura;

    // count between 1 and 200; tpnf one of "F", "A", "DE", "DS", "FE", "ES", "EC"; nfini the first
    // number of renumbered sale invoices in homologation (-1 keeps the notes' numbers);
    // funcaoEmissor 1 shows the form, the conference print and the emitter offer.
    void gerarNFe(TNronf nronf, int count, const QString& tpnf, double nfini, int funcaoEmissor);

    // The folder and name of the last text file written (empty before).
    QString ArquivoGerado() const { return arquivoGerado_; }

private:
    struct Parametros;
    struct Execucao;
    void GravaNotasReferenciadas(const QString& tpnf, int sequencial, double id);
    void montaRelatorio();
    void estado(ui::Label* label, bool negrito);

    std::unique_ptr<db::Query> q_nf_, q_nfitem_, q_ref_, q_rel_, q_relitens_, q_relfatura_;
    std::unique_ptr<report::Report> relatorio_;
    QString arquivoGerado_;
};

extern TF_NFe* F_NFe;
