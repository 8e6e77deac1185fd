-- What the paged and numbering invoice forms and the sanitary certificates read and write.

-- The last number of the output invoices each company issued; the numbering forms take the
-- next one under an exclusive lock.
CREATE TABLE palun_mat.nota_saida_sequencia (
  codigo_empresa NUMBER(5)  NOT NULL,
  sequencia_nota NUMBER(10) NOT NULL,
  CONSTRAINT pk_nota_saida_sequencia PRIMARY KEY (codigo_empresa)
);

-- The stock ledger: one row per movement of a material, with the document that moved it.
CREATE TABLE palun_mat.conta_corrente_estoque (
  sequencial_conta_corrente NUMBER(10) NOT NULL,
  sequencial_material       NUMBER(10) NOT NULL,
  sequencial_nota_entrada   NUMBER(10),
  data_movimento            DATE,
  quantidade                NUMBER(15,4),
  documento                 NUMBER(10),
  CONSTRAINT pk_conta_corrente_estoque PRIMARY KEY (sequencial_conta_corrente)
);

-- The cooperative's rural properties, whose address a producer's invoice may print.
CREATE TABLE palun_coop.propriedade_rural (
  id_propriedade_rural NUMBER(10)    NOT NULL,
  descricao            VARCHAR2(100),
  endereco             VARCHAR2(100),
  bairro               VARCHAR2(60),
  inscricao_estadual   VARCHAR2(20),
  inscricao_produtor   VARCHAR2(20),
  cnpj                 VARCHAR2(14),
  cidade               VARCHAR2(60),
  cep                  VARCHAR2(8),
  uf                   VARCHAR2(2),
  CONSTRAINT pk_coop_propriedade_rural PRIMARY KEY (id_propriedade_rural)
);

-- The items of a sales note, as the sanitary certificates and transit guides group them.
CREATE TABLE palun_mat.item_nota_servico (
  sequencial_item_nota_servico NUMBER(10)    NOT NULL,
  sequencial_nota_saida        NUMBER(10)    NOT NULL,
  sequencial_produto           NUMBER(10),
  descricao                    VARCHAR2(120) NOT NULL,
  unidade                      VARCHAR2(6),
  quantidade                   NUMBER(15,4),
  peso                         NUMBER(15,4),
  marca                        VARCHAR2(60),
  CONSTRAINT pk_item_nota_servico PRIMARY KEY (sequencial_item_nota_servico)
);

-- The product's name on the certificate, its volume species and whether it is edible.
ALTER TABLE palun_ven.produto ADD descricao_certificado VARCHAR2(120);
ALTER TABLE palun_ven.produto ADD especie_volume VARCHAR2(30);
ALTER TABLE palun_ven.produto ADD comestivel NUMBER(1) DEFAULT 0;

-- The company's certificate defaults: series, degrees, copies, whether the inspection number is
-- typed and whether the firm's own block is printed.
ALTER TABLE palun_ven.parametros ADD serie_certificado VARCHAR2(5);
ALTER TABLE palun_ven.parametros ADD graus_certificado VARCHAR2(10);
ALTER TABLE palun_ven.parametros ADD vias_certificado NUMBER(2);
ALTER TABLE palun_ven.parametros ADD informar_numero_sif NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD imprime_dados_certificado NUMBER(1) DEFAULT 0;

-- The federal inspection number of the company's plant.
ALTER TABLE palun_fis.empresa ADD sif VARCHAR2(10);

-- The certificate and transit-guide print routines, by name.
ALTER TABLE palun.config_palun ADD imprime_certificado_inspecao VARCHAR2(60);
ALTER TABLE palun.config_palun ADD imprime_guia_transito VARCHAR2(60);
