-- What the manifest's TX2 text reads besides its row: the header's own columns, the vehicles with
-- their owners, the places, seals, CIOT, drivers, toll vouchers, contracting parties, insurance
-- and the freight payment; the events' columns; the drivers' function for the conductor search.

ALTER TABLE palun_fis.mdfe ADD tipo_ambiente NUMBER(1) DEFAULT 2;
-- 'ETC', 'TAC' or 'CTC'; null when not a transport service provider.
ALTER TABLE palun_fis.mdfe ADD tipo_transportador VARCHAR2(3);
ALTER TABLE palun_fis.mdfe ADD modalidade_transporte NUMBER(1) DEFAULT 1;
ALTER TABLE palun_fis.mdfe ADD data_emissao DATE;
ALTER TABLE palun_fis.mdfe ADD processo_emissao NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.mdfe ADD processo_emissao_versao VARCHAR2(20) DEFAULT '3.00';
ALTER TABLE palun_fis.mdfe ADD informacao_fisco VARCHAR2(2000);
ALTER TABLE palun_fis.mdfe ADD total_unidade_medida_carga VARCHAR2(2) DEFAULT '01';
ALTER TABLE palun_fis.mdfe ADD tipo_carga NUMBER(2);
ALTER TABLE palun_fis.mdfe ADD produto_predominante VARCHAR2(120);
ALTER TABLE palun_fis.mdfe ADD cean VARCHAR2(14);
ALTER TABLE palun_fis.mdfe ADD id_classificacao_fiscal NUMBER(10);
ALTER TABLE palun_fis.mdfe ADD cep_inicial VARCHAR2(9);
ALTER TABLE palun_fis.mdfe ADD cep_final VARCHAR2(9);
ALTER TABLE palun_fis.mdfe ADD rntrc VARCHAR2(8);
ALTER TABLE palun_fis.mdfe ADD usuario_encerramento VARCHAR2(30);
ALTER TABLE palun_fis.mdfe ADD xml_cancelamento CLOB;
ALTER TABLE palun_fis.mdfe ADD justificativa_cancelamento VARCHAR2(255);

-- The documents' unloading city (palun_fin.cidade) and what the paper documents (CT, NF) carry.
ALTER TABLE palun_fis.mdfe_documento ADD municipio_descarregamento_id NUMBER(10);
ALTER TABLE palun_fis.mdfe_documento ADD numero_documento NUMBER(9);
ALTER TABLE palun_fis.mdfe_documento ADD serie VARCHAR2(3);
ALTER TABLE palun_fis.mdfe_documento ADD data_emissao DATE;
ALTER TABLE palun_fis.mdfe_documento ADD valor_total_carga NUMBER(15,2);
ALTER TABLE palun_fis.mdfe_documento ADD emitente_cnpj VARCHAR2(14);
ALTER TABLE palun_fis.mdfe_documento ADD emitente_pin_suframa VARCHAR2(9);

-- Vehicles: 1 the traction unit, 2 to 4 the trailers; an owner other than the emitter by its entity.
CREATE SEQUENCE palun_fis.sq_mdfe_veiculo START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_veiculo (
  id_mdfe_veiculo           NUMBER(10)    NOT NULL,
  id_mdfe                   NUMBER(10)    NOT NULL,
  ordem                     NUMBER(1)     NOT NULL,
  codigo                    VARCHAR2(10),
  placa                     VARCHAR2(7),
  tara                      NUMBER(6),
  capacidade_kg             NUMBER(6),
  capacidade_m3             NUMBER(3),
  tipo_rodado               VARCHAR2(2),
  tipo_carroceria           VARCHAR2(2),
  uf                        VARCHAR2(2),
  outro_proprietario        NUMBER(1)     DEFAULT 0,
  id_entidade_proprietario  NUMBER(10),
  rntrc_proprietario        VARCHAR2(8),
  CONSTRAINT pk_mdfe_veiculo PRIMARY KEY (id_mdfe_veiculo),
  CONSTRAINT uk_mdfe_veiculo_ordem UNIQUE (id_mdfe, ordem),
  CONSTRAINT ck_mdfe_veiculo_ordem CHECK (ordem BETWEEN 1 AND 4)
);

CREATE SEQUENCE palun_fis.sq_mdfe_local_carregamento START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_local_carregamento (
  id_mdfe_local_carregamento  NUMBER(10)    NOT NULL,
  id_mdfe                     NUMBER(10)    NOT NULL,
  municipio_codigo            NUMBER(7)     NOT NULL,
  municipio_nome              VARCHAR2(100) NOT NULL,
  CONSTRAINT pk_mdfe_local_carregamento PRIMARY KEY (id_mdfe_local_carregamento)
);

CREATE SEQUENCE palun_fis.sq_mdfe_uf_percurso START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_uf_percurso (
  id_mdfe_uf_percurso  NUMBER(10)  NOT NULL,
  id_mdfe              NUMBER(10)  NOT NULL,
  uf                   VARCHAR2(2) NOT NULL,
  CONSTRAINT pk_mdfe_uf_percurso PRIMARY KEY (id_mdfe_uf_percurso)
);

CREATE SEQUENCE palun_fis.sq_mdfe_lacre START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_lacre (
  id_mdfe_lacre  NUMBER(10)   NOT NULL,
  id_mdfe        NUMBER(10)   NOT NULL,
  lacre          VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_mdfe_lacre PRIMARY KEY (id_mdfe_lacre)
);

CREATE SEQUENCE palun_fis.sq_mdfe_ciot START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_ciot (
  id_mdfe_ciot           NUMBER(10)   NOT NULL,
  id_mdfe                NUMBER(10)   NOT NULL,
  registro_ciot          VARCHAR2(12),
  cnpj_responsavel_ciot  VARCHAR2(14),
  CONSTRAINT pk_mdfe_ciot PRIMARY KEY (id_mdfe_ciot)
);

CREATE SEQUENCE palun_fis.sq_mdfe_motorista START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_motorista (
  id_mdfe_motorista  NUMBER(10)    NOT NULL,
  id_mdfe            NUMBER(10)    NOT NULL,
  id_entidade        NUMBER(10),
  nome               VARCHAR2(100) NOT NULL,
  cpf                VARCHAR2(11)  NOT NULL,
  CONSTRAINT pk_mdfe_motorista PRIMARY KEY (id_mdfe_motorista)
);

CREATE SEQUENCE palun_fis.sq_mdfe_vale_pedagio START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_vale_pedagio (
  id_mdfe_vale_pedagio            NUMBER(10)    NOT NULL,
  id_mdfe                         NUMBER(10)    NOT NULL,
  vale_pedagio_fornecedor_cnpj    VARCHAR2(14),
  vale_pedagio_responsavel_cnpj   VARCHAR2(14),
  vale_pedagio_num_comprovante    VARCHAR2(20),
  valor                           NUMBER(15,2),
  -- 01 tag, 02 voucher, 03 card
  tipo                            VARCHAR2(2),
  combinacao_veicular             NUMBER(2),
  CONSTRAINT pk_mdfe_vale_pedagio PRIMARY KEY (id_mdfe_vale_pedagio)
);

CREATE SEQUENCE palun_fis.sq_mdfe_contratante START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_contratante (
  id_mdfe_contratante    NUMBER(10)    NOT NULL,
  id_mdfe                NUMBER(10)    NOT NULL,
  cpf_contratante        VARCHAR2(11),
  cnpj_contratante       VARCHAR2(14),
  nome_contratante       VARCHAR2(100),
  id_estrangeiro         VARCHAR2(20),
  numero_contrato        VARCHAR2(20),
  valor_global_contrato  NUMBER(15,2),
  CONSTRAINT pk_mdfe_contratante PRIMARY KEY (id_mdfe_contratante)
);

CREATE SEQUENCE palun_fis.sq_mdfe_seguro START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_seguro (
  id_mdfe_seguro      NUMBER(10)    NOT NULL,
  id_mdfe             NUMBER(10)    NOT NULL,
  -- 1 the emitter, 2 the contracting party; 4 and 5 are the older codes of the same two.
  responsavel_seguro  NUMBER(1)     NOT NULL,
  cnpj_responsavel    VARCHAR2(14),
  nome_seguradora     VARCHAR2(60),
  cnpj_seguradora     VARCHAR2(14),
  numero_apolice      VARCHAR2(20),
  CONSTRAINT pk_mdfe_seguro PRIMARY KEY (id_mdfe_seguro)
);

CREATE SEQUENCE palun_fis.sq_mdfe_seguro_averbacao START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_seguro_averbacao (
  id_mdfe_seguro_averbacao  NUMBER(10)   NOT NULL,
  id_mdfe_seguro            NUMBER(10)   NOT NULL,
  numero_averbacao          VARCHAR2(40),
  CONSTRAINT pk_mdfe_seguro_averbacao PRIMARY KEY (id_mdfe_seguro_averbacao)
);

CREATE SEQUENCE palun_fis.sq_mdfe_pagamento_frete START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_pagamento_frete (
  id_mdfe_pagamento_frete         NUMBER(10)    NOT NULL,
  id_mdfe                         NUMBER(10)    NOT NULL,
  id_responsavel_pagamento        NUMBER(10),
  valor_contrato                  NUMBER(15,2),
  transporte_alto_desempenho      NUMBER(1)     DEFAULT 0,
  -- 0 paid in advance, 1 in instalments
  tipo_pagamento                  NUMBER(1)     NOT NULL,
  chave_pix                       VARCHAR2(60),
  codigo_banco                    VARCHAR2(5),
  agencia                         VARCHAR2(10),
  digito_agencia                  VARCHAR2(2),
  cnpj_epef                       VARCHAR2(14),
  valor_adiantamento              NUMBER(15,2),
  permite_antecipar_adiantamento  NUMBER(1)     DEFAULT 0,
  antecipacao_parcela             NUMBER(1),
  CONSTRAINT pk_mdfe_pagamento_frete PRIMARY KEY (id_mdfe_pagamento_frete)
);

CREATE SEQUENCE palun_fis.sq_mdfe_componentes_pag_frete START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_componentes_pag_frete (
  id_mdfe_componentes_pag_frete  NUMBER(10)    NOT NULL,
  id_mdfe_pagamento_frete        NUMBER(10)    NOT NULL,
  id_tipo_componente_frete       NUMBER(2)     NOT NULL,
  valor_componente               NUMBER(15,2)  NOT NULL,
  CONSTRAINT pk_mdfe_componentes_pag_frete PRIMARY KEY (id_mdfe_componentes_pag_frete)
);

CREATE SEQUENCE palun_fis.sq_mdfe_pagamento_prazo START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_pagamento_prazo (
  id_mdfe_pagamento_prazo  NUMBER(10)    NOT NULL,
  id_mdfe_pagamento_frete  NUMBER(10)    NOT NULL,
  data_vencimento          DATE          NOT NULL,
  valor_contrato           NUMBER(15,2)  NOT NULL,
  CONSTRAINT pk_mdfe_pagamento_prazo PRIMARY KEY (id_mdfe_pagamento_prazo)
);

-- The kinds of a freight payment's components, as the MDF-e layout codes them.
CREATE VIEW palun_fis.v_tipo_componente_frete AS
SELECT 1 id_tipo_componente_frete, 1 tipo_componente, 'Vale Pedágio' descricao FROM dual
UNION ALL SELECT 2, 2, 'Impostos, taxas e contribuições' FROM dual
UNION ALL SELECT 3, 3, 'Despesas (bancárias, meios de pagamento, outras)' FROM dual
UNION ALL SELECT 99, 99, 'Outros' FROM dual;

-- The drivers' function, for the conductor search.
ALTER TABLE palun.config_palun ADD codigo_funcao_motorista NUMBER(10);
ALTER TABLE palun_rh.funcionario ADD codigo_funcao NUMBER(10);

-- The manifest as its TX2 header reads it: the row with its emitter (the company), its totals and
-- its four vehicles with their owners.
CREATE VIEW palun_fis.v_mdfe AS
SELECT m.*,
       SUBSTR(m.chave_acesso, 44, 1) chave_acesso_digito,
       m.uf_inicio uf_carregamento_inicial, m.uf_fim uf_descarregamento_final,
       CASE e.uf
        WHEN 'RO' THEN 11 WHEN 'AC' THEN 12 WHEN 'AM' THEN 13 WHEN 'RR' THEN 14 WHEN 'PA' THEN 15 WHEN 'AP' THEN 16
        WHEN 'TO' THEN 17 WHEN 'MA' THEN 21 WHEN 'PI' THEN 22 WHEN 'CE' THEN 23 WHEN 'RN' THEN 24 WHEN 'PB' THEN 25
        WHEN 'PE' THEN 26 WHEN 'AL' THEN 27 WHEN 'SE' THEN 28 WHEN 'BA' THEN 29 WHEN 'MG' THEN 31 WHEN 'ES' THEN 32
        WHEN 'RJ' THEN 33 WHEN 'SP' THEN 35 WHEN 'PR' THEN 41 WHEN 'SC' THEN 42 WHEN 'RS' THEN 43 WHEN 'MS' THEN 50
        WHEN 'MT' THEN 51 WHEN 'GO' THEN 52 WHEN 'DF' THEN 53 END emitente_uf_codigo_ibge,
       e.inscricao_estadual emitente_inscricao_estadual, e.razao_social emitente_razao_social,
       e.nome_fantasia emitente_nome_fantasia, e.endereco emitente_endereco, e.numero emitente_endereco_numero,
       e.complemento emitente_complemento, e.bairro emitente_bairro, e.codigo_ibge_cidade emitente_municipio_codigo,
       e.cidade emitente_municipio_nome, e.cep emitente_cep, e.uf emitente_uf, e.telefone emitente_fone, e.email emitente_email,
       m.quantidade_cte total_quantidade_cte, m.quantidade_ct total_quantidade_ct, m.quantidade_nfe total_quantidade_nfe,
       m.quantidade_nf total_quantidade_nf, m.total_peso_bruto total_peso_bruto_carga,
       v1.codigo veiculo1_codigo, v1.placa veiculo1_placa, v1.tara veiculo1_tara, v1.capacidade_kg veiculo1_capacidadekg,
       v1.capacidade_m3 veiculo1_capacidadem3, v1.tipo_rodado veiculo1_tipo_rodado, v1.tipo_carroceria veiculo1_tipo_carroceria,
       v1.uf veiculo1_uf, NVL(v1.outro_proprietario, 0) veiculo1_outro_proprietario, p1.tipo_pessoa veiculo1_proprietario_tipo,
       p1.cpf_cnpj veiculo1_proprietario_cpf_cnpj, v1.rntrc_proprietario veiculo1_proprietario_rntrc, p1.nome veiculo1_proprietario_nome,
       p1.inscricao_estadual veiculo1_proprietario_ie, p1.uf veiculo1_proprietario_uf,
       v2.codigo veiculo2_codigo, v2.placa veiculo2_placa, v2.tara veiculo2_tara, v2.capacidade_kg veiculo2_capacidadekg,
       v2.capacidade_m3 veiculo2_capacidadem3, v2.tipo_carroceria veiculo2_tipo_carroceria, v2.uf veiculo2_uf,
       NVL(v2.outro_proprietario, 0) veiculo2_outro_proprietario, p2.tipo_pessoa veiculo2_proprietario_tipo,
       p2.cpf_cnpj veiculo2_proprietario_cpf_cnpj, v2.rntrc_proprietario veiculo2_proprietario_rntrc, p2.nome veiculo2_proprietario_nome,
       p2.inscricao_estadual veiculo2_proprietario_ie, p2.uf veiculo2_proprietario_uf,
       v3.codigo veiculo3_codigo, v3.placa veiculo3_placa, v3.tara veiculo3_tara, v3.capacidade_kg veiculo3_capacidadekg,
       v3.capacidade_m3 veiculo3_capacidadem3, v3.tipo_carroceria veiculo3_tipo_carroceria, v3.uf veiculo3_uf,
       NVL(v3.outro_proprietario, 0) veiculo3_outro_proprietario, p3.tipo_pessoa veiculo3_proprietario_tipo,
       p3.cpf_cnpj veiculo3_proprietario_cpf_cnpj, v3.rntrc_proprietario veiculo3_proprietario_rntrc, p3.nome veiculo3_proprietario_nome,
       p3.inscricao_estadual veiculo3_proprietario_ie, p3.uf veiculo3_proprietario_uf,
       v4.codigo veiculo4_codigo, v4.placa veiculo4_placa, v4.tara veiculo4_tara, v4.capacidade_kg veiculo4_capacidadekg,
       v4.capacidade_m3 veiculo4_capacidadem3, v4.tipo_carroceria veiculo4_tipo_carroceria, v4.uf veiculo4_uf,
       NVL(v4.outro_proprietario, 0) veiculo4_outro_proprietario, p4.tipo_pessoa veiculo4_proprietario_tipo,
       p4.cpf_cnpj veiculo4_proprietario_cpf_cnpj, v4.rntrc_proprietario veiculo4_proprietario_rntrc, p4.nome veiculo4_proprietario_nome,
       p4.inscricao_estadual veiculo4_proprietario_ie, p4.uf veiculo4_proprietario_uf
  FROM palun_fis.mdfe m
  JOIN palun_fis.empresa e ON e.codigo_empresa = m.codigo_empresa
  LEFT JOIN palun_fis.mdfe_veiculo v1 ON v1.id_mdfe = m.id_mdfe AND v1.ordem = 1
  LEFT JOIN palun_ven.entidade p1 ON p1.id_entidade = v1.id_entidade_proprietario
  LEFT JOIN palun_fis.mdfe_veiculo v2 ON v2.id_mdfe = m.id_mdfe AND v2.ordem = 2
  LEFT JOIN palun_ven.entidade p2 ON p2.id_entidade = v2.id_entidade_proprietario
  LEFT JOIN palun_fis.mdfe_veiculo v3 ON v3.id_mdfe = m.id_mdfe AND v3.ordem = 3
  LEFT JOIN palun_ven.entidade p3 ON p3.id_entidade = v3.id_entidade_proprietario
  LEFT JOIN palun_fis.mdfe_veiculo v4 ON v4.id_mdfe = m.id_mdfe AND v4.ordem = 4
  LEFT JOIN palun_ven.entidade p4 ON p4.id_entidade = v4.id_entidade_proprietario;
