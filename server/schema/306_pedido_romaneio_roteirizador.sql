-- Who linked an order to a loading list and when (the route planner's return), and the company's
-- default freight modality that a route's loading list takes.
ALTER TABLE palun_ven.pedido ADD usuario_inclusao_romaneio VARCHAR2(30);
ALTER TABLE palun_ven.pedido ADD data_inclusao_romaneio DATE;
ALTER TABLE palun_ven.parametros ADD frete_padrao VARCHAR2(2);
