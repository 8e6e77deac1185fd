-- What the printed purchase invoices read: the entity's address and registration, the carrier's
-- address, the rural property's district and the company's choice of the entry mark on the form.
ALTER TABLE palun_ven.entidade ADD rg_inscricao VARCHAR2(20);
ALTER TABLE palun_ven.entidade ADD endereco VARCHAR2(100);
ALTER TABLE palun_ven.entidade ADD numero VARCHAR2(10);
ALTER TABLE palun_ven.entidade ADD bairro VARCHAR2(60);
ALTER TABLE palun_ven.entidade ADD cep VARCHAR2(8);
ALTER TABLE palun_ven.entidade ADD cidade VARCHAR2(60);
ALTER TABLE palun_ven.entidade ADD uf VARCHAR2(2);
ALTER TABLE palun_ven.entidade ADD fone VARCHAR2(20);
ALTER TABLE palun_ven.entidade ADD regime_especial VARCHAR2(60);

ALTER TABLE palun_pec.propriedade_rural ADD bairro VARCHAR2(60);

ALTER TABLE palun_ven.transportadora ADD inscricao_estadual VARCHAR2(20);
ALTER TABLE palun_ven.transportadora ADD endereco VARCHAR2(100);
ALTER TABLE palun_ven.transportadora ADD numero VARCHAR2(10);
ALTER TABLE palun_ven.transportadora ADD bairro VARCHAR2(60);
ALTER TABLE palun_ven.transportadora ADD cidade VARCHAR2(60);

-- 1: the form has no entry mark; 2 and 3: the entry box is marked.
ALTER TABLE palun_ven.parametros ADD imprime_tipo_nota NUMBER(1) DEFAULT 1;

-- The print export the invoice list's print button calls, by its exported name.
ALTER TABLE palun.config_palun ADD imprime_nota_entrada VARCHAR2(60);

-- The classification's own code, printed beside the item on some forms.
ALTER TABLE palun_fis.classificacao_fiscal ADD codigo_classificacao VARCHAR2(10);

-- The species and series of the invoices whose numbers the company controls.
ALTER TABLE palun_ven.parametros ADD especie VARCHAR2(10);
ALTER TABLE palun_ven.parametros ADD serie VARCHAR2(5);

-- The customer's address and registration, printed on the forms of a customer's return, and
-- the fiscal classification of a product.
ALTER TABLE palun_fin.cliente ADD numero VARCHAR2(10);
ALTER TABLE palun_fin.cliente ADD bairro VARCHAR2(60);
ALTER TABLE palun_fin.cliente ADD inscricao_estadual VARCHAR2(20);
ALTER TABLE palun_fin.cliente ADD cep VARCHAR2(8);
ALTER TABLE palun_fin.cliente ADD fone VARCHAR2(20);
ALTER TABLE palun_fin.cliente ADD fax VARCHAR2(20);
ALTER TABLE palun_fin.cliente ADD tipo_pessoa VARCHAR2(1);
ALTER TABLE palun_ven.produto ADD id_classificacao_fiscal NUMBER(10);
