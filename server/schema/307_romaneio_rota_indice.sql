-- A route already imported is found by its id at the route planner, so that a run passes it over.
CREATE INDEX palun_ven.ix_romaneio_id_integracao_ravex ON palun_ven.romaneio (id_integracao_ravex);
