-- Users database USERS.FDB: rows of a new installation.
--
-- Parameters bound by the program that creates the database:
--   :ADMIN_NAME      name of the administrator (at most 30 characters)
--   :ADMIN_PASSWORD  null: the program stores the password's hash (PASSWORD_H)
--                    right after, so that the file never holds it in clear

INSERT INTO DOSS (DOS_ID, DOS_NAME, DOS_TP) VALUES (1, 'DOSSIER 01', 0);

INSERT INTO USERS (
    USER_ID, LIBELET, PASSWORD, TP, TVATIMBRE,
    SOCIETE, UTILISATEURS, ARCHIVES, BACUPRESTOR, CLOTURE, EXCEL, FRAIS,
    INVENTAIR, BALANCE, STOCK_INI, PMPA, CLIENTS, FOURNIS, NEWACHATS,
    ACHATSJOUR, ACHATSVALID, NEWVENTES, VENTESJOUR, VENTESVALID, NEWDETAILS,
    DETAILSJOUR, DETAILSVALID, ETAT104, ETAT60, ETATCONS, CREANCEDETTE,
    BANQUECAISE, RECETTE, CLIENTSLISTE, FOURNISLISTE, JOURNEAUX, DOSS)
VALUES (
    1, :ADMIN_NAME, :ADMIN_PASSWORD, 0, 0,
    1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 2);

SET GENERATOR USERS_USER_ID_GEN_NEW TO 1;
