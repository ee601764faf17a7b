-- Folder database GESTION.FDB: tables.
--
-- One column per line: the update run and the open-time column repair take
-- the definition of a missing column from these lines (see ../README.md),
-- so a column is defined here and nowhere else. Primary keys are declared
-- with their table; foreign keys, unique constraints and indexes are in
-- 04_constraints.sql.

/* ---- Reference tables ------------------------------------------------- */

CREATE TABLE MODE_REG (
    REG_ID          SMALLINT NOT NULL,
    LIBELET         VARCHAR(10),
    CONSTRAINT PK_MODE_REG PRIMARY KEY (REG_ID)
);

CREATE TABLE TVA (
    TVA_ID          SMALLINT NOT NULL,
    TVA             SMALLINT,
    CONSTRAINT PK_TVA PRIMARY KEY (TVA_ID)
);

CREATE TABLE REGIONS (
    REG_ID          SMALLINT NOT NULL,
    LIBELET         VARCHAR(60),
    CONSTRAINT PK_REGIONS PRIMARY KEY (REG_ID)
);

/* ---- Third parties ---------------------------------------------------- */

CREATE TABLE TIERS (
    TIERE_ID        SMALLINT NOT NULL,
    TR              SMALLINT,
    SOCIETE         VARCHAR(60),
    ACTIVITE        VARCHAR(40),
    TEL             VARCHAR(60),
    MOB             VARCHAR(60),
    FAX             VARCHAR(30),
    MAIL            VARCHAR(30),
    RC              VARCHAR(30),
    NIF             VARCHAR(30),
    ART             VARCHAR(11),
    NIS             VARCHAR(20),
    CAT_ID          SMALLINT DEFAULT 1 NOT NULL,
    CODE_CLI_FOUR   VARCHAR(20),
    ADRESSE         VARCHAR(250),
    OBS             VARCHAR(250),
    RMS             NUMERIC(12,2),
    REGION          SMALLINT,
    TECHEANCE       SMALLINT,
    T_CREANCE       MONY,
    T_DETTE         MONY,
    USER_ID2        SMALLINT,
    TR_WEB          SMALLINT DEFAULT 0 NOT NULL,
    TIERE_ID2       INTEGER,
    CONSTRAINT PK_TIERS PRIMARY KEY (TIERE_ID)
);

/* ---- Articles --------------------------------------------------------- */

CREATE TABLE ART_FAMILS1 (
    FAMILS1_ID      SMALLINT NOT NULL,
    FAMILS1_NOM     VARCHAR(30),
    CONSTRAINT PK_ART_FAMILS1 PRIMARY KEY (FAMILS1_ID)
);

CREATE TABLE ART_FAMILS2 (
    FAMILS2_ID      SMALLINT NOT NULL,
    FAMILS2_NOM     VARCHAR(30),
    CONSTRAINT PK_ART_FAMILS2 PRIMARY KEY (FAMILS2_ID)
);

CREATE TABLE ARTICLES (
    ART_ID          SMALLINT NOT NULL,
    CODE_ART        VARCHAR(30),
    FAMILS1_ID      SMALLINT,
    FAMILS2_ID      SMALLINT,
    ST              SMALLINT DEFAULT 0,
    DESIGN          VARCHAR(255),
    REFER           VARCHAR(30),
    UNIT            VARCHAR(10) DEFAULT 'U',
    STOCK_MIN       NUMERIC(15,2),
    STOCK_INV       NUMERIC(15,2) DEFAULT 0 NOT NULL,
    PRIX_INV        NUMERIC(15,2),
    STOCK           NUMERIC(15,2) DEFAULT 0,
    STOCK_TM        MONY,
    PMPA            NUMERIC(15,2),
    PMPA_RMS        MONY,
    PRIX0           MONY,
    PRIX0_RMS       MONY,
    PRIX1           NUMERIC(15,2),
    PRIX2           NUMERIC(15,2),
    PRIX3           NUMERIC(15,2),
    PRIX4           NUMERIC(15,2),
    MARGE1          NUMERIC(15,2),
    MARGE2          NUMERIC(15,2),
    MARGE3          NUMERIC(15,2),
    MARGE4          NUMERIC(15,2),
    TVA             SMALLINT,
    PHOTO           VARCHAR(100),
    PHOTO_ID        INTEGER,
    POID            NUMERIC(12,2),
    PPA             MONY,
    SHP             MONY,
    LOT             VARCHAR(20),
    DDP             DATE,
    DDF             DATE,
    TIERE_ID        SMALLINT,
    REPTURE         SMALLINT DEFAULT 0,
    BARRES          VARCHAR(50),
    QPC             MONY,
    QPP             MONY,
    "ARCHIVE"       SMALLINT DEFAULT 0 NOT NULL,
    UG              MONY,
    OBS             VARCHAR(200),
    QUOTA           SMALLINT,
    JQUOTA          SMALLINT,
    CASH            SMALLINT,
    CASHRMS         SMALLINT DEFAULT 0,
    DEFAULT_PRICE   SMALLINT,
    PMP_UG          MONY,
    PMP_UG_RMS      MONY,
    CONSTRAINT PK_ARTICLES PRIMARY KEY (ART_ID)
);

CREATE TABLE ART_LIG (
    ART_LIG_FLD     INTEGER NOT NULL,
    ART_ID          INTEGER NOT NULL,
    ART_ID_LIG      INTEGER NOT NULL,
    QUANTITE        MONY,
    CONSTRAINT PK_ART_LIG PRIMARY KEY (ART_LIG_FLD)
);

CREATE TABLE BARRES (
    ID              INTEGER NOT NULL,
    ART_ID          SMALLINT,
    PRIX            MONY,
    BARRES          VARCHAR(200),
    VISIBLE         SMALLINT,
    CONSTRAINT PK_BARRES PRIMARY KEY (ID)
);

/* ---- Documents and payment rows --------------------------------------- */

CREATE TABLE BONS (
    BON_ID          INTEGER NOT NULL,
    PC_NAME         VARCHAR(20),
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    RG              SMALLINT DEFAULT 0 NOT NULL,
    BON_NUM         INTEGER,
    BON_DATE        DATE DEFAULT CURRENT_DATE,
    HEURE           TIME DEFAULT CURRENT_TIME,
    USER_ID         SMALLINT DEFAULT 0 NOT NULL,
    TIERE_ID        SMALLINT,
    BCM             VARCHAR(100),
    MONT_HT_BRUT    NUMERIC(15,2) DEFAULT 0 NOT NULL,
    ESC             MONY,
    MONT_ESCOM      MONY,
    MONT_REMISE     MONY,
    MONT_TVA        NUMERIC(15,2),
    N_F_ACHAT       VARCHAR(20),
    REG_ID          INTEGER DEFAULT 1 NOT NULL,
    MONT_P          MONY DEFAULT 0 NOT NULL,
    TIMBRE          MONY,
    N_CHEQUE        VARCHAR(200),
    FACTURED        SMALLINT DEFAULT 0 NOT NULL,
    MONT_ACH        MONY,
    CAT_ID          SMALLINT,
    LIVRED          SMALLINT DEFAULT 0,
    DATE_LIV        DATE,
    ECHEANCE        SMALLINT,
    OBS             VARCHAR(200),
    CODE_CLI_FOUR   VARCHAR(20),
    FACT_NUM        SMALLINT,
    NBL             SMALLINT,
    OK              SMALLINT DEFAULT 0,
    SLD             MONY,
    VALID           SMALLINT DEFAULT 0 NOT NULL,
    ES              SMALLINT DEFAULT 0 NOT NULL,
    B_CREANCE       MONY,
    B_DETTE         MONY,
    MONT_TVA0       MONY,
    SUB_TOTAL1      NUMERIC(15,2),
    SUB_TOTAL2      NUMERIC(15,2),
    SUB_TOTAL3      NUMERIC(15,2),
    MONT_P1         NUMERIC(12,2) DEFAULT 0 NOT NULL,
    MONT_P2         NUMERIC(12,2) DEFAULT 0 NOT NULL,
    MONT_P3         NUMERIC(12,2) DEFAULT 0 NOT NULL,
    ESCTTC          MONY DEFAULT 0 NOT NULL,
    STATUS          VARCHAR(50),
    NBP             SMALLINT,
    ORDER_ID        INTEGER,
    NIMP            SMALLINT,
    WEB             SMALLINT DEFAULT 0,
    CONSTRAINT PK_BONS PRIMARY KEY (BON_ID)
);

CREATE TABLE BONS_LIG (
    BON_ID          INTEGER NOT NULL,
    LIG_ID          INTEGER NOT NULL,
    BON_DATE        DATE,
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    ES              SMALLINT DEFAULT 1,
    ST              SMALLINT NOT NULL,
    ART_ID          SMALLINT,
    QUANTITE        NUMERIC(15,2),
    PRIX            NUMERIC(15,2),
    TVA             SMALLINT DEFAULT 0,
    RMS             NUMERIC(15,2) DEFAULT 0 NOT NULL,
    PMPA            NUMERIC(15,2) DEFAULT 0 NOT NULL,
    DEPO_ID         SMALLINT DEFAULT 0,
    CODE_ART        VARCHAR(20),
    COLIS           NUMERIC(16,2),
    VRAC            NUMERIC(16,2),
    TRIE            SMALLINT,
    LOT             VARCHAR(20),
    DDP2            DATE,
    LIVRED          SMALLINT DEFAULT 1 NOT NULL,
    IN_ART_ID       SMALLINT,
    DESIGN2         VARCHAR(80),
    CONSTRAINT PK_BONS_LIG PRIMARY KEY (LIG_ID)
);

/* Serialises the "highest + 1" numbering per table, kind and series: the
   numbering triggers update the row of the number they are about to give,
   so two transactions confirming at once conflict and one of them retries. */
CREATE TABLE NUM_LOCK (
    TBL             VARCHAR(10) NOT NULL,
    TP              SMALLINT NOT NULL,
    ES              SMALLINT NOT NULL,
    N               INTEGER DEFAULT 0 NOT NULL,
    CONSTRAINT PK_NUM_LOCK PRIMARY KEY (TBL, TP, ES)
);

/* A confirmed document being modified, and the workstation modifying it: one
   row per document, so that a second workstation cannot modify it at the
   same time. UNDO holds the document as it was when the modification began,
   so that a modification interrupted on its workstation can be undone at that
   workstation's next sign-in, which then clears its rows. */
CREATE TABLE DOC_EDITS (
    BON_ID          INTEGER NOT NULL,
    PC_NAME         VARCHAR(20) NOT NULL,
    SINCE           TIMESTAMP,
    UNDO            BLOB SUB_TYPE 0,
    CONSTRAINT PK_DOC_EDITS PRIMARY KEY (BON_ID)
);

/* ---- Kept bookkeeping state --------------------------------------------
   The line and document triggers keep stocks, balances and costs by adding
   what a change adds instead of counting the whole history again. These
   rows hold what they last wrote, so that a value written behind their
   back is noticed and counted again in full. Rebuilt by MAJ_STOCK,
   MAJ_SOLDE_T and the cost walk; losing them only costs one full count. */

/* Stock of an article as the triggers last wrote it, and the opening stock
   it was counted from. */
CREATE TABLE BK_STOCK (
    ART_ID          SMALLINT NOT NULL,
    STOCK           NUMERIC(16,2),
    STOCK_INV       NUMERIC(16,2),
    CONSTRAINT PK_BK_STOCK PRIMARY KEY (ART_ID)
);

/* Receivable and debt of a party as the triggers last wrote them. */
CREATE TABLE BK_SOLDE (
    TIERE_ID        SMALLINT NOT NULL,
    T_CREANCE       NUMERIC(16,2),
    T_DETTE         NUMERIC(16,2),
    CONSTRAINT PK_BK_SOLDE PRIMARY KEY (TIERE_ID)
);

/* Where the weighted average cost walk of an article stands after its last
   line: running stock S, costs C0/C1 and last purchase prices L0/L1, the
   opening values it started from, the key (date, kind, document, line) of
   the last line walked and of the last purchase line walked. */
CREATE TABLE BK_PMP (
    ART_ID          SMALLINT NOT NULL,
    STOCK_INV       NUMERIC(16,2),
    PRIX_INV        NUMERIC(16,2),
    S               NUMERIC(16,2),
    C0              NUMERIC(16,2),
    C1              NUMERIC(16,2),
    L0              NUMERIC(16,2),
    L1              NUMERIC(16,2),
    LAST_D          DATE,
    LAST_TP         SMALLINT,
    LAST_BON        INTEGER,
    LAST_LIG        INTEGER,
    BUY_D           DATE,
    BUY_TP          SMALLINT,
    BUY_BON         INTEGER,
    BUY_LIG         INTEGER,
    CONSTRAINT PK_BK_PMP PRIMARY KEY (ART_ID)
);

/* Stocks (S), costs (P) and balances (T) a bulk transaction changed without
   its triggers: the next ordinary change counts them again in full. */
CREATE TABLE BK_DIRTY (
    KIND            CHAR(1) NOT NULL,
    ID              INTEGER NOT NULL,
    CONSTRAINT PK_BK_DIRTY PRIMARY KEY (KIND, ID)
);

/* ---- Side documents (orders, delivery notes, quotes) ------------------ */

CREATE TABLE OTHERS (
    BON_ID          INTEGER NOT NULL,
    PC_NAME         VARCHAR(20),
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    RG              SMALLINT NOT NULL,
    BON_NUM         INTEGER,
    BON_DATE        DATE DEFAULT CURRENT_DATE,
    HEURE           TIME DEFAULT CURRENT_TIME,
    USER_ID         SMALLINT DEFAULT 0 NOT NULL,
    TIERE_ID        SMALLINT,
    BCM             VARCHAR(30),
    MONT_HT_BRUT    NUMERIC(15,2),
    ESC             MONY,
    MONT_ESCOM      MONY,
    MONT_REMISE     MONY,
    MONT_TVA        NUMERIC(15,2),
    N_F_ACHAT       VARCHAR(10),
    REG_ID          INTEGER DEFAULT 1 NOT NULL,
    MONT_P          MONY,
    TIMBRE          MONY,
    N_CHEQUE        VARCHAR(20),
    FACTURED        SMALLINT DEFAULT 0 NOT NULL,
    MONT_ACH        MONY,
    CAT_ID          SMALLINT,
    LIVRED          SMALLINT DEFAULT 0,
    DATE_LIV        DATE,
    ECHEANCE        SMALLINT,
    OBS             VARCHAR(200),
    CODE_CLI_FOUR   VARCHAR(20),
    FACT_NUM        SMALLINT,
    OK              SMALLINT,
    STATUS          VARCHAR(50),
    ORDER_ID        INTEGER,
    BL_ID           INTEGER,
    CONV_BON_ID     INTEGER,
    CONSTRAINT PK_OTHERS PRIMARY KEY (BON_ID)
);

CREATE TABLE OTHERS_LIG (
    BON_ID          INTEGER NOT NULL,
    LIG_ID          INTEGER NOT NULL,
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    ES              SMALLINT DEFAULT 0 NOT NULL,
    ST              SMALLINT DEFAULT 0 NOT NULL,
    ART_ID          SMALLINT,
    QUANTITE        NUMERIC(15,2),
    PRIX            NUMERIC(15,2),
    TVA             SMALLINT DEFAULT 0,
    RMS             NUMERIC(15,2) DEFAULT 0 NOT NULL,
    PMPA            NUMERIC(15,2) DEFAULT 0 NOT NULL,
    PPA             NUMERIC(16,2),
    SHP             NUMERIC(16,2),
    DEPO_ID         SMALLINT DEFAULT 0,
    CODE_ART        VARCHAR(20),
    COLIS           NUMERIC(16,2),
    VRAC            NUMERIC(16,2),
    TRIE            SMALLINT,
    LOT             VARCHAR(20),
    DESIGN2         VARCHAR(80),
    CONSTRAINT PK_OTHERS_LIG PRIMARY KEY (LIG_ID)
);

/* ---- Company record and alternative letterheads ----------------------- */

CREATE TABLE SOCIETE (
    NOM             VARCHAR(100),
    ACTIVITE        VARCHAR(100),
    RUE             VARCHAR(100),
    VILE            VARCHAR(60),
    ETS             VARCHAR(100),
    TEL             VARCHAR(100),
    FAX             VARCHAR(100),
    RC              VARCHAR(25),
    NIF             VARCHAR(15),
    ART             VARCHAR(11),
    NIS             VARCHAR(20),
    ANNEE           INTEGER,
    STOCK           VARCHAR(1),
    VALID           SMALLINT,
    TIMBRE          MONY,
    WIL             VARCHAR(20),
    MODEL           SMALLINT,
    COPIE           SMALLINT DEFAULT 1,
    MONT            MONY,
    CALC            SMALLINT,
    ANIM            SMALLINT,
    COMPTE          VARCHAR(80),
    CAPITAL         MONY,
    NCP             INTEGER,
    TIMBRE_MAX      MONY,
    BARRE           SMALLINT,
    PRM             SMALLINT,
    MOB             VARCHAR(100),
    MAIL            VARCHAR(30),
    AROND           SMALLINT,
    TVA             SMALLINT,
    NUM             INTEGER,
    LIC             VARCHAR(100),
    FACT            VARCHAR(1),
    TRIE            SMALLINT,
    PASSE           VARCHAR(10),
    PASSE2          VARCHAR(10),
    MARGE1          MONY,
    MARGE2          MONY,
    MARGE3          MONY,
    MARGE4          MONY,
    PRIX1           VARCHAR(20),
    PRIX2           VARCHAR(20),
    PRIX3           VARCHAR(20),
    PRIX4           VARCHAR(20),
    PRIXDT          SMALLINT,
    PRIXGR          SMALLINT,
    COMPTE2         VARCHAR(40),
    NOM_2           VARCHAR(100),
    ACTIVITE_2      VARCHAR(100),
    RUE_2           VARCHAR(100),
    VILE_2          VARCHAR(60),
    TEL_2           VARCHAR(100),
    FAX_2           VARCHAR(100),
    RC_2            VARCHAR(25),
    NIF_2           VARCHAR(15),
    ART_2           VARCHAR(11),
    NIS_2           VARCHAR(20),
    BAR_FORMAT      SMALLINT,
    BAR_PRINTER     SMALLINT,
    TICKET_PRINTER  SMALLINT,
    DT              SMALLINT,
    OBS             VARCHAR(200),
    BANQ_INI        MONY,
    CAIS_INI        MONY,
    AUTO_F1         VARCHAR(11)
);

CREATE TABLE SOCIETE1 (
    NOM             VARCHAR(100),
    ACTIVITE        VARCHAR(100),
    ACTIVITE_2      VARCHAR(100),
    RUE             VARCHAR(100),
    VILE            VARCHAR(60),
    ETS             VARCHAR(100),
    TEL             VARCHAR(100),
    FAX             VARCHAR(100),
    MOB             VARCHAR(100),
    MAIL            VARCHAR(100),
    RC              VARCHAR(25),
    NIF             VARCHAR(30),
    ART             VARCHAR(11),
    NIS             VARCHAR(20),
    COMPTE          VARCHAR(80),
    COMPTE2         VARCHAR(80),
    CAPITAL         MONY
);

CREATE TABLE SOCIETE2 (
    NOM             VARCHAR(100),
    ACTIVITE        VARCHAR(100),
    ACTIVITE_2      VARCHAR(100),
    RUE             VARCHAR(100),
    VILE            VARCHAR(60),
    ETS             VARCHAR(100),
    TEL             VARCHAR(100),
    FAX             VARCHAR(100),
    MOB             VARCHAR(100),
    MAIL            VARCHAR(100),
    RC              VARCHAR(25),
    NIF             VARCHAR(30),
    ART             VARCHAR(11),
    NIS             VARCHAR(20),
    COMPTE          VARCHAR(80),
    COMPTE2         VARCHAR(80),
    CAPITAL         MONY
);

CREATE TABLE SOCIETE3 (
    NOM             VARCHAR(100),
    ACTIVITE        VARCHAR(100),
    ACTIVITE_2      VARCHAR(100),
    RUE             VARCHAR(100),
    VILE            VARCHAR(60),
    ETS             VARCHAR(100),
    TEL             VARCHAR(100),
    FAX             VARCHAR(100),
    MOB             VARCHAR(100),
    MAIL            VARCHAR(100),
    RC              VARCHAR(25),
    NIF             VARCHAR(30),
    ART             VARCHAR(11),
    NIS             VARCHAR(20),
    COMPTE          VARCHAR(80),
    COMPTE2         VARCHAR(80),
    CAPITAL         MONY
);

/* ---- Cash and bank book, expenses, staff, payroll --------------------- */

CREATE TABLE CAISSE (
    CAIS_ID         SMALLINT NOT NULL,
    CAIS_DATE       DATE DEFAULT 'TODAY',
    MONT_DEBUT      MONY,
    MONT_FIN        MONY,
    MONT_RET        MONY,
    ACH_ES          MONY,
    ACH_CH          MONY,
    ACH_AT          MONY,
    FR_ES           MONY,
    FR_CH           MONY,
    VEN_ES          MONY,
    VEN_CH          MONY,
    VEN_AT          MONY,
    CL_ES           MONY,
    CL_CH           MONY,
    DETA_ES         MONY,
    DETA_CH         MONY,
    DETA_AT         MONY,
    TIMBRE          MONY,
    OBS             VARCHAR(250),
    REG_ID          SMALLINT DEFAULT 2 NOT NULL,
    TP              VARCHAR(10) DEFAULT 'CAISSE' NOT NULL,
    RECETTE         MONY,
    CONSTRAINT PK_CAISSE PRIMARY KEY (CAIS_ID)
);

CREATE TABLE FRAIS (
    FRAIS_ID        SMALLINT NOT NULL,
    FRAIS_DATE      DATE,
    SOCIETE         VARCHAR(100),
    LIBELLE         VARCHAR(100),
    N_CHEQUE        VARCHAR(22),
    MONT_HT         NUMERIC(15,2),
    MONT_TVA        NUMERIC(15,2),
    MONT_TTC        NUMERIC(15,2),
    ADRESSE         VARCHAR(150),
    N_FACT          VARCHAR(12),
    REG_ID          SMALLINT,
    TP              SMALLINT,
    EMP_ID          SMALLINT,
    CAT_ID          SMALLINT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_FRAIS PRIMARY KEY (FRAIS_ID)
);

CREATE TABLE FRAIS_CAT (
    CAT_ID          SMALLINT NOT NULL,
    "NAME"          VARCHAR(20),
    CONSTRAINT PK_FRAIS_CAT PRIMARY KEY (CAT_ID)
);

CREATE TABLE EMPLOYERS (
    EMP_ID          SMALLINT NOT NULL,
    NOM             VARCHAR(40),
    FONCTION        VARCHAR(20),
    TEL             VARCHAR(20),
    ADRESSE         VARCHAR(200),
    ID              SMALLINT,
    DTNESS          DATE,
    LIEU            VARCHAR(40),
    CAT             SMALLINT,
    SECT            SMALLINT,
    SFAM            VARCHAR(10),
    ENF             SMALLINT,
    NSS             VARCHAR(40),
    MAT             VARCHAR(40),
    SAL_BASE        NUMERIC(15,2),
    SAL_REEL        NUMERIC(15,2),
    ENTREE          DATE,
    REG_ID          SMALLINT,
    BANQUE          VARCHAR(40),
    NCOMPTE         VARCHAR(40),
    CONSTRAINT PK_EMPLOYERS PRIMARY KEY (EMP_ID)
);

CREATE TABLE PAIE_TAB (
    PAIE_ID         SMALLINT NOT NULL,
    DESIGN          VARCHAR(30),
    TP              SMALLINT,
    CALC            SMALLINT,
    CONSTRAINT PK_PAIE_TAB PRIMARY KEY (PAIE_ID)
);

CREATE TABLE PAIES (
    EMP_ID          SMALLINT NOT NULL,
    MOIS            SMALLINT NOT NULL,
    SAL_BASE        NUMERIC(15,2),
    SAL_POSTE       NUMERIC(15,2),
    SAL_IMPOS       NUMERIC(15,2),
    JM              SMALLINT,
    JR              SMALLINT,
    TAUX            NUMERIC(15,2),
    CONSTRAINT PK_PAIES PRIMARY KEY (EMP_ID, MOIS)
);

CREATE TABLE PAIE_LIG (
    EMP_ID          SMALLINT NOT NULL,
    MOIS            SMALLINT NOT NULL,
    PAIE_ID         SMALLINT NOT NULL,
    DESIGN          VARCHAR(30),
    TP              SMALLINT,
    CALC            SMALLINT,
    BASE            NUMERIC(15,2),
    NBR             SMALLINT,
    TAUX            NUMERIC(15,2),
    CONSTRAINT PK_PAIE_LIG PRIMARY KEY (EMP_ID, MOIS, PAIE_ID)
);

/* ---- Scratch documents of the year closing (re-created empty by the
        update run) ------------------------------------------------------ */

CREATE TABLE TEMPS (
    BON_ID          INTEGER NOT NULL,
    PC_NAME         VARCHAR(20),
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    RG              SMALLINT DEFAULT 0 NOT NULL,
    BON_NUM         INTEGER,
    BON_DATE        DATE DEFAULT CURRENT_DATE,
    HEURE           TIME DEFAULT CURRENT_TIME,
    USER_ID         SMALLINT DEFAULT 0 NOT NULL,
    TIERE_ID        SMALLINT,
    BCM             VARCHAR(30),
    MONT_HT_BRUT    NUMERIC(15,2),
    ESC             MONY,
    MONT_ESCOM      MONY,
    MONT_REMISE     MONY,
    MONT_TVA        NUMERIC(15,2),
    N_F_ACHAT       VARCHAR(10),
    REG_ID          INTEGER DEFAULT 1 NOT NULL,
    MONT_P          MONY,
    TIMBRE          MONY,
    N_CHEQUE        VARCHAR(20),
    FACTURED        SMALLINT DEFAULT 0 NOT NULL,
    MONT_ACH        MONY,
    CAT_ID          SMALLINT,
    LIVRED          SMALLINT DEFAULT 0,
    DATE_LIV        DATE,
    ECHEANCE        SMALLINT,
    OBS             VARCHAR(200),
    CODE_CLI_FOUR   VARCHAR(20),
    FACT_NUM        SMALLINT,
    NIMP            SMALLINT,
    OK              SMALLINT DEFAULT 0,
    DESLONG         VARCHAR(400),
    BB              BLOB SUB_TYPE 0,
    SLD             MONY,
    CONSTRAINT PK_TEMPS PRIMARY KEY (BON_ID)
);

CREATE TABLE TEMPS_LIG (
    BON_ID          INTEGER NOT NULL,
    LIG_ID          INTEGER NOT NULL,
    BON_DATE        DATE,
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    ES              SMALLINT DEFAULT 1,
    ST              SMALLINT NOT NULL,
    ART_ID          SMALLINT,
    QUANTITE        NUMERIC(15,2),
    PRIX            NUMERIC(15,2),
    TVA             SMALLINT DEFAULT 0,
    RMS             NUMERIC(15,2) DEFAULT 0 NOT NULL,
    PMPA            NUMERIC(15,2) DEFAULT 0 NOT NULL,
    DEPO_ID         SMALLINT DEFAULT 0,
    CODE_ART        VARCHAR(20),
    COLIS           NUMERIC(16,2),
    VRAC            NUMERIC(16,2),
    TRIE            SMALLINT,
    LOT             VARCHAR(20),
    CONSTRAINT PK_TEMPS_LIG PRIMARY KEY (LIG_ID)
);

/* ---- Deletion archive (kept for the record; nothing writes it) -------- */

CREATE TABLE DELL (
    BON_ID          INTEGER NOT NULL,
    PC_NAME         VARCHAR(20),
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    RG              SMALLINT DEFAULT 0 NOT NULL,
    BON_NUM         INTEGER,
    BON_DATE        DATE DEFAULT CURRENT_DATE,
    HEURE           TIME DEFAULT CURRENT_TIME,
    USER_ID         SMALLINT DEFAULT 0 NOT NULL,
    TIERE_ID        SMALLINT,
    BCM             VARCHAR(100),
    MONT_HT_BRUT    NUMERIC(15,2) DEFAULT 0 NOT NULL,
    ESC             MONY,
    MONT_ESCOM      MONY,
    MONT_REMISE     MONY,
    MONT_TVA        NUMERIC(15,2),
    N_F_ACHAT       VARCHAR(20),
    REG_ID          INTEGER DEFAULT 1 NOT NULL,
    MONT_P          MONY DEFAULT 0 NOT NULL,
    TIMBRE          MONY,
    N_CHEQUE        VARCHAR(200),
    FACTURED        SMALLINT DEFAULT 0 NOT NULL,
    MONT_ACH        MONY,
    CAT_ID          SMALLINT,
    LIVRED          SMALLINT DEFAULT 0,
    DATE_LIV        DATE,
    ECHEANCE        SMALLINT,
    OBS             VARCHAR(200),
    CODE_CLI_FOUR   VARCHAR(20),
    FACT_NUM        SMALLINT,
    NIMP            SMALLINT,
    OK              SMALLINT DEFAULT 0,
    SLD             MONY,
    VALID           SMALLINT DEFAULT 0 NOT NULL,
    ES              SMALLINT DEFAULT 0 NOT NULL,
    MONT_TVA0       MONY,
    DELL_DATE       DATE DEFAULT CURRENT_DATE,
    DELL_HEURE      TIME DEFAULT CURRENT_TIME(0),
    DELL_PC_NAME    VARCHAR(20) DEFAULT CURRENT_USER,
    DELL_USER_ID    SMALLINT,
    CONSTRAINT PK_DELL PRIMARY KEY (BON_ID)
);

CREATE TABLE DELL_LIG (
    BON_ID          INTEGER NOT NULL,
    LIG_ID          INTEGER NOT NULL,
    BON_DATE        DATE,
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    ES              SMALLINT DEFAULT 1,
    ST              SMALLINT NOT NULL,
    ART_ID          SMALLINT,
    QUANTITE        NUMERIC(15,2),
    PRIX            NUMERIC(15,2),
    TVA             SMALLINT DEFAULT 0,
    RMS             NUMERIC(15,2) DEFAULT 0 NOT NULL,
    PMPA            NUMERIC(15,2) DEFAULT 0 NOT NULL,
    DEPO_ID         SMALLINT DEFAULT 0,
    CODE_ART        VARCHAR(20),
    COLIS           NUMERIC(16,2),
    VRAC            NUMERIC(16,2),
    TRIE            SMALLINT,
    DESIGN2         VARCHAR(80),
    CONSTRAINT PK_DELL_LIG PRIMARY KEY (BON_ID, LIG_ID)
);

/* ---- Web shop tables, shared with the companion web-order program ----- */

CREATE TABLE WEB_USERS (
    USER_ID         INTEGER NOT NULL,
    USERNAME        VARCHAR(255) NOT NULL,
    EMAIL           VARCHAR(255),
    PASSWORD_HASH   VARCHAR(255),
    COMPANY_NAME    VARCHAR(255),
    ADDRESS         VARCHAR(255),
    BON_ID          INTEGER,
    IS_ACTIVE       SMALLINT DEFAULT 1,
    DISCOUNT        NUMERIC(5,2) DEFAULT 0,
    PHONE           VARCHAR(60),
    USER_CATEGORY   INTEGER DEFAULT 1,
    "ROLE"          VARCHAR(50) DEFAULT 'user',
    CREATED_AT      TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    UPDATED_AT      TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    CONSTRAINT PK_WEB_USERS PRIMARY KEY (USER_ID)
);

CREATE TABLE WEB_PRODUCTS (
    PRODUCT_ID      INTEGER NOT NULL,
    "NAME"          VARCHAR(500) NOT NULL,
    PRICE           NUMERIC(18,2) DEFAULT 0,
    STOCK_QUANTITY  INTEGER DEFAULT 0,
    PPA             NUMERIC(18,2) DEFAULT 0,
    EXPIRY_DATE     DATE,
    FREE_UNIT       INTEGER DEFAULT 0,
    IMAGE_SOURCE_PRODUCT_ID INTEGER,
    REFER           VARCHAR(100),
    CATEGORY_NAME   VARCHAR(255),
    PRODUCT_DISCOUNT NUMERIC(5,2) DEFAULT 0,
    MAX_DEMANDE     INTEGER DEFAULT 0,
    MAX_DEMANDE_DAYS INTEGER DEFAULT 0,
    PRICE_CATEG_2   NUMERIC(18,2) DEFAULT 0,
    PRICE_CATEG_3   NUMERIC(18,2) DEFAULT 0,
    PRICE_CATEG_4   NUMERIC(18,2) DEFAULT 0,
    FORCED_PRICE_CATEGORY INTEGER DEFAULT 0,
    IS_CASH         SMALLINT DEFAULT 0,
    UPDATED_AT      TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    CONSTRAINT PK_WEB_PRODUCTS PRIMARY KEY (PRODUCT_ID)
);

CREATE TABLE WEB_ORDERS (
    ORDER_ID        INTEGER NOT NULL,
    ORDER_CODE      VARCHAR(100) NOT NULL,
    USER_ID         INTEGER NOT NULL,
    TOTAL_AMOUNT    NUMERIC(18,2) DEFAULT 0,
    STATUS          VARCHAR(50) DEFAULT 'pending',
    NOTES           VARCHAR(255),
    BON_CODE        VARCHAR(100),
    USER_DISCOUNT_PERCENTAGE NUMERIC(5,2) DEFAULT 0,
    LAST_EDITED_BY  INTEGER DEFAULT 0,
    CREATED_AT      TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    UPDATED_AT      TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    BON_ID          INTEGER,
    CONSTRAINT PK_WEB_ORDERS PRIMARY KEY (ORDER_ID)
);

CREATE TABLE WEB_ORDER_ITEMS (
    ORDER_ITEM_ID   INTEGER NOT NULL,
    ORDER_ID        INTEGER NOT NULL,
    PRODUCT_ID      INTEGER NOT NULL,
    QUANTITY        INTEGER DEFAULT 1,
    PRICE           NUMERIC(18,2) DEFAULT 0,
    DISCOUNT_PERCENTAGE NUMERIC(5,2) DEFAULT 0,
    IS_FREE_UNIT    SMALLINT DEFAULT 0,
    UPDATED_AT      TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    CONSTRAINT PK_WEB_ORDER_ITEMS PRIMARY KEY (ORDER_ITEM_ID)
);

CREATE TABLE WEB_BONS (
    BON_ID          INTEGER NOT NULL,
    PC_NAME         VARCHAR(20),
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    RG              SMALLINT DEFAULT 0 NOT NULL,
    BON_NUM         INTEGER,
    BON_DATE        DATE DEFAULT CURRENT_DATE,
    HEURE           TIME DEFAULT CURRENT_TIME,
    USER_ID         SMALLINT DEFAULT 0 NOT NULL,
    TIERE_ID        SMALLINT,
    BCM             VARCHAR(100),
    MONT_HT_BRUT    NUMERIC(15,2) DEFAULT 0 NOT NULL,
    ESC             MONY,
    MONT_ESCOM      MONY,
    MONT_REMISE     MONY,
    MONT_TVA        NUMERIC(15,2),
    N_F_ACHAT       VARCHAR(20),
    REG_ID          INTEGER DEFAULT 1 NOT NULL,
    MONT_P          MONY DEFAULT 0 NOT NULL,
    TIMBRE          MONY,
    N_CHEQUE        VARCHAR(200),
    FACTURED        SMALLINT DEFAULT 0 NOT NULL,
    MONT_ACH        MONY,
    CAT_ID          SMALLINT,
    LIVRED          SMALLINT DEFAULT 0,
    DATE_LIV        DATE,
    ECHEANCE        SMALLINT,
    OBS             VARCHAR(200),
    CODE_CLI_FOUR   VARCHAR(20),
    FACT_NUM        SMALLINT,
    NIMP            SMALLINT,
    OK              SMALLINT DEFAULT 0,
    SLD             MONY,
    VALID           SMALLINT DEFAULT 0 NOT NULL,
    ES              SMALLINT DEFAULT 0 NOT NULL,
    MONT_TVA0       MONY,
    ESCTTC          MONY DEFAULT 0 NOT NULL,
    BONS_FLD        TIMESTAMP DEFAULT 'NOW',
    ORDER_ID        INTEGER,
    STATUS          VARCHAR(50),
    WEB             SMALLINT,
    CONSTRAINT PK_WEB_BONS PRIMARY KEY (BON_ID)
);

CREATE TABLE WEB_BONS_LIG (
    BON_ID          INTEGER NOT NULL,
    LIG_ID          INTEGER NOT NULL,
    BON_DATE        DATE,
    TP              SMALLINT NOT NULL,
    AV              SMALLINT DEFAULT 1 NOT NULL,
    ES              SMALLINT DEFAULT 1,
    ST              SMALLINT NOT NULL,
    ART_ID          INTEGER,
    QUANTITE        NUMERIC(15,2),
    PRIX            NUMERIC(15,2),
    TVA             SMALLINT DEFAULT 0,
    RMS             NUMERIC(15,2) DEFAULT 0 NOT NULL,
    PMPA            NUMERIC(15,2) DEFAULT 0 NOT NULL,
    DEPO_ID         SMALLINT DEFAULT 0,
    CODE_ART        VARCHAR(20),
    COLIS           NUMERIC(16,2),
    VRAC            NUMERIC(16,2),
    TRIE            SMALLINT,
    DESIGN2         VARCHAR(80),
    DDP2            DATE,
    LIVRED          SMALLINT DEFAULT 1 NOT NULL,
    IN_ART_ID       SMALLINT,
    CONSTRAINT PK_WEB_BONS_LIG PRIMARY KEY (LIG_ID)
);
