-- Settings database PARAMS.FDB: the settings row of a new installation.

INSERT INTO PARAMS (BAR_FORMAT, BAR_PRINTER, TICKET_PRINTER, DOSS_TP, USER_TP, PDF_PRINTER)
VALUES (1, 0, 0, 0, 0, 0);
