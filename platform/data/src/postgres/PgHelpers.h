#pragma once
// SQL helpers every PostgreSQL connection creates in its own pg_temp schema:
// the server's SUBSTR, INSTR, TO_DATE and number TO_CHAR, and the reading of a
// text compared with a date, which no native expression gives exactly.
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
-- TO_CHAR of a number with a format: a number too wide for it is a '#' for
-- every character of the format (FM not counted) and one for the sign, where
-- PostgreSQL would keep the format's punctuation and sign position.
CREATE FUNCTION pg_temp.nubra_to_char(n numeric, f text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN strpos(to_char(n, f), '#') > 0
              THEN repeat('#', length(f) + CASE WHEN upper(left(f, 2)) = 'FM' THEN -1 ELSE 1 END)
              ELSE NULLIF(to_char(n, f), '') END $$;
CREATE FUNCTION pg_temp.nubra_to_char(n double precision, f text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT pg_temp.nubra_to_char(n::numeric, f) $$;
CREATE FUNCTION pg_temp.nubra_month_days(y integer, m integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN m = 2 THEN CASE WHEN y % 4 = 0 AND (y % 100 <> 0 OR y % 400 = 0) THEN 29 ELSE 28 END
              WHEN m IN (4, 6, 9, 11) THEN 30 ELSE 31 END $$;
-- A date format read once: an immutable call, so PostgreSQL evaluates it
-- once when it plans a statement with a literal format. The result: [1]
-- 'ok', or NULL for a format with an element the dialect does not know,
-- then the elements as (kind, literal) pairs.
CREATE FUNCTION pg_temp.nubra_date_format(f text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  elems text[] := ARRAY['ok'];
  fl integer := length(f);
  k integer := 1;
  q integer;
  code text;
  c text;
BEGIN
  IF f IS NULL OR f = '' THEN RETURN NULL; END IF;
  WHILE k <= fl LOOP
    code := upper(substr(f, k, 4));
    IF code IN ('YYYY', 'RRRR', 'HH24', 'HH12', 'A.M.', 'P.M.') THEN
      k := k + 4;
      elems := elems || CASE WHEN code IN ('A.M.', 'P.M.') THEN 'AM' WHEN code = 'HH12' THEN 'HH' WHEN code = 'RRRR' THEN 'RR' ELSE code END
                     || ''::text;
    ELSIF left(code, 2) IN ('YY', 'RR', 'MM', 'DD', 'HH', 'MI', 'SS', 'AM', 'PM', 'FM') THEN
      k := k + 2;
      IF left(code, 2) <> 'FM' THEN elems := elems || CASE WHEN left(code, 2) = 'PM' THEN 'AM' ELSE left(code, 2) END || ''::text; END IF;
    ELSE
      c := substr(f, k, 1);
      IF c = '"' THEN
        q := strpos(substr(f, k + 1), '"');
        IF q = 0 THEN RETURN ARRAY[NULL]; END IF;
        c := substr(f, k + 1, q - 1);
        k := k + q + 1;
      ELSIF strpos('/-,.;: ', c) > 0 THEN
        k := k + 1;
      ELSE
        RETURN ARRAY[NULL];
      END IF;
      -- P: one punctuation character, standing for any run of them.
      elems := elems || CASE WHEN c = ' ' THEN 'S' WHEN length(c) = 1 AND c !~ '[[:alnum:]]' THEN 'P' ELSE 'L' END || c;
    END IF;
  END LOOP;
  RETURN elems;
END $$;
-- TO_DATE as the server reads it, and as the embedded ledger does. The
-- format (read above) first: an element it does not know is ORA-01821. Then
-- the text element by element: blanks before an element are skipped; a
-- number may have fewer digits than its element's width; a punctuation
-- character of the format stands for any run of punctuation; quoted text
-- must be there (case ignored); elements past the end of the text take day
-- 1, this month and year, 00:00:00; text left over is ORA-01830. RR (and
-- RRRR given two digits): the year in the century that puts it nearest to
-- this year.
CREATE FUNCTION pg_temp.nubra_to_date(s text, fmt text[]) RETURNS timestamp(0) LANGUAGE plpgsql STABLE AS $$
DECLARE
  n integer := length(s);
  i integer := 1;
  kind text;
  lit text;
  d text;
  v integer;
  cy integer := extract(year FROM current_date)::integer;
  yr integer := cy;
  mo integer := extract(month FROM current_date)::integer;
  dy integer := 1;
  hh integer := 0;
  mi integer := 0;
  ss integer := 0;
  h12 integer := -1;
  pm boolean := false;
BEGIN
  IF s IS NULL OR s = '' OR fmt IS NULL THEN RETURN NULL; END IF;
  IF fmt[1] IS NULL THEN RAISE EXCEPTION 'ORA-01821: date format not recognized'; END IF;
  FOR j IN 1 .. (array_length(fmt, 1) - 1) / 2 LOOP
    kind := fmt[2 * j];
    IF kind <> 'S' THEN
      WHILE substr(s, i, 1) = ' ' LOOP i := i + 1; END LOOP;
    END IF;
    EXIT WHEN i > n;
    IF kind = 'P' OR kind = 'S' THEN
      d := substring(substr(s, i) FROM '^[^[:alnum:]]+');
      IF d IS NULL THEN RAISE EXCEPTION 'ORA-01861: literal does not match format string'; END IF;
      i := i + length(d);
      CONTINUE;
    END IF;
    IF kind = 'L' THEN
      lit := fmt[2 * j + 1];
      IF upper(substr(s, i, length(lit))) <> upper(lit) THEN RAISE EXCEPTION 'ORA-01861: literal does not match format string'; END IF;
      i := i + length(lit);
      CONTINUE;
    END IF;
    IF kind = 'AM' THEN
      d := upper(substr(s, i, 2));
      IF d NOT IN ('AM', 'PM', 'A.', 'P.') THEN RAISE EXCEPTION 'ORA-01855: AM/A.M. or PM/P.M. required'; END IF;
      pm := left(d, 1) = 'P';
      i := i + CASE WHEN right(d, 1) = '.' THEN 4 ELSE 2 END;
      CONTINUE;
    END IF;
    d := substring(substr(s, i, CASE WHEN kind IN ('YYYY', 'RR') THEN 4 ELSE 2 END) FROM '^[0-9]+');
    IF d IS NULL THEN RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected'; END IF;
    i := i + length(d);
    v := d::integer;
    CASE kind
      WHEN 'DD' THEN dy := v;
      WHEN 'MM' THEN mo := v;
      WHEN 'YYYY' THEN yr := v;
      WHEN 'YY' THEN yr := cy - cy % 100 + v;
      WHEN 'RR' THEN
        IF length(d) > 2 THEN
          yr := v;
        ELSE
          yr := cy - cy % 100 + v + CASE WHEN cy % 100 < 50 AND v >= 50 THEN -100 WHEN cy % 100 >= 50 AND v < 50 THEN 100 ELSE 0 END;
        END IF;
      WHEN 'HH24' THEN hh := v;
      WHEN 'HH' THEN h12 := v;
      WHEN 'MI' THEN mi := v;
      ELSE ss := v;
    END CASE;
  END LOOP;
  WHILE substr(s, i, 1) = ' ' LOOP i := i + 1; END LOOP;
  IF i <= n THEN RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string'; END IF;
  IF h12 >= 0 THEN
    IF h12 < 1 OR h12 > 12 THEN RAISE EXCEPTION 'ORA-01849: hour must be between 1 and 12'; END IF;
    hh := h12 % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
  END IF;
  IF yr < 1 OR yr > 9999 THEN RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0'; END IF;
  IF mo < 1 OR mo > 12 THEN RAISE EXCEPTION 'ORA-01843: not a valid month'; END IF;
  IF dy < 1 OR dy > 31 THEN RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month'; END IF;
  IF hh > 23 THEN RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23'; END IF;
  IF mi > 59 THEN RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59'; END IF;
  IF ss > 59 THEN RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59'; END IF;
  IF dy > pg_temp.nubra_month_days(yr, mo) THEN RAISE EXCEPTION 'ORA-01839: date not valid for month specified'; END IF;
  RETURN make_timestamp(yr, mo, dy, hh, mi, ss);
END $$;
-- A text compared with a date: the internal form "yyyy-mm-dd[ hh:mi:ss]",
-- which bound date-time values take, or else the session's format.
CREATE FUNCTION pg_temp.nubra_as_date(s text) RETURNS timestamp(0) LANGUAGE plpgsql STABLE AS $$
DECLARE
  y integer;
  m integer;
  d integer;
  hh integer := 0;
  mi integer := 0;
  ss integer := 0;
BEGIN
  IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
  IF s ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?$' THEN
    y := substr(s, 1, 4)::integer;
    m := substr(s, 6, 2)::integer;
    d := substr(s, 9, 2)::integer;
    IF length(s) = 19 THEN
      hh := substr(s, 12, 2)::integer;
      mi := substr(s, 15, 2)::integer;
      ss := substr(s, 18, 2)::integer;
    END IF;
    IF y >= 1 AND m BETWEEN 1 AND 12 AND hh <= 23 AND mi <= 59 AND ss <= 59 THEN
      IF d BETWEEN 1 AND pg_temp.nubra_month_days(y, m) THEN RETURN make_timestamp(y, m, d, hh, mi, ss); END IF;
    END IF;
  END IF;
  RETURN pg_temp.nubra_to_date(s, pg_temp.nubra_date_format('DD/MM/YYYY'));
END $$;
)SQL";

} // namespace nubra::data::postgres
