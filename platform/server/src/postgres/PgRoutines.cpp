// The ledger server's packages and checks in PL/pgSQL. Package routines are
// functions named owner.package__name (procedures return void); the state a
// session keeps lives in custom settings (nubra.empresa, nubra.pendente).

#include "PgRoutines.h"
#include "PgAccess.h"

#include "platform/server/LedgerSchema.h"

namespace nubra::server::pg {

namespace {

// The schema version the ledger carries; replaced as a migration ends.
const char* const kVersion = R"SQL(
CREATE OR REPLACE FUNCTION nubra.versao_esquema() RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT @VERSION@ $$;
)SQL";

// Placeholders: @CRYPTO@ the schema of pgcrypto, @CTB_CHECK@ the accounting
// check's closed-period test over the new row (closedPeriodCheck).
const char* const kRoutines = R"SQL(

-- SYSDATE: local time shifted by the server's clock offset (seconds), fixed
-- for the statement.
CREATE FUNCTION nubra.sysdate() RETURNS timestamp(0) without time zone LANGUAGE sql STABLE AS $$
  SELECT date_trunc('second', statement_timestamp()::timestamp
         + make_interval(secs => coalesce((SELECT valor::bigint FROM nubra.parametro_servidor
                                           WHERE nome = 'DESLOCAMENTO_RELOGIO'), 0)))::timestamp(0)
$$;

-- The session's numeric characters become the Brazilian ones (for TO_CHAR
-- with D and G); the cluster may lack the locale, the setting stays anyway.
CREATE FUNCTION nubra.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('nubra.nls_numeric_characters', ',.', false);
  BEGIN
    PERFORM set_config('lc_numeric', 'pt_BR.UTF-8', false);
  EXCEPTION WHEN OTHERS THEN
    NULL;
  END;
END $$;

-- PKG_NUBRA: the current company of the session, null until set.
CREATE FUNCTION nubra.pkg_nubra__set_empresa(p_empresa numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('nubra.empresa', coalesce(p_empresa::text, ''), false);
END $$;

CREATE FUNCTION nubra.pkg_nubra__get_empresa() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('nubra.empresa', true), '')::numeric
$$;

-- The user's text for a raw server message: application errors show their
-- own text, known errors a Portuguese one (with the cause of a named
-- constraint), everything else passes unchanged.
CREATE FUNCTION nubra.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_codigo text[];
  v_texto text;
  v_resto text;
  v_fim integer;
  v_nome text[];
  v_causa text;
BEGIN
  IF p_mensagem IS NULL THEN
    RETURN NULL;
  END IF;
  v_codigo := regexp_match(p_mensagem, 'ORA-(\d{5})');
  IF v_codigo IS NULL THEN
    RETURN p_mensagem;
  END IF;
  IF v_codigo[1]::integer BETWEEN 20000 AND 20999 THEN
    v_resto := substr(p_mensagem, regexp_instr(p_mensagem, 'ORA-\d{5}:?\s*', 1, 1, 1));
    v_fim := strpos(v_resto, E'\nORA-');
    IF v_fim > 0 THEN
      v_resto := left(v_resto, v_fim - 1);
    END IF;
    RETURN nullif(btrim(v_resto, E' \t\n\r\f\v'), '');
  END IF;
  SELECT mensagem INTO v_texto FROM nubra.mensagem_erro WHERE codigo = 'ORA-' || v_codigo[1];
  IF v_texto IS NULL THEN
    RETURN p_mensagem;
  END IF;
  v_nome := regexp_match(p_mensagem, '\((NUBRA(?:_FIS)?)\.([A-Z0-9_$#]+)\)');
  IF v_nome IS NOT NULL THEN
    SELECT causa INTO v_causa FROM nubra."constraint" WHERE nome = v_nome[2];
    IF v_causa IS NOT NULL THEN
      v_texto := v_texto || E'\n' || v_causa;
    END IF;
  END IF;
  RETURN v_texto;
END $$;

-- The accounting check: an entry of a company dated on or before its
-- closing date is refused. A rollback would undo anything the trigger
-- stored, so the finding travels in the error's DETAIL; the driver hands it
-- back to the session (nubra.pendente) once the transaction has ended.
CREATE FUNCTION nubra_fis.ctb_online() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_fechamento timestamp;
  v_razao text;
  v1 text; v2 text; v3 text; v4 text; v5 text;
  v_descricao text;
BEGIN
@CTB_CHECK@
END $$;

CREATE TRIGGER "CTB_ONLINE.I" BEFORE INSERT ON nubra_fis.lancamento_contabil
  FOR EACH ROW EXECUTE FUNCTION nubra_fis.ctb_online();
CREATE TRIGGER "CTB_ONLINE.U" BEFORE UPDATE OF data, codigo_empresa ON nubra_fis.lancamento_contabil
  FOR EACH ROW EXECUTE FUNCTION nubra_fis.ctb_online();

-- PKG_INCONSISTENCIA_CONTABIL: records the findings of the last accounting
-- error of the session, or discards them.
CREATE FUNCTION nubra_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_pendente text := nullif(current_setting('nubra.pendente', true), '');
BEGIN
  IF v_pendente IS NOT NULL THEN
    INSERT INTO nubra_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT (e->>'codigo_empresa')::bigint, (e->>'data')::timestamp, nullif(e->>'chave', ''), nullif(e->>'especie', ''),
           nullif(e->>'documento', ''), nullif(e->>'descricao_erro', '')
    FROM jsonb_array_elements(v_pendente::jsonb) AS e;
  END IF;
  PERFORM set_config('nubra.pendente', '', false);
END $$;

CREATE FUNCTION nubra_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('nubra.pendente', '', false);
END $$;

-- SCRAM-SHA-256 as the cluster keeps a role's password: StoredKey is
-- SHA-256(HMAC(SaltedPassword, 'Client Key')), SaltedPassword PBKDF2 over
-- HMAC-SHA-256 with the verifier's salt and rounds.
CREATE FUNCTION nubra.scram_confere(p_senha text, p_verificador text) RETURNS boolean
  LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_partes text[] := regexp_match(p_verificador, '^SCRAM-SHA-256\$(\d+):([^$]+)\$([^:]+):(.+)$');
  v_senha bytea := convert_to(p_senha, 'UTF8');
  v_u bytea;
  v_acumulado bit(256);
  v_salgada bytea := '\x'::bytea;
BEGIN
  IF v_partes IS NULL OR v_partes[1]::integer < 1 THEN
    RETURN false;
  END IF;
  v_u := @CRYPTO@.hmac(decode(v_partes[2], 'base64') || '\x00000001'::bytea, v_senha, 'sha256');
  v_acumulado := ('x' || encode(v_u, 'hex'))::bit(256);
  FOR i IN 2 .. v_partes[1]::integer LOOP
    v_u := @CRYPTO@.hmac(v_u, v_senha, 'sha256');
    v_acumulado := v_acumulado # ('x' || encode(v_u, 'hex'))::bit(256);
  END LOOP;
  FOR i IN 0 .. 31 LOOP
    v_salgada := v_salgada || set_byte('\x00'::bytea, 0, substring(v_acumulado FROM i * 8 + 1 FOR 8)::integer);
  END LOOP;
  RETURN sha256(@CRYPTO@.hmac('Client Key'::bytea, v_salgada, 'sha256')) = decode(v_partes[3], 'base64');
END $$;

-- SET ROLE's check: the ledger's roles only (never any other role of the
-- cluster), against the verifier the cluster keeps. Runs as its owner, who
-- may read pg_authid.
CREATE FUNCTION nubra.verifica_senha_papel(p_papel text, p_senha text) RETURNS boolean
  LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_verificador text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nubra.papel WHERE nome = p_papel)
     OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_authid WHERE rolname = p_papel) THEN
    RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = format('ORA-01919: role ''%s'' does not exist', p_papel);
  END IF;
  SELECT rolpassword INTO v_verificador FROM pg_catalog.pg_authid WHERE rolname = p_papel;
  IF v_verificador IS NULL OR p_senha IS NULL THEN
    RETURN false;
  END IF;
  -- libpq prepares a password (SASLprep) before deriving the verifier; for
  -- non-ASCII text its NFKC form is what it keeps in almost every case.
  RETURN nubra.scram_confere(p_senha, v_verificador)
      OR (p_senha !~ '^[\x01-\x7f]*$' AND nubra.scram_confere(normalize(p_senha, NFKC), v_verificador));
END $$;
REVOKE ALL ON FUNCTION nubra.scram_confere(text, text) FROM PUBLIC;
)SQL";

// Version 3 undoes import batches: deleting an entry of a closed period, or
// one of its items (judged by its entry's date), is refused as changing it
// is. @CTB_CHECK_D@ is the closed-period test over the deleted entry, with
// the deletion's finding.
const char* const kRoutinesV3 = R"SQL(
CREATE FUNCTION nubra_fis.ctb_online_exclusao() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_lancamento nubra_fis.lancamento_contabil%ROWTYPE;
  v_fechamento timestamp;
  v_razao text;
  v1 text; v2 text; v3 text; v4 text; v5 text;
  v_descricao text;
BEGIN
  IF TG_TABLE_NAME = 'item_lancamento_contabil' THEN
    SELECT * INTO v_lancamento FROM nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = OLD.id_lancamento_contabil;
    IF NOT FOUND THEN
      RETURN OLD;
    END IF;
  ELSE
    v_lancamento := OLD;
  END IF;
@CTB_CHECK_D@
END $$;

CREATE TRIGGER "CTB_ONLINE.D" BEFORE DELETE ON nubra_fis.lancamento_contabil
  FOR EACH ROW EXECUTE FUNCTION nubra_fis.ctb_online_exclusao();
CREATE TRIGGER "CTB_ONLINE.ITEM.D" BEFORE DELETE ON nubra_fis.item_lancamento_contabil
  FOR EACH ROW EXECUTE FUNCTION nubra_fis.ctb_online_exclusao();
)SQL";

// Version 4: SET ROLE's check proves the password instead of receiving it.
// desafia_papel hands out the salt and rounds of the role's verifier and a
// fresh nonce kept for this backend (in a table only the functions' owner
// writes, so a caller cannot choose it); confere_papel takes up to two
// proofs (the password as prepared and as typed), each ClientKey XOR
// HMAC(StoredKey, role || ',' || nonce) as in SCRAM, and answers whether one
// came from the password, or null when the role's password was set again
// between the two calls (a new salt: the caller asks again). The nonce is
// used once, so a logged proof cannot be replayed. verificador_papel reads pg_authid: it is no definer of its
// own, so only the two checks (running as their owner) can call it.
const char* const kRoutinesV4 = R"SQL(
DROP FUNCTION IF EXISTS nubra.verifica_senha_papel(text, text);
DROP FUNCTION IF EXISTS nubra.scram_confere(text, text);

CREATE TABLE nubra.desafio_papel (
  pid integer PRIMARY KEY,
  papel text NOT NULL,
  sal text NOT NULL,
  nonce bytea NOT NULL,
  criado timestamptz NOT NULL
);
REVOKE ALL ON nubra.desafio_papel FROM PUBLIC;

CREATE FUNCTION nubra.verificador_papel(p_papel text) RETURNS text[]
  LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_verificador text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM nubra.papel WHERE nome = p_papel)
     OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_authid WHERE rolname = p_papel) THEN
    RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = format('ORA-01919: role ''%s'' does not exist', p_papel);
  END IF;
  SELECT rolpassword INTO v_verificador FROM pg_catalog.pg_authid WHERE rolname = p_papel;
  RETURN regexp_match(coalesce(v_verificador, ''), '^SCRAM-SHA-256\$(\d+):([^$]+)\$([^:]+):(.+)$');
END $$;
REVOKE ALL ON FUNCTION nubra.verificador_papel(text) FROM PUBLIC;

CREATE FUNCTION nubra.desafia_papel(p_papel text, OUT sal text, OUT iteracoes integer, OUT desafio text)
  LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_partes text[] := nubra.verificador_papel(p_papel);
  v_nonce bytea := @CRYPTO@.gen_random_bytes(24);
BEGIN
  IF v_partes IS NULL THEN
    -- No password of its own: a salt no proof can match.
    sal := encode(@CRYPTO@.gen_random_bytes(16), 'base64');
    iteracoes := 4096;
  ELSE
    sal := v_partes[2];
    iteracoes := v_partes[1]::integer;
  END IF;
  desafio := encode(v_nonce, 'base64');
  DELETE FROM nubra.desafio_papel WHERE criado < clock_timestamp() - interval '5 minutes';
  INSERT INTO nubra.desafio_papel (pid, papel, sal, nonce, criado) VALUES (pg_backend_pid(), p_papel, sal, v_nonce, clock_timestamp())
    ON CONFLICT (pid) DO UPDATE SET papel = EXCLUDED.papel, sal = EXCLUDED.sal, nonce = EXCLUDED.nonce, criado = EXCLUDED.criado;
END $$;

CREATE FUNCTION nubra.confere_papel(p_papel text, p_provas text[]) RETURNS boolean
  LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_partes text[] := nubra.verificador_papel(p_papel);
  v_papel text;
  v_sal text;
  v_nonce bytea;
  v_criado timestamptz;
  v_guardada bytea;
  v_assinatura bytea;
  v_texto text;
  v_chave bytea;
BEGIN
  DELETE FROM nubra.desafio_papel WHERE pid = pg_backend_pid() RETURNING papel, sal, nonce, criado INTO v_papel, v_sal, v_nonce, v_criado;
  IF v_nonce IS NULL OR v_papel IS DISTINCT FROM p_papel OR v_criado < clock_timestamp() - interval '5 minutes'
     OR v_partes IS NULL OR p_provas IS NULL THEN
    RETURN false;
  END IF;
  IF v_partes[2] <> v_sal THEN
    RETURN NULL;
  END IF;
  v_guardada := decode(v_partes[3], 'base64');
  v_assinatura := @CRYPTO@.hmac(convert_to(p_papel, 'UTF8') || '\x2c'::bytea || v_nonce, v_guardada, 'sha256');
  FOREACH v_texto IN ARRAY p_provas[1:2] LOOP
    CONTINUE WHEN v_texto IS NULL OR v_texto !~ '^[A-Za-z0-9+/]{43}=$';
    v_chave := decode(v_texto, 'base64');
    FOR i IN 0 .. 31 LOOP
      v_chave := set_byte(v_chave, i, get_byte(v_chave, i) # get_byte(v_assinatura, i));
    END LOOP;
    IF sha256(v_chave) = v_guardada THEN
      RETURN true;
    END IF;
  END LOOP;
  RETURN false;
END $$;
)SQL";

// The accounting check's text as a PL/pgSQL expression over v1..v5.
QString ctbTextExpression(QString text)
{
    text.replace(u'\'', QStringLiteral("''"));
    for (int i = 1; i <= 5; ++i) text.replace(QStringLiteral("%%1").arg(i), QStringLiteral("' || v%1 || '").arg(i));
    return u'\'' + text + u'\'';
}

// The closed-period check both accounting triggers run, over the entry in
// @ROW@: the row @PASS@ goes on when the entry's company has no closing
// date or the entry lies after it; otherwise the error with the finding
// @TEXT@ (an expression over v1..v5). Both functions' text stays what it
// was, so ledgers made before need no migration.
const char* const kClosedPeriodCheck = R"SQL(
  SELECT data_fechamento INTO v_fechamento FROM nubra_fis.fechamento_contabil WHERE codigo_empresa = @ROW@.codigo_empresa;
  IF v_fechamento IS NULL OR @ROW@.data IS NULL OR @ROW@.data > v_fechamento THEN
    RETURN @PASS@;
  END IF;
  SELECT razao_social INTO v_razao FROM nubra_fis.empresa WHERE codigo_empresa = @ROW@.codigo_empresa;
  v1 := coalesce(@ROW@.id_lancamento_contabil::text, '(sem número)');
  v2 := @ROW@.codigo_empresa::text || CASE WHEN coalesce(v_razao, '') = '' THEN '' ELSE ' - ' || v_razao END;
  v3 := coalesce(nullif(@ROW@.documento, ''), '(sem documento)');
  v4 := to_char(@ROW@.data, 'DD/MM/YYYY');
  v5 := to_char(v_fechamento, 'DD/MM/YYYY');
  v_descricao := @TEXT@;
  RAISE EXCEPTION USING
    ERRCODE = 'P0001',
    MESSAGE = 'ORA-20100: CTB_ONLINE - ' || v_descricao,
    DETAIL = 'nubra.pendente=' || jsonb_build_array(jsonb_build_object(
      'codigo_empresa', @ROW@.codigo_empresa,
      'data', to_char(@ROW@.data, 'YYYY-MM-DD HH24:MI:SS'),
      'chave', @ROW@.id_lancamento_contabil::text,
      'especie', 'LANCAMENTO CONTABIL',
      'documento', @ROW@.documento,
      'descricao_erro', v_descricao))::text;
)SQL";

// The check over row (the entry), letting pass go on, with the finding text
// (ctbOnlineDescription() or ctbOnlineDeletionDescription()).
QString closedPeriodCheck(const QString& row, const QString& pass, const QString& text)
{
    QString sql = QString::fromUtf8(kClosedPeriodCheck).mid(1); // the raw text's opening line break
    sql.chop(1);                                                // and its closing one: the script has its own
    sql.replace(QStringLiteral("@ROW@"), row);
    sql.replace(QStringLiteral("@PASS@"), pass);
    sql.replace(QStringLiteral("@TEXT@"), ctbTextExpression(text));
    return sql;
}

} // namespace

QString routineStatements(const QString& cryptoSchema, int version)
{
    QString sql = QString::fromUtf8(kRoutines) + addedRoutineStatements(2, version, cryptoSchema);
    sql.replace(QStringLiteral("@CRYPTO@"), cryptoSchema);
    sql.replace(QStringLiteral("@CTB_CHECK@"), closedPeriodCheck(QStringLiteral("NEW"), QStringLiteral("NEW"), ctbOnlineDescription()));
    return sql;
}

QString addedRoutineStatements(int fromVersion, int toVersion, const QString& cryptoSchema)
{
    QString sql;
    if (fromVersion < 3 && toVersion >= 3) sql += QString::fromUtf8(kRoutinesV3);
    if (fromVersion < 4 && toVersion >= 4) sql += QString::fromUtf8(kRoutinesV4);
    // Version 5: the companies each login may touch, held by the server.
    if (fromVersion < 5 && toVersion >= 5) sql += accessStatements();
    sql += QString::fromUtf8(kVersion);
    sql.replace(QStringLiteral("@VERSION@"), QString::number(toVersion));
    sql.replace(QStringLiteral("@CTB_CHECK_D@"),
                closedPeriodCheck(QStringLiteral("v_lancamento"), QStringLiteral("OLD"), ctbOnlineDeletionDescription()));
    sql.replace(QStringLiteral("@CRYPTO@"), cryptoSchema);
    return sql;
}

} // namespace nubra::server::pg
