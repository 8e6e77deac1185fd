-- Service invoices (RPS): the activity code and body notes of the outgoing invoice, the rates of
-- its service items (each tied to its invoice item), the municipal registrations, the company's
-- finance address, the sales parameters of the service series and of the printing, and the
-- client's billing address.
ALTER TABLE palun_mat.nota_saida ADD codigo_atividade_servico VARCHAR2(20);
ALTER TABLE palun_mat.nota_saida ADD observacoes_corpo VARCHAR2(4000);
ALTER TABLE palun_mat.item_nota_servico ADD id_item_nota NUMBER(10);
ALTER TABLE palun_mat.item_nota_servico ADD csll NUMBER(7,4) DEFAULT 0;
ALTER TABLE palun_mat.item_nota_servico ADD irrf NUMBER(7,4) DEFAULT 0;
ALTER TABLE palun_mat.item_nota_servico ADD inss NUMBER(7,4) DEFAULT 0;
ALTER TABLE palun_mat.item_nota_servico ADD aliquota_issqn_nfe NUMBER(7,4) DEFAULT 0;
ALTER TABLE palun_mat.item_nota_servico ADD codigo_natureza_operacao NUMBER(5);
ALTER TABLE palun_fis.empresa ADD inscricao_municipal VARCHAR2(20);
ALTER TABLE palun_fis.empresa ADD email_financeiro VARCHAR2(100);
ALTER TABLE palun_ven.entidade ADD inscricao_municipal VARCHAR2(20);
ALTER TABLE palun_fin.cliente ADD endereco_cobranca VARCHAR2(100);
ALTER TABLE palun_ven.parametros ADD serie_nfse VARCHAR2(5);
ALTER TABLE palun_ven.parametros ADD nfe_tarja_cancelada NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD imprime_documento_pdf NUMBER(1) DEFAULT 0;
