// The MDF-e send from the manager's MDF-e tab against the fake manager: the TX2 text of a manifest
// and its groups, the batch, the answers applied to the manifest, and the refusals before a send.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include "TestPaths.h"

#include "edoc/U_eDocCancelamento.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/PesquisaForm.h"
#include "platform/core/DigitosModulo.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Drives the manager's MDF-e screen against a scripted HTTP manager and a test database. A test
// inserts manifests, scripts the manager's answers, opens the screen through gerencia, ticks rows
// with marca and clicks a button. It then checks three places: the requests the fake received, the
// coloured log lines, and the columns of palun_fis.mdfe. Expected dialogs, modal forms and one-off
// answers must be registered before the click that meets them. Number, id and key go together:
// manifest n has id n and the key chaveMDFe(n), so an outcome scripted for that key reaches that
// row.
const QString kCsrtMDFe = QStringLiteral("CSRT-SEGREDO-MDFE-0042");

// A key of the public layout for manifest number n of the demo company (model 58, series 1).
QString chaveMDFe(int n) {
    // The pieces add up to 43 digits: 26 fixed ones ending in the leading zero of the nine-digit
    // number, eight for n, one for the emission type, and eight for the code, 1000 plus n in four
    // digits. For 613 the tail is 00000613, 1, 10000613. rightJustified does not cut, so an n
    // above 9999 would make the key too long.
    const QString k = QStringLiteral("35261211222333000181580010") + QString::number(n).rightJustified(8, QLatin1Char('0')) +
                      QStringLiteral("1") + QStringLiteral("1000") + QString::number(n).rightJustified(4, QLatin1Char('0'));
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    // Otherwise the digit is 11 minus the remainder: a remainder of 10 gives 1, and 2 gives 9.
    const int r = core::SomaPesosModulo11(k, 9) % 11;
    return k + QString::number(r <= 1 ? 0 : 11 - r);
}

// Fixture of the MDF-e tests: it writes manifests straight into the tables, opens the screen on
// chosen ids and reads back what the screen left in the database and in the fake. The helpers that
// insert rows use fixed ids, so one test can create a given manifest only once.
class EnvioMDFe : public GerenciadorEDoc {
protected:
    // The demo date is set before the base SetUp so that it is already there when the base
    // prepares its data. The rows added afterwards are the ones the manifests refer to.
    void SetUp() override {
        // The goldens hold the keys of a demo made in December 2026.
        demoFeitaEm = core::TDateTime::fromParts(2026, 12, 28, 10, 0, 0);
        GerenciadorEDoc::SetUp();
        // The technical notes of the manifests are set by each test.
        sql(QStringLiteral("DELETE FROM palun_pdv.nota_tecnica_vigencia WHERE modelo = '58'"));
        // manifesto puts this id 610 in id_classificacao_fiscal of the manifests it creates, so
        // the row must exist before the first of them.
        sql(QStringLiteral("INSERT INTO palun_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao) "
                           "VALUES (610, '0102.29.90', 'Bovinos vivos')"));
        // The paper note of manifest 610 names its unloading town by this local id 611, while the
        // other documents hold a seven-digit town code directly. The row gives the code 5003702
        // that belongs to the id.
        sql(QStringLiteral("INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) "
                           "VALUES (611, 611, 'Dourados', 'MS', 5003702)"));
    }
    // Returns the first value of the query as text, so numbers and dates are compared as strings.
    // Tests that must tell a NULL from old content wrap the column in NVL with the word 'nula'.
    QString texto(const QString& consulta, const QList<db::Variant>& valores = {}) {
        return core::VarToStr(db::selectValue(banco->conn(), consulta, valores));
    }
    // The name is pasted into the SELECT and only the id is bound, so any SQL expression over the
    // manifest's row works too, such as a TO_CHAR of a date or two columns joined with a bar.
    QString coluna(const QString& c, int id) {
        return texto(QStringLiteral("SELECT ") + c + QStringLiteral(" FROM palun_fis.mdfe WHERE id_mdfe = :1"), {id});
    }
    // A finished manifest in typing of company 1 with its vehicle, one loading and one unloading place
    // with an NF-e, and one driver.
    void manifesto(int id, const QString& extra = {}) {
        // The id is also used as the number, and the key is derived from it, which lets tests
        // address the manifest at the fake by chaveMDFe(id). The additional information holds a
        // line break, a run of blanks and a trailing blank on purpose, so the golden files also
        // fix how such text is written.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, serie, chave_acesso, situacao_mdfe,"
                           " situacao_fechamento, forma_emissao, tipo_emitente, emitente_cnpj, emitente_nome, uf_inicio, uf_fim,"
                           " quantidade_nfe, total_valor_mercadoria_transp, total_peso_bruto, tipo_ambiente, tipo_transportador,"
                           " data_emissao, tipo_carga, produto_predominante, id_classificacao_fiscal, cep_inicial, cep_final, rntrc,"
                           " informacao_complementar)"
                           " VALUES (:1, 1, :2, 1, :3, 'D', 'F', 1, 2, '11222333000181', 'Frigovale', 'SP', 'MS', 1, 48750, 9800, 2,"
                           " 'ETC', TO_DATE('16/12/2026 08:00:00', 'DD/MM/YYYY HH24:MI:SS'), 5, 'Bovinos vivos para abate', 610,"
                           " '19015-000', '79002-000', '1234567', :4)"),
            {id, id, chaveMDFe(id), QStringLiteral("Carga viva.\n   Parar a cada 4 h ")});
        // The child rows take ten times the manifest's id: 610 gets 6100. The next manifest starts
        // at 6110, which leaves 6101 to 6109 for the extra rows of manifestoCiot.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_veiculo (id_mdfe_veiculo, id_mdfe, ordem, codigo, placa, tara, capacidade_kg,"
                           " capacidade_m3, tipo_rodado, tipo_carroceria, uf, outro_proprietario)"
                           " VALUES (:1, :2, 1, 'V1', 'BRA2E19', 8000, 20000, 60, '03', '02', 'SP', 0)"),
            {id * 10, id});
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_local_carregamento (id_mdfe_local_carregamento, id_mdfe, municipio_codigo,"
                           " municipio_nome) VALUES (:1, :2, 3541406, 'Presidente Prudente')"),
            {id * 10, id});
        // The NF-e row has no key of its own, only the link to note 9002. A test that changes the
        // situation of that note therefore changes the document this manifest carries.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, chave_acesso, id_nota_fiscal,"
                           " municipio_descarregamento_id) VALUES (:1, :2, 3, NULL, 9002, 5002704)"),
            {id * 10, id});
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_motorista (id_mdfe_motorista, id_mdfe, nome, cpf) VALUES (:1, :2, 'José da Silva', '12345678909')"),
            {id * 10, id});
        // Runs after the inserts, so the extra assignments win over the defaults above. That is
        // how a test starts from 'A' or 'P' instead of the 'D' written first. The text goes into
        // the UPDATE as it is and must be valid SQL.
        if (!extra.isEmpty()) sql(QStringLiteral("UPDATE palun_fis.mdfe SET ") + extra + QStringLiteral(" WHERE id_mdfe = ") + QString::number(id));
    }
    // Manifest 610: CIOT, a toll voucher (so no contracting party), a trailer of another owner, two
    // loading rows of one town and one of another, three kinds of documents, a seal, insurance 4 with
    // one registration and a blank one, a PIX payment with its components.
    void manifestoCiot() {
        manifesto(610, QStringLiteral("quantidade_cte = 1, quantidade_nf = 1, tipo_emitente = 1"));  // a carrier's: it lists a CT-e
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_veiculo (id_mdfe_veiculo, id_mdfe, ordem, codigo, placa, tara, capacidade_kg,"
                           " capacidade_m3, tipo_carroceria, uf, outro_proprietario, id_entidade_proprietario, rntrc_proprietario)"
                           " VALUES (6102, 610, 2, 'R1', 'REB1A23', 6000, 25000, 70, '02', 'SP', 1, 4, '7654321')"));
        // Repeats the town of row 6100 that manifesto already inserted, so the text has to deal
        // with a loading town that occurs twice beside the different one that follows.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_local_carregamento (id_mdfe_local_carregamento, id_mdfe, municipio_codigo,"
                           " municipio_nome) VALUES (6102, 610, 3541406, 'Presidente Prudente')"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_local_carregamento (id_mdfe_local_carregamento, id_mdfe, municipio_codigo,"
                           " municipio_nome) VALUES (6103, 610, 3529005, 'Marília')"));
        // PR goes in before MS, against the alphabet, and the ids come from a sequence. A text
        // that sorted the states by name would thus differ from one that keeps the order of the
        // rows.
        for (const char* uf : {"PR", "MS"})
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_uf_percurso (id_mdfe_uf_percurso, id_mdfe, uf) VALUES (palun_fis.sq_mdfe_uf_percurso.NEXTVAL, 610, :1)"),
                {QLatin1String(uf)});
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, chave_acesso,"
                           " municipio_descarregamento_id) VALUES (6102, 610, 1, :1, 5002704)"),
            {chaveDoCTe(9201)});
        // A document without a key: it is identified by number, series, date and issuer instead.
        // Its town 611 is the local id of Dourados inserted in SetUp, not a national town code.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, numero_documento, serie,"
                           " data_emissao, valor_total_carga, emitente_cnpj, municipio_descarregamento_id)"
                           " VALUES (6103, 610, 4, 4521, '1', TO_DATE('15/12/2026', 'DD/MM/YYYY'), 1250.5, '20304050000170', 611)"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_lacre (id_mdfe_lacre, id_mdfe, lacre) VALUES (6101, 610, 'LAC-001')"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_ciot (id_mdfe_ciot, id_mdfe, registro_ciot, cnpj_responsavel_ciot) "
                           "VALUES (6101, 610, '123456789', '11222333000181')"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_vale_pedagio (id_mdfe_vale_pedagio, id_mdfe, vale_pedagio_fornecedor_cnpj,"
                           " vale_pedagio_responsavel_cnpj, vale_pedagio_num_comprovante, valor, tipo, combinacao_veicular)"
                           " VALUES (6101, 610, '04088208000165', '11222333000181', '000123', 85.5, '01', 6)"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_contratante (id_mdfe_contratante, id_mdfe, cnpj_contratante, nome_contratante)"
                           " VALUES (6101, 610, '20304050000170', 'Embalagens Paulista')"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_seguro (id_mdfe_seguro, id_mdfe, responsavel_seguro, cnpj_responsavel,"
                           " nome_seguradora, cnpj_seguradora, numero_apolice)"
                           " VALUES (6101, 610, 4, '11222333000181', 'Seguradora Pantanal', '33164021000100', 'AP-2026-1')"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_seguro_averbacao (id_mdfe_seguro_averbacao, id_mdfe_seguro, numero_averbacao) "
                           "VALUES (6101, 6101, '0001/26')"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_seguro_averbacao (id_mdfe_seguro_averbacao, id_mdfe_seguro, numero_averbacao) "
                           "VALUES (6102, 6101, '  ')"));
        // Carries a PIX key and bank data at once, so the same row serves both sides of the
        // switch: the bank field is expected while technical note 2021.001 is off and must be gone
        // when it is on. The two components below, 85.5 and 3114.5, add up to the contract's 3200.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_pagamento_frete (id_mdfe_pagamento_frete, id_mdfe, id_responsavel_pagamento,"
                           " valor_contrato, transporte_alto_desempenho, tipo_pagamento, chave_pix, codigo_banco, agencia, digito_agencia)"
                           " VALUES (6101, 610, 4, 3200, 1, 0, 'frete@pantanalcargas.com.br', '1', '1234', '5')"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_componentes_pag_frete (id_mdfe_componentes_pag_frete, id_mdfe_pagamento_frete,"
                           " id_tipo_componente_frete, valor_componente) VALUES (6101, 6101, 1, 85.5)"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_componentes_pag_frete (id_mdfe_componentes_pag_frete, id_mdfe_pagamento_frete,"
                           " id_tipo_componente_frete, valor_componente) VALUES (6102, 6101, 99, 3114.5)"));
    }
    // Manifest 611: a contracting party, insurance 5 with two registrations, a PIX payment and one by
    // bank in three instalments, each with its component.
    void manifestoContratante() {
        manifesto(611);
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_contratante (id_mdfe_contratante, id_mdfe, cnpj_contratante, nome_contratante,"
                           " numero_contrato, valor_global_contrato) VALUES (6111, 611, '20304050000170', 'Embalagens Paulista', 'CT-77', 15000)"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_seguro (id_mdfe_seguro, id_mdfe, responsavel_seguro, cnpj_responsavel,"
                           " nome_seguradora, cnpj_seguradora, numero_apolice)"
                           " VALUES (6111, 611, 5, '20304050000170', 'Seguradora Pantanal', '33164021000100', 'AP-2026-2')"));
        // Gives the rows 6111 and 6112 the registrations 0002/26 and 0003/26, which keeps them
        // apart from the 0001/26 of manifest 610.
        for (int i : {1, 2})
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_seguro_averbacao (id_mdfe_seguro_averbacao, id_mdfe_seguro, numero_averbacao) "
                               "VALUES (:1, 6111, :2)"),
                {6110 + i, QStringLiteral("000%1/26").arg(i + 1)});
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_pagamento_frete (id_mdfe_pagamento_frete, id_mdfe, id_responsavel_pagamento,"
                           " valor_contrato, tipo_pagamento, chave_pix) VALUES (6111, 611, 4, 1000, 0, '+5518999990000')"));
        // The payment by bank: its single component is 4500, and the three instalments of 1500
        // below also add up to it. It has an advance of 500, which the advance and anticipation
        // cases of the technical notes read.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_pagamento_frete (id_mdfe_pagamento_frete, id_mdfe, id_responsavel_pagamento,"
                           " valor_contrato, tipo_pagamento, codigo_banco, agencia, digito_agencia, valor_adiantamento,"
                           " permite_antecipar_adiantamento, antecipacao_parcela)"
                           " VALUES (6112, 611, 4, 4500, 1, '237', '0451', '7', 500, 1, 0)"));
        // Each payment's components, written after it.
        for (const auto& [id, pagamento, valor] : {std::tuple{6111, 6111, 1000.0}, std::tuple{6112, 6112, 4500.0}})
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_componentes_pag_frete (id_mdfe_componentes_pag_frete, id_mdfe_pagamento_frete,"
                               " id_tipo_componente_frete, valor_componente) VALUES (:1, :2, 99, :3)"),
                {id, pagamento, valor});
        // The dates are out of order on purpose: ids 6111, 6112 and 6113 fall due in February,
        // January and March. Ordering by id and ordering by due date therefore give different
        // texts, and the golden file accepts only one.
        const char* vencimentos[] = {"10/02/2027", "10/01/2027", "10/03/2027"};
        for (int i = 0; i < 3; ++i)
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_pagamento_prazo (id_mdfe_pagamento_prazo, id_mdfe_pagamento_frete, data_vencimento,"
                               " valor_contrato) VALUES (:1, 6112, TO_DATE(:2, 'DD/MM/YYYY'), 1500)"),
                {6111 + i, QLatin1String(vencimentos[i])});
    }
    // Replaces the whole set for model 58, so a call does not add to the one before. A note that
    // is off has no row at all; one that is on took effect in June 2025, well before the December
    // 2026 issue date of the manifests.
    void notasEmVigor(bool nt2021001, bool nt2021002, bool nt2022001) {
        sql(QStringLiteral("DELETE FROM palun_pdv.nota_tecnica_vigencia WHERE modelo = '58'"));
        const std::tuple<bool, const char*, double> notas[] = {{nt2021001, "2021.001", 1.01}, {nt2021002, "2021.002", 1.02}, {nt2022001, "2022.001", 1}};
        for (const auto& [ligada, codigo, versao] : notas)
            if (ligada)
                sql(QStringLiteral("INSERT INTO palun_pdv.nota_tecnica_vigencia (codigo, versao, modelo, ambiente, data_vigencia) "
                                   "VALUES (:1, :2, '58', 'H', TO_DATE('2025-06-02', 'YYYY-MM-DD'))"),
                    {QLatin1String(codigo), versao});
    }
    // The manager on the manifests of `ids` (key 16), driven by `passo`, then closed.
    void gerencia(const QList<int>& ids, const std::function<void(TF_eDoc&)>& passo) {
        // The list under key 16 outlives one screen, and several tests open the manager more than
        // once, so it is emptied before the new ids go in.
        LimpaClausulaIn(16);
        for (int id : ids) InsereClausulaIn(16, id);
        TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
        // The handler is registered before gerenciarMDFe because the form is driven while that
        // call is running. Everything in passo happens with the screen open; checks that follow
        // gerencia see the state after it was closed and freed.
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
            // An ASSERT that fails inside passo returns from that lambda alone, so the click on
            // B_Sair still runs and the modal form is closed. The test itself carries on after
            // gerencia.
            passo(static_cast<TF_eDoc&>(form));
            screen::click(static_cast<TF_eDoc&>(form).B_Sair);
        });
        f->gerenciarMDFe();
        ui::Free(f);
    }
    // Ticks exactly the manifests of `ids`, as the grid's check boxes do.
    static void marca(TF_eDoc& f, const QList<int>& ids) {
        db::Query& q = f.Q_MDFe;
        // Writes 0 as well as 1, so a second call replaces the earlier ticks: after marca(f,
        // {641}) a marca(f, {642}) leaves only 642 selected. The loop ends at the end of the
        // dataset, so code that reads fields afterwards must not count on the first row.
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            q.FieldByName(QStringLiteral("SEL")).setAsInteger(ids.contains(int(q.FieldByName(QStringLiteral("ID_MDFE")).AsInteger())) ? 1 : 0);
            q.Post();
        }
    }
    // One manifest's TX2 as the send builds it.
    static QStringList tx2(TF_eDoc& f, int id) {
        // Only the id is filled in; gerarTX2MDFe loads the rest from the database. The fixed 77
        // keeps the text the same from run to run, which the golden files need. Building the text
        // also stores it in arquivo_tx2 of the manifest.
        TMDFe m;
        m.id_mdfe = id;
        f.gerarTX2MDFe(m, 77);
        return m.MDFe;
    }
    // Filters what the fake has received so far by exact method and path, in order of arrival. The
    // list grows through the whole test unless clearRequests is called, so the counts include
    // earlier clicks.
    std::vector<fakes::Request> pedidos(const QByteArray& metodo, const QString& caminho) {
        std::vector<fakes::Request> r;
        for (const fakes::Request& q : fake.requests())
            if (q.method == metodo && q.path == caminho) r.push_back(q);
        return r;
    }
    // The TX2 batch travels as the form field arquivo. A request without that field gives an empty
    // string, which makes the contains checks that follow fail instead of stopping the test.
    static QString arquivo(const fakes::Request& r) {
        for (const auto& [n, v] : r.form)
            if (n == QLatin1String("arquivo")) return v;
        return {};
    }
};

// Both manifests are built with the three notes in force, the widest form of the text, and
// compared line by line with stored files. A change in the order, the naming or the formatting of
// a field shows up here first.
TEST_F(EnvioMDFe, TheTwoManifestsTX2MatchTheirGoldenFiles) {
    manifestoCiot();
    manifestoContratante();
    notasEmVigor(true, true, true);
    gerencia({610, 611}, [&](TF_eDoc& f) {
        confereGolden(tx2(f, 610), QStringLiteral("mdfe_ciot_vale_pedagio.tx2"));
        confereGolden(tx2(f, 611), QStringLiteral("mdfe_contratante_prazos.tx2"));
        // The text is kept on the manifest.
        EXPECT_EQ(coluna(QStringLiteral("arquivo_tx2"), 611), tx2(f, 611).join(QStringLiteral("\r\n")));
    });
}

// One row of the switch test: which notes are in force, the manifest to build, and a field name
// with whether a line for it must appear in the text.
struct CasoNota {
    const char* nome;
    bool nt2021001, nt2021002, nt2022001;
    int id;
    const char* linha;  // the line's name
    bool presente;
};

// The notes change while the same screen stays open, so the cases hold only if gerarTX2MDFe looks
// up what is in force for each build. Notes remembered from the opening of the form would give the
// same answer for all the rows.
TEST_F(EnvioMDFe, EachTechnicalNoteSwitchesItsLinesOnlyWhileInForce) {
    manifestoCiot();
    manifestoContratante();
    // In these rows 2021.001 governs fields 212 to 215, 2021.002 the advance, and 2022.001 the
    // contract number and the anticipation. Several of the off rows switch the other two notes on,
    // so a line tied to the wrong note would appear and fail.
    const CasoNota casos[] = {
        {"vehicle combination off", false, false, false, 610, "CATEGCOMBVEIC_RODO_213", false},
        {"vehicle combination on", true, false, false, 610, "CATEGCOMBVEIC_RODO_213", true},
        {"toll voucher kind off", false, true, true, 610, "TPVALEPED_RODO_212", false},
        {"toll voucher kind on", true, false, false, 610, "TPVALEPED_RODO_212", true},
        {"high performance on", true, false, false, 610, "INDALTODESEMP_214", true},
        {"PIX off: the bank fields", false, false, false, 610, "CODBANCO_191", true},
        {"PIX off: no key", false, false, false, 610, "PIX_215", false},
        {"PIX on: no bank fields", true, false, false, 610, "CODBANCO_191", false},
        {"advance off", true, false, true, 611, "VADIANT_216", false},
        {"advance on", false, true, false, 611, "VADIANT_216", true},
        {"contract number off", true, true, false, 611, "NROCONTRATO_219", false},
        {"contract number on", false, false, true, 611, "NROCONTRATO_219", true},
        {"anticipation on", false, false, true, 611, "TPANTECIP_218", true},
        {"anticipation off", true, true, false, 611, "INDANTECIPAADIANT_217", false},
    };
    gerencia({610, 611}, [&](TF_eDoc& f) {
        for (const CasoNota& c : casos) {
            SCOPED_TRACE(c.nome);
            notasEmVigor(c.nt2021001, c.nt2021002, c.nt2022001);
            // The equals sign is part of the prefix, so the whole field name must match and not
            // just the beginning of a longer one.
            const QString prefixo = QLatin1String(c.linha) + QLatin1Char('=');
            bool achou = false;
            for (const QString& l : tx2(f, c.id)) achou = achou || l.startsWith(prefixo);
            EXPECT_EQ(achou, c.presente);
        }
    });
}

// Goes through three states: the company does not ask for the hash, it asks but no CSRT is
// configured, and it asks with one configured. Only the last one posts a batch, with the id and
// the hash in it.
TEST_F(EnvioMDFe, OnlyTheHashOfTheCSRTTravelsAndOnlyWhenTheCompanyAsks) {
    manifesto(612);
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET id_csrt_resp_tecnico = 3, envia_hash_resp_tecnico = 0 WHERE codigo_empresa = 1"));
    gerencia({612}, [&](TF_eDoc& f) {
        for (const QString& l : tx2(f, 612)) EXPECT_FALSE(l.startsWith(QLatin1String("IDCSRT_183")) || l.startsWith(QLatin1String("HASHCSRT_184")));
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET envia_hash_resp_tecnico = 1 WHERE codigo_empresa = 1"));
        // The form keeps the company's parameters in this dataset. Closing it makes the next build
        // read the row again; otherwise the 0 read earlier would still apply and no refusal would
        // come.
        f.Q_Parametros.Close();
        // Without the installation's CSRT the send is refused.
        TMDFe m;
        m.id_mdfe = 612;
        // ADD_FAILURE is reached only when the call returns normally, so a build that silently
        // left the hash out would not pass here.
        try {
            f.gerarTX2MDFe(m, 1);
            ADD_FAILURE() << "no refusal";
        } catch (const core::Exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Atenção! CSRT do responsável técnico não configurado."));
        }
        core::Settings().setValue(QStringLiteral("EDoc/CSRT"), kCsrtMDFe);
        marca(f, {612});
        screen::click(f.btnEnvia);
        const auto envios = pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/envia"));
        ASSERT_EQ(envios.size(), 1u);
        const QString enviado = arquivo(envios[0]);
        EXPECT_TRUE(enviado.contains(QStringLiteral("IDCSRT_183=3\r\n")));
        // The expected value comes from the same edoc::hashCSRT the program uses. What is checked
        // is that the stored CSRT and this manifest's own key go in, not the hash formula itself.
        EXPECT_TRUE(enviado.contains(QStringLiteral("HASHCSRT_184=") + edoc::hashCSRT(kCsrtMDFe, chaveMDFe(612)) + QStringLiteral("\r\n")));
        // The raw bodies can be searched directly because the value consists of letters, digits
        // and hyphens, which form encoding leaves unchanged. Bodies and queries of all the
        // requests so far are covered, the status and consult calls included.
        for (const fakes::Request& r : fake.requests()) {
            EXPECT_FALSE(QString::fromUtf8(r.body).contains(kCsrtMDFe));
            EXPECT_FALSE(r.query.contains(kCsrtMDFe));
        }
        EXPECT_FALSE(coluna(QStringLiteral("arquivo_tx2"), 612).contains(kCsrtMDFe));
        EXPECT_FALSE(log(f).contains(kCsrtMDFe));
        EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) FROM palun.log_palun WHERE observacao LIKE '%' || :1 || '%'"), {kCsrtMDFe}), QStringLiteral("0"));
    });
}

// 613 has no scripted outcome and gets the fake's default, an authorisation; 614 is denied and 615
// is already cancelled at the manager. One click must send them together and then give the three
// rows different ends.
TEST_F(EnvioMDFe, ThreeManifestsGoInOneLotAndEachEndsAsTheManagerAnswers) {
    for (int id : {613, 614, 615}) manifesto(id);
    fake.resultado(QStringLiteral("mdfe"), chaveMDFe(614), resultado("DENEGADA", "301", "Uso Denegado: Irregularidade fiscal do emitente"));
    Resultado cancelada = resultado("CANCELADA", "101", "Cancelamento de MDF-e homologado");
    cancelada.dataCancelamento = QStringLiteral("16/12/2026 11:20:05");
    fake.resultado(QStringLiteral("mdfe"), chaveMDFe(615), cancelada);
    // The stored document has text after its closing tag. The check on xml_cancelamento further
    // down expects the XML cut right after </procCancMDFe>.
    fake.documento(chaveMDFe(615), {{}, QStringLiteral("<procCancMDFe versao=\"3.00\"><x/></procCancMDFe>lixo depois"), {}});
    gerencia({613, 614, 615}, [&](TF_eDoc& f) {
        marca(f, {613, 614, 615});
        screen::click(f.btnEnvia);
        const auto lotes = fake.lotesMDFe();
        ASSERT_EQ(lotes.size(), 1);
        const QString lote = lotes[0].texto;
        // The format line opens the batch once, while each manifest starts its own incluirenviMDFe
        // block and repeats the same lot number. That gives the counts 1, 3 and 3 for three
        // manifests.
        EXPECT_TRUE(lote.startsWith(QStringLiteral("Formato=tx2\r\nincluirenviMDFe\r\n")));
        EXPECT_EQ(lote.count(QStringLiteral("Formato=tx2")), 1);
        EXPECT_EQ(lote.count(QStringLiteral("incluirenviMDFe\r\n")), 3);
        EXPECT_EQ(lote.count(QStringLiteral("idLote=") + lotes[0].numero + QStringLiteral("\r\n")), 3);
        EXPECT_EQ(lotes[0].chaves, (QStringList{chaveMDFe(613), chaveMDFe(614), chaveMDFe(615)}));

        // The letters of situacao_mdfe met in these tests: D in typing, P in processing, A
        // authorised, G denied, C cancelled, E closed.
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 613), QStringLiteral("A"));
        // The last eight digits of the key are the final seven of the code plus the check digit:
        // for 613, 0000613 and that digit. Put after 1352600 they make a protocol of 15 digits
        // that differs per manifest, so an answer applied to the wrong row would show.
        EXPECT_EQ(coluna(QStringLiteral("protocolo"), 613), QStringLiteral("1352600") + chaveMDFe(613).right(8));
        EXPECT_EQ(coluna(QStringLiteral("TO_CHAR(data_autorizacao, 'DD/MM/YYYY HH24:MI:SS')"), 613), horaDoFake());
        EXPECT_TRUE(coluna(QStringLiteral("xml_autorizado"), 613).startsWith(QStringLiteral("<mdfeProc versao=\"3.00\">")));
        EXPECT_TRUE(coluna(QStringLiteral("xml_autorizado"), 613).endsWith(QStringLiteral("</mdfeProc>")));
        EXPECT_EQ(coluna(QStringLiteral("usuario_transmissao"), 613), texto(QStringLiteral("SELECT TRIM(USER) FROM dual")));
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 614), QStringLiteral("G"));
        // Checked after the denied manifest was recorded: whatever the send does with the
        // session's replication mode, it must be off again when the click returns.
        EXPECT_EQ(texto(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), QStringLiteral("0"));
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 615), QStringLiteral("C"));
        EXPECT_EQ(coluna(QStringLiteral("xml_cancelamento"), 615), QStringLiteral("<procCancMDFe versao=\"3.00\"><x/></procCancMDFe>"));
        EXPECT_EQ(coluna(QStringLiteral("TO_CHAR(data_cancelamento, 'DD/MM/YYYY HH24:MI:SS')"), 615), QStringLiteral("16/12/2026 11:20:05"));
        // The colour follows the outcome, not just the success of the call: authorised and
        // cancelled are green, denied is red. cor finds the line by a piece of its text, so the
        // long motive of 614 can be cut short.
        EXPECT_EQ(cor(f, QStringLiteral("MDFe: 613 : Resultado: 100  Autorizado o uso do MDF-e")), ui::clGreen);
        EXPECT_EQ(cor(f, QStringLiteral("MDFe: 614 : Resultado: 301  Uso Denegado")), ui::clRed);
        EXPECT_EQ(cor(f, QStringLiteral("MDFe: 615 : Resultado: Cancelamento de MDF-e homologado")), ui::clGreen);
        // The grid is read again with the selection ticked.
        EXPECT_EQ(f.Q_MDFe.FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
        EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) FROM palun.log_palun WHERE observacao LIKE 'Retorno MDFE - 615 - %'")), QStringLiteral("1"));
    });
}

TEST_F(EnvioMDFe, AContingencyAnswerNamesTheKeyFirstAndTheManifestStaysInProcessing) {
    manifesto(616);
    // The reasons are one text separated by semicolons. Item 0 of the combo box is the first
    // piece, which is what contingencia_justificativa must hold after the send.
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_motivos_contingencia = 'Falha de comunicação com a SEFAZ;Outro' WHERE codigo_empresa = 1"));
    fake.modo(QStringLiteral("CONTINGENCIA"));
    // Scripted under the converted key, because the send rewrites the manifest's key before
    // posting it. An outcome stored under chaveMDFe(616) would not be found.
    fake.resultado(QStringLiteral("mdfe"), core::ChaveComFormaEmissao(chaveMDFe(616), 2), resultado("REGISTRADA", "999", "MDFe registrado em contingência"));
    gerencia({616}, [&](TF_eDoc& f) {
        // Index 1 is the contingency mode. The screen took it over from the mode the manager
        // reported, so the test does not set it.
        ASSERT_EQ(f.comboModo->ItemIndex(), 1);
        marca(f, {616});
        // Without a reason the send is refused before anything changes.
        dialogs().expect(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
        screen::click(f.btnEnvia);
        EXPECT_TRUE(fake.lotesMDFe().isEmpty());
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 616), QStringLiteral("D"));
        f.ComboBoxMotivoContingencia->setItemIndex(0);
        screen::click(f.btnEnvia);
        ASSERT_EQ(fake.lotesMDFe().size(), 1);
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 616), QStringLiteral("P"));
        EXPECT_EQ(coluna(QStringLiteral("forma_emissao"), 616), QStringLiteral("2"));
        // The key takes the emission type 2 and its check digit; the gate meets it so.
        const QString contingencia = core::ChaveComFormaEmissao(chaveMDFe(616), 2);
        EXPECT_EQ(coluna(QStringLiteral("chave_acesso"), 616), contingencia);
        EXPECT_EQ(fake.lotesMDFe().last().chaves, QStringList{contingencia});
        EXPECT_TRUE(fake.lotesMDFe().last().texto.contains(QStringLiteral("\r\nCDV_12=") + contingencia.right(1) + QStringLiteral("\r\n")));
        EXPECT_EQ(fake.parecerFrete(QStringLiteral("mdfe"), contingencia).cstat, QStringLiteral("100"))
            << fake.parecerFrete(QStringLiteral("mdfe"), contingencia).motivo.toStdString();
        EXPECT_EQ(coluna(QStringLiteral("contingencia_justificativa"), 616), QStringLiteral("Falha de comunicação com a SEFAZ"));
        EXPECT_FALSE(coluna(QStringLiteral("contingencia_data"), 616).isEmpty());
        EXPECT_EQ(cor(f, QStringLiteral("MDFe: 616 : Resultado: MDFe emitido em Contingência")), ui::clGreen);
    });
}

// The row starts with a justification and a date left from an earlier contingency. A send in
// normal mode must write NULL over both, and NVL makes that visible as the word 'nula' in place of
// the old content.
TEST_F(EnvioMDFe, InNormalModeTheContingencyColumnsStayEmpty) {
    manifesto(617, QStringLiteral("contingencia_justificativa = 'antiga', contingencia_data = SYSDATE"));
    gerencia({617}, [&](TF_eDoc& f) {
        marca(f, {617});
        screen::click(f.btnEnvia);
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 617), QStringLiteral("A"));
        EXPECT_EQ(coluna(QStringLiteral("NVL(contingencia_justificativa, 'nula')"), 617), QStringLiteral("nula"));
        EXPECT_EQ(coluna(QStringLiteral("NVL(TO_CHAR(contingencia_data), 'nula')"), 617), QStringLiteral("nula"));
        EXPECT_EQ(coluna(QStringLiteral("forma_emissao"), 617), QStringLiteral("1"));
    });
}

// One refusal: the statements that put the two manifests in the refused state and where the
// message must appear. An empty mensagem or vermelho means that channel is not checked for the
// row.
struct CasoRecusa {
    const char* nome;
    bool numeroAutomatico;
    std::vector<const char*> prepara;  // statements run before the send
    const char* mensagem;              // the dialog, or empty
    const char* vermelho;              // the first line of a red log line, or empty
    const char* situacao618;           // after the refusal
};

TEST_F(EnvioMDFe, RefusalsBeforeTheSendChangeNothingOrLeaveTheManifestsForResolve) {
    manifesto(618);
    manifesto(619);
    // In the rows that alter a manifest it is 619, the second of the two, that is at fault, while
    // 618 is valid by itself. 618 still in 'D' at the end shows that one bad manifest holds back
    // the whole selection.
    const CasoRecusa casos[] = {
        {"automatic numbering", true, {}, "", "Atenção! Operação não permitida!", "D"},
        {"a manifest not in typing", false, {"UPDATE palun_fis.mdfe SET situacao_mdfe = 'P' WHERE id_mdfe = 619"},
         "Atenção! Somente é permitido enviar MDFe em Digitação!\nUtilize o botão resolver caso tenha MDFe em Processamento.", "", "D"},
        {"pending notes on the second manifest", false,
         {"UPDATE palun_fis.mdfe SET sequencial_romaneio = 7501 WHERE id_mdfe = 619",
          "INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, id_nota_fiscal, sequencial_romaneio)"
          " VALUES (61901, 1, 61901, 9002, 7501)",
          "UPDATE palun_nfe.nota_fiscal SET situacao = 'D', forma_emissao = 1 WHERE id_nota_fiscal = 9002"},
         "Atenção! Não foi possível transmitir MDFe: Documento 619\nPossui nota(s) em que a situação não está Autorizada, Cancelada ou Contingência.",
         "", "D"},
        // Checked before anything is marked.
        {"a malformed stored key", false, {"UPDATE palun_fis.mdfe SET chave_acesso = '3526121122' WHERE id_mdfe = 619"}, "",
         "MDFe 619: Chave de acesso inválida: 3526121122", "D"},
        // The second manifest's text fails: nothing is posted and the first goes back at once.
        {"a key the header cannot read", false, {"UPDATE palun_fis.mdfe SET chave_acesso = NULL WHERE id_mdfe = 619"}, "",
         "Atenção! A Chave de acesso não foi gerada corretamente!", "D"},
    };
    for (const CasoRecusa& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows share the same two manifests, so the state, the key and the link to the
        // delivery run are put back before the next preparation. The situation of note 9002,
        // changed by the third row, is not restored.
        for (int id : {618, 619})
            sql(QStringLiteral("UPDATE palun_fis.mdfe SET situacao_mdfe = 'D', chave_acesso = :1, sequencial_romaneio = NULL WHERE id_mdfe = :2"),
                {chaveMDFe(id), id});
        sql(QStringLiteral("DELETE FROM palun_mat.nota_saida WHERE sequencial_nota_saida = 61901"));
        fake.numeroAutomatico(c.numeroAutomatico);
        for (const char* p : c.prepara) sql(QString::fromUtf8(p));
        gerencia({618, 619}, [&](TF_eDoc& f) {
            marca(f, {618, 619});
            // The dialog opens inside the click, so its expectation has to be in place first. Rows
            // whose refusal is only logged register none.
            if (*c.mensagem) dialogs().expect(QString::fromUtf8(c.mensagem));
            screen::click(f.btnEnvia);
            if (*c.vermelho) {
                EXPECT_EQ(cor(f, QString::fromUtf8(c.vermelho)), ui::clRed);
            }
            // This row is recognised by the start of its name, here and again after the screen
            // closes. Renaming it without changing both tests would skip the checks on the second
            // manifest without any failure.
            if (QByteArray(c.nome).startsWith("a key the header")) {
                for (const char* n : {"618", "619"})
                    EXPECT_EQ(cor(f, QStringLiteral("MDFe %1 não foi recebido pelo Manager eDoc: voltou para digitação").arg(QLatin1String(n))), ui::clRed);
            }
        });
        // The fake's lots are not cleared between rows, so a batch posted by any row so far makes
        // this fail.
        EXPECT_TRUE(fake.lotesMDFe().isEmpty());
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 618), QString::fromUtf8(c.situacao618));
        if (QByteArray(c.nome).startsWith("a key the header")) {
            EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 619), QStringLiteral("D"));
        }
    }
}

// A send the wire or the manager breaks, through the screen: the manifest ends authorised, or back
// in typing with its message, and the manager takes it once.
TEST_F(EnvioMDFe, EachBrokenSendEndsAuthorisedOrInTypingPostedOnce) {
    // Shortens the wait for a silent connection to 400 ms, so the rows that hold back a reply run
    // into the timeout quickly. It must be set before the screen makes its calls.
    core::Settings().setValue(QStringLiteral("Http/IdleTimeoutMs"), 400);
    const QString envia = QStringLiteral("/ManagerAPIWeb/mdfe/envia"), consulta = QStringLiteral("/ManagerAPIWeb/mdfe/consulta");
    // The motive contains the bar that also separates the fields of the manager's answer.
    // Splitting at each bar would cut it after the first alternative, so the test looks for the
    // full text in the log.
    const QString schema = QStringLiteral("Rejeição: Falha no Schema XML [nMDF: pattern (0|[1-9]{1}[0-9]{0,8})|E]");
    struct Caso {
        const char* nome;
        int id;
        std::function<void(int)> falha;
        const char* aposEnvio;
        const char* linha;  // red, after Resolve ("%1": the number)
        const char* fim;
        bool reenvia;  // back in typing for want of a post: sent again
    };
    // The four ways differ in what the manager knows. In 640 the post was never taken, so Resolve
    // frees the manifest for a second send; in 641 and 642 it was taken and only the reply is
    // late, so Resolve finds it authorised. In 643 it was rejected, and it ends in typing.
    const Caso casos[] = {
        {"the post dropped before the manager took it", 640, [&](int) { fake.queue("POST", envia, fakes::Reply::text(502, "")); }, "P",
         "MDFe %1 não foi recebido pelo Manager eDoc: voltou para digitação e pode ser enviado novamente.", "A", true},
        {"the post stalled after the manager took it", 641, [&](int) { fake.retem("POST", envia); }, "P", "", "A", false},
        {"the consult stalled", 642, [&](int) { fake.retem("GET", consulta); }, "P", "", "A", false},
        {"a motive holding the delimiter", 643,
         [&](int id) { fake.resultado(QStringLiteral("mdfe"), chaveMDFe(id), resultado("REJEITADA", "225", schema.toUtf8().constData())); }, "P",
         "MDFe: %1 : Resultado: 225  ", "D", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        manifesto(c.id);
        QString linha = QString::fromUtf8(c.linha);
        // The number is filled in only where the marker exists, since arg on a text without one
        // gives a warning. The schema motive is added afterwards and so does not pass through arg.
        if (linha.contains(QLatin1String("%1"))) linha = linha.arg(c.id);
        if (linha.startsWith(QLatin1String("MDFe:"))) linha += schema;
        c.falha(c.id);
        gerencia({c.id}, [&](TF_eDoc& f) {
            marca(f, {c.id});
            screen::click(f.btnEnvia);
            if (QByteArray(c.aposEnvio) == "D") {
                EXPECT_EQ(cor(f, linha), ui::clRed) << log(f).toStdString();
            }
        });
        // Lets go of the requests held by retem before the next screen opens, so that Resolve
        // talks to a manager that answers again.
        fake.solta();
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), c.id), QString::fromUtf8(c.aposEnvio));
        if (QByteArray(c.aposEnvio) == "P") {
            gerencia({c.id}, [&](TF_eDoc& f) {
                marca(f, {c.id});
                screen::click(f.btnResolve);
                if (*c.linha) {
                    // The message must appear once: the same log line written twice for one
                    // manifest also counts as a failure.
                    EXPECT_EQ(log(f).count(linha), 1) << log(f).toStdString();
                    EXPECT_EQ(cor(f, linha), ui::clRed);
                }
            });
            // The second send runs only if Resolve really put the manifest back in typing. If it
            // did not, the final check on the situation reports it instead of a refused click
            // confusing the picture.
            if (c.reenvia && coluna(QStringLiteral("situacao_mdfe"), c.id) == QLatin1String("D"))
                gerencia({c.id}, [&](TF_eDoc& f) {
                    marca(f, {c.id});
                    screen::click(f.btnEnvia);
                });
        }
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), c.id), QString::fromUtf8(c.fim));
        // Counts the key in all the lots the manager took. Row 640 clicks send twice, but the
        // first post ended in a 502 and was not taken, so its total is 1 like that of the others.
        int lotes = 0;
        for (const auto& l : fake.lotesMDFe()) lotes += int(l.chaves.count(chaveMDFe(c.id)));
        EXPECT_EQ(lotes, 1) << "the manager takes the manifest once";
    }
}

TEST_F(EnvioMDFe, AnswerLinesThatCannotBeReadAreSkippedAndTheRestApplied) {
    manifesto(620);
    manifesto(621);
    // Beside the two manifests the manager names a key not sent and a line with no key.
    for (int id : {620, 621, 998}) fake.resultado(QStringLiteral("mdfe"), chaveMDFe(id), resultado("AUTORIZADA", "100", "Autorizado"));
    // Four lines: two for the manifests sent, and between them the foreign key and a line without
    // a key. Since 621 comes last, its authorisation proves that the reading went on past both odd
    // lines.
    fake.queue("POST", QStringLiteral("/ManagerAPIWeb/mdfe/envia"),
               fakes::Reply::text(200, ("1|" + chaveMDFe(620) + "|Lote recebido\r\n1|" + chaveMDFe(998) + "|Lote recebido\r\nAviso|sem chave\r\n1|" +
                                        chaveMDFe(621) + "|Lote recebido")
                                           .toUtf8()));
    gerencia({620, 621}, [&](TF_eDoc& f) {
        marca(f, {620, 621});
        screen::click(f.btnEnvia);
        EXPECT_EQ(cor(f, chaveMDFe(998)), ui::clBlack);
        EXPECT_EQ(cor(f, QStringLiteral("Linha de retorno ignorada: Aviso|sem chave")), ui::clBlack);
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 620), QStringLiteral("A"));
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 621), QStringLiteral("A"));
    });
}

// ---- resolve ----

struct CasoResolveMDFe {
    const char* nome;
    const char* situacao;  // the manager's outcome of the key
    QByteArray respostaResolve;  // a one-off answer of the resolve; empty: the fake's own
    int statusResolve;           // HTTP status of that answer
    // pedeResolve and descarta say which posts the click must make. A rejection found by the
    // consult needs only the discard; a resolve that is refused needs both; a document the manager
    // no longer has needs no discard.
    bool pedeResolve;
    bool descarta;
    const char* fica;  // the manifest afterwards
};

// The consult comes first and may settle the case alone; a manifest that is merely received is
// then resolved. An unreachable manager decides nothing, so the 503 row stays in 'P', to be
// resolved later, rather than going back to typing where it could be sent twice.
TEST_F(EnvioMDFe, ResolveAppliesTheManagersStateAndReturnsOnlyRefusedManifestsToTyping) {
    const CasoResolveMDFe casos[] = {
        {"authorised at the manager", "AUTORIZADA", {}, 200, false, false, "A"},
        {"rejected", "REJEITADA", {}, 200, false, true, "D"},
        {"still received: resolved", "RECEBIDA", {}, 200, true, false, "A"},
        {"resolve refused", "RECEBIDA", "EXCEPTION|EspdManMDFeException|Documento com erro de schema", 200, true, true, "D"},
        {"no longer at the manager", "RECEBIDA", "EXCEPTION|EspdManCTeHandleNotFoundException|Handle não encontrado", 200, true, false, "D"},
        {"manager unreachable", "RECEBIDA", "erro interno", 503, true, false, "P"},
    };
    int id = 630;
    for (const CasoResolveMDFe& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts with emission form 2, so the later check for 1 can fail: going back to typing
        // must also reset the form of emission.
        manifesto(id, QStringLiteral("situacao_mdfe = 'P', forma_emissao = 2"));
        // Comparing with a QByteArray compares the characters; two bare const char pointers would
        // be compared by address. Only the rejected row gets code 611, the others answer 100.
        fake.resultado(QStringLiteral("mdfe"), chaveMDFe(id), resultado(c.situacao, c.situacao == QByteArray("REJEITADA") ? "611" : "100",
                                                                          c.situacao == QByteArray("REJEITADA") ? "Rejeição: RNTRC inválido" : "Autorizado"));
        if (!c.respostaResolve.isEmpty())
            fake.queue("POST", QStringLiteral("/ManagerAPIWeb/mdfe/resolve"), fakes::Reply::text(c.statusResolve, c.respostaResolve));
        gerencia({id}, [&](TF_eDoc& f) {
            marca(f, {id});
            // Opening the screen already asked the manager for its status. Clearing here leaves
            // just the requests made by the click for the counts below.
            fake.clearRequests();
            screen::click(f.btnResolve);
            EXPECT_EQ(pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/resolve")).size(), c.pedeResolve ? 1u : 0u);
            EXPECT_EQ(pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/descarta")).size(), c.descarta ? 1u : 0u);
            if (QByteArray(c.fica) == "P") {
                EXPECT_EQ(cor(f, QStringLiteral("continua em processamento")), ui::clRed);
            }
        });
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), id), QString::fromUtf8(c.fica));
        if (QByteArray(c.fica) == "D") {
            EXPECT_EQ(coluna(QStringLiteral("forma_emissao"), id), QStringLiteral("1"));
        }
        ++id;
    }
    // Only manifests in processing, and only in the normal mode.
    manifesto(640);
    gerencia({640}, [&](TF_eDoc& f) {
        marca(f, {640});
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido resolver MDFe em Processamento!\nUtilize o botão enviar caso tenha MDFe em Digitação."));
        screen::click(f.btnResolve);
    });
    // The manifest is still in typing, yet the expected message is now the one about the mode. The
    // mode is therefore tested before the situation of the manifests.
    fake.modo(QStringLiteral("CONTINGENCIA"));
    gerencia({640}, [&](TF_eDoc& f) {
        marca(f, {640});
        dialogs().expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        screen::click(f.btnResolve);
    });
}

// ---- events ----

// The manager cancelled the manifest but its reply was lost: the manifest stays in processing with
// the justification sent, and the Resolve of a new screen records the cancellation.
TEST_F(EnvioMDFe, ACancellationTheResolveFinishesAfterALostReplyKeepsTheJustification) {
    manifesto(650, QStringLiteral("situacao_mdfe = 'A', protocolo = '935260000000650'"));
    fake.resultado(QStringLiteral("mdfe"), chaveMDFe(650), resultado("AUTORIZADA", "100", "Autorizado"));
    // A single queued 503 stands for the lost reply. Later calls get the fake's normal answers
    // again.
    fake.queue("POST", QStringLiteral("/ManagerAPIWeb/mdfe/cancela"), fakes::Reply::text(503, ""));
    gerencia({650}, [&](TF_eDoc& f) {
        marca(f, {650});
        // Two steps wait for the click on btnCancela: the confirmation, answered yes, and then the
        // form that takes the justification. Both must be registered beforehand because the click
        // returns only when they are done.
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& form) {
            auto& d = static_cast<TF_eDocCancelamento&>(form);
            screen::type(d.MemoJustificativaCancelamento, QStringLiteral("Carga desviada para outro destino"));
            screen::click(d.B_Sair);
        });
        screen::click(f.btnCancela);
    });
    // The justification is stored although the answer failed. It has to be in the row, since the
    // second screen has no other source for it when Resolve records the cancellation.
    EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe || '|' || justificativa_cancelamento"), 650), QStringLiteral("P|Carga desviada para outro destino"));
    Resultado cancelada = resultado("CANCELADA", "135", "Cancelamento de MDF-e homologado");
    cancelada.dataCancelamento = QStringLiteral("16/12/2026 11:20:05");
    fake.resultado(QStringLiteral("mdfe"), chaveMDFe(650), cancelada);
    gerencia({650}, [&](TF_eDoc& f) {
        marca(f, {650});
        screen::click(f.btnResolve);
    });
    EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe || '|' || justificativa_cancelamento"), 650), QStringLiteral("C|Carga desviada para outro destino"));
    EXPECT_EQ(pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/cancela")).size(), 1u) << "the cancellation was posted once";
}

TEST_F(EnvioMDFe, TheCancellationSendsTheTypedJustificationAndOnly135CancelsTheManifest) {
    // The ampersand, the plus and the equals sign have a meaning in form encoding. If they were
    // sent unescaped the field would arrive cut or altered, and the comparison with the received
    // Justificativa would fail.
    const QString justificativa = QStringLiteral("Erro & troca + 1 = carga errada");
    for (int id : {641, 642}) {
        manifesto(id, QStringLiteral("situacao_mdfe = 'A', protocolo = '935260000000%1'").arg(id));
        fake.resultado(QStringLiteral("mdfe"), chaveMDFe(id), resultado("AUTORIZADA", "100", "Autorizado"));
    }
    fake.documento(chaveMDFe(641), {{}, QStringLiteral("<![CDATA[<procCancMDFe versao=\"3.00\"/>]]>"), {}});
    // Cancels one manifest through the screen. The text box must be empty on opening, which
    // matters on the second call: the justification typed for 641 may not carry over to 642.
    const auto cancela = [&](TF_eDoc& f, int id) {
        marca(f, {id});
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& form) {
            auto& d = static_cast<TF_eDocCancelamento&>(form);
            EXPECT_TRUE(d.MemoJustificativaCancelamento->Text().isEmpty());
            screen::type(d.MemoJustificativaCancelamento, justificativa);
            screen::click(d.B_Sair);
        });
        screen::click(f.btnCancela);
    };
    gerencia({641, 642}, [&](TF_eDoc& f) {
        cancela(f, 641);
        const auto pedidosCancela = pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/cancela"));
        ASSERT_EQ(pedidosCancela.size(), 1u);
        QMap<QString, QString> campos;
        for (const auto& [n, v] : pedidosCancela[0].form) campos[n] = v;
        EXPECT_EQ(campos.value(QStringLiteral("Justificativa")), justificativa);
        EXPECT_EQ(campos.value(QStringLiteral("ChaveNota")), chaveMDFe(641));
        EXPECT_TRUE(campos.value(QStringLiteral("DHEvento")).endsWith(QStringLiteral("-03:00")));
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 641), QStringLiteral("C"));
        // Same pattern as the authorisation, with another prefix: 9352600 plus the last eight
        // digits of the key, so the protocol can be traced to this manifest.
        EXPECT_EQ(coluna(QStringLiteral("protocolo_cancelamento"), 641), QStringLiteral("9352600") + chaveMDFe(641).right(8));
        EXPECT_EQ(coluna(QStringLiteral("justificativa_cancelamento"), 641), justificativa);
        EXPECT_EQ(cor(f, QStringLiteral("Evento registrado e vinculado a MDF-e")), ui::clGreen);
        EXPECT_EQ(fake.parecerFrete(QStringLiteral("mdfe-evento"), chaveMDFe(641)).cstat, QStringLiteral("100"));  // its schemas took it

        // The authority refuses: its text in red, the manifest left in processing for Resolve with
        // the justification that was sent.
        fake.answer(QStringLiteral("mdfe"), QStringLiteral("cancela"), "935260000000999|101|Rejeição: prazo de cancelamento superior");
        cancela(f, 642);
        EXPECT_EQ(cor(f, QStringLiteral("Rejeição: prazo de cancelamento superior")), ui::clRed);
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 642), QStringLiteral("P"));
        EXPECT_EQ(coluna(QStringLiteral("NVL(justificativa_cancelamento, 'nula')"), 642), justificativa);
        // The refused cancellation has written the situation and the justification; the check
        // makes sure that work was finished and no transaction stays open behind the screen.
        EXPECT_FALSE(BaseDeDados().InTransaction());

        // Only authorised or closed manifests.
        marca(f, {642});
        dialogs().expect(QStringLiteral("Não é permitido o cancelamento da(s) MDFe(s) 642 pois somente é permitido o cancelamento de MDFe Autorizadas! "));
        screen::click(f.btnCancela);
    });
}

// manifesto leaves the closing date empty, so the current date of the database is sent. 643 is
// authorised and gets closed; 644 in typing must be refused without a second post.
TEST_F(EnvioMDFe, TheClosingSendsTodayWithoutAClosingDateAndClosesWhatTheManagerCloses) {
    manifesto(643, QStringLiteral("situacao_mdfe = 'A', protocolo = '935260000000643'"));
    manifesto(644);
    fake.resultado(QStringLiteral("mdfe"), chaveMDFe(643), resultado("AUTORIZADA", "100", "Autorizado"));
    gerencia({643, 644}, [&](TF_eDoc& f) {
        marca(f, {643});
        dialogs().expect(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"), ui::mrYes);
        screen::click(f.btnEncerra);
        const auto encerra = pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/encerra"));
        ASSERT_EQ(encerra.size(), 1u);
        QMap<QString, QString> campos;
        for (const auto& [n, v] : encerra[0].form) campos[n] = v;
        EXPECT_EQ(campos.value(QStringLiteral("DataEncerramento")), texto(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM dual")));
        EXPECT_EQ(campos.value(QStringLiteral("NumProtocolo")), QStringLiteral("935260000000643"));
        EXPECT_EQ(campos.value(QStringLiteral("SequenciaEvento")), QStringLiteral("1"));
        // State and town are those of the loading place, 3541406 in Presidente Prudente, whose
        // first two digits are the state code 35. The unloading town of this manifest would be
        // 5002704.
        EXPECT_EQ(campos.value(QStringLiteral("CodUfEncerramento")), QStringLiteral("35"));
        EXPECT_EQ(campos.value(QStringLiteral("CodMunicipioEncerramento")), QStringLiteral("3541406"));
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 643), QStringLiteral("E"));
        EXPECT_EQ(coluna(QStringLiteral("protocolo_encerramento"), 643), QStringLiteral("9352600") + chaveMDFe(643).right(8));
        // The stored moment is a fixed one, so it cannot come from the current date that was sent
        // in DataEncerramento.
        EXPECT_EQ(coluna(QStringLiteral("TO_CHAR(data_encerramento, 'DD/MM/YYYY HH24:MI:SS')"), 643), QStringLiteral("16/12/2026 18:00:00"));
        EXPECT_EQ(cor(f, QStringLiteral("MDFe: 643 : Resultado: 135")), ui::clGreen);
        EXPECT_EQ(fake.parecerFrete(QStringLiteral("mdfe-evento"), chaveMDFe(643)).cstat, QStringLiteral("100"));
        // A manifest in typing is not closed.
        marca(f, {644});
        // The confirmation is asked before the situation is tested, so two dialogs are expected in
        // this order for one click.
        dialogs().expect(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"));
        screen::click(f.btnEncerra);
        EXPECT_EQ(pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/encerra")).size(), 1u);
    });
}

TEST_F(EnvioMDFe, ANewConductorIsSentWithTheEmployeesEntityAndKept) {
    manifesto(645, QStringLiteral("situacao_mdfe = 'A', protocolo = '935260000000645'"));
    fake.resultado(QStringLiteral("mdfe"), chaveMDFe(645), resultado("AUTORIZADA", "100", "Autorizado"));
    // Function 77 marks the drivers in the configuration. Of the three employees below, 6453 has
    // function 5 and must not be offered, while 6452 is offered but has no entity to take a name
    // and a tax number from.
    sql(QStringLiteral("UPDATE palun.config_palun SET codigo_funcao_motorista = 77"));
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (6451, 'Carlos Motorista', 'F', '39053344705')"));
    sql(QStringLiteral("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade, codigo_funcao) VALUES (6451, 'Carlos Motorista', 6451, 77)"));
    sql(QStringLiteral("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade, codigo_funcao) VALUES (6452, 'Sem Cadastro', NULL, 77)"));
    sql(QStringLiteral("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade, codigo_funcao) VALUES (6453, 'Outra Função', 6451, 5)"));
    // Opens the search form, checks that it offers exactly the two employees with function 77, and
    // picks one. The reading loop leaves the query at its end, so Locate has to place it on the
    // chosen code before the click on B_OK.
    const auto escolhe = [&](TF_eDoc& f, int codigo) {
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
            auto& p = static_cast<TPesquisaForm&>(form);
            QStringList vistos;
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) vistos << p.Query->FieldByName(QStringLiteral("Código")).AsString();
            EXPECT_EQ(vistos, (QStringList{QStringLiteral("6451"), QStringLiteral("6452")}));
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), codigo));
            screen::click(p.B_OK);
        });
        screen::click(f.btnInserirCondutor);
    };
    gerencia({645}, [&](TF_eDoc& f) {
        marca(f, {645});
        escolhe(f, 6452);
        EXPECT_EQ(cor(f, QStringLiteral("Condutor 6452não localizado...")), ui::clRed);
        EXPECT_TRUE(pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/inccond")).empty());
        escolhe(f, 6451);
        const auto inc = pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/inccond"));
        ASSERT_EQ(inc.size(), 1u);
        QMap<QString, QString> campos;
        for (const auto& [n, v] : inc[0].form) campos[n] = v;
        EXPECT_EQ(campos.value(QStringLiteral("NomeCondutor")), QStringLiteral("Carlos Motorista"));
        EXPECT_EQ(campos.value(QStringLiteral("CPFCondutor")), QStringLiteral("39053344705"));
        EXPECT_EQ(campos.value(QStringLiteral("Documento")), QStringLiteral("ICO"));
        EXPECT_EQ(campos.value(QStringLiteral("NumProtocolo")), QStringLiteral("935260000000645"));
        EXPECT_EQ(fake.parecerFrete(QStringLiteral("mdfe-evento"), chaveMDFe(645)).cstat, QStringLiteral("100"));
        // manifesto already added a driver without an entity, so filtering by id_entidade 6451
        // finds the new one alone. The row must hold the name and number that were sent.
        EXPECT_EQ(texto(QStringLiteral("SELECT nome || ':' || cpf || ':' || id_entidade FROM palun_fis.mdfe_motorista WHERE id_mdfe = 645 AND id_entidade = 6451")),
                  QStringLiteral("Carlos Motorista:39053344705:6451"));
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 645), QStringLiteral("A"));
    });
}

}  // namespace

namespace {

// A manifest left in processing that the manager never received (its consult answers the
// handle-not-found exception) goes back to typing without a resolve; another error reply of
// the consult still asks the resolve, whose answer decides.
TEST_F(EnvioMDFe, AManifestTheManagerNeverReceivedGoesBackToTypingAndAConsultErrorStillResolves) {
    struct Caso {
        const char* nome;
        bool conhecido;        // the manager holds the key
        QByteArray consulta;   // a one-off answer of the consult; empty: the fake's own
        // Tells whether the click must post a resolve. A manifest unknown to the manager has
        // nothing to resolve, while an error of the consult leaves the question open.
        bool pedeResolve;
        const char* fica;
    };
    const Caso casos[] = {
        {"never received", false, {}, false, "D"},
        {"the consult's other exception", true, "EXCEPTION|EspdManMDFeException|Tempo esgotado na consulta", true, "A"},
    };
    int id = 650;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        manifesto(id, QStringLiteral("situacao_mdfe = 'P', forma_emissao = 1"));
        // Without a scripted outcome the fake does not know the key, and its consult answers that
        // the handle was not found. The known manifest is merely received, so it still needs the
        // resolve to end authorised.
        if (c.conhecido) fake.resultado(QStringLiteral("mdfe"), chaveMDFe(id), resultado("RECEBIDA", "103", "Lote recebido"));
        gerencia({id}, [&](TF_eDoc& f) {
            marca(f, {id});
            fake.clearRequests();
            // The status was asked when the screen opened: the next read is the consult.
            f.btnAtualizaStatus->setEnabled(false);
            // The path is a pattern that fits any two-part address of the manager, so the queued
            // error goes to whichever GET comes next.
            if (!c.consulta.isEmpty()) fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(200, c.consulta));
            screen::click(f.btnResolve);
            EXPECT_EQ(pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/resolve")).size(), c.pedeResolve ? 1u : 0u) << log(f).toStdString();
            EXPECT_TRUE(pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/descarta")).empty());
            if (!c.conhecido) {
                EXPECT_EQ(cor(f, QStringLiteral("não foi recebido pelo Manager eDoc: voltou para digitação e pode ser enviado novamente.")), ui::clRed);
                // The manager's exception name must not reach the log: the user reads that the
                // manifest was not received, and nothing about a handle.
                EXPECT_FALSE(log(f).contains(QStringLiteral("HandleNotFound"))) << log(f).toStdString();
            }
        });
        EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), id), QString::fromUtf8(c.fica));
        ++id;
    }
}

// A refused selection names in red each ticked manifest that blocks it.
TEST_F(EnvioMDFe, ARefusedResolveNamesEachBlockingManifestInRed) {
    // One blocking manifest and one that could be resolved, ticked together. The refusal covers
    // both, so 661 must end in 'P' as it started, but only 660 may be named in the log.
    manifesto(660, QStringLiteral("situacao_mdfe = 'D'"));
    manifesto(661, QStringLiteral("situacao_mdfe = 'P'"));
    gerencia({660, 661}, [&](TF_eDoc& f) {
        marca(f, {660, 661});
        fake.clearRequests();
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido resolver MDFe em Processamento!"));
        screen::click(f.btnResolve);
        EXPECT_EQ(cor(f, QStringLiteral("MDFe 660 em ")), ui::clRed);
        EXPECT_FALSE(log(f).contains(QStringLiteral("MDFe 661"))) << log(f).toStdString();
        EXPECT_TRUE(pedidos("POST", QStringLiteral("/ManagerAPIWeb/mdfe/resolve")).empty());
    });
    EXPECT_EQ(coluna(QStringLiteral("situacao_mdfe"), 661), QStringLiteral("P"));
}

}  // namespace
