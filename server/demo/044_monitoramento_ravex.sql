-- Trip monitoring of the Birigui company by Ravex over REST (layout "X"; its fake runs at
-- 127.0.0.1:8143 with the demo's fake services, for the user palun-demo with any password): the
-- API row and its resources, the company's unit and shipper at Ravex, and the billed loading list
-- 44100 with its vehicle, owner and two orders, each invoiced by one NF-e with its items. The
-- API's password is not part of the demo: set it in palun_mat.integracao_api before a trip is sent.
INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario) VALUES (44001, 'Ravex', 'http://127.0.0.1:8143', 'palun-demo');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
SELECT 44010 + r.n, 44001, r.nome, r.caminho
  FROM (SELECT 1 n, 'Authenticate' nome, '/api/token' caminho FROM dual
        UNION ALL SELECT 2, 'enviarGrupoReferencia', '/api/grupos-referencia' FROM dual
        UNION ALL SELECT 3, 'obterEstado', '/api/estados/:sigla/:pais' FROM dual
        UNION ALL SELECT 4, 'obterCidade', '/api/estados/:estadoId/cidades/:nome' FROM dual
        UNION ALL SELECT 5, 'enviarPontoReferencia', '/api/pontos-referencia' FROM dual
        UNION ALL SELECT 6, 'alterarPontoReferencia', '/api/pontos-referencia/' FROM dual
        UNION ALL SELECT 7, 'enviarProdutos', '/api/produtos' FROM dual
        UNION ALL SELECT 8, 'enviarPedido', '/api/pedidos' FROM dual
        UNION ALL SELECT 9, 'enviarItensPedido', '/api/pedidos/:id_pedido/itens' FROM dual
        UNION ALL SELECT 10, 'enviarTipoVeiculo', '/api/tipos-veiculo' FROM dual
        UNION ALL SELECT 11, 'localizarTransportadora', '/api/transportadoras/' FROM dual
        UNION ALL SELECT 12, 'enviarVeiculo', '/api/veiculos' FROM dual
        UNION ALL SELECT 13, 'alterarVeiculo', '/api/veiculos/' FROM dual
        UNION ALL SELECT 14, 'localizarViagemFaturadaIdentificador', '/api/viagens-faturadas/identificador/' FROM dual
        UNION ALL SELECT 15, 'enviarViagemFaturada', '/api/viagens-faturadas' FROM dual
        UNION ALL SELECT 16, 'localizarEntrega',
                         '/api/viagens-faturadas/:id_viagem_monitoramento/entregas/ponto-referencia/:id_integracao_ravex_pedido' FROM dual
        UNION ALL SELECT 17, 'enviarEntregas', '/api/viagens-faturadas/:id_viagem_monitoramento/entregas' FROM dual
        UNION ALL SELECT 18, 'enviarNotasFiscais',
                         '/api/viagens-faturadas/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas-fiscais' FROM dual
        UNION ALL SELECT 19, 'enviarItensNotasFiscais',
                         '/api/viagens-faturadas/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas-fiscais/:id_integracao_monitoramento_nota/itens' FROM dual
        UNION ALL SELECT 20, 'cancelarViagemFaturada', '/api/viagens-faturadas/:id_viagem_monitoramento/cancelar' FROM dual) r;

UPDATE palun_ven.parametros SET layout_integracao = 'X', id_api_ravex = 44001, id_empresa_ravex = 4401, id_embarcador_ravex = 4402
 WHERE codigo_empresa = 22001;

INSERT INTO palun_fin.tipo_cliente (sequencial_tipo_cliente, descricao) VALUES (44091, 'Açougues e mercados');
UPDATE palun_fin.cliente SET sequencial_tipo_cliente = 44091 WHERE cgc IN ('84512376000175', '73456128000138');
INSERT INTO palun_fro.tipo_frota (codigo_tipo, descricao, capacidade_m3, capacidade_kg) VALUES (44091, 'Truck baú frigorífico', 48.5, 14000);
INSERT INTO palun_fro.proprietario (codigo_proprietario, descricao, cnpj_cpf) VALUES (44091, 'Transportes Noroeste Paulista Ltda', '41234567000100');
INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, descricao, numero_patrimonio, codigo_proprietario,
  codigo_tipo, tara_kg)
VALUES (44101, 'FRV 2C44', '02', 'Truck baú frigorífico VW 24.280', 'F-44', 44091, 44091, 8200.5);

INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, codigo_veiculo, situacao)
VALUES (44100, 22001, TRUNC(SYSDATE), 44101, 'A');
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente,
  ordem_carregamento, valor)
SELECT 44100 + n.i, 22001, 44100, TRUNC(SYSDATE), 'F', c.codigo_cliente, n.i, CASE n.i WHEN 1 THEN 3120.40 ELSE 1875.10 END
  FROM palun_fin.cliente c, (SELECT 1 i, '84512376000175' cgc FROM dual UNION ALL SELECT 2, '73456128000138' FROM dual) n
 WHERE c.cgc = n.cgc;
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, tipo_documento, especie, serie, numero_documento,
  data_emissao, valor_total, peso_bruto, peso_liquido, quantidade_volumes)
SELECT 44100 + n.i, 22001, 1, 'A', 1, 'NFE', '3', 4400 + n.i, TRUNC(SYSDATE), CASE n.i WHEN 1 THEN 3120.40 ELSE 1875.10 END,
       CASE n.i WHEN 1 THEN 152.5 ELSE 88 END, CASE n.i WHEN 1 THEN 148.25 ELSE 86.4 END, CASE n.i WHEN 1 THEN 8 ELSE 5 END
  FROM (SELECT 1 i FROM dual UNION ALL SELECT 2 FROM dual) n;
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, codigo_cliente,
  data_emissao, situacao, id_nota_fiscal, sequencial_romaneio, valor_total, peso_bruto, peso_liquido)
SELECT 44100 + n.i, 22001, 4400 + n.i, 'NFE', '3', p.sequencial_pedido, p.codigo_cliente, TRUNC(SYSDATE), 'I', 44100 + n.i, 44100,
       nf.valor_total, nf.peso_bruto, nf.peso_liquido
  FROM (SELECT 1 i FROM dual UNION ALL SELECT 2 FROM dual) n
  JOIN palun_ven.pedido p ON p.sequencial_pedido = 44100 + n.i
  JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = 44100 + n.i;
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, valor_unitario,
  total_item)
VALUES (441011, 44101, '4401', 'Picanha bovina resfriada', 'KG', 60.5, 32.8, 1984.40);
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, valor_unitario,
  total_item)
VALUES (441012, 44101, '4402', 'Costela bovina em caixa', 'CX', 4, 284, 1136);
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, valor_unitario,
  total_item)
VALUES (441021, 44102, '4401', 'Picanha bovina resfriada', 'KG', 57.17, 32.8, 1875.10);
INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, descricao, unidade_medida_indea, peso_bruto, peso_liquido)
VALUES (44101, 4401, 'Picanha bovina resfriada', 'KG', 1, 1);
INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, descricao, unidade_medida_indea, peso_bruto, peso_liquido)
VALUES (44102, 4402, 'Costela bovina em caixa', 'CX', 22.5, 22);
