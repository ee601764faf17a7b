-- Open-time column repair of a folder database (and of the settings
-- database): the statements run when a dataset fails to open because the
-- folder lacks a column. Each section is one dataset; its statements are
-- run in order, each failure ignored. Directives as in update_run.sql; the
-- column definitions come from the creation scripts.

-- @section TR_BONS
-- @add-column BONS.SUB_TOTAL1
-- @add-column BONS.SUB_TOTAL2
-- @add-column BONS.SUB_TOTAL3
-- @add-column BONS.MONT_P1
-- @add-column BONS.MONT_P2
-- @add-column BONS.MONT_P3
-- @add-column BONS.NIMP
-- @add-column BONS.STATUS
-- @add-column BONS.ESCTTC

-- @section TR_LIG
-- @add-column BONS_LIG.DDP2

-- @section SOCIETE
-- @add-column SOCIETE.OBS
-- @add-column SOCIETE.BANQ_INI
-- @add-column SOCIETE.CAIS_INI
-- @add-column SOCIETE.AUTO_F1
UPDATE SOCIETE SET AUTO_F1 = 'Oui' WHERE ART_2 = 'Oui' AND AUTO_F1 IS NULL;

-- @section TIERS
-- @add-column TIERS.TIERE_ID2
-- @add-column TIERS.TR_WEB
ALTER TABLE TIERS ALTER USER_ID TO USER_ID2;

-- @add-column TIERS.USER_ID2
-- @add-column TIERS.RMS
ALTER TABLE TIERS ALTER NIF TYPE VARCHAR(30);

-- @add-column TIERS.TECHEANCE

-- @section ARTICLES
-- @add-column ARTICLES.PMP_UG
-- @add-column ARTICLES.PMP_UG_RMS
-- @add-column ARTICLES.PHOTO_ID
-- @add-column ARTICLES.DEFAULT_PRICE
-- @add-column ARTICLES.JQUOTA
-- @add-column ARTICLES.CASH
-- @add-column ARTICLES.PMPA_RMS
-- @add-column ARTICLES.PRIX0_RMS
-- @add-column ARTICLES.QUOTA
-- @add-column ARTICLES.DDF
-- @add-column ARTICLES.STOCK_TM
-- @install MAJ_STOCK_TM

-- @section ART_LIG
-- @install ART_LIG_ART_LIG_FLD_GEN
-- @install ART_LIG
-- @install BI_ART_LIG_ART_LIG_FLD

-- @section PARAMS
-- @on params
-- @add-column PARAMS.PDF_PRINTER
-- @add-column PARAMS.PRIX_AUTO
-- @add-column PARAMS.WS_ID
-- @on gestion

-- @section BCM
-- Done at every opening.
ALTER TABLE BONS ALTER BCM TYPE VARCHAR(100);

-- @section SIDE_DOCUMENTS
-- The sale or purchase a quote or a purchase order was turned into.
-- @add-column OTHERS.CONV_BON_ID

-- @section WEB_ORDERS
-- @add-column OTHERS.STATUS
-- @add-column OTHERS.ORDER_ID
-- @add-column OTHERS.BL_ID

-- @section VENTES
-- The delivery-note print counter of older folders is NIMP: it becomes NBL
-- (with its values), then NIMP is added again as the print counter.
ALTER TABLE BONS ALTER NIMP TO NBL;

-- @add-column BONS.NBP
-- @add-column BONS.SUB_TOTAL1
-- @add-column BONS.SUB_TOTAL2
-- @add-column BONS.SUB_TOTAL3
-- @add-column BONS.ORDER_ID
-- @add-column BONS.NIMP
