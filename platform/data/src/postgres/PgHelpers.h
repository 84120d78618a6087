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
-- A number in text as the server writes it: no trailing zeros of the
-- scale, no zero before the decimal point (.5, -.5).
CREATE FUNCTION pg_temp.nubra_num_text(n numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.') $$;
CREATE FUNCTION pg_temp.nubra_num_text(n double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_temp.nubra_num_text(n::numeric) $$;
-- TO_DATE with the server's RR and RRRR: a two-digit year is taken in the
-- century that puts it nearest, as the server's RR rule says.
CREATE FUNCTION pg_temp.nubra_to_date(s text, f text) RETURNS timestamp(0) LANGUAGE plpgsql STABLE AS $$
DECLARE
  rr boolean := f ~* 'rr';
  t timestamp;
  y integer;
  cur integer := extract(year FROM current_date)::integer;
  want integer;
BEGIN
  IF s IS NULL OR f IS NULL THEN RETURN NULL; END IF;
  t := to_timestamp(s, regexp_replace(regexp_replace(f, 'rrrr', 'YYYY', 'gi'), 'rr', 'YYYY', 'gi'));
  IF rr THEN
    y := extract(year FROM t)::integer;
    IF y < 100 THEN
      want := cur / 100 * 100 + y;
      IF cur % 100 < 50 AND y >= 50 THEN want := want - 100; END IF;
      IF cur % 100 >= 50 AND y < 50 THEN want := want + 100; END IF;
      t := t + make_interval(years => want - y);
    END IF;
  END IF;
  RETURN t;
END $$;
)SQL";

} // namespace nubra::data::postgres
