-- The integration platform's webhooks, configured with its reclassification resource.
-- The password is the installation's to set; the address is a placeholder of the platform.
INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario)
VALUES (1, 'KalvetorWebhooks', 'https://webhooks.integracao.example/api/', 'palun_compras');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (1, 1, 'Reclassificacao', 'reclassificacao');
