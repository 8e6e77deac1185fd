-- The Apisul monitoring request (SMP) of a loading list: its departure and notes, the vehicle's
-- fleet type, the client's registration type, the delivery places' state, postal code and city,
-- and the invoiced value of each loading list.
ALTER TABLE palun_ven.romaneio ADD data_saida DATE;
ALTER TABLE palun_ven.romaneio ADD observacoes VARCHAR2(500);

CREATE TABLE palun_fro.tipo_frota (
  codigo_tipo NUMBER(10)   NOT NULL,
  descricao   VARCHAR2(60),
  CONSTRAINT pk_tipo_frota PRIMARY KEY (codigo_tipo)
);
ALTER TABLE palun_fro.equipamento ADD codigo_tipo NUMBER(10);

CREATE TABLE palun_fin.tipo_cadastro (
  codigo_tipo_cadastro VARCHAR2(10)  NOT NULL,
  descricao            VARCHAR2(60),
  CONSTRAINT pk_tipo_cadastro PRIMARY KEY (codigo_tipo_cadastro)
);
ALTER TABLE palun_fin.cliente ADD codigo_tipo_cadastro VARCHAR2(10);
ALTER TABLE palun_fin.cliente ADD codigo_cidade NUMBER(10);

ALTER TABLE palun_fin.local_entrega ADD uf VARCHAR2(2);
ALTER TABLE palun_fin.local_entrega ADD cep VARCHAR2(9);
ALTER TABLE palun_fin.local_entrega ADD codigo_cidade NUMBER(10);

-- The client the goods go to when it is not the buyer.
ALTER TABLE palun_ven.pedido ADD codigo_cliente_remessa NUMBER(10);

-- The invoices of the loading lists with their accounting value.
CREATE VIEW palun_ven.v_relacao_faturamento AS
  SELECT n.sequencial_romaneio, n.codigo_empresa, n.sequencial_nota_saida, n.nota_saida, n.serie,
         n.codigo_cliente, n.valor_total valor_total_contabil
    FROM palun_mat.nota_saida n
   WHERE n.sequencial_romaneio IS NOT NULL;
