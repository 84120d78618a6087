// The server's packages, sequences and checks as SQL functions on a
// connection: PKG_NUBRA, SET_NLS_PARAMETERS, pkg_erro, PKG_INCONSISTENCIA_CONTABIL,
// NEXTVAL, SYSDATE with the server clock offset, and the raise helpers that
// the constraint triggers call.

#include "platform/server/LedgerSchema.h"
#include "ServerSession.h"

#include "sqlite/OracleFunctionSupport.h"
#include "sqlite/SqliteValues.h"

#include "platform/data/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <exception>
#include <sqlite3.h>

namespace nubra::server {

namespace {

using data::sqlite::resultError;
using data::sqlite::resultText;
using data::sqlite::textOf;

// The pointer is the user data that registerServerFunctions passes as &s, so the session must stay
// at the same address for as long as its functions can be called.
ServerSession& sessionOf(sqlite3_context* c) { return *static_cast<ServerSession*>(sqlite3_user_data(c)); }

// The slot is a member of the session's statements, which lets releaseServerStatements drop every
// cached statement together before the connection closes.
SqliteStatement& prepared(sqlite3_context* c, SqliteStatement& slot, const char* sql)
{
    return SqliteStatement::once(slot, sqlite3_context_db_handle(c), sql);
}

// Runs a function's body; a failure becomes the statement's error, since no
// exception may travel through SQLite.
template <class F> void guarded(sqlite3_context* c, F&& body) noexcept
{
    // The function is noexcept, so an exception of a type that neither handler names would end the
    // process.
    try {
        body();
    } catch (const nubra::Error& e) {
        resultError(c, e.message());
    } catch (const std::exception& e) {
        resultError(c, QString::fromUtf8(e.what()));
    }
}

// Triggers call this with the full message, code included; setting an error result makes the
// statement that fired the trigger fail with that text.
void fnRaise(sqlite3_context* c, int, sqlite3_value** argv) { resultError(c, textOf(argv[0])); }

// SYSDATE: local time shifted by the server's clock offset (seconds).
void fnSysdate(sqlite3_context* c, int, sqlite3_value**)
{
    guarded(c, [&] {
        ServerSession& s = sessionOf(c);
        qint64 offset = 0;
        SqliteStatement& st =
            prepared(c, s.statements.clockOffset, R"(SELECT VALOR FROM "NUBRA.PARAMETRO_SERVIDOR" WHERE NOME = 'DESLOCAMENTO_RELOGIO')");
        // A cached SELECT left on a row would keep its read open after the function returns, so it
        // is reset on every way out.
        const SqliteStatement::ResetOnExit done(st);
        // Without the parameter row the offset stays 0 and the plain local time is returned; a
        // value of 3600 puts SYSDATE one hour ahead.
        if (st.step()) offset = st.columnInt64(0);
        const QDateTime now = QDateTime::currentDateTime().addSecs(offset);
        resultText(c, data::isoFromDays(data::toDays(now)));
    });
}

// The accounting check's finding: kept for grava_inconsistencia, then raised.
// description: the text of an insert or update, or that of a delete.
void ctbPeriodoFechado(sqlite3_context* c, sqlite3_value** argv, const QString& description);

void fnCtbPeriodoFechado(sqlite3_context* c, int, sqlite3_value** argv)
{
    guarded(c, [&] { ctbPeriodoFechado(c, argv, ctbOnlineDescription()); });
}

void fnCtbExclusaoFechada(sqlite3_context* c, int, sqlite3_value** argv)
{
    guarded(c, [&] { ctbPeriodoFechado(c, argv, ctbOnlineDeletionDescription()); });
}

// Arguments in order: entry key, company code, entry date, document, closing date. Both SQL
// functions share this body and differ only in the description template.
void ctbPeriodoFechado(sqlite3_context* c, sqlite3_value** argv, const QString& description)
{
    ServerSession& s = sessionOf(c);
    PendingInconsistency p;
    // A null company leaves the QVariant invalid, which fnGravaInconsistencia later writes as NULL
    // rather than 0.
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL) p.codigoEmpresa = sqlite3_value_int64(argv[1]);
    p.data = textOf(argv[2]);
    p.chave = textOf(argv[0]);
    p.especie = QStringLiteral("LANCAMENTO CONTABIL");
    p.documento = textOf(argv[3]);
    // Turns 2024-03-31 into 31/03/2024; text that does not parse as an ISO date is shown as it
    // came.
    const auto date = [](const QString& iso) {
        const auto d = data::daysFromIso(iso);
        return d ? data::fromDays(*d).date().toString(QStringLiteral("dd/MM/yyyy")) : iso;
    };
    QString razao;
    {
        SqliteStatement& st =
            prepared(c, s.statements.companyName, R"(SELECT RAZAO_SOCIAL FROM "NUBRA_FIS.EMPRESA" WHERE CODIGO_EMPRESA = ?1)");
        const SqliteStatement::ResetOnExit done(st);
        // The SQL value is bound as received. A null matches no row, so the name stays empty and
        // only the code, if there is one, appears in the message.
        st.bind(1, argv[1]);
        if (st.step()) razao = st.columnText(0);
    }
    const QString empresa = razao.isEmpty() ? p.codigoEmpresa.toString() : p.codigoEmpresa.toString() + QStringLiteral(" - ") + razao;
    const QString fechamento = date(textOf(argv[4]));
    // The five texts go in with a single call, so a "%2" inside a key or document is not taken for
    // a placeholder.
    p.descricaoErro = QString(description)
                          .arg(p.chave.isEmpty() ? QStringLiteral("(sem número)") : p.chave, empresa,
                               p.documento.isEmpty() ? QStringLiteral("(sem documento)") : p.documento, date(p.data), fechamento);
    // Only the latest finding is kept. It lives in session memory, not in a table, so it survives
    // the failure raised next and can still be written by GRAVA_INCONSISTENCIA.
    s.pending.clear();
    s.pending.push_back(p);
    // Code 20100 lies in the application range of mensagemErro, which strips the code and shows
    // the user the text from "CTB_ONLINE" on.
    resultError(c, QStringLiteral("ORA-20100: CTB_ONLINE - %1").arg(p.descricaoErro));
}

void fnSetNls(sqlite3_context* c, int, sqlite3_value**)
{
    // The session's numeric characters become the Brazilian ones.
    ServerSession& s = sessionOf(c);
    // The settings belong to the connection's context, so the change outlasts the statement that
    // made the call.
    s.ctx->settings.decimal = u',';
    s.ctx->settings.group = u'.';
    sqlite3_result_null(c);
}

void fnSetEmpresa(sqlite3_context* c, int, sqlite3_value** argv)
{
    ServerSession& s = sessionOf(c);
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: s.empresa = QVariant(); break;
    case SQLITE_INTEGER: s.empresa = qint64(sqlite3_value_int64(argv[0])); break;
    default: {
        // Reals and text both arrive here, and SQLite converts text to a number. A whole value is
        // stored as an integer, so '12' and 12.0 both become 12, while 12.5 stays a double.
        const double d = sqlite3_value_double(argv[0]);
        if (d == double(qint64(d)))
            s.empresa = qint64(d);
        else
            s.empresa = d;
    }
    }
    sqlite3_result_null(c);
}

void fnGetEmpresa(sqlite3_context* c, int, sqlite3_value**)
{
    const QVariant& e = sessionOf(c).empresa;
    // The three branches mirror what fnSetEmpresa can store: nothing, a qint64 or a double. A
    // session where no company was set yields NULL.
    if (!e.isValid())
        sqlite3_result_null(c);
    else if (e.typeId() == QMetaType::LongLong)
        sqlite3_result_int64(c, e.toLongLong());
    else
        sqlite3_result_double(c, e.toDouble());
}

// The user's text for a raw server message: application errors show their
// own text, known errors a Portuguese one (with the cause of a named
// constraint), everything else passes unchanged.
void mensagemErro(sqlite3_context* c, sqlite3_value** argv);

void fnMensagemErro(sqlite3_context* c, int, sqlite3_value** argv)
{
    guarded(c, [&] { mensagemErro(c, argv); });
}

void mensagemErro(sqlite3_context* c, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    const QString raw = textOf(argv[0]);
    static const QRegularExpression codeRe(QStringLiteral("ORA-(\\d{5}):?\\s*"));
    const QRegularExpressionMatch m = codeRe.match(raw);
    if (!m.hasMatch()) {
        resultText(c, raw);
        return;
    }
    const int code = m.captured(1).toInt();
    // Application errors carry their own wording. "ORA-20100: abc\nORA-06512: x" becomes "abc":
    // the text starts after the matched code and is cut at the next stacked error line.
    if (code >= 20000 && code <= 20999) {
        QString text = raw.mid(m.capturedEnd());
        const qsizetype next = text.indexOf(QLatin1String("\nORA-"));
        if (next >= 0) text.truncate(next);
        resultText(c, text.trimmed());
        return;
    }
    ServerSession& s = sessionOf(c);
    QString text;
    {
        SqliteStatement& st = prepared(c, s.statements.errorText, R"(SELECT MENSAGEM FROM "NUBRA.MENSAGEM_ERRO" WHERE CODIGO = ?1)");
        const SqliteStatement::ResetOnExit done(st);
        // The key uses the captured digits, not the integer, because 01979 would lose its leading
        // zero and match no row.
        st.bindText(1, QStringLiteral("ORA-%1").arg(m.captured(1)));
        if (st.step()) text = st.columnText(0);
    }
    // A ledger built before a text joined the catalogue still speaks it.
    if (text.isEmpty()) text = data::catalogueText(raw);
    // Neither the ledger's table nor the built-in catalogue knows the code, so the user gets the
    // raw message.
    if (text.isEmpty()) {
        resultText(c, raw);
        return;
    }
    // Finds a qualified name in parentheses: "(NUBRA_FIS.ABC_PK)" captures ABC_PK, the bare name
    // under which causes are stored. Other schemas and lower-case names do not match.
    static const QRegularExpression constraintRe(QStringLiteral("\\((NUBRA(?:_FIS)?)\\.([A-Z0-9_$#]+)\\)"));
    const QRegularExpressionMatch cm = constraintRe.match(raw);
    if (cm.hasMatch()) {
        SqliteStatement& st = prepared(c, s.statements.constraintCause, R"(SELECT CAUSA FROM "NUBRA.CONSTRAINT" WHERE NOME = ?1)");
        const SqliteStatement::ResetOnExit done(st);
        st.bindText(1, cm.captured(2));
        if (st.step()) text += u'\n' + st.columnText(0);
    }
    resultText(c, text);
}

// Writes the findings that ctbPeriodoFechado left pending. It has to be called after the refused
// statement, on the same session; with nothing pending it inserts nothing.
void fnGravaInconsistencia(sqlite3_context* c, int, sqlite3_value**)
{
    guarded(c, [&] {
        ServerSession& s = sessionOf(c);
        SqliteStatement& st = prepared(c, s.statements.insertInconsistency,
                                       R"(INSERT INTO "NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                                          (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?1, ?2, ?3, ?4, ?5, ?6))");
        // Empty text is stored as NULL, as Oracle does.
        auto bindText = [&st](int i, const QString& v) {
            if (v.isEmpty())
                st.bindNull(i);
            else
                st.bindText(i, v);
        };
        // One statement serves every row, so each pass binds all six parameters, nulls included; a
        // skipped one could carry over the previous row's value.
        for (const PendingInconsistency& p : s.pending) {
            if (p.codigoEmpresa.isValid())
                st.bind(1, qint64(p.codigoEmpresa.toLongLong()));
            else
                st.bindNull(1);
            bindText(2, p.data);
            bindText(3, p.chave);
            bindText(4, p.especie);
            bindText(5, p.documento);
            bindText(6, p.descricaoErro);
            st.run();
        }
        // Reached only when every insert succeeded; a failure leaves the list as it was.
        s.pending.clear();
        sqlite3_result_null(c);
    });
}

// Discards the findings without writing them, so a later GRAVA_INCONSISTENCIA does not record an
// old refusal.
void fnZeraInconsistencia(sqlite3_context* c, int, sqlite3_value**)
{
    sessionOf(c).pending.clear();
    sqlite3_result_null(c);
}

struct Routine {
    const char* dotted; // the name statements use
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// Both routineFunction and registerServerFunctions read this table, so a new entry becomes
// resolvable and callable at once. The argument count must match what the function reads from
// argv.
const Routine kRoutines[] = {
    {"NUBRA.SET_NLS_PARAMETERS", 0, fnSetNls},
    {"NUBRA.PKG_NUBRA.SET_EMPRESA", 1, fnSetEmpresa},
    {"NUBRA.PKG_NUBRA.GET_EMPRESA", 0, fnGetEmpresa},
    {"NUBRA.PKG_ERRO.MENSAGEM_ERRO", 1, fnMensagemErro},
    {"NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, fnGravaInconsistencia},
    {"NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, fnZeraInconsistencia},
};

// A dot cannot be part of an unquoted SQL function name, so NUBRA.PKG_NUBRA.GET_EMPRESA is
// registered as NUBRA__PKG_NUBRA__GET_EMPRESA.
QString mangled(const char* dotted) { return QString::fromLatin1(dotted).replace(u'.', QStringLiteral("__")); }

} // namespace

// The comparison is exact, case included; an unknown name gives a null string.
QString routineFunction(const QString& dottedName)
{
    for (const Routine& r : kRoutines)
        if (dottedName == QLatin1String(r.dotted)) return mangled(r.dotted);
    return QString();
}

void registerServerFunctions(ServerSession& s)
{
    // The routines' SQL names are built from their dotted names; kept alive
    // while they are registered.
    std::vector<QByteArray> names;
    std::vector<data::sqlite::SqlFunction> functions;
    for (const Routine& r : kRoutines) names.push_back(mangled(r.dotted).toLatin1());
    // Runs after all names are built, since it keeps raw pointers into them; names[i] and
    // kRoutines[i] describe the same routine.
    for (size_t i = 0; i < names.size(); ++i) functions.push_back({names[i].constData(), kRoutines[i].args, kRoutines[i].fn, false});
    functions.push_back({"NUBRA_RAISE", 1, fnRaise, false});
    functions.push_back({"NUBRA_NEXTVAL", 1, fnNextval, false});
    functions.push_back({"NUBRA_SYSDATE", 0, fnSysdate, false});
    functions.push_back({"NUBRA_CTB_PERIODO_FECHADO", 5, fnCtbPeriodoFechado, false});
    functions.push_back({"NUBRA_CTB_EXCLUSAO_FECHADA", 5, fnCtbExclusaoFechada, false});
    data::sqlite::registerFunctions(*s.ctx, functions, &s);
    installSequenceHooks(s);
}

// Must run while the connection is still open, because SQLite will not fully close one that has
// unfinalized statements. The hooks go first, so no later commit or rollback calls into the
// session being emptied.
void releaseServerStatements(ServerSession& s)
{
    sqlite3_commit_hook(s.ctx->db, nullptr, nullptr);
    sqlite3_rollback_hook(s.ctx->db, nullptr, nullptr);
    s.statements = {};
    s.sideDb.close();
}

ServerSession::~ServerSession()
{
    // Covers a session destroyed without releaseServerStatements; clearing the hooks twice does no
    // harm. ctx->db must be null or still open here.
    if (ctx && ctx->db) {
        sqlite3_commit_hook(ctx->db, nullptr, nullptr);
        sqlite3_rollback_hook(ctx->db, nullptr, nullptr);
    }
}

} // namespace nubra::server
