-- Two companies of a meat-packing group and their branches.
INSERT INTO palun.parameters (name) VALUES ('Frigorífico Vale do Paranapanema');

INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, nome_fantasia, ramo_atividade, cgc,
  inscricao_estadual, endereco, numero, bairro, cidade, uf, cep, telefone, email)
VALUES (1, 'Frigorífico Vale do Paranapanema Ltda', 'Frigovale', 'Abate de bovinos', '11222333000181',
  '562112937110', 'Rodovia Raposo Tavares, km 572', 'S/N', 'Distrito Industrial', 'Presidente Prudente', 'SP',
  '19067175', '1832221500', 'fiscal@frigovale.com.br');

INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, nome_fantasia, ramo_atividade, cgc,
  inscricao_estadual, endereco, numero, bairro, cidade, uf, cep, telefone, email)
VALUES (2, 'Frigovale Alimentos do Mato Grosso do Sul S.A.', 'Frigovale MS', 'Abate de bovinos e suínos',
  '44555666000181', '283456781', 'Avenida Ernesto Geisel', '4500', 'Jardim Industrial', 'Campo Grande', 'MS',
  '79064000', '6733417700', 'fiscal.ms@frigovale.com.br');

INSERT INTO palun_fis.filial (codigo_empresa, codigo_filial, nome, cgc, inscricao_estadual, cidade, uf)
VALUES (1, 1, 'Matriz Presidente Prudente', '11222333000181', '562112937110', 'Presidente Prudente', 'SP');
INSERT INTO palun_fis.filial (codigo_empresa, codigo_filial, nome, cgc, inscricao_estadual, cidade, uf)
VALUES (1, 2, 'Filial Centro de Distribuição Assis', '11222333000262', '189123456115', 'Assis', 'SP');
INSERT INTO palun_fis.filial (codigo_empresa, codigo_filial, nome, cgc, inscricao_estadual, cidade, uf)
VALUES (2, 1, 'Matriz Campo Grande', '44555666000181', '283456781', 'Campo Grande', 'MS');
