// The value functions of payable and receivable titles (settled, paid, open and due amounts at a
// date, offsets and refunds), the rate of a currency index at a date, and the other PALUN_FIN
// routines that statements call: each table of tests/support/CasosFinanceiro.h on a fresh database.
#include "tests/support/CasosFinanceiro.h"
#include "tests/support/TestDatabase.h"

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

void confere(const char* nome) {
    TestDatabase tdb;
    auto c = tdb.connect();
    const casos_fin::Tabela& t = casos_fin::tabela(nome);
    casos_fin::semeia(*c, t);
    casos_fin::confere(*c, t);
}

TEST(ValoresTituloPagar, OpenDueAndSettledAmountsAtADate) { confere("ValoresAbertoLiquidadoAtualizado"); }

TEST(ValoresTituloPagar, RateOfAnIndexIsTheLatestOnOrBeforeTheDate) { confere("TaxaDoIndice"); }

TEST(ValoresTituloPagar, AnAdvancesOffsetsAndRefunds) { confere("CompensacoesERessarcimentos"); }

TEST(ValoresTituloPagar, AReceivablesUpdatedValueIsExactToTheCent) { confere("BoletoValorAtualizadoNoCentavo"); }

TEST(ValoresTituloPagar, ATitlesPayeeIsItsClientElseItsSupplier) { confere("DescricaoTitulo"); }

TEST(ValoresTituloPagar, ADueDateReleaseCountsForItsDayCompanySupplierNumberAndUser) { confere("LiberacaoDoVencimento"); }

TEST(ValoresTituloPagar, TheReceiptsTextsJoinTheListedTitlesOfThePayee) { confere("TextosDoRecibo"); }

TEST(ValoresTituloPagar, AnOccurrenceKindBarredToTheUserIsRefused) { confere("PermissaoDaOcorrencia"); }

TEST(ValoresTituloPagar, ACommitmentPostsToItsOwnAccountElseToTheAccountOfItsNumber) { confere("ContaDoEmpenho"); }

}  // namespace
