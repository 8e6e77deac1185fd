-- Number ranges voided at the fiscal authority through the manager (NF-e and NFS-e per company,
-- CT-e per issuing carrier), the carriers that issue CT-e, and the notes columns the manager's
-- notes dialog edits.

CREATE SEQUENCE palun_mat.sq_inutilizacao_nfe START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.inutilizacao_nfe (
  id_inutilizacao_nfe   NUMBER(10)     NOT NULL,
  serie                 VARCHAR2(5),
  numero_inicial        NUMBER(10),
  numero_final          NUMBER(10),
  data_criacao          DATE,
  usuario_criacao       VARCHAR2(30),
  motivo                VARCHAR2(255),
  codigo_empresa        NUMBER(5),
  numero_protocolo      VARCHAR2(30),
  -- 0 entry, 1 exit.
  indicador_operacao    NUMBER(1),
  CONSTRAINT pk_inutilizacao_nfe PRIMARY KEY (id_inutilizacao_nfe)
);

CREATE SEQUENCE palun_fis.sq_cte_inutilizacao START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.cte_inutilizacao (
  id_cte_inutilizacao   NUMBER(10)     NOT NULL,
  serie                 VARCHAR2(5),
  numero_inicial        NUMBER(10),
  numero_final          NUMBER(10),
  data_criacao          DATE,
  usuario_criacao       VARCHAR2(30),
  motivo                VARCHAR2(255),
  codigo_empresa        NUMBER(5),
  numero_protocolo      VARCHAR2(30),
  id_entidade_emit      NUMBER(10),
  CONSTRAINT pk_cte_inutilizacao PRIMARY KEY (id_cte_inutilizacao)
);

-- 1: the carrier issues its own CT-e.
ALTER TABLE palun_ven.transportadora ADD gerar_conhecimento_transporte NUMBER(1) DEFAULT 0;

ALTER TABLE palun_mat.nota_entrada ADD observacoes_adicionais VARCHAR2(4000);
