// The server's packages, sequences and checks as SQL functions on a
// connection: PKG_NUBRA, SET_NLS_PARAMETERS, pkg_erro, PKG_INCONSISTENCIA_CONTABIL,
// NEXTVAL, SYSDATE with the server clock offset, and the raise helpers that
// the constraint triggers call.

#include "platform/server/LedgerSchema.h"
#include "ServerSession.h"

#include "sqlite/SqliteValues.h"

#include "platform/data/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <sqlite3.h>

namespace nubra::server {

namespace {

using data::sqlite::resultError;
using data::sqlite::resultText;
using data::sqlite::textOf;

ServerSession& sessionOf(sqlite3_context* c) { return *static_cast<ServerSession*>(sqlite3_user_data(c)); }

sqlite3_stmt* prepared(sqlite3_context* c, sqlite3_stmt*& slot, const char* sql)
{
    return data::sqlite::preparedOnce(sqlite3_context_db_handle(c), slot, sql);
}

void fnRaise(sqlite3_context* c, int, sqlite3_value** argv) { resultError(c, textOf(argv[0])); }

// SYSDATE: local time shifted by the server's clock offset (seconds).
void fnSysdate(sqlite3_context* c, int, sqlite3_value**)
{
    ServerSession& s = sessionOf(c);
    qint64 offset = 0;
    if (sqlite3_stmt* st = prepared(c, s.clockOffset,
                                    R"(SELECT VALOR FROM "NUBRA.PARAMETRO_SERVIDOR" WHERE NOME = 'DESLOCAMENTO_RELOGIO')")) {
        if (sqlite3_step(st) == SQLITE_ROW) offset = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
    }
    const QDateTime now = QDateTime::currentDateTime().addSecs(offset);
    resultText(c, data::isoFromDays(data::toDays(now)));
}

// The accounting check's finding: kept for grava_inconsistencia, then raised.
void fnCtbPeriodoFechado(sqlite3_context* c, int, sqlite3_value** argv)
{
    ServerSession& s = sessionOf(c);
    PendingInconsistency p;
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL) p.codigoEmpresa = sqlite3_value_int64(argv[1]);
    p.data = textOf(argv[2]);
    p.chave = textOf(argv[0]);
    p.especie = QStringLiteral("LANCAMENTO CONTABIL");
    p.documento = textOf(argv[3]);
    const auto date = [](const QString& iso) {
        const auto d = data::daysFromIso(iso);
        return d ? data::fromDays(*d).date().toString(QStringLiteral("dd/MM/yyyy")) : iso;
    };
    QString razao;
    if (sqlite3_stmt* st = prepared(c, s.companyName, R"(SELECT RAZAO_SOCIAL FROM "NUBRA_FIS.EMPRESA" WHERE CODIGO_EMPRESA = ?1)")) {
        sqlite3_bind_value(st, 1, argv[1]);
        if (sqlite3_step(st) == SQLITE_ROW) razao = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_reset(st);
    }
    const QString empresa = razao.isEmpty() ? p.codigoEmpresa.toString() : p.codigoEmpresa.toString() + QStringLiteral(" - ") + razao;
    const QString fechamento = date(textOf(argv[4]));
    p.descricaoErro = ctbOnlineDescription()
                          .arg(p.chave.isEmpty() ? QStringLiteral("(sem número)") : p.chave, empresa,
                               p.documento.isEmpty() ? QStringLiteral("(sem documento)") : p.documento, date(p.data), fechamento);
    s.pending.clear();
    s.pending.push_back(p);
    resultError(c, QStringLiteral("ORA-20100: CTB_ONLINE - %1").arg(p.descricaoErro));
}

void fnSetNls(sqlite3_context* c, int, sqlite3_value**)
{
    // The session's numeric characters become the Brazilian ones.
    ServerSession& s = sessionOf(c);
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
        const double d = sqlite3_value_double(argv[0]);
        if (d == double(qint64(d))) s.empresa = qint64(d);
        else s.empresa = d;
    }
    }
    sqlite3_result_null(c);
}

void fnGetEmpresa(sqlite3_context* c, int, sqlite3_value**)
{
    const QVariant& e = sessionOf(c).empresa;
    if (!e.isValid()) sqlite3_result_null(c);
    else if (e.typeId() == QMetaType::LongLong) sqlite3_result_int64(c, e.toLongLong());
    else sqlite3_result_double(c, e.toDouble());
}

// The user's text for a raw server message: application errors show their
// own text, known errors a Portuguese one (with the cause of a named
// constraint), everything else passes unchanged.
void fnMensagemErro(sqlite3_context* c, int, sqlite3_value** argv)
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
    if (code >= 20000 && code <= 20999) {
        QString text = raw.mid(m.capturedEnd());
        const qsizetype next = text.indexOf(QLatin1String("\nORA-"));
        if (next >= 0) text.truncate(next);
        resultText(c, text.trimmed());
        return;
    }
    ServerSession& s = sessionOf(c);
    QString text;
    if (sqlite3_stmt* st = prepared(c, s.errorText, R"(SELECT MENSAGEM FROM "NUBRA.MENSAGEM_ERRO" WHERE CODIGO = ?1)")) {
        const QByteArray key = QStringLiteral("ORA-%1").arg(m.captured(1)).toUtf8();
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_reset(st);
    }
    if (text.isEmpty()) {
        resultText(c, raw);
        return;
    }
    static const QRegularExpression constraintRe(QStringLiteral("\\((NUBRA(?:_FIS)?)\\.([A-Z0-9_$#]+)\\)"));
    const QRegularExpressionMatch cm = constraintRe.match(raw);
    if (cm.hasMatch()) {
        if (sqlite3_stmt* st = prepared(c, s.constraintCause, R"(SELECT CAUSA FROM "NUBRA.CONSTRAINT" WHERE NOME = ?1)")) {
            const QByteArray key = cm.captured(2).toUtf8();
            sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                text += u'\n' + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_reset(st);
        }
    }
    resultText(c, text);
}

void fnGravaInconsistencia(sqlite3_context* c, int, sqlite3_value**)
{
    ServerSession& s = sessionOf(c);
    sqlite3_stmt* st = prepared(c, s.insertInconsistency,
                                R"(INSERT INTO "NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                                   (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?1, ?2, ?3, ?4, ?5, ?6))");
    if (!st) {
        resultError(c, QString::fromUtf8(sqlite3_errmsg(sqlite3_context_db_handle(c))));
        return;
    }
    auto bindText = [st](int i, const QString& v) {
        if (v.isEmpty()) {
            sqlite3_bind_null(st, i);
            return;
        }
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    for (const PendingInconsistency& p : s.pending) {
        if (p.codigoEmpresa.isValid()) sqlite3_bind_int64(st, 1, p.codigoEmpresa.toLongLong());
        else sqlite3_bind_null(st, 1);
        bindText(2, p.data);
        bindText(3, p.chave);
        bindText(4, p.especie);
        bindText(5, p.documento);
        bindText(6, p.descricaoErro);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            resultError(c, QString::fromUtf8(sqlite3_errmsg(sqlite3_context_db_handle(c))));
            return;
        }
    }
    s.pending.clear();
    sqlite3_result_null(c);
}

void fnZeraInconsistencia(sqlite3_context* c, int, sqlite3_value**)
{
    sessionOf(c).pending.clear();
    sqlite3_result_null(c);
}

struct Routine {
    const char* dotted;  // the name statements use
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const Routine kRoutines[] = {
    {"NUBRA.SET_NLS_PARAMETERS", 0, fnSetNls},
    {"NUBRA.PKG_NUBRA.SET_EMPRESA", 1, fnSetEmpresa},
    {"NUBRA.PKG_NUBRA.GET_EMPRESA", 0, fnGetEmpresa},
    {"NUBRA.PKG_ERRO.MENSAGEM_ERRO", 1, fnMensagemErro},
    {"NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, fnGravaInconsistencia},
    {"NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, fnZeraInconsistencia},
};

QString mangled(const char* dotted) { return QString::fromLatin1(dotted).replace(u'.', QStringLiteral("__")); }

} // namespace

QString routineFunction(const QString& dottedName)
{
    for (const Routine& r : kRoutines)
        if (dottedName == QLatin1String(r.dotted)) return mangled(r.dotted);
    return QString();
}

void registerServerFunctions(ServerSession& s)
{
    sqlite3* db = s.ctx->db;
    auto add = [&](const QString& name, int args, void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
        sqlite3_create_function_v2(db, name.toUtf8().constData(), args, SQLITE_UTF8, &s, fn, nullptr, nullptr, nullptr);
    };
    for (const Routine& r : kRoutines) add(mangled(r.dotted), r.args, r.fn);
    add(QStringLiteral("NUBRA_RAISE"), 1, fnRaise);
    add(QStringLiteral("NUBRA_NEXTVAL"), 1, fnNextval);
    add(QStringLiteral("NUBRA_SYSDATE"), 0, fnSysdate);
    add(QStringLiteral("NUBRA_CTB_PERIODO_FECHADO"), 5, fnCtbPeriodoFechado);
    installSequenceHooks(s);
}

void finalizeServerStatements(ServerSession& s)
{
    sqlite3_commit_hook(s.ctx->db, nullptr, nullptr);
    sqlite3_rollback_hook(s.ctx->db, nullptr, nullptr);
    for (sqlite3_stmt** st : {&s.sequenceRead, &s.sequenceWrite, &s.clockOffset, &s.insertInconsistency, &s.errorText, &s.constraintCause, &s.companyName,
                              &s.sequenceSide, &s.diagnosisSavepoint, &s.diagnosisUndo, &s.diagnosisRelease}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    for (auto& [sql, st] : s.shadowStatements) sqlite3_finalize(st);
    s.shadowStatements.clear();
    sqlite3_close_v2(s.sideDb);
    s.sideDb = nullptr;
}

} // namespace nubra::server
