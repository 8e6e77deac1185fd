-- Bank slips of receivable titles: what the title selection reads of the title, its collection
-- kind, wallet, instructions, customer and accounts; the stored slips; the credit-bureau items;
-- the employee's document emission mode and the company's slip e-mail text.
ALTER TABLE palun_fin.titulo_receber ADD codigo_banco NUMBER(5);
ALTER TABLE palun_fin.titulo_receber ADD sequencial_conta_corrente NUMBER(10);
ALTER TABLE palun_fin.titulo_receber ADD seq_conta_correspondente NUMBER(10);
ALTER TABLE palun_fin.titulo_receber ADD banco_correspondente NUMBER(5);
ALTER TABLE palun_fin.titulo_receber ADD numero_titulo_banco VARCHAR2(30);
ALTER TABLE palun_fin.titulo_receber ADD linha_digitavel_boleto VARCHAR2(60);
ALTER TABLE palun_fin.titulo_receber ADD supplier_codigo_autorizacao VARCHAR2(60);
ALTER TABLE palun_fin.titulo_receber ADD situacao_aprovacao VARCHAR2(1);
ALTER TABLE palun_fin.titulo_receber ADD data_vencimento_original DATE;
ALTER TABLE palun_ven.pedido ADD codigo_representante NUMBER(10);

ALTER TABLE palun_fin.especie_cobranca ADD carteira VARCHAR2(5);
ALTER TABLE palun_fin.especie_cobranca ADD multa NUMBER(15,4) DEFAULT 0;
ALTER TABLE palun_fin.especie_cobranca ADD percentual_mora_diaria NUMBER(15,4) DEFAULT 0;
ALTER TABLE palun_fin.especie_cobranca ADD tipo_identificador_boleto NUMBER(2);
ALTER TABLE palun_fin.especie_cobranca ADD cobranca_registrada NUMBER(1);
ALTER TABLE palun_fin.especie_cobranca ADD nao_emite_boleto_faturamento NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.especie_cobranca ADD impressao_vencimento_fat VARCHAR2(1);
ALTER TABLE palun_fin.especie_cobranca ADD valor_minimo_boleto NUMBER(15,2);
ALTER TABLE palun_fin.especie_cobranca ADD taxa_adicional NUMBER(15,2);

ALTER TABLE palun_fin.banco ADD html_boleto_cobrebemx CLOB;

-- What an account prints on its slips.
ALTER TABLE palun_fin.conta_corrente ADD nome_cedente VARCHAR2(100);
ALTER TABLE palun_fin.conta_corrente ADD nome_beneficiario VARCHAR2(100);
ALTER TABLE palun_fin.conta_corrente ADD imprime_endereco_cedente NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.conta_corrente ADD uso_banco_cobranca VARCHAR2(20);
ALTER TABLE palun_fin.conta_corrente ADD imprime_digito_verificador NUMBER(1) DEFAULT 1;
ALTER TABLE palun_fin.conta_corrente ADD nosso_numero_regra_padrao NUMBER(1) DEFAULT 1;
ALTER TABLE palun_fin.conta_corrente ADD aceite_cobranca VARCHAR2(1) DEFAULT 'N';
ALTER TABLE palun_fin.conta_corrente ADD cip VARCHAR2(3);
ALTER TABLE palun_fin.conta_corrente ADD codigo_empresa_banco VARCHAR2(20);
ALTER TABLE palun_fin.conta_corrente ADD identificacao_empresa_cobranca VARCHAR2(20);
ALTER TABLE palun_fin.conta_corrente ADD tipo_conta VARCHAR2(5);
ALTER TABLE palun_fin.conta_corrente ADD linha_digitavel_recib_pagador NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.conta_corrente ADD utiliza_cobrebemx NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.conta_corrente ADD codigo_cedente VARCHAR2(20);
ALTER TABLE palun_fin.conta_corrente ADD digito_cedente VARCHAR2(2);
ALTER TABLE palun_fin.conta_corrente ADD boleto_responsabilidade VARCHAR2(1);
ALTER TABLE palun_fin.conta_corrente ADD imprime_sacador_avalista NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.conta_corrente ADD sacador_avalista VARCHAR2(100);
ALTER TABLE palun_fin.conta_corrente ADD sacador_avalista_cnpj VARCHAR2(14);
ALTER TABLE palun_fin.conta_corrente ADD codigo_convenio_pagamento VARCHAR2(20);
ALTER TABLE palun_fin.conta_corrente ADD codigo_operacao VARCHAR2(20);
ALTER TABLE palun_fin.conta_corrente ADD tipo_impressao_plugboleto NUMBER(1);

-- The customer's billing address and own daily interest.
ALTER TABLE palun_fin.cliente ADD numero_cobranca VARCHAR2(10);
ALTER TABLE palun_fin.cliente ADD bairro_cobranca VARCHAR2(60);
ALTER TABLE palun_fin.cliente ADD cep_cobranca VARCHAR2(9);
ALTER TABLE palun_fin.cliente ADD cidade_cobranca VARCHAR2(60);
ALTER TABLE palun_fin.cliente ADD uf_cobranca VARCHAR2(2);
ALTER TABLE palun_fin.cliente ADD utiliza_mora_propria NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.cliente ADD percentual_mora_diaria NUMBER(15,4);

-- A bank's wallet: how its slips print the wallet and species, and when they go to protest.
CREATE TABLE palun_fin.carteira (
  codigo_banco           NUMBER(5)   NOT NULL,
  codigo_carteira        VARCHAR2(5) NOT NULL,
  descricao              VARCHAR2(60),
  carteira_impressao     VARCHAR2(10),
  especie_boleto         VARCHAR2(5),
  tipo_cobranca_carteira NUMBER(1),
  dias_protesto          NUMBER(5),
  CONSTRAINT pk_carteira PRIMARY KEY (codigo_banco, codigo_carteira)
);

-- Collection instructions: the register, the ones a bank does not take, the customer's and the title's.
CREATE TABLE palun_fin.instrucao_cobranca (
  id_instrucao_cobranca NUMBER(10)  NOT NULL,
  descricao             VARCHAR2(100),
  campo_modificacao     VARCHAR2(1),
  tipo_complemento      VARCHAR2(1),
  tipo_modificacao      VARCHAR2(1),
  CONSTRAINT pk_instrucao_cobranca PRIMARY KEY (id_instrucao_cobranca)
);
CREATE TABLE palun_fin.instrucao_banco (
  codigo_banco          NUMBER(5)  NOT NULL,
  id_instrucao_cobranca NUMBER(10) NOT NULL,
  nao_enviar            NUMBER(1)  DEFAULT 0
);
CREATE TABLE palun_fin.instrucao_cliente (
  codigo_cliente        NUMBER(10) NOT NULL,
  id_instrucao_cobranca NUMBER(10),
  complemento           VARCHAR2(100)
);
CREATE TABLE palun_fin.instrucao_titulo (
  sequencial_titulo_receber NUMBER(10) NOT NULL,
  id_instrucao_cobranca     NUMBER(10) NOT NULL,
  complemento               VARCHAR2(100)
);
CREATE INDEX palun_fin.ix_instrucao_titulo ON palun_fin.instrucao_titulo (sequencial_titulo_receber);

-- An account's collection codes at a bank that asks for its own operation code.
CREATE TABLE palun_fin.parametros_cobranca (
  sequencial_conta_corrente NUMBER(10) NOT NULL,
  codigo_operacao           VARCHAR2(20),
  codigo_cedente            VARCHAR2(20),
  digito_cedente            VARCHAR2(2),
  CONSTRAINT pk_parametros_cobranca PRIMARY KEY (sequencial_conta_corrente)
);

-- A title's stored slips, newest first by id.
CREATE SEQUENCE palun_fin.sq_titulo_receber_boleto START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.titulo_receber_boleto (
  id_titulo_receber_boleto  NUMBER(10)    NOT NULL,
  sequencial_titulo_receber NUMBER(10)    NOT NULL,
  nome_arquivo              VARCHAR2(200),
  boleto_impresso           BLOB,
  usuario_criacao           VARCHAR2(30),
  data_criacao              DATE,
  origem                    VARCHAR2(1),
  valor_boleto              NUMBER(15,2),
  linha_instrucao_1         VARCHAR2(70),
  linha_instrucao_2         VARCHAR2(70),
  linha_instrucao_3         VARCHAR2(70),
  linha_instrucao_4         VARCHAR2(70),
  linha_instrucao_5         VARCHAR2(70),
  linha_instrucao_6         VARCHAR2(70),
  linha_instrucao_7         VARCHAR2(70),
  linha_instrucao_8         VARCHAR2(70),
  mensagem_completa         CLOB,
  justificativa             VARCHAR2(400),
  CONSTRAINT pk_titulo_receber_boleto PRIMARY KEY (id_titulo_receber_boleto)
);
CREATE INDEX palun_fin.ix_titulo_receber_boleto_titulo ON palun_fin.titulo_receber_boleto (sequencial_titulo_receber);

-- A title sent to the credit bureau, with the slip that goes with the notice.
CREATE TABLE palun_fin.serasa_pefin_item (
  id_serasa_pefin_item      NUMBER(10)    NOT NULL,
  sequencial_titulo_receber NUMBER(10),
  boleto_impresso           BLOB,
  nome_arquivo              VARCHAR2(200),
  linha_digitavel           VARCHAR2(60),
  linha_instrucao_1         VARCHAR2(70),
  linha_instrucao_2         VARCHAR2(70),
  linha_instrucao_3         VARCHAR2(70),
  linha_instrucao_4         VARCHAR2(70),
  linha_instrucao_5         VARCHAR2(70),
  linha_instrucao_6         VARCHAR2(70),
  linha_instrucao_7         VARCHAR2(70),
  linha_instrucao_8         VARCHAR2(70),
  local_pagamento           VARCHAR2(70),
  CONSTRAINT pk_serasa_pefin_item PRIMARY KEY (id_serasa_pefin_item)
);

-- "V": the employee's merged slips open for viewing instead of going to the printer.
ALTER TABLE palun_rh.funcionario ADD modo_emissao_documento_edoc VARCHAR2(1);
-- The text template of the company's slip e-mail.
ALTER TABLE palun_fin.parametros ADD id_auto_texto NUMBER(10);
