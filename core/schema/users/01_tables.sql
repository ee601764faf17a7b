-- Users database USERS.FDB (at the database root): users and company folders.
--
-- Database-level settings are given by the program that creates the file:
-- page size 4096, default character set WIN1256, SQL dialect 3.

CREATE GENERATOR USERS_USER_ID_GEN_NEW;

-- PASSWORD holds a password in clear only in a file of an older release; the
-- program adds PASSWORD_H (at creation, or at open time), keeps a salted hash
-- there, empties PASSWORD and writes such a file anew (core/passwords.h).
-- Right flags, one per row of the rights table (core/session/rights.cpp):
-- 1 granted, 0 not; DOSS grants the folder menu with 2. TVATIMBRE 5
-- restricts the user to their own sales documents.
CREATE TABLE USERS (
    USER_ID         SMALLINT NOT NULL,
    LIBELET         VARCHAR(30),
    PASSWORD        VARCHAR(10),
    TP              SMALLINT,
    TVATIMBRE       SMALLINT,
    SOCIETE         SMALLINT,
    UTILISATEURS    SMALLINT,
    ARCHIVES        SMALLINT,
    BACUPRESTOR     SMALLINT,
    CLOTURE         SMALLINT,
    EXCEL           SMALLINT,
    FRAIS           SMALLINT,
    INVENTAIR       SMALLINT,
    BALANCE         SMALLINT,
    STOCK_INI       SMALLINT,
    PMPA            SMALLINT,
    CLIENTS         SMALLINT,
    FOURNIS         SMALLINT,
    NEWACHATS       SMALLINT,
    ACHATSJOUR      SMALLINT,
    ACHATSVALID     SMALLINT,
    NEWVENTES       SMALLINT,
    VENTESJOUR      SMALLINT,
    VENTESVALID     SMALLINT,
    NEWDETAILS      SMALLINT,
    DETAILSJOUR     SMALLINT,
    DETAILSVALID    SMALLINT,
    ETAT104         SMALLINT,
    ETAT60          SMALLINT,
    ETATCONS        SMALLINT,
    CREANCEDETTE    SMALLINT,
    BANQUECAISE     SMALLINT,
    RECETTE         SMALLINT,
    CLIENTSLISTE    SMALLINT,
    FOURNISLISTE    SMALLINT,
    JOURNEAUX       SMALLINT,
    DOSS            SMALLINT,
    CONSTRAINT PK_USERS PRIMARY KEY (USER_ID)
);

-- Company folders; DOS_TP 1 hides a folder in the login list.
CREATE TABLE DOSS (
    DOS_ID          SMALLINT NOT NULL,
    DOS_NAME        VARCHAR(60),
    DOS_TP          SMALLINT DEFAULT 0,
    CONSTRAINT PK_DOSS PRIMARY KEY (DOS_ID)
);
