-- Bank slips: how interest and fines are worked out, the slip texts and number ranges of the
-- accounts, the agency's post, and what links a receivable title to its invoices and orders.
ALTER TABLE palun.config_palun ADD calculo_mora VARCHAR2(20);
ALTER TABLE palun.config_palun ADD calculo_multa VARCHAR2(20);

ALTER TABLE palun_fin.agencia ADD posto_agencia VARCHAR2(10);

ALTER TABLE palun_fin.conta_corrente ADD observacao_boleto VARCHAR2(4000);
ALTER TABLE palun_fin.conta_corrente ADD utiliza_observacao_boleto NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.conta_corrente ADD gerar_obs_padrao_variaveis NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.conta_corrente ADD numero_boleto NUMBER(15);
ALTER TABLE palun_fin.conta_corrente ADD nosso_numero_ini NUMBER(15);
ALTER TABLE palun_fin.conta_corrente ADD nosso_numero_fim NUMBER(15);
ALTER TABLE palun_fin.conta_corrente ADD quantidade_resta_msg NUMBER(10);
ALTER TABLE palun_fin.conta_corrente ADD flag_mensagem NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.conta_corrente ADD prefixo_boleto VARCHAR2(20);

ALTER TABLE palun_fin.parametros ADD imprime_comprovante_entrega NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.parametros ADD caminho_imagens_cobrebemx VARCHAR2(250);
ALTER TABLE palun_ven.parametros ADD valor_minimo_boleto NUMBER(15,2);
ALTER TABLE palun_ven.parametros ADD taxa_adicional NUMBER(15,2);
ALTER TABLE palun_ven.parametros ADD desconto_abatimento_boleto NUMBER(1) DEFAULT 0;

ALTER TABLE palun_fin.titulo_receber ADD codigo_representante NUMBER(10);
ALTER TABLE palun_ven.pedido ADD numero_pedido VARCHAR2(20);

-- A receivable title's invoice or order (an order's title may name no invoice).
CREATE TABLE palun_fin.relacionamento_titulo_receber (
  sequencial_titulo_receber NUMBER(10) NOT NULL,
  sequencial_nota_saida     NUMBER(10),
  sequencial_pedido         NUMBER(10)
);
CREATE INDEX palun_fin.ix_relacionamento_titulo_receber ON palun_fin.relacionamento_titulo_receber
  (sequencial_titulo_receber);

-- What a trade bill prints of its title.
ALTER TABLE palun_fin.titulo_receber ADD id_especie_cobranca NUMBER(10);
ALTER TABLE palun_fin.titulo_receber ADD desconto NUMBER(15,4) DEFAULT 0;
ALTER TABLE palun_fin.titulo_receber ADD data_desconto DATE;
