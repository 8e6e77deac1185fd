-- PALUN: the session's package state, as the client's session settings.

CREATE OR REPLACE FUNCTION palun.pkg_palun__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CAST(NULLIF(current_setting('palun.palun__pkg_palun__empresa', true), '') AS numeric)
$$;
