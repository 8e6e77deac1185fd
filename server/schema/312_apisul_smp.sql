-- The Apisul monitoring request (SMP) of a loading list: its notes, the client's registration
-- type and the invoiced value of each loading list (the departure comes
-- with the route planner's columns; the fleet type, the delivery places' state and postal code and
-- the goods' client with Ravex's fleet and order scripts; the cities with the Trafegus trip's).
ALTER TABLE palun_ven.romaneio ADD observacoes VARCHAR2(500);

CREATE TABLE palun_fin.tipo_cadastro (
  codigo_tipo_cadastro VARCHAR2(10)  NOT NULL,
  descricao            VARCHAR2(60),
  CONSTRAINT pk_tipo_cadastro PRIMARY KEY (codigo_tipo_cadastro)
);
ALTER TABLE palun_fin.cliente ADD codigo_tipo_cadastro VARCHAR2(10);

-- The invoices of the loading lists with their accounting value.
CREATE VIEW palun_ven.v_relacao_faturamento AS
  SELECT n.sequencial_romaneio, n.codigo_empresa, n.sequencial_nota_saida, n.nota_saida, n.serie,
         n.codigo_cliente, n.valor_total valor_total_contabil
    FROM palun_mat.nota_saida n
   WHERE n.sequencial_romaneio IS NOT NULL;
