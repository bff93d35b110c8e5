-- The account every workstation shared before each had its own (its password is the
-- one the program and the refresh use when a workstation has no key of its own).  Run
-- after db/central-grants.sql; "corvella-admin central instalar" runs it unless the
-- account was retired ("--sin-cuenta-comun").
CREATE USER IF NOT EXISTS 'vantrel_db'@'%' IDENTIFIED BY 'qorvant583';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'vantrel_db'@'%';
GRANT corvella_estacion TO 'vantrel_db'@'%';
SET DEFAULT ROLE corvella_estacion FOR 'vantrel_db'@'%';
