# Units compiled alone in unity builds: each shares a file-local name (a helper in an
# unnamed namespace, a local struct) with another unit of its batch. A new clash shows as
# a "redefinition" in a unity build only; add the unit here, or give the name one home.
# A unit with definitions of its own (set_source_files_properties) is here too.
set(PALUN_UNITY_ALONE
  fakes/FakeServer.cpp
  tests/bindings/test_binding_classes.cpp
  tests/proxies/test_cargo_registration.cpp
  tests/proxies/test_cargo_wire.cpp
  tests/proxies/test_destruction.cpp
  tests/proxies/test_registration.cpp
  tests/server/test_concurrent_road.cpp
  tests/server/test_concurrent_saves.cpp
  tests/postgres/test_pg_concurrency.cpp
)
