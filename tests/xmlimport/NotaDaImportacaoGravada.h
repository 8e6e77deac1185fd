#pragma once
// A recording double of the invoice list and detail an import was opened from: each call the
// import makes is a line of `chamadas`. The list reads the saved invoice by the parameters the
// import binds, the detail's items by the invoice; the detail's check closes the invoice it was
// told of, as the real one does while vNotaImportadaXML is set, or refuses with `recusaAoConferir`.
// While it lives the import finds it instead of the entry's screens.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "entry/U_Nota_Entrada_Novo_SQL.h"
#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "xmlimport/NotaDaImportacao.h"

#include <QStringList>

namespace testing_importacao {

class NotaDaImportacaoGravada : public nota_da_importacao::ListaDeNotas, public nota_da_importacao::DetalheDaNota {
public:
    // Without a list (comLista false) the import finds the detail only.
    explicit NotaDaImportacaoGravada(bool comLista = true)
        : lista_(QStringLiteral("Q_ListaGravada"),
                 QStringLiteral("SELECT N.SEQUENCIAL_NOTA_ENTRADA, NVL(T.DEVOLUCAO, 0) DEVOLUCAO FROM PALUN_MAT.NOTA_ENTRADA N\n"
                                "  LEFT JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA T ON T.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                                " WHERE N.CODIGO_EMPRESA = :codigo_empresa AND N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                                "   AND :eliminar_filtro_data = 1 AND :aberta = 'S' AND :divergente = 'S' AND :fechada = 'S'\n"
                                "   AND :advertencia = 'S' AND :cancelada = 'S' AND :denegada = 'S'")),
          itens_(QStringLiteral("Q_ItensGravados"),
                 QStringLiteral("SELECT * FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada")) {
        atual() = this;
        comLista_() = comLista;
        nota_da_importacao::DefineLocalizadores([]() -> nota_da_importacao::DetalheDaNota* { return atual(); },
                                                []() -> nota_da_importacao::ListaDeNotas* { return comLista_() ? atual() : nullptr; },
                                                [] { return nota_entrada_sql::Lista; });
    }
    // The entry's own screens are found again.
    ~NotaDaImportacaoGravada() override {
        atual() = nullptr;
        nota_da_importacao::DefineLocalizadores([]() -> nota_da_importacao::DetalheDaNota* { return F_Nota_Entrada_Detalhe_Novo; },
                                                []() -> nota_da_importacao::ListaDeNotas* { return F_Nota_Entrada_Novo; },
                                                [] { return nota_entrada_sql::Lista; });
    }
    NotaDaImportacaoGravada(const NotaDaImportacaoGravada&) = delete;
    NotaDaImportacaoGravada& operator=(const NotaDaImportacaoGravada&) = delete;

    db::Query& notaDaLista() override { return lista_; }
    void alteraNotaDaLista(QObject*) override { chamadas << QStringLiteral("altera ") + corrente(lista_); }
    TF_Dados_XML_Novo* escolhaDoXML() override {
        chamadas << QStringLiteral("escolha do XML");
        return nullptr;
    }
    edoc::ClienteManager& clienteEDoc() override { throw core::Exception(QStringLiteral("sem cliente e-Doc")); }

    db::Query* itensDaNotaImportada() override { return &itens_; }
    void defineNotaImportada(double sequencial) override {
        nota_ = sequencial;
        chamadas << QStringLiteral("nota importada ") + QString::number(sequencial, 'f', 0);
    }
    void defineCabecalho(db::Query& lista) override {
        chamadas << QStringLiteral("cabeçalho ") + (&lista == &lista_ ? QString() : QStringLiteral("de outra consulta ")) + corrente(lista);
    }
    void dispensaBoletimOcorrencia() override { chamadas << QStringLiteral("sem boletim"); }
    void habilitaFornecedorOuCliente(int devolucao) override { chamadas << QStringLiteral("parceiro ") + QString::number(devolucao); }
    void confereNota(QObject*) override {
        chamadas << (vNotaImportadaXML ? QStringLiteral("confere a importada") : QStringLiteral("confere a digitada"));
        if (!recusaAoConferir.isEmpty()) throw core::Exception(recusaAoConferir);
        if (vNotaImportadaXML)
            consultas::Executa(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                               {{QStringLiteral("NOTA"), nota_}});
    }
    void abreNota(db::Query& lista) override { chamadas << QStringLiteral("abre ") + corrente(lista); }

    db::Query& itens() { return itens_; }

    QStringList chamadas;
    QString recusaAoConferir;

private:
    static QString corrente(db::Query& q) {
        return q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString() : QStringLiteral("-");
    }
    static NotaDaImportacaoGravada*& atual() {
        static NotaDaImportacaoGravada* a = nullptr;
        return a;
    }
    static bool& comLista_() {
        static bool c = true;
        return c;
    }
    consultas::Consulta lista_, itens_;
    double nota_ = 0;
};

}  // namespace testing_importacao
