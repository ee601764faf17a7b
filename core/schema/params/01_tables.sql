-- Settings database PARAMS.FDB (in the program folder), one row.
--
-- Database-level settings are given by the program that creates the file:
-- page size 4096, default character set WIN1256, SQL dialect 3.
-- USER_TP is the last user to sign in; DOSS_TP is reset to 0 at each
-- sign-in. PRIX_AUTO is the hidden repricing flag of the line quantity
-- rules: on when 7, off when 0. WS_ID is this workstation's own id, made at
-- its first start: with its host name it names the workstation in the
-- folders (core/database/workstation.h).

CREATE TABLE PARAMS (
    BAR_FORMAT      SMALLINT,
    BAR_PRINTER     SMALLINT,
    TICKET_PRINTER  SMALLINT,
    DOSS_TP         SMALLINT,
    USER_TP         SMALLINT,
    PDF_PRINTER     SMALLINT,
    PRIX_AUTO       SMALLINT DEFAULT 0,
    WS_ID           VARCHAR(8)
);
