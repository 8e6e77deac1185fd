-- The modality rows of a payable title: the payments made by each row, whether the payee's tax
-- number is checked, the masks of that number, the supplier's account type, and the payee an
-- entity's account is registered for.
ALTER TABLE palun_fin.pagamento_titulo ADD id_titulo_pagar_modalidade NUMBER(10);
CREATE INDEX palun_fin.ix_pagamento_titulo_modalidade ON palun_fin.pagamento_titulo (id_titulo_pagar_modalidade);

ALTER TABLE palun.config_palun ADD validar_cnpj_cpf NUMBER(1) DEFAULT 0;
ALTER TABLE palun.config_palun ADD mascara_cnpj VARCHAR2(30);
ALTER TABLE palun.config_palun ADD mascara_cpf VARCHAR2(30);

ALTER TABLE palun_mat.fornecedor ADD tipo_conta VARCHAR2(2);

ALTER TABLE palun_fin.conta_corrente_entidade ADD id_entidade_favorecido NUMBER(10);
ALTER TABLE palun_fin.conta_corrente_entidade ADD tipo_pessoa_favorecido VARCHAR2(1);
