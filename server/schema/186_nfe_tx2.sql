-- The NF-e TX2 text of a company's own note: the columns its groups read, the views the groups
-- query, the parties allowed to fetch the XML, the e-mail addresses of the parties, the batch
-- numbers, the validity dates of the technical notes, and the text kept with the note.

-- Emitter, addressee, carrier, vehicle and trailer, totals and the technical responsible of a note.
ALTER TABLE palun_nfe.nota_fiscal ADD codigo_chave NUMBER(8);
ALTER TABLE palun_nfe.nota_fiscal ADD data_hora_emissao VARCHAR2(25);
ALTER TABLE palun_nfe.nota_fiscal ADD data_hora_saida_entrada VARCHAR2(25);
ALTER TABLE palun_nfe.nota_fiscal ADD data_hora_contingencia VARCHAR2(25);
ALTER TABLE palun_nfe.nota_fiscal ADD justificativa_contingencia VARCHAR2(256);
ALTER TABLE palun_nfe.nota_fiscal ADD utiliza_intermediador NUMBER(1);
ALTER TABLE palun_nfe.nota_fiscal ADD codigo_municipio_emit NUMBER(7);
ALTER TABLE palun_nfe.nota_fiscal ADD complemento_emit VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD crt_emit NUMBER(1) DEFAULT 3;
ALTER TABLE palun_nfe.nota_fiscal ADD indicador_ie_dest NUMBER(1);
ALTER TABLE palun_nfe.nota_fiscal ADD email_dest VARCHAR2(100);
ALTER TABLE palun_nfe.nota_fiscal ADD rntc VARCHAR2(20);
ALTER TABLE palun_nfe.nota_fiscal ADD placa_reboque VARCHAR2(10);
ALTER TABLE palun_nfe.nota_fiscal ADD uf_placa_reboque VARCHAR2(2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_icms_desonerado NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_fcp NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_fcp_st NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_fcp_st_retido NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_fcp_uf_dest NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_icms_uf_dest NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_icms_uf_remet NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD qtde_bc_mono_reten NUMBER(15,4);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_icms_mono_reten NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD qtde_bc_mono_ret NUMBER(15,4);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_icms_mono_ret NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_seguro NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_ii NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_ipi_devolvido NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_total_tributos NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_servico_transp NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD base_icms_ret_transp NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD aliquota_icms_ret_transp NUMBER(7,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_icms_ret_transp NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD cfop_transp NUMBER(4);
ALTER TABLE palun_nfe.nota_fiscal ADD uf_embarque VARCHAR2(2);
ALTER TABLE palun_nfe.nota_fiscal ADD local_embarque VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD cnpj_resp_tecnico VARCHAR2(14);
ALTER TABLE palun_nfe.nota_fiscal ADD contato_resp_tecnico VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD email_resp_tecnico VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD fone_resp_tecnico VARCHAR2(14);
ALTER TABLE palun_nfe.nota_fiscal ADD tipo_pagamento_sefaz VARCHAR2(2);
-- 'V' for a return of value only, without goods.
ALTER TABLE palun_nfe.nota_fiscal ADD tipo_devolucao VARCHAR2(1);
ALTER TABLE palun_nfe.nota_fiscal ADD descricao_pagamento VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD id_modelo_documento_efd NUMBER(10);
ALTER TABLE palun_nfe.nota_fiscal ADD arquivo_tx2 CLOB;

-- The intermediary of a sales category, and an entry category's reversal movement.
ALTER TABLE palun_ven.categoria_pedido ADD cnpj_intermediador VARCHAR2(14);
ALTER TABLE palun_ven.categoria_pedido ADD identificacao_perfil VARCHAR2(60);
ALTER TABLE palun_mat.categoria_nota_entrada ADD codigo_tipo_mov_estorno NUMBER(5);
-- The branch's note to the contributor on an order billed between branches.
ALTER TABLE palun_ven.pedido ADD obs_cont VARCHAR2(60);

-- What the item's groups read: codes, the tax unit and quantity, FCP, deferral, IPI framing,
-- import tax, fuel, the client's order, and the purchase-invoice item it comes from.
ALTER TABLE palun_nfe.item_nota ADD sequencial_item_entrada NUMBER(10);
ALTER TABLE palun_nfe.item_nota ADD cest VARCHAR2(7);
ALTER TABLE palun_nfe.item_nota ADD ean VARCHAR2(14);
ALTER TABLE palun_nfe.item_nota ADD dun14 VARCHAR2(14);
ALTER TABLE palun_nfe.item_nota ADD codigo_barra_proprio VARCHAR2(30);
ALTER TABLE palun_nfe.item_nota ADD codigo_beneficio_fiscal VARCHAR2(10);
ALTER TABLE palun_nfe.item_nota ADD unidade_tributavel VARCHAR2(6);
ALTER TABLE palun_nfe.item_nota ADD quantidade_tributavel NUMBER(15,4);
ALTER TABLE palun_nfe.item_nota ADD valor_unitario_tributavel NUMBER(20,10);
ALTER TABLE palun_nfe.item_nota ADD valor_outros NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD percentual_devolucao NUMBER(7,2);
ALTER TABLE palun_nfe.item_nota ADD valor_ipi_devolvido NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD percentual_fcp NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD base_calculo_fcp NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD valor_fcp NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD percentual_fcp_st NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD base_calculo_fcp_st NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD valor_fcp_st NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD valor_icms_desonerado NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD motivo_desoneracao NUMBER(2);
ALTER TABLE palun_nfe.item_nota ADD percentual_diferimento NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD valor_icms_operacao NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD valor_icms_diferido NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD base_calculo_st_retido NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD valor_icms_st_retido NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD aliquota_st_consumidor NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD qtde_bc_mono NUMBER(15,4);
ALTER TABLE palun_nfe.item_nota ADD aliquota_ad_rem NUMBER(15,4);
ALTER TABLE palun_nfe.item_nota ADD valor_icms_mono NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD aliquota_credito_sn NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD valor_credito_sn NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD codigo_enquadramento_ipi VARCHAR2(3);
ALTER TABLE palun_nfe.item_nota ADD tag_ipi VARCHAR2(2);
ALTER TABLE palun_nfe.item_nota ADD valor_ii NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD base_calculo_ii NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD despesas_aduaneiras NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD valor_iof NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD codigo_anp NUMBER(9);
ALTER TABLE palun_nfe.item_nota ADD descricao_anp VARCHAR2(95);
ALTER TABLE palun_nfe.item_nota ADD uf_consumo VARCHAR2(2);
ALTER TABLE palun_nfe.item_nota ADD percentual_biodiesel NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD valor_total_tributos NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD base_calculo_uf_dest NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD base_calculo_fcp_uf_dest NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD percentual_fcp_uf_dest NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD aliquota_interna_uf_dest NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD aliquota_interestadual NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD percentual_partilha NUMBER(7,4);
ALTER TABLE palun_nfe.item_nota ADD valor_fcp_uf_dest NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD valor_icms_uf_dest NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD valor_icms_uf_remet NUMBER(15,2);
ALTER TABLE palun_nfe.item_nota ADD codigo_item_cliente VARCHAR2(30);
ALTER TABLE palun_nfe.item_nota ADD pedido_cliente VARCHAR2(30);
ALTER TABLE palun_nfe.item_nota ADD item_pedido_cliente NUMBER(6);

-- The views the groups read: the note with every column of its own (the lists' columns stay),
-- the item with its ICMS situation and group, the instalments with their order.
DROP VIEW palun_nfe.vw_nfe2;
CREATE VIEW palun_nfe.vw_nfe2 AS
SELECT nf.*, CASE WHEN nf.situacao = 'X' THEN 0 ELSE 1 END visualizar
  FROM palun_nfe.nota_fiscal nf;

-- tag_icms is the stored situation: the origin digit and the CST, or the CSOSN. grupo_icms names
-- the layout's group: the CSOSN for the simple regime's situations, else the two-digit CST.
DROP VIEW palun_nfe.vw_item_nfe2;
CREATE VIEW palun_nfe.vw_item_nfe2 AS
SELECT i.id_item_nota, i.id_nota_fiscal, i.codigo_produto, i.descricao, i.ncm, i.cst_icms,
       i.cfop, i.unidade_medida, i.quantidade, TO_CHAR(i.valor_unitario, 'FM999999999990.0000') valor_unitario,
       i.total_item, i.base_calculo_icms, i.valor_icms, i.valor_ipi, i.aliquota_icms, i.aliquota_ipi,
       i.cst_icms tag_icms,
       CASE WHEN i.cst_icms IN ('101', '102', '201', '202', '900')
              OR (nf.crt_emit = 1 AND i.cst_icms IN ('101', '102', '103', '201', '202', '203', '300', '400', '500', '900'))
            THEN i.cst_icms ELSE SUBSTR(i.cst_icms, 2, 2) END grupo_icms,
       nf.crt_emit, nf.uf_dest, nf.indicador_ie_dest,
       CASE WHEN nf.uf_dest = 'EX' THEN 3 WHEN nf.uf_dest = e.uf THEN 1 ELSE 2 END id_dest
  FROM palun_nfe.item_nota i
  JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = i.id_nota_fiscal
  JOIN palun_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa;

DROP VIEW palun_nfe.vw_fatura2;
CREATE VIEW palun_nfe.vw_fatura2 AS
SELECT f.id_nota_fiscal, f.numero_duplicata ndup, TO_CHAR(f.data_vencimento, 'YYYY-MM-DD') dvenc, f.valor vdup,
       f.id_fatura_nota, f.data_vencimento
  FROM palun_nfe.fatura_nota f;

-- Where an exported note leaves the country.
CREATE VIEW palun_nfe.vw_comercio_exterior2 AS
SELECT nf.id_nota_fiscal, nf.uf_embarque, nf.local_embarque
  FROM palun_nfe.nota_fiscal nf
 WHERE nf.uf_embarque IS NOT NULL;

-- Parties allowed to fetch a note's XML.
CREATE TABLE palun_nfe.nota_fiscal_autoriza_xml (
  id_nota_fiscal NUMBER(10) NOT NULL,
  id_entidade    NUMBER(10) NOT NULL,
  CONSTRAINT pk_nota_fiscal_autoriza_xml PRIMARY KEY (id_nota_fiscal, id_entidade)
);

-- An entity's e-mail addresses by use ('FA' billing).
CREATE SEQUENCE palun_ven.sq_entidade_email START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_ven.entidade_email (
  id_entidade_email NUMBER(10)   NOT NULL,
  id_entidade       NUMBER(10)   NOT NULL,
  tipo              VARCHAR2(2)  NOT NULL,
  email             VARCHAR2(100) NOT NULL,
  CONSTRAINT pk_entidade_email PRIMARY KEY (id_entidade_email)
);
CREATE INDEX palun_ven.ix_entidade_email_entidade ON palun_ven.entidade_email (id_entidade);

CREATE SEQUENCE palun_nfe.sq_numero_lote START WITH 1 INCREMENT BY 1;

-- From when a technical note is in force, per note, rule version, document model and environment.
CREATE TABLE palun_pdv.nota_tecnica_vigencia (
  codigo         VARCHAR2(10) NOT NULL,
  versao         NUMBER(5,2)  NOT NULL,
  modelo         VARCHAR2(2)  NOT NULL,
  ambiente       VARCHAR2(1)  NOT NULL,
  data_vigencia  DATE         NOT NULL,
  CONSTRAINT pk_nota_tecnica_vigencia PRIMARY KEY (codigo, versao, modelo, ambiente)
);

-- One print preference column of the manager screen.
ALTER TABLE palun.usuario_preferencias ADD utiliza_impressao_edoc NUMBER(1) DEFAULT 1;
UPDATE palun.usuario_preferencias SET utiliza_impressao_edoc = utiliza_impressora_edoc;
ALTER TABLE palun.usuario_preferencias DROP COLUMN utiliza_impressora_edoc;

-- The items of an own document live in palun_nfe.item_nota.
DROP TABLE palun_nfe.item_nota_fiscal;
