#include "PgAccess.h"

namespace nubra::server::pg {

namespace {

// An administrator of the ledger is a superuser or the owner of its schemas
// (who created it). Their sessions see every company.
//
// A member's rows: the companies granted to its login, and only once it has
// activated NUBRA_USER (current_user is the role then). Without the role a
// member sees and writes nothing of any company even when its membership
// inherits the role's rights: the activation, not the inheritance, opens
// the companies. The tests are subqueries, so a statement evaluates them
// once (the companies as a hashed set), not once per row.
const char* const kAccess = R"SQL(
CREATE TABLE nubra.acesso_empresa (
  usuario text NOT NULL,
  codigo_empresa bigint NOT NULL,
  CONSTRAINT "PK_ACES_EMPR" PRIMARY KEY (usuario, codigo_empresa)
);
REVOKE ALL ON nubra.acesso_empresa FROM PUBLIC;

-- By the role's oid (a cache look-up), not its name: every statement of an
-- administrator with the role active asks it.
CREATE FUNCTION nubra.administra_razao() RETURNS boolean
  LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT r.rolsuper FROM pg_catalog.pg_roles r
                    WHERE r.oid = pg_catalog.quote_ident(session_user)::regrole), false)
      OR coalesce((SELECT n.nspowner = pg_catalog.quote_ident(session_user)::regrole FROM pg_catalog.pg_namespace n
                    WHERE n.nspname = 'nubra'), false)
$$;

-- A login reads its own grants (the policies read them as the session);
-- only the owner writes them.
ALTER TABLE nubra.acesso_empresa ENABLE ROW LEVEL SECURITY;
CREATE POLICY do_proprio_usuario ON nubra.acesso_empresa FOR SELECT USING (usuario = session_user);

CREATE FUNCTION nubra.empresas_da_sessao() RETURNS SETOF bigint
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT codigo_empresa FROM nubra.acesso_empresa WHERE usuario = session_user
$$;
REVOKE ALL ON FUNCTION nubra.empresas_da_sessao() FROM PUBLIC;

DROP TABLE nubra.empresas_permitidas;
CREATE VIEW nubra.empresas_permitidas AS
  SELECT e.codigo_empresa FROM nubra_fis.empresa e WHERE @ALLOWED@;

CREATE FUNCTION nubra.lote_importacao_guarda() RETURNS trigger
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.usuario_banco := session_user;
    NEW.usuario_banco_desfeito := NULL;
    RETURN NEW;
  END IF;
  IF nubra.administra_razao() THEN
    RETURN NEW;
  END IF;
  -- The undo's mark, and nothing else of the record.
  IF OLD.situacao = 'A' AND NEW.situacao = 'D'
     AND to_jsonb(NEW) - ARRAY['situacao', 'usuario_desfeito', 'data_desfeito', 'usuario_banco_desfeito']
       = to_jsonb(OLD) - ARRAY['situacao', 'usuario_desfeito', 'data_desfeito', 'usuario_banco_desfeito'] THEN
    NEW.usuario_banco_desfeito := session_user;
    RETURN NEW;
  END IF;
  RAISE EXCEPTION USING ERRCODE = '42501',
    MESSAGE = 'o registro de um lote de importação só muda quando o lote é desfeito';
END $$;

ALTER TABLE nubra_fis.lote_importacao ADD COLUMN usuario_banco text, ADD COLUMN usuario_banco_desfeito text;
CREATE TRIGGER "LOTE_IMPORTACAO.GUARDA" BEFORE INSERT OR UPDATE ON nubra_fis.lote_importacao
  FOR EACH ROW EXECUTE FUNCTION nubra.lote_importacao_guarda();
)SQL";

// The company-keyed tables and the column that names the company.
struct Keyed {
    const char* table;
    const char* rows; // the policy's condition over a row of the table
};

const Keyed kKeyed[] = {
    {"nubra_fis.empresa", "codigo_empresa"},
    {"nubra_fis.filial", "codigo_empresa"},
    {"nubra_fis.conta_contabil", "codigo_empresa"},
    {"nubra_fis.lancamento_contabil", "codigo_empresa"},
    {"nubra_fis.fechamento_contabil", "codigo_empresa"},
    {"nubra_fis.inconsistencia_contabilizacao", "codigo_empresa"},
    {"nubra_fis.lote_importacao", "codigo_empresa"},
};

QString policy(const QString& table, const QString& condition)
{
    return QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY;\n"
                          "CREATE POLICY empresa_da_sessao ON %1 USING (%2) WITH CHECK (%2);\n")
        .arg(table, condition);
}

// The condition a company's code meets for the session: its grants read as
// the session itself (no definer function, whose per-call cost every
// statement would pay).
// nubra.administra_razao()'s test written out: a function called from a
// trigger's query is planned again at every call, the text once with it.
const char* const kAdministra =
    "(SELECT coalesce((SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.oid = pg_catalog.quote_ident(session_user)::regrole), "
    "false) OR coalesce((SELECT n.nspowner = pg_catalog.quote_ident(session_user)::regrole FROM pg_catalog.pg_namespace n "
    "WHERE n.nspname = 'nubra'), false))";

QString allowed(const QString& code)
{
    // The member's test first: a subquery's value is computed only when an
    // OR needs it, so a member's statements never ask who administers.
    return QStringLiteral("((SELECT current_user = 'NUBRA_USER') AND %1 IN (SELECT a.codigo_empresa FROM nubra.acesso_empresa a "
                          "WHERE a.usuario = session_user)) OR %2")
        .arg(code, QLatin1String(kAdministra));
}

} // namespace

QString accessStatements()
{
    QString sql = QString::fromUtf8(kAccess);
    // A view reads its tables as its owner, past their policies: it filters itself.
    sql.replace(QStringLiteral("@ALLOWED@"), allowed(QStringLiteral("e.codigo_empresa")));
    const QString admin = QLatin1String(kAdministra);
    for (const Keyed& k : kKeyed) sql += policy(QString::fromLatin1(k.table), allowed(QString::fromLatin1(k.rows)));
    // An item belongs to its entry's company: it is seen and written with
    // its entry (whose own policy applies inside the look-up).
    sql += policy(QStringLiteral("nubra_fis.item_lancamento_contabil"),
                  QStringLiteral("EXISTS (SELECT 1 FROM nubra_fis.lancamento_contabil l "
                                 "WHERE l.id_lancamento_contabil = item_lancamento_contabil.id_lancamento_contabil) OR ") +
                      admin);
    return sql;
}

QString accessGrantStatements()
{
    return QStringLiteral("REVOKE ALL ON nubra.acesso_empresa FROM \"NUBRA_USER\";\n"
                          "GRANT SELECT ON nubra.acesso_empresa TO \"NUBRA_USER\";\n"
                          "REVOKE DELETE ON nubra_fis.lote_importacao FROM \"NUBRA_USER\";\n"
                          "GRANT SELECT ON nubra.empresas_permitidas TO \"NUBRA_USER\";\n"
                          "GRANT EXECUTE ON FUNCTION nubra.empresas_da_sessao() TO \"NUBRA_USER\";\n");
}

} // namespace nubra::server::pg
