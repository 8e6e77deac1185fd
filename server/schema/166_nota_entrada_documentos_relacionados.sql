-- The documents a purchase invoice refers to: outgoing invoices and their loading lists, cattle
-- receipts with their producer invoices, producer invoices typed by hand and CT-e documents.

-- Loading lists of the sales side: the carrier, the vehicle and, for a transshipped load, the
-- master loading list.
CREATE TABLE palun_ven.romaneio (
  sequencial_romaneio        NUMBER(10)   NOT NULL,
  codigo_empresa             NUMBER(5),
  data                       DATE,
  sequencial_transportadora  NUMBER(10),
  placa                      VARCHAR2(10),
  uf_placa                   VARCHAR2(2),
  transbordo_carga           NUMBER(1)    DEFAULT 0,
  possui_romaneio_transbordo NUMBER(1)    DEFAULT 0,
  sequencial_romaneio_mestre NUMBER(10),
  CONSTRAINT pk_romaneio PRIMARY KEY (sequencial_romaneio)
);
CREATE INDEX palun_ven.ix_romaneio_mestre ON palun_ven.romaneio (sequencial_romaneio_mestre);

ALTER TABLE palun_mat.nota_saida ADD sequencial_romaneio NUMBER(10);
ALTER TABLE palun_mat.nota_saida ADD valor_total NUMBER(15,2);
CREATE INDEX palun_mat.ix_nota_saida_romaneio ON palun_mat.nota_saida (sequencial_romaneio);
ALTER TABLE palun_ven.pedido ADD valor_frete_pagar NUMBER(15,2);

-- A producer invoice's rancher and cattle purchase order; the receipts of an order's cattle.
ALTER TABLE palun_pec.nota_fiscal_produtor ADD id_entidade NUMBER(10);
ALTER TABLE palun_pec.nota_fiscal_produtor ADD id_ordem_compra_gado NUMBER(10);
CREATE TABLE palun_pec.recebimento_gado (
  id_recebimento_gado  NUMBER(10)   NOT NULL,
  id_ordem_compra_gado NUMBER(10),
  data_emissao         DATE,
  valor_frete          NUMBER(15,2),
  CONSTRAINT pk_recebimento_gado PRIMARY KEY (id_recebimento_gado)
);
CREATE INDEX palun_pec.ix_recebimento_gado_ordem ON palun_pec.recebimento_gado (id_ordem_compra_gado);

-- What a CT-e says of itself and the entities that take part in it.
ALTER TABLE palun_fis.cte ADD especie VARCHAR2(5);
ALTER TABLE palun_fis.cte ADD data_emissao DATE;
ALTER TABLE palun_fis.cte ADD chave_acesso VARCHAR2(44);
ALTER TABLE palun_fis.cte ADD situacao VARCHAR2(1);
ALTER TABLE palun_fis.cte ADD emitente_id_entidade NUMBER(10);
ALTER TABLE palun_fis.cte ADD remetente_id_entidade NUMBER(10);
ALTER TABLE palun_fis.cte ADD destinatario_id_entidade NUMBER(10);
ALTER TABLE palun_fis.cte ADD tomador_id_entidade NUMBER(10);
ALTER TABLE palun_fis.cte ADD expedidor_id_entidade NUMBER(10);

-- The freight an order charges, summed over the orders of the invoices a freight invoice names.
ALTER TABLE palun_mat.ordem_compra ADD frete NUMBER(15,2) DEFAULT 0;

-- A rural property's address number and telephone, shown by the property search.
ALTER TABLE palun_pec.propriedade_rural ADD numero VARCHAR2(10);
ALTER TABLE palun_pec.propriedade_rural ADD telefone VARCHAR2(20);

-- Whether a category lets an invoice refer to the outgoing invoices of a loading list.
ALTER TABLE palun_mat.categoria_nota_entrada ADD permite_relacionar_romaneio NUMBER(1) DEFAULT 0;

-- The referenced document's keys, its apportioned share and a producer invoice typed by hand.
ALTER TABLE palun_mat.nota_entrada_documentos ADD sequencial_romaneio NUMBER(10);
ALTER TABLE palun_mat.nota_entrada_documentos ADD id_recebimento_gado NUMBER(10);
ALTER TABLE palun_mat.nota_entrada_documentos ADD id_cte NUMBER(10);
ALTER TABLE palun_mat.nota_entrada_documentos ADD valor_rateio NUMBER(15,2);
ALTER TABLE palun_mat.nota_entrada_documentos ADD np_modelo_documento_fiscal NUMBER(2);
ALTER TABLE palun_mat.nota_entrada_documentos ADD np_especie VARCHAR2(7);
ALTER TABLE palun_mat.nota_entrada_documentos ADD np_chave_acesso VARCHAR2(44);
ALTER TABLE palun_mat.nota_entrada_documentos ADD np_numero_nota_fiscal_produtor NUMBER(10);
ALTER TABLE palun_mat.nota_entrada_documentos ADD np_serie VARCHAR2(3);
ALTER TABLE palun_mat.nota_entrada_documentos ADD np_id_propriedade_rural NUMBER(10);
ALTER TABLE palun_mat.nota_entrada_documentos ADD np_id_entidade NUMBER(10);
ALTER TABLE palun_mat.nota_entrada_documentos ADD np_data_emissao DATE;
CREATE INDEX palun_mat.ix_nota_entrada_doc_saida ON palun_mat.nota_entrada_documentos (nota_saida_relacionada);
