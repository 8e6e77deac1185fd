-- Payable titles of the demo companies: the species with the users who may use them, the dollar's
-- rates, the places of collection, and titles of every origin and approval state, open, due,
-- overdue and settled, one waiting for its electronic-payment return.
INSERT INTO palun_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DUP', 'DUPLICATA');
INSERT INTO palun_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (2, 'BOL', 'BOLETO BANCÁRIO');
INSERT INTO palun_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (3, 'REC', 'RECIBO');
INSERT INTO palun_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (4, 'FOL', 'FOLHA DE PAGAMENTO');
INSERT INTO palun_fin.especie_titulo_usuario (sequencial_especie_titulo, usuario) VALUES (1, 'COMPRAS');
INSERT INTO palun_fin.especie_titulo_usuario (sequencial_especie_titulo, usuario) VALUES (2, 'COMPRAS');
INSERT INTO palun_fin.especie_titulo_usuario (sequencial_especie_titulo, usuario) VALUES (3, 'COMPRAS');
INSERT INTO palun_fin.especie_titulo_usuario (sequencial_especie_titulo, usuario) VALUES (1, 'CONSULTA');
INSERT INTO palun_fin.especie_titulo_usuario (sequencial_especie_titulo, usuario) VALUES (1, 'PALUN');
INSERT INTO palun_fin.especie_titulo_usuario (sequencial_especie_titulo, usuario) VALUES (2, 'PALUN');
INSERT INTO palun_fin.especie_titulo_usuario (sequencial_especie_titulo, usuario) VALUES (3, 'PALUN');
INSERT INTO palun_fin.especie_titulo_usuario (sequencial_especie_titulo, usuario) VALUES (4, 'PALUN');

INSERT INTO palun_fin.valor_indice (codigo_indice, data, valor) VALUES (2, TO_DATE('02/01/2026', 'DD/MM/YYYY'), 5.4321);
INSERT INTO palun_fin.valor_indice (codigo_indice, data, valor) VALUES (2, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 5.2100);

INSERT INTO palun_fin.parametro_local_cobranca (codigo_empresa, codigo_empresa_local) VALUES (1, 1);
INSERT INTO palun_fin.parametro_local_cobranca (codigo_empresa, codigo_empresa_local) VALUES (2, 2);

INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  codigo_indice, numero_titulo_banco, situacao_aprovacao, usuario_criacao, modalidade_pagamento, codigo_banco, data_criacao)
VALUES (101, 1, 1, 1, 'NF1001-1', 1250.00, TO_DATE('02/03/2026', 'DD/MM/YYYY'), TO_DATE('01/04/2026', 'DD/MM/YYYY'),
  TO_DATE('01/04/2026', 'DD/MM/YYYY'), 1, 'M', 1, '.', 'N', 'COMPRAS', '00', 237, TO_DATE('02/03/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  codigo_indice, numero_titulo_banco, situacao_aprovacao, usuario_criacao, modalidade_pagamento, codigo_banco, data_criacao)
VALUES (102, 1, 1, 2, 'CT-2026/07', 48000.00, TO_DATE('10/02/2026', 'DD/MM/YYYY'), TO_DATE('10/03/2026', 'DD/MM/YYYY'),
  TO_DATE('10/03/2026', 'DD/MM/YYYY'), 2, 'T', 1, '237000123', 'A', 'COMPRAS', '31', 237, TO_DATE('10/02/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  codigo_indice, numero_titulo_banco, situacao_aprovacao, usuario_criacao, modalidade_pagamento, data_criacao)
VALUES (103, 1, 1, 3, 'ADT-15', 3000.00, TO_DATE('05/01/2026', 'DD/MM/YYYY'), TO_DATE('20/01/2026', 'DD/MM/YYYY'),
  TO_DATE('20/01/2026', 'DD/MM/YYYY'), 3, 'A', 1, '.', 'V', 'COMPRAS', '00', TO_DATE('05/01/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  codigo_indice, numero_titulo_banco, situacao_aprovacao, usuario_criacao, modalidade_pagamento, data_baixa, valor_pago, data_criacao)
VALUES (104, 1, 1, 1, 'DESP-88', 420.50, TO_DATE('03/01/2026', 'DD/MM/YYYY'), TO_DATE('15/01/2026', 'DD/MM/YYYY'),
  TO_DATE('15/01/2026', 'DD/MM/YYYY'), 3, 'D', 1, '.', 'A', 'COMPRAS', '00', TO_DATE('15/01/2026', 'DD/MM/YYYY'), 420.50,
  TO_DATE('03/01/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  codigo_indice, numero_titulo_banco, situacao_aprovacao, usuario_criacao, modalidade_pagamento, data_criacao)
VALUES (105, 2, 2, 2, 'PREV-03', 15000.00, TO_DATE('01/03/2026', 'DD/MM/YYYY'), TO_DATE('30/12/2026', 'DD/MM/YYYY'),
  TO_DATE('30/12/2026', 'DD/MM/YYYY'), 1, 'P', 1, '.', 'R', 'PALUN', '00', TO_DATE('01/03/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  codigo_indice, numero_titulo_banco, situacao_aprovacao, usuario_criacao, modalidade_pagamento, data_criacao)
VALUES (106, 1, 1, 4, 'INV-2026-044', 8200.00, TO_DATE('02/03/2026', 'DD/MM/YYYY'), TO_DATE('02/05/2026', 'DD/MM/YYYY'),
  TO_DATE('02/05/2026', 'DD/MM/YYYY'), 1, 'O', 2, '.', 'N', 'COMPRAS', '00', TO_DATE('02/03/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  codigo_indice, numero_titulo_banco, situacao_aprovacao, usuario_criacao, modalidade_pagamento, data_criacao)
VALUES (107, 1, 1, 1, 'FOLHA-02/2026', 96500.00, TO_DATE('28/02/2026', 'DD/MM/YYYY'), TO_DATE('05/03/2026', 'DD/MM/YYYY'),
  TO_DATE('05/03/2026', 'DD/MM/YYYY'), 4, 'L', 1, '.', 'N', 'PALUN', '00', TO_DATE('28/02/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.item_pagamento_eletronico (id_item_pagamento_eletronico, sequencial_titulo_pagar, retorno)
VALUES (palun_fin.sq_item_pagamento_eletronico.NEXTVAL, 102, NULL);
INSERT INTO palun_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)
VALUES (palun_fin.sq_titulo_pagar_aprovacao.NEXTVAL, 102, 'A', 'PALUN', TO_DATE('12/02/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)
VALUES (palun_fin.sq_titulo_pagar_aprovacao.NEXTVAL, 103, 'V', 'PALUN', TO_DATE('06/01/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)
VALUES (palun_fin.sq_titulo_pagar_aprovacao.NEXTVAL, 104, 'A', 'PALUN', TO_DATE('04/01/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fin.pagamento_titulo (sequencial_pagamento, sequencial_titulo_pagar, data_pagamento, valor)
VALUES (palun_fin.sq_pagamento_titulo.NEXTVAL, 104, TO_DATE('15/01/2026', 'DD/MM/YYYY'), 420.50);
