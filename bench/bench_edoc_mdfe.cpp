// The manager's MDF-e TX2 text of 50 manifests with every group (towns, route, the four kinds of
// documents, seal, truck and trailer, driver, insurance with registrations, freight payment with
// components and instalments; half with CIOT and toll voucher, half with a contracting party)
// through the manager's builder, against opening the same group statements and reading every
// column with a bare loop, in the same run (the bound: the builder within 3× the bare read).
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/core/DigitosModulo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times building the text of 50 manifests, ids 60000 to 60049, and a bare loop that opens the same
// group statements and reads their columns. The data is seeded once into a demo database that both
// benchmarks share through manifestos(). The builder benchmark also checks that each text names
// the groups its manifest should have, which depends on whether the id is even or odd. The bare
// one copies the nesting of the data: documents are read per unloading town and registrations per
// insurance.
constexpr int kManifestos = 50, kPrimeiro = 60000;
// Every group a manifest's text carries; besides, the even ones a CIOT and a toll voucher, the odd
// ones (which have neither) their contracting party.
constexpr const char* kGrupos[] = {"incluirinfMunCarrega", "incluirinfPercurso", "incluirinfMunDescarga", "incluirinfCTe", "incluirinfNFe",
                                   "incluirinfNF", "incluirlacres", "incluirRodo", "incluircondutor", "incluirveicReboque", "incluirseg", "INCLUIRNAVER", "incluirinfPag", "incluirComp",
                                   "incluirinfPrazo"};

// A key of the public layout for manifest id n of the demo company (model 58, series 1).
QString chave(int n) {
    // The parts add up to 43 digits: 26 fixed, the id padded to 8, 5 fixed, and the last four
    // digits of the id. For 60049 the two variable parts are 00060049 and 0049.
    const QString k = QStringLiteral("35261211222333000181580010") + QString::number(n).rightJustified(8, QLatin1Char('0')) +
                      QStringLiteral("11000") + QString::number(n % 10000).rightJustified(4, QLatin1Char('0'));
    // The check digit comes from the weighted sum modulo 11. A remainder of 4 gives 11 - 4 = 7;
    // remainders 0 and 1 would give 11 and 10, which do not fit one digit, so they become 0.
    const int r = core::SomaPesosModulo11(k, 9) % 11;
    return k + QString::number(r <= 1 ? 0 : 11 - r);
}

// Seeds the whole scenario while it is constructed and then connects the library to it. The data
// module gets a raw pointer to the connection, so this object has to outlive the forms and queries
// that use it.
struct Manifestos : DemoDatabase {
    // Shortens the inserts below; statements without parameters leave valores empty.
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(*conn, texto, valores); }

    Manifestos() : DemoDatabase(QStringLiteral("edoc_mdfe_tx2.db")) {
        // The product class and the town, both 60000, are inserted before the manifests because
        // their rows refer to those numbers.
        sql(QStringLiteral("INSERT INTO palun_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao) "
                           "VALUES (60000, '0102.29.90', 'Bovinos vivos')"));
        sql(QStringLiteral("INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (60000, 60000, 'Dourados', 'MS', 5003702)"));
        // The inserts go straight through conn, so they need neither the library nor the data
        // module, which are set up afterwards.
        for (int n = 0; n < kManifestos; ++n) manifesto(kPrimeiro + n);
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        InicializaBiblioteca();
        DataModule_Library->Database1.attach(conn.get());
    }

    // Writes one manifest and its child rows, parents before children: the insurance before its
    // registrations, the payment before its components and instalments.
    void manifesto(int id) {
        // Ten ids are set aside per manifest and child table, of which at most three are used:
        // manifest 60000 takes 600000 to 600002 and 60001 starts at 600010. More than ten rows of
        // a kind would run into the next manifest.
        const int f = id * 10;  // the first id of each child row
        // The three document quantities of 1 agree with the three mdfe_documento rows inserted
        // below; keep them in step when adding a document.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, serie, chave_acesso, situacao_mdfe,"
                           " situacao_fechamento, forma_emissao, tipo_emitente, emitente_cnpj, emitente_nome, uf_inicio, uf_fim,"
                           " quantidade_nfe, quantidade_cte, quantidade_nf, total_valor_mercadoria_transp, total_peso_bruto, tipo_ambiente,"
                           " tipo_transportador, data_emissao, tipo_carga, produto_predominante, id_classificacao_fiscal, cep_inicial,"
                           " cep_final, rntrc, informacao_complementar)"
                           " VALUES (:1, 1, :2, 1, :3, 'D', 'F', 1, 2, '11222333000181', 'Frigovale', 'SP', 'MS', 1, 1, 1, 48750, 9800, 2,"
                           " 'ETC', TO_DATE('16/12/2026 08:00:00', 'DD/MM/YYYY HH24:MI:SS'), 5, 'Bovinos vivos para abate', 60000,"
                           " '19015-000', '79002-000', '1234567', 'Carga viva')"),
            {id, id, chave(id)});
        // The truck is vehicle 1 and belongs to the issuer, so it carries no owner.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_veiculo (id_mdfe_veiculo, id_mdfe, ordem, codigo, placa, tara, capacidade_kg,"
                           " capacidade_m3, tipo_rodado, tipo_carroceria, uf, outro_proprietario)"
                           " VALUES (:1, :2, 1, 'V1', 'BRA2E19', 8000, 20000, 60, '03', '02', 'SP', 0)"),
            {f, id});
        // The trailer shares the table with the truck and therefore takes f + 1. It is marked as
        // belonging to someone else, which is why it has an owner entity and that owner's
        // registration.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_veiculo (id_mdfe_veiculo, id_mdfe, ordem, codigo, placa, tara, capacidade_kg,"
                           " capacidade_m3, tipo_carroceria, uf, outro_proprietario, id_entidade_proprietario, rntrc_proprietario)"
                           " VALUES (:1, :2, 2, 'R1', 'REB1A23', 6000, 25000, 70, '02', 'SP', 1, 4, '7654321')"),
            {f + 1, id});
        // Two towns of loading, so that the group repeats in the text.
        for (int i = 0; i < 2; ++i)
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_local_carregamento (id_mdfe_local_carregamento, id_mdfe, municipio_codigo,"
                               " municipio_nome) VALUES (:1, :2, :3, :4)"),
                {f + i, id, i == 0 ? 3541406 : 3529005, i == 0 ? QStringLiteral("Presidente Prudente") : QStringLiteral("Marília")});
        for (int i = 0; i < 2; ++i)
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_uf_percurso (id_mdfe_uf_percurso, id_mdfe, uf) VALUES (:1, :2, :3)"),
                {f + i, id, i == 0 ? QStringLiteral("PR") : QStringLiteral("MS")});
        // The first document only points to invoice 9002, whose data stays in its own table.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, id_nota_fiscal,"
                           " municipio_descarregamento_id) VALUES (:1, :2, 3, 9002, 5002704)"),
            {f, id});
        // The key is copied from CT-e 9201 by an INSERT with SELECT, so that CT-e has to exist in
        // the demo data: without it no row would be inserted and no error raised.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, chave_acesso,"
                           " municipio_descarregamento_id) SELECT :1, :2, 1, chave_acesso, 5002704 FROM palun_fis.cte WHERE id_cte = 9201"),
            {f + 1, id});
        // This document has no key, so its number, series, date, value and issuer are written in
        // the row itself. It also unloads at 60000, the town added in the constructor, while the
        // other two share 5002704, which makes two places of unloading.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, numero_documento, serie,"
                           " data_emissao, valor_total_carga, emitente_cnpj, municipio_descarregamento_id)"
                           " VALUES (:1, :2, 4, 4521, '1', TO_DATE('15/12/2026', 'DD/MM/YYYY'), 1250.5, '20304050000170', 60000)"),
            {f + 2, id});
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_lacre (id_mdfe_lacre, id_mdfe, lacre) VALUES (:1, :2, 'LAC-001')"), {f, id});
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_motorista (id_mdfe_motorista, id_mdfe, nome, cpf) VALUES (:1, :2, 'José da Silva', '12345678909')"),
            {f, id});
        // Even manifests get a CIOT and a toll voucher, so 60000 has them and 60001 does not.
        // BM_GerarTX2MDFe50 tests the same parity, and the two conditions have to change together.
        if (id % 2 == 0) {
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_ciot (id_mdfe_ciot, id_mdfe, registro_ciot, cnpj_responsavel_ciot) "
                               "VALUES (:1, :2, '123456789', '11222333000181')"),
                {f, id});
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_vale_pedagio (id_mdfe_vale_pedagio, id_mdfe, vale_pedagio_fornecedor_cnpj,"
                               " vale_pedagio_responsavel_cnpj, vale_pedagio_num_comprovante, valor, tipo, combinacao_veicular)"
                               " VALUES (:1, :2, '04088208000165', '11222333000181', '000123', 85.5, '01', 6)"),
                {f, id});
        }
        // The contracting party is stored for every manifest, although the benchmark looks for its
        // group only in the odd ones.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_contratante (id_mdfe_contratante, id_mdfe, cnpj_contratante, nome_contratante,"
                           " numero_contrato, valor_global_contrato) VALUES (:1, :2, '20304050000170', 'Embalagens Paulista', 'CT-77', 15000)"),
            {f, id});
        // The insurance takes f as its id, and the registrations below use that number as their
        // parent.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_seguro (id_mdfe_seguro, id_mdfe, responsavel_seguro, cnpj_responsavel,"
                           " nome_seguradora, cnpj_seguradora, numero_apolice)"
                           " VALUES (:1, :2, 5, '20304050000170', 'Seguradora Pantanal', '33164021000100', 'AP-2026-2')"),
            {f, id});
        // Registrations 0001/26 and 0002/26 hang on the insurance, not directly on the manifest,
        // so reading them takes a second, nested query.
        for (int i = 0; i < 2; ++i)
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_seguro_averbacao (id_mdfe_seguro_averbacao, id_mdfe_seguro, numero_averbacao) "
                               "VALUES (:1, :2, :3)"),
                {f + i, f, QStringLiteral("000%1/26").arg(i + 1)});
        // The contract value of 4500 is the figure that the components and the instalments below
        // have to add up to.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_pagamento_frete (id_mdfe_pagamento_frete, id_mdfe, id_responsavel_pagamento,"
                           " valor_contrato, tipo_pagamento, codigo_banco, agencia, digito_agencia, cnpj_epef, valor_adiantamento,"
                           " permite_antecipar_adiantamento, antecipacao_parcela)"
                           " VALUES (:1, :2, 4, 4500, 1, '237', '0451', '7', '12345678000195', 500, 1, 0)"),
            {f, id});
        // The components are 85.5 and 4414.5, together 4500. The first equals the value of the
        // toll voucher that the even manifests carry.
        for (int i = 0; i < 2; ++i)
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_componentes_pag_frete (id_mdfe_componentes_pag_frete, id_mdfe_pagamento_frete,"
                               " id_tipo_componente_frete, valor_componente) VALUES (:1, :2, :3, :4)"),
                {f + i, f, i == 0 ? 1 : 99, i == 0 ? 85.5 : 4414.5});
        // Three instalments of 1500 make 4500, due on the 10th of January, February and March
        // 2027. The zero written before %1 limits this date pattern to months 1 to 9.
        for (int i = 0; i < 3; ++i)
            sql(QStringLiteral("INSERT INTO palun_fis.mdfe_pagamento_prazo (id_mdfe_pagamento_prazo, id_mdfe_pagamento_frete, data_vencimento,"
                               " valor_contrato) VALUES (:1, :2, TO_DATE(:3, 'DD/MM/YYYY'), 1500)"),
                {f + i, f, QStringLiteral("10/0%1/2027").arg(i + 1)});
    }
};

Manifestos& manifestos() {
    // Built on the first call and kept until the program ends, so whichever benchmark runs first
    // pays for the seeding, outside its timed loop.
    static Manifestos m;
    return m;
}

void BM_GerarTX2MDFe50(benchmark::State& state) {
    // Called for its effect: the data and the connection have to be ready before the form is
    // created.
    manifestos();
    auto* tela = ui::CreateForm<TF_eDoc>(nullptr);
    for (auto _ : state) {
        for (int n = 0; n < kManifestos; ++n) {
            // A new structure per manifest, so no text is carried over from the one before. Only
            // the id is set, and the builder leaves its result in mdfe.MDFe.
            TMDFe mdfe;
            mdfe.id_mdfe = kPrimeiro + n;
            try {
                tela->gerarTX2MDFe(mdfe, 1);
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
                break;
            }
            const bool par = mdfe.id_mdfe % 2 == 0;
            // A copy of the common list, because the groups that depend on parity are added to it:
            // 15 names become 17 for an even manifest and 16 for an odd one.
            std::vector<const char*> grupos(std::begin(kGrupos), std::end(kGrupos));
            if (par) grupos.insert(grupos.end(), {"INCLUIRINFCIOT", "incluirdisp"});
            else grupos.push_back("INCLUIRINFCONTRATANTE");
            // The search is case-sensitive, so the names have to be spelt exactly as the builder
            // writes them, capitals included.
            for (const char* grupo : grupos)
                if (!mdfe.MDFe.contains(QLatin1String(grupo))) {
                    // Static so that the characters handed to SkipWithError stay alive after this
                    // block ends.
                    static std::string falta;
                    falta = std::string("group missing: ") + grupo;
                    state.SkipWithError(falta.c_str());
                }
            benchmark::DoNotOptimize(mdfe.MDFe);
        }
    }
    ui::Free(tela);
}
BENCHMARK(BM_GerarTX2MDFe50)->Unit(benchmark::kMillisecond);

// The builder's statements opened per manifest (the documents per unloading town, the registrations
// per insurance), every column of every row read as text.
void BM_LeituraBruta50(benchmark::State& state) {
    manifestos();
    std::vector<std::unique_ptr<db::Query>> grupos;
    // Makes a query on the library's database with its statement already set. All of them are made
    // before the timed loop, which then reuses them and pays just for opening and reading.
    auto consulta = [](const QString& sql) {
        auto q = std::make_unique<db::Query>(QStringLiteral("Q_Bruta"));
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(sql);
        return q;
    };
    // These thirteen statements are opened once per manifest and do not depend on a row of another
    // query.
    for (const QString& sql :
         {edoc_sql::mdfeTags(), edoc_sql::mdfeTagsMunicipioCarregamento(), edoc_sql::mdfeTagsPercurso(), edoc_sql::mdfeTagsLacre(),
          edoc_sql::mdfeTagsModalRodoviario(), edoc_sql::mdfeTagsCiotRodoviario(), edoc_sql::mdfeTagsCondutor(), edoc_sql::mdfeTagsReboque(),
          edoc_sql::mdfeTagsValePedagio(), edoc_sql::mdfeTagsContratante(), edoc_sql::mdfeTagsInfPag(), edoc_sql::mdfeTagsComp(),
          edoc_sql::mdfeTagsInfPrazo()})
        grupos.push_back(consulta(sql));
    // Kept out of the list above because they are nested: the towns and the insurances are walked
    // row by row, and the registrations are opened for each insurance.
    auto municipios = consulta(edoc_sql::mdfeTagsMunicipioDescarga()), seguros = consulta(edoc_sql::mdfeTagsSeguro()),
         averbacoes = consulta(edoc_sql::mdfeTagsAverbacao());
    std::vector<std::unique_ptr<db::Query>> documentos;
    for (const QString& sql : {edoc_sql::mdfeTagsCTe(), edoc_sql::mdfeTagsNFe()})
        documentos.push_back(consulta(sql));
    // Sums the length of the texts read, so that the reading has a result which DoNotOptimize can
    // keep alive.
    qint64 tamanho = 0;
    // Starts from First, so it can also read a query whose cursor has already been moved to the
    // end, as happens with the towns and the insurances.
    auto le = [&](db::Query& q) {
        for (q.First(); !q.Eof(); q.Next())
            for (int i = 0; i < q.FieldCount(); ++i) tamanho += q.Fields(i).AsString().size();
    };
    // Binds the manifest and opens the query. The closing comes first so that the new id takes
    // effect on a query still open from the previous manifest.
    auto abre = [](db::Query& q, int id) {
        q.Close();
        // FindParam gives null for a parameter the statement does not have, and testing for it
        // lets one helper serve statements with different parameters.
        if (db::Param* p = q.Params().FindParam(QStringLiteral("ID_MDFE"))) p->setAsFloat(id);
        // All three switches are set to 1 wherever a statement has them.
        for (const char* nome : {"NT_2021_001", "NT_2021_002", "NT_2022_001"})
            if (db::Param* p = q.Params().FindParam(QLatin1String(nome))) p->setAsInteger(1);
        if (db::Param* p = q.Params().FindParam(QStringLiteral("HASHCSRT"))) p->setAsString(QString());
        q.Open();
    };
    for (auto _ : state) {
        for (int n = 0; n < kManifestos; ++n) {
            const int id = kPrimeiro + n;
            for (auto& q : grupos) {
                abre(*q, id);
                le(*q);
            }
            // The towns stay open while their documents are read, since their current row supplies
            // the parameter of the inner queries.
            abre(*municipios, id);
            for (municipios->First(); !municipios->Eof(); municipios->Next())
                for (auto& q : documentos) {
                    q->Close();
                    // The town is set here and the manifest inside abre, which closes the query
                    // once more before opening it; the value set here therefore has to survive a
                    // Close.
                    q->ParamByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE")).setValue(municipios->FieldByName(QStringLiteral("CMUNDESCARGA_46")).Value());
                    abre(*q, id);
                    le(*q);
                }
            // Read after the walk, because le moves the cursor to the end and would cut the loop
            // short if it were called inside it.
            le(*municipios);
            abre(*seguros, id);
            for (seguros->First(); !seguros->Eof(); seguros->Next()) {
                // This query goes by the insurance and not by the manifest, so it is closed, bound
                // and opened here without abre.
                averbacoes->Close();
                averbacoes->ParamByName(QStringLiteral("ID_MDFE_SEGURO")).setValue(seguros->FieldByName(QStringLiteral("ID_MDFE_SEGURO")).Value());
                averbacoes->Open();
                le(*averbacoes);
            }
            le(*seguros);
        }
        // Passing the running total keeps the compiler from dropping the reads as unused.
        benchmark::DoNotOptimize(tamanho);
    }
}
BENCHMARK(BM_LeituraBruta50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
