-- The states of the federation the register still lacked, with their fiscal-authority codes: a
-- supplier of any state passes the save's check of its state.
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('AC', 'Acre', 12);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('AL', 'Alagoas', 27);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('AM', 'Amazonas', 13);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('AP', 'Amapá', 16);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('BA', 'Bahia', 29);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('CE', 'Ceará', 23);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('DF', 'Distrito Federal', 53);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('ES', 'Espírito Santo', 32);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('MA', 'Maranhão', 21);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('PA', 'Pará', 15);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('PB', 'Paraíba', 25);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('PE', 'Pernambuco', 26);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('PI', 'Piauí', 22);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('RN', 'Rio Grande do Norte', 24);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('RO', 'Rondônia', 11);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('RR', 'Roraima', 14);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('SE', 'Sergipe', 28);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('TO', 'Tocantins', 17);
