-- Schema update run of a folder database (and of its print log).
--
-- Brings a folder database of any age to the layout of the creation scripts
-- (../0*.sql). The list is run in order, one statement at a time, each in
-- its own transaction. See ../../README.md for the directives:
--   -- @step N            start of step N (for messages and tests)
--   -- strict             the next statement or directive is strict: its
--                         failure stops the run (the marker is not written)
--   -- bulk               the next statement runs in a transaction that sets
--                         GC_BULK, so the bookkeeping triggers skip it
--   -- @install NAME      run the creation statement of object NAME taken
--                         from the creation scripts of the same database
--                         (a constraint already there in that form is left)
--   -- @replace NAME      a constraint not in the form of its creation
--                         statement is dropped and created again
--   -- @add-column T.C    ALTER TABLE T ADD <definition of C in CREATE TABLE T>
--   -- @add-missing-columns   @add-column for every column of every table of
--                         the creation scripts that exists without it
--   -- @install-all       every creation statement of the creation scripts
--                         (existing objects fail harmlessly; procedures and
--                         triggers are brought to their current bodies)
--   -- @on sysco / -- @on gestion   database of the following statements
--   -- @action NAME       a step done by the program (see README)
-- Every other failure is ignored; "object not found" on a drop is success.

-- @step 1
-- @action show-progress
-- Renames first, so that the columns keep their data; then every column the
-- stored logic of this run refers to exists before it is installed.
ALTER TABLE BONS ALTER NIMP TO NBL;

ALTER TABLE TIERS ALTER USER_ID TO USER_ID2;

ALTER TABLE BONS ALTER BCM TYPE VARCHAR(100);

ALTER TABLE TIERS ALTER NIF TYPE VARCHAR(30);

ALTER TABLE CAISSE ALTER MONT_RETIR TO MONT_RET;

-- @add-missing-columns
-- A folder that got MONT_RET beside MONT_RETIR: the exits move over.
UPDATE CAISSE SET MONT_RET = MONT_RETIR, MONT_RETIR = NULL WHERE MONT_RETIR IS NOT NULL AND MONT_RET IS NULL;

-- @step 2
ALTER TABLE BONS DROP B_SOLDE;

ALTER TABLE TIERS DROP T_SOLDE;

DROP PROCEDURE MAJ_T_SOLDE_ALL;

DROP PROCEDURE PMP_UPDATE;

DROP PROCEDURE TR1_LIG_ACT;

DROP PROCEDURE TR1_LIG_INACT;

-- @step 3
-- @install NUM_LOCK
-- @add-column BONS.ES
-- strict
-- @install NEW_BONS_NUM

-- @step 4
ALTER TABLE BONS DROP CREANCE;

ALTER TABLE BONS DROP DETTE;

-- @step 5
DROP TABLE TEMPS_LIG;

DROP TABLE TEMPS;

DROP GENERATOR TEMPS_LIG_LIG_ID_GEN;

DROP GENERATOR TEMPS_BON_ID_GEN;

-- @install TEMPS_BON_ID_GEN
-- @install TEMPS
-- @install BI_TEMPS_BON_ID
-- @install TEMPS_BI
-- @install TEMPS_LIG_LIG_ID_GEN
-- @install TEMPS_LIG
-- @install FK_TEMPS_LIG
-- @install IDX_TEMPS_LIG_CODE_ART
-- @install IDX_TEMPS_LIG_ART_ID
-- @install BI_TEMPS_LIG_LIG_ID
-- @install TEMPS_MONT_TEMPS
-- @install ES_TRT

-- @step 6
-- The kept state the stock and cost triggers add to, before the triggers.
-- @install BK_STOCK
-- @install BK_SOLDE
-- @install BK_PMP
-- @install BK_DIRTY
-- @install FK_BK_STOCK
-- @install FK_BK_PMP
-- @install FK_BK_SOLDE
-- @install BK_MARK
-- @install BK_AFTER
-- @install MAJ_STOCK
-- @install BK_STOCK_ADD
-- @install STOCK_MAJ
-- @install PMP_WALK
-- @install PMP_KEPT
-- @install PMP_LINE
-- @install PMP_SALE
-- @install PMP
-- @install PMP_MAJ

-- @step 7
-- @add-column ARTICLES.PMPA_RMS
-- @add-column ARTICLES.PRIX0_RMS

-- @step 8
-- @install PMP_WALK
-- @install PMP_KEPT
-- @install PMP_LINE
-- @install PMP_SALE
-- @install PMP
-- @install PMP_ALL
-- @install PMP_MAJ

-- @step 9
-- (No temporary line-date trigger: BONS_DATE keeps line dates from step 20 on,
-- and a leftover UPDATE_DATE is dropped at step 22.)

-- @step 10
-- @add-column BONS.MONT_TVA0
DROP TRIGGER BONS_TR;

-- The balance trigger stays on for every workstation; the balances are
-- recomputed once its procedure is installed (step 18).

-- @step 11
ALTER TRIGGER BONS_MODIF_STOCK INACTIVE;

ALTER TRIGGER BONS_SUP_STOCK INACTIVE;

-- @install NEW_BONS_NUM
DROP TRIGGER NEW_OTH_NUM;

DROP TRIGGER EDIT_BON_NUM;

DROP PROCEDURE MAX_BONS_NUM_0;

DROP PROCEDURE MAX_BONS_NUM_1;

DROP PROCEDURE MAX_OTHERS_NUM_0;

DROP PROCEDURE MAX_OTHERS_NUM_1;

DROP TRIGGER BONS_BU1;

DROP TRIGGER BONS_SUP_STOCK;

DROP TRIGGER BONS_MODIF_STOCK;

-- @step 12
-- @replace FK_BONS
-- @replace FK_ARTICLES1
-- @replace FK_ARTICLES2
ALTER TABLE BONS ALTER N_CHEQUE TYPE VARCHAR(200);

ALTER TABLE BONS ALTER N_F_ACHAT TYPE VARCHAR(20);

ALTER TABLE ARTICLES DROP DESIGNREFER;

ALTER TABLE BONS DROP BB;

ALTER TABLE BONS DROP DESLONG;

-- @add-column BONS.VALID
-- @add-column BONS.ES

-- @step 13
-- @install MUL_DIV_ROUND
-- @install DOC_TVA
-- @install DOC_DUE
-- @install BONS_BU
-- @install OTHERS_BU

-- @step 14
-- Stamp duty of every row; BONS_BU recomputes the cash documents' stamp
-- from their current amount as each of them is written.
UPDATE BONS SET TIMBRE=0 WHERE REG_ID<>2 AND TIMBRE<>0;

UPDATE BONS SET TIMBRE=0 WHERE REG_ID=2 AND TIMBRE<>0 AND RG=1;

UPDATE BONS SET TIMBRE = (MONT_HT_BRUT - COALESCE(MONT_REMISE, 0) - COALESCE(MONT_ESCOM, 0) + COALESCE(MONT_TVA, 0)) * 2 / 100
 WHERE RG = 0 AND REG_ID = 2
   AND MONT_HT_BRUT - COALESCE(MONT_REMISE, 0) - COALESCE(MONT_ESCOM, 0) + COALESCE(MONT_TVA, 0) > 100000;

UPDATE BONS SET TIMBRE = (MONT_HT_BRUT - COALESCE(MONT_REMISE, 0) - COALESCE(MONT_ESCOM, 0) + COALESCE(MONT_TVA, 0)) * 1.5 / 100
 WHERE RG = 0 AND REG_ID = 2
   AND MONT_HT_BRUT - COALESCE(MONT_REMISE, 0) - COALESCE(MONT_ESCOM, 0) + COALESCE(MONT_TVA, 0) <= 100000;

UPDATE BONS SET TIMBRE = (MONT_HT_BRUT - COALESCE(MONT_REMISE, 0) - COALESCE(MONT_ESCOM, 0) + COALESCE(MONT_TVA, 0)) * 1 / 100
 WHERE RG = 0 AND REG_ID = 2
   AND MONT_HT_BRUT - COALESCE(MONT_REMISE, 0) - COALESCE(MONT_ESCOM, 0) + COALESCE(MONT_TVA, 0) <= 30000;

UPDATE BONS SET TIMBRE = 5
 WHERE RG = 0 AND REG_ID = 2
   AND MONT_HT_BRUT - COALESCE(MONT_REMISE, 0) - COALESCE(MONT_ESCOM, 0) + COALESCE(MONT_TVA, 0) <= 500;

-- @add-column BONS.ES

-- @step 15
-- @install GEN_INIT
-- @install EMPTY_ALL
-- @install NEW_BONS_NUM
-- @install NEW_FACT_NUM
-- @install NEW_OTHERS_NUM

-- @step 16
-- @install ES_TRB
-- @add-column BONS_LIG.IN_ART_ID

-- @step 17
-- @on sysco
DELETE FROM IMP WHERE IMP_DATE<'01/01/2024';

DROP TRIGGER BI_IMP_IMP_ID;

ALTER TABLE IMP DROP CONSTRAINT INTEG_2;

ALTER TABLE IMP DROP IMP_ID;

ALTER TABLE IMP ALTER COLUMN BON_ID POSITION 1;

-- @add-column IMP.USER_NAME
ALTER TABLE IMP ALTER BON_ID SET NOT NULL;

ALTER TABLE IMP ALTER IMP_DATE SET NOT NULL;

ALTER TABLE IMP ALTER IMP_TIME SET NOT NULL;

ALTER TABLE IMP ADD CONSTRAINT PK_IMP PRIMARY KEY (BON_ID, IMP_DATE, IMP_TIME);

-- @on gestion

-- @step 18
-- @install MAJ_STOCK
-- @install MAJ_STOCK_ALL
-- @add-column TIERS.T_CREANCE
-- @add-column TIERS.T_DETTE
-- @install MUL_DIV_ROUND
-- @install DOC_TVA
-- @install DOC_DUE
-- @install MAJ_SOLDE_T
-- @install MAJ_SOLDE_T_ALL
-- @install BK_SOLDE_ADD
-- @install TR_MAJ_SOLDE
-- bulk
EXECUTE PROCEDURE MAJ_SOLDE_T_ALL;

DROP TRIGGER TIERS_AI;

DROP TRIGGER TIERS_AI1;

-- @step 19
-- @action reconnect
-- The line key first, so that no older form of it holds the unique keys below.
-- @replace FK_BONS_LIG
-- @replace UQ_BONS
-- @replace UQ_BONS_LIG
-- @install FK_BONS_LIG3
-- @install DELL
-- @install DELL_LIG
-- @install FK_DELL_LIG
DROP TRIGGER BONS_DEL;

-- @step 20
-- @action reconnect
-- The daily validation runs in a bulk transaction (GC_BULK) instead of
-- switching the bookkeeping triggers off for the whole database.
-- @action daily-validation
-- Series and terms first: numbering goes by kind and series.
-- strict
UPDATE BONS SET ES=0 WHERE ES IS NULL;

-- strict
UPDATE BONS SET ECHEANCE=0 WHERE ECHEANCE IS NULL;

-- strict
UPDATE BONS SET OK=1 WHERE OK=0 AND RG=1;

-- Empty documents being entered are deleted, and those of no named
-- workstation confirmed through the numbering rule (triggers on, one at a
-- time in date order), only when no other attachment is connected: another
-- workstation may be entering them. Otherwise they wait for a run made
-- alone. A named workstation's are never confirmed here: its next sign-in
-- names them, and the run lists them to the administrator.
SET TERM ^ ;

-- strict
EXECUTE BLOCK AS
DECLARE VARIABLE ID INTEGER;
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM MON$ATTACHMENTS A
                   WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION
                     AND A.MON$SYSTEM_FLAG = 0)) THEN
  BEGIN
    DELETE FROM BONS B WHERE B.OK=0 AND B.MONT_HT_BRUT=0 AND B.MONT_P=0;
    FOR SELECT BON_ID FROM BONS
         WHERE OK IS DISTINCT FROM 1 AND COALESCE(TRIM(PC_NAME), '') = ''
         ORDER BY BON_DATE, HEURE, BON_ID
          INTO :ID
    DO
      UPDATE BONS SET OK = 1 WHERE BON_ID = :ID;
  END
END^

SET TERM ; ^

-- @install BONS_DATE
-- bulk
UPDATE BONS_LIG G SET G.BON_DATE = (SELECT B.BON_DATE FROM BONS B WHERE B.BON_ID=G.BON_ID) WHERE G.BON_DATE IS NULL;

-- @action reconnect

-- @step 21
-- Widened only when narrower, so that the step cannot fail on a folder
-- whose column is already wide enough.
SET TERM ^ ;

-- strict
EXECUTE BLOCK AS
BEGIN
  IF ((SELECT F.RDB$CHARACTER_LENGTH
         FROM RDB$RELATION_FIELDS R
         JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE
        WHERE R.RDB$RELATION_NAME = 'SOCIETE' AND R.RDB$FIELD_NAME = 'COMPTE') < 80) THEN
    EXECUTE STATEMENT 'ALTER TABLE SOCIETE ALTER COMPTE TYPE VARCHAR(80)';
END^

SET TERM ; ^

-- @action reconnect
-- @action open-societe-with-repair
-- @action recompute-offer
-- @action reconnect

-- @step 22
UPDATE BONS SET MONT_HT_BRUT = 0 WHERE MONT_HT_BRUT IS NULL;

UPDATE BONS SET MONT_P = 0 WHERE MONT_P IS NULL;

ALTER TABLE BONS ALTER MONT_HT_BRUT SET NOT NULL;

ALTER TABLE BONS ALTER MONT_HT_BRUT SET DEFAULT 0;

ALTER TABLE BONS ALTER MONT_P SET NOT NULL;

ALTER TABLE BONS ALTER MONT_P SET DEFAULT 0;

-- @install BONS_BU
-- @add-column BONS_LIG.LIVRED
-- bulk
UPDATE BONS_LIG L SET L.LIVRED = (SELECT B.LIVRED FROM BONS B WHERE B.BON_ID = L.BON_ID)
 WHERE EXISTS (SELECT 1 FROM BONS B WHERE B.BON_ID = L.BON_ID
                AND B.LIVRED IS NOT NULL AND B.LIVRED IS DISTINCT FROM L.LIVRED);

-- @add-column SOCIETE.BANQ_INI
-- @add-column SOCIETE.CAIS_INI
-- @add-column ARTICLES.STOCK_TM
-- @install MAJ_STOCK_TM
-- @install MAJ_STOCK
-- @install MAJ_STOCK_ALL
DROP PROCEDURE MAJ_SLD_ALL;

-- @install MAJ_SLD
-- @install MAJ_SLD_ALL
ALTER TABLE ARTICLES ALTER STOCK DROP NOT NULL;

DROP TRIGGER UPDATE_DATE;

DROP PROCEDURE UPDT;

-- @step 23
-- @on sysco
ALTER TABLE IMP ALTER IMP_ID TYPE INTEGER;

-- @on gestion

-- @step 24
-- @install WEB_USERS_GEN
-- @install WEB_PRODUCTS_GEN
-- @install WEB_ORDERS_GEN
-- @install WEB_ORDER_ITEMS_GEN
-- @install WEB_USERS
-- @install WEB_PRODUCTS
-- @install WEB_ORDERS
-- @install WEB_ORDER_ITEMS
-- @install FK_WEB_ORDERS_USER
-- @install IDX_WEB_ORDERS_STATUS
-- @install FK_WEB_ORDER_ITEMS_ORDER
-- @install FK_WEB_ORDER_ITEMS_PRODUCT
-- @install WEB_USERS_BI
-- @install WEB_USERS_BU
-- @install WEB_USERS_AI
-- @install WEB_USERS_AU
-- @install WEB_USERS_AD
-- @install WEB_PRODUCTS_BI
-- @install WEB_PRODUCTS_BU
-- @install WEB_PRODUCTS_AI
-- @install WEB_PRODUCTS_AU
-- @install WEB_PRODUCTS_AD
-- @install WEB_ORDERS_BI
-- @install WEB_ORDERS_BU
-- @install WEB_ORDERS_AI
-- @install WEB_ORDERS_AU
-- @install WEB_ORDERS_AD
-- @install WEB_ORDER_ITEMS_BI
-- @install WEB_ORDER_ITEMS_BU
-- @install WEB_ORDER_ITEMS_AI
-- @install WEB_ORDER_ITEMS_AU
-- @install WEB_ORDER_ITEMS_AD
-- @install WEB_STATUS
GRANT ALL ON WEB_USERS TO PUBLIC;

GRANT ALL ON WEB_PRODUCTS TO PUBLIC;

GRANT ALL ON WEB_ORDERS TO PUBLIC;

GRANT ALL ON WEB_ORDER_ITEMS TO PUBLIC;

GRANT USAGE ON GENERATOR WEB_USERS_GEN TO PUBLIC;

GRANT USAGE ON GENERATOR WEB_PRODUCTS_GEN TO PUBLIC;

GRANT USAGE ON GENERATOR WEB_ORDERS_GEN TO PUBLIC;

GRANT USAGE ON GENERATOR WEB_ORDER_ITEMS_GEN TO PUBLIC;

-- @step 25
UPDATE BONS SET ESCTTC=0 WHERE ESCTTC IS NULL;

ALTER TABLE BONS ALTER ESCTTC SET NOT NULL;

ALTER TABLE BONS ALTER ESCTTC SET DEFAULT 0;

-- @install OTHERS_EVENT
-- @install MAJ_STOCK_ALL
-- @add-column ARTICLES.CASHRMS
-- @add-column BONS.STATUS
-- @install UQ_BONS
-- @replace FK_BONS_LIG
-- @install UQ_OTHERS
ALTER TABLE WEB_ORDERS ALTER NOTES TYPE VARCHAR(250);

-- @install WEB_ORDERS_GEN
-- @install WEB_ORDER_ITEMS_GEN
-- @add-column WEB_ORDERS.BON_ID
-- The document a quote or a purchase order was turned into (sale, purchase).
-- @add-column OTHERS.CONV_BON_ID

-- @step 26
-- @install WEB_ORDER_ITEMS_BI
-- @install WEB_TOTAL_AMOUNT
-- @install MAJ_WEB_PRODUCTS
-- @install MAJ_WEB_PRODUCTS_ALL
-- @install MAJ_WEB_USERS
-- @install MAJ_WEB_USERS_ALL
-- @install WEB_BONS
-- @install WEB_BONS_LIG
-- @install FK_WEB_BONS_LIG
-- @install ARTICLES_AI
-- @install TIERS_AI
-- Older releases gave every web customer the same four-digit password, in
-- clear: it is taken away, and such a customer has no shop login until the
-- shop sets one.
UPDATE WEB_USERS SET PASSWORD_HASH = NULL WHERE PASSWORD_HASH = '1234';

-- The regions' generator catches up with the regions of an older folder.
SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE M INTEGER;
DECLARE VARIABLE G BIGINT;
BEGIN
  SELECT MAX(REG_ID) FROM REGIONS INTO :M;
  G = GEN_ID(REGIONS_REG_ID_GEN, 0);
  IF (COALESCE(M, 0) > G) THEN
    G = GEN_ID(REGIONS_REG_ID_GEN, COALESCE(M, 0) - G);
END^

SET TERM ; ^

-- @install BI_REGIONS_REG_ID
-- @install DOC_EDITS
-- @action widen-label-key
-- Whatever an older release left out or an earlier step could not install:
-- every object of the creation scripts, and the current body of every
-- procedure and trigger.
-- @add-missing-columns
-- @install-all

-- @step 27
-- @action notice-done
