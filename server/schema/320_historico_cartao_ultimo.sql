-- The card checks read an order's latest transaction: one seek instead of a scan of its history.
CREATE INDEX palun_ven.ix_historico_cartao_ultimo ON palun_ven.historico_transacao_cartao (sequencial_pedido, id_historico_transacao_cartao);
