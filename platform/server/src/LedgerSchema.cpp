/*
 * Builds, as text, the SQL for an SQLite ledger database at a requested schema version; nothing
 * here runs a statement. The version 1 tables are the base: tableStatements rewrites the native
 * ones from version 2 on and appends what later versions add. One catalogue, constraints(), feeds
 * the native table clauses, the triggers that imitate Oracle's errors and the triggers on the
 * temporary shadow tables, so a rule is changed in one place. Tables have to exist before the
 * triggers on them are created. The period-closing triggers, the sequences and the refusal texts
 * stand apart from that catalogue.
 */
#include "platform/server/LedgerSchema.h"

namespace nubra::server {

namespace {

// Quotes a name as one SQL identifier. The dot stays inside the quotes, so "NUBRA_FIS.EMPRESA" is
// a table name containing a dot and not table EMPRESA of an attached database NUBRA_FIS. Quotes
// within the name are not doubled, so names must contain none.
QString q(const QString& name) { return u'"' + name + u'"'; }

// The tables as version 1 built them.
const QStringList& tableStatementsV1()
{
    // The order counts: a table comes before its indexes and before the row inserted into it. For
    // the native tables the spelling counts too. tableStatements finds them by CREATE TABLE, one
    // space, the quoted name and another space, and withNativeConstraints needs the key written as
    // NOT NULL PRIMARY KEY with a comma right after it, and a closing parenthesis as the very last
    // character.
    static const QStringList s = {
        // One-row table of the dialect.
        "CREATE TABLE DUAL (DUMMY TEXT)",
        "INSERT INTO DUAL VALUES ('X')",

        // NUBRA: the ERP's shared schema.
        R"(CREATE TABLE "NUBRA.NUBRA_SESSION" (NAME TEXT NOT NULL, C_VALUE TEXT, N_VALUE NUMBER))",
        R"(CREATE TABLE "NUBRA.EMPRESAS_PERMITIDAS" (CODIGO_EMPRESA INTEGER NOT NULL PRIMARY KEY))",
        R"(CREATE TABLE "NUBRA.CONSTRAINT" (NOME TEXT NOT NULL PRIMARY KEY, CAUSA TEXT NOT NULL))",
        R"(CREATE TABLE "NUBRA.MENSAGEM_ERRO" (CODIGO TEXT NOT NULL PRIMARY KEY, MENSAGEM TEXT NOT NULL))",
        R"(CREATE TABLE "NUBRA.SEQUENCIA" (NOME TEXT NOT NULL PRIMARY KEY, ULTIMO_VALOR INTEGER NOT NULL, INCREMENTO INTEGER NOT NULL DEFAULT 1,
             CACHE INTEGER NOT NULL DEFAULT 20))",
        R"(CREATE TABLE "NUBRA.PAPEL" (NOME TEXT NOT NULL PRIMARY KEY, SAL TEXT, HASH TEXT, ITERACOES INTEGER))",
        R"(CREATE TABLE "NUBRA.PARAMETRO_SERVIDOR" (NOME TEXT NOT NULL PRIMARY KEY, VALOR TEXT))",

        // NUBRA_FIS: the fiscal and accounting schema.
        R"(CREATE TABLE "NUBRA_FIS.EMPRESA" (
             CODIGO_EMPRESA INTEGER NOT NULL PRIMARY KEY,
             RAZAO_SOCIAL TEXT NOT NULL,
             NOME_FANTASIA TEXT,
             CNPJ TEXT,
             ATIVO INTEGER NOT NULL DEFAULT 1))",
        R"(CREATE TABLE "NUBRA_FIS.FILIAL" (
             ID_FILIAL INTEGER NOT NULL PRIMARY KEY,
             CODIGO_EMPRESA INTEGER NOT NULL,
             CODIGO_EMPRESA_FILIAL INTEGER NOT NULL,
             CODIGO_FILIAL INTEGER NOT NULL,
             COLIGADA INTEGER NOT NULL DEFAULT 0))",
        R"(CREATE UNIQUE INDEX "NUBRA_FIS.FILIAL.CODIGO" ON "NUBRA_FIS.FILIAL" (CODIGO_EMPRESA, CODIGO_FILIAL))",
        R"(CREATE INDEX "NUBRA_FIS.FILIAL.EMPRESA_FILIAL" ON "NUBRA_FIS.FILIAL" (CODIGO_EMPRESA_FILIAL))",
        R"(CREATE TABLE "NUBRA_FIS.HISTORICO" (
             ID_HISTORICO INTEGER NOT NULL PRIMARY KEY,
             CODIGO_HISTORICO INTEGER NOT NULL,
             DESCRICAO TEXT NOT NULL))",
        R"(CREATE UNIQUE INDEX "NUBRA_FIS.HISTORICO.CODIGO" ON "NUBRA_FIS.HISTORICO" (CODIGO_HISTORICO))",
        R"(CREATE TABLE "NUBRA_FIS.CONTA_CONTABIL" (
             CODIGO_CONTA_CONTABIL INTEGER NOT NULL PRIMARY KEY,
             CODIGO_EMPRESA INTEGER NOT NULL,
             CONTA INTEGER NOT NULL,
             CLASSIFICACAO TEXT,
             DESCRICAO TEXT NOT NULL,
             POSSUI_CENTRO_CUSTO INTEGER NOT NULL DEFAULT 0))",
        R"(CREATE UNIQUE INDEX "NUBRA_FIS.CONTA_CONTABIL.CONTA" ON "NUBRA_FIS.CONTA_CONTABIL" (CONTA, CODIGO_EMPRESA))",
        // Keys filled from sequences are NUMBER, not INTEGER: an INTEGER
        // PRIMARY KEY would be the row id, whose value expression runs twice
        // when BEFORE triggers exist (drawing two sequence values).
        R"(CREATE TABLE "NUBRA_FIS.LANCAMENTO_CONTABIL" (
             ID_LANCAMENTO_CONTABIL NUMBER NOT NULL PRIMARY KEY,
             ID_HISTORICO INTEGER NOT NULL,
             CODIGO_EMPRESA INTEGER NOT NULL,
             DATA DATE NOT NULL,
             DOCUMENTO TEXT,
             COMPLEMENTO TEXT,
             ORIGEM INTEGER NOT NULL DEFAULT 0,
             VALOR NUMBER NOT NULL,
             ID_LOTE INTEGER,
             OBSERVACAO TEXT))",
        R"(CREATE INDEX "NUBRA_FIS.LANCAMENTO_CONTABIL.EMPRESA_DATA" ON "NUBRA_FIS.LANCAMENTO_CONTABIL" (CODIGO_EMPRESA, DATA))",
        R"(CREATE TABLE "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (
             ID_ITEM_LANCAMENTO NUMBER NOT NULL PRIMARY KEY,
             ID_LANCAMENTO_CONTABIL INTEGER NOT NULL,
             CODIGO_CONTA_CONTABIL INTEGER NOT NULL,
             ID_FILIAL INTEGER,
             CODIGO_OBJETO_CUSTO INTEGER,
             TIPO TEXT NOT NULL,
             VALOR NUMBER NOT NULL))",
        R"(CREATE INDEX "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL.LANCAMENTO" ON "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_LANCAMENTO_CONTABIL))",
        R"(CREATE INDEX "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL.CONTA" ON "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (CODIGO_CONTA_CONTABIL))",
        R"(CREATE INDEX "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL.FILIAL" ON "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_FILIAL))",
        // Entries of a company dated on or before its closing date are refused
        // by the accounting check (an error holding CTB_ONLINE).
        R"(CREATE TABLE "NUBRA_FIS.FECHAMENTO_CONTABIL" (
             CODIGO_EMPRESA INTEGER NOT NULL PRIMARY KEY,
             DATA_FECHAMENTO DATE NOT NULL))",
        R"(CREATE TABLE "NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO" (
             CODIGO_EMPRESA INTEGER,
             DATA DATE,
             CHAVE TEXT,
             ESPECIE TEXT,
             DOCUMENTO TEXT,
             DESCRICAO_ERRO TEXT))",
        R"(CREATE TABLE "NUBRA_FIS.INCONSISTENCIA_CTB_CONTMATIC" (
             LINHA INTEGER,
             CAMPO TEXT,
             MENSAGEM TEXT))",
    };
    return s;
}

// The native form of a table's constraints, as CREATE TABLE clauses.
QStringList nativeClauses(const QString& table)
{
    QStringList out;
    for (const ConstraintDef& c : constraints()) {
        // Clauses come out in catalogue order, and a table with no catalogue entry gives an empty
        // list.
        if (c.table != table) continue;
        const QString head = QStringLiteral("CONSTRAINT ") + q(c.name);
        const QString cols = c.columns.join(QStringLiteral(", "));
        switch (c.kind) {
        case ConstraintDef::Unique:
            // The name decides the kind of key: PK_LANC_IDLA becomes CONSTRAINT "PK_LANC_IDLA"
            // PRIMARY KEY (ID_LANCAMENTO_CONTABIL), while a name without the PK_ prefix becomes
            // UNIQUE. A native table can therefore have only one PK_ entry, since SQL accepts a
            // single primary key per table.
            out << head + (c.name.startsWith(QLatin1String("PK_")) ? QStringLiteral(" PRIMARY KEY (") : QStringLiteral(" UNIQUE (")) +
                    cols + u')';
            break;
        case ConstraintDef::ForeignKey:
            out << head +
                    QStringLiteral(" FOREIGN KEY (%1) REFERENCES %2 (%3)")
                        .arg(cols, q(c.refTable), c.refColumns.join(QStringLiteral(", ")));
            break;
        case ConstraintDef::Check: {
            QString condition = c.check;
            // The catalogue writes checks for use in triggers, where the new row is called NEW; a
            // CHECK clause names the columns directly. So NEW.VALOR > 0 becomes VALOR > 0. The
            // removal is plain text replacement and would also change a quoted value containing
            // those characters.
            condition.remove(QStringLiteral("NEW."));
            out << head + QStringLiteral(" CHECK (") + condition + u')';
            break;
        }
        }
    }
    return out;
}

// "CREATE TABLE "T" (" ... of a native table in version 2: the key declared
// by its named constraint, the other constraints beside it.
QString withNativeConstraints(QString create, const QString& table)
{
    // Without this the table would declare two primary keys, the inline one and the PK_ clause
    // added below, and CREATE TABLE would fail. ID_ITEM_LANCAMENTO NUMBER NOT NULL PRIMARY KEY,
    // turns into ID_ITEM_LANCAMENTO NUMBER NOT NULL, for example.
    create.replace(QStringLiteral(" NOT NULL PRIMARY KEY,"), QStringLiteral(" NOT NULL,"));
    create.chop(1); // the closing parenthesis
    // Each clause brings its own leading comma, so the column list needs no trailing one, and a
    // table without clauses still ends up well formed once the parenthesis is put back.
    for (const QString& clause : nativeClauses(table)) create += QStringLiteral(",\n             ") + clause;
    return create + u')';
}

} // namespace

// Tables whose inserts are checked by constraints in the table itself from version 2 on. Adding a
// name here changes three things together: its CREATE TABLE is rewritten, its insert triggers are
// no longer made by constraintTriggers, and diagnosisStatements gives it a shadow table.
const QStringList& nativeTables()
{
    static const QStringList t = {QStringLiteral("NUBRA_FIS.LANCAMENTO_CONTABIL"), QStringLiteral("NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL")};
    return t;
}

// Swaps the schema part for NUBRA_DIAG by keeping what follows the first dot:
// NUBRA_FIS.LANCAMENTO_CONTABIL gives NUBRA_DIAG.LANCAMENTO_CONTABIL. Two native tables that
// differed only in schema would get the same shadow name.
QString diagnosisTable(const QString& table) { return QStringLiteral("NUBRA_DIAG.") + table.section(u'.', 1); }

// Gives only the statements that one version adds, not those of the versions before it. The
// ID_LOTE column indexed here is already in the version 1 table, so version 3 does not have to
// alter that table.
QStringList addedStatements(int version)
{
    // Version 2 also lands here with an empty list, because it changes the form of existing tables
    // and adds none.
    if (version != 3) return {};
    // Every import that committed: what it read, what it wrote, and whether
    // it was undone. Entries point at their batch through ID_LOTE.
    static const QStringList s = {
        R"(CREATE TABLE "NUBRA_FIS.LOTE_IMPORTACAO" (
             ID_LOTE NUMBER NOT NULL PRIMARY KEY,
             CODIGO_EMPRESA INTEGER NOT NULL,
             FILIAL_DO_ARQUIVO INTEGER NOT NULL,
             CODIGO_FILIAL INTEGER,
             LANCAMENTO_POR_LINHA INTEGER NOT NULL,
             ARQUIVO TEXT NOT NULL,
             SHA256 TEXT NOT NULL,
             LINHAS INTEGER NOT NULL,
             LANCAMENTOS INTEGER NOT NULL,
             ITENS INTEGER NOT NULL,
             TOTAL_DEBITO NUMBER NOT NULL,
             TOTAL_CREDITO NUMBER NOT NULL,
             PRIMEIRO_LANCAMENTO NUMBER,
             ULTIMO_LANCAMENTO NUMBER,
             USUARIO TEXT NOT NULL,
             DATA_HORA DATE NOT NULL,
             SITUACAO TEXT NOT NULL DEFAULT 'A',
             USUARIO_DESFEITO TEXT,
             DATA_DESFEITO DATE))",
        R"(CREATE INDEX "NUBRA_FIS.LOTE_IMPORTACAO.EMPRESA_SHA256" ON "NUBRA_FIS.LOTE_IMPORTACAO" (CODIGO_EMPRESA, SHA256))",
        // Only entries of a batch: an entry is written without one and gets it
        // later in the same transaction, so indexing the empty value would be
        // work done twice for every entry.
        R"(CREATE INDEX "NUBRA_FIS.LANCAMENTO_CONTABIL.LOTE" ON "NUBRA_FIS.LANCAMENTO_CONTABIL" (ID_LOTE) WHERE ID_LOTE IS NOT NULL)",
    };
    return s;
}

// Tells in which version a table first exists. A table added by a later version must be named here
// as well; otherwise it counts as version 1, and constraintTriggers would produce triggers for
// databases that lack the table, which SQLite refuses to create.
int versionOf(const QString& table) { return table == QLatin1String("NUBRA_FIS.LOTE_IMPORTACAO") ? 3 : 1; }

// Gives the complete list for a new database at the given version. Version 1 returns the base as
// it is, version 2 returns it with the two native tables rewritten, and version 3 appends the
// batch table and its indexes to that.
QStringList tableStatements(int version)
{
    // A copy, so the rewriting below leaves the shared version 1 list untouched for later calls.
    QStringList s = tableStatementsV1();
    if (version < 2) return s;
    for (QString& statement : s)
        for (const QString& table : nativeTables())
            if (statement.startsWith(QStringLiteral("CREATE TABLE ") + q(table) + u' '))
                statement = withNativeConstraints(statement, table);
    // Starts at 3 because version 2 has nothing to append: for version 2 the loop does not run,
    // for version 3 it runs once.
    for (int v = 3; v <= version; ++v) s << addedStatements(v);
    return s;
}

// The catalogue of integrity rules. Names must be unique, because trigger names are made from them
// by adding .I, .U, .D or .P. The order matters too: clauses and triggers are produced in it, and
// the shadow triggers count on it.
const std::vector<ConstraintDef>& constraints()
{
    using C = ConstraintDef;
    // Each entry gives name, kind, table, columns, referenced table, referenced columns, check
    // condition and a message in Portuguese. Columns and referenced columns pair up by position,
    // so both lists need the same length. For a check, the columns say which updates make the
    // trigger test the condition again, so they should cover the columns the condition reads.
    // Conditions carry the NEW. prefix that nativeClauses strips.
    static const std::vector<ConstraintDef> c = {
        {"PK_EMPR_CODI", C::Unique, "NUBRA_FIS.EMPRESA", {"CODIGO_EMPRESA"}, {}, {}, {}, "Já existe uma empresa com este código."},
        {"PK_FILI_IDFI", C::Unique, "NUBRA_FIS.FILIAL", {"ID_FILIAL"}, {}, {}, {}, "Já existe uma filial com este identificador."},
        {"UK_FILI_CODI",
         C::Unique,
         "NUBRA_FIS.FILIAL",
         {"CODIGO_EMPRESA", "CODIGO_FILIAL"},
         {},
         {},
         {},
         "A empresa já possui uma filial com este código."},
        {"FK_FILI_EMPR",
         C::ForeignKey,
         "NUBRA_FIS.FILIAL",
         {"CODIGO_EMPRESA"},
         "NUBRA_FIS.EMPRESA",
         {"CODIGO_EMPRESA"},
         {},
         "A empresa da filial não está cadastrada."},
        {"FK_FILI_EMPF",
         C::ForeignKey,
         "NUBRA_FIS.FILIAL",
         {"CODIGO_EMPRESA_FILIAL"},
         "NUBRA_FIS.EMPRESA",
         {"CODIGO_EMPRESA"},
         {},
         "A empresa que representa a filial não está cadastrada."},
        {"CK_FILI_COLI",
         C::Check,
         "NUBRA_FIS.FILIAL",
         {"COLIGADA"},
         {},
         {},
         "NEW.COLIGADA IN (0, 1)",
         "O indicador de coligada da filial deve ser 0 ou 1."},
        {"PK_HIST_IDHI", C::Unique, "NUBRA_FIS.HISTORICO", {"ID_HISTORICO"}, {}, {}, {}, "Já existe um histórico com este identificador."},
        {"UK_HIST_CODI", C::Unique, "NUBRA_FIS.HISTORICO", {"CODIGO_HISTORICO"}, {}, {}, {}, "Já existe um histórico com este código."},
        {"PK_CONT_CODI",
         C::Unique,
         "NUBRA_FIS.CONTA_CONTABIL",
         {"CODIGO_CONTA_CONTABIL"},
         {},
         {},
         {},
         "Já existe uma conta contábil com este código."},
        {"UK_CONT_CONT",
         C::Unique,
         "NUBRA_FIS.CONTA_CONTABIL",
         {"CONTA", "CODIGO_EMPRESA"},
         {},
         {},
         {},
         "A empresa já possui uma conta contábil com este número."},
        {"FK_CONT_EMPR",
         C::ForeignKey,
         "NUBRA_FIS.CONTA_CONTABIL",
         {"CODIGO_EMPRESA"},
         "NUBRA_FIS.EMPRESA",
         {"CODIGO_EMPRESA"},
         {},
         "A empresa da conta contábil não está cadastrada."},
        {"CK_CONT_CCUS",
         C::Check,
         "NUBRA_FIS.CONTA_CONTABIL",
         {"POSSUI_CENTRO_CUSTO"},
         {},
         {},
         "NEW.POSSUI_CENTRO_CUSTO IN (0, 1)",
         "O indicador de centro de custo da conta deve ser 0 ou 1."},
        {"PK_LANC_IDLA",
         C::Unique,
         "NUBRA_FIS.LANCAMENTO_CONTABIL",
         {"ID_LANCAMENTO_CONTABIL"},
         {},
         {},
         {},
         "Já existe um lançamento contábil com este identificador."},
        {"FK_LANC_HIST",
         C::ForeignKey,
         "NUBRA_FIS.LANCAMENTO_CONTABIL",
         {"ID_HISTORICO"},
         "NUBRA_FIS.HISTORICO",
         {"ID_HISTORICO"},
         {},
         "O histórico do lançamento contábil não está cadastrado."},
        {"FK_LANC_EMPR",
         C::ForeignKey,
         "NUBRA_FIS.LANCAMENTO_CONTABIL",
         {"CODIGO_EMPRESA"},
         "NUBRA_FIS.EMPRESA",
         {"CODIGO_EMPRESA"},
         {},
         "A empresa do lançamento contábil não está cadastrada."},
        {"CK_LANC_VALR",
         C::Check,
         "NUBRA_FIS.LANCAMENTO_CONTABIL",
         {"VALOR"},
         {},
         {},
         "NEW.VALOR > 0",
         "O valor do lançamento contábil deve ser maior que zero."},
        {"CK_LANC_ORIG",
         C::Check,
         "NUBRA_FIS.LANCAMENTO_CONTABIL",
         {"ORIGEM"},
         {},
         {},
         "NEW.ORIGEM >= 0",
         "A origem do lançamento contábil não pode ser negativa."},
        {"PK_ITEM_IDIT",
         C::Unique,
         "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL",
         {"ID_ITEM_LANCAMENTO"},
         {},
         {},
         {},
         "Já existe um item de lançamento com este identificador."},
        {"FK_ITEM_LANC",
         C::ForeignKey,
         "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL",
         {"ID_LANCAMENTO_CONTABIL"},
         "NUBRA_FIS.LANCAMENTO_CONTABIL",
         {"ID_LANCAMENTO_CONTABIL"},
         {},
         "O lançamento contábil do item não existe."},
        {"FK_ITEM_CONT",
         C::ForeignKey,
         "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL",
         {"CODIGO_CONTA_CONTABIL"},
         "NUBRA_FIS.CONTA_CONTABIL",
         {"CODIGO_CONTA_CONTABIL"},
         {},
         "A conta contábil do item não está cadastrada."},
        {"FK_ITEM_FILI",
         C::ForeignKey,
         "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL",
         {"ID_FILIAL"},
         "NUBRA_FIS.FILIAL",
         {"ID_FILIAL"},
         {},
         "A filial do item de lançamento não está cadastrada."},
        {"CK_ITEM_TIPO",
         C::Check,
         "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL",
         {"TIPO"},
         {},
         {},
         "NEW.TIPO IN ('D', 'C')",
         "O tipo do item de lançamento deve ser D (débito) ou C (crédito)."},
        {"CK_ITEM_VALR",
         C::Check,
         "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL",
         {"VALOR"},
         {},
         {},
         "NEW.VALOR > 0",
         "O valor do item de lançamento deve ser maior que zero."},
        {"FK_FECH_EMPR",
         C::ForeignKey,
         "NUBRA_FIS.FECHAMENTO_CONTABIL",
         {"CODIGO_EMPRESA"},
         "NUBRA_FIS.EMPRESA",
         {"CODIGO_EMPRESA"},
         {},
         "A empresa do fechamento contábil não está cadastrada."},
        {"PK_LOTE_IDLO",
         C::Unique,
         "NUBRA_FIS.LOTE_IMPORTACAO",
         {"ID_LOTE"},
         {},
         {},
         {},
         "Já existe um lote de importação com este identificador."},
        {"FK_LOTE_EMPR",
         C::ForeignKey,
         "NUBRA_FIS.LOTE_IMPORTACAO",
         {"CODIGO_EMPRESA"},
         "NUBRA_FIS.EMPRESA",
         {"CODIGO_EMPRESA"},
         {},
         "A empresa do lote de importação não está cadastrada."},
        {"CK_LOTE_SITU",
         C::Check,
         "NUBRA_FIS.LOTE_IMPORTACAO",
         {"SITUACAO"},
         {},
         {},
         "NEW.SITUACAO IN ('A', 'D')",
         "A situação do lote de importação deve ser A (ativo) ou D (desfeito)."},
    };
    return c;
}

// The part before the first dot, as NUBRA_FIS for NUBRA_FIS.EMPRESA.
QString schemaOf(const QString& table) { return table.section(u'.', 0, 0); }

namespace {

// Writes a string as an SQL text literal, doubling each single quote so that the text cannot end
// the literal early.
QString sqlText(const QString& s)
{
    QString e = s;
    e.replace(u'\'', QStringLiteral("''"));
    return u'\'' + e + u'\'';
}

// Joins pairs of columns into a condition, prefixing the right side only. For UK_FILI_CODI it
// gives CODIGO_EMPRESA = NEW.CODIGO_EMPRESA AND CODIGO_FILIAL = NEW.CODIGO_FILIAL. The right list
// must be at least as long as the left, and empty lists give an empty condition that is no use
// after WHERE. A null on either side makes its comparison unknown, so such a row does not match.
QString matchAll(const QStringList& left, const QString& prefix, const QStringList& right)
{
    QStringList parts;
    for (qsizetype i = 0; i < left.size(); ++i) parts << left[i] + QStringLiteral(" = ") + prefix + right[i];
    return parts.join(QStringLiteral(" AND "));
}

// Foreign keys use this to skip a row with a null in any key column, as SQL does. An item without
// ID_FILIAL therefore passes FK_ITEM_FILI without a lookup.
QString notNull(const QStringList& cols, const QString& prefix)
{
    QStringList parts;
    for (const QString& c : cols) parts << prefix + c + QStringLiteral(" IS NOT NULL");
    return parts.join(QStringLiteral(" AND "));
}

// The common shape of the constraint triggers. It runs before the row is changed, so its own
// message comes ahead of the engine's for the same violation. NUBRA_RAISE is not an SQLite
// function: the connection that fires the trigger must have it registered, and the change is
// stopped only by that function reporting an error, as the trigger has no RAISE of its own.
QString trigger(const QString& name, const QString& event, const QString& table, const QString& when, const QString& message)
{
    return QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT NUBRA_RAISE(%5); END")
        .arg(q(name), event, q(table), when, sqlText(message));
}

// The insert trigger of a constraint, on its table or on its shadow.
QString insertTrigger(const ConstraintDef& c, const QString& onTable)
{
    // Taken from the constraint's own table and not from onTable, so a trigger on a shadow still
    // reports NUBRA_FIS.PK_LANC_IDLA.
    const QString full = schemaOf(c.table) + u'.' + c.name;
    switch (c.kind) {
    case ConstraintDef::Unique:
        // The lookup reads the real table even when the trigger sits on a shadow. The new row is
        // not stored yet, so any match is another row.
        return trigger(
            c.name + QStringLiteral(".I"), QStringLiteral("INSERT"), onTable,
            QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(q(c.table), matchAll(c.columns, QStringLiteral("NEW."), c.columns)),
            QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(full));
    case ConstraintDef::ForeignKey:
        // For FK_ITEM_FILI the condition reads NEW.ID_FILIAL IS NOT NULL AND NOT EXISTS a row of
        // NUBRA_FIS.FILIAL WHERE ID_FILIAL = NEW.ID_FILIAL. The referenced columns go on the left,
        // as the lookup runs over the parent table.
        return trigger(
            c.name + QStringLiteral(".I"), QStringLiteral("INSERT"), onTable,
            QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                .arg(notNull(c.columns, QStringLiteral("NEW.")), q(c.refTable), matchAll(c.refColumns, QStringLiteral("NEW."), c.columns)),
            QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not found").arg(full));
    case ConstraintDef::Check:
        // A check whose condition is unknown (null) passes, as on the server.
        return trigger(c.name + QStringLiteral(".I"), QStringLiteral("INSERT"), onTable, QStringLiteral("NOT (%1)").arg(c.check),
                       QStringLiteral("ORA-02290: check constraint (%1) violated").arg(full));
    }
    return QString();
}

} // namespace

// Builds the triggers that enforce the catalogue in a database of the given version. A foreign key
// needs them on both sides: .I and .U on the child table, .D and .P on the parent. Unique keys and
// checks need only .I and .U on their own table.
QStringList constraintTriggers(int version)
{
    QStringList out;
    for (const ConstraintDef& c : constraints()) {
        // The test is on the child table, since the parent's triggers query it. For version 2,
        // FK_LOTE_EMPR is skipped whole, including its triggers on EMPRESA, because
        // LOTE_IMPORTACAO starts with version 3.
        if (versionOf(c.table) > version) continue;
        const QString full = schemaOf(c.table) + u'.' + c.name;
        const QString cols = c.columns.join(QStringLiteral(", "));
        // Inserts into a native table are checked by its own constraints.
        if (version < 2 || !nativeTables().contains(c.table)) out << insertTrigger(c, c.table);
        // Native tables lose only the insert trigger; the update, delete and parent triggers below
        // are made for them as well. UPDATE OF limits a trigger to statements that set one of the
        // named columns, so other updates do not pay for the lookup.
        switch (c.kind) {
        case ConstraintDef::Unique: {
            const QString msg = QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(full);
            const QString same = matchAll(c.columns, QStringLiteral("NEW."), c.columns);
            out << trigger(c.name + QStringLiteral(".U"), QStringLiteral("UPDATE OF ") + cols, c.table,
                           QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 AND ROWID <> NEW.ROWID)").arg(q(c.table), same), msg);
            break;
        }
        case ConstraintDef::ForeignKey: {
            const QString parent = QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not found").arg(full);
            const QString child = QStringLiteral("ORA-02292: integrity constraint (%1) violated - child record found").arg(full);
            const QString missing = QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                                        .arg(notNull(c.columns, QStringLiteral("NEW.")), q(c.refTable),
                                             matchAll(c.refColumns, QStringLiteral("NEW."), c.columns));
            out << trigger(c.name + QStringLiteral(".U"), QStringLiteral("UPDATE OF ") + cols, c.table, missing, parent);
            // Seen from the parent: looks for a child still holding the key the parent row had.
            // For FK_FILI_EMPF it searches FILIAL for CODIGO_EMPRESA_FILIAL = OLD.CODIGO_EMPRESA,
            // which is why child columns are on the left here.
            const QString used = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)")
                                     .arg(q(c.table), matchAll(c.columns, QStringLiteral("OLD."), c.refColumns));
            // Nothing cascades: a parent row cannot go while a child refers to it, so items have
            // to be deleted before their entry.
            out << trigger(c.name + QStringLiteral(".D"), QStringLiteral("DELETE"), c.refTable, used, child);
            QStringList changed;
            // IS NOT compares nulls as values, where <> would give unknown. Setting a used key to
            // the value it already has passes; changing company 1 to 2 while a branch still refers
            // to 1 is refused.
            for (const QString& r : c.refColumns) changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(r);
            out << trigger(c.name + QStringLiteral(".P"), QStringLiteral("UPDATE OF ") + c.refColumns.join(QStringLiteral(", ")),
                           c.refTable, u'(' + changed.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ") + used, child);
            break;
        }
        case ConstraintDef::Check: {
            const QString msg = QStringLiteral("ORA-02290: check constraint (%1) violated").arg(full);
            out << trigger(c.name + QStringLiteral(".U"), QStringLiteral("UPDATE OF ") + cols, c.table,
                           QStringLiteral("NOT (%1)").arg(c.check), msg);
            break;
        }
        }
    }
    return out;
}

QStringList diagnosisStatements()
{
    QStringList out;
    for (const QString& table : nativeTables()) {
        // Same columns and affinities, no constraints: only the triggers speak.
        out << QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM main.%2 WHERE 0").arg(q(diagnosisTable(table)), q(table));
        // Created in the catalogue's order, so they fire in the order the
        // version-1 triggers fired.
        for (const ConstraintDef& c : constraints())
            if (c.table == table)
                out << insertTrigger(c, diagnosisTable(table))
                           .replace(QStringLiteral("CREATE TRIGGER"), QStringLiteral("CREATE TEMP TRIGGER"));
    }
    return out;
}

// Builds the triggers that guard closed periods. The closing day itself is closed: with a closing
// date of the 31st, an entry of the 31st is refused and one of the next day passes. A company
// without a row in FECHAMENTO_CONTABIL has no closed period. SQLite has no date type, so both date
// columns must hold the same sortable form. The NUBRA_CTB functions must be registered on the
// connection.
QStringList otherTriggers(int version)
{
    // The online accounting check: an entry dated in a closed period.
    static const QStringList t = {
        R"(CREATE TRIGGER "CTB_ONLINE.I" BEFORE INSERT ON "NUBRA_FIS.LANCAMENTO_CONTABIL"
           WHEN EXISTS (SELECT 1 FROM "NUBRA_FIS.FECHAMENTO_CONTABIL" F
                        WHERE F.CODIGO_EMPRESA = NEW.CODIGO_EMPRESA AND NEW.DATA <= F.DATA_FECHAMENTO)
           BEGIN SELECT NUBRA_CTB_PERIODO_FECHADO(NEW.ID_LANCAMENTO_CONTABIL, NEW.CODIGO_EMPRESA, NEW.DATA, NEW.DOCUMENTO,
                  (SELECT DATA_FECHAMENTO FROM "NUBRA_FIS.FECHAMENTO_CONTABIL" WHERE CODIGO_EMPRESA = NEW.CODIGO_EMPRESA)); END)",
        R"(CREATE TRIGGER "CTB_ONLINE.U" BEFORE UPDATE OF DATA, CODIGO_EMPRESA ON "NUBRA_FIS.LANCAMENTO_CONTABIL"
           WHEN EXISTS (SELECT 1 FROM "NUBRA_FIS.FECHAMENTO_CONTABIL" F
                        WHERE F.CODIGO_EMPRESA = NEW.CODIGO_EMPRESA AND NEW.DATA <= F.DATA_FECHAMENTO)
           BEGIN SELECT NUBRA_CTB_PERIODO_FECHADO(NEW.ID_LANCAMENTO_CONTABIL, NEW.CODIGO_EMPRESA, NEW.DATA, NEW.DOCUMENTO,
                  (SELECT DATA_FECHAMENTO FROM "NUBRA_FIS.FECHAMENTO_CONTABIL" WHERE CODIGO_EMPRESA = NEW.CODIGO_EMPRESA)); END)",
    };
    // Version 3 undoes import batches: removing what a closed period holds
    // is refused as changing it is. An item is judged by its entry's date.
    static const QStringList deletion = {
        R"(CREATE TRIGGER "CTB_ONLINE.D" BEFORE DELETE ON "NUBRA_FIS.LANCAMENTO_CONTABIL"
           WHEN EXISTS (SELECT 1 FROM "NUBRA_FIS.FECHAMENTO_CONTABIL" F
                        WHERE F.CODIGO_EMPRESA = OLD.CODIGO_EMPRESA AND OLD.DATA <= F.DATA_FECHAMENTO)
           BEGIN SELECT NUBRA_CTB_EXCLUSAO_FECHADA(OLD.ID_LANCAMENTO_CONTABIL, OLD.CODIGO_EMPRESA, OLD.DATA, OLD.DOCUMENTO,
                  (SELECT DATA_FECHAMENTO FROM "NUBRA_FIS.FECHAMENTO_CONTABIL" WHERE CODIGO_EMPRESA = OLD.CODIGO_EMPRESA)); END)",
        R"(CREATE TRIGGER "CTB_ONLINE.ITEM.D" BEFORE DELETE ON "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL"
           WHEN EXISTS (SELECT 1 FROM "NUBRA_FIS.LANCAMENTO_CONTABIL" L JOIN "NUBRA_FIS.FECHAMENTO_CONTABIL" F
                          ON F.CODIGO_EMPRESA = L.CODIGO_EMPRESA
                        WHERE L.ID_LANCAMENTO_CONTABIL = OLD.ID_LANCAMENTO_CONTABIL AND L.DATA <= F.DATA_FECHAMENTO)
           BEGIN SELECT NUBRA_CTB_EXCLUSAO_FECHADA(L.ID_LANCAMENTO_CONTABIL, L.CODIGO_EMPRESA, L.DATA, L.DOCUMENTO, F.DATA_FECHAMENTO)
                   FROM "NUBRA_FIS.LANCAMENTO_CONTABIL" L JOIN "NUBRA_FIS.FECHAMENTO_CONTABIL" F ON F.CODIGO_EMPRESA = L.CODIGO_EMPRESA
                  WHERE L.ID_LANCAMENTO_CONTABIL = OLD.ID_LANCAMENTO_CONTABIL; END)",
    };
    // The item trigger finds the date through the entry, so it can judge an item only while its
    // entry exists. FK_ITEM_LANC keeps that order, refusing to delete an entry that still has
    // items.
    return version >= 3 ? t + deletion : t;
}

const std::vector<SequenceDef>& sequences()
{
    // Names carry the schema prefix, like the tables. The first two entries leave the fourth value
    // to the default of SequenceDef.
    static const std::vector<SequenceDef> s = {
        {"NUBRA_FIS.SQ_LANCAMENTO_CONTABIL", 0, 1000},
        {"NUBRA_FIS.SQ_ITEM_LANCAMENTO_CONTABIL", 0, 1000},
        {"NUBRA_FIS.SQ_LOTE_IMPORTACAO", 0, 1, 3},
    };
    return s;
}

// Markers: %1 entry, %2 company, %3 document, %4 entry date, %5 closing date, the last used twice.
// This is not the order in which the triggers pass their values: they give the date third and the
// document fourth, so whoever fills the text must swap those two.
QString ctbOnlineDescription()
{
    // Says what was refused, why, and what the accountant can do about it:
    // longer than a grid cell on purpose, the report prints it whole.
    return QStringLiteral("O lançamento contábil %1 da empresa %2, documento %3, com data de %4, não pode ser gravado: "
                          "a contabilidade desta empresa está fechada até %5, e nenhum lançamento com data igual ou "
                          "anterior ao fechamento pode ser incluído ou alterado. Informe uma data posterior a %5 "
                          "ou peça ao responsável pela contabilidade a reabertura do período.");
}

// The counterpart for refused deletions, with the same five markers in the same meaning. It
// suggests no later date, since choosing another date does not help a deletion; reopening the
// period is the only way it offers.
QString ctbOnlineDeletionDescription()
{
    return QStringLiteral("O lançamento contábil %1 da empresa %2, documento %3, com data de %4, não pode ser excluído: "
                          "a contabilidade desta empresa está fechada até %5, e nenhum lançamento com data igual ou "
                          "anterior ao fechamento pode ser excluído, nem seus itens. Peça ao responsável pela "
                          "contabilidade a reabertura do período.");
}

} // namespace nubra::server
