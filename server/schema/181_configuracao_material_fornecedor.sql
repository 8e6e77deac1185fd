-- The configuration switch of the item's material search: 1 lists every material, not only
-- the ones the supplier's codes name.
ALTER TABLE palun.config_palun ADD utiliza_material_fornecedor NUMBER(1) DEFAULT 0;
