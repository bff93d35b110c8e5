-- The rights of the account every workstation shared before each had its own key, kept
-- for a migration only: "corvella-admin central instalar --cuenta-comun" makes the
-- account with the password the administrator gives (no password is shipped) and then
-- runs this, after db/central-grants.sql.
REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'vantrel_db'@'%';
GRANT corvella_estacion TO 'vantrel_db'@'%';
SET DEFAULT ROLE corvella_estacion FOR 'vantrel_db'@'%';
