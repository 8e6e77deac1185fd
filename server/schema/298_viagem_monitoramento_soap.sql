-- The trip upload of a loading list to the SOAP trip-monitoring service: the service's settings per
-- company, the copies and outcome on the loading list, and what the trip is gathered from.
ALTER TABLE palun_ven.parametros ADD web_service_url VARCHAR2(500);
ALTER TABLE palun_ven.parametros ADD web_service_usuario VARCHAR2(100);
ALTER TABLE palun_ven.parametros ADD web_service_senha VARCHAR2(100);
ALTER TABLE palun_ven.parametros ADD codigo_cancelamento VARCHAR2(20);
ALTER TABLE palun_ven.parametros ADD temperatura_minima NUMBER(5);
ALTER TABLE palun_ven.parametros ADD temperatura_maxima NUMBER(5);
ALTER TABLE palun_ven.parametros ADD tipo_monitoramento VARCHAR2(20);
ALTER TABLE palun_ven.romaneio ADD xml_envio_monitoramento CLOB;
ALTER TABLE palun_ven.romaneio ADD xml_retorno_monitoramento CLOB;
ALTER TABLE palun_ven.romaneio ADD data_envio_monitoramento DATE;
ALTER TABLE palun_ven.romaneio ADD usuario_envio_monitoramento VARCHAR2(30);
ALTER TABLE palun_ven.romaneio ADD data_cancelamento_moni DATE;
ALTER TABLE palun_ven.romaneio ADD usuario_cancelamento_moni VARCHAR2(30);
ALTER TABLE palun_ven.romaneio ADD id_pesagem NUMBER(10);
ALTER TABLE palun_ven.romaneio ADD sequencial_regiao_venda NUMBER(10);
ALTER TABLE palun_ven.romaneio ADD placa_veiculo VARCHAR2(10);
CREATE TABLE palun_fin.regiao_venda (
  sequencial_regiao_venda NUMBER(10)   NOT NULL,
  nome                    VARCHAR2(100),
  CONSTRAINT pk_regiao_venda PRIMARY KEY (sequencial_regiao_venda)
);
CREATE TABLE palun_pec.pesagem (
  id_pesagem  NUMBER(10)   NOT NULL,
  peso_bruto  NUMBER(15,3),
  CONSTRAINT pk_pesagem PRIMARY KEY (id_pesagem)
);
CREATE TABLE palun_fin.local_entrega (
  sequencial_local_entrega NUMBER(10)   NOT NULL,
  codigo_cliente           NUMBER(10)   NOT NULL,
  codigo_local             VARCHAR2(30),
  endereco                 VARCHAR2(200),
  numero                   VARCHAR2(20),
  bairro                   VARCHAR2(100),
  cidade                   VARCHAR2(100),
  latitude                 NUMBER(12,8),
  longitude                NUMBER(12,8),
  CONSTRAINT pk_local_entrega PRIMARY KEY (sequencial_local_entrega)
);
ALTER TABLE palun_fin.cliente ADD latitude NUMBER(12,8);
ALTER TABLE palun_fin.cliente ADD longitude NUMBER(12,8);
ALTER TABLE palun_fin.representante ADD razao_social VARCHAR2(200);
ALTER TABLE palun_fin.representante ADD fone VARCHAR2(30);
ALTER TABLE palun_fin.representante ADD e_mail VARCHAR2(200);
ALTER TABLE palun_ven.pedido ADD ordem_carregamento NUMBER(5);
ALTER TABLE palun_ven.pedido ADD sequencial_local_entrega NUMBER(10);
ALTER TABLE palun_mat.nota_saida ADD peso_bruto NUMBER(15,3);
ALTER TABLE palun_mat.nota_saida ADD peso_liquido NUMBER(15,3);
ALTER TABLE palun_mat.nota_saida ADD observacoes_adicionais VARCHAR2(4000);
ALTER TABLE palun_ven.item_saida_produto ADD valor_unitario NUMBER(15,6);
ALTER TABLE palun_ven.item_saida_produto ADD codigo_unidade_medida VARCHAR2(6);
ALTER TABLE palun_ven.item_pedido ADD quantidade_peso_bruto NUMBER(15,3);
ALTER TABLE palun_ven.item_pedido ADD quantidade_faturar NUMBER(15,3);
ALTER TABLE palun_ven.produto ADD tipo_classificacao VARCHAR2(5);
ALTER TABLE palun_ven.produto ADD tara_producao NUMBER(15,3);
ALTER TABLE palun_pcp.lote_entrada ADD data_producao DATE;
ALTER TABLE palun_pcp.lote_entrada ADD data_validade DATE;
ALTER TABLE palun_pcp.lote_entrada ADD tara_total NUMBER(15,3);
ALTER TABLE palun_pcp.lote_entrada ADD quantidade NUMBER(15,3);
