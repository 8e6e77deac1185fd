# Units compiled alone in unity builds: each shares a file-local name (a helper in an
# unnamed namespace, a local struct) with another unit of its batch. A new clash shows as
# a "redefinition" in a unity build only; add the unit here, or give the name one home.
# A unit with definitions of its own (set_source_files_properties) is here too.
set(PALUN_UNITY_ALONE
  entry/U_Nota_Entrada_Detalhe_Novo_DocRelacionados.cpp
  entry/U_Nota_Entrada_Detalhe_Novo_Fechamento.cpp
  entry/U_Nota_Entrada_Detalhe_Novo_Financeiro.cpp
  entry/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.cpp
  entry/U_Nota_Entrada_Detalhe_Titulos_Compensacao.cpp
  entry/U_Nota_Entrada_Frete_Novo.cpp
  entry/U_Nota_Entrada_Novo_Documentos.cpp
  entry/U_Nota_Entrada_Novo_MultiCTe.cpp
  entry/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.cpp
  fakes/FakeServer.cpp
  payables/U_Copia_Config_Boleto.cpp
  payables/U_Titulo_Pagar_Detalhe_Modalidade_Formas.cpp
  payables/U_Titulo_Pagar_Detalhe_Modalidade_ListasBanco.cpp
  payables/U_Titulo_Pagar_Detalhe_TabModalidade.cpp
  payables/U_Titulo_Pagar_Impressao.cpp
  tests/bindings/test_binding_classes.cpp
  tests/proxies/test_cargo_registration.cpp
  tests/proxies/test_cargo_wire.cpp
  tests/proxies/test_destruction.cpp
  tests/proxies/test_registration.cpp
  tests/server/test_concurrent_road.cpp
  tests/server/test_concurrent_saves.cpp
  tests/postgres/test_pg_concurrency.cpp
  xmlimport/DeParaAnterior_Gravacao.cpp
  xmlimport/DeParaAnterior_Titulos.cpp
  xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.cpp
  xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_Contrato.cpp
  xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_Gravacao.cpp
  xmlimport/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.cpp
)
