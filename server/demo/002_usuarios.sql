-- Employees behind the logins COMPRAS (buyer) and CONSULTA (read only), and their rights.
INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, username, cte_permitir_faturar)
VALUES (palun_rh.seq_funcionario.NEXTVAL, 'Mariana Souza Lima', 'COMPRAS', 1);
INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, username, cte_permitir_faturar)
VALUES (palun_rh.seq_funcionario.NEXTVAL, 'José Carlos Ferreira', 'CONSULTA', 0);

INSERT INTO palun.direito_usuario (usuario, no_insert, no_update, no_delete) VALUES ('COMPRAS', 0, 0, 0);
INSERT INTO palun.direito_usuario (usuario, no_insert, no_update, no_delete) VALUES ('CONSULTA', 1, 1, 1);
