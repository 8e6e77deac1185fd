-- The loading list's monitoring status also holds the code of Apisul's last success message,
-- which has more than one digit: the one-character column becomes a text of ten, values kept.
ALTER TABLE palun_ven.romaneio ADD status_monitoramento_texto VARCHAR2(10);
UPDATE palun_ven.romaneio SET status_monitoramento_texto = status_monitoramento;
ALTER TABLE palun_ven.romaneio DROP COLUMN status_monitoramento;
ALTER TABLE palun_ven.romaneio RENAME COLUMN status_monitoramento_texto TO status_monitoramento;
