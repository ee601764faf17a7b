-- Print log SYSCO.GDB (beside each folder database): one row per printed
-- sales document.
--
-- Database-level settings are given by the program that creates the file:
-- page size 4096, default character set WIN1256, SQL dialect 3.

CREATE TABLE IMP (
    BON_ID          INTEGER NOT NULL,
    IMP_DATE        DATE NOT NULL,
    IMP_TIME        TIME NOT NULL,
    USER_ID         SMALLINT,
    PC_NAME         VARCHAR(20),
    IMP_TP          CHAR(20),
    MONT            NUMERIC(15,2),
    USER_NAME       VARCHAR(20),
    CONSTRAINT PK_IMP PRIMARY KEY (BON_ID, IMP_DATE, IMP_TIME)
);
