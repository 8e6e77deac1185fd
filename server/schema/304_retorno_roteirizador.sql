-- The route planner's return: one row per route read back, the orders linked to the route's new
-- loading list, and the route's inconsistencies (a vehicle not registered). New loading lists of
-- the routes take their numbers from palun_ven.sq_romaneio.
CREATE SEQUENCE palun_ven.sq_romaneio START WITH 100001 INCREMENT BY 1;
CREATE SEQUENCE palun_ven.sq_retorno_roteirizador START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_ven.sq_retorno_roteirizador_pedido START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_ven.sq_retorno_roteirizador_incon START WITH 1 INCREMENT BY 1;

CREATE TABLE palun_ven.retorno_roteirizador (
  id_retorno_roteirizador NUMBER(10)    NOT NULL,
  codigo_empresa          NUMBER(5)     NOT NULL,
  data_importacao         DATE,
  nome_arquivo            VARCHAR2(100),
  situacao                VARCHAR2(1),
  CONSTRAINT pk_retorno_roteirizador PRIMARY KEY (id_retorno_roteirizador)
);

CREATE TABLE palun_ven.retorno_roteirizador_pedido (
  id_retorno_roteirizador_pedido NUMBER(10)   NOT NULL,
  id_retorno_roteirizador        NUMBER(10)   NOT NULL,
  codigo_empresa                 NUMBER(5)    NOT NULL,
  placa                          VARCHAR2(20),
  ordem_carregamento             NUMBER(5),
  sequencial_pedido              NUMBER(10)   NOT NULL,
  CONSTRAINT pk_retorno_roteirizador_pedido PRIMARY KEY (id_retorno_roteirizador_pedido),
  CONSTRAINT fk_retorno_rot_pedido_retorno FOREIGN KEY (id_retorno_roteirizador)
    REFERENCES palun_ven.retorno_roteirizador (id_retorno_roteirizador)
);

CREATE TABLE palun_ven.retorno_roteirizador_inconsis (
  id_inconsistencia        NUMBER(10)    NOT NULL,
  sequencial_romaneio      NUMBER(10),
  descricao_inconsistencia VARCHAR2(200),
  codigo_empresa           NUMBER(5)     NOT NULL,
  data_importacao          DATE,
  sequencial_pedido        NUMBER(10),
  placa                    VARCHAR2(20),
  CONSTRAINT pk_retorno_roteirizador_incon PRIMARY KEY (id_inconsistencia)
);
