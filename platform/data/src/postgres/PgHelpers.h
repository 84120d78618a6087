#pragma once
// SQL helpers every PostgreSQL connection creates in its own pg_temp schema:
// the server's SUBSTR and INSTR, which no native expression gives briefly.
// They vanish with the connection and need no rights beyond TEMP.

namespace nubra::data::postgres {

inline const char* const kHelperFunctions = R"SQL(
CREATE FUNCTION pg_temp.nubra_substr(s text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN trunc(p) < 0 AND -trunc(p) > length(s) THEN NULL
              ELSE NULLIF(substr(s, CASE WHEN trunc(p) > 0 THEN trunc(p)::int WHEN trunc(p) = 0 THEN 1
                                         ELSE length(s) + trunc(p)::int + 1 END), '') END $$;
CREATE FUNCTION pg_temp.nubra_substr(s text, p numeric, n numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN trunc(n) < 1 OR (trunc(p) < 0 AND -trunc(p) > length(s)) THEN NULL
              ELSE NULLIF(substr(s, CASE WHEN trunc(p) > 0 THEN trunc(p)::int WHEN trunc(p) = 0 THEN 1
                                         ELSE length(s) + trunc(p)::int + 1 END, trunc(n)::int), '') END $$;
CREATE FUNCTION pg_temp.nubra_instr(s text, sub text, p numeric, occ numeric) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  pos integer;
  found integer := 0;
  ls integer;
  lsub integer;
BEGIN
  IF s IS NULL OR sub IS NULL OR p IS NULL OR occ IS NULL THEN RETURN NULL; END IF;
  IF trunc(occ) < 1 THEN RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', occ; END IF;
  IF trunc(p) = 0 THEN RETURN 0; END IF;
  ls := length(s);
  lsub := length(sub);
  IF p > 0 THEN
    pos := trunc(p);
    WHILE pos + lsub - 1 <= ls LOOP
      IF substr(s, pos, lsub) = sub THEN
        found := found + 1;
        IF found = trunc(occ) THEN RETURN pos; END IF;
      END IF;
      pos := pos + 1;
    END LOOP;
  ELSE
    pos := least(ls + trunc(p)::integer + 1, ls - lsub + 1);
    WHILE pos >= 1 LOOP
      IF substr(s, pos, lsub) = sub THEN
        found := found + 1;
        IF found = trunc(occ) THEN RETURN pos; END IF;
      END IF;
      pos := pos - 1;
    END LOOP;
  END IF;
  RETURN 0;
END $$;
)SQL";

} // namespace nubra::data::postgres
