-- Folder database GESTION.FDB: domains.
--
-- Database-level settings are given by the program that creates the file,
-- not by these scripts: page size 4096, default character set WIN1256,
-- SQL dialect 3. Scripts run in file order (see ../README.md).

CREATE DOMAIN MONY AS NUMERIC(15,2);
