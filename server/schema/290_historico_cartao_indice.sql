-- The card checks read an order's transactions by operation.
CREATE INDEX palun_ven.ix_historico_cartao_pedido ON palun_ven.historico_transacao_cartao (sequencial_pedido, operacao);
