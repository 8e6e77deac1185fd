// The invoice header record: the rules of the list's query on open, insert, post and delete,
// whoever triggers them (the list, the detail's save frame, an XML import).
#include "entry/U_Nota_Entrada_Novo.h"

#include "entry/U_Nota_Entrada_Novo_Detalhe.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DigitosModulo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QSet>

#include <initializer_list>

namespace {

// Keeps the invoice header consistent through the events of Q_Nota_Entrada. criaRegistro connects
// them; opening picks the statement's block and formats the fields, inserting fills the defaults,
// and posting runs regrasAntesDeGravar, which refuses the save by exception or fills in derived
// fields. Later rules depend on earlier ones: the origin set for a return decides the table lock,
// and the category query sets recepcaoFisica_ for the reception check. The detail form is reached
// through detalhe_nota_entrada, and its controls may be absent when no detail is on screen.
const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// Marked as not returning: Recusa leaves by exception, so the code after a refusal is not reached.
[[noreturn]] void recusaAdvertencia(const QString& mensagem) {
    Recusa(mensagem, kAdvertencia, ui::MB_ICONWARNING, nullptr);
}

// Focuses a control of the detail when it can take the focus.
void focaDetalhe(const char* nome) {
    // The lookup gives null for a missing control, and a hidden or disabled one is left alone, so
    // rules can ask for focus without knowing the state of the screen.
    QWidget* w = detalhe_nota_entrada::Controle(QLatin1String(nome));
    if (w && detalhe_nota_entrada::NaTela() && w->isVisible() && w->isEnabled()) w->setFocus();
}

// Text made only of blanks counts as empty, as well as null.
bool vazio(const db::Field& f) { return f.IsNull() || f.AsString().trimmed().isEmpty(); }

// Text that is not a whole number gives 0: "055" becomes 55, "A1" becomes 0. Callers therefore
// treat 0 as no usable number.
int inteiro(const db::Field& f) {
    bool ok = false;
    const int v = f.AsString().trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Each control is tested apart, so a missing edit does not keep the button from being disabled.
// The cast is needed because the colour belongs to ui::Control and not to QWidget.
void desabilitaNoDetalhe(const char* edit, const char* botao) {
    if (auto* e = dynamic_cast<ui::Control*>(detalhe_nota_entrada::Controle(QLatin1String(edit)))) {
        e->widget()->setEnabled(false);
        e->setColor(ui::clMenu);
    }
    if (QWidget* b = detalhe_nota_entrada::Controle(QLatin1String(botao))) b->setEnabled(false);
}

}  // namespace

// Must run before the query is first opened or edited; until then none of the rules below apply.
void TF_Nota_Entrada_Novo::criaRegistro() {
    Q_Nota_Entrada->BeforeOpen = [this](db::DataSet& d) { Q_Nota_EntradaBeforeOpen(d); };
    Q_Nota_Entrada->AfterOpen = [this](db::DataSet& d) { Q_Nota_EntradaAfterOpen(d); };
    Q_Nota_Entrada->AfterInsert = [this](db::DataSet& d) { Q_Nota_EntradaAfterInsert(d); };
    Q_Nota_Entrada->BeforePost = [this](db::DataSet& d) { Q_Nota_EntradaBeforePost(d); };
    Q_Nota_Entrada->AfterPost = [this](db::DataSet& d) { Q_Nota_EntradaAfterPost(d); };
    Q_Nota_Entrada->BeforeDelete = [this](db::DataSet& d) { Q_Nota_EntradaBeforeDelete(d); };
    Q_Nota_Entrada->AfterScroll = [this](db::DataSet& d) { Q_Nota_EntradaAfterScroll(d); };
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeOpen(db::DataSet&) {
    db::Query& q = *Q_Nota_Entrada;
    // The DATA block is switched off first because the choice of an earlier opening may still be
    // in the text. Opening by CHAVE would otherwise keep the period condition as well.
    AtivaBlocoSQL(q, {QStringLiteral("DATA")}, false);
    // CHAVE 0 means a list by period, which is what the search panel binds. Any other value
    // selects the CHAVE block.
    if (q.ParamByName(QStringLiteral("CHAVE")).AsFloat() == 0)
        AtivaBlocoSQL(q, {QStringLiteral("DATA")}, true);
    else
        AtivaBlocoSQL(q, {QStringLiteral("CHAVE")}, true);
    db::Param& seq = q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    seq.setDataType(db::FieldType::Float);
    seq.setParamType(db::ParamDirection::Input);
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterOpen(db::DataSet& d) {
    if (!Q_ConfigPalun->Active()) Q_ConfigPalun->Open();
    // When no company is chosen in the list, the parameters are those of the current company, so
    // the mask below still has a source.
    double empresa = EmpresaSelecionada();
    if (empresa == 0) empresa = core::VarToFloat(EmpresaAtual());
    // Reopened with each opening of the list, since another company may have been chosen in
    // between.
    Q_NotaEntradaParametro->Close();
    Q_NotaEntradaParametro->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_NotaEntradaParametro->Open();

    // FindField gives null for a column the statement lacks, and such a column is skipped. Amounts
    // get thousands groups and two decimals: 1234.5 shows as 1,234.50, with the separators of the
    // locale.
    for (const char* c : {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL", "VALOR_IPI",
                          "VALOR_SERVICO", "VALOR_TITULO"})
        if (db::Field* f = d.FindField(QLatin1String(c))) f->setDisplayFormat(QStringLiteral("###,###,##0.00"));
    for (const char* c : {"SUBSTITUICAO_ICMS", "PESO_BRUTO", "PESO_LIQUIDO", "QUANTIDADE_VOLUMES"})
        if (db::Field* f = d.FindField(QLatin1String(c))) f->setDisplayFormat(QStringLiteral(",0.00"));
    // Messages about a typed value name the field by the caption the detail shows it under.
    static const std::pair<const char*, const char*> rotulos[] = {
        {"CODIGO_EMPRESA", "Empresa"},           {"CODIGO_FORNECEDOR", "Fornecedor"},
        {"CODIGO_CLIENTE", "Cliente"},           {"SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria"},
        {"CODIGO_INDICE", "Moeda"},              {"NOTA_ENTRADA", "Documento"},
        {"NOTA_COMPLEMENTO", "NF Origem"},       {"ID_PROPRIEDADE_RURAL", "Propriedade Rural"},
        {"ID_RECEPCAO_PRODUTO", "Recepção Produto"}, {"CODIGO_FUNCIONARIO", "Solicitante"},
        {"SEQUENCIAL_TRANSPORTADORA", "Transportadora"}, {"TOTAL_PRODUTOS", "Valor Produtos"},
        {"FRETE", "Frete"},                      {"VALOR_IPI", "IPI"},
        {"VALOR_SERVICO", "Valor Serviço"},      {"DESCONTOS", "Descontos"},
        {"DESPESAS_ACESSORIAS", "Despesas Acessórias"}, {"SUBSTITUICAO_ICMS", "ICMS Substituição"},
        {"VALOR_TOTAL", "Valor Total"},          {"PESO_BRUTO", "Peso Bruto"},
        {"PESO_LIQUIDO", "Peso Líquido"},        {"QUANTIDADE_VOLUMES", "Quantidade Volumes"},
        {"DATA_EMISSAO", "Emissão"},             {"DATA_ENTRADA", "Entrada"}};
    // The captions are stored as UTF-8 in plain char arrays, so they are converted here to keep
    // their accents.
    for (const auto& [coluna, rotulo] : rotulos)
        if (db::Field* f = d.FindField(QLatin1String(coluna))) f->setDisplayLabel(QString::fromUtf8(rotulo));
    // The mask takes 44 digits in groups of 2, 4, 14 (the tax number), 2, 3, 9, 9 and 1, the
    // length of an access key.
    if (db::Field* f = d.FindField(QStringLiteral("CHAVE_ACESSO_NFE")))
        f->setEditMask(QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_"));
    const bool paraguai = !Q_ConfigPalun->IsEmpty()
                          && Q_ConfigPalun->FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA")).AsInteger() == 5860;
    // Without a parameter row the document number keeps its default format, because the mask comes
    // from that row.
    if (paraguai && !Q_NotaEntradaParametro->IsEmpty())
        if (db::Field* f = d.FindField(QStringLiteral("NOTA_ENTRADA"))) {
            // The same mask serves display and typing, so the number looks the same inside and
            // outside the editor.
            const QString mascara = Q_NotaEntradaParametro->FieldByName(QStringLiteral("mascara_numero_documento")).AsString();
            f->setDisplayFormat(mascara);
            f->setEditMask(mascara);
        }
    // The controls bound to the list (the detail's among them, when the import opens the list
    // on its invoice) showed the row before these formats: they show it again.
    d.DisableControls();
    d.EnableControls();
}

// Fills the defaults of a new invoice. The user or an import may change them before the post,
// where rules such as the origin of a return may replace them again.
void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterInsert(db::DataSet& q) {
    auto campo = [&q](const char* nome) -> db::Field& { return q.FieldByName(QLatin1String(nome)); };
    campo("TIPO_FRETE").setAsString(QStringLiteral("C"));
    // The key is taken at insert, not at post, because rules 5, 12 and 20 already search by it. An
    // abandoned insert leaves a gap in the sequence.
    campo("SEQUENCIAL_NOTA_ENTRADA").setAsFloat(ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_NOTA_ENTRADA")));
    const double selecionada = EmpresaSelecionada();
    // The company chosen in the list comes first; 0 means none, and then the current company is
    // used.
    const core::Variant empresa = selecionada != 0 ? core::Variant(selecionada) : EmpresaAtual();
    campo("CODIGO_EMPRESA").setValue(empresa);
    // The joined columns are filled by hand because the new row has not been read from the
    // database yet. If the company has no country row the query is empty and they stay blank.
    auto e = consultas::Abre(QStringLiteral("SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM PALUN_FIS.EMPRESA E, PALUN_FIS.PAIS P "
                                 "WHERE E.ID_PAIS = P.ID_PAIS AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                  {{"CODIGO_EMPRESA", empresa}});
    if (!e->IsEmpty()) {
        campo("RAZAO_SOCIAL_EMPRESA").setValue(e->FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value());
        campo("UF_EMPRESA").setValue(e->FieldByName(QStringLiteral("UF")).Value());
        campo("CODIGO_PAIS").setValue(e->FieldByName(QStringLiteral("CODIGO_PAIS")).Value());
    }
    // Country code 598 starts with series "A"; other countries start with no series.
    if (campo("CODIGO_PAIS").AsInteger() == 598) campo("SERIE").setAsString(QStringLiteral("A"));
    campo("CONFERIDA").setAsString(QStringLiteral("N"));
    // The date comes from the server and not from the workstation clock, and is stored without a
    // time.
    campo("DATA_ENTRADA").setAsDateTime(DataHoraServidor().datePart());
    campo("SENHA").setAsFloat(ProximaSequencia(QStringLiteral("Palun_Mat.SQ_Senha_Nota")));
    // The amounts start at 0 instead of null.
    for (const char* c : {"SUBSTITUICAO_ICMS", "FRETE", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VALOR_SERVICO"})
        campo(c).setAsFloat(0);
    // Code and description are set together. Q_Nota_EntradaAfterPost compares the description, so
    // the two must stay in step.
    campo("SITUACAO").setAsString(QStringLiteral("A"));
    campo("DESCRICAO_SITUACAO").setAsString(QStringLiteral("ABERTA"));
    // "M" is the starting origin; rule 13 changes it to "D" when the category is a return that
    // prints its own note.
    campo("ORIGEM").setAsString(QStringLiteral("M"));
    campo("TRANSFERENCIA").setAsInteger(0);
    campo("CODIGO_INDICE").setAsInteger(1);
    campo("IMPORTADA").setAsInteger(0);
    campo("TIPO_DOCUMENTOS_RELACIONADOS").setAsString(QStringLiteral("NE"));
    for (const char* c : {"RATEIO_MANUAL", "VOUCHER", "VOUCHER_UTILIZADO"}) campo(c).setAsInteger(0);
    detalhe_nota_entrada::HabilitaFornecedorOuCliente(0);
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforePost(db::DataSet& q) { regrasAntesDeGravar(q); }

// Runs the numbered rules in order, and the first refusal ends the save by exception. Some rules
// also write fields, for example the DIFAL form, the origin, the situation and the number; nothing
// here puts those back when a later rule refuses. Rule 17 runs last on purpose.
void TF_Nota_Entrada_Novo::regrasAntesDeGravar(db::DataSet& q) {
    auto campo = [&q](const char* nome) -> db::Field& { return q.FieldByName(QLatin1String(nome)); };
    // Read from the state of the data set: only an insert counts as new, so a second save of the
    // same invoice skips the rules for new ones.
    const bool novo = q.State() == db::DataSetState::Insert;
    // The closed state is taken from the caption of the detail's button. Changing that caption
    // would switch rules 7 and 25 on for closed invoices.
    const bool fechada = detalhe_nota_entrada::CaptionConferirNota() == QLatin1String("&Reabrir Nota");

    // 1. Documents of the accounting API are kept by their own maintenance screen.
    if (!campo("IMPORTACAO_KALVETOR_API").IsNull())
        Recusa(QStringLiteral("Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção "
                              "utilizar o cadastro de Manutenção Nota Entrada! "), ui::mtError, nullptr);

    // 2. A key the fiscal authority reported as cancelled or unknown.
    const QString erroSefaz = detalhe_nota_entrada::ErroChaveAcessoSefaz().trimmed();
    const QString chave = campo("CHAVE_ACESSO_NFE").AsString().trimmed();
    // A bad answer matters only while a key is filled in; once the key is cleared, the invoice can
    // be saved.
    if ((erroSefaz == QLatin1String("CANCELADA") || erroSefaz == QStringLiteral("NÃO LOCALIZADA")) && !chave.isEmpty())
        Recusa(QStringLiteral("Não é permitido gravar essa Nota com a Chave de acesso %1 pois ela se encontra com a "
                              "situação %2, na SEFAZ! Por favor,verifique! ")
                   .arg(chave, detalhe_nota_entrada::ErroChaveAcessoSefaz()), ui::mtError, nullptr);

    // 3. Producer NF-e series.
    if (detalhe_nota_entrada::NfeProdutorRural() == 1 && !vazio(campo("SERIE"))) {
        // A series that is not a number becomes 0 and so falls outside the range.
        const int serie = inteiro(campo("SERIE"));
        // Both limits are allowed: 920 and 969 pass, 919 and 970 are refused. An empty series is
        // not checked here.
        if (serie < 920 || serie > 969)
            Recusa(QStringLiteral("Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, "
                                  "verifique configuração nos Parametros Comerciais, aba Faturamento!"), ui::mtError, nullptr);
    }

    // 4. The counterpart, as the detail binds it (supplier, or client on returns).
    if (!vNotaImportadaXML) {
        // The choice is refined in three steps: supplier by default, client when DEVOLUCAO is 1,
        // and last the column the detail's edit is bound to. The binding wins because it is the
        // field the user actually filled.
        QString coluna = QStringLiteral("CODIGO_FORNECEDOR");
        QString rotulo = QStringLiteral("Fornecedor");
        if (campo("DEVOLUCAO").AsInteger() == 1) {
            coluna = QStringLiteral("CODIGO_CLIENTE");
            rotulo = QStringLiteral("Cliente");
        }
        if (ui::DBControl* e = ui::dbControlOf(detalhe_nota_entrada::Controle(QStringLiteral("DBEdit1"))); e && !e->DataField().isEmpty())
            coluna = e->DataField();
        // The message uses the caption on screen, so it names the field as the user sees it.
        if (auto* l = qobject_cast<ui::Label*>(detalhe_nota_entrada::Controle(QStringLiteral("Label1")))) rotulo = l->Caption();
        if (vazio(q.FieldByName(coluna)))
            Recusa(QStringLiteral("Informe o %1 para prosseguir com o cadastro da Nota de Entrada").arg(rotulo), ui::mtError, nullptr);
    }

    // What every invoice needs before the checks that read it: its category, its number (unless
    // the server numbers it below), its emission and entry dates.
    {
        // Ties each required column to the caption used in the message and to the detail control
        // that receives the focus.
        struct Obrigatorio {
            const char* coluna;
            const char* rotulo;
            const char* controle;
        };
        static const Obrigatorio obrigatorios[] = {{"SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria", "DBEdit28"},
                                                   {"NOTA_ENTRADA", "Documento", "DBEdit4"},
                                                   {"DATA_EMISSAO", "Emissão", "dbDataEmissao"},
                                                   {"DATA_ENTRADA", "Entrada", "DBDateEdit1"}};
        // A new invoice the company prints itself gets its number in rule 19, so an empty number
        // is accepted at this point.
        const bool numeroDoServidor = novo && campo("IMPRIME_NOTA").AsInteger() == 1;
        for (const Obrigatorio& o : obrigatorios) {
            const db::Field& f = campo(o.coluna);
            // A number of 0 counts as missing too, while the other columns are only tested for
            // being empty.
            const bool falta = QLatin1String(o.coluna) == QLatin1String("NOTA_ENTRADA")
                                   ? !numeroDoServidor && (vazio(f) || f.AsFloat() == 0)
                                   : vazio(f);
            if (!falta) continue;
            ui::MessageDlg(QStringLiteral("Informe o campo \"%1\" para prosseguir com o cadastro da Nota de Entrada")
                               .arg(QString::fromUtf8(o.rotulo)),
                           ui::mtError, ui::mbOK);
            // The message comes before the focus, so that closing the dialog does not take the
            // focus away again. The loop stops at the first missing field.
            focaDetalhe(o.controle);
            core::Abort();
        }
    }

    // 5. The same document, but for the case of the species.
    {
        // A supplier code of 0 counts as no supplier, and the search then uses the client code.
        const bool fornecedor = !campo("CODIGO_FORNECEDOR").IsNull() && campo("CODIGO_FORNECEDOR").AsFloat() != 0;
        // Counts other invoices with the same company, party, number, series and origin whose
        // species is equal in upper case, so "Nfe" and "NFE" are the same. The type F or C keeps a
        // supplier and a client with equal codes apart.
        QString sql = QStringLiteral(
            "SELECT COUNT(*) QTDE FROM PALUN_MAT.NOTA_ENTRADA N WHERE N.CODIGO_EMPRESA = :EMPRESA "
            "AND DECODE(N.CODIGO_FORNECEDOR, NULL, 'C', 'F') = :TIPO "
            "AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = :PARTE AND N.NOTA_ENTRADA = :NUMERO "
            "AND N.SERIE = :SERIE AND UPPER(N.ESPECIE) = :ESPECIE AND N.ORIGEM = :ORIGEM "
            "AND N.SEQUENCIAL_NOTA_ENTRADA <> :SEQUENCIAL");
        // The rural property joins the comparison only when filled. The parameter exists only in
        // that text, so it is bound under the same condition.
        const bool propriedade = !campo("ID_PROPRIEDADE_RURAL").IsNull();
        if (propriedade) sql += QStringLiteral(" AND N.ID_PROPRIEDADE_RURAL = :PROPRIEDADE");
        std::unique_ptr<db::Query> d = std::make_unique<consultas::Consulta>(sql);
        d->ParamByName(QStringLiteral("EMPRESA")).setValue(campo("CODIGO_EMPRESA").Value());
        d->ParamByName(QStringLiteral("TIPO")).setAsString(fornecedor ? QStringLiteral("F") : QStringLiteral("C"));
        d->ParamByName(QStringLiteral("PARTE")).setValue(fornecedor ? campo("CODIGO_FORNECEDOR").Value()
                                                                    : campo("CODIGO_CLIENTE").Value());
        d->ParamByName(QStringLiteral("NUMERO")).setAsFloat(campo("NOTA_ENTRADA").IsNull() ? 0 : campo("NOTA_ENTRADA").AsFloat());
        d->ParamByName(QStringLiteral("SERIE")).setAsString(campo("SERIE").AsString());
        d->ParamByName(QStringLiteral("ESPECIE")).setAsString(campo("ESPECIE").AsString().toUpper());
        d->ParamByName(QStringLiteral("ORIGEM")).setAsString(campo("ORIGEM").AsString());
        // The invoice itself is left out, otherwise each change to a saved invoice would find
        // itself and ask the question.
        d->ParamByName(QStringLiteral("SEQUENCIAL")).setValue(campo("SEQUENCIAL_NOTA_ENTRADA").Value());
        if (propriedade) d->ParamByName(QStringLiteral("PROPRIEDADE")).setValue(campo("ID_PROPRIEDADE_RURAL").Value());
        d->Open();
        if (d->FieldByName(QStringLiteral("QTDE")).AsInteger() > 0
            && ui::MessageDlg(QStringLiteral("Já existe uma Nota Fiscal lançada com os dados informados, divergindo apenas "
                                             "caracteres em maiúsculo ou minúsculo no campo \"Espécie\".\rDeseja realmente "
                                             "gravar essa Nota Fiscal?"),
                              ui::mtConfirmation, ui::mbYesNo) == ui::mrNo)
            core::Abort();
    }

    // 6. Inactive parties.
    struct Parte {
        // One row per party: the invoice's code and name columns, the table and key column where
        // its entity is found, and the message of the refusal.
        const char* codigo;
        const char* nome;
        const char* tabela;
        const char* chave;
        const char* mensagem;
    };
    static const Parte partes[] = {
        {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "palun_mat.fornecedor", "codigo_fornecedor",
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "palun_fin.cliente", "codigo_cliente",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL", "PALUN_VEN.Transportadora", "sequencial_transportadora",
         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
        {"CODIGO_FUNCIONARIO", "NOME", "PALUN_RH.Funcionario", "codigo_funcionario",
         "Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "}};
    for (const Parte& p : partes) {
        const db::Field& codigo = campo(p.codigo);
        // A party without a code, with code 0 or with a blank name is taken as not informed and is
        // not checked.
        if (codigo.IsNull() || codigo.AsFloat() == 0 || vazio(campo(p.nome))) continue;
        const core::Variant entidade =
            BuscaCampo(QLatin1String(p.tabela), QStringLiteral("id_entidade"), QLatin1String(p.chave), {}, codigo.Value());
        // A party whose record has no entity is asked about as entity 0. The save is refused when
        // the answer is 0.
        if (EntidadeAtiva(core::VarIsNull(entidade) ? 0 : core::VarToFloat(entidade)) == 0)
            Recusa(QString::fromUtf8(p.mensagem), ui::mtError, nullptr);
    }

    // 7. The document model, while the invoice is open.
    if (!fechada && vazio(campo("CODIGO_MODELO_DOCUMENTO"))) {
        ui::MessageDlg(QStringLiteral("É necessário informar o Modelo do Documento na Aba Dados! "), ui::mtError, ui::mbOK);
        auto* abas = qobject_cast<ui::PageControl*>(detalhe_nota_entrada::Controle(QStringLiteral("PageControl1")));
        auto* itens = qobject_cast<ui::TabSheet*>(detalhe_nota_entrada::Controle(QStringLiteral("TabSheetItens")));
        // The page is changed before the focus is asked for, because focaDetalhe ignores a control
        // that is not visible.
        if (abas && itens) abas->setActivePage(itens);
        focaDetalhe("DBEdtModeloDocumento");
        core::Abort();
    }

    // 8. Category and supplier.
    {
        auto c = consultas::Abre(QStringLiteral("SELECT C.DEVOLUCAO, C.EXIGE_ORDEM_COMPRA_ANIMAIS, C.ATIVA FROM "
                                     "PALUN_MAT.CATEGORIA_NOTA_ENTRADA C WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"),
                      {{"CATEGORIA", campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
        // A category that is not found skips these checks, but it does not get through: rule 24
        // finds no row for it either and refuses.
        if (!c->IsEmpty()) {
            if (c->FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger() != 1) {
                // Purchases need a supplier that exists and has situation 'A'. Returns are left
                // out because their counterpart is a client.
                auto f = consultas::Abre(QStringLiteral("SELECT codigo_fornecedor, Razao_Social, UF, forma_calculo_difal FROM "
                                             "PALUN_MAT.Fornecedor WHERE (CODIGO_FORNECEDOR = :cgc) AND SITUACAO = 'A' "),
                              {{"cgc", campo("CODIGO_FORNECEDOR").Value()}});
                if (f->IsEmpty()) {
                    ui::MessageDlg(QStringLiteral("Fornecedor inexistente ou inativo!"), ui::mtError, ui::mbOK);
                    focaDetalhe("DBEdit1");
                    core::Abort();
                }
                const QString difal = f->FieldByName(QStringLiteral("forma_calculo_difal")).AsString();
                // The supplier's calculation form replaces the one on the invoice only when it is
                // filled, so a supplier without one does not erase the typed value.
                if (!difal.trimmed().isEmpty()) campo("FORMA_CALCULO_DIFAL").setAsString(difal);
            }
            if (c->FieldByName(QStringLiteral("ATIVA")).AsInteger() == 0 && novo)
                Recusa(QStringLiteral("Categoria informada não está ativa!"), ui::mtError, nullptr);
        }
    }

    // 9. Tax numbers for the key check.
    QString cnpjParte;
    // A rural property goes before the supplier, and the supplier before the client, when choosing
    // whose tax number the key is checked against.
    if (!campo("ID_PROPRIEDADE_RURAL").IsNull()) {
        // The query takes the property's own CNPJ first. Without it, it takes the producer's
        // cpf_cnpj when possui_cnpj is 0 and his cnpj otherwise, and as a last choice the digits
        // of the entity's number.
        auto p = consultas::Abre(QStringLiteral(
                          "SELECT est.codigo_orgao_sefaz, nvl(p.cnpj_propriedade, nvl(decode(pec.possui_cnpj,0,pec.cpf_cnpj, "
                          "pec.cnpj), palun.so_numero(en.cpf_cnpj))) cpf_cnpj FROM palun_pec.propriedade_rural p, "
                          "palun_fin.cep, palun_fin.cidade cid, palun_mat.estado est, palun_pec.pecuarista pec, "
                          "palun_ven.entidade en WHERE p.cep = cep.cep AND cep.codigo_cidade = cid.codigo AND cid.uf = "
                          "est.uf AND p.id_entidade = pec.id_entidade AND p.id_entidade = en.id_entidade AND "
                          "p.id_propriedade_rural = :ID_PROPRIEDADE_RURAL"),
                      {{"ID_PROPRIEDADE_RURAL", campo("ID_PROPRIEDADE_RURAL").Value()}});
        if (!p->IsEmpty()) cnpjParte = p->FieldByName(QStringLiteral("cpf_cnpj")).AsString();
    } else if (!vazio(campo("CODIGO_FORNECEDOR"))) {
        cnpjParte = campo("CGC_FORNECEDOR").AsString();
    } else {
        cnpjParte = campo("CGC_CLIENTE").AsString();
    }
    QString cnpjEmpresa;
    // Without a company chosen in the list the number stays empty, and it is passed on like that
    // to the key check.
    if (EmpresaSelecionada() != 0) {
        auto e = consultas::Abre(QStringLiteral(" select palun.so_numero(e.cgc) cgc from palun_fis.empresa e where e.codigo_empresa = "
                                     ":codigo_empresa "),
                      {{"codigo_empresa", EmpresaSelecionada()}});
        if (!e->IsEmpty()) cnpjEmpresa = e->FieldByName(QStringLiteral("cgc")).AsString();
    }

    // 10. Access key.
    regraChaveAcesso(q, cnpjParte, cnpjEmpresa);

    // 11. A complement of itself.
    if (!campo("NOTA_COMPLEMENTO").IsNull() && campo("NOTA_COMPLEMENTO").AsString() == campo("NOTA_ENTRADA").AsString()
        && campo("SERIE").AsString() == campo("SERIE_COMPLEMENTO").AsString())
        recusaAdvertencia(QStringLiteral("O N° da NF(%1/%2) não pode ser igual ao N° da NF Complementar(%3/%4)")
                              .arg(campo("NOTA_ENTRADA").AsString(), campo("SERIE").AsString(),
                                   campo("NOTA_COMPLEMENTO").AsString(), campo("SERIE_COMPLEMENTO").AsString()));

    // 12. Purchase orders issued after the invoice.
    if (detalhe_nota_entrada::ValidarEmissaoCompra()) {
        // Only a later issue date blocks: for an invoice issued on 10 March, an order of the 10th
        // passes and one of the 11th is refused.
        auto o = consultas::Abre(QStringLiteral(" select 1 from palun_mat.v_ordem_compra_entregue o where o.sequencial_nota_entrada = "
                                     ":sequencial_nota and o.data_emissao > :emissao_nota "),
                      {{"sequencial_nota", campo("SEQUENCIAL_NOTA_ENTRADA").Value()},
                       {"emissao_nota", campo("DATA_EMISSAO").Value()}});
        if (!o->IsEmpty()) Recusa(QStringLiteral("ATENÇÃO: Há orden(s) de compra(s) com a emissão maior que a emissão da nota !"), ui::mtError, nullptr);
    }

    // 13. Origin of a new return invoice.
    if (novo) {
        // The origin of a return is "D" when its category prints the return note and "M"
        // otherwise. Rule 17 reads this value to decide on the lock, so this must run before it.
        auto c = consultas::Abre(QStringLiteral("SELECT devolucao, imprime_nota_devolucao FROM PALUN_MAT.Categoria_Nota_Entrada WHERE "
                                     "Sequencial_Categoria_Entrada = :Sequencial_Categoria_Entrada"),
                      {{"Sequencial_Categoria_Entrada", campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
        if (!c->IsEmpty() && c->FieldByName(QStringLiteral("devolucao")).AsInteger() == 1)
            campo("ORIGEM").setAsString(c->FieldByName(QStringLiteral("imprime_nota_devolucao")).AsInteger() == 1
                                            ? QStringLiteral("D")
                                            : QStringLiteral("M"));
    }

    // 14. Reception of the goods.
    regraRecepcao(q);

    // 15. Cost object and account of the commitment.
    regraContaContabil(q);

    // 16. A complement of a return needs its origin invoice before it closes.
    if (core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("NOTA_COMPLEMENTO"),
                                  QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value()))
            == QLatin1String("1")
        && core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DEVOLUCAO"),
                                     QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value()))
               == QLatin1String("1")) {
        // True only for the save that closes the invoice: a new one already in "F", or one whose
        // stored situation was not "F". Saving an already closed invoice again does not repeat the
        // search.
        const bool fechando = campo("SITUACAO").AsString() == QLatin1String("F")
                              && (novo || campo("SITUACAO").OldValue().toString() != QLatin1String("F"));
        if (fechando
            && consultas::Abre(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM PALUN_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = :NOTA "
                                   "AND SERIE = :SERIE AND NVL(CODIGO_CLIENTE,CODIGO_FORNECEDOR) = :CLIENTE"),
                    {{"NOTA", campo("NOTA_COMPLEMENTO").Value()},
                     {"SERIE", campo("SERIE_COMPLEMENTO").Value()},
                     {"CLIENTE", campo("CODIGO_CLIENTE").Value()}})
                   ->IsEmpty())
            recusaAdvertencia(QStringLiteral("A categoria Informada (%1) é do tipo \"Nota de Complemento\" e necessita da NF de "
                                             "Origem. \nA NF informada (%2-%3) não existe.")
                                  .arg(campo("NOME_CATEGORIA").AsString(), campo("NOTA_COMPLEMENTO").AsString(),
                                       campo("SERIE_COMPLEMENTO").AsString()));
    }

    // 17 (the lock) is taken at the end, after the last question to the user.

    // 18. Cancelled at the fiscal authority.
    if (detalhe_nota_entrada::RetornaSituacaoNfe(campo("SEQUENCIAL_NOTA_ENTRADA").AsFloat()) == QLatin1String("C")
        && campo("SITUACAO").AsString() != QLatin1String("C"))
        campo("SITUACAO").setAsString(QStringLiteral("C"));

    // 19. The number of an invoice the company issues itself.
    if (novo && campo("IMPRIME_NOTA").AsInteger() == 1) {
        // The type passed to the numbering function is "DS" for a return, otherwise "NEP" for a
        // producer NF-e, otherwise "NE". A producer's return is therefore numbered as "DS".
        QString tipo = QStringLiteral("NE");
        // The category's own switch: the list's DEVOLUCAO is only read with the row.
        const core::Variant devolucao =
            BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DEVOLUCAO"),
                       QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
        if (core::VarToStr(devolucao) == QLatin1String("1")) tipo = QStringLiteral("DS");
        else if (detalhe_nota_entrada::NfeProdutorRural() == 1) tipo = QStringLiteral("NEP");
        // Selecting from DUAL gives one row, so the result is read without an emptiness test.
        auto n = consultas::Abre(QStringLiteral("SELECT PALUN_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA,:TIPO_NOTA) NUMERO_NOTA FROM DUAL"),
                      {{"CODIGO_EMPRESA", campo("CODIGO_EMPRESA").Value()}, {"TIPO_NOTA", tipo}});
        // From here on NOTA_ENTRADA holds the server's number, and rule 25 looks for the reception
        // under it.
        campo("NOTA_ENTRADA").setValue(n->FieldByName(QStringLiteral("NUMERO_NOTA")).Value());
    }

    // 20. Cattle purchase orders.
    if (campo("EXIGE_ORDEM_COMPRA_ANIMAIS").AsInteger() == 1 && detalhe_nota_entrada::ValidaOrdemCompraAnimais()) {
        // One linked order is enough, so the query only tests whether a row exists.
        auto o = consultas::Abre(QStringLiteral("SELECT 1 FROM PALUN_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO G WHERE "
                                     "G.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL"),
                      {{"SEQUENCIAL", campo("SEQUENCIAL_NOTA_ENTRADA").Value()}});
        if (o->IsEmpty())
            Recusa(QStringLiteral("A Categoria informada exige que seja informada ao menos uma ordem de compra de animais!!"), ui::mtError, nullptr);
    }

    // 21. Total.
    if (campo("VALOR_TOTAL").AsFloat() < 0)
        Recusa(QStringLiteral("O valor total não pode ser negativo! Por favor, verifique se já foi informado o valor total "
                              "dos Produtos ou dos Serviços ou se o valor do desconto não está deixando o total da nota com "
                              "valor Negativo!"),
               ui::mtWarning, nullptr);

    // 22. Stamp number (Paraguay).
    if (!Q_ConfigPalun->Active()) Q_ConfigPalun->Open();
    // Applies only to companies with country code 5860 and only when a stamp number was typed;
    // other invoices keep their stamp fields untouched.
    if (!Q_ConfigPalun->IsEmpty() && Q_ConfigPalun->FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA")).AsInteger() == 5860
        && !campo("NUMERO_TIMBRADO").IsNull()) {
        // The stamp may be registered for the invoice's supplier, or for the supplier that shares
        // its entity with the invoice's client. The union covers both ways, so returns to a client
        // are found too.
        auto t = consultas::Abre(QStringLiteral(
                          " SELECT t.* FROM ( SELECT c.id_controle_timbrado, c.numero_timbrado, c.data_validade FROM "
                          "palun_fis.controle_timbrado c WHERE c.codigo_fornecedor = :codigo_fornecedor AND "
                          "c.numero_timbrado = :numero_timbrado UNION SELECT c.id_controle_timbrado, c.numero_timbrado, "
                          "c.data_validade FROM palun_fis.controle_timbrado c ,palun_mat.fornecedor f ,palun_fin.cliente cc "
                          "WHERE c.codigo_fornecedor = f.codigo_fornecedor AND f.id_entidade = cc.id_entidade AND "
                          "cc.codigo_cliente = :codigo_cliente AND c.numero_timbrado = :numero_timbrado ) t ORDER BY "
                          "data_validade "),
                      {{"codigo_fornecedor", campo("CODIGO_FORNECEDOR").Value()},
                       {"codigo_cliente", campo("CODIGO_CLIENTE").Value()},
                       {"numero_timbrado", campo("NUMERO_TIMBRADO").Value()}});
        if (t->IsEmpty()) Recusa(QStringLiteral("Número Timbrado inválido ou não cadastrado! Por favor, verifique!"), ui::mtError, nullptr);
        // The first row is used. As the rows come in order of validity, a number registered twice
        // takes the registration that expires first.
        campo("ID_CONTROLE_TIMBRADO").setValue(t->FieldByName(QStringLiteral("id_controle_timbrado")).Value());
        campo("DATA_VALIDADE").setValue(t->FieldByName(QStringLiteral("data_validade")).Value());
    }

    // 23. Expense contract instalment.
    if (detalhe_nota_entrada::ContratoDespesa() == 1 && !campo("ID_CONTRATO").IsNull() && !campo("VENCIMENTO_PARCELA").IsNull()
        && campo("VENCIMENTO_PARCELA").AsDateTime() < campo("DATA_ENTRADA").AsDateTime())
        Recusa(QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do "
                              "título do contrato!"), ui::mtError, nullptr);

    // 24. The user's right to the category.
    auto direito = consultas::Abre(QStringLiteral(
                            "SELECT t.descricao, t.possui_recepcao_fisica, t.solicitar_boletim_ocorrencia FROM "
                            "PALUN_MAT.Categoria_Nota_Entrada t WHERE t.Sequencial_Categoria_Entrada =:Sequencial_Categoria_Entrada "
                            "AND t.ATIVA = 1 AND ((T.UTILIZA_PERMISSAO_USUARIO = 0) OR (T.UTILIZA_PERMISSAO_USUARIO = 1 AND "
                            "EXISTS(SELECT 1 FROM PALUN_MAT.CATEGORIA_ENTRADA_USUARIO Z WHERE Z.SEQUENCIAL_CATEGORIA_ENTRADA = "
                            "T.SEQUENCIAL_CATEGORIA_ENTRADA AND Z.USUARIO = USER)))"),
                        {{"Sequencial_Categoria_Entrada", campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
    if (direito->IsEmpty()) Recusa(QStringLiteral("Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!"), ui::mtError, nullptr);
    // Kept in a member because regraRecepcaoFisicaEFrete reads it just below. It must be set again
    // on each save, since the category may have changed.
    recepcaoFisica_ = direito->FieldByName(QStringLiteral("possui_recepcao_fisica")).AsInteger() == 1;

    // 25. Physical reception and freight cities, while the invoice is open.
    if (!fechada) regraRecepcaoFisicaEFrete(q);

    // 17. Company-issued return invoices in production lock both invoice tables for the rest of
    // the save. Taken here, after every question, so no lock waits on a user.
    if (utiliza_nfe == 1 && tipo_ambiente == 1 && campo("ORIGEM").AsString() == QLatin1String("D") && novo)
        execBloco(QStringLiteral("begin lock table palun_mat.nota_saida, palun_mat.nota_entrada in exclusive mode; end;"));
}

// Checks the access key against the invoice, or clears it when the model takes none. It needs the
// tax numbers gathered by rule 9. Missing data about the key, the series or the state stops the
// save; a wrong key does so only with the detail on screen.
void TF_Nota_Entrada_Novo::regraChaveAcesso(db::DataSet& q, const QString& cnpjParte, const QString& cnpjEmpresa) {
    auto campo = [&q](const char* nome) -> db::Field& { return q.FieldByName(QLatin1String(nome)); };
    if (!ChaveAcessoObrigatoria()) {
        // The key edit is also off while the invoice is locked (closed, under analysis): the key
        // of a model that takes one stays then; only a model without a key clears it.
        if (!campo("CHAVE_ACESSO_NFE").IsNull() && !ModeloTemChave()) campo("CHAVE_ACESSO_NFE").Clear();
        // When no key is required, the series, state and key checks below do not apply either.
        return;
    }
    if (vazio(campo("CHAVE_ACESSO_NFE"))) {
        ui::MessageDlg(QStringLiteral("Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!"),
                       ui::mtWarning, ui::mbOK);
        focaDetalhe("DBEdit_ChaveAcessoNFe");
        core::Abort();
    }
    // The series is compared with the key as a number further down, so letters are refused first,
    // where inteiro would turn them into 0.
    if (!core::SoDigitos(campo("SERIE").AsString().trimmed())) {
        ui::MessageDlg(QStringLiteral("Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!"),
                       ui::mtWarning, ui::mbOK);
        focaDetalhe("DBEdit3");
        core::Abort();
    }
    const QString uf = campo("UF_CLIENTE_FORNECEDOR").AsString();
    // The state's fiscal code comes from the counterpart's state. A state that is not registered
    // and one without a code get different messages, as each is corrected in a different record.
    auto e = consultas::Abre(QStringLiteral("SELECT codigo_orgao_sefaz FROM palun_mat.estado WHERE UF = :uf "), {{"uf", uf}});
    if (e->IsEmpty())
        Recusa(QStringLiteral("Estado (%1) Informado no Cadastro do fornecedor, Não Informado no Cadastro de Estado, Por Favor "
                              "Verifique o Cadastro!")
                   .arg(uf),
               ui::mtWarning, nullptr);
    const db::Field& orgao = e->FieldByName(QStringLiteral("codigo_orgao_sefaz"));
    // A code of 0 is treated like null, since the key cannot be compared with it.
    if (orgao.IsNull() || orgao.AsInteger() == 0)
        Recusa(QStringLiteral("É Necessário informar o Código do Orgão Sefaz para o Estado %1, Esse Código deve ser informado no "
                              "Cadastro de estado!")
                   .arg(uf),
               ui::mtWarning, nullptr);
    // Model, series and number go through inteiro, so an empty model reaches the check as 0. The
    // answer is the text of the problem found, or empty when there is none.
    const QString resposta = ValidaChaveAcesso(campo("CHAVE_ACESSO_NFE").AsString(), int(orgao.AsInteger()), cnpjParte,
                                               campo("DATA_EMISSAO").AsDateTime(), inteiro(campo("CODIGO_MODELO_DOCUMENTO")),
                                               inteiro(campo("SERIE")), inteiro(campo("NOTA_ENTRADA")), cnpjEmpresa);
    if (resposta.isEmpty()) return;
    ui::MessageDlg(resposta, ui::mtWarning, ui::mbOK);
    // With the detail on screen the user can correct the key, so the save stops there. In an
    // unattended save the message is given and the post goes on.
    if (detalhe_nota_entrada::NaTela()) {
        focaDetalhe("DBEdit_ChaveAcessoNFe");
        core::Abort();
    }
}

// Compares what the category asks about receiving goods with the receptions on record. The first
// part applies to the "EN" flow and not to returns; the last check applies to any flow.
void TF_Nota_Entrada_Novo::regraRecepcao(db::DataSet& q) {
    auto campo = [&q](const char* nome) -> db::Field& { return q.FieldByName(QLatin1String(nome)); };
    auto c = consultas::Abre(QStringLiteral(" SELECT c.devolucao, c.atualiza_estoque_entrada, c.nota_complemento, c.solicita_numero_recepcao, "
                                 "c.exige_ordem_compra_animais FROM palun_mat.categoria_nota_entrada c WHERE "
                                 "c.sequencial_categoria_entrada = :p_sequencial_categoria_entrada "),
                  {{"p_sequencial_categoria_entrada", campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
    // No category row means no reception rule to apply.
    if (c->IsEmpty()) return;
    const bool pedeRecepcao = c->FieldByName(QStringLiteral("solicita_numero_recepcao")).AsInteger() == 1;
    const int devolucao = int(c->FieldByName(QStringLiteral("devolucao")).AsInteger());
    const bool semRecepcao = campo("ID_RECEPCAO_PRODUTO").IsNull();
    if (vFluxoEntrada == QLatin1String("EN") && devolucao != 1) {
        // The structure starts with this invoice's own data, which is what gets searched unless
        // the category is a complement.
        TRetornoNFOrigem nf;
        nf.codigo_empresa = campo("CODIGO_EMPRESA").AsFloat();
        nf.sequencial_nota_entrada = campo("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
        nf.Nota_Entrada = campo("NOTA_ENTRADA").AsFloat();
        nf.Serie = campo("SERIE").AsString();
        nf.Nota_Complemento = campo("NOTA_COMPLEMENTO").AsFloat();
        nf.Serie_Complemento = campo("SERIE_COMPLEMENTO").AsString();
        nf.cod_cli_for = campo("CODIGO_FORNECEDOR").AsFloat();
        nf.devolucao = devolucao;
        // A complement brings no goods of its own, so the reception is looked up under the invoice
        // at the start of its chain, with that invoice's number, series and party.
        if (c->FieldByName(QStringLiteral("nota_complemento")).AsInteger() == 1) nf = BuscaNFOrigem(nf);
        // Receptions are stored by entity, not by supplier code, so the code is translated first.
        const core::Variant entidade = BuscaCampo(QStringLiteral("palun_mat.fornecedor"), QStringLiteral("id_entidade"),
                                                  QStringLiteral("codigo_fornecedor"), {}, double(nf.cod_cli_for));
        auto r = consultas::Abre(QStringLiteral(" SELECT r.id_recepcao_produto FROM palun_ven.recepcao_produto r WHERE "
                                     "r.numero_nota_entrada = :nota_entrada AND r.serie = :serie AND r.id_entidade = :id_entidade "),
                      {{"nota_entrada", nf.Nota_Entrada}, {"serie", nf.Serie}, {"id_entidade", entidade}});
        if (c->FieldByName(QStringLiteral("atualiza_estoque_entrada")).AsString() == QLatin1String("S")) {
            if (!r->IsEmpty() && pedeRecepcao && semRecepcao)
                Recusa(QStringLiteral("Não existe recepção para esta nota. É necessário recepcionar a mercadoria."), ui::mtError, nullptr);
        } else if (!r->IsEmpty()) {
            // A category that does not move stock contradicts goods already received under the
            // same number, series and entity.
            Recusa(QStringLiteral("A categoria usada é do tipo \"não atualiza estoque entrada\", porém existe recepção para esta "
                                  "nota.\rNão é possível gravar a nota."), ui::mtError, nullptr);
        }
    }
    // Outside the flow test on purpose: a category that asks for a reception needs its number on
    // returns and in other flows as well.
    if (pedeRecepcao && semRecepcao)
        Recusa(QStringLiteral("A categoria usada esta marcada que Solicita Recepção , porém não existe recepção para esta "
                              "nota.\rInforme uma Recepção!"), ui::mtError, nullptr);
}

// Two checks for companies with a unified chart of accounts: that the cost object fits the
// account, and that the commitment's account may be used by this company. With any other setting
// neither runs.
void TF_Nota_Entrada_Novo::regraContaContabil(db::DataSet& q) {
    if (detalhe_nota_entrada::PlanoContasUnificado() != 1) return;
    auto campo = [&q](const char* nome) -> db::Field& { return q.FieldByName(QLatin1String(nome)); };
    const detalhe_nota_entrada::TContaContabil conta = detalhe_nota_entrada::VerificaContaContabil(campo("CODIGO_EMPENHO").Value());
    if (conta.Existe) {
        // When the account has cost objects linked to it, the chosen one must be active and among
        // them. An empty choice finds no row and is refused as well.
        if (conta.PossuiObjetoCusto >= 1) {
            auto o = consultas::Abre(QStringLiteral("SELECT O.CODIGO_OBJETO_CUSTO \"Objeto Custo\", O.DESCRICAO \"Descrição\" FROM "
                                         "PALUN_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :OBJETO AND "
                                         "EXISTS (SELECT 1 FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE "
                                         "X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND X.CODIGO_CONTA_CONTABIL = :CONTA)"),
                          {{"OBJETO", campo("CODIGO_OBJETO_CUSTO").Value()}, {"CONTA", conta.CodigoContaContabil}});
            if (o->IsEmpty())
                Recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "), ui::mtError, nullptr);
        }
        // An account without a cost centre cannot carry a cost object, so a leftover value is
        // cleared silently instead of refusing the save.
        if (conta.PossuiCentroCusto == 0 && !campo("CODIGO_OBJETO_CUSTO").IsNull()) campo("CODIGO_OBJETO_CUSTO").Clear();
    }
    if (campo("CODIGO_EMPENHO").IsNull()) return;
    // Accepts an active commitment of financial type 1 whose account has no child accounts. The
    // account may belong to the company itself or to the company it is a branch of: if 12 is a
    // branch of 1, accounts of 1 are accepted for 12.
    auto e = consultas::Abre(QStringLiteral(
                      " SELECT E.CODIGO_EMPENHO FROM PALUN_GER.EMPENHO E, PALUN_FIS.CONTA_CONTABIL CC WHERE E.ATIVO = 1 AND "
                      "E.TIPO_EMPENHO_FINANCEIRO = 1 AND E.CODIGO_EMPENHO = CC.CONTA AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) "
                      "OR ( CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL E WHERE E.CODIGO_FILIAL = "
                      ":CODIGO_EMPRESA))) AND PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0 AND "
                      "E.CODIGO_EMPENHO = :CODIGO_EMPENHO "),
                  {{"CODIGO_EMPRESA", campo("CODIGO_EMPRESA").Value()}, {"CODIGO_EMPENHO", campo("CODIGO_EMPENHO").Value()}});
    if (e->IsEmpty())
        Recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
                              "necessário configurá-la no cadastro de Plano de Contas! "), ui::mtError, nullptr);
}

// Aligns the entry date with the physical reception when the category has one, then demands origin
// and destination cities on transport documents. It depends on recepcaoFisica_ from rule 24 and is
// called only while the invoice is open.
void TF_Nota_Entrada_Novo::regraRecepcaoFisicaEFrete(db::DataSet& q) {
    auto campo = [&q](const char* nome) -> db::Field& { return q.FieldByName(QLatin1String(nome)); };
    if (recepcaoFisica_) {
        // The reception is matched by number, series, company and supplier, for document type 'N'.
        // When none is found, nothing is asked and the dates stay as typed.
        auto r = consultas::Abre(QStringLiteral("SELECT R.ID_RECEPCAO_PRODUTO, R.DATA_RECEPCAO FROM PALUN_VEN.RECEPCAO_PRODUTO R, "
                                     "PALUN_VEN.ENTIDADE E WHERE R.NUMERO_NOTA_ENTRADA = :NOTA_ENTRADA AND R.SERIE = :SERIE AND "
                                     "R.CODIGO_EMPRESA = :EMPRESA AND E.ID_ENTIDADE = R.ID_ENTIDADE AND E.CODIGO_ENTIDADE = "
                                     ":FORNECEDOR AND R.TIPO_DOCUMENTO = 'N'"),
                      {{"NOTA_ENTRADA", campo("NOTA_ENTRADA").Value()},
                       {"SERIE", campo("SERIE").Value()},
                       {"EMPRESA", campo("CODIGO_EMPRESA").Value()},
                       {"FORNECEDOR", campo("CODIGO_FORNECEDOR").Value()}});
        if (!r->IsEmpty()) {
            const core::TDateTime recepcao = r->FieldByName(QStringLiteral("DATA_RECEPCAO")).AsDateTime();
            const QString id = r->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).AsString();
            const QString data = core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), recepcao);
            // Only the days are compared: a reception on 10 March at 14:30 agrees with an entry
            // date of 10 March at midnight.
            if (recepcao.datePart() != campo("DATA_ENTRADA").AsDateTime().datePart()) {
                // Goods cannot arrive before their invoice is issued. For a reception on 10 March,
                // an invoice issued on the 12th is refused without offering to change the date.
                if (campo("DATA_EMISSAO").AsDateTime() > recepcao)
                    Recusa(QStringLiteral("Atenção! Existem problemas com a Data Emissão e Entrada da Nota. A Data Emissão da "
                                          "Nota está maior que a Data da Recepção Física das mercadorias! Recepção Física no. "
                                          "%1 feita na data: %2! Verifique!")
                               .arg(id, data),
                           ui::mtWarning, nullptr);
                // Any answer but yes ends the save, so the two dates cannot stay different while
                // the category requires physical reception.
                if (ui::MessageDlg(QStringLiteral("Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das "
                                                  "mercadorias! Recepção Física no. %1 feita na data: %2! Deseja atualizar a "
                                                  "Data Entrada da Nota? (S/N)")
                                       .arg(id, data),
                                   ui::mtInformation, ui::mbYesNo)
                    != ui::mrYes)
                    core::Abort();
                // The entry date takes the full reception value, including its time of day.
                campo("DATA_ENTRADA").setAsDateTime(recepcao);
            }
        }
    }
    const QString modelo = campo("CODIGO_MODELO_DOCUMENTO").AsString().trimmed();
    const bool transporte = modelo == QLatin1String("57") || modelo == QLatin1String("63") || modelo == QLatin1String("67");
    // The old value is the situation before this edit, so the save that closes the invoice is
    // still checked.
    const bool emAberto = q.State() == db::DataSetState::Insert || campo("SITUACAO").OldValue().toString() != QLatin1String("F");
    if (!transporte || !emAberto) return;
    if (campo("ORIGEM_FRETE").IsNull())
        Recusa(QStringLiteral("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Origem. "
                              "Por favor, verifique!"), ui::mtError, nullptr);
    if (campo("DESTINO_FRETE").IsNull())
        Recusa(QStringLiteral("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Destino. "
                              "Por favor, verifique!"), ui::mtError, nullptr);
}

// Once the category and the company are saved, their edits and lookup buttons are disabled in the
// detail. Running after the post means that a refused save leaves them editable.
void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterPost(db::DataSet& q) {
    if (!q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).IsNull()) desabilitaNoDetalhe("DBEdit28", "b_categoria");
    if (!q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).IsNull()) desabilitaNoDetalhe("DBEdit5", "b_empresa");
    // When a closed invoice that the company does not print is linked to an occurrence report, the
    // report's situation becomes 'I'. The test reads the situation's description, not its code.
    if (q.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString() == QLatin1String("FECHADA")
        && q.FieldByName(QStringLiteral("IMPRIME_NOTA")).AsInteger() == 0
        && !q.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).IsNull()) {
        auto u = consultaAvulsa(QStringLiteral("UPDATE palun_ven.boletim_ocorrencia_dev SET situacao = 'I' WHERE "
                                               "id_boletim_ocorrencia_dev = :id_boletim_ocorrencia_dev"));
        u->ParamByName(QStringLiteral("id_boletim_ocorrencia_dev"))
            .setValue(q.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value());
        u->ExecSQL();
    }
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeDelete(db::DataSet& q) {
    // An invoice the detail no longer lets anyone change is not deleted either.
    const QString situacao = q.FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed();
    // The situations F, C, R and O block the deletion. The value was trimmed first so that padding
    // does not defeat the comparison.
    if (QStringList{QStringLiteral("F"), QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("O")}.contains(situacao))
        Recusa(QStringLiteral("Não é possível excluir uma Nota de Entrada na situação %1. Somente notas em aberto podem ser "
                              "excluídas.")
                   .arg(q.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString()), ui::mtError, nullptr);
    // Linked purchase orders must be removed by the user first; they are not deleted along with
    // the invoice.
    auto o = consultas::Abre(QStringLiteral("SELECT * FROM palun_mat.ordem_compra_entregue WHERE sequencial_nota_entrada = "
                                 ":p_sequencial_nota_entrada"),
                  {{"p_sequencial_nota_entrada", q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    if (!o->IsEmpty())
        Recusa(QStringLiteral("NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A ORDEM DE COMPRA ANTES DE "
                              "EXCLUIR A NOTA"), ui::mtError, nullptr);
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterScroll(db::DataSet& q) {
    // The image follows the current row and shows only for imported invoices. The emptiness test
    // comes first, so no field is read when the list has no rows.
    if (QWidget* img = detalhe_nota_entrada::Controle(QStringLiteral("imgChaveValidaSefaz")))
        img->setVisible(!q.IsEmpty() && q.FieldByName(QStringLiteral("IMPORTADA")).AsInteger() == 1);
}

bool TF_Nota_Entrada_Novo::ChaveAcessoObrigatoria() {
    // Without the detail (an unattended save) the key edit counts as enabled.
    QWidget* edit = detalhe_nota_entrada::Controle(QStringLiteral("DBEdit_ChaveAcessoNFe"));
    // The edit is tested first, so the model is looked up in the database only when the answer
    // still depends on it.
    return (!edit || edit->isEnabled()) && ModeloEletronico();
}

// Reads the model from the list's current row, not from a parameter, so it is right only while
// that row is the invoice being saved. Anything but "1" counts as not electronic.
bool TF_Nota_Entrada_Novo::ModeloEletronico() {
    const core::Variant eletronico =
        BuscaCampo(QStringLiteral("PALUN_FIS.MODELO_DOCUMENTO_EFD"), QStringLiteral("ELETRONICO"),
                   QStringLiteral("ID_MODELO_DOCUMENTO_EFD"), {},
                   Q_Nota_Entrada->FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO_EFD")).Value());
    return core::VarToStr(eletronico) == QLatin1String("1");
}

// Says whether the model takes a key whatever the state of the edit, for notes the company does
// not print. regraChaveAcesso relies on it to keep the key of a locked invoice.
bool TF_Nota_Entrada_Novo::ModeloTemChave() {
    return Q_Nota_Entrada->FieldByName(QStringLiteral("IMPRIME_NOTA")).AsInteger() == 0 && ModeloEletronico();
}

// Follows the complements back to the first invoice and returns its data, or the given data when
// no origin is found. If 300 complements 200 and 200 complements 100, the answer is 100.
TRetornoNFOrigem TF_Nota_Entrada_Novo::BuscaNFOrigem(const TRetornoNFOrigem& NF) {
    TRetornoNFOrigem atual = NF;
    // A chain that comes back to an invoice already seen stops there.
    QSet<qint64> vistas{qint64(NF.sequencial_nota_entrada)};
    // Each round searches for the invoice that the present one complements. The query is closed
    // first because its parameters change from round to round.
    for (;;) {
        db::Query& q = *Q_BuscaNFOrigem;
        q.Close();
        q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(double(atual.codigo_empresa));
        q.ParamByName(QStringLiteral("nota_complemento")).setAsFloat(atual.Nota_Complemento);
        q.ParamByName(QStringLiteral("serie_complemento")).setAsString(atual.Serie_Complemento);
        q.ParamByName(QStringLiteral("cli_for")).setAsFloat(double(atual.cod_cli_for));
        q.ParamByName(QStringLiteral("devolucao")).setAsInteger(atual.devolucao);
        q.Open();
        // No row means that the present invoice complements nothing on record, so it is the
        // origin.
        if (q.IsEmpty()) break;
        const qint64 seq = q.FieldByName(QStringLiteral("sequencial_nota_entrada")).AsInteger();
        // If invoice 3 points to 2 and 2 points back to 3, the first round moves to 2 and the
        // second finds 3 already seen, so 2 is returned.
        if (vistas.contains(seq)) break;
        vistas.insert(seq);
        atual.sequencial_nota_entrada = seq;
        // The fields are all replaced together, because the next round searches with the company,
        // complement number, series, party and return flag of the invoice just found.
        atual.codigo_empresa = q.FieldByName(QStringLiteral("codigo_empresa")).AsFloat();
        atual.Nota_Entrada = q.FieldByName(QStringLiteral("nota_entrada")).AsFloat();
        atual.Serie = q.FieldByName(QStringLiteral("serie")).AsString();
        atual.Nota_Complemento = q.FieldByName(QStringLiteral("nota_complemento")).AsFloat();
        atual.Serie_Complemento = q.FieldByName(QStringLiteral("serie_complemento")).AsString();
        atual.cod_cli_for = q.FieldByName(QStringLiteral("cod_cli_for")).AsFloat();
        atual.devolucao = int(q.FieldByName(QStringLiteral("devolucao")).AsInteger());
    }
    // Both ways out of the loop leave the query open, so it is closed here.
    Q_BuscaNFOrigem->Close();
    return atual;
}
