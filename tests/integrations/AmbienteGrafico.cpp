// The library runs inside a host with a graphical application object.
#include "tests/support/Screen.h"

#include <gtest/gtest.h>

namespace {

class AplicacaoGrafica : public ::testing::Environment {
public:
    void SetUp() override { screen::ensureApplication(); }
};

const auto* const registrado = ::testing::AddGlobalTestEnvironment(new AplicacaoGrafica);

}  // namespace
