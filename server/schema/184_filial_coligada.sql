-- A branch proper (0) or an affiliated company (1) under its head office: the social-security
-- processes of a branch proper are those of its head office.
ALTER TABLE palun_fis.filial ADD coligada NUMBER(1) DEFAULT 0;
