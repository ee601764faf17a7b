-- Folder database GESTION.FDB: rows of a new folder.
--
-- Parameters bound by the program that creates the database:
--   :ANNEE  fiscal year of the folder (INTEGER)
--   :WIL    schema date marker, dd/mm/yyyy, equal to the program's schema
--           date so that no update run is started at the first sign-in
-- The text is UTF-8; connect with the UTF8 character set.

INSERT INTO MODE_REG (REG_ID, LIBELET) VALUES (0, 'SOLDE');
INSERT INTO MODE_REG (REG_ID, LIBELET) VALUES (1, 'A Terme');
INSERT INTO MODE_REG (REG_ID, LIBELET) VALUES (2, 'Espèces');
INSERT INTO MODE_REG (REG_ID, LIBELET) VALUES (3, 'Cheque');
INSERT INTO MODE_REG (REG_ID, LIBELET) VALUES (4, 'Vir.Banq');
INSERT INTO MODE_REG (REG_ID, LIBELET) VALUES (5, 'Versement');
SET GENERATOR MODE_REG_REG_ID_GEN TO 5;

INSERT INTO TVA (TVA_ID, TVA) VALUES (1, 0);
INSERT INTO TVA (TVA_ID, TVA) VALUES (2, 9);
INSERT INTO TVA (TVA_ID, TVA) VALUES (3, 19);
SET GENERATOR TVA_TVA_ID_GEN_NEW TO 3;

-- The anonymous counter customer, present in every folder.
INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE, USER_ID2, TR_WEB)
VALUES (0, 2, 'CLIENT COMPTOIR', 1, 0, 0, 0, 0);

INSERT INTO SOCIETE (
    NOM, ANNEE, WIL, NIS_2, STOCK, ANIM, MODEL, PRM, FACT, ETS, AROND,
    TIMBRE, TRIE, PRIX1, PRIX2, PRIX3, PRIX4, VALID, PRIXGR, PRIXDT, NUM,
    COPIE, BAR_FORMAT, CALC, PASSE, PASSE2, BANQ_INI, CAIS_INI)
VALUES (
    'NOUVELLE SOCIETE', :ANNEE, :WIL, 'C', '1', 0, 1, 0, 'H', 'DESIGN', 1,
    1, 0, 'Prix de Gros', 'Prix de Détails', 'Prix D.Gros', 'Prix SUP', 0, 1, 2, 1,
    1, 1, 0, '0000', '0000', 0, 0);
