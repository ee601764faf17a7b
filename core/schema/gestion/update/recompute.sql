-- Recomputations of a folder database.
--
-- Each section runs as one bulk transaction (GC_BULK set first), so the
-- bookkeeping triggers of this transaction stand aside while the other
-- workstations keep theirs; the creation statements it replaces are undone
-- by the update run's later steps. Directives as in update_run.sql.

-- @section run-recompute
-- Offered by the update run to folders whose marker is before 01/01/2026:
-- balances of the parties, then each row's remaining balance allocated
-- from the newest row back (undated form, replaced at step 22).
-- bulk
EXECUTE PROCEDURE MAJ_SOLDE_T_ALL;

DROP PROCEDURE MAJ_SLD_ALL;

SET TERM ^ ;

CREATE OR ALTER PROCEDURE MAJ_SLD (V_TIERE_ID INTEGER)
AS
DECLARE VARIABLE BAL NUMERIC(16,2);
DECLARE VARIABLE F NUMERIC(16,2);
DECLARE VARIABLE T0 NUMERIC(16,2);
DECLARE VARIABLE OKV SMALLINT;
DECLARE VARIABLE ID INTEGER;
BEGIN
  SELECT IIF(TR = 1, COALESCE(T_DETTE, 0) - COALESCE(T_CREANCE, 0),
                     COALESCE(T_CREANCE, 0) - COALESCE(T_DETTE, 0))
    FROM TIERS WHERE TIERE_ID = :V_TIERE_ID INTO :BAL;
  BAL = COALESCE(BAL, 0);
  F = 0;
  FOR SELECT BON_ID, OK,
             COALESCE(MONT_HT_BRUT, 0) - COALESCE(MONT_REMISE, 0)
             - COALESCE(MONT_ESCOM, 0) + COALESCE(MONT_TVA, 0)
        FROM BONS WHERE TIERE_ID = :V_TIERE_ID
       ORDER BY BON_DATE DESC, HEURE DESC
        INTO :ID, :OKV, :T0
  DO
  BEGIN
    IF (BAL > 0) THEN BAL = BAL - F; ELSE BAL = 0;
    IF (OKV = 1) THEN UPDATE BONS SET SLD = :BAL WHERE BON_ID = :ID;
    F = T0;
  END
END^

CREATE OR ALTER PROCEDURE MAJ_SLD_ALL
AS
DECLARE VARIABLE T INTEGER;
BEGIN
  FOR SELECT TIERE_ID FROM TIERS ORDER BY TIERE_ID INTO :T DO
    EXECUTE PROCEDURE MAJ_SLD(:T);
END^

SET TERM ; ^

-- bulk
EXECUTE PROCEDURE MAJ_SLD_ALL;

-- @section full-recompute
-- Cost, balances, line dates and cost of documents from the whole history
-- (the recomputation dialog's default action). The cost of a document
-- follows the same rule as the totals trigger: lines with a price.
-- bulk
UPDATE BONS_LIG SET PMPA=0 WHERE PMPA IS NULL;

-- bulk
UPDATE BONS SET MONT_ACH=0 WHERE MONT_ACH IS NULL;

-- bulk
EXECUTE PROCEDURE MAJ_SOLDE_T_ALL;

-- bulk
EXECUTE PROCEDURE PMP_ALL;

-- bulk
UPDATE BONS_LIG G SET G.BON_DATE = (SELECT B.BON_DATE FROM BONS B WHERE B.BON_ID = G.BON_ID)
 WHERE G.BON_DATE IS DISTINCT FROM (SELECT B.BON_DATE FROM BONS B WHERE B.BON_ID = G.BON_ID);

-- bulk
UPDATE BONS B SET B.MONT_ACH =
       (SELECT COALESCE(SUM(IIF(L.PRIX > 0, L.QUANTITE * L.PMPA * L.AV, 0)), 0)
          FROM BONS_LIG L WHERE L.BON_ID = B.BON_ID)
 WHERE B.RG = 0;
