-- The document manager: the connection and contingency settings of a company, the columns
-- of its own electronic documents the manager screen shows, the loading lists and cattle
-- purchase settlements whose documents it lists, and the user's print preference.
ALTER TABLE palun_nfe.parametros ADD edoc_host VARCHAR2(200);
ALTER TABLE palun_nfe.parametros ADD edoc_porta NUMBER(5);
ALTER TABLE palun_nfe.parametros ADD edoc_grupo VARCHAR2(60);
ALTER TABLE palun_nfe.parametros ADD edoc_usuario VARCHAR2(60);
ALTER TABLE palun_nfe.parametros ADD edoc_senha VARCHAR2(100);
ALTER TABLE palun_nfe.parametros ADD impressoras_edoc VARCHAR2(500);
ALTER TABLE palun_nfe.parametros ADD versao_cte_modal VARCHAR2(5);
ALTER TABLE palun_nfe.parametros ADD qtd_dias_notificacao NUMBER(5);
ALTER TABLE palun_nfe.parametros ADD id_csrt_resp_tecnico NUMBER(10);
ALTER TABLE palun_nfe.parametros ADD envia_hash_resp_tecnico NUMBER(1);
ALTER TABLE palun_nfe.parametros ADD ativa_controle_epec NUMBER(1);
ALTER TABLE palun_nfe.parametros ADD controle_epec_intervalo NUMBER(5);

ALTER TABLE palun_fin.parametros ADD enviar_email_boleto NUMBER(1);

ALTER TABLE palun_ven.parametros ADD utiliza_monitoramento_viagem NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD layout_integracao VARCHAR2(1);
ALTER TABLE palun_ven.parametros ADD imprime_recibo_pgto_entrega NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD integra_safe_trace NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD nao_enviar_transp_op_intermun NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD id_documento_termo_compromisso NUMBER(10);
ALTER TABLE palun_ven.parametros ADD permite_contigencia_fsda NUMBER(1);

-- The company's own electronic documents, as the manager shows them (direction, number and dates come with
-- the XML import's columns).
ALTER TABLE palun_nfe.nota_fiscal ADD modelo VARCHAR2(2) DEFAULT '55';
ALTER TABLE palun_nfe.nota_fiscal ADD id_entidade_dest NUMBER(10);
ALTER TABLE palun_nfe.nota_fiscal ADD nome_dest VARCHAR2(100);
ALTER TABLE palun_nfe.nota_fiscal ADD data_saida DATE;
ALTER TABLE palun_nfe.nota_fiscal ADD valor_total NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD protocolo VARCHAR2(20);
ALTER TABLE palun_nfe.nota_fiscal ADD data_autorizacao DATE;
ALTER TABLE palun_nfe.nota_fiscal ADD protocolo_cancelamento VARCHAR2(20);
ALTER TABLE palun_nfe.nota_fiscal ADD data_cancelamento DATE;
ALTER TABLE palun_nfe.nota_fiscal ADD usuario_cancelamento VARCHAR2(30);
ALTER TABLE palun_nfe.nota_fiscal ADD origem VARCHAR2(2);
ALTER TABLE palun_nfe.nota_fiscal ADD sequencial_categoria NUMBER(10);
ALTER TABLE palun_nfe.nota_fiscal ADD peso_bruto NUMBER(15,3);
ALTER TABLE palun_nfe.nota_fiscal ADD nome_transportadora VARCHAR2(100);
ALTER TABLE palun_nfe.nota_fiscal ADD observacao VARCHAR2(2000);
ALTER TABLE palun_nfe.nota_fiscal ADD usuario_transmissao VARCHAR2(30);
ALTER TABLE palun_nfe.nota_fiscal ADD linha_digitavel VARCHAR2(60);

-- One row per document with what every list of the manager shows; `visualizar` is 0 for a
-- document kept out of the lists.
CREATE VIEW palun_nfe.vw_nfe2 AS
SELECT nf.id_nota_fiscal, nf.codigo_empresa, nf.tipo_documento, nf.especie, nf.serie, nf.numero_documento, nf.modelo,
       nf.id_entidade_dest, nf.nome_dest, nf.data_emissao, nf.data_saida, nf.valor_total, nf.chave_acesso,
       nf.situacao, nf.forma_emissao, nf.usuario_criacao, nf.data_criacao, nf.usuario_cancelamento,
       CASE WHEN nf.situacao = 'X' THEN 0 ELSE 1 END visualizar
  FROM palun_nfe.nota_fiscal nf;

-- Loading lists: a re-delivered order counts on a list only once its delivery is closed there.
ALTER TABLE palun_ven.pedido ADD reentrega NUMBER(1) DEFAULT 0;
CREATE TABLE palun_ven.controle_reentrega (
  sequencial_pedido   NUMBER(10) NOT NULL,
  sequencial_romaneio NUMBER(10) NOT NULL,
  situacao            VARCHAR2(1),
  CONSTRAINT pk_controle_reentrega PRIMARY KEY (sequencial_pedido, sequencial_romaneio)
);

-- Cattle purchase settlements and the fiscal notes each one produced.
CREATE TABLE palun_pec.acerto (
  id_acerto            NUMBER(10) NOT NULL,
  id_ordem_compra_gado NUMBER(10) NOT NULL,
  codigo_empresa       NUMBER(5),
  data_acerto          DATE,
  CONSTRAINT pk_acerto PRIMARY KEY (id_acerto)
);
CREATE TABLE palun_pec.acerto_nota_fiscal (
  id_acerto               NUMBER(10)  NOT NULL,
  id_nota_fiscal          NUMBER(10)  NOT NULL,
  tipo                    VARCHAR2(30),
  sequencial_nota_entrada NUMBER(10),
  CONSTRAINT pk_acerto_nota_fiscal PRIMARY KEY (id_acerto, id_nota_fiscal)
);
CREATE TABLE palun_pec.parametro_ordem_compra_gado (
  codigo_empresa              NUMBER(5) NOT NULL,
  informar_guia_recolhimento  NUMBER(1),
  CONSTRAINT pk_parametro_ordem_compra_gado PRIMARY KEY (codigo_empresa)
);
CREATE TABLE palun_pec.ordem_compra_guia_rec_icms (
  id_guia              NUMBER(10) NOT NULL,
  id_ordem_compra_gado NUMBER(10) NOT NULL,
  CONSTRAINT pk_ordem_compra_guia_rec_icms PRIMARY KEY (id_guia)
);

-- A user's print preference on the manager screen.
CREATE SEQUENCE palun.sq_usuario_preferencias START WITH 1 INCREMENT BY 1;
CREATE TABLE palun.usuario_preferencias (
  id_usuario_preferencias NUMBER(10)   NOT NULL,
  id_entidade             NUMBER(10)   NOT NULL,
  utiliza_impressora_edoc NUMBER(1)    DEFAULT 1,
  impressora              VARCHAR2(200),
  CONSTRAINT pk_usuario_preferencias PRIMARY KEY (id_usuario_preferencias)
);

-- The items of an own electronic document, as far as its printing asks: the unit sold and the tax unit.
CREATE TABLE palun_nfe.item_nota_fiscal (
  id_item_nota_fiscal NUMBER(10)  NOT NULL,
  id_nota_fiscal      NUMBER(10)  NOT NULL,
  unidade_medida      VARCHAR2(6),
  unidade_tributavel  VARCHAR2(6),
  CONSTRAINT pk_item_nota_fiscal PRIMARY KEY (id_item_nota_fiscal)
);
