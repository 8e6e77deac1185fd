-- A few suppliers: cattle producers, packaging and supplies.
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (palun_ven.seq_entidade.NEXTVAL, 'Embalagens Paulista Indústria e Comércio Ltda', 'J', '20304050000170', 1);
INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, nome_fantasia, cgc, endereco, cidade, uf)
VALUES (palun_mat.seq_fornecedor.NEXTVAL, palun_ven.seq_entidade.CURRVAL, 'Embalagens Paulista Indústria e Comércio Ltda',
  'Embalagens Paulista', '20304050000170', 'Rua das Indústrias, 820', 'Marília', 'SP');

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (palun_ven.seq_entidade.NEXTVAL, 'Agropecuária Santa Luzia S.A.', 'J', '31827364000173', 1);
INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, nome_fantasia, cgc, endereco, cidade, uf)
VALUES (palun_mat.seq_fornecedor.NEXTVAL, palun_ven.seq_entidade.CURRVAL, 'Agropecuária Santa Luzia S.A.',
  'Fazenda Santa Luzia', '31827364000173', 'Estrada Municipal PPR-050, km 12', 'Presidente Bernardes', 'SP');

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (palun_ven.seq_entidade.NEXTVAL, 'Química Sul Mineira Produtos de Limpeza Ltda', 'J', '55998877000105', 1);
INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, nome_fantasia, cgc, endereco, cidade, uf)
VALUES (palun_mat.seq_fornecedor.NEXTVAL, palun_ven.seq_entidade.CURRVAL, 'Química Sul Mineira Produtos de Limpeza Ltda',
  'Química Sul Mineira', '55998877000105', 'Avenida Dr. Lisboa, 1200', 'Pouso Alegre', 'MG');

-- A cattle producer who sells as a person.
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (palun_ven.seq_entidade.NEXTVAL, 'Antônio Pereira dos Santos', 'F', '12345678909', 1);
INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, nome_fantasia, cgc, endereco, cidade, uf)
VALUES (palun_mat.seq_fornecedor.NEXTVAL, palun_ven.seq_entidade.CURRVAL, 'Antônio Pereira dos Santos',
  'Sítio Boa Esperança', '12345678909', 'Sítio Boa Esperança, zona rural', 'Regente Feijó', 'SP');
