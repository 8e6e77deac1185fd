-- Customers' shipping files: a stored layout (its file form and fields, in order) names the columns
-- of the shipping-data view each file carries; a customer names its layout and whether the file is
-- mailed to it after the invoices of a loading list are sent.
CREATE SEQUENCE palun_ven.sq_layout_arquivo_exp_rec START WITH 1 INCREMENT BY 1;
-- FORMATO: the file form, 'J' JSON, 'E' CSV, 'T', 'P', 'F', 'I' text forms.
CREATE TABLE palun_ven.layout_arquivo_exp_rec (
  id_layout_arquivo_exp_rec NUMBER(10)    NOT NULL,
  descricao                 VARCHAR2(100) NOT NULL,
  formato                   VARCHAR2(1)   NOT NULL,
  ativo                     NUMBER(1)     DEFAULT 1 NOT NULL,
  expedicao                 NUMBER(1)     DEFAULT 1 NOT NULL,
  recepcao                  NUMBER(1)     DEFAULT 0 NOT NULL,
  CONSTRAINT pk_layout_arquivo_exp_rec PRIMARY KEY (id_layout_arquivo_exp_rec)
);

-- The fields a layout may use: a column of the shipping-data view and its title.
CREATE TABLE palun_ven.exp_expedicao_campos (
  campo     VARCHAR2(30)  NOT NULL,
  descricao VARCHAR2(60)  NOT NULL,
  CONSTRAINT pk_exp_expedicao_campos PRIMARY KEY (campo)
);
CREATE VIEW palun_ven.v_exp_expedicao_campos_disp AS
SELECT c.campo, c.descricao FROM palun_ven.exp_expedicao_campos c;

-- A layout's fields in ORDEM; FORMATO is the field's mask, or a fixed-text field's text.
CREATE SEQUENCE palun_ven.sq_layout_exp_rec_campos START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_ven.layout_exp_rec_campos (
  id_layout_exp_rec_campos  NUMBER(10)    NOT NULL,
  id_layout_arquivo_exp_rec NUMBER(10)    NOT NULL,
  ordem                     NUMBER(5)     NOT NULL,
  campo                     VARCHAR2(60)  NOT NULL,
  formato                   VARCHAR2(200),
  permite_edicao            NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_layout_exp_rec_campos PRIMARY KEY (id_layout_exp_rec_campos)
);
CREATE INDEX palun_ven.ix_layout_exp_rec_campos ON palun_ven.layout_exp_rec_campos (id_layout_arquivo_exp_rec, ordem);

CREATE VIEW palun_ven.v_arquivo_expedicao AS
SELECT lc.id_layout_arquivo_exp_rec, lc.ordem, lc.campo, COALESCE(d.descricao, lc.campo) descricao, lc.formato, lc.permite_edicao
  FROM palun_ven.layout_exp_rec_campos lc
  LEFT JOIN palun_ven.v_exp_expedicao_campos_disp d ON d.campo = lc.campo;

-- The shipping data of an invoice: one row per box its order shipped by the label reader.
CREATE VIEW palun_ven.v_dados_layout_arquivo_exp_rec AS
SELECT ns.id_nota_fiscal, nf.numero_documento numero_nota, p.numero_pedido, l.numero_caixa, pr.codigo_produto,
       pr.descricao descricao_produto, l.peso peso_liquido, l.peso + COALESCE(l.peso_embalagem, 0) peso_bruto,
       l.quantidade, l.data_producao, TO_CHAR(l.data_movimentacao, 'DD/MM/YYYY HH24:MI:SS') data_hora_expedicao,
       l.id_lote lote, le.codigo_sif sif, NULL texto_fixo_1, NULL texto_fixo_2
  FROM palun_mat.nota_saida ns
  JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal
  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido
  JOIN palun_ven.item_pedido ip ON ip.sequencial_pedido = p.sequencial_pedido AND ip.modo_embarque = 'L'
  JOIN palun_ven.item_pedido_lote l ON l.sequencial_item_pedido = ip.sequencial_item_pedido
  JOIN palun_ven.produto pr ON pr.sequencial_produto = l.sequencial_produto
  LEFT JOIN palun_pcp.lote_entrada le ON le.id_lote_entrada = l.id_lote;

-- The customer's shipping-file switches.
ALTER TABLE palun_fin.cliente ADD enviar_arquivo_expedicao_email NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.cliente ADD id_layout_arquivo_exp_rec NUMBER(10);

-- The auto-text of the shipping e-mails, and the default collection account of the sales.
ALTER TABLE palun_ven.parametros ADD id_auto_texto_exped_fat_email NUMBER(10);
ALTER TABLE palun_ven.parametros ADD seq_conta_corrente_default NUMBER(10);
-- The account's remittance: 'SM' slips made here, 'PM' and 'PA' through the slip service.
ALTER TABLE palun_fin.conta_corrente ADD tipo_remessa VARCHAR2(2);
